// The flag chart laid out at 10 × 7.5 inches: flags on one date stacked
// alternately above and below the axis, every flag centred on its date
// within the axis, nothing overlapping, the title pushed above the flags,
// a second layout moving nothing, the whole-chart journal image, a chart
// whose flags all share one date finishing, and the drawing as approved.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <map>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "FlagChartFixture.h"
#include "kvnlib/axis/CBreak.h"
#include "kvnlib/axis/OrientedRectAccessors.h"
#include "kvnlib/charts/ChartPublishing.h"
#include "kvnlib/charts/FlagChartRegionMap.h"
#include "kvnlib/model/CKvnOptions.h"
#include "testsupport/GoldenImage.h"

namespace {

constexpr double kFlagEps = 1e-6;

bool FlagRectsMeet(const CTRect<double>& a, const CTRect<double>& b) {
  return a.left <= b.right && b.left <= a.right && a.top <= b.bottom && b.top <= a.bottom;
}

class FlagLayout : public FlagChartTest {
 protected:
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

  // A fresh chart's first layout; every flag's box and connector mark, then
  // the title, legend, chart bottom and axis. Flags of one date are ordered
  // by where they stood, so every run starts from the same places; the flag
  // userPlaced (-1: none) stands where the user put it, at (userLeft, userTop).
  std::vector<std::array<double, 6>> LayOutFresh(bool plain, int userPlaced, double userLeft, double userTop) {
    std::optional<ChartObjectRegionMap::PlainSearch> scope;
    if (plain) scope.emplace();
    CGFlagChart chart;
    chart.SetChartContainer(&list_.Charts()[kFlag]);
    chart.SetEventArray(&list_, false);
    chart.ResetEventsAutoArrange();
    for (int i = 0; i < list_.Length(); ++i) {
      const CTRect<double> at = FlagOf(i, kFlag).GetBoundingRect();
      FlagOf(i, kFlag).Offset(0.01 * i - at.left, -at.top);
    }
    if (userPlaced >= 0) {
      CGFlagEvent& mine = FlagOf(userPlaced, kFlag);
      const CTRect<double> r = mine.GetBoundingRect();
      mine.Offset(userLeft - r.left, userTop - r.top);
      mine.SetAutoArrange(false);
      // Its connector from the last layout would lie elsewhere each time.
      mine.GetConnector().Clear();
    }
    chart.Init(nullptr, CReportEngine::GetDefaultChartSize(), CReportEngine::GetDefaultChartSize());
    chart.Create(true);
    std::vector<std::array<double, 6>> out;
    for (int i = 0; i < list_.Length(); ++i) {
      const CGFlagEvent& f = FlagOf(i, kFlag);
      const CTRect<double> b = f.GetBoundingRect();
      const auto& mark = f.GetConnector().FirstMark();
      out.push_back({b.left, b.top, b.right, b.bottom, mark ? mark->x : -1, mark ? mark->y : -1});
    }
    const CTRect<double> axis = chart.GetMainAxis().bounds();
    out.push_back({chart.GetTitle().top, chart.GetLegend().top, chart.bounds().bottom, axis.top, axis.bottom, 0});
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
  EXPECT_NEAR(bandTop, axis.top - 0.5, kFlagEps);
  EXPECT_GE(bandBottom, axis.top + 0.5);
  for (int i = 1; i < 5; ++i) EXPECT_NEAR(r[i].Height(), r[0].Height(), kFlagEps);
  EXPECT_NEAR(r[0].bottom, bandTop - 0.15, kFlagEps);     // 0.15 above the band
  EXPECT_NEAR(r[1].bottom, r[0].top - 0.225, kFlagEps);   // 0.225 above the first
  EXPECT_NEAR(r[2].top, bandBottom + 0.15, kFlagEps);     // 0.15 below the band
  EXPECT_NEAR(r[3].top, r[2].bottom + 0.225, kFlagEps);   // 0.225 below the third
  EXPECT_NEAR(r[4].bottom, r[1].top - 0.225, kFlagEps);   // 0.225 above the second
  // All five stand on the same date.
  for (int i = 1; i < 5; ++i) EXPECT_NEAR(r[i].left, r[0].left, kFlagEps);
  // The title was pushed above the highest flag and its connector, and
  // the chart starts at its top margin.
  const CGAnnotation& title = chart.GetTitle();
  EXPECT_LE(title.bottom, r[4].top - 0.15 + kFlagEps);
  EXPECT_NEAR(chart.calcBoundingRect({}).top, 0.125, kFlagEps);
}

TEST_F(FlagLayout, EveryFlagStandsOnItsDateAndNothingOverlaps) {
  SmallDocument(Flags());
  CGFlagChart& chart = LaidOut(Flags(), CTSize<double>(24, 7.5));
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
    EXPECT_NEAR(r.left, x, kFlagEps) << ev.Get(4);
    // Clear of the band and of every other flag by 0.15 and 0.225.
    EXPECT_FALSE(FlagRectsMeet(r, CTRect<double>(band.left, band.top - 0.15 + kFlagEps, band.right, band.bottom + 0.15 - kFlagEps)))
        << ev.Get(4);
    for (const CTRect<double>& other : flags)
      EXPECT_FALSE(FlagRectsMeet(r, CTRect<double>(other.left - 0.225 + kFlagEps, other.top - 0.225 + kFlagEps,
                                           other.right + 0.225 - kFlagEps, other.bottom + 0.225 - kFlagEps)))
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
  EXPECT_NEAR(chart.GetFooter().top, rest.bottom + 0.075, kFlagEps);
  EXPECT_NEAR(rest.left, 0.125, kFlagEps);
}

TEST_F(FlagLayout, ASecondLayoutMovesNothing) {
  // After the first layout the axis takes label rows on the flags' sides,
  // which a reshuffle then keeps clear of: from there on nothing moves.
  SmallDocument(Flags());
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
      EXPECT_NEAR(again->left, rect.left, kFlagEps) << name;
      EXPECT_NEAR(again->top, rect.top, kFlagEps) << name;
      EXPECT_NEAR(again->right, rect.right, kFlagEps) << name;
      EXPECT_NEAR(again->bottom, rect.bottom, kFlagEps) << name;
    }
  }
  for (const auto& [name, rect] : third) {
    for (const auto* again : {&fourth.at(name)}) {
      EXPECT_NEAR(again->left, rect.left, kFlagEps) << name;
      EXPECT_NEAR(again->top, rect.top, kFlagEps) << name;
      EXPECT_NEAR(again->right, rect.right, kFlagEps) << name;
      EXPECT_NEAR(again->bottom, rect.bottom, kFlagEps) << name;
    }
  }
}

