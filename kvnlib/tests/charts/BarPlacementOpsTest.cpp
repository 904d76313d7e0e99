// The bar timeline's placement operations offered to callers: spans of
// dates on the axis, re-placing and re-sizing single bars, pictures kept
// below the axis, text boxes fitted to a zone, and the sort orders.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "ChartFixture.h"
#include "Penrune/ConvertPix.h"
#include "kvnlib/model/CGraphicEvs.h"
#include "kvnlib/objects/CGEVENT.h"
#include "kvnlib/primitives/CGImage.h"

namespace {

// Each test disturbs rectangles by hand or builds them outright, calls a CGTimeLine operation and
// compares the edges with values worked out separately. Tests that need bars first fill list_
// through Add and then call LaidOutBar, because the bar references they take exist only after a
// layout. Expected x positions come from the axis, either directly or through the helper that
// turns a bar's dates into a span. Table-driven tests print the row's name on failure. Positions
// are compared within this tolerance, and with exact equality where an operation must leave an
// edge alone.
constexpr double kPlaceEps = 1e-9;

class BarPlacementOps : public ChartTest {
 protected:
  // The index counts events in list_, in the order the test added them. The pointers are followed
  // unchecked, so call this only after LaidOutBar.
  CGEVENT& BarOf(int i) { return *list_[i].GetGraphicEventSet(0)->BarEv(); }

  // Finds the bar by address in the order GetBarEvents returns, which is the numbering handed to
  // ResizeNode and need not match list_. A bar that is not there gives -1, an index ResizeNode
  // refuses.
  int IndexOf(const CGEVENT& bar) {
    std::vector<CGEVENT*> bars;
    Bar().GetBarEvents(bars);
    const auto it = std::find(bars.begin(), bars.end(), &bar);
    return it == bars.end() ? -1 : static_cast<int>(it - bars.begin());
  }

  // The x-span of a bar's clipped dates on the axis.
  std::pair<double, double> DateSpan(const CGEVENT& bar) {
    tagBIGDATETIME s, e;
    bar.GetDateRange(s, e);
    double x0 = 0, x1 = 0;
    // This is the same conversion that TimeSpanIsClippedToTheTopAxis checks against the axis, so
    // the resize tests lean on that test.
    Bar().TimeSpanToChartSpan(s, e, x0, x1);
    return {x0, x1};
  }

  static tagBIGDATETIME Day(std::int64_t year) { return tagBIGDATETIME(BIGDATE(year, 1, 1)).GetEarliest(); }

