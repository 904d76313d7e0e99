/*
 * Checks how a drawing is cut into a grid of pages, first the count and then the queues built for
 * each page. A page queue holds the page clip, then the content moved to the page's origin, then
 * the repeated band on rows that have one. The tests reach into these children by index, so they
 * depend on that order. Sizes are in the drawing's own units.
 */
#include "Penrune/Paginate.h"

#include <gtest/gtest.h>

#include "Penrune/PaintCommands.h"
#include "TestSupport.h"

using namespace Penrune;

namespace {

CTSize<int> count(CTRect<double> drawing, CTRect<double> band, double w, double h) {
  return Paginate::pageCount(drawing, band, CTSize<double>(w, h));
}

// A band without extent takes no height from the pages.
const CTRect<double> kNoBand(0, 0, 0, 0);

std::shared_ptr<VectorQueue> rectangle(double l, double t, double r, double b) {
  return penrune_test::queueFromText("MoveTo x " + std::to_string(l) + " y " + std::to_string(t) + " \nLineTo x " +
                                     std::to_string(r) + " y " + std::to_string(t) + " \nLineTo x " +
                                     std::to_string(r) + " y " + std::to_string(b) + " \nLineTo x " +
                                     std::to_string(l) + " y " + std::to_string(b) + " \nFill \n");
}

}  // namespace

TEST(Paginate, PageCountCases) {
  // A small overrun is measured against the page: 0.08 of 8.5 is 0.0094 and adds no column, while
  // 0.1 of 8.5 is 0.0118 and does. A drawing from 9 to 12 is only 3 wide but needs two columns,
  // since 12 / 8.5 is 1.41. A page side of zero or less gives -1 for both counts.
  struct Case {
    CTRect<double> drawing, band;
    double w, h;
    int cols, rows;
  } cases[] = {
      {{0, 0, 8.58, 5}, kNoBand, 8.5, 11, 1, 1},    // overruns by less than a hundredth
      {{0, 0, 8.6, 5}, kNoBand, 8.5, 11, 2, 1},
      {{0, 0, 0.08, 0.08}, kNoBand, 8.5, 11, 1, 1},  // tiny, but not nothing
      {{0, 0, 5, 20}, {0, 0, 5, 1}, 8.5, 10, 1, 3},  // (20 − 1) / (10 − 1) = 2.11
      {{0, 0, 5, 20}, kNoBand, 8.5, 10, 1, 2},
      {{9, 0, 12, 5}, kNoBand, 8.5, 11, 2, 1},      // counted from the origin
      {{0, 0, 0, 0}, kNoBand, 8.5, 11, 0, 0},       // no extent
      {{0, 0, 5, 5}, kNoBand, 0, 11, -1, -1},
      {{0, 0, 5, 5}, kNoBand, 8.5, -1, -1, -1},
  };
  for (const auto& c : cases) {
    const CTSize<int> n = count(c.drawing, c.band, c.w, c.h);
    EXPECT_EQ(n.cx, c.cols) << c.drawing.right << " x " << c.drawing.bottom;
    EXPECT_EQ(n.cy, c.rows) << c.drawing.right << " x " << c.drawing.bottom;
  }
}

TEST(Paginate, PageClipIsARectangleAndAnIntersectingClip) {
  VectorQueue q;
  Paginate::buildPageClip(q, CTSize<double>(2, 3));
  // Commands 0 to 4 trace the rectangle and command 5 is the clip.
  ASSERT_EQ(q.num_commands(), 6);
  EXPECT_EQ(q.command(0)->commandNameAsStr(), "MoveTo");
  EXPECT_EQ(q.command(4)->commandNameAsStr(), "LineTo");
  EXPECT_DOUBLE_EQ(static_cast<Clip*>(q.command(5).get())->getClipMode(), 1);
  EXPECT_EQ(q.bounds(), CTRect<double>(0, 0, 2, 3));
}

TEST(Paginate, PagesWithoutABand) {
  auto drawing = std::make_shared<VectorQueue>();
  drawing->insert(rectangle(1, 1, 2, 2), -1);
  drawing->insert(rectangle(9, 1, 10, 2), -1);
  PageGrid rows;
  // The right edge at 10 passes the page width of 8.5, so there are two columns in one row.
  Paginate::queueToPages(drawing, drawing->bounds(), CTSize<double>(8.5, 11), rows, nullptr);
  ASSERT_EQ(rows.size(), 1u);
  ASSERT_EQ(rows[0].size(), 2u);
  // First child: the page clip; second: the content, moved to the page origin.
  VectorQueue& second = *rows[0][1];
  ASSERT_EQ(second.num_commands(), 2);
  VectorQueue* content = second.command(1)->asQueue();
  ASSERT_NE(content, nullptr);
  // A child that misses the page leaves an empty queue behind, so the children keep their indexes.
  EXPECT_EQ(content->command(0)->asQueue()->num_commands(), 0);  // the first rectangle misses this page
  // The second page starts at 8.5, so 9 to 10 becomes 0.5 to 1.5.
  EXPECT_EQ(content->command(1)->asQueue()->bounds(), CTRect<double>(0.5, 1, 1.5, 2));
  EXPECT_NE(content->command(0)->asQueue()->commandNameAsStr(), "Clip");
  EXPECT_EQ(drawing->command(1)->asQueue()->bounds(), CTRect<double>(9, 1, 10, 2));  // the drawing is untouched
}

TEST(Paginate, BandRepeatsAtTheBottomOfEveryRowButTheLast) {
  auto drawing = std::make_shared<VectorQueue>();
  drawing->insert(rectangle(0.5, 0.5, 4, 19.5), -1);
  auto band = rectangle(0, 0, 5, 1);
  PageGrid rows;
  // The band takes 1 of each page's 10, which leaves 9 for content: (20 − 1) / 9 is 2.11, so three
  // rows.
  Paginate::queueToPages(drawing, CTRect<double>(0, 0, 5, 20), CTSize<double>(8.5, 10), rows, band);
  ASSERT_EQ(rows.size(), 3u);
  for (std::size_t i = 0; i < rows.size(); ++i) {
    ASSERT_EQ(rows[i].size(), 1u);
    VectorQueue& page = *rows[i][0];
    const bool last = i + 1 == rows.size();
    EXPECT_EQ(page.num_commands(), last ? 2 : 3) << i;
    VectorQueue* content = page.command(1)->asQueue();
    // The content clip stops at 9 on the last row too, although no band is added there.
    EXPECT_EQ(content->command(0)->asQueue()->bounds(), CTRect<double>(0, 0, 8.5, 9));  // the content clip
    if (!last) {
      EXPECT_EQ(page.command(2)->asQueue()->bounds(), CTRect<double>(0, 9, 5, 10));  // band on the bottom edge
    }
  }
  // Placing the band on the pages leaves the caller's queue where it was.
  EXPECT_EQ(band->bounds(), CTRect<double>(0, 0, 5, 1));
}
