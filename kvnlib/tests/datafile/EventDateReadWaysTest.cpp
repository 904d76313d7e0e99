// The dates of the events come out of a file the same whether each event
// takes them in one call or by setting its start, duration and end one by
// one (the way plain record reads keep): a saved document with dates of
// every shape, whole and with bytes of its date records damaged, and files
// of the versions that store the dates in the event records alone, read
// both ways.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "kvnlib/records/RecordReadMode.h"
#include "kvnlib/tests/datafile/DocumentFixture.h"
#include "kvnlib/tests/datafile/OldFileBuilder.h"
#include "kvnlib/tests/model/EventDateShapes.h"
#include "kvnlib/tests/records/RecordTestUtil.h"

using namespace kvntest;

namespace {

// Record reads of one way for as long as it stands.
class RecordReadWay {
 public:
  explicit RecordReadWay(bool plain) { kvn::records::SetPlainRecordReadsForTesting(plain); }
  ~RecordReadWay() { kvn::records::SetPlainRecordReadsForTesting(false); }
  RecordReadWay(const RecordReadWay&) = delete;
  RecordReadWay& operator=(const RecordReadWay&) = delete;
};

// What a read gave: its result and the dates of every event.
std::string DatesReadTranscript(const std::string& path, bool plain) {
  Document d;
  int result = 0;
  {
    const RecordReadWay way(plain);
    result = d.Read(path);
  }
  std::string out = std::to_string(result) + ' ' + (result != 0 ? LastError() : "") + '\n';
  for (int i = 0; i < d.events.Length(); ++i) out += std::to_string(i) + ' ' + EventDatesTranscript(d.events[i]);
  return out;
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
  // Damaged copies: one byte near a stored duration text overwritten, so
  // that the damage falls on the date-time records (sizes, ids, links,
  // dates and texts) and on the event records around them.
  const std::string marker = "4 mos 14 days";
  std::vector<std::size_t> texts;
  for (auto at = std::search(whole.begin(), whole.end(), marker.begin(), marker.end()); at != whole.end();
       at = std::search(at + 1, whole.end(), marker.begin(), marker.end()))
    texts.push_back(static_cast<std::size_t>(at - whole.begin()));
  ASSERT_GT(texts.size(), 10u);
  std::mt19937 random(20261218);
  int changed = 0;
  for (int c = 0; c < 60; ++c) {
    const std::size_t at = texts[random() % texts.size()] + random() % 96 - 64;
    const auto value = static_cast<unsigned char>(random() % 256);
    SCOPED_TRACE("byte " + std::to_string(at) + " = " + std::to_string(value));
    Bytes bytes = whole;
    bytes[at] = value;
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
