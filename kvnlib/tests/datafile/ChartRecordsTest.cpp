// The chart settings records of bar timelines, flag charts and vertical
// charts: a laid-out bar timeline survives a save and a reopen with every
// object in place and draws the same; older records get the settings of
// their version; damaged chains end the read without harm.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "Penrune/BmpPainter.h"
#include "Penrune/VectorQueue.h"
#include "kvnlib/charts/CChronology.h"
#include "kvnlib/charts/CGFlagChart.h"
#include "kvnlib/charts/CGTimeLine.h"
#include "kvnlib/charts/CGVerticalChart.h"
#include "kvnlib/charts/CProjectChart.h"
#include "kvnlib/charts/ChartPublishing.h"
#include "kvnlib/objects/CGEVENT.h"
#include "kvnlib/objects/CGFlagEvent.h"
#include "kvnlib/objects/CGProjectEvent.h"
#include "kvnlib/primitives/CGImage.h"
#include "kvnlib/tests/datafile/ChartComparison.h"
#include "kvnlib/tests/datafile/DocumentFixture.h"
#include "kvnlib/tests/datafile/OldFileBuilder.h"
#include "kvnlib/themes/StyleClasses.h"
#include "platform/gdiplus/PngCodec.h"
#include "testsupport/GoldenImage.h"
#include "testsupport/LibraryFixture.h"
#include "platform/win/LogFont.h"

using namespace kvntest;

namespace {

// The tests share one scratch path. Loops that run several cases write the same file again on
// every pass, so a case has to finish reading before the next one writes. The usual path is to
// fill a Document or an OldFile, write it, read it into a fresh Document and compare.
class ChartRecordsTest : public kvn::test::LibraryFixture {
 protected:
  std::string file;
  // The base class is set up before its scratch folder is asked for a path. Keep that order when
  // adding to this method.
  void SetUp() override {
    LibraryFixture::SetUp();
    file = Scratch().file("charts.kvn4");
  }

