// A chart's own theme is stable: written to a theme file and read back it
// holds the same styles, and applied to the chart unchanged it changes no
// object's look and no category's colour.
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "FlagChartFixture.h"
#include "kvnlib/charts/CProjectChart.h"
#include "kvnlib/model/CGraphicEvs.h"
#include "kvnlib/objects/CGEVENT.h"
#include "kvnlib/themes/StyleClasses.h"
#include "testsupport/ScratchFolder.h"

namespace {

class ThemeRoundTrip : public FlagChartTest {
 protected:
  static constexpr int kProject = 3;

  void SetUp() override {
    FlagChartTest::SetUp();
    {
      cKVNobjectDisableJournal quiet;
      ASSERT_NE(list_.Charts().Add(KvnTypes::KVN_RT_PROJECT_CHART, -1), nullptr);
    }
    SmallDocument(Bar());
    Flags().GetFooter().Text().SetText("Footer text");
    Vertical().GetFooter().Text().SetText("Footer text");
  }

  CProjectChart& Project() { return *list_.Charts()[kProject].GetProjectChart(); }

  // The four kinds that lay out, each laid out and given the defaults
  // theme for the pools its objects left empty.
  std::vector<CReportEngine*> Charts() {
    std::vector<CReportEngine*> charts = {&LaidOut(Bar()), &LaidOut(Flags()), &LaidOut(Vertical()),
                                          &LaidOut(Project())};
    CTheme defaults;
    CReportEngine::BuildDefaultTheme(defaults);
    for (CReportEngine* chart : charts) chart->MergeDefaultTheme(&defaults, nullptr);
    return charts;
  }

  // Every event's look in the chart, by event index.
  std::map<int, std::unique_ptr<CGBaseObjectStyle>> EventLooks(int chart) {
    std::map<int, std::unique_ptr<CGBaseObjectStyle>> looks;
    for (int i = 0; i < list_.Length(); ++i)
      if (CGBaseEvent* gev = list_[i].GetGraphicEventSet(chart)->Gev())
        looks[i].reset(gev->GetStyle());
    return looks;
  }
};

// Pool by pool, style by style, with the flags.
::testing::AssertionResult RoundTripSameTheme(const CTheme& a, const CTheme& b) {
  for (unsigned t = 0; t < 15; ++t) {
    if (a.Pool(t).Length() != b.Pool(t).Length())
      return ::testing::AssertionFailure() << "type " << t << ": " << a.Pool(t).Length() << " styles against "
                                           << b.Pool(t).Length();
    for (int i = 0; i < a.Pool(t).Length(); ++i) {
      const CGBaseObjectStyle* x = a.Pool(t).At(i);
      const CGBaseObjectStyle* y = b.Pool(t).At(i);
      if (x->Compare(y) != 0 || x->IsDefault() != y->IsDefault() || x->IsLocked() != y->IsLocked())
        return ::testing::AssertionFailure() << "type " << t << " differs at " << i << ": compare " << x->Compare(y)
                                             << ", default " << x->IsDefault() << "/" << y->IsDefault() << ", locked "
                                             << x->IsLocked() << "/" << y->IsLocked();
    }
  }
  return ::testing::AssertionSuccess();
}

TEST_F(ThemeRoundTrip, EveryKindsThemeReadsBackFromItsFileUnchanged) {
  for (CReportEngine* chart : Charts()) {
    SCOPED_TRACE(CReportEngine::ChartTypeToString(chart->GetID()));
    CTheme theme;
    chart->ExtractTheme(theme, false);
    // Every style type the kinds use between them is exercised.
    for (unsigned t : {0u, 1u, 4u, 5u, 6u, 7u}) EXPECT_GT(theme.Pool(t).Length(), 0) << t;
    kvn::test::ScratchFolder folder("roundtrip");
    std::string error;
    ASSERT_GT(theme.Write(folder.file("chart.thm"), nullptr, error), 0) << error;
    CTheme read;
    ASSERT_GT(read.Read(folder.file("chart.thm"), nullptr, error), 0) << error;
    EXPECT_TRUE(RoundTripSameTheme(theme, read));
  }
}

TEST_F(ThemeRoundTrip, EventTextsWithoutAlignmentMakeCentredStyles) {
  // A theme file centres an event text stored without alignment; the style
  // made from the event states it, so both compare equal. A text that has
  // an alignment keeps it.
  LaidOut(Bar());
  CGEVENT* bar = list_[0].GetGraphicEventSet(0)->BarEv();
  ASSERT_NE(bar, nullptr);
  struct Case {
    DIRECTION set, made;
  } cases[] = {{DIR_NONE, DIR_CENTER}, {DIR_LEFT, DIR_LEFT}, {DIR_RIGHT, DIR_RIGHT}, {DIR_CENTER, DIR_CENTER}};
  for (const Case& c : cases) {
    bar->Caption().SetAlignment(c.set);
    std::unique_ptr<CGBaseObjectStyle> style(bar->GetStyle());
    const CGEventStyle* s = CGEventStyle::FromStyle(style.get());
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->Get().Text().GetAlignment(), c.made) << c.set;
  }
  CGFlagEvent& flag = FlagOf(0, kFlag);
  flag.Head().Text().SetAlignment(DIR_NONE);
  flag.Body().Text().SetAlignment(DIR_RIGHT);
  std::unique_ptr<CGBaseObjectStyle> style(flag.GetStyle());
  const CGFlagEventStyle* f = CGFlagEventStyle::FromStyle(style.get());
  ASSERT_NE(f, nullptr);
  EXPECT_EQ(f->Get().HeadText().GetAlignment(), DIR_CENTER);
  EXPECT_EQ(f->Get().BodyText().GetAlignment(), DIR_RIGHT);
}

TEST_F(ThemeRoundTrip, ApplyingTheChartsOwnThemeChangesNoLookOrColour) {
  const std::vector<CReportEngine*> charts = Charts();
  for (std::size_t k = 0; k < charts.size(); ++k) {
    CReportEngine& chart = *charts[k];
    SCOPED_TRACE(CReportEngine::ChartTypeToString(chart.GetID()));
    const int index = chart.GetViewIndex();
    // Three categories whose names sort otherwise than their styles stand
    // in the pool.
    ASSERT_GE(chart.CategoryFills().size(), 2u);
    const auto before = EventLooks(index);
    const CReportEngine::CategoryFillTable fillsBefore = chart.CategoryFills();
    for (bool viaFile : {false, true}) {
      CTheme theme;
      chart.ExtractTheme(theme, true);
      if (viaFile) {
        kvn::test::ScratchFolder folder("reapply");
        std::string error;
        ASSERT_GT(theme.Write(folder.file("own.thm"), nullptr, error), 0) << error;
        ASSERT_GT(theme.Read(folder.file("own.thm"), nullptr, error), 0) << error;
      }
      chart.ApplyTheme(&theme, nullptr, nullptr, true);
      const auto after = EventLooks(index);
      ASSERT_EQ(after.size(), before.size());
      for (const auto& [event, look] : before)
        EXPECT_EQ(look->Compare(after.at(event).get()), 0) << "event " << event << (viaFile ? " (from file)" : "");
      ASSERT_EQ(chart.CategoryFills().size(), fillsBefore.size());
      for (const auto& [name, fill] : fillsBefore) {
        ASSERT_NE(chart.FindCategoryFill(name), nullptr) << name;
        EXPECT_EQ(*chart.FindCategoryFill(name), fill) << "category \"" << name << "\"";
      }
    }
  }
}

}  // namespace
