#pragma once
// A document test: private settings, the library started, the fixed
// English (United States) locale, a fresh undo journal, and a new document.
#include <gtest/gtest.h>

#include <fstream>
#include <memory>
#include <sstream>

#include "kvnlib/datafile/KvnLibInterface.h"
#include "kvnlib/base/cKVNobject.h"
#include "kvnpro/shell/CVelmarDoc.h"
#include "kvnpro/tests/shell/ShellEnvironment.h"
#include "platform/win/LocaleSource.h"
#include "platform/win/MessageBoxService.h"

namespace kvn::test {

class DocumentFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    kvn::SetLocaleSource(&kvn::EnglishUnitedStatesLocale());
    StartUp("");
    CALENDAR_CYCLE_LENGTHS lengths;
    initDateRoutines(&lengths);
    ASSERT_TRUE(cKVNobject::jopen(m_scratch.file("undo.kvj").c_str()));
    cKVNobject::SetMaxUndoDepth(20);
    kvn::ClearRecordedMessages();
    doc = std::make_unique<kvn::shell::CVelmarDoc>();
    doc->OnNewDocument();
  }
  void TearDown() override {
    doc.reset();
    cKVNobject::jclose();
    ShutDown();
    kvn::SetLocaleSource(nullptr);
  }

  // A new event of the document's schema with the title, start and end.
  cEVENT MakeEvent(const char* title, const char* start, const char* end = "") {
    cEVENT event(&doc->Events().Schema(), doc->Events().Charts());
    event.Set(4, title);
    if (*start) event.Set(14, start);
    if (*end) event.Set(15, end);
    return event;
  }

  // Every event's title, start, end and category, one line each.
  std::string Dump() const {
    std::ostringstream out;
    const EVENT_ARRAY& events = doc->Events();
    for (int i = 0; i < events.Length(); ++i) {
      out << events[i].Get(4) << "|" << events[i].Get(14) << "|" << events[i].Get(15) << "|" << events[i].Get(9)
          << "\n";
    }
    return out.str();
  }

  static std::string ReadBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
  }

  ShellEnvironment env;
  ScratchFolder m_scratch{"doc"};
  std::unique_ptr<kvn::shell::CVelmarDoc> doc;
};

}  // namespace kvn::test
