#include "kvnlib/foundation/BUFF_FILE.h"

#include <gtest/gtest.h>

#include <atomic>
#include <algorithm>
#include <cerrno>
#include <cstring>
#include <random>
#include <vector>

#include "kvnlib/foundation/FileLayer.h"
#include "kvnlib/tests/foundation/FileBytes.h"
#include "testsupport/ScratchFolder.h"
#include "platform/win/Utf8.h"

namespace {

// A stdio stream over memory that counts the calls reaching it and can
// misbehave: reads that return other bytes than were written, or writes
// that fail.
struct MemoryFile {
  std::vector<unsigned char> data;
  std::size_t pos = 0;
  int reads = 0, writes = 0, seeks = 0;
  bool corruptReads = false;
  int failWrites = 0;  // errno to fail writes with; 0 for none

  static ssize_t Read(void* cookie, char* buffer, size_t n) {
    auto* m = static_cast<MemoryFile*>(cookie);
    ++m->reads;
    std::size_t got = m->pos < m->data.size() ? std::min(n, m->data.size() - m->pos) : 0;
    std::memcpy(buffer, m->data.data() + m->pos, got);
    if (m->corruptReads && got > 0) buffer[got / 2] ^= 0x40;
    m->pos += got;
    return static_cast<ssize_t>(got);
  }
  static ssize_t Write(void* cookie, const char* buffer, size_t n) {
    auto* m = static_cast<MemoryFile*>(cookie);
    ++m->writes;
    if (m->failWrites) {
      errno = m->failWrites;
      return -1;
    }
    if (m->pos + n > m->data.size()) m->data.resize(m->pos + n);
    std::memcpy(m->data.data() + m->pos, buffer, n);
    m->pos += n;
    return static_cast<ssize_t>(n);
  }
  static int Seek(void* cookie, off64_t* offset, int whence) {
    auto* m = static_cast<MemoryFile*>(cookie);
    ++m->seeks;
    off64_t base = whence == SEEK_SET ? 0 : whence == SEEK_CUR ? off64_t(m->pos) : off64_t(m->data.size());
    if (base + *offset < 0) {
      errno = EINVAL;
      return -1;
    }
    m->pos = static_cast<std::size_t>(base + *offset);
    *offset = static_cast<off64_t>(m->pos);
    return 0;
  }

  // An unbuffered stdio stream, so that every call shows here at once.
  FILE* Open() {
    FILE* f = fopencookie(this, "w+", cookie_io_functions_t{Read, Write, Seek, nullptr});
    setvbuf(f, nullptr, _IONBF, 0);
    return f;
  }
  int Calls() const { return reads + writes + seeks; }
};

std::vector<unsigned char> Pattern(std::size_t n, unsigned seed = 1) {
  std::mt19937 rng(seed);
  std::vector<unsigned char> v(n);
  for (auto& b : v) b = static_cast<unsigned char>(rng());
  return v;
}

std::string Le32(std::int32_t v) {
  auto u = static_cast<std::uint32_t>(v);
  return {char(u), char(u >> 8), char(u >> 16), char(u >> 24)};
}

class BuffFile : public ::testing::Test {
 protected:
  std::string Path(const char* name) const { return dir_ + "/" + name; }
  // A file holding the bytes, opened for buffered reading.
  BUFF_FILE* ReaderOver(std::string_view bytes, std::int32_t capacity = 64) {
    std::string path = Path("data.bin");
    WriteFileBytes(path, bytes);
    return StreamOpenFile(path.c_str(), "rb", 0, capacity);
  }
  kvn::test::ScratchFolder scratch_;
  std::string dir_ = scratch_.path();
};

}  // namespace

TEST_F(BuffFile, OpenRefusesBadArguments) {
  EXPECT_EQ(StreamOpen(nullptr, 16), nullptr);
  MemoryFile m;
  FILE* f = m.Open();
  EXPECT_EQ(StreamOpen(f, -1), nullptr);
  EXPECT_EQ(StreamOpen(f, 0), nullptr);
  fclose(f);
  EXPECT_THROW(StreamOpenFile(Path("missing").c_str(), "rb", 0, 16), CReadWriteException);
}

