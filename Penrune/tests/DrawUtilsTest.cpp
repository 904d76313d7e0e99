/*
 * Paints lines, rectangles, arrows, triangles and dots on small white surfaces and reads single
 * pixels back to see where the shapes begin and end. The tests also cover the page measures taken
 * from a device, and how a clip region, a window origin or a visible rectangle shifts or cuts what
 * is drawn.
 */
#include "Penrune/DrawUtils.h"

#include <gtest/gtest.h>

#include "TestSupport.h"

using kvn::gdi::Color;
using kvn::gdi::LogBrush;
using kvn::gdi::RectF;
using kvn::gdi::Region;
using penrune_test::Surface;

namespace {

// Looks at red alone, so black and blue count as dark while white and pure red do not.
bool dark(const Surface& s, int x, int y) { return s.at(x, y).GetR() < 128; }

// Counts the columns from x0 up to, but not including, x1.
int darkInRow(const Surface& s, int y, int x0, int x1) {
  int n = 0;
  for (int x = x0; x < x1; ++x) n += dark(s, x, y);
  return n;
}

}  // namespace

TEST(DrawUtils, DeviceMeasures) {
  Surface s(10, 10);
  // The first pair is the printable size and the second the whole page; the true width and height
  // come out 24 less than the printable ones.
  s.dc.SetPageMetrics(1000, 800, 1100, 850);
  EXPECT_EQ(true_width(&s.dc), 976);
  EXPECT_EQ(true_height(&s.dc), 776);
  EXPECT_EQ(page_area(&s.dc), CRect(0, 0, 1100, 850));
  EXPECT_EQ(printable_area(&s.dc), CRect(0, 0, 1000, 800));
}

TEST(DrawUtils, LinesAreClampedToTheClipBox) {
  Surface s(100, 40);
  // The region is given as x, y, width and height, so it spans columns 20 to 59, which makes 40
  // dark pixels.
  Region clip(RectF(20, 0, 40, 40));
  s.dc.SelectClipRgn(&clip);
  DrawLine(-500, 10, 500, 10, &s.dc);
  EXPECT_EQ(darkInRow(s, 10, 0, 100), 40);
  EXPECT_TRUE(dark(s, 20, 10));
  EXPECT_FALSE(dark(s, 19, 10));
  // From here on drawing is shifted by (-7, -3), so the line at y 20 would land on row 17.
  // DrawLine must leave this origin as it found it.
  s.dc.SetWindowOrg(7, 3);
  DrawLine(200, 20, 300, 20, &s.dc);  // wholly outside
  EXPECT_EQ(darkInRow(s, 17, 0, 100), 0);
  EXPECT_EQ(s.dc.GetWindowOrg(), CPoint(7, 3));
  DrawLine(27, 33, 50, 33, &s.dc);  // moved by the origin: row 30 from x 20
  EXPECT_TRUE(dark(s, 25, 30));
  EXPECT_FALSE(dark(s, 25, 33));
}

TEST(DrawUtils, OutlineEdgesFollowTheirBits) {
  Surface s(40, 40);
  // 5 is bits 1 and 4, which give the top and left edges; 15 sets all four. Right and bottom edges
  // fall on coordinate 30 itself.
  DrawOutlineRect(CRect(10, 10, 30, 30), nullptr, &s.dc, 5);
  EXPECT_TRUE(dark(s, 20, 10));   // top
  EXPECT_TRUE(dark(s, 10, 20));   // left
  EXPECT_FALSE(dark(s, 30, 20));  // right
  EXPECT_FALSE(dark(s, 20, 30));  // bottom
  Surface all(40, 40);
  DrawOutlineRect(CRect(10, 10, 30, 30), nullptr, &all.dc, 15);
  EXPECT_TRUE(dark(all, 30, 20));
  EXPECT_TRUE(dark(all, 20, 30));
}

TEST(DrawUtils, RectanglesStopOneInchBeyondTheVisibleArea) {
  Surface s(400, 400);
  s.dc.SelectBrush(LogBrush{false, RGB(0, 0, 255)});
  const CRect visible(100, 100, 200, 200);
  // The far edges are cut to 200 + 96 = 296, then the visible corner is taken off, leaving 50 to
  // 196. The right edge is exclusive, so column 195 is the last one painted.
  DrawRectangle(CRect(150, 150, 10000, 10000), &visible, &s.dc);
  // Relative to the visible corner: (50, 50) to 100 + 96 on each axis.
  EXPECT_EQ(s.at(100, 100), Color(255, 0, 0, 255));
  EXPECT_EQ(s.at(195, 100), Color(255, 0, 0, 0));  // its right edge
  EXPECT_EQ(s.at(197, 100), Color(255, 255, 255, 255));
  Surface none(400, 400);
  DrawRectangle(CRect(300, 300, 350, 350), &visible, &none.dc);  // does not touch the visible area
  EXPECT_EQ(none.at(10, 10), Color(255, 255, 255, 255));
  EXPECT_EQ(none.at(300, 300), Color(255, 255, 255, 255));
}

TEST(DrawUtils, ArrowsHaveHeadsAndAShaft) {
  Surface s(140, 40);
  s.dc.SelectBrush(LogBrush{false, RGB(0, 0, 0)});
  // The flag asks for a head at both ends; with false only the right end gets one.
  DrawArrow(CRect(20, 10, 120, 30), nullptr, &s.dc, true);
  // Shaft from 24 to 116 (92 pixels) on row 20, heads 4 pixels long.
  EXPECT_EQ(darkInRow(s, 20, 24, 116), 92);
  EXPECT_TRUE(dark(s, 118, 20));
  EXPECT_TRUE(dark(s, 21, 20));
  EXPECT_TRUE(dark(s, 116, 17));  // the head's base is 4 pixels high each side
  EXPECT_FALSE(dark(s, 60, 17));
  Surface one(140, 40);
  one.dc.SelectBrush(LogBrush{false, RGB(0, 0, 0)});
  DrawArrow(CRect(20, 10, 120, 30), nullptr, &one.dc, false);
  EXPECT_FALSE(dark(one, 21, 17));
  EXPECT_TRUE(dark(one, 116, 17));
}

TEST(DrawUtils, TrianglesAndDots) {
  Surface s(60, 60);
  s.dc.SelectBrush(LogBrush{false, RGB(255, 0, 0)});
  // The slanted side runs along x + y = 60, so (20, 20) is filled and (45, 45) stays white. On the
  // top side, dark tells the black outline from the red fill.
  DrawTriangle(CPoint(10, 10), CPoint(50, 10), CPoint(10, 50), &s.dc);
  EXPECT_EQ(s.at(20, 20), Color(255, 255, 0, 0));
  EXPECT_TRUE(dark(s, 30, 10));  // outlined
  EXPECT_EQ(s.at(45, 45), Color(255, 255, 255, 255));
  Surface d(60, 60);
  d.dc.SelectBrush(LogBrush{false, RGB(0, 0, 255)});
  const CRect visible(20, 20, 60, 60);
  // Less the visible corner the dot covers 10 to 30, centred on (20, 20). (40, 40) would be its
  // centre had it not been shifted.
  DrawDot(CRect(30, 30, 50, 50), &visible, &d.dc);  // relative to the visible corner
  EXPECT_EQ(d.at(20, 20), Color(255, 0, 0, 255));
  EXPECT_EQ(d.at(40, 40), Color(255, 255, 255, 255));
}