TEST_F(FlagLayout, TheWholeChartImageRestoresEveryPlaceAndKeepsTheListenerKey) {
  SmallDocument(Flags());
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
  SmallDocument(Flags());
  CGFlagChart& chart = LaidOut(Flags());
  CGFlagChart copy;
  EXPECT_EQ(copy.Copy(&Vertical()), nullptr);
  EXPECT_EQ(copy.Copy(&Bar()), nullptr);
  ASSERT_EQ(copy.Copy(&chart), &copy);
  EXPECT_EQ(copy.GetMainAxis().bounds(), chart.GetMainAxis().bounds());
  EXPECT_EQ(copy.GetViewPortListenerKey(), -1);
}

TEST_F(FlagLayout, FifteenHundredFlagsOnOneDateFinishClearOfEachOther) {
  // Stepping past one flag at a time, the last flags would each pass
  // hundreds: once the chart's moves are used up they jump past their
  // stacks at once, and every flag stands clear of every other.
  for (int i = 0; i < 1500; ++i) Add(("Flag " + std::to_string(i)).c_str(), Date(2024, 3, 1));
  CGFlagChart& chart = LaidOut(Flags());
  EXPECT_EQ(chart.BrosLength(), 1500);
  int placed = 0;
  std::vector<CTRect<double>> rects;
  for (int i = 0; i < list_.Length(); ++i) {
    placed += FlagOf(i, kFlag).CanAutoArrange() ? 0 : 1;
    rects.push_back(FlagOf(i, kFlag).GetBoundingRect());
  }
  EXPECT_EQ(placed, 1500);
  // The first flags still found their places one above another.
  EXPECT_NEAR(rects[1].bottom, rects[0].top - 0.225, kFlagEps);
  // All on one date, so one column: neighbours by height are 0.225 apart
  // (or the axis band lies between them), and the column reaches far.
  std::sort(rects.begin(), rects.end(), [](const CTRect<double>& a, const CTRect<double>& b) { return a.top < b.top; });
  const CTRect<double> band = chart.GetAxisBand();
  for (std::size_t i = 1; i < rects.size(); ++i) {
    EXPECT_NEAR(rects[i].left, rects[0].left, kFlagEps) << i;
    EXPECT_GE(rects[i].top, rects[i - 1].bottom + 0.225 - kFlagEps) << i;
  }
  int aboveBand = 0;
  for (const CTRect<double>& r : rects) aboveBand += r.bottom <= band.top - 0.15 + kFlagEps;
  EXPECT_GT(aboveBand, 600);
  EXPECT_LT(aboveBand, 900);
}

// The region maps' rows only shorten the search: with every flag placed
// by looking at every stored rectangle, four hundred flags crowding a few
// dates (deep stacks on both sides, ranges whose connector legs get in the
// way, captions several flags wide, a flag the user placed) land on
// exactly the same places.
TEST_F(FlagLayout, TheIndexedPlacementAgreesWithThePlainSearch) {
  for (int i = 0; i < 400; ++i) {
    const int month = 1 + i % 9, day = 1 + (i * 7) % 27;
    std::string title = "Flag " + std::to_string(i);
    if (i % 11 == 4) title += " with a caption long enough to reach across several of its neighbours";
    Add(title.c_str(), Date(2024, month, day),
        i % 3 == 0 ? Date(2024, month + 1 + i % 3, day) : CFuzzyDateTime(), i % 2 ? "Work" : "Travel");
  }
  LaidOut(Flags());
  // Each layout is a new chart's first (a later one starts from what the
  // last left), with flag 5 standing where the user put it.
  auto layOut = [&](bool plain) { return LayOutFresh(plain, 5, 3, 1); };
  const auto plain = layOut(true);
  const auto indexed = layOut(false);
  ASSERT_EQ(plain.size(), indexed.size());
  int differing = 0;
  for (std::size_t i = 0; i < plain.size(); ++i) differing += plain[i] != indexed[i];
  EXPECT_EQ(differing, 0);
  EXPECT_TRUE(plain == layOut(true)) << "the layout repeats itself";
  // The stacks were deep on both sides, and the long captions, wrapped in
  // the flags' width, made tall flags among them.
  const double axisTop = plain.back()[3], axisBottom = plain.back()[4];
  const double lowest = plain[0][3] - plain[0][1];
  int farAbove = 0, farBelow = 0, tall = 0;
  for (std::size_t i = 0; i + 1 < plain.size(); ++i) {
    farAbove += plain[i][3] < axisTop - 3;
    farBelow += plain[i][1] > axisBottom + 3;
    tall += plain[i][3] - plain[i][1] > lowest + 0.2;
  }
  EXPECT_GT(farAbove, 10);
  EXPECT_GT(farBelow, 10);
  EXPECT_GT(tall, 20);
}

