// The chart stack's chart and slide records.
#include <gtest/gtest.h>

#include "kvnlib/charts/CChronology.h"
#include "kvnlib/records/CNumberField.h"
#include "kvnlib/tests/datafile/DocumentFixture.h"
#include "kvnlib/tests/datafile/OldFileBuilder.h"

using namespace kvntest;

namespace {

// Checks chart and slide records in both directions. Two tests write a Document, and the helpers
// here then reopen the file below that level to look at header fields and record chains. The
// others build a file record by record for a chosen version, read it into a Document and inspect
// the resulting stack. Chart 0, the working chart, is never stored, so chart counts in memory
// include it on top of the stored ones. Every test goes through the one path in the fixture's
// scratch folder.
class ChartStackRecordsTest : public ::testing::Test {
 protected:
  kvn::test::ScratchFolder scratch_;
  // Members are initialised in declaration order, so scratch_ must stay above dir, and dir above
  // file.
  std::filesystem::path dir = scratch_.path();
  std::filesystem::path file = dir / "charts.kvn";

  // Reads one header field as a 32-bit number; 0 means that no chain was stored under it. The
  // helper returns a value, so it can only use EXPECT: a failed open is reported but does not stop
  // the lines below it.
  std::uint32_t StoredHead(std::uint32_t field) {
    CKVNDataFile in(2);
    std::string memo, format;
    EXPECT_EQ(in.OpenRead(file.c_str(), memo, format), 0);
    const std::uint32_t head = in.GetHeaderRecord()->GetValue<CNumberField<std::uint32_t>>(field)->m_value;
    in.Finish();
    return head;
  }
  int CountChain(std::uint32_t field, std::uint16_t type) {
    CKVNDataFile in(2);
    std::string memo, format;
    EXPECT_EQ(in.OpenRead(file.c_str(), memo, format), 0);
    int n = 0;
    const std::uint32_t head = in.GetHeaderRecord()->GetValue<CNumberField<std::uint32_t>>(field)->m_value;
    // The comma expression counts the record and then yields true, whatever the record holds, so
    // the callback never asks for the walk to end early.
    in.GetPool()->ForEachInChain(head, type, [&](CDataRecord&) { return ++n, true; });
    in.Finish();
    return n;
  }
};

TEST_F(ChartStackRecordsTest, WorkingChartAloneWritesNothing) {
  Document d;
  d.AddWorkingChart();
  ASSERT_EQ(d.Write(file.string()), 0) << LastError();
  for (std::uint32_t field : {218u, 248u, 113u, 135u, 294u, 641u, 796u}) EXPECT_EQ(StoredHead(field), 0u) << field;
  Document r;
  ASSERT_EQ(r.Read(file.string()), 0);
  // r never calls AddWorkingChart, yet it holds one unnamed timeline after reading a file with no
  // chart chain.
  ASSERT_EQ(r.events.Charts().Length(), 1);
  EXPECT_EQ(r.events.Charts()[0].GetName(), "");
  EXPECT_EQ(r.events.Charts()[0].GetChartType(), KvnTypes::KVN_RT_TIMELINE);
}

TEST_F(ChartStackRecordsTest, ChartsAfterTheWorkingChartAndEverySlideAreWritten) {
  Document d;
  d.AddWorkingChart();
  CChartStack& charts = d.events.Charts();
  charts.Add(KvnTypes::KVN_RT_VERTICAL_CHART, -1)->SetName("Down");
  charts.Add(KvnTypes::KVN_RT_TIMELINE, -1)->SetName("Across");
  // The slides take the addresses of charts in the stack, so both charts are added before either
  // address is taken.
  charts.InsertSlide(&charts[1], -1)->SetShown(false);
  charts.InsertSlide(&charts[2], -1)->SetShown(false);
  ASSERT_EQ(d.Write(file.string()), 0) << LastError();
  // Three charts in memory give two type 23 records, because the working chart is left out.
  EXPECT_EQ(CountChain(218, 23), 2);
  EXPECT_EQ(CountChain(248, 34), 2) << "hidden slides are written too";
  Document r;
  ASSERT_EQ(r.Read(file.string()), 0) << LastError();
  ASSERT_EQ(r.events.Charts().Length(), 3);
  EXPECT_EQ(r.events.Charts()[1].GetChartType(), KvnTypes::KVN_RT_VERTICAL_CHART);
  EXPECT_EQ(r.events.Charts()[2].GetName(), "Across");
  EXPECT_EQ(r.events.Charts().GetSlideCount(false), 2);
  // With true only shown slides are counted. Both were hidden above, so the same stack gives 2
  // with false and 0 with true.
  EXPECT_EQ(r.events.Charts().GetSlideCount(true), 0);
}

TEST_F(ChartStackRecordsTest, OlderChartAndSlideRecords) {
  auto chart = [](std::int32_t kind, const char* name, double zoom) {
    return std::vector<StoredField>{{219, I32(kind)}, {220, TextBytes(name)}, {586, I32(4242)}, {741, F64(zoom)},
                                    {742, U8(1)}};
  };
  // Popup (607) is stored as 0 and step order (608) as 3, both unlike the values expected from
  // version 364, so the checks can tell a stored value from a default.
  auto slide = [](std::int32_t chart, std::int32_t mode) {
    return std::vector<StoredField>{{244, I32(chart)}, {245, U8(1)}, {246, I32(0)}, {247, I32(mode)},
                                    {577, U8(1)}, {607, U8(0)}, {608, I32(3)}};
  };
  {  // Version 390: zoom 1, no fit, whatever is stored; start modes other than 3 read as 2.
    OldFile f(390, {218, 248});
    f.Head(218, f.Chain(23, {chart(0, "A", 2.5), chart(1, "B", 3.0)}));
    // The stack holds three charts, the working chart, A and B. Chart numbers 1 and 2 fall inside
    // it, while 9 and -1 do not, so two of the four slides remain. Mode 5 comes back as 2 and mode
    // 3 stays 3.
    f.Head(248, f.Chain(34, {slide(1, 5), slide(2, 3), slide(9, 3), slide(-1, 3)}));
    WriteFile(file, f.Get());
    Document d;
    ASSERT_EQ(d.Read(file.string()), 0) << LastError();
    CChartStack& charts = d.events.Charts();
    ASSERT_EQ(charts.Length(), 3);
    EXPECT_FLOAT_EQ(charts[1].getZoom(), 1.0f);
    EXPECT_FALSE(charts[1].getFitToWindow());
    EXPECT_EQ(charts[1].GetUniqueId(), 4242);
    ASSERT_EQ(charts.GetSlideCount(false), 2) << "slides of charts outside the stack are passed over";
    EXPECT_EQ(charts.GetSlide(0)->GetStepMode(), 2);
    EXPECT_EQ(charts.GetSlide(1)->GetStepMode(), 3);
    EXPECT_TRUE(charts.GetSlide(0)->GetFitToHeight());
    EXPECT_FALSE(charts.GetSlide(0)->GetEventPopup());
    EXPECT_EQ(charts.GetSlide(0)->GetStepOrder(), 3);
  }
  {  // Version 391 keeps zoom and fit.
    OldFile f(391, {218});
    f.Head(218, f.Chain(23, {chart(2, "F", 2.5)}));
    WriteFile(file, f.Get());
    Document d;
    ASSERT_EQ(d.Read(file.string()), 0);
    EXPECT_FLOAT_EQ(d.events.Charts()[1].getZoom(), 2.5f);
    EXPECT_TRUE(d.events.Charts()[1].getFitToWindow());
  }
  for (bool upgrade : {false, true}) {  // Version 364, with and without the chronology upgrade.
    SCOPED_TRACE(upgrade);
    OldFile f(364, {218, 248});
    f.Head(218, f.Chain(23, {chart(0, "A", 1)}));
    f.Head(248, f.Chain(34, {slide(1, 3)}));
    WriteFile(file, f.Get());
    Document d;
    // The flag is set before Read, since the chronology is added during the read.
    d.info.addChronology = upgrade;
    ASSERT_EQ(d.Read(file.string()), 0);
    CChartStack& charts = d.events.Charts();
    // The working chart and A make 2; the upgrade adds one chart and one slide, giving 3 and 2.
    ASSERT_EQ(charts.Length(), upgrade ? 3 : 2);
    ASSERT_EQ(charts.GetSlideCount(false), upgrade ? 2 : 1);
    EXPECT_TRUE(charts.GetSlide(0)->GetEventPopup()) << "files before 365 show the popup";
    EXPECT_EQ(charts.GetSlide(0)->GetStepOrder(), 0) << "files before 366 step by event";
    if (upgrade) {
      EXPECT_EQ(charts[2].GetName(), "Chronology 1");
      // The chronology lists title, start, end, duration and category, in a
      // plain frame with the default date-time format.
      auto* list = dynamic_cast<CChronology*>(charts[2].GetActiveChart());
      // The assertion guards the dereferences below; on failure it leaves the whole test,
      // including the version 294 block.
      ASSERT_NE(list, nullptr);
      EXPECT_EQ(list->GetDisplayColumns(), (std::vector<int>{4, 14, 15, 16, 9}));
      EXPECT_FALSE(list->GetBorder());
      EXPECT_FALSE(list->GetShowAttachments());
      EXPECT_FALSE(*list->GetGridlines());
      EXPECT_FALSE(list->GetUse24Hour());
      EXPECT_FALSE(list->GetLegend().IsVisible());
      EXPECT_EQ(list->GetBrosDateTimeFormat(), "%b( )%d( )%Y( )%e( )%_%#I(:)%M(:)%S( )%p");
      // Compares addresses: the added slide must point at the chart inside this stack, not at an
      // equal copy.
      EXPECT_EQ(charts.GetSlide(1)->GetChartView(), &charts[2]);
      EXPECT_FALSE(charts.GetSlide(1)->IsShown());
    }
  }
  {  // Version 294: the old single chart is added as "Untitled".
    // No chart chain is given here, so the second chart cannot come from a type 23 record.
    OldFile f(294, {});
    WriteFile(file, f.Get());
    Document d;
    ASSERT_EQ(d.Read(file.string()), 0);
    ASSERT_EQ(d.events.Charts().Length(), 2);
    EXPECT_EQ(d.events.Charts()[1].GetName(), "Untitled");
  }
}

TEST_F(ChartStackRecordsTest, OnlyFilesUpTo366GainTheListingChronologyAndOnlyWhenAsked) {
  struct Case {
    std::uint32_t version;
    bool upgrade;
    int charts;  // chart 0, the stored bar timeline and any chronology added
  } cases[] = {{366, false, 2}, {366, true, 3}, {367, false, 2}, {367, true, 2}};
  // Versions 366 and 367 sit on either side of the limit. Only 366 with the flag set reaches three
  // charts; 367 stays at two even when asked.
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.version << (c.upgrade ? " upgraded" : " as stored"));
    OldFile f(c.version, {218});
    f.Head(218, f.Chain(23, {{{219, I32(0)}, {220, TextBytes("Plan")}}}));
    WriteFile(file, f.Get());
    Document d;
    d.info.addChronology = c.upgrade;
    ASSERT_EQ(d.Read(file.string()), 0) << LastError();
    CChartStack& charts = d.events.Charts();
    // Must be an assertion, because the indexing below relies on this length.
    ASSERT_EQ(charts.Length(), c.charts);
    EXPECT_EQ(charts[1].GetName(), "Plan");
    if (c.charts == 3) {
      EXPECT_EQ(charts[2].GetChartType(), KvnTypes::KVN_RT_CHRONOLOGY);
      EXPECT_EQ(charts[2].GetName(), "Chronology 1");
    }
  }
}

TEST_F(ChartStackRecordsTest, AFileClaimingVeryManyChartsIsCut) {
  // Parentheses matter: this makes 300 copies of one two-field record, 44 more than the cap of
  // 256.
  std::vector<std::vector<StoredField>> records(300, {{219, I32(0)}, {220, TextBytes("C")}});
  OldFile f(408, {218});
  f.Head(218, f.Chain(23, records));
  WriteFile(file, f.Get());
  Document d;
  // The charts beyond the cap are read no further, and the read says so.
  ASSERT_EQ(d.Read(file.string()), KVN_FILE_DAMAGED);
  EXPECT_NE(LastError().find("more charts than the 256"), std::string::npos) << LastError();
  // The failed read still leaves the charts taken before the cap in the document: 1 + 256 = 257.
  EXPECT_EQ(d.events.Charts().Length(), 257) << "the working chart and 256 more";
}

}  // namespace
