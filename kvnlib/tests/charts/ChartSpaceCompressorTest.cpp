// The chart space compressor: objects below a chart's zone keep their
// distance to it when a rebuild makes the zone taller or moves it, and the
// zone itself returns to where it was after a timescale rebuild.
#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <string>

#include "ChartFixture.h"
#include "Penrune/BmpPainter.h"
#include "Penrune/VectorQueue.h"
#include "kvnlib/charts/CGTimeLine.h"
#include "kvnlib/charts/ChartSpaceCompressor.h"
#include "kvnlib/objects/CGAnnotation.h"
#include "testsupport/GoldenImage.h"
#include "testsupport/LibraryFixture.h"

namespace {

// A chart made of text boxes: the marked ones are its zone, as a flag
// chart's flags are; the others lie above or below it.
class ZonedChart : public CReportEngine {
 public:
  ZonedChart() : CReportEngine(KvnTypes::KVN_TIMELINE, nullptr, KvnTypes::KVN_RT_FLAG_CHART) {}

  CGAnnotation& Box(const char* text, const CTRect<double>& r, unsigned long colour, bool zone) {
    CGAnnotation box;
    DressChartBox(box, r, colour, text);
    CGAnnotation& added = *Annotations()[AddAnnotation(box)];
    if (zone) m_zone.insert(&added);
    return added;
  }

  CTRect<double> GetZonedChartObjects(ObjectList& zoned, ObjectList& above, ObjectList& below) override {
    CTRect<double> r;
    bool any = false;
    for (auto& box : Annotations()) {
      if (!m_zone.count(box.get())) continue;
      zoned.push_back(box.get());
      const CTRect<double> b = box->bounds();
      r = any ? CTRect<double>(std::min(r.left, b.left), std::min(r.top, b.top), std::max(r.right, b.right),
                               std::max(r.bottom, b.bottom))
              : b;
      any = true;
    }
    for (auto& box : Annotations()) {
      if (m_zone.count(box.get())) continue;
      if (box->bounds().top <= r.top) above.push_back(box.get());
      if (box->bounds().top >= r.bottom) below.push_back(box.get());
    }
    return r;
  }
  void getForegroundChartObjects(ObjectList& out) override {
    for (auto& box : Annotations()) out.push_back(box.get());
  }
  void foregroundAsVector(std::shared_ptr<Penrune::VectorQueue>& q) override {
    FitAnnotationsToBindingObj();
    ObjectList all;
    getForegroundChartObjects(all);
    addChartObjectVectors(all, q);
  }

 private:
  std::set<CChartObject*> m_zone;
};

class ChartSpaceCompression : public kvn::test::LibraryFixture {
 protected:
  // A heading above a zone of two flags, a note below it.
  void SetUp() override {
    LibraryFixture::SetUp();
    heading = &chart.Box("Heading", CTRect<double>(0.25, 0.25, 2.75, 0.75), RGB(255, 240, 200), false);
    flagA = &chart.Box("Flag A", CTRect<double>(0.25, 1.0, 1.25, 1.5), RGB(200, 220, 255), true);
    flagB = &chart.Box("Flag B", CTRect<double>(1.5, 1.25, 2.75, 2.0), RGB(200, 220, 255), true);
    note = &chart.Box("Note", CTRect<double>(0.25, 2.25, 2.75, 2.75), RGB(220, 255, 220), false);
  }
  static void Move(CGAnnotation& box, double top, double bottom) {
    box.SetRect(box.left, top, box.right, bottom);
  }

