/*
 * Runs the checked stdio wrappers and the small binary records built on them: strings and blocks
 * behind a four byte little-endian count, and optional blocks behind a one byte flag. A test
 * typically writes a file in the fixture's scratch folder, closes it, then opens it again or
 * compares its raw bytes. The sizes that the record calls return include the count or flag.
 * Failures are expected as CReadWriteException, and several tests also check that a refused call
 * left the file or its position as it was.
 */
#include "kvnlib/foundation/FileLayer.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "kvnlib/tests/foundation/FileBytes.h"
#include "testsupport/ScratchFolder.h"
#include "platform/win/MessageBoxService.h"
#include "platform/win/Utf8.h"

namespace {

class FileLayer : public ::testing::Test {
 protected:
  std::string Path(const char* name) const { return dir_ + "/" + name; }

  // A file holding the bytes, opened for reading.
  FILE* OpenWith(std::string_view bytes) {
    // The same name is truncated and rewritten at each call, so close the previous handle first.
    // The caller owns the returned FILE and closes it.
    std::string path = Path("data.bin");
    WriteFileBytes(path, bytes);
    return CheckedFOpen(path.c_str(), "rb");
  }

  static std::string Le32(std::int32_t v) {
    // Shifting the unsigned form puts the low byte first and is defined for negatives: -7 becomes
    // F9 FF FF FF. The braces build a string of four chars, so zero bytes are kept and Le32(0) has
    // length 4.
    auto u = static_cast<std::uint32_t>(v);
    return {char(u), char(u >> 8), char(u >> 16), char(u >> 24)};
  }

  // Must stay above dir_, whose initializer reads it; members are built in the order they are
  // declared.
  kvn::test::ScratchFolder scratch_;
  std::string dir_ = scratch_.path();
};

}  // namespace

TEST_F(FileLayer, ExceptionCarriesErrorNumberOrMessage) {
  CReadWriteException byNumber(ENOENT);
  EXPECT_EQ(byNumber.GetError(), ENOENT);
  EXPECT_STREQ(byNumber.what(), std::strerror(ENOENT));

  CReadWriteException byText("caf\xC3\xA9 failed");
  EXPECT_EQ(byText.GetError(), -1);
  // Room for four bytes and the NUL. "caf" takes three and the é would need two more. The call
  // still answers true for the shortened text; a size of 0 gives false.
  char buffer[5];
  EXPECT_TRUE(byText.GetErrorMessage(buffer, sizeof buffer));
  EXPECT_STREQ(buffer, "caf");  // the é would not fit whole
  EXPECT_FALSE(byText.GetErrorMessage(buffer, 0));

  kvn::ClearRecordedMessages();
  EXPECT_EQ(byText.ReportError(MB_OK), IDOK);
  ASSERT_EQ(kvn::RecordedMessages().size(), 1u);
  EXPECT_EQ(kvn::RecordedMessages()[0].caption, "Error");
  EXPECT_EQ(kvn::RecordedMessages()[0].text, "caf\xC3\xA9 failed");
}

TEST_F(FileLayer, OpenOfMissingFileThrowsItsErrorNumber) {
  try {
    CheckedFOpen(Path("missing").c_str(), "rb");
    FAIL() << "no exception";
  } catch (const CReadWriteException& e) {
    EXPECT_EQ(e.GetError(), ENOENT);
  }
  EXPECT_THROW(CheckedFOpen(Path("x").c_str(), "q"), CReadWriteException);  // not a mode
  EXPECT_THROW(CheckedFileSize(Path("missing").c_str()), CReadWriteException);
}

TEST_F(FileLayer, ShortReadThrowsUnlessAllowed) {
  FILE* f = OpenWith("abcdef");
  char buffer[8] = {};
  // The result is in bytes, not items: 2 items of 2 give 4. That leaves the position at "ef", so
  // the next read, allowed to fall short, gets 2 of its 8.
  EXPECT_EQ(CheckedFRead(buffer, 2, 2, f), 4u);
  EXPECT_EQ(CheckedFRead(buffer, 1, 8, f, true), 2u);  // "ef", then the end
  EXPECT_THROW(CheckedFReadBytes(buffer, 1, f), CReadWriteException);
  CheckedFClose(f);
}

TEST_F(FileLayer, LongsAreStoredLittleEndian) {
  std::string path = Path("longs.bin");
  FILE* f = CheckedFOpen(path.c_str(), "wb");
  const std::int32_t values[2] = {0x01020304, -2};
  EXPECT_EQ(CheckedFWriteLongs(values, 2, f), 8u);
  CheckedFClose(f);
  EXPECT_EQ(ReadFileBytes(path), std::string("\x04\x03\x02\x01\xFE\xFF\xFF\xFF", 8));

  f = CheckedFOpen(path.c_str(), "rb");
  std::int32_t back[2] = {};
  EXPECT_EQ(CheckedFReadLongs(back, 2, f), 8u);
  EXPECT_EQ(back[0], values[0]);
  EXPECT_EQ(back[1], values[1]);
  CheckedFClose(f);
}

