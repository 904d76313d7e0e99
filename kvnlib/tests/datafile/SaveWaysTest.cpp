// A save writes the same bytes whichever way its records are made: the
// plain way (every record filled from its object and written item by item
// through the stream) and the quick way (records written straight into
// the stream's buffer, the records of looks that many graphic events share
// filled once). A few hundred varied events shown in charts of every kind,
// some laid out (graphic events of their own), the rest not (shared
// stand-ins), saved both ways; then reopened (looks shared since the read)
// and saved both ways again.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <span>
#include <string>

#include "kvnlib/charts/ChartPublishing.h"
#include "kvnlib/records/RecordImageWriter.h"
#include "kvnlib/tests/datafile/DocumentFixture.h"
#include "testsupport/LibraryFixture.h"

using namespace kvntest;

namespace {

using kvn::records::RecordImageWriter;

constexpr KvnTypes::KVN_REPORT_TYPES kSaveWaysKinds[] = {KvnTypes::KVN_RT_TIMELINE, KvnTypes::KVN_RT_FLAG_CHART,
                                                         KvnTypes::KVN_RT_VERTICAL_CHART,
                                                         KvnTypes::KVN_RT_PROJECT_CHART, KvnTypes::KVN_RT_CHRONOLOGY};

std::string SavedBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

class SaveWaysTest : public kvn::test::LibraryFixture {
 protected:
  void SetUp() override {
    LibraryFixture::SetUp();
    StartUp("");
  }
  void TearDown() override {
    RecordImageWriter::SetPlainForTesting(false);
    ShutDown();
    LibraryFixture::TearDown();
  }

  // Events of varied dates, texts, field values and attachments (300 unless
  // told), in three categories, shown or not chart by chart, in charts of
  // the given kinds (every kind unless told).
  static void Build(Document& d, std::span<const KvnTypes::KVN_REPORT_TYPES> kinds = kSaveWaysKinds,
                    int count = 300) {
    d.AddWorkingChart();
    for (KvnTypes::KVN_REPORT_TYPES kind : kinds) d.events.Charts().Add(kind, -1);
    d.events.Schema().Add(CEventFieldDesc("Cost", 256));
    d.events.Schema().Add(CEventFieldDesc("Owner", 257));
    d.events.Categories().Init();
    for (const char* name : {"War", "Trade", "Art"}) d.events.AddCategory(name);
    const char* categories[] = {"War", "Trade", "Art"};
    for (int i = 0; i < count; ++i) {
      cEVENT event(&d.events.Schema());
      const BIGDATE start(-3000 + 17 * i, static_cast<std::uint8_t>(1 + i % 12), static_cast<std::uint8_t>(1 + i % 28));
      BIGTIME time;
      time.Set(i % 24, i % 60, 0, 0);
      // Some starts are ranges ("between ... and ..."), with a time at each end.
      const BIGDATE startHigh(-3000 + 17 * i + 2, 3, 1);
      const bool range = i % 13 == 1;
      event.set_start_date(CFuzzyDateTime(&start, i % 3 == 0 ? &time : nullptr, range ? &startHigh : nullptr,
                                          range ? &time : nullptr),
                           true);
      if (i % 4 != 0) {
        const BIGDATE end(-3000 + 17 * i + i % 5, 6, 15);
        event.set_end_date(CFuzzyDateTime(&end, nullptr, nullptr, nullptr), true);
      }
      event.Set(4, i % 50 == 0 ? "" : ("Event " + std::to_string(i) + std::string(static_cast<std::size_t>(i % 7) * 40, 'x')).c_str());
      if (i % 3) event.Set(6, "Notes that say what happened.");
      for (int a = 0; a < i % 4; ++a) {
        CAttachment attachment;
        attachment.SetPath(("/documents/event" + std::to_string(i) + "_" + std::to_string(a) + ".pdf").c_str());
        attachment.SetNickname(a % 2 ? "Link" : "");
        event.Attachments().Insert(attachment, -1);
      }
      const int at = d.events.Length();
      d.events.Insert(event, -1);
      cEVENT& inserted = d.events[at];
      d.events.SetCategory(inserted, categories[i % 3]);
      if (i % 5) inserted.Fields().SetValue(256, std::to_string(i * 13).c_str());
      // Durations of other shapes than dates give, kept as they are:
      // fractions, negative counts, several units, the largest count.
      if (i % 11 == 5) {
        CDateTimeDelta duration;
        duration.Set(1 + i % 8, CBigNumber(i % 3 == 0 ? -(i / 11) : i / 11, (i % 4) * 0.2495));
        if (i % 2) duration.Set(DTU_SECONDS, CBigNumber(i % 5 == 0 ? INT64_MAX : 59));
        inserted.set_duration(duration, false);
      }
      if (i % 7 == 0) inserted.Fields().SetValue(257, "Team A");
      for (int c = 1; c < inserted.GraphicEventSetCount(); ++c)
        inserted.SetUseable(c, (i + c) % 3 ? EV_IS_USEABLE : EV_NOT_USEABLE);
    }
  }

