#pragma once
// A whole document as a hosting program lends it to the file functions:
// event list, column map, options, search, printer settings and the
// process's attribute pools, with the exchange record pointing at them.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "kvnlib/datafile/DATAFILE_INFO.h"
#include "kvnlib/datafile/DEVMODEA.h"
#include "kvnlib/datafile/KvnLibInterface.h"
#include "kvnlib/model/CColumnMap.h"
#include "kvnlib/model/CCriterion.h"
#include "kvnlib/model/CKvnOptions.h"
#include "kvnlib/model/EVENT_ARRAY.h"
#include "kvnlib/styles/CPools.h"

namespace kvntest {

struct Document {
  EVENT_ARRAY events;
  CColumnMap columns;
  CKvnOptions options;
  CCriterion criterion{&events.Schema()};
  DEVMODEA printer{};
  DATAFILE_INFO info{};

  Document() {
    info.size = sizeof(DATAFILE_INFO);
    info.printerSettings = &printer;
    info.pools = GetPools();
    info.options = &options;
    info.columnMap = &columns;
    info.criterion = &criterion;
    info.events = &events;
  }
  Document(const Document&) = delete;
  Document& operator=(const Document&) = delete;

  // The working chart at position 0, as every document has.
  void AddWorkingChart() { events.Charts().Add(KvnTypes::KVN_RT_TIMELINE, -1); }

  int Write(const std::string& path, int kind = 2) { return WriteKVNFile(path.c_str(), kind, &info, nullptr, 0); }
  int Read(const std::string& path, int kind = 2) { return ReadKVNFile(path.c_str(), kind, &info, nullptr, 0); }
};

inline std::string LastError() {
  char text[512];
  GetKvnLibLastError(text, sizeof text);
  return text;
}

inline CFuzzyDateTime Dates(BIGDATE low, const BIGTIME* time = nullptr) {
  return CFuzzyDateTime(&low, time, nullptr, nullptr);
}

}  // namespace kvntest