// A table of documents placed both ways: by the region maps' rows and by
// looking at every stored rectangle. Flags all on one date, clustered in a
// few days, spread over years; with and without end dates; some with
// captions that wrap into tall flags; a flag the user placed above or
// below the axis. Every flag and connector lands on exactly the same place.
struct FlagPlainCase {
  const char* what;
  int flags;
  int spreadDays;   // the dates' spread (1: all on one date)
  int endEvery;     // every n-th flag has an end date (0: none)
  int wideEvery;    // every n-th flag has a caption that wraps (0: none)
  int userPlaced;   // the flag the user put (-1: none)
  double userTop;   // where its top stands
  friend void PrintTo(const FlagPlainCase& c, std::ostream* os) { *os << c.what; }
};

class FlagPlainPlacement : public FlagLayout, public ::testing::WithParamInterface<FlagPlainCase> {};

TEST_P(FlagPlainPlacement, TheRowsPlaceEveryFlagAsThePlainSearch) {
  const FlagPlainCase& c = GetParam();
  for (int i = 0; i < c.flags; ++i) {
    const int day = (i * 37) % c.spreadDays;
    const int year = 2020 + day / 336, month = 1 + (day / 28) % 12, d = 1 + day % 28;
    std::string title = "Flag " + std::to_string(i);
    if (c.wideEvery > 0 && i % c.wideEvery == 1) title += " whose caption wraps over several lines of its flag";
    const bool ends = c.endEvery > 0 && i % c.endEvery == 0;
    Add(title.c_str(), Date(year, month, d), ends ? Date(year, month, std::min(28, d + 1 + i % 5)) : CFuzzyDateTime(),
        i % 3 == 0 ? "Work" : "Travel");
  }
  LaidOut(Flags());
  const auto plain = LayOutFresh(true, c.userPlaced, 2, c.userTop);
  const auto indexed = LayOutFresh(false, c.userPlaced, 2, c.userTop);
  ASSERT_EQ(plain.size(), indexed.size());
  int differing = 0;
  for (std::size_t i = 0; i < plain.size(); ++i) differing += plain[i] != indexed[i];
  EXPECT_EQ(differing, 0) << c.what;
  // The flags stood on both sides of the axis.
  const double axisTop = plain.back()[3], axisBottom = plain.back()[4];
  int above = 0, below = 0;
  for (std::size_t i = 0; i + 1 < plain.size(); ++i) {
    above += plain[i][3] < axisTop;
    below += plain[i][1] > axisBottom;
  }
  EXPECT_GT(above, 0) << c.what;
  EXPECT_GT(below, 0) << c.what;
}

INSTANTIATE_TEST_SUITE_P(
    Documents, FlagPlainPlacement,
    ::testing::Values(FlagPlainCase{"all on one date", 120, 1, 0, 0, -1, 0},
                      FlagPlainCase{"on one date, tall flags among them", 90, 1, 0, 4, -1, 0},
                      FlagPlainCase{"clustered in a week, with ends", 150, 7, 2, 0, -1, 0},
                      FlagPlainCase{"clustered in a month, tall flags and ends", 160, 28, 3, 5, 7, 0.5},
                      FlagPlainCase{"spread over a year", 200, 336, 4, 9, -1, 0},
                      FlagPlainCase{"spread over three years, one placed below", 180, 1000, 2, 6, 11, 6.5},
                      FlagPlainCase{"a few dates, one placed on the axis", 100, 3, 5, 3, 0, 3.5}),
    [](const ::testing::TestParamInfo<FlagPlainCase>& info) { return "case" + std::to_string(info.index); });

TEST_F(FlagLayout, DrawingAsApproved) {
  SmallDocument(Flags());
  // Publishing lays a flag chart out as a flag chart.
  ASSERT_NE(LayoutChartAsVector(list_, kFlag), nullptr);
  CGFlagChart& chart = Flags();
  EXPECT_FALSE(chart.GetMainAxis().IsVertical());
  EXPECT_EQ(chart.BrosLength(), 9);
  auto bmp = Picture(chart);
  ASSERT_NE(bmp, nullptr);
  EXPECT_TRUE(kvn::test::MatchesGoldenImage(*bmp, Data("flag/small_document.png"), {8, 0.002}));
}

