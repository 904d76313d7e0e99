// The bar event on a real axis: its node follows its dates, clipped to the
// chart with continuation marks beside it; the caption's place tests; and
// its journal record.
#include <gtest/gtest.h>

#include "GraphicEventBaseFixture.h"
#include "Penrune/ConvertPix.h"
#include "kvnlib/objects/CGEVENT.h"

namespace {

class BarEvent : public GraphicEventTest {
 protected:
  // A bar of an event over the days given (a point event when they are the
  // same), its node 0.2 inch high at y 2.
  CGEVENT& Bar(const tagBIGDATETIME& from, const tagBIGDATETIME& to) {
    event_ = std::make_unique<cEVENT>(&schema_);
    event_->set_start_date(CFuzzyDateTime(&from, nullptr), true);
    if (!(from == to)) event_->set_end_date(CFuzzyDateTime(&to, nullptr), true);
    bar_ = std::make_unique<CGEVENT>(event_.get());
    bar_->Node().SetRect(0, 2, 0, 2.2);
    return *bar_;
  }

  std::unique_ptr<cEVENT> event_;
  std::unique_ptr<CGEVENT> bar_;
};

}  // namespace

// The axis shows 1 to 30 June 2024 over 6 inches from x 1 (0.2 inch a day);
// the chart's range is the axis's unit range.
TEST_F(BarEvent, TheNodeFollowsItsDatesClippedToTheChart) {
  struct Case {
    const char* name;
    tagBIGDATETIME from, to;
    double minWidth;
    bool milestone;
    bool overLeft, overRight;
  };
  const Case cases[] = {
      {"inside", Day(2024, 6, 10), Day(2024, 6, 12), 0.05, false, false, false},
      {"runs past the end", Day(2024, 6, 20), Day(2024, 7, 31), 0.05, false, false, true},
      {"starts before", Day(2024, 5, 1), Day(2024, 6, 3), 0.05, false, true, false},
      {"both sides", Day(2024, 5, 1), Day(2024, 7, 31), 0.05, false, true, true},
      {"all before the start", Day(2024, 5, 1), Day(2024, 5, 9), 0.3, false, true, false},
      {"milestone", Day(2024, 6, 15), Day(2024, 6, 15), 0.2, true, false, false},
      {"milestone on the first date", Day(2024, 6, 1), Day(2024, 6, 1), 0.2, true, false, false},
      {"milestone at the axis's end", Day(2024, 6, 30), Day(2024, 6, 30), 0.3, true, false, false},
  };
  CDeviceAxis axis;
  PlaceAxis(axis, Day(2024, 6, 1), Day(2024, 6, 30));
  tagBIGDATETIME chartStart, chartEnd;
  ASSERT_TRUE(axis.GetUnitRange(&chartStart, &chartEnd));
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CGEVENT& bar = Bar(c.from, c.to);
    bar.HorizontallyPlaceNode(axis, chartStart, chartEnd, c.minWidth, c.milestone);
    EXPECT_EQ(bar.GetOverLeft(nullptr), c.overLeft);
    EXPECT_EQ(bar.GetOverRight(nullptr), c.overRight);
    {
      // A copy runs over the same sides by the same amounts; taking a bar
      // that runs over neither side clears both.
      CGEVENT copy(bar);
      EXPECT_EQ(copy.GetOverLeft(nullptr), c.overLeft);
      EXPECT_EQ(copy.GetOverRight(nullptr), c.overRight);
      EXPECT_TRUE(copy.GetOverLeft() == bar.GetOverLeft());
      EXPECT_TRUE(copy.GetOverRight() == bar.GetOverRight());
      copy = CGEVENT();
      EXPECT_FALSE(copy.GetOverLeft(nullptr));
      EXPECT_FALSE(copy.GetOverRight(nullptr));
    }
    const double x0 = std::max(axis.min_pos(), axis.GetPosFromDate(event_->start_date()));
    const double x1 = std::min(axis.max_pos(), axis.GetPosFromDate(event_->end_date()));
    const double width = std::max(c.minWidth, x1 - x0);
    EXPECT_NEAR(bar.Node().Width(), width, 1e-9);
    if (c.milestone) {
      // Centred on its date, or as near as it can stand wholly on the axis.
      const double centre = std::clamp(axis.GetPosFromDate(event_->start_date()), axis.min_pos() + width / 2,
                                       axis.max_pos() - width / 2);
      EXPECT_NEAR((bar.Node().left + bar.Node().right) / 2, centre, 1e-9);
      EXPECT_LE(bar.Node().right, axis.max_pos() + 1e-9);
    } else {
      EXPECT_NEAR(bar.Node().left, x0, 1e-9);
    }
    EXPECT_GE(bar.Node().left, axis.min_pos() - 1e-9);
    // Height and top stay.
    EXPECT_DOUBLE_EQ(bar.Node().top, 2);
    EXPECT_DOUBLE_EQ(bar.Node().bottom, 2.2);
    // The clipped range lies on the chart.
    tagBIGDATETIME s, e;
    bar.GetDateRange(s, e);
    EXPECT_FALSE(s < chartStart);
    if (!c.milestone) {
      EXPECT_FALSE(e > chartEnd);
    }
    // The marks belong to the bounds on the sides that run over.
    const CTRect<double> b = bar.bounds();
    EXPECT_EQ(b.right > bar.Node().right, c.overRight);
    EXPECT_EQ(b.left < bar.Node().left, c.overLeft);
  }
}

