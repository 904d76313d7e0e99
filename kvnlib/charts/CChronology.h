#pragma once
// The chronology list engine: class type 13, chart kind 1.
#include "kvnlib/charts/CReportEngine.h"

class CChronology : public CReportEngine {
 public:
  CChronology() : CReportEngine(KvnTypes::KVN_CHRONOLOGY, nullptr, KvnTypes::KVN_RT_CHRONOLOGY) {}
  CChronology(const CChronology& other) : CReportEngine(other) {}
  const char* whoAmI() const override { return "CChronology"; }
};