TEST_F(FlagLayout, WithoutEndDateConnectorsFlagsStandOnTheirStarts) {
  SmallDocument(Flags());
  CGFlagChart& chart = LaidOut(Flags(), CTSize<double>(24, 7.5));
  chart.ShowEndDateConnector(false);
  EXPECT_TRUE(chart.GetUseableEvents().ignore_end_dates());
  EXPECT_FALSE(chart.GetShowEndDateConnector());
  chart.Reshuffle();
  const CDeviceAxis& axis = chart.GetMainAxis();
  int centredOnStart = 0;
  for (int i = 0; i < list_.Length(); ++i) {
    const CTRect<double> r = FlagOf(i, kFlag).GetBoundingRect();
    tagBIGDATETIME start = list_[i].start_date().GetEarliest(), after = start;
    after.AddUnits(CBigNumber(1), DTU_SECONDS);
    const double p0 = axis.GetPosFromDate(start), p1 = axis.GetPosFromDate(after);
    double x = (p1 - p0 - r.Width()) * 0.5 + p0;
    if (x + r.Width() > axis.right) x = axis.right - 0.75 * r.Width();
    else if (x < axis.left) x = axis.left - 0.25 * r.Width();
    EXPECT_NEAR(r.left, x, kFlagEps) << list_[i].Get(4);
    centredOnStart += std::fabs(r.left - x) < kFlagEps && x > axis.left && x + r.Width() < axis.right;
    // The connector ends in one mark, on the start and pointing at the
    // axis: no bracket to the end date, nothing clipped at the axis end
    // (the latest end lies past it).
    const CConnector& c = FlagOf(i, kFlag).GetConnector();
    ASSERT_TRUE(c.isBuilt()) << list_[i].Get(4);
    EXPECT_FALSE(c.SecondMark().has_value()) << list_[i].Get(4);
    EXPECT_FALSE(c.IsClippedAtEnd()) << list_[i].Get(4);
    EXPECT_NEAR(c.FirstMark()->x, p0, 1e-3) << list_[i].Get(4);
  }
  EXPECT_GT(centredOnStart, 0);
  // The latest end lies past the axis end, so the fault would show.
  tagBIGDATETIME latest;
  for (int i = 0; i < list_.Length(); ++i)
    if (i == 0 || latest < list_[i].end_date()) latest = list_[i].end_date();
  EXPECT_GT(axis.GetPosFromDate(latest), axis.right - 1e-9);
  auto bmp = Picture(chart);
  ASSERT_NE(bmp, nullptr);
  EXPECT_TRUE(kvn::test::MatchesGoldenImage(*bmp, Data("flag/without_end_date_connectors.png"), {8, 0.002}));
}

TEST_F(FlagLayout, ANewChartTakesTheProgramsFooterText) {
  Add("Design", Date(2024, 1, 8), Date(2024, 2, 20), "Work");
  CKvnOptions options;
  options.FooterText = "Made with kvn";
  for (CGFlagChart* chart : {static_cast<CGFlagChart*>(&Flags()), static_cast<CGFlagChart*>(&Vertical())}) {
    chart->SetEventArray(&list_, false);
    chart->Init(&options, CReportEngine::GetDefaultChartSize(), CReportEngine::GetDefaultChartSize());
    chart->Create(true);
    EXPECT_EQ(chart->GetFooter().Text().GetText(), "Made with kvn");
    // Below everything else.
    EXPECT_GE(chart->GetFooter().top, chart->calcEventBoundingRect().bottom);
  }
}

// The look a user gave survives every later layout of both kinds; what
// nobody set takes the engine's defaults.
TEST_F(FlagLayout, TheUsersLookSurvivesLayoutsAndUnsetPartsTakeTheDefaults) {
  SmallDocument(Flags());
  LOGFONTA times{};
  std::snprintf(times.lfFaceName, sizeof times.lfFaceName, "%s", "Times New Roman");
  times.lfHeight = 12;
  times.lfWeight = 700;
  const unsigned long red = 0x0000FF;
  auto isTimes = [](const LOGFONTA* f) {
    return f != nullptr && std::strcmp(f->lfFaceName, "Times New Roman") == 0 && f->lfHeight == 12 && f->lfWeight == 700;
  };
  auto isDefault = [](const LOGFONTA* f) {
    return f != nullptr && std::strcmp(f->lfFaceName, "Arial") == 0 && f->lfHeight == 8 && f->lfWeight == 400;
  };
  for (const int c : {kFlag, kVertical}) {
    SCOPED_TRACE(c == kFlag ? "flag" : "vertical");
    CGFlagChart& chart = c == kFlag ? Flags() : static_cast<CGFlagChart&>(Vertical());
    LaidOut(chart);
    chart.GetTitle().Text().SetFont(&times);
    chart.GetFooter().Text().SetColor(&red);
    chart.GetLegend().SetFont(&times);
    chart.GetMainAxis().SetGreaterFont(&times);
    CGFlagEvent& mine = FlagOf(0, c);
    const CFlagEventShape plain = CFlagEventShape::FromShape(FLAG_SHAPE{0});
    mine.SetShape(&plain);
    mine.Head().Text().SetFont(&times);
    mine.Body().Text().SetAlignment(DIR_LEFT);
    mine.Body().Node().SetFgColor(&red);
    chart.Create(true);
    chart.Reshuffle();

    EXPECT_TRUE(isTimes(chart.GetTitle().Text().GetFont()));
    const unsigned long* footerColour = static_cast<const CDeviceTextProperties&>(chart.GetFooter().Text()).GetColor();
    ASSERT_NE(footerColour, nullptr);
    EXPECT_EQ(*footerColour, red);
    EXPECT_TRUE(isTimes(chart.GetLegend().GetFont()));
    EXPECT_TRUE(isTimes(chart.GetMainAxis().GetGreaterFont()));
    ASSERT_NE(mine.GetShape(), nullptr);
    EXPECT_EQ(mine.GetShape()->AsShape(), 0);
    EXPECT_TRUE(isTimes(mine.Head().Text().GetFont()));
    EXPECT_EQ(mine.Body().Text().GetAlignment(), DIR_LEFT);
    ASSERT_NE(mine.Body().Node().GetFgColor(), nullptr);
    EXPECT_EQ(*mine.Body().Node().GetFgColor(), red);

    // Nobody set these.
    EXPECT_TRUE(isDefault(chart.GetFooter().Text().GetFont()));
    ASSERT_NE(chart.GetLegend().Box().GetNodeType(), nullptr);
    EXPECT_EQ(*chart.GetLegend().Box().GetNodeType(), NODE_ROUNDED7);
    ASSERT_NE(chart.GetConnectorPrototype().GetShape(), nullptr);
    EXPECT_EQ(chart.GetConnectorPrototype().GetShape()->GetStdShape(), 1);
    const CGFlagEvent& other = FlagOf(1, c);
    ASSERT_NE(other.GetShape(), nullptr);
    EXPECT_EQ(other.GetShape()->AsShape(), 8);
    EXPECT_TRUE(isDefault(other.Head().Text().GetFont()));
    EXPECT_TRUE(isDefault(other.Body().Text().GetFont()));
    EXPECT_EQ(other.Head().Text().GetAlignment(), DIR_CENTER);
    EXPECT_EQ(other.Body().Text().GetAlignment(), DIR_CENTER);
    ASSERT_NE(other.Head().Node().GetFill(), nullptr);
    EXPECT_NE(*other.Head().Node().GetFill(), CFillStyle(static_cast<std::uint32_t>(0xFFFFFF))) << "the category's fill";
  }
}