// A bar from 1 to 31 March on a chart ending 15 March: the node ends at the
// axis end and a grey mark 0.1 inch wide points right beside it.
TEST_F(BarEvent, AContinuationMarkPointsOffTheChart) {
  CDeviceAxis axis;
  PlaceAxis(axis, Day(2024, 3, 1), Day(2024, 3, 15));
  tagBIGDATETIME chartStart, chartEnd;
  ASSERT_TRUE(axis.GetUnitRange(&chartStart, &chartEnd));
  CGEVENT& bar = Bar(Day(2024, 3, 1), Day(2024, 3, 31));
  bar.HorizontallyPlaceNode(axis, chartStart, chartEnd, 0.05, false);
  ASSERT_TRUE(bar.GetOverRight(nullptr));
  EXPECT_FALSE(bar.GetOverLeft(nullptr));
  EXPECT_NEAR(bar.Node().right, axis.max_pos(), 1e-9);
  const CTRect<double> mark = bar.GetTriRectRight();
  const double gap = 2 * Penrune::ConvertPix::PixelAsInches().cx;
  EXPECT_NEAR(mark.left, bar.Node().right + gap, 1e-12);
  EXPECT_NEAR(mark.Width(), 0.1, 1e-12);
  EXPECT_NEAR(mark.Height(), 0.1, 1e-12);
  EXPECT_NEAR(mark.CenterPoint().y, 2.1, 1e-12);
  EXPECT_NEAR(bar.bounds().right, mark.right, 1e-12);

  auto marks = bar.buildContinuationTriangles();
  ASSERT_TRUE(marks);
  EXPECT_TRUE(kvn::test::MatchesGoldenText(Text(*marks), Data("bar_continuation_right.txt")));

  // A bar on the chart has no marks at all.
  CGEVENT& inside = Bar(Day(2024, 3, 3), Day(2024, 3, 5));
  inside.HorizontallyPlaceNode(axis, chartStart, chartEnd, 0.05, false);
  EXPECT_EQ(inside.buildContinuationTriangles(), nullptr);
  EXPECT_EQ(inside.GetNodeAndTriRect(), CTRect<double>(inside.Node().left, 2, inside.Node().right, 2.2));
}