  // Copies just the four edges, so a saved rectangle stays as it was when the node or caption it
  // came from moves.
  static CTRect<double> Rect(const CTRect<double>& r) { return CTRect<double>(r.left, r.top, r.right, r.bottom); }
};

TEST_F(BarPlacementOps, TimeSpanIsClippedToTheTopAxis) {
  Add("Early", Date(1900, 1, 1), Date(1910, 1, 1));
  Add("Late", Date(1990, 1, 1), Date(2000, 1, 1));
  CGTimeLine& chart = LaidOutBar();
  const CDeviceAxis& axis = chart.GetMainAxis();
  tagBIGDATETIME us, ue;
  ASSERT_TRUE(axis.GetUnitRange(&us, &ue));
  const tagBIGDATETIME mid1 = Day(1950), mid2 = Day(1960), before = Day(1700), after = Day(2300);
  const struct {
    const char* name;
    tagBIGDATETIME start, end;
    double x0, x1;
  } table[] = {
      {"inside", mid1, mid2, axis.GetPosFromDate(mid1), axis.GetPosFromDate(mid2)},
      {"starts before", before, mid2, axis.min_pos(), axis.GetPosFromDate(mid2)},
      {"ends after", mid1, after, axis.GetPosFromDate(mid1), axis.max_pos()},
      {"covers all", before, after, axis.min_pos(), axis.max_pos()},
  };
  // The outputs start at -100, so one that the call never wrote shows up as a wrong position.
  for (const auto& row : table) {
    double x0 = -100, x1 = -100;
    chart.TimeSpanToChartSpan(row.start, row.end, x0, x1);
    EXPECT_NEAR(x0, row.x0, kPlaceEps) << row.name;
    EXPECT_NEAR(x1, row.x1, kPlaceEps) << row.name;
  }
  // Unclipped, the dates 1700 and 2300 fall beyond the ends of the axis. Without this the clipping
  // rows could pass even if nothing were clipped.
  EXPECT_LT(axis.GetPosFromDate(before), axis.min_pos());
  EXPECT_GT(axis.GetPosFromDate(after), axis.max_pos());
  // A laid-out bar wider than the minimum spans exactly its dates' span.
  const auto [x0, x1] = DateSpan(BarOf(1));
  ASSERT_GT(x1 - x0, chart.MinimumBarWidth());
  EXPECT_NEAR(BarOf(1).Node().left, x0, kPlaceEps);
  EXPECT_NEAR(BarOf(1).Node().right, x1, kPlaceEps);
}

TEST_F(BarPlacementOps, ResizeNodeFollowsDatesAndKeepsTheCaptionsPlace) {
  Add("In", Date(1900, 1, 1), Date(1990, 1, 1));                                          // caption inside
  Add("A caption far too long to fit inside this bar", Date(1920, 1, 1), Date(1921, 1, 1));  // caption right
  Add("Left", Date(1940, 1, 1), Date(1941, 1, 1));
  Add("End", Date(2000, 1, 1));
  CGTimeLine& chart = LaidOutBar();

  // Inside: a node stretched by hand comes back to its dates, the caption
  // centred in it both ways, top and bottom kept.
  CGEVENT& in = BarOf(0);
  // ResizeNode treats a caption by where it stands relative to the node, so these checks make sure
  // the inside case is the one being tested.
  ASSERT_GE(in.Caption().left, in.Node().left);
  ASSERT_LE(in.Caption().right, in.Node().right);
  in.Node().left -= 0.4;
  in.Node().right += 0.9;
  in.Node().bottom += 0.2;
  // The caption moves 0.6 while the node's right edge moved 0.9, so it still lies between the
  // node's sides but is no longer centred.
  in.Caption().OffsetRect(0.6, 0.05);
  // Taken after the stretching, so the 0.2 added to the bottom must survive: only the left and
  // right edges follow the dates.
  const CTRect<double> inBefore = Rect(in.Node());
  ASSERT_TRUE(chart.ResizeNode(IndexOf(in)));
  const auto [inX0, inX1] = DateSpan(in);
  EXPECT_NEAR(in.Node().left, inX0, kPlaceEps);
  EXPECT_NEAR(in.Node().right, inX1, kPlaceEps);
  EXPECT_DOUBLE_EQ(in.Node().top, inBefore.top);
  EXPECT_DOUBLE_EQ(in.Node().bottom, inBefore.bottom);
  // The sum of two opposite edges is twice the centre, so equal sums mean equal centres.
  EXPECT_NEAR(in.Caption().left + in.Caption().right, in.Node().left + in.Node().right, kPlaceEps);
  EXPECT_NEAR(in.Caption().top + in.Caption().bottom, in.Node().top + in.Node().bottom, kPlaceEps);

  // Right of the node: the caption keeps its distance to the node's right
  // edge, though its left edge moves by another amount.
  CGEVENT& right = BarOf(1);
  ASSERT_GE(right.Caption().left, right.Node().right);
  right.Node().left -= 0.5;
  right.Node().right -= 0.2;
  // Measured after the node was moved, so it is 0.2 wider than the layout left it. That widened
  // gap is what must be kept, not the original one.
  const double rightGap = right.Caption().left - right.Node().right;
  const double rightTop = right.Caption().top;
  ASSERT_TRUE(chart.ResizeNode(IndexOf(right)));
  const auto [rX0, rX1] = DateSpan(right);
  EXPECT_NEAR(right.Node().left, rX0, kPlaceEps);
  EXPECT_NEAR(right.Node().right, rX1, kPlaceEps);
  EXPECT_NEAR(right.Caption().left - right.Node().right, rightGap, kPlaceEps);
  EXPECT_DOUBLE_EQ(right.Caption().top, rightTop);

  // Left of the node: the caption keeps its distance to the node's left
  // edge, though the node's right edge moves by another amount.
  CGEVENT& left = BarOf(2);
  // Sets the caption's right edge 0.1 to the left of the node. The next line widens that distance
  // to 0.35, so the caption is clearly on the left when ResizeNode looks.
  left.Caption().OffsetRect(left.Node().left - 0.1 - left.Caption().right, 0);
  left.Node().left += 0.25;
  left.Node().right += 0.5;
  // Runs from left edge to left edge, so it includes the caption's width and would also reveal a
  // caption that changed size.
  const double leftGap = left.Node().left - left.Caption().left;
  ASSERT_TRUE(chart.ResizeNode(IndexOf(left)));
  const auto [lX0, lX1] = DateSpan(left);
  EXPECT_NEAR(left.Node().left, lX0, kPlaceEps);
  EXPECT_NEAR(left.Node().right, lX1, kPlaceEps);
  EXPECT_NEAR(left.Node().left - left.Caption().left, leftGap, kPlaceEps);

  // Indexes just outside the range at both ends are refused with false.
  EXPECT_FALSE(chart.ResizeNode(-1));
  EXPECT_FALSE(chart.ResizeNode(list_.Length()));
}

TEST_F(BarPlacementOps, ReWrapLetsTheCaptionInsideWhereTheLayoutKeptItOut) {
  Add("Wide", Date(1900, 1, 1), Date(1990, 1, 1));
  Add("End", Date(2000, 1, 1));
  CGTimeLine& chart = LaidOutBar();
  CGEVENT& bar = BarOf(0);
  const CTRect<double> node = Rect(bar.Node());
  const CTRect<double> caption = Rect(bar.Caption());
  ASSERT_GE(caption.left, node.left);
  ASSERT_LE(caption.right, node.right);

  // Placed by the user (the first layout froze it): node moved right,
  // caption put beside it.
  ASSERT_FALSE(bar.CanAutoArrange());
  bar.Node().OffsetRect(1.0, 0);
  bar.Caption().OffsetRect(bar.Node().right + 0.1 - bar.Caption().left, 0);
  // The ordinary pass brings the node back but keeps the caption out.
  chart.AdjustEventsToTime();
  EXPECT_NEAR(bar.Node().left, node.left, kPlaceEps);
  EXPECT_GE(bar.Caption().left, bar.Node().right);

  // The ordinary pass has already put the node back, so it is moved again; otherwise only the
  // caption's return would be tested.
  bar.Node().OffsetRect(1.0, 0);
  // The null entry checks that a list holding one is accepted and the real bar beside it is still
  // handled.
  chart.ReWrapEventsToTime({&bar, nullptr});
  EXPECT_NEAR(bar.Node().left, node.left, kPlaceEps);
  EXPECT_NEAR(bar.Node().right, node.right, kPlaceEps);
  EXPECT_NEAR(bar.Caption().left, caption.left, kPlaceEps);
  EXPECT_NEAR(bar.Caption().top, caption.top, kPlaceEps);
}

TEST_F(BarPlacementOps, HeightsFollowTextsForAutomaticEventsOnly) {
  Add("Auto", Date(1900, 1, 1), Date(1950, 1, 1));
  Add("User", Date(1950, 1, 1), Date(2000, 1, 1));
  CGTimeLine& chart = LaidOutBar();
  CGEVENT& automatic = BarOf(0);
  CGEVENT& user = BarOf(1);
  // Worked out from the caption as laid out, before the node's height is disturbed.
  const double needed = automatic.Node().ComputeRequiredHeight(automatic.Caption(), 1, 1);
  ASSERT_GT(needed, 0.0);
  // The first layout froze every shown bar; one is given back to the layout.
  ASSERT_FALSE(user.CanAutoArrange());
  automatic.SetAutoArrange(true);
  ASSERT_TRUE(automatic.CanAutoArrange());
  // Both bars get the same height of 2.0 with their tops unchanged. The automatic one must then go
  // to the needed height, while the frozen one stays at 2.0.
  automatic.Node().bottom = automatic.Node().top + 2.0;
  user.Node().bottom = user.Node().top + 2.0;
  chart.AdjustEventsHeightToTexts();
  EXPECT_NEAR(automatic.Node().Height(), needed, kPlaceEps);
  EXPECT_NEAR(user.Node().Height(), 2.0, kPlaceEps);
}

TEST_F(BarPlacementOps, PicturesAboveTheLineMoveDownToIt) {
  Add("One", Date(1900, 1, 1), Date(1950, 1, 1));
  CGTimeLine& chart = LaidOutBar();
  // Pictures come to rest 0.075 below the top of the innermost rectangle. Since y grows downwards,
  // a negative offset in the table means above this line.
  const double line = chart.GetInnermostRect().top + 0.075;
  const double pixel = Penrune::ConvertPix::PixelAsInches().cy;
  // The rows fix the threshold: a visible picture a whole pixel above the line is moved, one half
  // a pixel above stays, and a hidden one is left alone however far up it is.
  const struct {
    const char* name;
    double bottom;  // relative to the line
    bool visible;
    double expected;  // the bottom afterwards, relative to the line
  } table[] = {
      {"far above", -1.5, true, 0},
      {"one pixel above", -pixel, true, 0},
      {"less than a pixel above", -0.5 * pixel, true, -0.5 * pixel},
      {"on the line", 0, true, 0},
      {"below", 0.7, true, 0.7},
      {"hidden above", -1.0, false, -1.0},
  };
  for (const auto& row : table) {
    CGImage picture;
    const double bottom = line + row.bottom;
    picture = CTRect<double>(1.0, bottom - 0.5, 2.0, bottom);
    picture.Show(row.visible);
    chart.AddPicture(picture);
  }
  chart.PlaceImagesInInnerRect();
  ASSERT_EQ(chart.Pictures().size(), std::size(table));
  for (std::size_t i = 0; i < std::size(table); ++i) {
    // Matching by index relies on the chart keeping the pictures in the order they were added.
    const CGImage& p = *chart.Pictures()[i];
    EXPECT_NEAR(p.bottom - line, table[i].expected, kPlaceEps) << table[i].name;
    // The height must still be 0.5, so the picture was shifted as a whole and not stretched down
    // to the line.
    EXPECT_NEAR(p.bottom - p.top, 0.5, kPlaceEps) << table[i].name;
    EXPECT_DOUBLE_EQ(p.left, 1.0) << table[i].name;
  }
}

TEST_F(BarPlacementOps, BoxesReWrapToTheZoneUnlessWithinAPixel) {
  LaidOutBar();
  const char* text = "Several words that need more than one line in an inch";
  const CTSize<double> pixel = Penrune::ConvertPix::PixelAsInches();
  BINDING_OBJ zone(CTRect<double>(0, 0, 1.0, 3.0));

  // What the text takes wrapped to an inch.
  CGAnnotation probe;
  DressChartBox(probe, CTRect<double>(0.5, 0.5, 4.0, 0.8), RGB(255, 255, 255), text);
  CTRect<double> wrapped(0.5, 0.5, 1.5, 0.8);
  TEXTOUT::CLineDescCollection lines;
  // Starts from a rectangle one inch wide, like the zone, and leaves in it the size the wrapped
  // text takes. The later cases are built from its right and bottom edges.
  CDeviceText::WordWrap(probe.Text().GetExpandedText().c_str(), probe.Text().GetFont(),
                        probe.Text().allow_break_word(), 0, &wrapped, &lines, true);
  ASSERT_GT(lines.Length(), 1);
  ASSERT_LE(wrapped.Width(), 1.0 + kPlaceEps);

  // The second box has the right width but is three pixels too short, so height alone triggers
  // wrapping. The third is half a pixel too wide and half a pixel too short, and must keep its own
  // edges.
  const struct {
    const char* name;
    CTRect<double> box;
    bool rewrapped;
  } table[] = {
      {"wider than the zone", CTRect<double>(0.5, 0.5, 4.0, 0.8), true},
      {"too short", CTRect<double>(0.5, 0.5, wrapped.right, wrapped.bottom - 3 * pixel.cy), true},
      {"within a pixel", CTRect<double>(0.5, 0.5, wrapped.right + 0.5 * pixel.cx, wrapped.bottom - 0.5 * pixel.cy),
       false},
  };
  std::vector<std::unique_ptr<CGAnnotation>> boxes;
  // The boxes are owned through unique_ptr, so these raw pointers stay valid when the owning
  // vector grows.
  std::vector<CGAnnotation*> pointers;
  for (const auto& row : table) {
    boxes.push_back(std::make_unique<CGAnnotation>());
    DressChartBox(*boxes.back(), row.box, RGB(255, 255, 255), text);
    pointers.push_back(boxes.back().get());
  }
  Bar().FitAnnotationsToZone(zone, pointers);
  for (std::size_t i = 0; i < std::size(table); ++i) {
    const CGAnnotation& box = *boxes[i];
    const CTRect<double> expected = table[i].rewrapped ? wrapped : table[i].box;
    EXPECT_NEAR(box.left, expected.left, kPlaceEps) << table[i].name;
    EXPECT_NEAR(box.top, expected.top, kPlaceEps) << table[i].name;
    EXPECT_NEAR(box.right, expected.right, kPlaceEps) << table[i].name;
    EXPECT_NEAR(box.bottom, expected.bottom, kPlaceEps) << table[i].name;
    if (table[i].rewrapped) {
      EXPECT_EQ(box.Text().GetLines().Length(), lines.Length()) << table[i].name;
      // The box's node must follow the new bounds too; the cast limits the comparison to the
      // rectangle.
      EXPECT_EQ(static_cast<const CTRect<double>&>(box.Node()), box.bounds()) << table[i].name;
    }
  }
}

TEST_F(BarPlacementOps, BindingHeightSumsVisibleBoxes) {
  CGAnnotation a, b, hidden;
  a.SetRect(0, 0, 1, 0.3);
  b.SetRect(0, 2, 1, 2.5);
  hidden.SetRect(0, 0, 1, 1.0);
  hidden.Show(false);
  // The height is the sum of the visible boxes plus 0.05 once: 0.3 + 0.5 + 0.05 = 0.85 for two.
  // The space between boxes does not count. An empty list gives 0, but a list with only hidden
  // boxes still gets the 0.05.
  const struct {
    const char* name;
    std::vector<CGAnnotation*> boxes;
    double height;
  } table[] = {
      {"empty", {}, 0.0},
      {"one", {&a}, 0.35},
      {"two", {&a, &b}, 0.85},
      {"hidden only", {&hidden}, 0.05},
      {"with hidden", {&a, &hidden, &b}, 0.85},
  };
  for (const auto& row : table) {
    // The bottom starts at 9.0, far below each expected result, so it must be set from the top and
    // not merely grown: two boxes give 1.85.
    CTRect<double> rect(2.0, 1.0, 5.0, 9.0);
    CGTimeLine::AdjustBindingHeightToAnnotations(row.boxes, rect);
    EXPECT_NEAR(rect.bottom, 1.0 + row.height, kPlaceEps) << row.name;
    EXPECT_EQ(rect.top, 1.0) << row.name;
    EXPECT_EQ(rect.left, 2.0) << row.name;
    EXPECT_EQ(rect.right, 5.0) << row.name;
  }
}

TEST_F(BarPlacementOps, CallerOrdersAreThreeWay) {
  Add("A", Date(1900, 1, 1), Date(1950, 1, 1));
  Add("B", Date(1950, 1, 1), Date(2000, 1, 1));
  Add("C", Date(1960, 1, 1), Date(1970, 1, 1));
  LaidOutBar();
  CGEVENT* a = &BarOf(0);
  CGEVENT* b = &BarOf(1);
  CGEVENT* c = &BarOf(2);
  a->Node().SetRect(0, 0, 2, 1);    // area 2
  b->Node().SetRect(5, 5, 6, 8);    // area 3
  c->Node().SetRect(-1, 0, 1, 1);   // area 2
  // The larger area sorts first, so a (2) against b (3) gives 1. Bars a and c differ in shape and
  // place but tie at 0.
  const struct {
    const CGEVENT *left, *right;
    int expected;
  } areas[] = {{a, b, 1}, {b, a, -1}, {a, c, 0}, {b, b, 0}};
  for (const auto& row : areas)
    EXPECT_EQ(CGTimeLine::CompareArea(row.left, row.right), row.expected) << row.left << " " << row.right;

  const std::vector<CGEVENT*> bars = {a, b, c};
  for (CGEVENT* x : bars)
    for (CGEVENT* y : bars) {
      // Built from two less-than tests, so the expected value is exactly -1, 0 or 1, and 0 when a
      // bar meets itself.
      const int byData = x->GetEvent() < y->GetEvent() ? -1 : (y->GetEvent() < x->GetEvent() ? 1 : 0);
      const int byPointer = x < y ? -1 : (y < x ? 1 : 0);
      EXPECT_EQ(CGTimeLine::CompareGEventsData(x, y), byData);
      EXPECT_EQ(CGTimeLine::ComparePointers(x, y), byPointer);
      EXPECT_EQ(CGTimeLine::ComparePointers(y, x), -byPointer);
    }
  // Usable as sort orders.
  std::vector<CGEVENT*> sorted = {c, a, b};
  std::sort(sorted.begin(), sorted.end(),
            [](const CGEVENT* x, const CGEVENT* y) { return CGTimeLine::CompareArea(x, y) < 0; });
  // Only the front is checked, because a and c tie on area and std::sort may leave them in either
  // order.
  EXPECT_EQ(sorted.front(), b);
}

}  // namespace