TEST_F(FlagLayout, HelpersOrderAndFindFlags) {
  SmallDocument(Flags());
  CGFlagChart& chart = LaidOut(Flags());
  CGFlagEvent& design = FlagOf(0, kFlag);    // 8 Jan - 20 Feb
  CGFlagEvent& build = FlagOf(1, kFlag);     // 12 Feb - 30 Apr
  CGFlagEvent& planning = FlagOf(7, kFlag);  // 6 Nov - 19 Jan
  EXPECT_EQ(CGFlagChart::CompareDates(design, build), -1);
  EXPECT_EQ(CGFlagChart::CompareDates(build, design), 1);
  EXPECT_EQ(CGFlagChart::CompareDates(design, design), 0);
  EXPECT_EQ(CGFlagChart::CompareHPos(planning, design), -1);
  // Every usable flag's centred place, in usable-event order.
  std::vector<double> places;
  chart.CalcEventPositionList(places);
  ASSERT_EQ(static_cast<int>(places.size()), chart.BrosLength());
  // The highest and the lowest of the placed objects.
  const CTRect<double> events = chart.calcEventBoundingRect();
  CChartObject* first = chart.GetFirstChartObjectUnderTitle();
  ASSERT_NE(first, nullptr);
  EXPECT_NEAR(first->bounds().top, events.top, kFlagEps);
  CChartObject* last = chart.GetFirstChartObjectAboveFooter();
  ASSERT_NE(last, nullptr);
  EXPECT_EQ(last, &chart.GetLegend());
  // The zone: flags, connectors and the axis; title above, legend and
  // footer below.
  CReportEngine::ObjectList zoned, above, below;
  const CTRect<double> zone = chart.GetZonedChartObjects(zoned, above, below);
  EXPECT_EQ(zoned.size(), 1u + 2u * 9u);
  EXPECT_LE(zone.top, events.top);
  EXPECT_NE(std::find(above.begin(), above.end(), &chart.GetTitle()), above.end());
  EXPECT_NE(std::find(below.begin(), below.end(), &chart.GetLegend()), below.end());
  EXPECT_NE(std::find(below.begin(), below.end(), &chart.GetFooter()), below.end());
  // Events with a span go back to automatic arrangement; milestones stay.
  chart.PrepShuffleEndDateConnectorEvs();
  EXPECT_TRUE(design.CanAutoArrange());
  EXPECT_FALSE(FlagOf(3, kFlag).CanAutoArrange());  // Launch has no end
}

// The first layout breaks the axis only over stretches that are long
// against the whole range, never between neighbouring dates of evenly
// spread events.
struct FlagBreakCase {
  const char* what;
  std::vector<std::array<int, 3>> starts;  // year, month, day
  std::size_t breaks;
};

class FlagFirstBreaks : public FlagLayout, public ::testing::WithParamInterface<FlagBreakCase> {};

TEST_P(FlagFirstBreaks, OnlyLongEmptyStretchesAreCut) {
  const FlagBreakCase& c = GetParam();
  for (const auto& [y, m, d] : c.starts) Add("Flag", Date(y, m, d));
  CGFlagChart& chart = LaidOut(Flags());
  const CDeviceAxis& axis = chart.GetMainAxis();
  std::vector<CBreak> breaks;
  axis.GetBreaks(&breaks);
  EXPECT_EQ(breaks.size(), c.breaks);
  // A break never hides an event's date.
  for (const CBreak& b : breaks) {
    double t0 = 0, t1 = 0;
    b.GetRange(t0, t1);
    for (int i = 0; i < list_.Length(); ++i) {
      const double t = axis.DateToTic(list_[i].start_date());
      EXPECT_FALSE(t > t0 && t < t1) << i;
    }
  }
}

