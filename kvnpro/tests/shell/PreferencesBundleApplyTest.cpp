// Default chart settings applied to a chart: a bar chart takes dates,
// title, footer, background and grid flags; a chronology only its title
// and footer.
#include <gtest/gtest.h>


#include "kvnlib/charts/CReportEngine.h"
#include "kvnlib/styles/CShadow.h"
#include "kvnpro/shell/CPreferencesBundle.h"
#include "kvnpro/tests/shell/DocumentFixture.h"

namespace {

// The tests start from the bundle made here, change a few of its fields and apply it to a chart
// just added to the document, so each expected value is set in the fixture or in the test, or is a
// default.
class BundleApply : public kvn::test::DocumentFixture {
 protected:
  // The chart has to be activated before its engine can be reached through the document's active
  // container. The tests then read and change the engine through this reference.
  CReportEngine& AddWorkingChart(KvnTypes::KVN_REPORT_TYPES kind) {
    const int index = doc->AddChart(kind);
    EXPECT_GE(index, 1);
    EXPECT_TRUE(doc->ActivateChart(index));
    CReportEngine* engine = doc->GetActiveChartContainer()->GetActiveChart();
    EXPECT_NE(engine, nullptr);
    return *engine;
  }

  // The resets run first, because the assignments after them have to outlast the defaults they
  // restore. No footer font is set here, so the Arial expected later is a default.
  static CPreferencesBundle Bundle() {
    CPreferencesBundle b;
    b.ResetTitle();
    b.ResetFooter("Bundle footer");
    b.ResetGridDefaults();
    b.titleText = "Bundle title";
    b.titleColour = 0x0000FF;
    b.titleFont = BuiltInFont("Courier New", 24);
    b.footerColour = 0x00FF00;
    b.titleFill = CFillStyle(0x123456ul);
    b.titleFill.SetKind(1);
    b.backgroundFill = CFillStyle(0xABCDEFul);
    b.backgroundFill.SetKind(1);
    return b;
  }
};

tagBIGDATETIME BundleDate(int year) {
  tagBIGDATETIME d;
  d.date.day = 1;
  d.date.month = 1;
  d.date.year = year;
  return d;
}

}  // namespace

// A date taken from the bundle replaces the old one and has its user flag on; otherwise the flag
// is cleared and the old date stays. In "start only" the start becomes 1900, while the end still
// reads 1500 with its flag off.
TEST_F(BundleApply, RequestedDatesUnlessAutomatic) {
  struct Case {
    const char* name;
    bool automatic;
    int startYear;  // 0: empty
    int endYear;
    bool userStart;
    bool userEnd;
  } cases[] = {{"both dates", false, 1900, 2000, true, true},
               {"start only", false, 1900, 0, true, false},
               {"automatic", true, 1900, 2000, false, false},
               {"none", false, 0, 0, false, false}};
  CReportEngine& engine = AddWorkingChart(KvnTypes::KVN_RT_TIMELINE);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // One engine serves all the cases, so dates and flags are set again on each pass. No case uses
    // 1500, which makes an untouched date recognisable.
    const tagBIGDATETIME before = BundleDate(1500);
    engine.SetReqStartDate(before);
    engine.SetReqEndDate(before);
    engine.SetUserStartDate(true);
    engine.SetUserEndDate(true);
    CPreferencesBundle b = Bundle();
    // Automatic dates win over requested ones: that case carries 1900 and 2000, yet neither may
    // reach the engine.
    b.automaticDates = c.automatic ? 1 : 0;
    if (c.startYear) b.reqStart = BundleDate(c.startYear);
    if (c.endYear) b.reqEnd = BundleDate(c.endYear);
    b.ApplyToBarChart(engine);
    EXPECT_EQ(engine.IsUserStartDate(), c.userStart);
    EXPECT_EQ(engine.IsUserEndDate(), c.userEnd);
    EXPECT_EQ(engine.GetReqStartDate().date.year, c.userStart ? c.startYear : 1500);
    EXPECT_EQ(engine.GetReqEndDate().date.year, c.userEnd ? c.endYear : 1500);
  }
}

TEST_F(BundleApply, BarChartTakesTitleFooterBackgroundAndGrid) {
  CReportEngine& engine = AddWorkingChart(KvnTypes::KVN_RT_TIMELINE);
  CPreferencesBundle b = Bundle();
  b.titleShadow = 8;  // right
  b.showGridlines = 0;
  b.showBorder = 0;
  b.showAttachments = 1;
  b.ApplyToBarChart(engine);
  CGAnnotation& title = engine.GetTitle();
  EXPECT_EQ(title.Text().GetText(), "Bundle title");
  ASSERT_NE(title.Text().GetFont(), nullptr);
  EXPECT_STREQ(title.Text().GetFont()->lfFaceName, "Courier New");
  EXPECT_EQ(title.Text().GetFont()->lfHeight, 24);
  EXPECT_EQ(title.Text().GetColor(), 0x0000FFul);
  ASSERT_NE(title.GetFill(), nullptr);
  EXPECT_EQ(*title.GetFill(), b.titleFill);
  ASSERT_NE(title.GetShadow(), nullptr);
  EXPECT_EQ(*title.GetShadow(), CShadow::GetStandardShadow(8));
  EXPECT_EQ(engine.GetFooter().Text().GetText(), "Bundle footer");
  EXPECT_EQ(engine.GetFooter().Text().GetColor(), 0x00FF00ul);
  EXPECT_STREQ(engine.GetFooter().Text().GetFont()->lfFaceName, "Arial");
  ASSERT_NE(engine.GetBackground().GetFillStyle(false), nullptr);
  EXPECT_EQ(*engine.GetBackground().GetFillStyle(false), b.backgroundFill);
  // Dereferenced, so that the flag itself is tested and not merely its presence.
  EXPECT_FALSE(*engine.GetGridlines());
  EXPECT_FALSE(engine.GetBorder());
  EXPECT_TRUE(engine.GetShowAttachments());

  // A title shadow of 0 takes the shadow away again.
  b.titleShadow = 0;
  // The same engine is used again, since only a title that already has a shadow can show that 0
  // removes it.
  b.ApplyToBarChart(engine);
  const CShadow* shadow = title.GetShadow();
  EXPECT_TRUE(shadow == nullptr || *shadow == CShadow::GetStandardShadow(0));
}

// Gridlines and the user start flag are switched on first because this bundle, with gridlines off
// and no start date, would clear both if it were applied as to a bar chart.
TEST_F(BundleApply, ChronologyTakesTitleAndFooterOnly) {
  CReportEngine& engine = AddWorkingChart(KvnTypes::KVN_RT_CHRONOLOGY);
  engine.ShowGridlines(true);
  engine.SetUserStartDate(true);
  // Copied by value, so that a change to the chart's background could not alter the expected fill
  // too.
  const CFillStyle backgroundBefore = *engine.GetBackground().GetFillStyle(false);
  CPreferencesBundle b = Bundle();
  b.showGridlines = 0;
  b.titleShadow = 8;
  b.ApplyToChronology(engine);
  EXPECT_EQ(engine.GetTitle().Text().GetText(), "Bundle title");
  EXPECT_EQ(engine.GetFooter().Text().GetText(), "Bundle footer");
  EXPECT_TRUE(*engine.GetGridlines());
  EXPECT_TRUE(engine.IsUserStartDate());
  EXPECT_EQ(*engine.GetBackground().GetFillStyle(false), backgroundBefore);
  const CShadow* shadow = engine.GetTitle().GetShadow();
  EXPECT_TRUE(shadow == nullptr || !(*shadow == CShadow::GetStandardShadow(8)));
}
