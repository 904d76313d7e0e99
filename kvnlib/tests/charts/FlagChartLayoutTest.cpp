// The flag chart laid out at 10 × 7.5 inches: flags on one date stacked
// alternately above and below the axis, every flag centred on its date
// within the axis, nothing overlapping, the title pushed above the flags,
// a second layout moving nothing, the whole-chart journal image, a chart
// whose flags all share one date finishing, and the drawing as approved.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <string>
#include <vector>

#include "FlagChartFixture.h"
#include "kvnlib/axis/OrientedRectAccessors.h"
#include "kvnlib/charts/ChartPublishing.h"
#include "kvnlib/charts/FlagChartRegionMap.h"
#include "testsupport/GoldenImage.h"

namespace {

constexpr double kEps = 1e-6;

bool Meets(const CTRect<double>& a, const CTRect<double>& b) {
  return a.left <= b.right && b.left <= a.right && a.top <= b.bottom && b.top <= a.bottom;
}

class FlagLayout : public FlagChartTest {
 protected:
  // The small document of the bar timeline's tests.
  void SmallDocument() {
    Add("Design", Date(2024, 1, 8), Date(2024, 2, 20), "Work");
    Add("Build", Date(2024, 2, 12), Date(2024, 4, 30), "Work");
    Add("Review", Date(2024, 5, 6), Date(2024, 5, 24), "Work");
    Add("Launch", Date(2024, 6, 3), CFuzzyDateTime(), "Work");
    Add("Trip to Lyon", Date(2024, 3, 4), Date(2024, 3, 15), "Travel");
    Add("Conference", Date(2024, 4, 15), Date(2024, 4, 19), "Travel");
    Add("Holiday", Date(2024, 7, 1), Date(2024, 7, 26));
    Add("Planning", Date(2023, 11, 6), Date(2024, 1, 19), "Work");
    Add("Photos", Date(2024, 8, 5), Date(2024, 8, 16), "Travel");
    Flags().GetFooter().Text().SetText("Footer text");
  }