  // The document saved the plain way and the quick way: both files.
  std::pair<std::string, std::string> SaveBothWays(Document& d, const std::string& name) {
    const std::string plain = Scratch().file(name + "_plain.kvn4"), quick = Scratch().file(name + "_quick.kvn4");
    RecordImageWriter::SetPlainForTesting(true);
    EXPECT_EQ(d.Write(plain), 0) << LastError();
    RecordImageWriter::SetPlainForTesting(false);
    EXPECT_EQ(d.Write(quick), 0) << LastError();
    return {SavedBytes(plain), SavedBytes(quick)};
  }
};

void ExpectSameBytes(const std::string& a, const std::string& b) {
  EXPECT_EQ(a.size(), b.size());
  EXPECT_TRUE(a == b) << "the files differ first at byte "
                      << std::distance(a.begin(), std::mismatch(a.begin(), a.end(), b.begin(), b.end()).first);
}

TEST_F(SaveWaysTest, BothWaysWriteTheSameBytesBeforeAndAfterAReopen) {
  auto built = std::make_unique<Document>();
  Build(*built);
  // The bar and project charts laid out: their events have graphic events
  // of their own; the other charts' are stand-ins.
  ASSERT_NE(LayoutChartAsVector(built->events, 1), nullptr);
  ASSERT_NE(LayoutChartAsVector(built->events, 4), nullptr);
  const auto [plain, quick] = SaveBothWays(*built, "built");
  // Every event's records are there: several kilobytes each.
  EXPECT_GT(plain.size(), std::size_t(300) * 2000);
  ExpectSameBytes(plain, quick);
  built.reset();

  Document reopened;
  {
    std::ofstream(Scratch().file("source.kvn4"), std::ios::binary) << plain;
  }
  ASSERT_EQ(reopened.Read(Scratch().file("source.kvn4")), 0) << LastError();
  ASSERT_EQ(reopened.events.Length(), 300);
  const auto [plainAgain, quickAgain] = SaveBothWays(reopened, "reopened");
  ExpectSameBytes(plainAgain, quickAgain);
}

// Events shown in more flag charts than an event mostly has, with the
// flags of some charts laid out (flags of their own beside shared ones in
// one event's chain) or of none: the same bytes both ways, before and
// after a reopen.
TEST_F(SaveWaysTest, ManyFlagChartsWriteTheSameBytesBothWays) {
  using enum KvnTypes::KVN_REPORT_TYPES;
  const std::vector<KvnTypes::KVN_REPORT_TYPES> nine = {KVN_RT_FLAG_CHART, KVN_RT_VERTICAL_CHART, KVN_RT_FLAG_CHART,
                                                        KVN_RT_VERTICAL_CHART, KVN_RT_FLAG_CHART, KVN_RT_TIMELINE,
                                                        KVN_RT_FLAG_CHART, KVN_RT_VERTICAL_CHART, KVN_RT_FLAG_CHART,
                                                        KVN_RT_FLAG_CHART};
  const std::vector<KvnTypes::KVN_REPORT_TYPES> one = {KVN_RT_FLAG_CHART, KVN_RT_PROJECT_CHART};
  struct Case {
    const char* name;
    const std::vector<KvnTypes::KVN_REPORT_TYPES>& kinds;
    std::vector<int> laidOut;  // chart indexes
  };
  const Case cases[] = {
      {"nine_flags_none_laid_out", nine, {}},
      {"nine_flags_two_laid_out", nine, {1, 5}},
      {"one_flag_laid_out", one, {1}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto built = std::make_unique<Document>();
    Build(*built, c.kinds, 60);
    for (int chart : c.laidOut) ASSERT_NE(LayoutChartAsVector(built->events, chart), nullptr);
    const auto [plain, quick] = SaveBothWays(*built, c.name);
    EXPECT_GT(plain.size(), std::size_t(60) * 2000);
    ExpectSameBytes(plain, quick);
    built.reset();

    Document reopened;
    const std::string source = Scratch().file(std::string(c.name) + "_source.kvn4");
    {
      std::ofstream(source, std::ios::binary) << plain;
    }
    ASSERT_EQ(reopened.Read(source), 0) << LastError();
    ASSERT_EQ(reopened.events.Length(), 60);
    const auto [plainAgain, quickAgain] = SaveBothWays(reopened, std::string(c.name) + "_reopened");
    ExpectSameBytes(plainAgain, quickAgain);
  }
}

}  // namespace