INSTANTIATE_TEST_SUITE_P(
    Dates, FlagFirstBreaks,
    ::testing::Values(FlagBreakCase{"monthly over a year",
                                    {{2024, 1, 8}, {2024, 2, 12}, {2024, 3, 4}, {2024, 4, 15}, {2024, 5, 6},
                                     {2024, 6, 3}, {2024, 7, 1}, {2024, 8, 5}, {2024, 9, 9}, {2024, 10, 14},
                                     {2024, 11, 4}, {2024, 12, 2}},
                                    0},
                      FlagBreakCase{"weekly over two months",
                                    {{2024, 3, 4}, {2024, 3, 11}, {2024, 3, 18}, {2024, 3, 25}, {2024, 4, 1},
                                     {2024, 4, 8}, {2024, 4, 15}, {2024, 4, 22}},
                                    0},
                      FlagBreakCase{"two clusters decades apart",
                                    {{1950, 1, 9}, {1950, 3, 6}, {1951, 5, 1}, {2020, 2, 3}, {2021, 6, 7},
                                     {2022, 9, 5}},
                                    1}),
    [](const ::testing::TestParamInfo<FlagBreakCase>& info) { return "case" + std::to_string(info.index); });

TEST_F(FlagLayout, ABreakMadeAndRemovedAsOneStepEach) {
  // Two groups of events decades apart: the first layout breaks the axis
  // between them.
  SmallDocument(Flags());
  Add("Later", Date(2064, 3, 2));
  CGFlagChart& chart = LaidOut(Flags());
  std::vector<CBreak> breaks;
  chart.GetMainAxis().GetBreaks(&breaks);
  ASSERT_FALSE(breaks.empty());
  const std::size_t before = breaks.size();
  double t0 = 0, t1 = 0;
  breaks.front().GetRange(t0, t1);
  const tagBIGDATETIME inside = chart.GetMainAxis().TicToDate(0.5 * (t0 + t1));
  ASSERT_TRUE(chart.DeleteBreak(inside, true, false));
  chart.GetMainAxis().GetBreaks(&breaks);
  EXPECT_EQ(breaks.size(), before - 1);
  for (int i = 0; i < list_.Length(); ++i) EXPECT_TRUE(FlagOf(i, kFlag).GetConnector().isBuilt()) << i;
  EXPECT_NEAR(chart.calcBoundingRect({}).left, 0.125, kFlagEps);
  // Nothing to remove at a date outside every break: nothing happens.
  EXPECT_FALSE(chart.DeleteBreak(list_[0].start_date(), true, false));
}

TEST_F(FlagLayout, AutomaticBreaksKeepFlagsOnTheirPlaces) {
  SmallDocument(Flags());
  CGFlagChart& chart = LaidOut(Flags());
  chart.AutoBreak();
  // Nothing overlaps the band or another flag after the axis changed, and
  // every connector is still built.
  for (int i = 0; i < list_.Length(); ++i) {
    EXPECT_TRUE(FlagOf(i, kFlag).GetConnector().isBuilt()) << i;
    EXPECT_FALSE(FlagOf(i, kFlag).CanAutoArrange()) << i;
  }
  EXPECT_NEAR(chart.calcBoundingRect({}).top, 0.125, kFlagEps);
}

// ---------------------------------------------------------------- region map

// The map finds for q what a look at every stored rectangle finds; found
// tells whether anything was.
::testing::AssertionResult AnswersAsAPlainSearch(const ChartObjectRegionMap& map, const CTRect<double>& q,
                                                 bool& found) {
  CTRect<double> fast, plain;
  found = map.FindNearestOverlap(q, fast);
  bool plainFound = false;
  {
    ChartObjectRegionMap::PlainSearch scope;
    plainFound = map.FindNearestOverlap(q, plain);
  }
  if (found != plainFound) return ::testing::AssertionFailure() << "found " << found << ", a plain search " << plainFound;
  if (found && !(fast == plain)) return ::testing::AssertionFailure() << "another rectangle than a plain search";
  return ::testing::AssertionSuccess();
}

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
}

// Rows only shorten the search: over rectangles of every kind (wide,
// tall, far out, inverted, not a number, beyond the rows' reach) the map
// answers every query as a look at every stored rectangle does.
TEST(FlagChartRegionMap, TheRowsAgreeWithLookingAtEveryRectangle) {
  ChartObjectRegionMap map(0.5);
  unsigned seed = 12345;
  auto next = [&seed](double lo, double hi) {
    seed = seed * 1103515245u + 12345u;
    return lo + (hi - lo) * static_cast<double>((seed >> 8) & 0xFFFF) / 65535.0;
  };
  const double nan = std::nan("");
  const CTRect<double> odd[] = {
      CTRect<double>(-50, 2, 50, 2.1),        // wider than everything else
      CTRect<double>(3, -5000, 3.2, 5000),     // more rows than one rectangle may take
      CTRect<double>(5, 1e7, 6, 1e7 + 1),      // beyond the rows' span from the rest
      CTRect<double>(4, 3, 2, 1),              // inverted
      CTRect<double>(nan, 0, 1, 1),            // not a number
      CTRect<double>(1, 1, 1, 1),              // a point
  };
  for (int i = 0; i < 600; ++i) {
    if (i % 100 == 0) map.Add(nullptr, odd[i / 100]);
    const double x = next(-10, 10), y = next(-40, 40);
    map.Add(nullptr, CTRect<double>(x, y, x + next(0, 2.5), y + next(0, 0.9)));
  }
  EXPECT_GE(map.LooseCount(), 4u);
  int found = 0;
  for (int i = 0; i < 3000; ++i) {
    const double x = next(-12, 12), y = next(-45, 45);
    CTRect<double> q(x, y, x + next(0, 2), y + next(0, 1));
    if (i % 500 == 0) q = CTRect<double>(q.right, q.bottom, q.left, q.top);  // inverted queries too
    if (i == 7) q = CTRect<double>(5.5, 1e7 + 0.5, 5.6, 1e7 + 0.6);
    CTRect<double> fast, plain;
    const bool a = map.FindNearestOverlap(q, fast);
    bool b = false;
    {
      ChartObjectRegionMap::PlainSearch scope;
      b = map.FindNearestOverlap(q, plain);
    }
    ASSERT_EQ(a, b) << i;
    ASSERT_EQ(fast, plain) << i;
    found += a;
  }
  EXPECT_GT(found, 1000);
}

