// Events take the same dates, durations and states from their event
// records and date-time records whether those are read where they lie in
// the read buffer or into record objects: documents whose events carry
// dates of every shape (none, a start alone, ranges, fuzzy ends, before the
// common era, times of every precision, the open-end marker the writer
// stores for an event without dates) are read both ways and compared,
// with the date-time records there, announced but absent, or unknown, in
// files of several versions, whole and with bytes damaged.
#include <gtest/gtest.h>

#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "kvnlib/records/CDateTimeField.h"
#include "kvnlib/tests/datafile/DocumentFixture.h"
#include "kvnlib/tests/datafile/OldFileBuilder.h"
#include "kvnlib/tests/records/RecordTestUtil.h"

using namespace kvntest;

namespace {

// A date-time value's stored bytes, as hex.
std::string StoredHex(const CFuzzyDateTime& value) {
  unsigned char bytes[CDateTimeField::kStatedSize];
  CDateTimeField(value).Encode(bytes, CDateTimeField::kPaddedVersion - 1);
  return HexBytes(bytes, sizeof bytes);
}

std::string InstantText(const tagBIGDATETIME& t) {
  return StoredHex(CFuzzyDateTime(&t, nullptr));
}

// What a read gave: its result, and every event's dates as the user gave
// them, its instants, duration and state.
std::string DatesTranscript(const std::string& path, bool plain) {
  Document d;
  std::ostringstream out;
  out << ReadOneWay(d, path, plain) << '\n';
  for (int i = 0; i < d.events.Length(); ++i) {
    const cEVENT& event = d.events[i];
    out << StoredHex(event.user_start_date()) << ' ' << StoredHex(event.user_end_date()) << ' '
        << InstantText(event.start_date()) << ' ' << InstantText(event.end_date()) << ' '
        << event.duration().Format(true) << ' ' << event.GetState() << ' ' << event.Attachments().Length() << ' '
        << event.Get(4) << '\n';
  }
  return out.str();
}

// A time of the given precision: 0 none, 1 hours, 2 minutes, 3 seconds,
// 4 milliseconds.
BIGTIME TimeOf(std::mt19937& random, std::uint32_t precision) {
  BIGTIME time;
  if (precision >= 1) time.SetHour(1 + static_cast<int>(random() % 24));
  if (precision >= 2) time.SetMinute(1 + static_cast<int>(random() % 60));
  if (precision >= 3) time.SetSecond(1 + static_cast<int>(random() % 60));
  if (precision >= 4) time.SetMillisecond(1 + static_cast<int>(random() % 1000));
  return time;
}

// A date of a random precision (a year alone, a month, a day), before the
// common era now and then.
BIGDATE DateOf(std::mt19937& random) {
  const std::int64_t year = random() % 5 == 0 ? -1 - static_cast<std::int64_t>(random() % 3000)
                                              : 1 + static_cast<std::int64_t>(random() % 2100);
  const std::uint32_t precision = random() % 3;
  const auto month = static_cast<std::uint8_t>(precision >= 1 ? 1 + random() % 12 : 0);
  const auto day = static_cast<std::uint8_t>(precision >= 2 ? 1 + random() % 28 : 0);
  return BIGDATE(year, month, day);
}

// A document of events whose dates take every shape.
void AddDatedEvents(Document& d, std::mt19937& random, int count) {
  d.AddWorkingChart();
  d.events.Charts().Add(KvnTypes::KVN_RT_FLAG_CHART, -1)->SetName("Flags");
  d.events.Categories().Init();
  const char* durations[] = {"3 days", "2 years", "5 hours", "90 minutes"};
  for (int i = 0; i < count; ++i) {
    cEVENT event(&d.events.Schema());
    const std::uint32_t shape = random() % 6;
    // 0: no dates; 1: a start; 2: a start and an end; 3: a start and a
    // duration; 4: a fuzzy start (a low and a high end) and an end; 5: a
    // time without a date.
    if (shape != 0 && shape != 5) {
      BIGDATE low = DateOf(random);
      BIGTIME time = TimeOf(random, random() % 5);
      CFuzzyDateTime start(&low, time.IsEmpty() ? nullptr : &time, nullptr, nullptr);
      if (shape == 4) {
        BIGDATE high(low.year + 1, 0, 0);
        start = CFuzzyDateTime(&low, nullptr, &high, nullptr);
      }
      event.set_start_date(start, true);
    }
    if (shape == 5) {
      BIGTIME time = TimeOf(random, 1 + random() % 4);
      CFuzzyDateTime start(nullptr, &time, nullptr, nullptr);
      event.set_start_date(start, true);
    }
    if (shape == 2 || shape == 4) {
      BIGDATE end = DateOf(random);
      if (end < event.user_start_date().GetLow()) end = BIGDATE(event.user_start_date().GetLow().year + 5, 6, 1);
      BIGTIME time = TimeOf(random, random() % 5);
      event.set_end_date(CFuzzyDateTime(&end, time.IsEmpty() ? nullptr : &time, nullptr, nullptr), true);
    }
    if (shape == 3) event.set_duration(durations[random() % 4], true, true);
    if (random() % 3 == 0) event.Set(4, ("Event " + std::to_string(i)).c_str());
    const int at = d.events.Length();
    d.events.Insert(event, -1);
    for (int c = 1; c < d.events[at].GraphicEventSetCount(); ++c)
      d.events[at].SetUseable(c, random() % 2 ? EV_IS_USEABLE : EV_NOT_USEABLE);
  }
}

std::uint32_t ReadWord(const Bytes& bytes, std::size_t at) {
  return std::uint32_t{bytes[at]} | std::uint32_t{bytes[at + 1]} << 8 | std::uint32_t{bytes[at + 2]} << 16 |
         std::uint32_t{bytes[at + 3]} << 24;
}

// The footer's pair for a record type: where its type and offset words are.
std::size_t FooterPairAt(const Bytes& bytes, std::uint32_t type) {
  auto word = [&](std::size_t at) { return ReadWord(bytes, at); };
  const std::uint32_t count = word(bytes.size() - 4);
  const std::size_t first = bytes.size() - 4 - 8 * std::size_t{count};
  for (std::size_t k = 0; k < count; ++k)
    if (word(first + 8 * k) == type) return first + 8 * k;
  return 0;
}

void Put32(Bytes& bytes, std::size_t at, std::uint32_t value) {
  for (int i = 0; i < 4; ++i) bytes[at + static_cast<std::size_t>(i)] = static_cast<unsigned char>(value >> (8 * i));
}

// The file as written, and with its date-time records announced but
// absent or of a type the reader does not know (the events keep their
// event records' dates, the open-end marker read as the event record's
// start either way): each read both ways, whole and damaged.
TEST(EventDateViewsTest, DatesOfEveryShapeReadTheSameBothWays) {
  kvn::test::ScratchFolder scratch;
  const std::string path = (std::filesystem::path(scratch.path()) / "dates.kvn").string();
  std::mt19937 random(20261218);
  Document source;
  AddDatedEvents(source, random, 400);
  ASSERT_EQ(source.Write(path), 0) << LastError();
  const Bytes written = ReadFile(path);
  const std::size_t pair = FooterPairAt(written, 1034);
  ASSERT_NE(pair, 0u);
  struct Case {
    const char* name;
    std::uint32_t type;
    std::uint32_t offset;  // 0: as written
    const char* status;    // of the read: a map without the type's entry is damaged
  };
  const Case cases[] = {{"as written", 1034, 0, "0 "},
                        {"announced, absent", 1034, 0xFFFFFFFFu, "0 "},
                        {"unknown", 1033, 0, "-3"}};
  std::vector<std::string> transcripts;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Bytes whole = written;
    Put32(whole, pair, c.type);
    if (c.offset != 0) Put32(whole, pair + 4, c.offset);
    WriteFile(path, whole);
    const std::string plain = DatesTranscript(path, true);
    EXPECT_EQ(DatesTranscript(path, false), plain);
    ASSERT_EQ(plain.substr(0, 2), c.status) << plain.substr(0, plain.find('\n'));
    EXPECT_EQ(std::count(plain.begin(), plain.end(), '\n'), 401);
    transcripts.push_back(plain);
    // Damaged copies: a few bytes overwritten anywhere in the data, or
    // (every other copy) among the records the case reads the dates from:
    // the date-time records, which the writer puts last, or the event
    // records just before them (at least 300 bytes each).
    const std::size_t dateTimes = ReadWord(written, pair + 4);
    ASSERT_GT(dateTimes, 200u + 400 * 300);
    ASSERT_LT(dateTimes, pair);
    const std::size_t near = c.offset == 0 && c.type == 1034 ? dateTimes : dateTimes - 400 * 300;
    const std::size_t to = near == dateTimes ? pair : dateTimes;
    int failed = 0;
    for (int k = 0; k < 40; ++k) {
      SCOPED_TRACE("damage " + std::to_string(k));
      Bytes bytes = whole;
      const std::size_t from = k % 2 ? near : 200, end = k % 2 ? to : pair;
      const int count = 1 + static_cast<int>(random() % 4);
      for (int n = 0; n < count; ++n)
        bytes[from + random() % (end - from)] = static_cast<unsigned char>(random() % 256);
      WriteFile(path, bytes);
      const std::string damaged = DatesTranscript(path, true);
      EXPECT_EQ(DatesTranscript(path, false), damaged);
      failed += damaged != plain;
    }
    EXPECT_GT(failed, 10);
  }
  // The date-time records restore what the event records only
  // approximate.
  EXPECT_NE(transcripts[0], transcripts[1]);
  // As written, the events have the source's dates.
  Document read;
  WriteFile(path, written);
  ASSERT_EQ(read.Read(path), 0) << LastError();
  ASSERT_EQ(read.events.Length(), source.events.Length());
  for (int i = 0; i < read.events.Length(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_TRUE(read.events[i].user_start_date() == source.events[i].user_start_date());
    EXPECT_TRUE(read.events[i].user_end_date() == source.events[i].user_end_date());
    EXPECT_EQ(read.events[i].duration().Format(true), source.events[i].duration().Format(true));
  }
}

// Files of versions before the date-time records, whose event records
// alone give the dates: without a duration text (before 373), with one
// that files before 399.3 could store wrong for dates before the common
// era, and with one that is kept; whole and damaged.
TEST(EventDateViewsTest, EventRecordDatesOfOlderVersionsReadTheSameBothWays) {
  kvn::test::ScratchFolder scratch;
  const std::filesystem::path file = std::filesystem::path(scratch.path()) / "old.kvn";
  struct Case {
    std::uint32_t version;
    const char* memo;
  };
  const Case cases[] = {{370, ""}, {372, "X,Subversion[2]"}, {380, ""}, {398, ""}, {399, "X,Subversion[3]"}, {401, ""}};
  std::mt19937 random(20261217);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.version);
    OldFile f(c.version, {21}, c.memo);
    std::vector<std::vector<StoredField>> records;
    const char* durations[] = {"", "1 day", "3 years", "2 hours", "nonsense"};
    for (int i = 0; i < 60; ++i) {
      const std::int64_t year = i % 3 == 0 ? -1 - i * 40 : 1 + i * 30;
      const std::uint64_t time = TimeOf(random, static_cast<std::uint32_t>(i % 5)).bits;
      // Some events have no end, some no dates at all.
      const std::int64_t endYear = i % 5 == 0 ? 0 : year + i % 7;
      const auto month = static_cast<std::uint8_t>(i % 13);
      std::vector<StoredField> fields = {
          i % 11 == 0 ? DateTimeValue(181, 0, 0, 0, c.version) : DateTimeValue(181, year, month, 1, c.version, time),
          DateTimeValue(182, endYear, endYear ? 6 : 0, endYear ? 15 : 0, c.version),
          {97, LE32(static_cast<std::uint32_t>(i % 4))}};
      if (c.version >= 373) fields.push_back({660, TextBytes(durations[i % 5])});
      records.push_back(fields);
    }
    f.Head(21, f.Chain(1, records));
    WriteFile(file, f.Get());
    const std::string plain = DatesTranscript(file.string(), true);
    EXPECT_EQ(DatesTranscript(file.string(), false), plain);
    ASSERT_EQ(plain.substr(0, 2), "0 ");
    EXPECT_EQ(std::count(plain.begin(), plain.end(), '\n'), 61);
    // Damaged copies: a few bytes of the event records overwritten.
    const Bytes whole = ReadFile(file);
    int failed = 0;
    for (int k = 0; k < 20; ++k) {
      SCOPED_TRACE("damage " + std::to_string(k));
      Bytes bytes = whole;
      const int count = 1 + static_cast<int>(random() % 3);
      for (int n = 0; n < count; ++n)
        bytes[200 + random() % (bytes.size() - 200)] = static_cast<unsigned char>(random() % 256);
      WriteFile(file, bytes);
      const std::string damaged = DatesTranscript(file.string(), true);
      EXPECT_EQ(DatesTranscript(file.string(), false), damaged);
      failed += damaged != plain;
    }
    EXPECT_GT(failed, 5);
  }
}

}  // namespace
