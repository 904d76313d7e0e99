// The flag chart keeps the objects around its flags in place when the
// flags' zone (flags, connectors and axis) changes height: what lies below
// the zone keeps its distance to the zone's bottom, what lies above stays,
// after a timescale rebuild as after a repeated layout.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "ChartFixture.h"
#include "FlagChartFixture.h"
#include "kvnlib/charts/ChartObjects.h"
#include "kvnlib/objects/CGAnnotation.h"
#include "kvnlib/primitives/CGImage.h"

namespace {

constexpr double kSpaceEps = 1e-6;

bool Lists(const CReportEngine::ObjectList& list, const CChartObject* o) {
  return std::find(list.begin(), list.end(), o) != list.end();
}

}  // namespace

class FlagSpace : public FlagChartTest {
 protected:
  // The small document laid out, a note above the flags and a note and a
  // picture below them (below the zone as it is now).
  CGFlagChart& WithObjectsAround() {
    SmallDocument(Flags());
    CGFlagChart& chart = LaidOut(Flags());
    PlaceObjectsAround(chart);
    return chart;
  }

  void PlaceObjectsAround(CGFlagChart& chart) {
    const CTRect<double> zone = Zone(chart);
    CGAnnotation box;
    DressChartBox(box, CTRect<double>(7.0, zone.top - 0.6, 9.0, zone.top - 0.1), RGB(255, 240, 200), "Above");
    above_ = chart.Annotations()[chart.AddAnnotation(box)].get();
    DressChartBox(box, CTRect<double>(1.0, zone.bottom + 0.4, 3.0, zone.bottom + 0.9), RGB(220, 255, 220), "Below");
    below_ = chart.Annotations()[chart.AddAnnotation(box)].get();
    CGImage picture;
    picture = CTRect<double>(4.0, zone.bottom + 0.2, 5.0, zone.bottom + 1.2);
    picture_ = chart.Pictures()[chart.AddPicture(picture)].get();
    aboveTop_ = above_->top;
    belowGap_ = below_->top - zone.bottom;
    pictureGap_ = picture_->top - zone.bottom;
  }

  static CTRect<double> Zone(CGFlagChart& chart) {
    CReportEngine::ObjectList zoned, above, below;
    return chart.GetZonedChartObjects(zoned, above, below);
  }

  // The flags standing highest and reaching lowest.
  std::pair<CGFlagEvent*, CGFlagEvent*> HighestAndLowestFlags(CGFlagChart& chart) {
    std::vector<CGFlagEvent*> flags;
    chart.GetFlagEvents(flags);
    EXPECT_FALSE(flags.empty());
    auto high = std::min_element(flags.begin(), flags.end(),
                                 [](CGFlagEvent* a, CGFlagEvent* b) { return a->bounds().top < b->bounds().top; });
    auto low = std::max_element(flags.begin(), flags.end(),
                                [](CGFlagEvent* a, CGFlagEvent* b) { return a->bounds().bottom < b->bounds().bottom; });
    return {*high, *low};
  }

  // The notes and the picture against the zone as it is now.
  void ExpectObjectsKeptAround(CGFlagChart& chart) {
    const CTRect<double> zone = Zone(chart);
    EXPECT_NEAR(above_->top, aboveTop_, kSpaceEps);
    EXPECT_NEAR(below_->top - zone.bottom, belowGap_, kSpaceEps);
    EXPECT_NEAR(picture_->top - zone.bottom, pictureGap_, kSpaceEps);
  }

  CGAnnotation* above_ = nullptr;
  CGAnnotation* below_ = nullptr;
  CGImage* picture_ = nullptr;
  double aboveTop_ = 0, belowGap_ = 0, pictureGap_ = 0;
};