  // Events spread over a century in two categories, shown in every chart.
  static void AddEvents(Document& d, int count) {
    // The categories exist before the first event goes in, because events are put into them by
    // name further down.
    d.events.Categories().Init();
    d.events.AddCategory("War");
    d.events.AddCategory("Trade");
    // Starts lie nine years apart and odd events last about four years: event 0 is the single date
    // 1 March 1900, event 1 runs from March 1909 to June 1913. With nine events the last one
    // starts in 1972, so a chart holds both dated points and periods.
    for (int i = 0; i < count; ++i) {
      cEVENT event(&d.events.Schema());
      event.set_start_date(Dates(BIGDATE(1900 + 9 * i, 3, 1)), true);
      if (i % 2) event.set_end_date(Dates(BIGDATE(1904 + 9 * i, 6, 1)), true);
      event.Set(4, ("Event " + std::to_string(i)).c_str());
      // An insert at -1 appends, so the length taken before it is the index of the new event.
      // Taking it afterwards would point one past the end.
      const int at = d.events.Length();
      d.events.Insert(event, -1);
      // Events 0, 3, 6 and so on go to Trade, the others to War, so the category does not follow
      // the odd and even split of the end dates.
      d.events.SetCategory(d.events[at], i % 3 ? "War" : "Trade");
      // This covers the graphic sets the event has at this moment. Callers add their charts before
      // calling AddEvents, and then read set 1 for chart 1.
      for (int c = 0; c < d.events[at].GraphicEventSetCount(); ++c) d.events[at].SetUseable(c, EV_IS_USEABLE);
    }
  }
};

// The test compares in two stages: first the laid-out chart against its reopened copy, member by
// member, then two later generations of the file against each other, as bytes and as pictures.
TEST_F(ChartRecordsTest, LaidOutBarTimelineSurvivesSaveAndReopen) {
  Document d;
  // The working chart takes index 0, which is why the timeline added next is addressed as chart 1
  // throughout.
  d.AddWorkingChart();
  d.events.Charts().Add(KvnTypes::KVN_RT_TIMELINE, -1)->SetName("Bars");
  AddEvents(d, 9);
  CGTimeLine& bar = *d.events.Charts()[1].GetBarChart();
  bar.GetTitle().Text().SetText("A century");
  bar.GetFooter().Text().SetText("Made for the test");
  CGAnnotation note;
  note.Text().SetText("A note");
  // Assigning through the base reference replaces only the rectangle and leaves the text set above
  // as it is. The picture below gets its place in the same way.
  static_cast<BINDING_OBJ&>(note) = CTRect<double>(6, 5, 8, 5.5);
  bar.AddAnnotation(note);
  bar.ShowBorder(true);
  bar.SetPageOrientationLandscape(false);
  CGImage picture;
  static_cast<BINDING_OBJ&>(picture) = CTRect<double>(8, 5, 9.5, 6);
  const CFillStyle pictureFill(RGB(90, 140, 200));
  picture.Node().SetFill(&pictureFill, false);
  bar.AddPicture(picture);
  CFillStyle background(RGB(250, 248, 230));
  background.SetKind(CFillStyle::SOLID);
  bar.GetBackground().SetFill(&background);
  bar.ShowTodayBar(true);
  // The layout has to come before the write: it gives the bars and captions the places that are
  // compared after the reopen. The 1 is the index of the chart to lay out.
  ASSERT_NE(LayoutChartAsVector(d.events, 1), nullptr);
  ASSERT_EQ(d.Write(file), 0) << LastError();

  Document r;
  ASSERT_EQ(r.Read(file), 0) << LastError();
  ASSERT_EQ(r.events.Charts().Length(), 2);
  CGTimeLine* read = r.events.Charts()[1].GetBarChart();
  ASSERT_NE(read, nullptr);
  ExpectSameSettings(bar, *read);
  EXPECT_TRUE(read->GetBorder());
  EXPECT_EQ(read->Pictures().size(), 1u);
  EXPECT_TRUE(read->GetTodayLine().isVisible());
  EXPECT_EQ(read->IsBottomAxisVisible(), bar.IsBottomAxisVisible());
  EXPECT_EQ(read->IsCustomLayout(), bar.IsCustomLayout());
  EXPECT_EQ(*read->GetGridlines(), *bar.GetGridlines());
  EXPECT_GT(read->GetLegend().Count(), 1);
  ASSERT_EQ(r.events.Length(), d.events.Length());
  for (int i = 0; i < d.events.Length(); ++i) {
    SCOPED_TRACE(i);
    // Set 1 belongs to the timeline at index 1. The node is checked for both its place and its
    // look, the caption for its place and text position.
    const CGEVENT* a = d.events[i].GetGraphicEventSet(1)->BarEv();
    const CGEVENT* b = r.events[i].GetGraphicEventSet(1)->BarEv();
    ASSERT_TRUE(a && b);
    EXPECT_TRUE(ChartRecordsSameRect(a->Node(), b->Node()));
    EXPECT_TRUE(ChartRecordsSameRect(a->Caption(), b->Caption()));
    EXPECT_TRUE(static_cast<const CDeviceNodePropertiesEx&>(a->Node()) ==
                static_cast<const CDeviceNodePropertiesEx&>(b->Node()));
    EXPECT_EQ(a->GetTextPos(), b->GetTextPos());
  }
  // Written again and read again: the same bytes, and the two reopened
  // charts lay out and draw alike. (The saved chart itself is compared
  // field by field above: laying it out again takes a path of its own.)
  const std::string second = Scratch().file("second.kvn4"), third = Scratch().file("third.kvn4");
  // The byte check sets the second file against the third, both written from a document that had
  // itself been read. It asks that a reopened document writes itself out unchanged; it does not
  // ask that the first file equals the second.
  ASSERT_EQ(r.Write(second), 0) << LastError();
  Document r2;
  ASSERT_EQ(r2.Read(second), 0) << LastError();
  ASSERT_EQ(r2.Write(third), 0) << LastError();
  EXPECT_EQ(FileBytes(second), FileBytes(third));
  CGTimeLine& read2 = *r2.events.Charts()[1].GetBarChart();
  ExpectSameSettings(*read, read2);
  // Both layouts run after the last write. Moved up, they could change what goes into the files
  // and the byte comparison would no longer be about charts as they were read.
  const auto after = Picture(LayoutChartAsVector(r.events, 1), *read);
  const auto again = Picture(LayoutChartAsVector(r2.events, 1), read2);
  // Both pictures are dereferenced in the next check, so a failed drawing must stop the test here.
  ASSERT_TRUE(after && again);
  EXPECT_TRUE(kvn::test::ImagesMatch(*again, *after));
  // KVN_KEEP_OUTPUT names a folder that receives the picture (to look at)
  // and the file (a seed for the chart records' fuzz target).
  if (const char* keep = std::getenv("KVN_KEEP_OUTPUT")) {
    // Without the overwrite option, copy_file throws when the target exists, so a second run into
    // the same folder would fail.
    std::filesystem::copy_file(second, std::string(keep) + "/bar_chart.kvn4",
                               std::filesystem::copy_options::overwrite_existing);
    std::vector<std::uint8_t> png;
    kvn::gdi::EncodePng(*after, {}, png);
    std::ofstream(std::string(keep) + "/reopened_bar.png", std::ios::binary)
        .write(reinterpret_cast<const char*>(png.data()), static_cast<std::streamsize>(png.size()));
  }
}

// The options go through the queue and are applied before the write. The reopened chart applies
// its options once more before they are looked at, so the checks concern the values in force after
// that step.
TEST_F(ChartRecordsTest, BarOptionsReachTheNextLayout) {
  Document d;
  d.AddWorkingChart();
  d.events.Charts().Add(KvnTypes::KVN_RT_TIMELINE, -1);
  CGTimeLine& bar = *d.events.Charts()[1].GetBarChart();
  CGTimeLineOptions options;
  options.SetPositioning(POSITION_EVENT_TYPE(1), true);
  options.SetInterspersed(true, true);
  bar.QueueOptions(options);
  bar.ApplyOptions();
  bar.SetAutomaticTimescaleBreaks(true);
  ASSERT_EQ(d.Write(file), 0) << LastError();
  Document r;
  ASSERT_EQ(r.Read(file), 0) << LastError();
  CGTimeLine& read = *r.events.Charts()[1].GetBarChart();
  read.ApplyOptions();
  EXPECT_EQ(read.GetTimeLineOptions().GetPositioning(), POSITION_EVENT_TYPE(1));
  EXPECT_TRUE(read.GetTimeLineOptions().GetInterspersed());
  // Automatic breaks are worked out again by the next layout.
  EXPECT_FALSE(read.GetAutomaticTimescaleBreaks());
}

// The stack becomes working chart, flag chart, vertical chart, flag chart. Two charts of one kind
// with another kind between them show whether each settings record finds its way back to its own
// place in the stack.
TEST_F(ChartRecordsTest, FlagAndVerticalChartsAndTheirFlagsSurvive) {
  Document d;
  d.AddWorkingChart();
  d.events.Charts().Add(KvnTypes::KVN_RT_FLAG_CHART, -1)->SetName("Flags");
  d.events.Charts().Add(KvnTypes::KVN_RT_VERTICAL_CHART, -1)->SetName("Up");
  d.events.Charts().Add(KvnTypes::KVN_RT_FLAG_CHART, -1)->SetName("More flags");
  AddEvents(d, 4);
  CChartStack& stack = d.events.Charts();
  for (int c = 1; c < stack.Length(); ++c) {
    CReportEngine& chart = *stack[c].GetActiveChart();
    // Values depend on the index so that swapped charts are noticed: the widths are 11, 12 and 13
    // and the end years 2001, 2002 and 2003. Only chart 2 has a border and only chart 3 a relative
    // timescale.
    chart.set_bounds(CTRect<double>(0, 0, 10 + c, 7.5));
    chart.SetOuterMargins(CTRect<double>(0.25, 0.5, 0.25, 0.5));
    chart.SetReqStartDate(tagBIGDATETIME(BIGDATE(1890, 1, 1)));
    chart.SetReqEndDate(tagBIGDATETIME(BIGDATE(2000 + c, 1, 1)));
    chart.SetUserStartDate(true);
    chart.ShowBorder(c == 2);
    chart.SetRelativeTimescale(c == 3, false);
    // No layout runs in this test, so the initialized state, the axis units and the axis rectangle
    // are set by hand.
    chart.set_is_initialized(true);
    chart.GetTitle().Text().SetText(("Chart " + std::to_string(c)).c_str());
    chart.GetMainAxis().SetUnits(DTU_YEARS, DTU_NONE, tagBIGDATETIME(BIGDATE(1890, 1, 1)),
                                 tagBIGDATETIME(BIGDATE(2000, 1, 1)), 10, 1);
    static_cast<BINDING_OBJ&>(chart.GetMainAxis()) = CTRect<double>(0.5, 3, 10.5, 3.5);
  }
  // Each flag has a look of its own.
  for (int i = 0; i < d.events.Length(); ++i) {
    // Only the flags of chart 1 get looks here; the second flag chart's own flags are not
    // compared.
    CGFlagEvent* flag = d.events[i].GetGraphicEventSet(1)->FlagEv<CGFlagEvent>();
    ASSERT_NE(flag, nullptr);
    flag->Show(true);
    // The heads step along by one unit: event 2 spans 2 to 3.625. Together with the differing reds
    // this ties a look to its event.
    flag->Head().Node().SetRect(i, 1, i + 1.625, 1.4);
    const unsigned long colour = RGB(10 * i, 0, 0);
    flag->GetConnector().SetOuterPenColor(&colour);
  }
  ASSERT_EQ(d.Write(file), 0) << LastError();
  if (const char* keep = std::getenv("KVN_KEEP_OUTPUT"))
    std::filesystem::copy_file(file, std::string(keep) + "/flag_charts.kvn4",
                               std::filesystem::copy_options::overwrite_existing);
  Document r;
  ASSERT_EQ(r.Read(file), 0) << LastError();
  ASSERT_EQ(r.events.Charts().Length(), stack.Length());
  for (int c = 1; c < stack.Length(); ++c) {
    SCOPED_TRACE(c);
    CReportEngine* read = r.events.Charts()[c].GetActiveChart();
    ASSERT_NE(read, nullptr);
    // The ID is compared before the settings, so a chart of the wrong kind at this index is
    // reported as such.
    EXPECT_EQ(read->GetID(), stack[c].GetActiveChart()->GetID());
    ExpectSameSettings(*stack[c].GetActiveChart(), *read);
  }
  for (int i = 0; i < d.events.Length(); ++i) {
    const CGFlagEvent* a = d.events[i].GetGraphicEventSet(1)->FlagEv<CGFlagEvent>();
    const CGFlagEvent* b = r.events[i].GetGraphicEventSet(1)->FlagEv<CGFlagEvent>();
    ASSERT_TRUE(a && b);
    EXPECT_TRUE(ChartRecordsSameRect(a->Head().Node(), b->Head().Node()));
    EXPECT_EQ(a->GetConnector().GetOuterPenColor(), b->GetConnector().GetOuterPenColor());
  }
  // The flag chart's master connector is its first visible flag's.
  const CGFlagChart* flags = r.events.Charts()[1].GetFlagChart();
  ASSERT_NE(flags, nullptr);
  ASSERT_NE(flags->GetMasterConnector().GetOuterPenColor(), nullptr);
  // All flags were shown above, so the first visible one is event 0, whose colour came out as
  // RGB(10 * 0, 0, 0), which is black.
  EXPECT_EQ(*flags->GetMasterConnector().GetOuterPenColor(), RGB(0, 0, 0));
}

TEST_F(ChartRecordsTest, ConnectorStylesAreRebuiltOnlyWhenTheThemeHasNone) {
  // A theme read without connector styles gets one made from its first flag
  // style's connector; a theme that has its own keeps them all, whatever
  // else it lacks (here every milestone style).
  for (const bool withConnectors : {true, false}) {
    SCOPED_TRACE(withConnectors);
    // A new document per pass keeps the pools cleared in one pass from affecting the other.
    Document d;
    d.AddWorkingChart();
    d.events.Charts().Add(KvnTypes::KVN_RT_FLAG_CHART, -1);
    CTheme& theme = d.events.Charts()[1].GetActiveChart()->GetTheme();
    CReportEngine::BuildDefaultTheme(theme);
    // Pool 0 holds the flag styles. It must not be empty, because the connector of its first entry
    // is what a rebuilt connector style is compared with.
    ASSERT_GT(theme.Pool(0).Length(), 0);
    // Pool 9 holds the connector styles and pool 13 the milestone styles. Both are emptied on both
    // passes; only pool 9 may be filled again, and whether it is decides what the reader should
    // do.
    theme.Pool(9).Clear();
    theme.Pool(13).Clear();
    if (withConnectors)
      for (const unsigned long colour : {RGB(200, 0, 0), RGB(0, 0, 200)}) {
        CConnectorStyle connector;
        connector.Get().Connector().SetOuterPenColor(&colour);
        theme.Pool(9).Add(&connector);
      }
    ASSERT_EQ(d.Write(file), 0) << LastError();
    Document r;
    ASSERT_EQ(r.Read(file), 0) << LastError();
    const CTheme& read = r.events.Charts()[1].GetActiveChart()->GetTheme();
    // An empty milestone pool stays empty on both passes: the rebuilding concerns connector styles
    // and does not spread to other kinds.
    EXPECT_EQ(read.Pool(13).Length(), 0);
    const CGFlagEventStyle* flag = CGFlagEventStyle::FromStyle(read.Pool(0).At(0));
    ASSERT_NE(flag, nullptr);
    if (withConnectors) {
      // Exactly two means that nothing was added to the stored ones. The second being the blue one
      // shows that their order was kept too.
      ASSERT_EQ(read.Pool(9).Length(), 2);
      const CConnectorStyle* second = CConnectorStyle::FromStyle(read.Pool(9).At(1));
      ASSERT_TRUE(second && second->Get().Connector().GetOuterPenColor());
      EXPECT_EQ(*second->Get().Connector().GetOuterPenColor(), RGB(0, 0, 200));
    } else {
      // The one style made must carry the same connector as the first flag style and be locked.
      ASSERT_EQ(read.Pool(9).Length(), 1);
      const CConnectorStyle* made = CConnectorStyle::FromStyle(read.Pool(9).At(0));
      ASSERT_NE(made, nullptr);
      EXPECT_TRUE(made->Get().Connector() == flag->Get().Connector());
      EXPECT_TRUE(made->IsLocked());
    }
  }
}

// A flag chart record of a given version with the fields given (the
// header's flag chart head patched to it) read as the document's chart 1.
struct FlagCase {
  const char* what;
  std::uint32_t version;
  std::vector<StoredField> fields;
};

TEST_F(ChartRecordsTest, OlderFlagChartRecords) {
  // Bytes for field 281: ten bytes of header (two single bytes and two 32-bit zeros), 32 bytes for
  // the four margins, then 73 zeros, 115 bytes in total. Here the margins are all zero.
  const Bytes zeroMargins = [] {
    ByteWriter w;
    w.U8(0).U8(1).U32(0).U32(0).Zeros(32 + 73);
    return w.Get();
  }();
  // The same 115 bytes, but with the margins written out as four doubles. The first is the left
  // margin, 0.5; the others are zero. A change to the length here has to be made in the zero
  // variant as well.
  const Bytes someMargins = [] {
    ByteWriter w;
    w.U8(0).U8(1).U32(0).U32(0);
    for (double v : {0.5, 0.0, 0.0, 0.0}) {
      const Bytes b = F64(v);
      for (unsigned char c : b) w.U8(c);
    }
    w.Zeros(73);
    return w.Get();
  }();
  struct Case {
    // A row names the stored fields and what the reader should make of them. A stored left margin
    // of 0.5 becomes 0.125 in version 356 and stays 0.5 in 357, where only all-zero margins are
    // reset. In the last row the 12-hour "%#I" becomes "%H", and "%p" goes together with the
    // separator before it.
    const char* what;
    std::uint32_t version;
    std::vector<StoredField> fields;
    double expectedLeftMargin;
    const char* format;  // null: not checked
    // Looked at only in rows that also give a format.
    bool use24;
  } cases[] = {
      {"356 resets the margins", 356, {{281, someMargins}}, 0.125, nullptr, false},
      {"357 keeps margins it has", 357, {{281, someMargins}}, 0.5, nullptr, false},
      {"357 resets zero margins", 357, {{281, zeroMargins}}, 0.125, nullptr, false},
      {"384 takes the default format", 384, {{721, TextBytes("%Y")}}, 0.125, "%b( )%d( )%Y( )%e( )%_%#I(:)%M(:)%S( )%p",
       false},
      {"388 turns a stored format to 24 hours", 388, {{721, TextBytes("%d( )%#I(:)%M( )%p")}, {730, U8(1)}}, 0.125,
       "%d( )%H(:)%M", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The list names the header fields that will point at records: 218 for the chart containers
    // and 294 for the flag chart settings. The Head calls below fill them in with the offsets of
    // the records.
    OldFile f(c.version, {218, 294});
    // Field 721, the format, is left out below version 385. The 384 row therefore writes a record
    // without fields, and the format it expects comes from the reader's default.
    std::vector<StoredField> fields;
    for (const StoredField& field : c.fields)
      if (field.id != 721 || c.version >= 385) fields.push_back(field);
    // A container record says which charts the document has: field 219 is the kind and 220 the
    // name. The settings themselves are in the record of type 40.
    const std::uint32_t containers = f.Record(23, {{219, I32(KvnTypes::KVN_RT_FLAG_CHART)}, {220, TextBytes("F")}});
    f.Head(218, containers);
    f.Head(294, f.Record(40, fields));
    WriteFile(file, f.Get());
    Document r;
    ASSERT_EQ(r.Read(file), 0) << LastError();
    // One container gives a document of two charts, since index 0 is the working chart. The same
    // count holds for the other one-container files in these tests unless a test says otherwise.
    ASSERT_EQ(r.events.Charts().Length(), 2);
    CReportEngine& chart = *r.events.Charts()[1].GetActiveChart();
    EXPECT_DOUBLE_EQ(chart.GetOuterMargins().left, c.expectedLeftMargin);
    EXPECT_TRUE(chart.GetPageOrientationLandscape());
    EXPECT_FALSE(chart.GetBorder());
    if (c.format) {
      EXPECT_EQ(chart.GetBrosDateTimeFormat(), c.format);
      EXPECT_EQ(chart.GetUse24Hour(), c.use24);
    }
  }
}

TEST_F(ChartRecordsTest, VerticalChartsKeepTheirEventAreaSpacingAndOrderByVersion) {
  // The event area of the last layout from the first version; the spacing
  // from 401 (negative counts as none), the ordering field from 405
  // (before: by start).
  struct Case {
    // The record in every row holds all three fields, whatever the version. So 400 must pass over
    // the stored 0.25 and give 0, while 404 takes it; and the stored sort field 4 counts only from
    // 405, with 14 before that.
    std::uint32_t version;
    double storedSpacing, spacing;
    int sortField;
  } cases[] = {{400, 0.25, 0.0, 14}, {404, 0.25, 0.25, 14}, {405, -0.5, 0.0, 4}, {408, 0.125, 0.125, 4}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.version);
    OldFile f(c.version, {218, 796});
    f.Head(218, f.Record(23, {{219, I32(KvnTypes::KVN_RT_VERTICAL_CHART)}, {220, TextBytes("V")}}));
    // The rectangle's bytes are built for the file's version, so the version has to be handed on
    // and not fixed.
    f.Head(796, f.Record(1033, {{797, BindingObjBytes(1, 2, 9, 7.5, c.version)},
                                {800, F64(c.storedSpacing)},
                                {804, LE32(4)}}));
    WriteFile(file, f.Get());
    Document r;
    ASSERT_EQ(r.Read(file), 0) << LastError();
    ASSERT_EQ(r.events.Charts().Length(), 2);
    // The cast is checked because the kind comes from the container record: a wrong kind gives
    // null here and ends the test before the vertical chart's members are used.
    auto* vertical = dynamic_cast<CGVerticalChart*>(r.events.Charts()[1].GetActiveChart());
    ASSERT_NE(vertical, nullptr);
    EXPECT_TRUE(ChartRecordsSameRect(vertical->GetPreviousEventArea(), CTRect<double>(1, 2, 9, 7.5)));
    EXPECT_DOUBLE_EQ(vertical->GetSpacing(), c.spacing);
    EXPECT_EQ(vertical->GetSortField(), c.sortField);
  }
}

TEST_F(ChartRecordsTest, OlderBarChartFills) {
  // Version 293: the background takes the colour that field 172 names, the
  // title is white when field 173 names none; version 291: field 129 holds
  // the colour, magenta meaning white. (Files of these versions keep no
  // chart containers: the reader gives them one bar timeline.)
  struct Case {
    // Field 172 is an index that counts from zero into the colour chain: 3 picks the fourth
    // record, RGB(4, 4, 4). Counting from one would give RGB(3, 3, 3), which is why the four
    // colours differ.
    std::uint32_t version;
    std::vector<StoredField> fields;
    COLORREF background;
  } cases[] = {
      {293, {{172, I32(3)}, {173, I32(-1)}}, RGB(4, 4, 4)},
      {291, {{129, LE32(0xFF00FF)}}, RGB(255, 255, 255)},
      {291, {{129, LE32(RGB(7, 8, 9))}}, RGB(7, 8, 9)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.version);
    OldFile f(c.version, {22, 113});
    // Header field 22 heads the colour chain, records of type 3 with the colour in field 8. The
    // 291 rows get the chain as well, but their colour comes straight from field 129.
    f.Head(22, f.Chain(3, {{{8, LE32(RGB(1, 1, 1))}, {42, I16(0)}},
                           {{8, LE32(RGB(2, 2, 2))}, {42, I16(0)}},
                           {{8, LE32(RGB(3, 3, 3))}, {42, I16(0)}},
                           {{8, LE32(RGB(4, 4, 4))}, {42, I16(0)}}}));
    f.Head(113, f.Record(13, c.fields));
    WriteFile(file, f.Get());
    Document r;
    ASSERT_EQ(r.Read(file), 0) << LastError();
    ASSERT_EQ(r.events.Charts().Length(), 2);
    CGTimeLine* bar = r.events.Charts()[1].GetBarChart();
    ASSERT_NE(bar, nullptr);
    const CFillStyle* fill = bar->GetBackground().GetFill();
    ASSERT_NE(fill, nullptr);
    EXPECT_EQ(fill->GetKind(), CFillStyle::SOLID);
    EXPECT_EQ(fill->GetColor1(), c.background);
    // The title is expected to be white in all three rows, also in those of version 291, which
    // store no title colour.
    ASSERT_NE(bar->GetTitle().GetFill(), nullptr);
    EXPECT_EQ(bar->GetTitle().GetFill()->GetColor1(), RGB(255, 255, 255));
    EXPECT_FALSE(bar->GetTodayLine().isVisible());
  }
}

TEST_F(ChartRecordsTest, OlderBarChartsGiveTheirAxesTheStoredFontAndFrame) {
  // Before axis records (342) a bar timeline keeps one font and colour for
  // both axes (from 294) and the frame pen's width in pixels (from 285),
  // widened by half a pixel and at least one pixel wide.
  struct Case {
    // The frame widths follow from the rule above: 2.7 + 0.5 gives 3.2, while 0.2 + 0.5 gives 0.7
    // and is raised to 1. With no stored width the result is 1 too. Fields 176 and 177 are
    // zero-based indexes into the font and colour chains, so 1 in field 176 picks Cambria. The
    // rows before 294 expect black Arial although both chains are in the file.
    std::uint32_t version;
    std::vector<StoredField> fields;
    double framePixels;
    const char* face;
    COLORREF colour;
  } cases[] = {
      {341, {{112, F64(2.7)}, {176, I32(1)}, {177, I32(0)}}, 3.2, "Cambria", RGB(9, 8, 7)},
      {341, {{112, F64(0.2)}, {176, I32(0)}, {177, I32(0)}}, 1.0, "Calibri", RGB(9, 8, 7)},
      {293, {{112, F64(4.5)}}, 5.0, "Arial", RGB(0, 0, 0)},
      {285, {}, 1.0, "Arial", RGB(0, 0, 0)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.version << " " << c.framePixels);
    // Files from 322 name their charts (before 348 each stands for a bar
    // timeline and a flag chart); older ones have one bar timeline.
    std::vector<std::uint32_t> heads = {22, 27, 113};
    // The container head is declared and filled under the same condition. The two tests of the
    // version have to change together.
    if (c.version >= 322) heads.push_back(218);
    OldFile f(c.version, heads);
    if (c.version >= 322) f.Head(218, f.Record(23, {{220, TextBytes("Old")}}));
    f.Head(22, f.Chain(3, {{{8, LE32(RGB(9, 8, 7))}, {42, I16(0)}}}));
    f.Head(27, f.Chain(8, {{{28, I32(-13)}, {32, I32(400)}, {41, TextBytes("Calibri")}, {42, I16(0)}},
                           {{28, I32(-16)}, {32, I32(700)}, {41, TextBytes("Cambria")}, {42, I16(0)}}}));
    f.Head(113, f.Record(13, c.fields));
    WriteFile(file, f.Get());
    Document r;
    ASSERT_EQ(r.Read(file), 0) << LastError();
    // The count is a lower bound because it depends on the version: the single container of a 341
    // file yields a bar timeline and a flag chart, a 285 file only the timeline. In both the
    // timeline comes at index 1.
    ASSERT_GE(r.events.Charts().Length(), 2);
    CGTimeLine* bar = r.events.Charts()[1].GetBarChart();
    ASSERT_NE(bar, nullptr);
    // One stored font and colour must reach both axes, and on each axis both the greater and the
    // lesser labels, so four places are checked.
    for (const CDeviceAxis* axis : {&bar->GetMainAxis(), &bar->GetSecondAxis()}) {
      const CDeviceAxisProperties& look = axis->GetProperties();
      for (const tagLOGFONTA* font : {look.GetGreaterFont(), look.GetLesserFont()}) {
        ASSERT_NE(font, nullptr);
        EXPECT_STREQ(font->lfFaceName, c.face);
      }
      for (const unsigned long* colour : {look.GetGreaterFontColor(), look.GetLesserFontColor()}) {
        ASSERT_NE(colour, nullptr);
        EXPECT_EQ(*colour, c.colour);
      }
      const CDeviceNodePropertiesEx& body = axis->GetBodyProperties();
      ASSERT_TRUE(body.GetFgStyle() && body.GetFgColor() && body.GetNodeType() && body.GetFill());
      // The pen width is kept in inches, 96 pixels to the inch. The small tolerance covers the
      // rounding of dividing by 96 and multiplying back.
      EXPECT_NEAR(body.GetFgStyle()->Width() * 96.0, c.framePixels, 1e-9);
      EXPECT_EQ(*body.GetFgColor(), RGB(0, 0, 0));
      EXPECT_EQ(*body.GetNodeType(), NODE_TYPE(3));
      EXPECT_EQ(body.GetFill()->GetColor1(), RGB(255, 255, 255));
      // The fill has white as its colour but is of kind NONE. Both are checked, because the colour
      // alone would not tell it from a solid white fill.
      EXPECT_EQ(body.GetFill()->GetKind(), CFillStyle::NONE);
    }
  }
}

TEST_F(ChartRecordsTest, ReducedEditionKeepsABarTimelineWithoutLegendTextBoxesOrPictureFills) {
  Document d;
  d.AddWorkingChart();
  d.events.Charts().Add(KvnTypes::KVN_RT_TIMELINE, -1);
  AddEvents(d, 3);
  CGTimeLine& bar = *d.events.Charts()[1].GetBarChart();
  bar.GetLegend().SetVisible(true);
  CGAnnotation note;
  note.Text().SetText("note");
  bar.AddAnnotation(note);
  // This fill is given to the title, the background, the main axis body and the first event's bar,
  // the places where the reduced edition must replace it. The test needs no image, so the path can
  // lead nowhere.
  CFillStyle picture;
  picture.SetKind(CFillStyle::IMAGE);
  ImagePath path;
  path.set_file_path("/nowhere/p.png");
  picture.SetImagePath(path);
  bar.GetTitle().SetFill(&picture);
  bar.GetBackground().SetFill(&picture);
  bar.GetMainAxis().GetBodyProperties().SetFill(&picture);
  // The gradient is the counterpart to the picture fills: it must come through, which shows that
  // only fills of kind IMAGE are replaced and not everything that is not solid.
  CFillStyle gradient(RGB(1, 2, 3));
  gradient.SetKind(CFillStyle::GRADIENT);
  bar.GetFooter().SetFill(&gradient);
  CGEVENT* first = d.events[0].GetGraphicEventSet(1)->BarEv();
  ASSERT_NE(first, nullptr);
  first->Node().SetFill(&picture, false);
  // The second argument, 1, selects the reduced edition, and the read below passes the same value.
  ASSERT_EQ(d.Write(file, 1), 0) << LastError();
  // The caller's chart is as it was.
  EXPECT_TRUE(bar.GetLegend().IsVisible());
  // Legend, annotation and picture fill are looked at in the document that was written: the
  // reduction may show in the file but must not touch the chart the caller still holds.
  EXPECT_EQ(bar.Annotations().size(), 1u);
  EXPECT_EQ(bar.GetTitle().GetFill()->GetKind(), CFillStyle::IMAGE);

  Document r;
  ASSERT_EQ(r.Read(file, 1), 0) << LastError();
  ASSERT_EQ(r.events.Charts().Length(), 2);
  CGTimeLine& read = *r.events.Charts()[1].GetBarChart();
  EXPECT_FALSE(read.GetLegend().IsVisible());
  EXPECT_TRUE(read.Annotations().empty());
  ASSERT_NE(read.GetTitle().GetFill(), nullptr);
  // A picture fill turns into solid white; the fill is not dropped, so the pointer must not be
  // null. For the event's bar further down only the kind is checked.
  EXPECT_EQ(read.GetTitle().GetFill()->GetKind(), CFillStyle::SOLID);
  EXPECT_EQ(read.GetTitle().GetFill()->GetColor1(), RGB(255, 255, 255));
  ASSERT_NE(read.GetBackground().GetFill(), nullptr);
  EXPECT_EQ(read.GetBackground().GetFill()->GetKind(), CFillStyle::SOLID);
  EXPECT_EQ(read.GetBackground().GetFill()->GetColor1(), RGB(255, 255, 255));
  const CFillStyle* axisFill = read.GetMainAxis().GetBodyProperties().GetFill();
  ASSERT_NE(axisFill, nullptr);
  EXPECT_EQ(axisFill->GetKind(), CFillStyle::SOLID);
  EXPECT_EQ(axisFill->GetColor1(), RGB(255, 255, 255));
  ASSERT_NE(read.GetFooter().GetFill(), nullptr);
  EXPECT_EQ(read.GetFooter().GetFill()->GetKind(), CFillStyle::GRADIENT);
  const CGEVENT* readFirst = r.events[0].GetGraphicEventSet(1)->BarEv();
  ASSERT_TRUE(readFirst && readFirst->Node().GetFill());
  EXPECT_EQ(readFirst->Node().GetFill()->GetKind(), CFillStyle::SOLID);
}

TEST_F(ChartRecordsTest, ReducedEditionRebuildsAWorkingFlagChartAsABarTimeline) {
  Document d;
  // There is no AddWorkingChart here: the flag chart added first takes index 0 and so is the
  // working chart. The second flag chart, the timeline and the vertical chart are there to be left
  // out of the file.
  CChartStack& stack = d.events.Charts();
  stack.Add(KvnTypes::KVN_RT_FLAG_CHART, -1);
  stack.Add(KvnTypes::KVN_RT_FLAG_CHART, -1);
  stack.Add(KvnTypes::KVN_RT_TIMELINE, -1);
  stack.Add(KvnTypes::KVN_RT_VERTICAL_CHART, -1);
  AddEvents(d, 4);
  CReportEngine& flag = *stack[0].GetActiveChart();
  flag.GetTitle().Text().SetText("Flags as bars");
  flag.SetReqStartDate(tagBIGDATETIME(BIGDATE(1890, 1, 1)));
  flag.SetUserStartDate(true);
  ASSERT_EQ(d.Write(file, 1), 0) << LastError();
  // Four charts are still in the caller's stack, although the file gets only the one made from the
  // working chart.
  EXPECT_EQ(stack.Length(), 4);

  Document r;
  ASSERT_EQ(r.Read(file, 1), 0) << LastError();
  ASSERT_EQ(r.events.Charts().Length(), 2);
  CGTimeLine* bar = r.events.Charts()[1].GetBarChart();
  ASSERT_NE(bar, nullptr);
  // The title shows where the timeline came from: it is the one given to the flag chart at index
  // 0, not that of the timeline the stack already had at index 2.
  EXPECT_EQ(bar->GetTitle().Text().GetText(), "Flags as bars");
  EXPECT_TRUE(bar->IsUserStartDate());
  EXPECT_TRUE(bar->GetReqStartDate() == tagBIGDATETIME(BIGDATE(1890, 1, 1)));
  // and it was laid out before it was written.
  EXPECT_GT(bar->GetMainAxis().Width(), 0.0);
}

TEST_F(ChartRecordsTest, ChronologiesKeepTheirColumnsSortAndTexts) {
  Document d;
  d.AddWorkingChart();
  d.events.Charts().Add(KvnTypes::KVN_RT_CHRONOLOGY, -1)->SetName("List");
  d.events.Charts().Add(KvnTypes::KVN_RT_CHRONOLOGY, -1)->SetName("Bare");
  // The cast is unchecked and relies on the chart at this index having been added as a chronology
  // just above. After the read, where the kind depends on the file, dynamic_cast is used.
  auto& list = static_cast<CChronology&>(*d.events.Charts()[1].GetActiveChart());
  // The columns are deliberately not in rising order, so a reader that sorted them would fail the
  // comparison.
  list.SetDisplayColumns({4, 14, 9});
  list.SetSortProperty(4);
  list.SetSortAscending(false);
  list.GetTitle().Text().SetText("Dates");
  list.GetFooter().Show(false);
  list.ShowBorder(true);
  list.SetPageOrientationLandscape(true);
  auto& bare = static_cast<CChronology&>(*d.events.Charts()[2].GetActiveChart());
  // An empty column list is a value of its own and must come back empty, not replaced by a new
  // chart's columns.
  bare.SetDisplayColumns({});
  ASSERT_EQ(d.Write(file), 0) << LastError();
  Document r;
  ASSERT_EQ(r.Read(file), 0) << LastError();
  ASSERT_EQ(r.events.Charts().Length(), 3);
  auto* read = dynamic_cast<CChronology*>(r.events.Charts()[1].GetActiveChart());
  ASSERT_NE(read, nullptr);
  EXPECT_EQ(read->GetDisplayColumns(), (std::vector<int>{4, 14, 9}));
  EXPECT_EQ(read->GetSortProperty(), 4);
  EXPECT_FALSE(read->GetSortAscending());
  EXPECT_EQ(read->GetTitle().Text().GetText(), "Dates");
  EXPECT_FALSE(read->GetFooter().IsVisible());
  EXPECT_TRUE(read->GetBorder());
  EXPECT_TRUE(read->GetPage().landscape());
  auto* readBare = dynamic_cast<CChronology*>(r.events.Charts()[2].GetActiveChart());
  ASSERT_NE(readBare, nullptr);
  EXPECT_TRUE(readBare->GetDisplayColumns().empty());

  // Older records: 406 sorts by 18 ascending whatever it holds; 381 hides
  // the footer and shows the border.
  struct Case {
    // Field 715 drives the footer and 716 the border; 806 is the sort property and 807 its
    // direction. With none of them stored, version 381 is expected to hide the footer and show the
    // border, the reverse of what the 406 and 407 rows store.
    std::uint32_t version;
    std::vector<StoredField> fields;
    int sort;
    bool ascending, footer, border;
  } cases[] = {
      {406, {{715, U8(1)}, {716, U8(0)}}, 18, true, true, false},
      {407, {{806, LE32(5)}, {807, U8(0)}, {715, U8(1)}, {716, U8(0)}}, 5, false, true, false},
      {381, {}, 18, true, false, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.version);
    OldFile f(c.version, {135, 218});
    f.Head(135, f.Record(17, c.fields));
    f.Head(218, f.Record(23, {{219, I32(KvnTypes::KVN_RT_CHRONOLOGY)}, {220, TextBytes("C")}}));
    WriteFile(file, f.Get());
    Document o;
    ASSERT_EQ(o.Read(file), 0) << LastError();
    ASSERT_EQ(o.events.Charts().Length(), 2);
    auto* old = dynamic_cast<CChronology*>(o.events.Charts()[1].GetActiveChart());
    ASSERT_NE(old, nullptr);
    EXPECT_EQ(old->GetSortProperty(), c.sort);
    EXPECT_EQ(old->GetSortAscending(), c.ascending);
    EXPECT_EQ(old->GetFooter().IsVisible(), c.footer);
    EXPECT_EQ(old->GetBorder(), c.border);
    // Of the three rows only the 381 one is below 389, so it alone must come back in portrait.
    if (c.version < 389) {
      EXPECT_FALSE(old->GetPage().landscape());
    }
  }
}

TEST_F(ChartRecordsTest, ProjectChartsKeepTheirSettingsAndColumns) {
  Document d;
  d.AddWorkingChart();
  d.events.Charts().Add(KvnTypes::KVN_RT_PROJECT_CHART, -1)->SetName("Plan");
  AddEvents(d, 3);
  auto& plan = static_cast<CProjectChart&>(*d.events.Charts()[1].GetActiveChart());
  // The two columns differ in every value that is compared later, including the automatic width
  // changed on the next line, so swapped columns or fields are noticed.
  plan.columns() = {GGridColumn(19, "ID", 0.5, 1, 0), GGridColumn(4, "Task", 2.25, 3, -1)};
  plan.columns()[1].autoWidth = false;
  plan.ShowBorder(false);
  // This is set although it must not survive: the reopened chart is expected to have it off, as
  // with bar timelines.
  plan.SetAutomaticTimescaleBreaks(true);
  // Relative events are switched on and the relative timescale is left alone. The checks after the
  // read expect true for one and false for the other, so the two settings may not be stored as
  // one.
  plan.SetRelativeEvents(true);
  plan.ShowHorizontalTableLines(true);
  plan.GetTitle().Text().SetText("Plan");
  plan.set_bounds(CTRect<double>(0, 0, 12, 8));
  plan.SetOuterMargins(CTRect<double>(0.25, 0.25, 0.5, 0.5));
  // The table's two cell groups and every event's bar and row, each with
  // values of its own.
  const auto look = [](GridRowLook& l, int k) {
    // The look follows from k, so no two rows share one. For k = 3 the text is RGB(30, 20, 30) in
    // Calibri, height -13 and weight 700, aligned right, with a frame 4/96 inch wide.
    const unsigned long text = RGB(10 * k, 20, 30), frame = RGB(40, 50 + k, 60);
    // The braces zero the members not set here. Without them the comparison after the read would
    // rest on undefined values.
    LOGFONTA font{};
    font.lfHeight = -10 - k;
    font.lfWeight = 400 + 100 * (k % 4);
    SetLogFontFaceName(font, k % 2 ? "Calibri" : "Cambria");
    const CFillStyle fill(RGB(200, 210, 220 + k));
    const CPenStyle pen(CPenStyle::DASH, (1 + k) / 96.0);
    l.text.SetColor(&text);
    l.text.SetFont(&font);
    l.text.SetAlignment(k % 2 ? DIR_RIGHT : DIR_CENTER);
    l.node.SetFill(&fill);
    l.node.SetFgColor(&frame);
    l.node.SetFgStyle(&pen);
  };
  // The header takes 1, the body 2 and the events 3 to 5. Another row with a look should continue
  // the count and not reuse a number.
  look(plan.GetTable().HeaderRow().Look(), 1);
  look(plan.GetTable().BodyRow().Look(), 2);
  for (int i = 0; i < d.events.Length(); ++i) {
    CGProjectEvent* task = d.events[i].GetGraphicEventSet(1)->PrjEv();
    ASSERT_NE(task, nullptr);
    look(task->row().Look(), 3 + i);
    CDeviceNode& node = task->bar().Node();
    const unsigned long outline = RGB(1, 2, i);
    const CFillStyle fill(RGB(100 + i, 0, 0));
    const CPenStyle pen(CPenStyle::DOT, 2 / 96.0);
    const CShadow shadow = CShadow::GetStandardShadow(DIRECTION(DIR_BOTTOM | DIR_RIGHT));
    node.SetFill(&fill, false);
    node.SetFgColor(&outline);
    node.SetFgStyle(&pen);
    // Only event 1 has a shadow and only event 2 is a diamond. The others show that the absence of
    // a shadow and the ordinary shape are kept as well.
    node.SetShadow(i == 1 ? &shadow : nullptr);
    task->bar().SetNodeType(i == 2 ? NODE_DIAMOND : NODE_ROUNDED7);
    node.SetRect(1 + i, 2 + 0.25 * i, 3 + i, 2.2 + 0.25 * i);
    // The orders run 2, 1, 0 against the event index, so a reader that simply numbered the events
    // as they came would give 0, 1, 2 and fail.
    task->SetVerticalLayoutOrder(2 - i);
  }
  ASSERT_EQ(d.Write(file), 0) << LastError();
  Document r;
  ASSERT_EQ(r.Read(file), 0) << LastError();
  auto* read = dynamic_cast<CProjectChart*>(r.events.Charts()[1].GetActiveChart());
  ASSERT_NE(read, nullptr);
  ExpectSameSettings(plan, *read);
  EXPECT_FALSE(read->GetAutomaticTimescaleBreaks());
  EXPECT_TRUE(read->GetRelativeEvents());
  EXPECT_FALSE(read->GetRelativeTimescale());
  EXPECT_TRUE(read->IsShowingHorizontalTableLines());
  ASSERT_EQ(read->columns().size(), 2u);
  for (std::size_t i = 0; i < 2; ++i) {
    const GGridColumn& a = plan.columns()[i];
    const GGridColumn& b = read->columns()[i];
    EXPECT_EQ(a.id, b.id);
    EXPECT_EQ(a.title, b.title);
    EXPECT_EQ(a.width, b.width);
    EXPECT_EQ(a.maxLines, b.maxLines);
    EXPECT_EQ(a.sortOrder, b.sortOrder);
    EXPECT_EQ(a.autoWidth, b.autoWidth);
  }
  {
    SCOPED_TRACE("header cells");
    ExpectSameRowLook(plan.GetTable().HeaderRow().Look(), read->GetTable().HeaderRow().Look());
  }
  {
    SCOPED_TRACE("body cells");
    ExpectSameRowLook(plan.GetTable().BodyRow().Look(), read->GetTable().BodyRow().Look());
  }
  ASSERT_EQ(r.events.Length(), d.events.Length());
  for (int i = 0; i < d.events.Length(); ++i) {
    SCOPED_TRACE(i);
    const CGProjectEvent* a = d.events[i].GetGraphicEventSet(1)->PrjEv();
    const CGProjectEvent* b = r.events[i].GetGraphicEventSet(1)->PrjEv();
    ASSERT_TRUE(a && b);
    const CDeviceNode& x = a->bar().Node();
    const CDeviceNode& y = b->bar().Node();
    EXPECT_TRUE(ChartRecordsSameRect(x, y));
    EXPECT_EQ(x.GetFill(), y.GetFill());
    EXPECT_EQ(x.GetFgColor(), y.GetFgColor());
    EXPECT_EQ(x.GetFgStyle(), y.GetFgStyle());
    EXPECT_EQ(x.GetShadow(), y.GetShadow());
    ASSERT_NE(y.GetNodeType(), nullptr);
    // The shape is compared with the value that was set and not with the other document, so a
    // shape lost on both sides would still be noticed.
    EXPECT_EQ(*y.GetNodeType(), i == 2 ? NODE_DIAMOND : NODE_ROUNDED7);
    EXPECT_EQ(b->GetVerticalLayoutOrder(), 2 - i);
    ExpectSameRowLook(a->row().Look(), b->row().Look());
  }
}

TEST_F(ChartRecordsTest, ProjectChartsKeepTheirSortFrom387) {
  // The sorted column and its direction come back from 387 on (the
  // direction as its sign); older files keep a new chart's: no sort.
  struct Case {
    // The stored column is 4 in all four rows. Version 386 must ignore it and report 0 for both
    // values; from 387 on it is taken over, and a stored direction of -7 is reduced to its sign,
    // -1.
    std::uint32_t version;
    std::int32_t storedOrder;
    std::uint32_t sortId;
    int sortOrder;
  } cases[] = {{386, -1, 0, 0}, {387, -1, 4, -1}, {408, 1, 4, 1}, {408, -7, 4, -1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.version << " " << c.storedOrder);
    OldFile f(c.version, {218, 641});
    f.Head(218, f.Record(23, {{219, I32(KvnTypes::KVN_RT_PROJECT_CHART)}, {220, TextBytes("P")}}));
    f.Head(641, f.Record(65, {{728, I32(4)}, {729, I32(c.storedOrder)}}));
    WriteFile(file, f.Get());
    Document r;
    ASSERT_EQ(r.Read(file), 0) << LastError();
    ASSERT_EQ(r.events.Charts().Length(), 2);
    auto* project = dynamic_cast<CProjectChart*>(r.events.Charts()[1].GetActiveChart());
    ASSERT_NE(project, nullptr);
    EXPECT_EQ(project->GetSortId(), c.sortId);
    EXPECT_EQ(project->GetSortOrder(), c.sortOrder);
    // The sort is also handed on to the table's header row, and 0 there stands for no sorted
    // column.
    EXPECT_EQ(project->GetTable().HeaderRow().GetSortId(), c.sortId) << "the header shows the marker";
  }
}

TEST_F(ChartRecordsTest, OlderProjectEventRecords) {
  // Files from 387 keep the bar's bounds and the row order; 386 leaves the
  // new event's; 371 and before keep no project events, and a head of 0 or
  // 0xFFFFFFFF leaves the caller's list alone.
  struct Case {
    // When useHead is true the reader starts at the chain built below and the head in the row is
    // ignored; when it is false the head is passed as it stands.
    std::uint32_t version;
    bool useHead;
    std::uint32_t head;
    std::size_t count;
    bool boundsRead;
  } cases[] = {
      {387, true, 0, 2, true}, {386, true, 0, 2, false}, {371, true, 0, 1, false},
      {408, false, 0, 1, false}, {408, false, 0xFFFFFFFFu, 1, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.version);
    // No header fields are needed, because the test opens the data file itself and hands the
    // offset of the chain straight to the reader.
    OldFile f(c.version, {});
    // Every record of a file stores the same fields, in field order.
    auto task = [&](std::int32_t alignment) {
      std::vector<StoredField> fields = {{651, I32(-1)}, {655, I32(alignment)}};
      // The bounds (726) and the order (727) exist only from 387. The test of the version stands
      // here once so that both records of the chain get the same fields.
      if (c.version >= 387) {
        fields.push_back({726, BindingObjBytes(1, 2, 3, 2.5, c.version)});
        fields.push_back({727, I32(7)});
      }
      return fields;
    };
    // The first record has a valid alignment and the second 1000, which is outside the range and
    // must be read as DIR_NONE. The chain is read in this order, so they become events 0 and 1.
    const std::uint32_t chain = f.Chain(1027, {task(DIR_RIGHT), task(1000)});
    WriteFile(file, f.Get());
    CKVNDataFile in(2);
    std::string memo, format;
    ASSERT_EQ(in.OpenRead(file.c_str(), memo, format), 0);
    // The list starts with one event marked by the order -5. After a real read it must hold two,
    // so the records replace the old content; appending would give three. Where nothing is read,
    // the mark must still be there.
    std::vector<CGProjectEvent> events(1);
    events[0].SetVerticalLayoutOrder(-5);
    // The result is 0 in all five rows: finding no project events is not an error.
    EXPECT_EQ(in.ReadProjectEvents(events, c.useHead ? chain : c.head), 0);
    in.Finish();
    EXPECT_EQ(events.size(), c.count);
    // A wrong count has been reported already. Going on to the next row avoids indexing past the
    // end and still lets the remaining rows run.
    if (events.size() != c.count) continue;
    if (c.count == 1) {
      EXPECT_EQ(events[0].GetVerticalLayoutOrder(), -5) << "left alone";
      continue;
    }
    EXPECT_EQ(events[0].row().Look().text.GetAlignment(), DIR_RIGHT);
    EXPECT_EQ(events[1].row().Look().text.GetAlignment(), DIR_NONE) << "an alignment out of range";
    EXPECT_EQ(events[0].bar().Node().GetNodeType(), nullptr);
    // For 386 the expected value is taken from a newly made event, so this check does not depend
    // on what that default is. It also rules out that the -5 from before the read is left over.
    EXPECT_EQ(events[0].GetVerticalLayoutOrder(), c.boundsRead ? 7 : CGProjectEvent().GetVerticalLayoutOrder());
    // The comparison works both ways: the stored rectangle must be there for 387 and must not be
    // there for 386.
    EXPECT_EQ(ChartRecordsSameRect(events[0].bar().Node(), CTRect<double>(1, 2, 3, 2.5)), c.boundsRead);
  }
}

TEST_F(ChartRecordsTest, PaperUnknownToTheTableTakesItsFirstRow) {
  OldFile f(408, {218, 796});
  const std::uint32_t containers = f.Record(23, {{219, I32(KvnTypes::KVN_RT_VERTICAL_CHART)}, {220, TextBytes("V")}});
  f.Head(218, containers);
  // Field 738 holds the paper code, here one the table lacks, and 737 the orientation. The
  // orientation must still be taken from the record when the paper falls back to the first row.
  f.Head(796, f.Record(1033, {{738, LE32(0xBADu)}, {737, U8(1)}}));
  WriteFile(file, f.Get());
  Document r;
  ASSERT_EQ(r.Read(file), 0) << LastError();
  ASSERT_EQ(r.events.Charts().Length(), 2);
  CReportEngine& chart = *r.events.Charts()[1].GetActiveChart();
  EXPECT_EQ(chart.GetPage().get_paper().code, paper_sizes()[0].code);
  EXPECT_TRUE(chart.GetPage().landscape());
}

TEST_F(ChartRecordsTest, DamagedChartChainsEndTheReadWithoutHarm) {
  // A bar chart chain that loops on itself, and one whose head names an
  // event record: the first gives at most one chart per container, the
  // second none; the read goes on either way and says the file is damaged.
  for (const bool loop : {true, false}) {
    SCOPED_TRACE(loop);
    OldFile f(408, {218, 113});
    const std::uint32_t containers = f.Record(23, {{219, I32(0)}, {220, TextBytes("B")}});
    f.Head(218, containers);
    // Field 138 switches the border on. It serves as a mark that shows at the end whether this
    // record was read into the chart.
    const std::uint32_t bar = f.Record(13, {{138, U8(1)}});
    if (loop) {
      // The link to the next record lies four bytes into a record. Writing the record's own offset
      // there makes it its own successor.
      f.Patch(bar + 4, bar);
      f.Head(113, bar);
    } else {
      // The head leads to a record of type 1 where the bar chart reader needs type 13, so no
      // settings may be taken from it.
      f.Head(113, f.Record(1, {}));
    }
    WriteFile(file, f.Get());
    Document r;
    // The read reports the damage but still leaves a usable document, which is why the checks go
    // on after it.
    ASSERT_EQ(r.Read(file), KVN_FILE_DAMAGED);
    EXPECT_NE(LastError().find(loop ? "already passed" : "reaches a record of type 1"), std::string::npos)
        << LastError();
    ASSERT_EQ(r.events.Charts().Length(), 2);
    // In the loop the record is read once before the repeat is noticed, so its border arrives.
    // With the wrong record type the chart keeps a new chart's setting, no border.
    EXPECT_EQ(r.events.Charts()[1].GetActiveChart()->GetBorder(), loop);
  }
}

}  // namespace
