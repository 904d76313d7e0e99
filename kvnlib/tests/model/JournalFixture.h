#pragma once
// The library fixture (fixed locale, fresh pools, a fresh undo journal)
// with access to the journal file's bytes.
#include <gtest/gtest.h>

#include <cstdint>
#include <fstream>
#include <string>

#include "kvnlib/base/cKVNobject.h"
#include "testsupport/LibraryFixture.h"

class JournalTest : public kvn::test::LibraryFixture {
 protected:
  void SetUp() override {
    LibraryFixture::SetUp();
    path_ = JournalPath();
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