TEST_F(BuffFile, VerifiedWriteOfTwoAndAHalfMegabytesReadsBackEqual) {
  const auto data = Pattern(2'500'000);
  const std::string path = Path("big.bin");
  BUFF_FILE* out = StreamOpenFile(path.c_str(), "w+b", 0, BUFF_FILE_DATA_CAPACITY);
  ASSERT_NE(out, nullptr);
  EXPECT_TRUE(out->verify);
  const std::size_t chunks[] = {1, 7, 4096, 300'001, 1'048'576, 2};
  std::size_t done = 0;
  for (std::size_t i = 0; done < data.size(); ++i) {
    std::size_t n = std::min(chunks[i % 6], data.size() - done);
    ASSERT_EQ(StreamWrite(data.data() + done, 1, n, out), n);
    done += n;
    EXPECT_EQ(StreamTell(out), std::int64_t(done));
  }
  StreamCloseFile(out);
  ASSERT_EQ(CheckedFileSize(path.c_str()), std::int64_t(data.size()));

  BUFF_FILE* in = StreamOpenFile(path.c_str(), "rb", 0, BUFF_FILE_DATA_CAPACITY);
  EXPECT_FALSE(in->verify);
  std::vector<unsigned char> back(data.size());
  done = 0;
  for (std::size_t i = 0; done < back.size(); ++i) {
    std::size_t n = std::min(chunks[(i + 3) % 6], back.size() - done);
    ASSERT_EQ(StreamRead(back.data() + done, 1, n, in), n);
    done += n;
  }
  EXPECT_TRUE(back == data);
  unsigned char extra[8];
  EXPECT_EQ(StreamRead(extra, 1, 8, in), 0u);
  EXPECT_TRUE(StreamAtEnd(in));
  StreamCloseFile(in);
}

TEST_F(BuffFile, ReadAtEndReturnsWhatIsLeftThenNothing) {
  BUFF_FILE* in = ReaderOver("0123456789", 4);
  char buffer[16] = {};
  EXPECT_EQ(StreamRead(buffer, 3, 2, in), 6u);
  EXPECT_EQ(StreamRead(buffer, 1, 16, in), 4u);
  EXPECT_EQ(std::string(buffer, 4), "6789");
  EXPECT_EQ(StreamRead(buffer, 1, 16, in), 0u);
  EXPECT_EQ(BUFF_FILE_ReadBytes(buffer, 4, in), 0);
  StreamCloseFile(in);
}

TEST_F(BuffFile, SeekFromEndCountsBackward) {
  std::string bytes(100, '\0');
  for (int i = 0; i < 100; ++i) bytes[i] = char(i);
  BUFF_FILE* in = ReaderOver(bytes, 16);
  EXPECT_EQ(StreamSeek(in, 4, 2), 4);
  EXPECT_EQ(StreamTell(in), 96);
  unsigned char last[8];
  EXPECT_EQ(StreamRead(last, 1, 8, in), 4u);
  EXPECT_EQ(last[0], 96);
  EXPECT_EQ(last[3], 99);
  StreamCloseFile(in);
}

TEST_F(BuffFile, SeekFromEndCountsBytesNotYetWritten) {
  MemoryFile m;
  BUFF_FILE* s = StreamOpen(m.Open(), 64);
  const auto data = Pattern(100);
  StreamWrite(data.data(), 1, 100, s);  // 64 flushed, 36 still buffered
  EXPECT_EQ(m.data.size(), 64u);
  EXPECT_EQ(StreamSeek(s, 10, 2), 10);
  EXPECT_EQ(StreamTell(s), 90);
  fclose(StreamClose(s));
  EXPECT_EQ(m.data.size(), 100u);
}

TEST_F(BuffFile, SeekBeforeStartThrowsWithTarget) {
  BUFF_FILE* in = ReaderOver(std::string(100, 'a'), 16);
  unsigned char b[3];
  StreamRead(b, 1, 3, in);
  struct Case {
    std::int64_t offset;
    int origin;
  } cases[] = {{-5, 0}, {-8, 1}, {105, 2}};
  for (const auto& c : cases) {
    try {
      StreamSeek(in, c.offset, c.origin);
      FAIL() << "no exception";
    } catch (const CReadWriteException& e) {
      EXPECT_STREQ(e.what(), "-5: Can't seek beyond start of file.");
      EXPECT_EQ(e.GetError(), -1);
    }
  }
  // Another origin does nothing and answers 0.
  StreamSeek(in, 3, 0);
  EXPECT_EQ(StreamSeek(in, 10, 7), 0);
  EXPECT_EQ(StreamTell(in), 3);
  StreamCloseFile(in);
}

TEST_F(BuffFile, SeekInsideBufferLeavesStdioAloneOutsideFlushesFirst) {
  MemoryFile m;
  BUFF_FILE* s = StreamOpen(m.Open(), 32);
  const auto data = Pattern(20);
  StreamWrite(data.data(), 1, 20, s);
  const int calls = m.Calls();
  EXPECT_EQ(StreamSeek(s, 5, 0), 5);
  EXPECT_EQ(StreamSeek(s, 3, 1), 3);
  EXPECT_EQ(StreamTell(s), 8);
  StreamWrite("XY", 1, 2, s);  // overwrites inside the buffer
  EXPECT_EQ(m.Calls(), calls);
  EXPECT_TRUE(m.data.empty());

  EXPECT_EQ(StreamSeek(s, 100, 0), 100);  // outside: the buffer goes out first
  ASSERT_EQ(m.data.size(), 20u);
  EXPECT_EQ(m.data[8], 'X');
  EXPECT_EQ(m.data[9], 'Y');
  EXPECT_EQ(m.data[10], data[10]);
  EXPECT_EQ(StreamTell(s), 100);
  fclose(StreamClose(s));

  // Reading: a seek back into the filled buffer reads no more.
  BUFF_FILE* in = ReaderOver(std::string("abcdefghij"), 8);
  char c;
  StreamRead(&c, 1, 1, in);
  StreamSeek(in, 6, 0);
  StreamRead(&c, 1, 1, in);
  EXPECT_EQ(c, 'g');
  StreamSeek(in, 1, 0);
  StreamRead(&c, 1, 1, in);
  EXPECT_EQ(c, 'b');
  StreamSeek(in, 9, 0);  // beyond the 8 bytes buffered
  StreamRead(&c, 1, 1, in);
  EXPECT_EQ(c, 'j');
  StreamCloseFile(in);
}

TEST_F(BuffFile, FailedVerificationThrowsAndCloseWritesNothingMore) {
  MemoryFile m;
  m.corruptReads = true;
  BUFF_FILE* s = StreamOpen(m.Open(), 16, true);
  const auto data = Pattern(40);
  try {
    StreamWrite(data.data(), 1, 40, s);  // the first full buffer is flushed and checked
    FAIL() << "no exception";
  } catch (const CReadWriteException& e) {
    EXPECT_STREQ(e.what(), "CRC check failed during write.");
  }
  EXPECT_TRUE(s->failed);
  const int writes = m.writes;
  const std::size_t size = m.data.size();
  EXPECT_THROW(StreamWrite(data.data(), 1, 4, s), CReadWriteException);
  FILE* f = StreamClose(s);
  EXPECT_EQ(m.writes, writes);
  EXPECT_EQ(m.data.size(), size);
  fclose(f);

  // The same when the check fails while closing: a second close frees it.
  MemoryFile late;
  late.corruptReads = true;
  s = StreamOpen(late.Open(), 16, true);
  StreamWrite(data.data(), 1, 10, s);
  EXPECT_THROW(StreamClose(s), CReadWriteException);
  const int lateWrites = late.writes;
  f = StreamClose(s);
  EXPECT_EQ(late.writes, lateWrites);
  fclose(f);
}

TEST_F(BuffFile, VerifiedWriteThroughMemoryPassesWhenReadBackAgrees) {
  MemoryFile m;
  BUFF_FILE* s = StreamOpen(m.Open(), 16, true);
  const auto data = Pattern(50);
  EXPECT_EQ(StreamWrite(data.data(), 1, 50, s), 50u);
  fclose(StreamClose(s));
  EXPECT_TRUE(m.data == data);
  EXPECT_GE(m.reads, 3);  // every flushed block was read back
}

TEST_F(BuffFile, FailedWriteCarriesErrorNumberAndOwnerCanStillClose) {
  MemoryFile m;
  m.failWrites = ENOSPC;
  BuffFilePtr owner(StreamOpen(m.Open(), 8));
  const auto data = Pattern(20);
  try {
    StreamWrite(data.data(), 1, 20, owner.get());
    FAIL() << "no exception";
  } catch (const CReadWriteException& e) {
    EXPECT_EQ(e.GetError(), ENOSPC);
  }
  EXPECT_TRUE(owner->failed);
  owner.reset();  // closes without throwing
  EXPECT_TRUE(m.data.empty());
}

TEST_F(BuffFile, CloseLeavesStdioAtLogicalPosition) {
  BUFF_FILE* in = ReaderOver("abcdefghij", 8);
  char c[3];
  StreamRead(c, 1, 3, in);  // the buffer holds 8 bytes read ahead
  FILE* f = StreamClose(in);
  EXPECT_EQ(CheckedFTell(f), 3);
  CheckedFClose(f);
}

TEST_F(BuffFile, WriteAfterReadGoesToLogicalPosition) {
  const std::string path = Path("update.bin");
  WriteFileBytes(path, "abcdefghij");
  BUFF_FILE* s = StreamOpenFile(path.c_str(), "r+b", 0, 8);
  char c[3];
  StreamRead(c, 1, 3, s);
  StreamWrite("XYZ", 1, 3, s);
  StreamRead(c, 1, 2, s);
  EXPECT_EQ(std::string(c, 2), "gh");
  StreamCloseFile(s);
  EXPECT_EQ(ReadFileBytes(path), "abcXYZghij");
}

TEST_F(BuffFile, StringsRoundTripAndLongOnesAreCut) {
  std::string longText(40000, 'q');
  longText.replace(32766, 2, "\xC3\xA9");  // é straddling byte 32767 is left out whole
  const std::string path = Path("strings.bin");
  BUFF_FILE* out = StreamOpenFile(path.c_str(), "w+b", 0, 1000);
  EXPECT_EQ(StreamWriteString("", out), 5);
  EXPECT_EQ(StreamWriteString("h\xC3\xA9llo", out), 11);
  EXPECT_EQ(StreamWriteString(longText, out), 4 + 32766 + 1);
  EXPECT_EQ(StreamWriteCounted("abc", 3, out), 7);
  StreamCloseFile(out);

  BUFF_FILE* in = StreamOpenFile(path.c_str(), "rb", 0, 1000);
  std::string text = "old";
  EXPECT_EQ(StreamReadString(text, in), 5);
  EXPECT_EQ(text, "");
  EXPECT_EQ(StreamReadString(text, in), 11);
  EXPECT_EQ(text, "h\xC3\xA9llo");
  EXPECT_EQ(StreamReadString(text, in), 4 + 32766 + 1);
  EXPECT_TRUE(text == longText.substr(0, 32766));
  EXPECT_TRUE(kvn::utf8::IsValid(text));
  std::int32_t n = 0;
  EXPECT_EQ(StreamReadCounted(nullptr, 0, &n, in), 4);  // a peek
  EXPECT_EQ(n, 3);
  char small[2], buffer[8] = {};
  EXPECT_THROW(StreamReadCounted(small, sizeof small, &n, in), CReadWriteException);
  StreamSeek(in, -4, 1);
  EXPECT_EQ(StreamReadCounted(buffer, sizeof buffer, &n, in), 7);
  EXPECT_STREQ(buffer, "abc");
  StreamCloseFile(in);
}

TEST_F(BuffFile, ReadStringOnBadCounts) {
  struct Case {
    const char* name;
    std::string bytes;
    std::int64_t result;  // -1: throws
    std::int64_t positionAfter;
  } cases[] = {
      {"zero is an empty text", Le32(0) + "rest", 4, 4},
      {"negative reads nothing more", Le32(-3) + "rest", 0, 4},
      {"above the cap", Le32(0x8001) + std::string(0x8001, 'a'), -1, 4},
      {"past the end", Le32(100) + "only ten b", -1, 4},
      {"truncated count", std::string("\x05\0", 2), -1, 2},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    BUFF_FILE* in = ReaderOver(c.bytes, 16);  // small buffer: the checks must look past it
    std::string text = "old";
    if (c.result < 0) {
      EXPECT_THROW(StreamReadString(text, in), CReadWriteException);
    } else {
      EXPECT_EQ(StreamReadString(text, in), c.result);
    }
    EXPECT_EQ(text, "");
    EXPECT_EQ(StreamTell(in), c.positionAfter);  // nothing read past the count
    StreamCloseFile(in);
  }
}

TEST_F(BuffFile, LongsAreLittleEndianAndShortAtEnd) {
  MemoryFile m;
  BUFF_FILE* s = StreamOpen(m.Open(), 64);
  const std::int32_t values[2] = {0x0A0B0C0D, -1};
  EXPECT_EQ(BUFF_FILE_WriteLongs(values, 2, s), 8);
  EXPECT_EQ(BUFF_FILE_WriteBytes("\x01\x02", 2, s), 2);
  EXPECT_EQ(StreamSeek(s, 0, 0), 0);
  std::int32_t back[3] = {};
  EXPECT_EQ(BUFF_FILE_ReadLongs(back, 3, s), 10);  // the third is cut short, nothing thrown
  EXPECT_EQ(back[0], values[0]);
  EXPECT_EQ(back[1], values[1]);
  fclose(StreamClose(s));
  ASSERT_EQ(m.data.size(), 10u);
  EXPECT_EQ(m.data[0], 0x0D);
  EXPECT_EQ(m.data[3], 0x0A);
}

// A reader that keeps blocks reads each part of the file once while it
// moves between a few places; whatever it moves through, it hands out the
// file's bytes, ends where the file ends and leaves stdio where it reads.
// Its blocks tile the file (each starts at a multiple of the capacity), so
// a step back to just before where it last moved to reads nothing either.
TEST_F(BuffFile, KeptReadBlocksServeSeeksBackWithoutReadingAgain) {
  const auto data = Pattern(1000, 7);
  struct Step {
    std::int64_t at;
    std::size_t n;
    bool readsFile;  // the step reaches the stdio stream
  };
  // Blocks of 64 bytes, two kept besides the current one.
  const Step steps[] = {
      {0, 10, true},      // fills [0, 64)
      {500, 10, true},    // fills [448, 512); [0, 64) kept
      {20, 10, false},    // back into the kept block
      {505, 4, false},    // and forth
      {460, 4, false},    // a step back before where the last move went: the same block
      {70, 10, true},     // a third place, [64, 128); [0, 64) and [448, 512) kept
      {125, 10, true},    // runs past its block's end: fills [128, 192), keeping [64, 128) for [0, 64)
      {100, 4, false},    // so a step back into it reads nothing
      {505, 4, false},    // [448, 512) still kept
      {300, 4, true},     // a fourth place: the least recently used, [128, 192), goes
      {150, 4, true},     // so it is read again
      {990, 20, true},    // the file's last 10 bytes, then the end
      {510, 4, true},     // [448, 512) went for the last two
      {999, 1, false},    // the last block is kept
  };
  MemoryFile m;
  m.data = data;
  FILE* f = m.Open();
  BUFF_FILE* s = StreamOpen(f, 64);
  ASSERT_NE(s, nullptr);
  StreamKeepReadBlocks(s, 2);
  for (const Step& step : steps) {
    SCOPED_TRACE(step.at);
    const int reads = m.reads;
    StreamSeek(s, step.at, 0);
    std::vector<unsigned char> got(step.n);
    const std::size_t n = StreamRead(got.data(), 1, step.n, s);
    const std::size_t expected = std::min<std::size_t>(step.n, data.size() - static_cast<std::size_t>(step.at));
    ASSERT_EQ(n, expected);
    EXPECT_TRUE(std::equal(got.begin(), got.begin() + static_cast<std::ptrdiff_t>(n), data.begin() + step.at));
    EXPECT_EQ(m.reads > reads, step.readsFile);
    EXPECT_EQ(StreamTell(s), step.at + static_cast<std::int64_t>(n));
    EXPECT_EQ(StreamAtEnd(s), step.at + static_cast<std::int64_t>(step.n) >= 1000);
  }
  // Back in a kept block that ends at the file's end: reading past it stops
  // there, and reading on after a kept block continues from the file.
  StreamSeek(s, 995, 0);
  unsigned char tail[10];
  EXPECT_EQ(StreamRead(tail, 1, 10, s), 5u);
  EXPECT_TRUE(StreamAtEnd(s));
  StreamSeek(s, 60, 0);
  unsigned char across[10];
  ASSERT_EQ(StreamRead(across, 1, 10, s), 10u);
  EXPECT_TRUE(std::equal(across, across + 10, data.begin() + 60));
  // Close leaves stdio at the logical position though the stream stood
  // elsewhere while kept blocks were read.
  StreamSeek(s, 10, 0);
  StreamRead(across, 1, 2, s);
  FILE* back = StreamClose(s);
  EXPECT_EQ(CheckedFTell(back), 12);
  fclose(back);
}

// Reading on past the end of a block into one that is kept takes the kept
// one instead of reading it again.
TEST_F(BuffFile, ReadingOnIntoAKeptBlockReadsNothing) {
  const auto data = Pattern(1000, 3);
  MemoryFile m;
  m.data = data;
  BUFF_FILE* s = StreamOpen(m.Open(), 64);
  ASSERT_NE(s, nullptr);
  StreamKeepReadBlocks(s, 2);
  unsigned char got[60];
  StreamSeek(s, 200, 0);  // fills [192, 256)
  ASSERT_EQ(StreamRead(got, 1, 4, s), 4u);
  StreamSeek(s, 150, 0);  // fills [128, 192); [192, 256) kept
  const int reads = m.reads;
  ASSERT_EQ(StreamRead(got, 1, 60, s), 60u);
  EXPECT_EQ(m.reads, reads);
  EXPECT_TRUE(std::equal(got, got + 60, data.begin() + 150));
  EXPECT_EQ(StreamTell(s), 210);
  // And on past the kept block, from the file, wherever stdio stood.
  ASSERT_EQ(StreamRead(got, 1, 60, s), 60u);
  EXPECT_GT(m.reads, reads);
  EXPECT_TRUE(std::equal(got, got + 60, data.begin() + 210));
  fclose(StreamClose(s));
}

TEST_F(BuffFile, WriteAfterReadingKeptBlocksGoesToLogicalPosition) {
  const std::string path = Path("kept.bin");
  WriteFileBytes(path, std::string(40, '.') + "abcdefghij");
  BUFF_FILE* s = StreamOpenFile(path.c_str(), "r+b", 0, 8);
  StreamKeepReadBlocks(s, 3);
  char c[3];
  StreamSeek(s, 40, 0);
  StreamRead(c, 1, 3, s);
  StreamSeek(s, 0, 0);
  StreamRead(c, 1, 1, s);
  StreamSeek(s, 41, 0);  // the kept block; stdio stands after [0, 8)
  StreamRead(c, 1, 2, s);
  StreamWrite("XYZ", 1, 3, s);
  StreamRead(c, 1, 2, s);
  EXPECT_EQ(std::string(c, 2), "gh");
  StreamCloseFile(s);
  EXPECT_EQ(ReadFileBytes(path), std::string(40, '.') + "abcXYZghij");
}

namespace {

// One generated sequence of stream calls, run on a stream that writes
// behind and on one whose flushes write themselves.
struct BehindCase {
  unsigned seed;
  std::int32_t capacity;
  std::size_t blocks;
  std::int64_t writebackStep;
  bool verify;
};

// Runs the case's calls on a new file and answers what every call gave,
// then the file's bytes.
std::string RunBehindCase(const BehindCase& c, const std::string& path, bool behind) {
  std::mt19937 rng(c.seed);
  auto below = [&](std::size_t n) { return n == 0 ? std::size_t{0} : static_cast<std::size_t>(rng() % n); };
  BUFF_FILE* s = StreamOpenFile(path.c_str(), c.verify ? "w+b" : "wb", 0, c.capacity);
  if (!s) return "no stream";
  if (behind && !StreamWriteBehind(s, c.blocks, c.writebackStep)) return "no thread";
  std::string seen;
  auto note = [&](std::int64_t value) { seen += std::to_string(value) + ","; };
  std::int64_t end = 0;
  const int calls = 20 + static_cast<int>(below(60));
  for (int i = 0; i < calls; ++i) {
    switch (below(c.verify ? 6 : 5)) {
      case 0:
      case 1: {  // a run of bytes, from none to a few buffers' worth
        const auto bytes = Pattern(below(3 * static_cast<std::size_t>(c.capacity) + 2), c.seed * 31 + i);
        note(static_cast<std::int64_t>(StreamWrite(bytes.data(), 1, bytes.size(), s)));
        break;
      }
      case 2: {  // a link patched somewhere in what was written
        const auto at = static_cast<std::int64_t>(below(static_cast<std::size_t>(end) + 1));
        const std::int64_t back = StreamTell(s);
        StreamSeek(s, at, 0);
        const unsigned char link[4] = {static_cast<unsigned char>(i), 0xA5, 0x5A, static_cast<unsigned char>(at)};
        note(static_cast<std::int64_t>(StreamWrite(link, 1, 4, s)));
        StreamSeek(s, back, 0);
        break;
      }
      case 3:  // back to the end of the data
        note(StreamSeek(s, 0, 2));
        break;
      case 4:
        StreamFlush(s);
        break;
      case 5: {  // reading back what was written
        const auto at = static_cast<std::int64_t>(below(static_cast<std::size_t>(end) + 1));
        const std::int64_t back = StreamTell(s);
        StreamSeek(s, at, 0);
        std::vector<unsigned char> got(below(2 * static_cast<std::size_t>(c.capacity)) + 1);
        const std::size_t n = StreamRead(got.data(), 1, got.size(), s);
        note(static_cast<std::int64_t>(n));
        seen.append(got.begin(), got.begin() + static_cast<std::ptrdiff_t>(n));
        StreamSeek(s, back, 0);
        break;
      }
    }
    note(StreamTell(s));
    end = std::max(end, StreamTell(s));
  }
  StreamCloseFile(s);
  return seen + "|" + ReadFileBytes(path);
}

}  // namespace

TEST_F(BuffFile, WritingBehindGivesTheSameBytesAndAnswersAsFlushingInPlace) {
  const std::int32_t capacities[] = {8, 13, 64, 1000, 4096};
  const std::size_t blocks[] = {1, 2, 4};
  const std::int64_t steps[] = {0, 16, 4096};
  int cases = 0;
  for (unsigned seed = 1; seed <= 300; ++seed) {
    const BehindCase c{seed, capacities[seed % 5], blocks[(seed / 5) % 3], steps[(seed / 15) % 3], (seed / 45) % 3 != 0};
    SCOPED_TRACE(::testing::Message() << "seed " << c.seed << " capacity " << c.capacity << " blocks " << c.blocks
                                      << " step " << c.writebackStep << " verify " << c.verify);
    const std::string inPlace = RunBehindCase(c, Path("in_place.bin"), false);
    const std::string behind = RunBehindCase(c, Path("behind.bin"), true);
    ASSERT_EQ(behind, inPlace);
    ++cases;
  }
  EXPECT_EQ(cases, 300);
}

TEST_F(BuffFile, FailedWriteBehindIsRaisedLaterAndNothingMoreIsWritten) {
  MemoryFile m;
  m.failWrites = ENOSPC;
  BuffFilePtr owner(StreamOpen(m.Open(), 8));
  ASSERT_TRUE(StreamWriteBehind(owner.get(), 2, 0));
  const auto data = Pattern(200);
  int raised = 0;
  try {
    // The first full buffer fails on the thread; a later hand-over raises
    // that failure.
    for (int i = 0; i < 25; ++i) StreamWrite(data.data() + 8 * i, 1, 8, owner.get());
    StreamFlush(owner.get());
    StreamSeek(owner.get(), 0, 0);  // waits for the thread
  } catch (const CReadWriteException& e) {
    EXPECT_EQ(e.GetError(), ENOSPC);
    ++raised;
  }
  EXPECT_EQ(raised, 1);
  EXPECT_TRUE(owner->failed);
  // Only the failed block was tried (stdio may try it twice); the blocks
  // queued after it were dropped, and a failed stream takes nothing more.
  const int writes = m.writes;
  EXPECT_GE(writes, 1);
  EXPECT_LE(writes, 2);
  EXPECT_THROW(StreamWrite(data.data(), 1, 4, owner.get()), CReadWriteException);
  owner.reset();  // closes without throwing
  EXPECT_EQ(m.writes, writes);
  EXPECT_TRUE(m.data.empty());
}

TEST_F(BuffFile, FailedCheckBehindIsRaisedByTheCloseAtTheLatest) {
  MemoryFile m;
  m.corruptReads = true;
  BUFF_FILE* s = StreamOpen(m.Open(), 16, true);
  ASSERT_TRUE(StreamWriteBehind(s, 4, 0));
  const auto data = Pattern(40);
  std::string message;
  try {
    StreamWrite(data.data(), 1, 40, s);  // two full buffers handed over
    StreamClose(s);
  } catch (const CReadWriteException& e) {
    message = e.what();
  }
  EXPECT_EQ(message, "CRC check failed during write.");
  EXPECT_TRUE(s->failed);
  const int writes = m.writes;
  FILE* f = StreamClose(s);  // the second close frees it and writes nothing
  EXPECT_EQ(m.writes, writes);
  EXPECT_EQ(m.data.size(), 16u);  // the first block only
  fclose(f);
}

TEST_F(BuffFile, WritingBehindWritesEveryBlockBeforeTheCloseReturns) {
  MemoryFile m;
  BUFF_FILE* s = StreamOpen(m.Open(), 16, true);
  ASSERT_TRUE(StreamWriteBehind(s, 1, 0));
  ASSERT_TRUE(StreamWriteBehind(s, 3, 0));  // a second call changes nothing
  const auto data = Pattern(1000, 7);
  for (std::size_t done = 0; done < data.size(); done += 37)
    StreamWrite(data.data() + done, 1, std::min<std::size_t>(37, data.size() - done), s);
  fclose(StreamClose(s));
  EXPECT_TRUE(m.data == data);
  EXPECT_GE(m.reads, 63);  // every block was read back
}

// The sync behind a stream: asked every step of bytes written, and its
// failure fails the stream, even though every write succeeded (the system
// reports a lost write once, so a final sync may not see it again).
TEST_F(BuffFile, SyncBehindFollowsTheStepsAndItsFailureFailsTheClose) {
  const auto data = Pattern(1000, 3);
  for (const int failure : {0, EIO}) {
    SCOPED_TRACE(failure);
    MemoryFile m;
    std::atomic<int> syncs{0};
    BUFF_FILE* s = StreamOpen(m.Open(), 16, true);
    ASSERT_TRUE(StreamWriteBehind(s, 2, 100, [&] {
      ++syncs;
      return failure;
    }));
    int raised = 0;
    try {
      for (std::size_t done = 0; done < data.size(); done += 50) StreamWrite(data.data() + done, 1, 50, s);
      fclose(StreamClose(s));
      s = nullptr;
    } catch (const CReadWriteException& e) {
      EXPECT_EQ(e.GetError(), failure);
      ++raised;
    }
    if (failure == 0) {
      EXPECT_EQ(raised, 0);
      EXPECT_TRUE(m.data == data);
      // Asked about every 100 bytes; asks made during a sync are merged,
      // and the close answers the last.
      EXPECT_GE(syncs.load(), 1);
      EXPECT_LE(syncs.load(), 10);
    } else {
      EXPECT_EQ(raised, 1);
      ASSERT_NE(s, nullptr);
      EXPECT_TRUE(s->failed);
      EXPECT_EQ(syncs.load(), 1);  // nothing more after the failure
      fclose(StreamClose(s));      // a failed stream closes quietly
    }
  }
}

TEST_F(BuffFile, OnlyARegularFileIsSyncedBehind) {
  // Over memory: no sync (its descriptor is none), and the writes behind
  // with a step go on as before.
  MemoryFile m;
  BUFF_FILE* s = StreamOpen(m.Open(), 16, true);
  ASSERT_TRUE(StreamWriteBehind(s, 2, 32));
  EXPECT_EQ(s->syncBehind, nullptr);
  const auto data = Pattern(300, 5);
  StreamWrite(data.data(), 1, data.size(), s);
  fclose(StreamClose(s));
  EXPECT_TRUE(m.data == data);
  // A regular file gets one.
  const std::string path = Path("synced.bin");
  BUFF_FILE* f = StreamOpenFile(path.c_str(), "w+b", 0, 16);
  ASSERT_NE(f, nullptr);
  ASSERT_TRUE(StreamWriteBehind(f, 2, 32));
  EXPECT_NE(f->syncBehind, nullptr);
  StreamWrite(data.data(), 1, data.size(), f);
  StreamCloseFile(f);
  EXPECT_EQ(ReadFileBytes(path), std::string(data.begin(), data.end()));
}
