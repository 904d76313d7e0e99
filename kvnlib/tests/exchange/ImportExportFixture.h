#pragma once
// Import and export tests run on the library fixture (the English (United
// States) locale with the day-month-year order, "BC"/"AD" era words, the
// 12-hour clock and a fixed today (15 June 2024), fresh pools and undo
// journal), with the event texts' own formats cleared, an empty event list
// and a scratch folder of their own.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "kvnlib/model/EVENT_ARRAY.h"
#include "kvnlib/model/EventStringProxy.h"
#include "kvnlib/model/cEVENT.h"
#include "kvnlib/base/cKVNobject.h"
#include "testsupport/LibraryFixture.h"

class ImportExportTest : public kvn::test::LibraryFixture {
 protected:
  void SetUp() override {
    LibraryFixture::SetUp();
    folder_ = folderOwner_.path();
    EventStringProxy::set_date_format("");
    EventStringProxy::set_time_format("");
    CEventFieldDesc::reset_NextUid(0);
    {
      cKVNobjectDisableJournal quiet;
      list_ = std::make_unique<EVENT_ARRAY>(100, 10);
    }
  }
  void TearDown() override {
    list_.reset();
    LibraryFixture::TearDown();
  }

  std::string Path(const std::string& name) const { return (folder_ / name).string(); }

  std::string Write(const std::string& name, const std::string& bytes) const {
    const std::string path = Path(name);
    std::ofstream out(path, std::ios::binary);
    out << bytes;
    return path;
  }

  static std::string Read(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream all;
    all << in.rdbuf();
    return all.str();
  }

  static bool Exists(const std::string& path) { return std::filesystem::exists(path); }

  // An event of the list's schema from (id, text) pairs.
  cEVENT Event(const std::vector<std::pair<int, std::string>>& fields) const {
    cEVENT event(&list_->Schema());
    for (const auto& [id, text] : fields) event.Set(id, text.c_str());
    return event;
  }

  // The ids of every field of a schema, in schema order.
  static std::vector<int> SchemaIds(const CEventRecordDesc& schema) {
    std::vector<int> ids;
    for (auto it = schema.Begin(); it != schema.End(); ++it) ids.push_back(static_cast<int>((*it)->Uid()));
    return ids;
  }

  // The checksums of a list's events, in order.
  static std::vector<unsigned long> Checksums(const EVENT_ARRAY& list) {
    std::vector<unsigned long> sums;
    for (const cEVENT& event : list) sums.push_back(event.Checksum());
    return sums;
  }

  kvn::test::ScratchFolder folderOwner_{"importexport"};
  std::filesystem::path folder_;
  std::unique_ptr<EVENT_ARRAY> list_;
};