  // Every flag's rectangle, the axis, title, legend and footer.
  std::map<std::string, CTRect<double>> Places() {
    std::map<std::string, CTRect<double>> out;
    for (int i = 0; i < list_.Length(); ++i) out[list_[i].Get(4)] = FlagOf(i, kFlag).GetBoundingRect();
    CGFlagChart& chart = Flags();
    out["axis"] = chart.GetMainAxis().bounds();
    out["title"] = chart.GetTitle().bounds();
    out["footer"] = chart.GetFooter().bounds();
    out["legend"] = chart.GetLegend().bounds();
    out["chart"] = chart.bounds();
    return out;
  }
};

TEST_F(FlagLayout, FiveFlagsOnOneDateAlternateAboveAndBelowTheAxis) {
  for (const char* title : {"Flag A", "Flag B", "Flag C", "Flag D", "Flag E"}) Add(title, Date(2024, 3, 1));
  CGFlagChart& chart = LaidOut(Flags());
  std::vector<CTRect<double>> r;
  for (int i = 0; i < 5; ++i) r.push_back(FlagOf(i, kFlag).GetBoundingRect());
  // The axis band: the axis (as it stood while the flags were placed)
  // widened by half an inch across it. The axis then chose its label rows
  // for flags on both sides, growing downwards only.
  const CDeviceAxis& axis = chart.GetMainAxis();
  const double bandTop = chart.GetAxisBand().top, bandBottom = chart.GetAxisBand().bottom;
  EXPECT_NEAR(bandTop, axis.top - 0.5, kEps);
  EXPECT_GE(bandBottom, axis.top + 0.5);
  for (int i = 1; i < 5; ++i) EXPECT_NEAR(r[i].Height(), r[0].Height(), kEps);
  EXPECT_NEAR(r[0].bottom, bandTop - 0.15, kEps);     // 0.15 above the band
  EXPECT_NEAR(r[1].bottom, r[0].top - 0.225, kEps);   // 0.225 above the first
  EXPECT_NEAR(r[2].top, bandBottom + 0.15, kEps);     // 0.15 below the band
  EXPECT_NEAR(r[3].top, r[2].bottom + 0.225, kEps);   // 0.225 below the third
  EXPECT_NEAR(r[4].bottom, r[1].top - 0.225, kEps);   // 0.225 above the second
  // All five stand on the same date.
  for (int i = 1; i < 5; ++i) EXPECT_NEAR(r[i].left, r[0].left, kEps);
  // The title was pushed above the highest flag and its connector, and
  // the chart starts at its top margin.
  const CGAnnotation& title = chart.GetTitle();
  EXPECT_LE(title.bottom, r[4].top - 0.15 + kEps);
  EXPECT_NEAR(chart.calcBoundingRect({}).top, 0.125, kEps);
}

TEST_F(FlagLayout, EveryFlagStandsOnItsDateAndNothingOverlaps) {
  SmallDocument();
  CGFlagChart& chart = LaidOut(Flags());
  EXPECT_EQ(chart.BrosLength(), 9);
  const CDeviceAxis& axis = chart.GetMainAxis();
  const CTRect<double> band = chart.GetAxisBand();
  std::vector<CTRect<double>> flags;
  for (int i = 0; i < list_.Length(); ++i) {
    CGFlagEvent& flag = FlagOf(i, kFlag);
    ASSERT_TRUE(flag.isVisible()) << i;
    EXPECT_FALSE(flag.CanAutoArrange()) << i;
    const CTRect<double> r = flag.GetBoundingRect();
    // Centred on its span (end-date connectors show), or overhanging an
    // axis end by a quarter of its width.
    const cEVENT& ev = list_[i];
    tagBIGDATETIME start = ev.start_date().GetEarliest(), end = ev.end_date();
    end = (end.date.IsEmpty() || end == ev.start_date()) ? start : end.GetLatest();
    end.AddUnits(CBigNumber(1), DTU_SECONDS);
    const double p0 = axis.GetPosFromDate(start), p1 = axis.GetPosFromDate(end);
    double x = (p1 - p0 - r.Width()) * 0.5 + p0;
    if (x + r.Width() > axis.right) x = axis.right - 0.75 * r.Width();
    else if (x < axis.left) x = axis.left - 0.25 * r.Width();
    EXPECT_NEAR(r.left, x, kEps) << ev.Get(4);
    // Clear of the band and of every other flag by 0.15 and 0.225.
    EXPECT_FALSE(Meets(r, CTRect<double>(band.left, band.top - 0.15 + kEps, band.right, band.bottom + 0.15 - kEps)))
        << ev.Get(4);
    for (const CTRect<double>& other : flags)
      EXPECT_FALSE(Meets(r, CTRect<double>(other.left - 0.225 + kEps, other.top - 0.225 + kEps,
                                           other.right + 0.225 - kEps, other.bottom + 0.225 - kEps)))
          << ev.Get(4);
    flags.push_back(r);
    // Its connector is built and ends at the axis.
    EXPECT_TRUE(flag.GetConnector().isBuilt()) << ev.Get(4);
  }
  // The title above every flag, the legend below the axis and every flag,
  // the footer 0.075 below everything else.
  const CTRect<double> events = chart.calcEventBoundingRect();
  EXPECT_LE(chart.GetTitle().bottom, events.top);
  const CGLegend& legend = chart.GetLegend();
  ASSERT_EQ(legend.Count(), 3);
  EXPECT_GE(legend.top, std::max(axis.bottom, events.bottom));
  const CTRect<double> rest = chart.calcBoundingRect({&chart.GetFooter()});
  EXPECT_NEAR(chart.GetFooter().top, rest.bottom + 0.075, kEps);
  EXPECT_NEAR(rest.left, 0.125, kEps);
}

TEST_F(FlagLayout, ASecondLayoutMovesNothing) {
  // After the first layout the axis takes label rows on the flags' sides,
  // which a reshuffle then keeps clear of: from there on nothing moves.
  SmallDocument();
  LaidOut(Flags());
  const auto first = Places();
  Flags().Create(true);
  const auto second = Places();
  Flags().Reshuffle();
  const auto third = Places();
  Flags().Reshuffle();
  const auto fourth = Places();
  for (const auto& [name, rect] : first) {
    for (const auto* again : {&second.at(name)}) {
      EXPECT_NEAR(again->left, rect.left, kEps) << name;
      EXPECT_NEAR(again->top, rect.top, kEps) << name;
      EXPECT_NEAR(again->right, rect.right, kEps) << name;
      EXPECT_NEAR(again->bottom, rect.bottom, kEps) << name;
    }
  }
  for (const auto& [name, rect] : third) {
    for (const auto* again : {&fourth.at(name)}) {
      EXPECT_NEAR(again->left, rect.left, kEps) << name;
      EXPECT_NEAR(again->top, rect.top, kEps) << name;
      EXPECT_NEAR(again->right, rect.right, kEps) << name;
      EXPECT_NEAR(again->bottom, rect.bottom, kEps) << name;
    }
  }
}

TEST_F(FlagLayout, TheWholeChartImageRestoresEveryPlaceAndKeepsTheListenerKey) {
  SmallDocument();
  CGFlagChart& chart = LaidOut(Flags());
  const auto before = Places();
  chart.SetAllDirty();
  chart.jstartTransaction();
  ASSERT_TRUE(chart.jwrite(JOURNAL_OPERATIONS::ChangeBefore));
  chart.ClearDirty();
  for (int i = 0; i < list_.Length(); ++i) FlagOf(i, kFlag).Offset(0.5, 1.0);
  chart.GetTitle().OffsetRect(0, 2);
  ASSERT_TRUE(chart.rewind());
  JOURNAL_OPERATIONS op;
  std::uint16_t type;
  ASSERT_TRUE(chart.startRead(op, type));
  EXPECT_EQ(type, KvnTypes::KVN_FLAG_CHART);
  ASSERT_TRUE(chart.jread(op));
  const auto after = Places();
  for (const auto& [name, rect] : before) EXPECT_EQ(after.at(name), rect) << name;
  EXPECT_EQ(chart.GetViewPortListenerKey(), -1);
}

TEST_F(FlagLayout, CopiesOnlyFromAChartOfItsOwnKind) {
  SmallDocument();
  CGFlagChart& chart = LaidOut(Flags());
  CGFlagChart copy;
  EXPECT_EQ(copy.Copy(&Vertical()), nullptr);
  EXPECT_EQ(copy.Copy(&Bar()), nullptr);
  ASSERT_EQ(copy.Copy(&chart), &copy);
  EXPECT_EQ(copy.GetMainAxis().bounds(), chart.GetMainAxis().bounds());
  EXPECT_EQ(copy.GetViewPortListenerKey(), -1);
}

TEST_F(FlagLayout, AThousandFlagsOnOneDateFinish) {
  // Without a cap the search of a flag that finds no free place on either
  // side would never end; the last flags keep the place they reached.
  for (int i = 0; i < 1000; ++i) Add(("Flag " + std::to_string(i)).c_str(), Date(2024, 3, 1));
  CGFlagChart& chart = LaidOut(Flags());
  EXPECT_EQ(chart.BrosLength(), 1000);
  int placed = 0;
  for (int i = 0; i < list_.Length(); ++i) placed += FlagOf(i, kFlag).CanAutoArrange() ? 0 : 1;
  EXPECT_EQ(placed, 1000);
  // The first flags still found their places one above another.
  const CTRect<double> a = FlagOf(0, kFlag).GetBoundingRect(), b = FlagOf(1, kFlag).GetBoundingRect();
  EXPECT_NEAR(b.bottom, a.top - 0.225, kEps);
}

TEST_F(FlagLayout, DrawingAsApproved) {
  SmallDocument();
  // Publishing lays a flag chart out as a flag chart.
  ASSERT_NE(LayoutChartAsVector(list_, kFlag), nullptr);
  CGFlagChart& chart = Flags();
  EXPECT_FALSE(chart.GetMainAxis().IsVertical());
  EXPECT_EQ(chart.BrosLength(), 9);
  auto bmp = Picture(chart);
  ASSERT_NE(bmp, nullptr);
  EXPECT_TRUE(kvn::test::MatchesGoldenImage(*bmp, Data("flag/small_document.png"), {8, 0.002}));
}

// ---------------------------------------------------------------- region map

TEST(FlagChartRegionMap, FindsTheNearestOverlapTouchingIncluded) {
  struct Case {
    const char* what;
    CTRect<double> query;
    bool found;
    CTRect<double> hit;
  };
  ChartObjectRegionMap map;
  const CTRect<double> a(0, 0, 1, 1), b(2, 0, 3, 1), c(0.5, 0.5, 2.5, 0.75), far(100, 100, 101, 101);
  map.Add(nullptr, a);
  map.Add(nullptr, b);
  map.Add(nullptr, c);
  map.Add(nullptr, far);
  const Case cases[] = {
      {"touching an edge counts", CTRect<double>(1, 0.1, 1.2, 0.2), true, a},
      {"a gap separates", CTRect<double>(1.01, 0.1, 1.2, 0.2), false, CTRect<double>()},
      {"the nearest centre wins", CTRect<double>(2.2, 0.5, 2.4, 0.7), true, b},
      {"equally near: the first stored", CTRect<double>(1, 0, 2, 0.2), true, a},
      {"far cells are found too", CTRect<double>(100.5, 100.5, 100.6, 100.6), true, far},
      {"negative coordinates", CTRect<double>(-3, -3, -2, -2), false, CTRect<double>()},
  };
  for (const Case& k : cases) {
    CTRect<double> hit(9, 9, 9, 9);
    EXPECT_EQ(map.FindNearestOverlap(k.query, hit), k.found) << k.what;
    EXPECT_EQ(hit, k.hit) << k.what;
  }
  // A query spanning every cell collects each rectangle once, in the order
  // they were stored.
  std::vector<const ChartObjectRegionMap::Entry*> all;
  ASSERT_TRUE(map.Collect(CTRect<double>(-1000, -1000, 1000, 1000), all));
  ASSERT_EQ(all.size(), 4u);
  for (std::size_t i = 0; i < all.size(); ++i) EXPECT_EQ(all[i]->order, i);
  EXPECT_EQ(ChartObjectRegionMap::Key(2, -1), (std::int64_t{2} << 32) | 0xFFFFFFFFll);
}

}  // namespace
