#pragma once
// Date tests run on the fixed English (United States) locale table, with the
// day-month-year order, the "BC"/"AD" era words, the 12-hour setting and a
// fixed "today", so that results do not depend on the machine or the day.
#include <gtest/gtest.h>

#include <cstdio>
#include <optional>
#include <string>
#include <vector>

#include "kvnlib/foundation/BIGDATE.h"
#include "kvnlib/foundation/DateSettings.h"
#include "platform/win/LocaleSource.h"
#include "testsupport/FixedLocale.h"

class DateTest : public ::testing::Test {
 protected:
  static constexpr BIGDATE kToday = kvn::test::FixedLocale::kToday;

  void SetUp() override { locale_.emplace(); }
  void TearDown() override { locale_.reset(); }

 private:
  std::optional<kvn::test::FixedLocale> locale_;
};

// A scratch stdio stream, closed at the end of the scope.
class TempStream {
 public:
  TempStream() : file_(std::tmpfile()) {}
  ~TempStream() {
    if (file_ != nullptr) std::fclose(file_);
  }
  TempStream(const TempStream&) = delete;
  TempStream& operator=(const TempStream&) = delete;
  std::FILE* get() const { return file_; }
  void Rewind() const { std::rewind(file_); }
  // Every byte written so far.
  std::vector<unsigned char> Bytes() const {
    std::fflush(file_);
    const long end = std::ftell(file_);
    std::rewind(file_);
    std::vector<unsigned char> bytes(static_cast<std::size_t>(end));
    if (!bytes.empty()) {
      EXPECT_EQ(std::fread(bytes.data(), 1, bytes.size(), file_), bytes.size());
    }
    std::fseek(file_, 0, SEEK_END);
    return bytes;
  }
  void Write(const std::vector<unsigned char>& bytes) const {
    std::fwrite(bytes.data(), 1, bytes.size(), file_);
    std::rewind(file_);
  }

 private:
  std::FILE* file_;
};
