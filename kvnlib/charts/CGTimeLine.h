#pragma once
// The bar timeline engine: class type 10, chart kind 0.
#include "kvnlib/charts/CReportEngine.h"

class CGTimeLine : public CReportEngine {
 public:
  // The chart container passes neither and sets the event list afterwards.
  explicit CGTimeLine(EVENT_ARRAY* events = nullptr, CKvnOptions* options = nullptr);
  CGTimeLine(const CGTimeLine& other) : CReportEngine(other) {}
  const char* whoAmI() const override { return "TimeLine"; }
};