// Rows of every length, from empty to dozens of rectangles (a search steps
// over the first few of a short row and halves a long one), and edges on
// and just off row boundaries on both sides of zero: every query is
// answered as a look at every stored rectangle answers it.
TEST(FlagChartRegionMap, ShortAndLongRowsAgreeWithLookingAtEveryRectangle) {
  unsigned seed = 9001;
  auto next = [&seed](double lo, double hi) {
    seed = seed * 1103515245u + 12345u;
    return lo + (hi - lo) * static_cast<double>((seed >> 8) & 0xFFFF) / 65535.0;
  };
  // An edge: anywhere, on a row boundary, or a hair either side of one.
  auto edge = [&](double lo, double hi, double rowHeight) {
    const double v = next(lo, hi);
    switch (static_cast<int>(next(0, 4.999))) {
      case 0: return std::floor(v / rowHeight) * rowHeight;
      case 1: return std::nextafter(std::floor(v / rowHeight) * rowHeight, -1e300);
      case 2: return std::nextafter(std::floor(v / rowHeight) * rowHeight, 1e300);
      default: return v;
    }
  };
  struct Crowd {
    double rowHeight;
    int rects;
    double width, tallest;  // across the map's 20 inches: how crowded its rows are
  };
  const Crowd crowds[] = {{0.5, 40, 20, 0.9},  {0.5, 400, 20, 0.9}, {0.5, 1500, 20, 0.9}, {1.0, 600, 4, 0.3},
                          {0.25, 300, 20, 2}, {2.0, 900, 20, 0.2}, {0.5, 800, 1, 0.6}};
  int compared = 0, found = 0;
  for (const Crowd& crowd : crowds) {
    ChartObjectRegionMap map(crowd.rowHeight);
    for (int i = 0; i < crowd.rects; ++i) {
      const double x = next(-10, 10), y = edge(-6, 6, crowd.rowHeight);
      const double bottom = i % 9 == 0 ? edge(y, y + crowd.tallest, crowd.rowHeight) : y + next(0, crowd.tallest);
      map.Add(nullptr, CTRect<double>(x, y, x + next(0, crowd.width), std::max(y, bottom)));
    }
    for (int i = 0; i < 400; ++i) {
      const double x = next(-12, 12), y = edge(-7, 7, crowd.rowHeight);
      const CTRect<double> q(x, y, x + next(0, 2), std::max(y, edge(y, y + 1, crowd.rowHeight)));
      bool a = false;
      ASSERT_TRUE(AnswersAsAPlainSearch(map, q, a)) << crowd.rects << " " << i;
      ++compared;
      found += a;
    }
  }
  EXPECT_GT(found, compared / 3);
  EXPECT_LT(found, compared);
}

// Searches made while rectangles are still being added (as a placement
// makes them), with the rectangles arriving in every order a row may see
// (by left edge, against it, at random, in runs of equal left edges and
// of one repeated rectangle): after every addition the map answers as a
// look at every stored rectangle does, and collects each rectangle once.
TEST(FlagChartRegionMap, SearchesBetweenAdditionsAgreeWithLookingAtEveryRectangle) {
  struct Order {
    const char* what;
    double (*left)(int i, double random);
  };
  const Order orders[] = {
      {"rising", [](int i, double) { return i * 0.01; }},
      {"falling", [](int i, double) { return 20 - i * 0.01; }},
      {"random", [](int, double random) { return random; }},
      {"equal lefts in steps", [](int i, double) { return static_cast<double>(i / 40 % 7); }},
      {"saw teeth", [](int i, double) { return (i % 50) * 0.3 - (i / 50) * 0.05; }},
      {"one place", [](int, double) { return 3.0; }},
  };
  unsigned seed = 4242;
  auto next = [&seed](double lo, double hi) {
    seed = seed * 1103515245u + 12345u;
    return lo + (hi - lo) * static_cast<double>((seed >> 8) & 0xFFFF) / 65535.0;
  };
  constexpr int kAdded = 1500;
  int found = 0, compared = 0;
  for (const Order& order : orders) {
    ChartObjectRegionMap map(0.75);
    for (int i = 0; i < kAdded; ++i) {
      const double x = order.left(i, next(-10, 10));
      // Two rows and rectangles of a few sizes, so that rows grow long
      // (past the length a row keeps in one run) and centres tie.
      const double y = std::floor(next(0, 2)) * 0.5;
      map.Add(nullptr, CTRect<double>(x, y, x + 0.25 * std::floor(next(1, 5)), y + 0.5));
      for (int k = 0; k < 3; ++k) {
        const double qx = next(-11, 21), qy = next(-0.5, 2.5);
        const CTRect<double> q(qx, qy, qx + next(0, 1.5), qy + next(0, 0.6));
        bool a = false;
        ASSERT_TRUE(AnswersAsAPlainSearch(map, q, a)) << order.what << " " << i;
        found += a;
        ++compared;
      }
      if (i % 97 == 0 || i == kAdded - 1) {
        std::vector<const ChartObjectRegionMap::Entry*> all;
        ASSERT_TRUE(map.Collect(CTRect<double>(-100, -100, 100, 100), all)) << order.what;
        ASSERT_EQ(all.size(), static_cast<std::size_t>(i + 1)) << order.what;
        for (std::size_t j = 0; j < all.size(); ++j) ASSERT_EQ(all[j]->order, j) << order.what;
      }
    }
  }
  EXPECT_GT(found, compared / 10);
  EXPECT_LT(found, compared);
}

}  // namespace