TEST_F(FileLayer, SizesAndOffsetsBeyondFourGigabytes) {
  std::string path = Path("sparse.bin");
  FILE* f = CheckedFOpen(path.c_str(), "wb");
  // 5 * 2^30 + 3 is 5368709123, past 2^32; cut to 32 bits it would turn into 1073741827 and the
  // checks below would fail. The cast comes before the shift because 5 << 30 overflows an int.
  const std::int64_t big = (std::int64_t(5) << 30) + 3;
  ASSERT_EQ(ftruncate(fileno(f), big), 0);  // sparse: takes no space
  EXPECT_EQ(CheckedFSeek(f, big - 1, 0), big - 1);
  EXPECT_EQ(CheckedFTell(f), big - 1);
  CheckedFClose(f);
  EXPECT_EQ(CheckedFileSize(path.c_str()), big);
}

TEST_F(FileLayer, ShareFlagsRefuseConflictingOpensWithoutTruncating) {
  std::string path = Path("shared.bin");
  WriteFileBytes(path, "keep me");

  // Two readers that each deny writers can be open together. The writer below conflicts with them,
  // and SH_DENYRW wants the file to itself, so both are refused while these handles are open.
  FILE* reader = CheckedFOpen(path.c_str(), "rb", SH_DENYWR);
  FILE* second = CheckedFOpen(path.c_str(), "rb", SH_DENYWR);  // readers share
  FILE* plain = CheckedFOpen(path.c_str(), "rb");               // no flag: no lock
  try {
    CheckedFOpen(path.c_str(), "wb", SH_DENYWR);
    FAIL() << "writer was let in";
  } catch (const CReadWriteException& e) {
    EXPECT_EQ(e.GetError(), EACCES);
  }
  EXPECT_THROW(CheckedFOpen(path.c_str(), "rb", SH_DENYRW), CReadWriteException);
  EXPECT_EQ(ReadFileBytes(path), "keep me");  // the refused "wb" did not truncate
  CheckedFClose(reader);
  CheckedFClose(second);
  CheckedFClose(plain);

  FILE* writer = CheckedFOpen(path.c_str(), "wb", SH_DENYWR);  // now free: truncates
  EXPECT_EQ(CheckedFileSize(path.c_str()), 0);
  EXPECT_THROW(CheckedFOpen(path.c_str(), "rb", SH_DENYWR), CReadWriteException);
  CheckedFClose(writer);
  EXPECT_THROW(CheckedFOpen(path.c_str(), "rb", 0x99), CReadWriteException);  // unknown flag
}

TEST_F(FileLayer, StringsRoundTrip) {
  struct Case {
    std::string text;
    std::string kept;
  } cases[] = {
      {"", ""},
      {"abc", "abc"},
      {"Z\xC3\xBCrich \xE2\x82\xAC", "Z\xC3\xBCrich \xE2\x82\xAC"},
      {std::string("ab\0cd", 5), "ab"},  // a stored string ends at its NUL
  };
  std::string path = Path("strings.bin");
  FILE* f = CheckedFOpen(path.c_str(), "wb");
  // Four bytes of count, the kept bytes and a NUL: "abc" gives 8, the eleven byte Zürich text 16.
  for (const auto& c : cases) EXPECT_EQ(WriteString(c.text, f), 4 + std::int64_t(c.kept.size()) + 1);
  CheckedFClose(f);
  // The count includes the NUL: the empty string is stored as count 1 and one zero byte, and the 4
  // after it belongs to "abc".
  EXPECT_EQ(ReadFileBytes(path).substr(0, 9), std::string("\x01\0\0\0\0\x04\0\0\0", 9));

  f = CheckedFOpen(path.c_str(), "rb");
  for (const auto& c : cases) {
    std::string back = "old";
    EXPECT_EQ(ReadString(back, f), 4 + std::int64_t(c.kept.size()) + 1);
    EXPECT_EQ(back, c.kept);
  }
  CheckedFClose(f);
}

TEST_F(FileLayer, LongStringKeeps32767BytesCutAtCharacterBoundary) {
  const std::string ascii(40000, 'x');
  // 32766 ASCII bytes, then three-byte characters: the one that would
  // straddle byte 32767 is left out whole.
  std::string utf8(32766, 'y');
  for (int i = 0; i < 100; ++i) utf8 += "\xE2\x82\xAC";

  for (const std::string& text : {ascii, utf8}) {
    std::string path = Path("long.bin");
    FILE* f = CheckedFOpen(path.c_str(), "wb");
    std::int64_t written = WriteString(text, f);
    CheckedFClose(f);
    std::size_t kept = kvn::utf8::CutPoint(text, 32767);
    EXPECT_EQ(written, 4 + std::int64_t(kept) + 1);
    std::string bytes = ReadFileBytes(path);
    EXPECT_EQ(bytes.substr(0, 4), Le32(std::int32_t(kept + 1)));
    EXPECT_EQ(bytes.back(), '\0');

    f = CheckedFOpen(path.c_str(), "rb");
    std::string back;
    EXPECT_EQ(ReadString(back, f), written);
    CheckedFClose(f);
    EXPECT_TRUE(back == text.substr(0, kept)) << "kept " << back.size() << " bytes";
    EXPECT_TRUE(kvn::utf8::IsValid(back));
  }
  EXPECT_EQ(kvn::utf8::CutPoint(utf8, 32767), 32766u);
}

