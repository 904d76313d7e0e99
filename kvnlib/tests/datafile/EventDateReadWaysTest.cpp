// The dates of the events come out of a file the same whether each event
// takes them in one call or by setting its start, duration and end one by
// one (the way plain record reads keep): a saved document with dates of
// every shape, whole and with bytes damaged, and files of the versions
// that store the dates in the event records alone, read both ways.
#include <gtest/gtest.h>

#include <filesystem>
#include <random>
#include <sstream>
#include <string>

#include "kvnlib/records/RecordReadMode.h"
#include "kvnlib/tests/datafile/DocumentFixture.h"
#include "kvnlib/tests/datafile/OldFileBuilder.h"
#include "kvnlib/tests/model/EventDateShapes.h"
#include "kvnlib/tests/records/RecordTestUtil.h"

using namespace kvntest;

namespace {

// What a read gave: its result and the dates of every event.
std::string DatesReadTranscript(const std::string& path, bool plain) {
  kvn::records::SetPlainRecordReadsForTesting(plain);
  Document d;
  const int result = d.Read(path);
  kvn::records::SetPlainRecordReadsForTesting(false);
  std::ostringstream out;
  out << result << ' ' << (result != 0 ? LastError() : "") << '\n';
  for (int i = 0; i < d.events.Length(); ++i) out << i << ' ' << EventDatesTranscript(d.events[i]);
  return out.str();
}

TEST(EventDateReadWaysTest, SavedDatesOfEveryShapeReadTheSameBothWays) {
  kvn::test::ScratchFolder scratch;
  const std::string path = (std::filesystem::path(scratch.path()) / "dates.kvn").string();
  const auto dates = EventDateShapes();
  const char* durations[] = {"", "3 days", "1 year 4 months 14 days", "5 hours 30 minutes", "-2 days",
                             "1.5 years", "2 weeks", "1 quarter", "45 seconds"};
  Document d;
  d.AddWorkingChart();
  d.events.Charts().Add(KvnTypes::KVN_RT_TIMELINE, -1)->SetName("Timeline");
  d.events.Categories().Init();
  // Start and end of every shape; a duration set after them (counted on
  // from the start) or none (counted from the dates).
  int n = 0;
  for (const auto& [startName, start] : dates)
    for (const auto& [endName, end] : dates) {
      cEVENT event(&d.events.Schema());
      event.set_start_date(start, true);
      event.set_end_date(end, true);
      const int k = n++ % static_cast<int>(std::size(durations) + 1);
      if (k > 0) event.set_duration(durations[k - 1], k % 2 == 0, true);
      event.Set(4, (startName + " to " + endName).c_str());
      ASSERT_GE(d.events.Insert(event, -1), 0);
    }
  ASSERT_EQ(d.Write(path), 0) << LastError();
  const Bytes whole = ReadFile(path);
  const std::string plain = DatesReadTranscript(path, true);
  EXPECT_EQ(DatesReadTranscript(path, false), plain);
  EXPECT_EQ(plain.rfind("0 \n", 0), 0u);
  EXPECT_NE(plain.find("\n" + std::to_string(n - 1) + " entered"), std::string::npos);
  // Damaged copies: a few bytes overwritten anywhere in the data.
  std::mt19937 random(20261218);
  auto pick = [&](std::uint32_t count) { return static_cast<std::uint32_t>(random() % count); };
  int changed = 0;
  for (int c = 0; c < 40; ++c) {
    SCOPED_TRACE("damage " + std::to_string(c));
    Bytes bytes = whole;
    const int count = 1 + static_cast<int>(pick(6));
    for (int k = 0; k < count; ++k)
      bytes[200 + pick(static_cast<std::uint32_t>(bytes.size() - 200))] = static_cast<unsigned char>(pick(256));
    WriteFile(path, bytes);
    const std::string damagedPlain = DatesReadTranscript(path, true);
    EXPECT_EQ(DatesReadTranscript(path, false), damagedPlain);
    changed += damagedPlain != plain;
  }
  EXPECT_GT(changed, 10);
}

// Files without date-time records keep the dates and the duration text in
// the event records; before version 399.3 a stored duration that does not
// lead from a start before the common era to its end gives way to the
// dates.
TEST(EventDateReadWaysTest, DatesInTheEventRecordsReadTheSameBothWays) {
  kvn::test::ScratchFolder scratch;
  const std::string path = (std::filesystem::path(scratch.path()) / "old.kvn").string();
  struct Version {
    std::uint32_t number;
    const char* memo;
  };
  const Version versions[] = {{372, ""}, {398, ""}, {399, "X,Subversion[3]"}, {400, ""}, {408, ""}};
  struct Stored {
    std::int64_t year;
    std::uint8_t month, day;
    std::uint64_t time;
  };
  BIGTIME noon;
  noon.Set(13, 1, 1, 0);
  const Stored stored[] = {{0, 0, 0, 0},        {-44, 3, 15, 0}, {-44, 3, 20, noon.bits}, {1900, 0, 0, 0},
                           {2000, 2, 29, 0},    {0, 0, 0, noon.bits}};
  const char* texts[] = {"", "1 day", "5 days", "2 years", "6 hours", "nonsense"};
  for (const Version& v : versions) {
    SCOPED_TRACE(v.number);
    OldFile f(v.number, {21}, v.memo);
    std::vector<std::vector<StoredField>> events;
    int k = 0;
    for (const Stored& s : stored)
      for (const Stored& e : stored) {
        std::vector<StoredField> fields = {DateTimeValue(181, s.year, s.month, s.day, v.number, s.time),
                                           DateTimeValue(182, e.year, e.month, e.day, v.number, e.time),
                                           {97, LE32(1)}};
        if (v.number >= 373) fields.push_back({660, TextBytes(texts[k++ % std::size(texts)])});
        events.push_back(fields);
      }
    f.Head(21, f.Chain(1, events));
    WriteFile(path, f.Get());
    const std::string plain = DatesReadTranscript(path, true);
    EXPECT_EQ(DatesReadTranscript(path, false), plain);
    EXPECT_EQ(plain.rfind("0 \n", 0), 0u) << plain.substr(0, 200);
  }
}

}  // namespace
