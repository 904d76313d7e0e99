#pragma once
// A whole document as a hosting program lends it to the file functions:
// event list, column map, options, search, printer settings and the
// process's attribute pools, with the exchange record pointing at them.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "kvnlib/datafile/DocumentFileParts.h"
#include "kvnlib/datafile/KvnLibInterface.h"

namespace kvntest {

struct Document : DocumentFileParts {
  // The working chart at position 0, as every document has.
  void AddWorkingChart() { events.Charts().Add(KvnTypes::KVN_RT_TIMELINE, -1); }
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