  ZonedChart chart;
  CGAnnotation* heading = nullptr;
  CGAnnotation* flagA = nullptr;
  CGAnnotation* flagB = nullptr;
  CGAnnotation* note = nullptr;
};

TEST_F(ChartSpaceCompression, CaptureListsTheZoneAndWhatLiesAroundIt) {
  ChartSpaceCompressor keep;
  keep.Capture(chart);
  EXPECT_EQ(keep.Zone(), CTRect<double>(0.25, 1.0, 2.75, 2.0));
  EXPECT_EQ(keep.ZoneObjects(), (ChartSpaceCompressor::ObjectList{flagA, flagB}));
  EXPECT_EQ(keep.ObjectsAbove(), (ChartSpaceCompressor::ObjectList{heading}));
  EXPECT_EQ(keep.ObjectsBelow(), (ChartSpaceCompressor::ObjectList{note}));
  // Lower than the zone's top, the zone's own objects excepted.
  EXPECT_EQ(keep.LowerObjects(), (ChartSpaceCompressor::ObjectList{note}));
}

TEST_F(ChartSpaceCompression, ObjectsFollowTheRebuiltZone) {
  struct Case {
    const char* what;
    bool afterRebuild;        // else after a re-creation
    double flagATop, flagBBottom;  // the zone as the rebuild leaves it
    double flagATopAfter, noteTopAfter;
  } cases[] = {
      // Taller at the bottom only: the note moves down by the growth.
      {"taller, rebuild", true, 1.0, 2.5, 1.0, 2.75},
      {"taller, create", false, 1.0, 2.5, 1.0, 2.75},
      // Moved up a quarter and taller by half an inch: after a timescale
      // rebuild the zone returns to its top and the note keeps its gap to
      // the zone's bottom; after a re-creation the zone stays where the
      // layout put it and the note follows its bottom.
      {"moved up, rebuild", true, 0.75, 2.25, 1.0, 2.75},
      {"moved up, create", false, 0.75, 2.25, 0.75, 2.5},
      // Shorter: what lies below moves up.
      {"shorter, rebuild", true, 1.0, 1.75, 1.0, 2.0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Move(*flagA, 1.0, 1.5);
    Move(*flagB, 1.25, 2.0);
    Move(*note, 2.25, 2.75);
    const double textGap = note->Text().top - note->top;
    ChartSpaceCompressor keep;
    keep.Capture(chart);
    const double shift = c.flagATop - 1.0;
    Move(*flagA, c.flagATop, c.flagATop + 0.5);
    Move(*flagB, 1.25 + shift, c.flagBBottom);
    if (c.afterRebuild)
      keep.ApplyAfterRebuild(chart);
    else
      keep.ApplyAfterCreate(chart);
    EXPECT_DOUBLE_EQ(flagA->top, c.flagATopAfter);
    EXPECT_DOUBLE_EQ(flagB->bottom - flagA->top, c.flagBBottom - c.flagATop);  // the zone moves as one
    EXPECT_DOUBLE_EQ(note->top, c.noteTopAfter);
    EXPECT_DOUBLE_EQ(note->bottom - note->top, 0.5);
    EXPECT_DOUBLE_EQ(note->Text().top - note->top, textGap);  // its text went along
    EXPECT_DOUBLE_EQ(heading->top, 0.25);
  }
}

TEST_F(ChartSpaceCompression, AChartWithoutAZoneMovesNothing) {
  // The bar timeline has no zone: capture lists nothing, both applications
  // leave its objects where they are.
  CGTimeLine bar;
  CGAnnotation box;
  box.SetRect(1, 2, 3, 3);
  bar.AddAnnotation(box);
  for (bool rebuild : {true, false}) {
    ChartSpaceCompressor keep;
    keep.Capture(bar);
    EXPECT_EQ(keep.Zone(), CTRect<double>());
    EXPECT_TRUE(keep.ZoneObjects().empty());
    EXPECT_TRUE(keep.ObjectsBelow().empty());
    if (rebuild)
      keep.ApplyAfterRebuild(bar);
    else
      keep.ApplyAfterCreate(bar);
    const CGAnnotation& kept = *bar.Annotations()[0];
    EXPECT_EQ(CTRect<double>(kept.left, kept.top, kept.right, kept.bottom), CTRect<double>(1, 2, 3, 3));
  }
}

TEST_F(ChartSpaceCompression, DrawnAsApproved) {
  // Left: before the rebuild. Right: the zone came back a quarter inch
  // higher and half an inch taller; the compressor put it back and kept
  // the note its quarter inch below the zone.
  auto page = std::make_shared<Penrune::VectorQueue>();
  auto before = std::make_shared<Penrune::VectorQueue>(*chart.asVector());
  page->insert(before, -1);
  ChartSpaceCompressor keep;
  keep.Capture(chart);
  Move(*flagA, 0.75, 1.25);
  Move(*flagB, 1.0, 2.25);
  keep.ApplyAfterRebuild(chart);
  chart.ResetVectorCache();
  auto after = std::make_shared<Penrune::VectorQueue>(*chart.asVector());
  after->translate(3, 0);
  page->insert(after, -1);
  page->clearCaches();
  std::unique_ptr<kvn::gdi::Bitmap> bmp;
  Penrune::BmpPainter painter(*page);
  ASSERT_EQ(painter.draw(bmp, CTRect<double>(0, 0, 6, 3.5)), 1);
  EXPECT_TRUE(kvn::test::MatchesGoldenImage(
      *bmp, std::string(KVN_TEST_DATA_DIR) + "/compressor/zone_kept.png", {8, 0.004}));
}

}  // namespace