TEST_F(FlagSpace, TheZoneIsTheFlagsConnectorsAndAxisWithTheRestAroundIt) {
  CGFlagChart& chart = WithObjectsAround();
  CReportEngine::ObjectList zoned, above, below;
  const CTRect<double> zone = chart.GetZonedChartObjects(zoned, above, below);
  const CTRect<double> events = chart.calcEventBoundingRect();
  EXPECT_NEAR(zone.top, std::min(events.top, chart.GetMainAxis().top), kSpaceEps);
  EXPECT_NEAR(zone.bottom, std::max(events.bottom, chart.GetMainAxis().bottom), kSpaceEps);
  EXPECT_TRUE(Lists(zoned, &chart.GetMainAxis()));
  EXPECT_TRUE(Lists(above, above_));
  EXPECT_FALSE(Lists(below, above_));
  for (const CChartObject* o : {static_cast<const CChartObject*>(below_), static_cast<const CChartObject*>(picture_)}) {
    EXPECT_TRUE(Lists(below, o));
    EXPECT_FALSE(Lists(above, o));
    EXPECT_FALSE(Lists(zoned, o));
  }
}

// Whatever the rebuild does to the zone (here: its highest flag rises and
// its lowest flag sinks), the zone's top returns to where it was and what
// lay below follows the zone's new bottom.
TEST_F(FlagSpace, ARebuildThatChangesTheZoneKeepsItsTopAndMovesWhatLiesBelow) {
  CGFlagChart& chart = WithObjectsAround();
  const CTRect<double> before = Zone(chart);
  auto [high, low] = HighestAndLowestFlags(chart);
  ASSERT_NE(high, low);
  const double highTop = high->bounds().top, lowTop = low->bounds().top, belowTop = below_->top, pictureTop = picture_->top;
  constexpr double kRise = 0.5, kSink = 1.0;
  chart.PreRebuildTimescale();
  OffsetChartObject(*high, 0, -kRise);
  OffsetChartObject(*low, 0, kSink);
  chart.PostRebuildTimescale();
  const CTRect<double> after = Zone(chart);
  EXPECT_NEAR(after.top, before.top, kSpaceEps);
  EXPECT_NEAR(after.Height(), before.Height() + kRise + kSink, kSpaceEps);
  EXPECT_NEAR(high->bounds().top, highTop, kSpaceEps);
  EXPECT_NEAR(low->bounds().top, lowTop + kRise + kSink, kSpaceEps);
  EXPECT_NEAR(below_->top, belowTop + kRise + kSink, kSpaceEps);
  EXPECT_NEAR(picture_->top, pictureTop + kRise + kSink, kSpaceEps);
  ExpectObjectsKeptAround(chart);
}

TEST_F(FlagSpace, ATimescaleRebuildKeepsTheObjectsAroundTheZone) {
  CGFlagChart& chart = WithObjectsAround();
  const CTRect<double> before = Zone(chart);
  ASSERT_TRUE(chart.RebuildTimescale(DTU_DAYS, tagBIGDATETIME(), tagBIGDATETIME(), false, false));
  EXPECT_NEAR(Zone(chart).top, before.top, kSpaceEps);
  ExpectObjectsKeptAround(chart);
}

// A flag moved far below the axis by hand widens the zone; once it is
// arranged again the zone shrinks, and the objects below it come up with
// its bottom.
TEST_F(FlagSpace, ARepeatedLayoutBringsWhatLiesBelowUpWithTheZone) {
  SmallDocument(Flags());
  CGFlagChart& chart = LaidOut(Flags());
  CGFlagEvent* low = HighestAndLowestFlags(chart).second;
  OffsetChartObject(*low, 0, 1.5);
  chart.BuildConnectors(false);
  PlaceObjectsAround(chart);
  const CTRect<double> before = Zone(chart);
  const double belowTop = below_->top;
  chart.ResetEventsAutoArrange();
  chart.Create(true);
  const CTRect<double> after = Zone(chart);
  EXPECT_LT(after.bottom, before.bottom - 1.0);
  EXPECT_LT(below_->top, belowTop - 1.0);
  ExpectObjectsKeptAround(chart);
}

// The first layout has nothing around the zone to keep: the flags are
// placed as ever, and a layout that changes nothing moves nothing.
TEST_F(FlagSpace, ALayoutThatKeepsTheZoneMovesNothing) {
  CGFlagChart& chart = WithObjectsAround();
  const double belowTop = below_->top, pictureTop = picture_->top;
  chart.Create(true);
  EXPECT_NEAR(below_->top, belowTop, kSpaceEps);
  EXPECT_NEAR(picture_->top, pictureTop, kSpaceEps);
  ExpectObjectsKeptAround(chart);
}