TEST_F(FileLayer, ReadStringRefusesBadCountsWithoutReadingPastThem) {
  struct Case {
    const char* name;
    std::string bytes;
    bool throws;
  } cases[] = {
      {"zero", Le32(0) + "abc", false},
      {"negative", Le32(-7) + "abc", false},
      {"above the cap", Le32(40000) + std::string(40000, 'a'), true},
      {"past the end", Le32(100) + "only ten b", true},
  };
  // A count of zero or less reads as an empty string with result 0, while a count too large
  // throws. The 40000 case has its full data behind it, so it is the cap that refuses it and not
  // the end of the file.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    FILE* f = OpenWith(c.bytes);
    std::string text = "old";
    if (c.throws) {
      EXPECT_THROW(ReadString(text, f), CReadWriteException);
    } else {
      EXPECT_EQ(ReadString(text, f), 0);
    }
    EXPECT_EQ(text, "");
    EXPECT_EQ(CheckedFTell(f), 0);  // left at the count
    CheckedFClose(f);
  }
}

TEST_F(FileLayer, CountedBlocksPeekAndRespectCapacity) {
  std::string path = Path("counted.bin");
  FILE* f = CheckedFOpen(path.c_str(), "wb");
  EXPECT_EQ(WriteCounted("hello", 5, f), 9);
  CheckedFClose(f);

  f = CheckedFOpen(path.c_str(), "rb");
  std::int32_t n = 0;
  // With no buffer the count alone is read, 4 bytes, and the position is put back.
  EXPECT_EQ(ReadCounted(nullptr, 0, &n, f), 4);  // a peek
  EXPECT_EQ(n, 5);
  EXPECT_EQ(CheckedFTell(f), 0);
  char small[4];
  EXPECT_THROW(ReadCounted(small, sizeof small, &n, f), CReadWriteException);
  CheckedFSeek(f, 0, 0);
  // Zeroed because a counted block has no NUL of its own, which EXPECT_STREQ needs.
  char buffer[16] = {};
  EXPECT_EQ(ReadCounted(buffer, sizeof buffer, &n, f), 9);
  EXPECT_STREQ(buffer, "hello");
  CheckedFClose(f);

  // Unlike in ReadString, a negative count throws here. The 50 is more than both the 16 byte
  // buffer and the five bytes that follow it in the file.
  for (const std::string& bad : {Le32(-1) + "x", Le32(50) + "short"}) {
    f = OpenWith(bad);
    EXPECT_THROW(ReadCounted(buffer, sizeof buffer, &n, f), CReadWriteException);
    CheckedFClose(f);
  }
}

TEST_F(FileLayer, OptionalBlocksAndFonts) {
  LOGFONTA fonts[2];
  fonts[0].lfHeight = 12;
  std::strcpy(fonts[0].lfFaceName, "Arial");
  fonts[1].lfWeight = FW_BOLD;
  std::strcpy(fonts[1].lfFaceName, "Courier New");
  const std::int32_t value = 0x11223344;

  std::string path = Path("optional.bin");
  FILE* f = CheckedFOpen(path.c_str(), "wb");
  // One flag byte, then the data if there is any: 1 + 4 here, 1 alone for null, and 1 + 2 * 60 =
  // 121 for the two fonts.
  EXPECT_EQ(WriteOptional(&value, 4, 1, f), 5);
  EXPECT_EQ(WriteOptional(nullptr, 4, 1, f), 1);
  EXPECT_EQ(WriteOptionalFont(fonts, 2, f), 121);
  EXPECT_EQ(WriteOptionalFont(nullptr, 2, f), 1);
  CheckedFClose(f);
  EXPECT_EQ(CheckedFileSize(path.c_str()), 5 + 1 + 121 + 1);

  f = CheckedFOpen(path.c_str(), "rb");
  std::int32_t back = 0, untouched = 7;
  EXPECT_EQ(ReadOptional(&back, 4, 1, f), 5);
  EXPECT_EQ(back, value);
  EXPECT_EQ(ReadOptional(&untouched, 4, 1, f), 1);
  EXPECT_EQ(untouched, 7);
  LOGFONTA read[2];
  EXPECT_EQ(ReadOptionalFont(read, 2, f), 121);
  EXPECT_TRUE(read[0] == fonts[0]);
  EXPECT_TRUE(read[1] == fonts[1]);
  EXPECT_EQ(ReadOptionalFont(read, 2, f), 1);
  CheckedFClose(f);
}
