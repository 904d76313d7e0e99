#pragma once
// A whole document as a hosting program lends it to the file functions:
// event list, column map, options, search, printer settings and the
// process's attribute pools, with the exchange record pointing at them.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "kvnlib/datafile/DocumentFileParts.h"
#include "kvnlib/datafile/KvnLibInterface.h"
#include "kvnlib/records/RecordReadMode.h"

namespace kvntest {

struct Document : DocumentFileParts {
  // The working chart at position 0, as every document has.
  void AddWorkingChart() { events.Charts().Add(KvnTypes::KVN_RT_TIMELINE, -1); }
};

// A document with a flag chart and its slide, a user field ("Cost", 256),
// a category ("One") and `count` events, each with a start, a title, an
// attachment, the category and a value of the field.
inline void AddSampleContent(Document& d, int count) {
  d.AddWorkingChart();
  d.events.Charts().Add(KvnTypes::KVN_RT_FLAG_CHART, -1)->SetName("Flags");
  d.events.Charts().InsertSlide(&d.events.Charts()[1], -1);
  d.events.Schema().Add(CEventFieldDesc("Cost", 256));
  d.events.Categories().Init();
  d.events.AddCategory("One");
  for (int i = 0; i < count; ++i) {
    cEVENT event(&d.events.Schema());
    BIGDATE start(-100 * i - 1, 2, 3);
    event.set_start_date(CFuzzyDateTime(&start, nullptr, nullptr, nullptr), true);
    event.Set(4, "Event");
    CAttachment a;
    a.SetPath("a.txt");
    event.Attachments().Insert(a, -1);
    const int at = d.events.Length();
    d.events.Insert(event, -1);
    d.events.SetCategory(d.events[at], "One");
    d.events[at].Fields().SetValue(256, "v");
  }
}

inline std::string LastError() {
  char text[512];
  GetKvnLibLastError(text, sizeof text);
  return text;
}

// Reads the document from `path`, every record read into its record
// object when `plain`: the result, and the reason when it failed, as the
// first line of a transcript that compares the two ways.
inline std::string ReadOneWay(Document& d, const std::string& path, bool plain) {
  kvn::records::SetPlainRecordReadsForTesting(plain);
  const int result = d.Read(path);
  kvn::records::SetPlainRecordReadsForTesting(false);
  return std::to_string(result) + ' ' + (result != 0 ? LastError() : "");
}

// The working chart and one chart of each kind with graphic-event looks
// (bars, flags, vertical flags, a chronology), and the default categories.
inline void AddLookCharts(Document& d) {
  d.AddWorkingChart();
  d.events.Charts().Add(KvnTypes::KVN_RT_TIMELINE, -1)->SetName("Bars");
  d.events.Charts().Add(KvnTypes::KVN_RT_FLAG_CHART, -1)->SetName("Flags");
  d.events.Charts().Add(KvnTypes::KVN_RT_VERTICAL_CHART, -1)->SetName("Up");
  d.events.Charts().Add(KvnTypes::KVN_RT_CHRONOLOGY, -1)->SetName("List");
  d.events.Categories().Init();
}

inline CFuzzyDateTime Dates(BIGDATE low, const BIGTIME* time = nullptr) {
  return CFuzzyDateTime(&low, time, nullptr, nullptr);
}

}  // namespace kvntest
