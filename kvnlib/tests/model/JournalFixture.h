#pragma once
// A fresh undo journal for each test, in the process's private temporary
// folder, with the process-wide journal settings back at their defaults.
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>

#include "kvnlib/foundation/BIGDATE.h"
#include "kvnlib/base/cKVNobject.h"
#include "platform/win/TempFolder.h"

class JournalTest : public ::testing::Test {
 protected:
  void SetUp() override {
    static int serial = 0;
    path_ = kvn::PrivateTempFolder() + "/journal" + std::to_string(++serial) + ".tmp";
    ASSERT_TRUE(cKVNobject::jopen(path_.c_str()));
    cKVNobject::SetMaxUndoDepth(20);
    cKVNobject::SetWorkingChartIndex(0, 0);
    cKVNobject::ResetStack();
    cKVNobject::setCursor();
    BIGDATE today(2024, 6, 15);
    BIGDATE::SetFixedToday(&today);
  }
  void TearDown() override {
    cKVNobject::jclose();
    std::filesystem::remove(path_);
    BIGDATE::SetFixedToday(nullptr);
  }

  // The bytes of the journal file as they are now.
  std::string Bytes() const {
    std::ifstream in(path_, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }

  // Overwrites bytes of the journal file in place.
  void Patch(std::int64_t offset, const std::string& bytes) const {
    std::fstream f(path_, std::ios::binary | std::ios::in | std::ios::out);
    f.seekp(offset);
    f.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    f.close();
    cKVNobject::DropReadCache();
  }

  static std::uint32_t U32(const std::string& bytes, std::size_t at) {
    return static_cast<std::uint32_t>(static_cast<unsigned char>(bytes[at])) |
           (static_cast<std::uint32_t>(static_cast<unsigned char>(bytes[at + 1])) << 8) |
           (static_cast<std::uint32_t>(static_cast<unsigned char>(bytes[at + 2])) << 16) |
           (static_cast<std::uint32_t>(static_cast<unsigned char>(bytes[at + 3])) << 24);
  }
  static std::string LE32(std::uint32_t v) {
    std::string s(4, '\0');
    for (int i = 0; i < 4; ++i) s[i] = static_cast<char>(v >> (8 * i));
    return s;
  }

  std::string path_;
};