TEST_F(BarEvent, WhereTheCaptionLies) {
  CGEVENT bar;
  bar.Node().SetRect(1, 1, 2, 1.2);
  struct Case {
    const char* name;
    CTRect<double> caption;
    bool inNode, left, right, top, bottom;
    int hit;  // InsideWhich of the caption's own rectangle
  };
  const Case cases[] = {
      {"inside", {1.1, 1.05, 1.9, 1.15}, true, false, false, false, false, 3},
      {"right", {2.075, 1.0, 3, 1.2}, false, false, true, false, false, 2},
      {"left", {0, 1.0, 0.925, 1.2}, false, true, false, false, false, 2},
      {"above", {1, 0.7, 2, 0.925}, false, true, true, true, false, 2},
      {"below", {1, 1.3, 2, 1.5}, false, true, true, false, true, 2},
  };
  bar.Caption().SetText("caption");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    bar.Caption().AbsSize(c.caption);
    EXPECT_EQ(bar.TextIsInNode(), c.inNode);
    EXPECT_EQ(bar.IsTextLeftOfEvent(), c.left);
    EXPECT_EQ(bar.IsTextRightOfEvent(), c.right);
    EXPECT_EQ(bar.IsTextTopAligned(), c.top);
    EXPECT_EQ(bar.IsTextBottomAligned(), c.bottom);
    EXPECT_EQ(bar.InsideWhich(c.caption), c.hit);
  }
  // Points: left and top edges belong to the rectangle, right and bottom not.
  bar.Caption().AbsSize(CTRect<double>(3, 3, 4, 4));
  EXPECT_EQ(bar.InsideWhich(1.0, 1.0), 1);
  EXPECT_EQ(bar.InsideWhich(2.0, 1.1), 0);
  EXPECT_EQ(bar.InsideWhich(3.0, 3.5), 2);
  // A caption without text is always in the node.
  bar.Caption().SetText("");
  EXPECT_TRUE(bar.TextIsInNode());
}

TEST_F(BarEvent, SameSizeTakesTheSmallerOrLargerArea) {
  auto expectRect = [](const CTRect<double>& r, double l, double t, double w, double h) {
    EXPECT_DOUBLE_EQ(r.left, l);
    EXPECT_DOUBLE_EQ(r.top, t);
    EXPECT_NEAR(r.Width(), w, 1e-12);
    EXPECT_NEAR(r.Height(), h, 1e-12);
  };
  CGEVENT bar;
  bar.Node().SetRect(1, 1, 2, 1.2);      // 0.2 square inch
  bar.Caption().SetRect(5, 5, 5.5, 5.2);  // 0.1
  bar.MakeSameSizeSmallest();
  expectRect(bar.Node(), 1, 1, 0.5, 0.2);
  expectRect(bar.Caption(), 5, 5, 0.5, 0.2);
  bar.Caption().SetRect(5, 5, 7, 6);
  bar.MakeSameSizeLargest();
  expectRect(bar.Node(), 1, 1, 2, 1);
  expectRect(bar.Caption(), 5, 5, 2, 1);
}

TEST_F(BarEvent, JournalRoundTripKeepsTheWholeEvent) {
  cEVENT event(&schema_);
  CGEVENT bar(&event);
  bar.Node().SetRect(1, 2, 3, 2.2);
  bar.Caption().SetRect(3.1, 2, 4, 2.2);
  bar.Caption().SetText("A caption");
  bar.SetTextPos(2);
  bar.SetOverhang(Delta(3, DTU_DAYS), Delta(2, DTU_MONTHS));
  std::vector<FieldPart> parts;
  bar.ChangeCaption(FieldPart(" ", KvnTypes::EVENT_PROP_START, 0), parts, 1);
  bar.ChangeCaption(FieldPart(" - ", KvnTypes::EVENT_PROP_PLACE, 0), parts, 1);
  bar.SetCaptionParts(parts);
  bar.SetMilitaryTimeMode(true, DTU_SECONDS);
  bar.gattachments().SetVisible(CGDocList::DOC_SOUND, true);
  ASSERT_TRUE(bar.jwrite(JOURNAL_OPERATIONS::ChangeBefore));

  CGEVENT back;
  ASSERT_TRUE(ReadBack(back));
  EXPECT_EQ(static_cast<const CTRect<double>&>(back.Node()), static_cast<const CTRect<double>&>(bar.Node()));
  EXPECT_EQ(static_cast<const CTRect<double>&>(back.Caption()), static_cast<const CTRect<double>&>(bar.Caption()));
  EXPECT_EQ(back.Caption().GetText(), "A caption");
  EXPECT_EQ(back.GetTextPos(), 2);
  EXPECT_EQ(back.GetOverLeft(), bar.GetOverLeft());
  EXPECT_EQ(back.GetOverRight(), bar.GetOverRight());
  EXPECT_EQ(back.GetCaptionOptions(), parts);
  EXPECT_TRUE(back.GetMilitaryTimeMode());
  EXPECT_EQ(back.GetFinestUnit(), DTU_SECONDS);
  EXPECT_TRUE(back.gattachments().IsShown(CGDocList::DOC_SOUND));
}