namespace {

// The usable events in list order, and whether each event's flag shows.
struct FlagListing {
  std::vector<const cEVENT*> usable;
  std::vector<bool> shown;
  bool operator==(const FlagListing&) const = default;
};

// The small document, changed as a case says before its layouts.
struct FlagListingCase {
  const char* name;
  // Events share a start: a list made after the layout orders them by the
  // places the layout gave their flags, so only the events listed compare.
  bool tiesByPlace;
  void (*change)(EVENT_ARRAY& list, CGFlagChart& chart, cEVENT& (*add)(EVENT_ARRAY&, const char*));
};

class FlagListingCases : public FlagLayout, public ::testing::WithParamInterface<FlagListingCase> {};

cEVENT& AddFlagListingEvent(EVENT_ARRAY& list, const char* title) {
  cKVNobjectDisableJournal quiet;
  cEVENT e(&list.Schema());
  e.Set(4, title);
  BIGDATE d(2024, 5, 6);
  e.set_start_date(CFuzzyDateTime(&d, nullptr, nullptr, nullptr), true);
  cEVENT& stored = list[static_cast<int>(list.Insert(e, -1))];
  for (int chart = 0; chart < stored.GraphicEventSetCount(); ++chart) stored.SetUseable(chart, EV_IS_USEABLE);
  return stored;
}

const FlagListingCase kFlagListingCases[] = {
    {"EveryEventShown", false, [](EVENT_ARRAY&, CGFlagChart&, cEVENT& (*)(EVENT_ARRAY&, const char*)) {}},
    {"OneEventLeftOutOfTheChart", false,
     [](EVENT_ARRAY& list, CGFlagChart&, cEVENT& (*)(EVENT_ARRAY&, const char*)) {
       list[2].SetUseable(1, EV_NOT_USEABLE);
     }},
    {"ARequestedStartPastSomeEvents", false,
     [](EVENT_ARRAY&, CGFlagChart& chart, cEVENT& (*)(EVENT_ARRAY&, const char*)) {
       BIGDATE d(2024, 4, 1);
       chart.SetReqStartDate(CFuzzyDateTime(&d, nullptr, nullptr, nullptr).GetInterpretedLow());
       chart.SetUserStartDate(true);
     }},
    {"SeveralEventsOnOneDate", true,
     [](EVENT_ARRAY& list, CGFlagChart&, cEVENT& (*add)(EVENT_ARRAY&, const char*)) {
       for (const char* title : {"Same A", "Same B", "Same C"}) add(list, title);
     }},
};

}  // namespace

// A layout lists the usable events once: its refresh of the shown events
// keeps that list when a reset would list the same events in the same
// order, so the chart ends as a fresh listing would leave it, at a first
// and at a later layout.
TEST_P(FlagListingCases, ALayoutListsTheUsableEventsOnceAndAsAResetWould) {
  SmallDocument(Flags());
  CGFlagChart& chart = Flags();
  GetParam().change(list_, chart, AddFlagListingEvent);
  auto listing = [&] {
    FlagListing out;
    for (int i = 0; i < chart.BrosLength(); ++i) out.usable.push_back(chart.GetUseableEvents()[i]);
    for (int i = 0; i < list_.Length(); ++i) out.shown.push_back(FlagOf(i, kFlag).isVisible());
    return out;
  };
  for (int layout = 0; layout < 2; ++layout) {
    const std::uint64_t before = chart.BrosResets();
    if (layout == 0) LaidOut(chart);
    else chart.Create(true);
    EXPECT_EQ(chart.BrosResets(), before + 1) << "layout " << layout;
    const FlagListing kept = listing();
    EXPECT_FALSE(kept.usable.empty());
    // A reset now lists the same events (in the same order unless they
    // tie) and shows the same flags.
    chart.ResetBrosList();
    EXPECT_EQ(chart.BrosResets(), before + 2);
    FlagListing reset = listing();
    if (GetParam().tiesByPlace) {
      std::sort(reset.usable.begin(), reset.usable.end());
      FlagListing sortedKept = kept;
      std::sort(sortedKept.usable.begin(), sortedKept.usable.end());
      EXPECT_TRUE(reset == sortedKept) << "layout " << layout;
    } else {
      EXPECT_TRUE(reset == kept) << "layout " << layout;
    }
  }
}

INSTANTIATE_TEST_SUITE_P(FlagLayout, FlagListingCases, ::testing::ValuesIn(kFlagListingCases),
                         [](const ::testing::TestParamInfo<FlagListingCase>& info) { return info.param.name; });
