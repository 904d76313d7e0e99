/*
 * Checks the state a canvas keeps for the commands played on it: the aspect between bounds and
 * destination, the colour list, the stack of states, the path bounds and the clipping. Colours are
 * stored as pushed and converted when read, so greyscale and print settings affect colours already
 * in the list. The clipping tests pair each clip with its undoing and check that the drawing
 * target ends up unclipped.
 */
#include "Penrune/VectorCanvas.h"

#include <gtest/gtest.h>

#include "Penrune/PaintCommands.h"
#include "TestSupport.h"

using namespace Penrune;
using kvn::gdi::Color;

TEST(VectorCanvas, AspectScalesBoundsIntoTheDestination) {
  VectorCanvas c;
  EXPECT_DOUBLE_EQ(c.AspectX(), 1.0);
  EXPECT_FLOAT_EQ(c.Aspect(), 1.0f);
  // Each axis divides the bounds in screen pixels by the destination size: 192 / 96 = 2 across and
  // 96 / 192 = 0.5 down in the third case. The single aspect is the larger of the two, and an
  // empty destination counts as 1.
  c.set_bounds(CTRect<double>(0, 0, 2, 1));  // 192 × 96 screen pixels
  struct Case {
    CRect dest;
    double ax, ay;
  } cases[] = {
      {CRect(0, 0, 96, 48), 2.0, 2.0},
      {CRect(0, 0, 384, 192), 0.5, 0.5},
      {CRect(0, 0, 96, 192), 2.0, 0.5},
      {CRect(), 1.0, 1.0},
  };
  for (const auto& k : cases) {
    c.set_dest_rect(&k.dest);
    EXPECT_DOUBLE_EQ(c.AspectX(), k.ax);
    EXPECT_DOUBLE_EQ(c.AspectY(), k.ay);
    EXPECT_FLOAT_EQ(c.Aspect(), float(std::max(k.ax, k.ay)));
  }
  // Bounds of a single point have no width: the aspect stays usable.
  const CRect dest(0, 0, 100, 100);
  c.set_dest_rect(&dest);
  c.set_bounds(CTRect<double>(1, 1, 1, 1));
  EXPECT_DOUBLE_EQ(c.AspectX(), 1.0);
  EXPECT_FLOAT_EQ(c.Aspect(), 1.0f);
  c.set_dest_rect(nullptr);
  EXPECT_EQ(c.devicePoint(CTPoint<double>(1, 0.5)).X, 96.0f);  // no destination: no offset
}

TEST(VectorCanvas, GreyscaleUsesLuminanceWeights) {
  VectorCanvas c;
  c.set_greyscale(true);
  // The three greys add up to 254, yet white must give 255, so the weighted channels have to be
  // summed before the fraction is dropped.
  struct Case {
    Color in;
    int grey;
  } cases[] = {{Color(255, 0, 0), 54}, {Color(0, 255, 0), 182}, {Color(0, 0, 255), 18}, {Color(255, 255, 255), 255}};
  for (const auto& k : cases) {
    c.pushColor(k.in);
    const Color out = c.color(-1);
    EXPECT_EQ(out.GetR(), k.grey);
    EXPECT_EQ(out.GetG(), k.grey);
    EXPECT_EQ(out.GetB(), k.grey);
    EXPECT_EQ(out.GetA(), 255);
  }
  c.pushColor(Color(100, 255, 0, 0));
  EXPECT_EQ(c.color(-1).GetA(), 100);
}

TEST(VectorCanvas, LowQualityPrintingComposesOverWhite) {
  penrune_test::Surface s(4, 4);
  VectorCanvas c;
  c.m_pDC = &s.dc;
  const Color translucent(128, 0, 0, 0);
  c.pushColor(translucent);
  EXPECT_EQ(c.color(-1), translucent);  // the screen: unchanged
  s.dc.SetPrinting(true);
  // Black at alpha 128 lets 127 parts of white through and comes out opaque. The colour was pushed
  // only once; changing the settings changes what the next read returns.
  EXPECT_EQ(c.color(-1), Color(255, 127, 127, 127));
  c.set_high_print_quality(true);
  EXPECT_EQ(c.color(-1), translucent);
  // High quality is switched off first, so that the preview alone accounts for the unchanged
  // colour.
  c.set_high_print_quality(false);
  s.dc.SetPreview(true);
  EXPECT_TRUE(c.isPrintPreview());
  EXPECT_EQ(c.color(-1), translucent);
}

TEST(VectorCanvas, ColourListAccess) {
  VectorCanvas c;
  Color stored(1);
  EXPECT_EQ(c.popColor(&stored), Color(0));
  EXPECT_EQ(stored, Color(1));  // untouched
  EXPECT_EQ(c.color(0, &stored), Color(0));  // invalid index: colour 0
  EXPECT_EQ(stored, Color(1));
  // Pushing returns the new index. Negative indexes count from the end, so with two colours -1 is
  // the latest, -2 the first and -3 is out of range.
  EXPECT_EQ(c.pushColor(Color(255, 1, 2, 3)), 0);
  EXPECT_EQ(c.pushColor(Color(255, 4, 5, 6)), 1);
  EXPECT_EQ(c.color(-1), Color(255, 4, 5, 6));
  EXPECT_EQ(c.color(-2), Color(255, 1, 2, 3));
  EXPECT_EQ(c.color(-3), Color(0));
  EXPECT_EQ(c.popColor(), Color(255, 4, 5, 6));
  EXPECT_EQ(c.numColors(), 1);
  c.clearColors();
  EXPECT_EQ(c.numColors(), 0);
}

TEST(VectorCanvas, StatesNestAndNeverRunOut) {
  VectorCanvas c;
  c.pushColor(Color(255, 9, 9, 9));
  c.pushState();
  EXPECT_EQ(c.numColors(), 1);  // a copy of the state below
  c.pushColor(Color(255, 1, 1, 1));
  c.path().AddLine(0, 0, 5, 5);
  // Dropping the state takes the added colour and the path with it, and the list is back to its
  // single entry.
  c.popState();
  EXPECT_EQ(c.numColors(), 1);
  EXPECT_TRUE(c.path().IsEmpty());
  c.popState();  // the only state: a fresh one takes its place
  EXPECT_EQ(c.stateDepth(), 1);
  EXPECT_EQ(c.numColors(), 0);
}

TEST(VectorCanvas, PathBoundsRoundTheFarEdges) {
  VectorCanvas c;
  c.path().AddLine(10.2f, 5.0f, 20.6f, 7.0f);
  EXPECT_EQ(c.getPathBounds(), CRect(10, 5, 21, 7));
}

TEST(VectorCanvas, ClipOfAZeroWidthRectangleAppliesOnlyTheRegion) {
  penrune_test::Surface s(40, 40);
  VectorCanvas c;
  c.m_pDC = &s.dc;
  // Used as a clip, a rectangle without width would hide everything, so red at (5, 5) shows that
  // it was skipped, while white at (30, 5) shows that the region still applies.
  const CRect noWidth(10, 0, 10, 40);
  c.set_dest_clip_rect(&noWidth);
  c.region().Intersect(kvn::gdi::RectF(0, 0, 20, 40));
  auto g = c.createGraphics();
  kvn::gdi::Region saved;
  c.clip(g.get(), nullptr, &saved);
  EXPECT_TRUE(saved.IsInfinite());
  g->FillRectangle(kvn::gdi::SolidBrush(Color(255, 0, 0)), kvn::gdi::RectF(0, 0, 40, 40));
  EXPECT_EQ(s.at(5, 5), Color(255, 255, 0, 0));
  EXPECT_EQ(s.at(30, 5), Color(255, 255, 255, 255));
  // Passing the saved region back restores the clip from before, here an unlimited one.
  c.clip(g.get(), &saved, nullptr);
  EXPECT_TRUE(g->GetClip().IsInfinite());
}

TEST(VectorCanvas, DeviceClipBracketsAreBalanced) {
  penrune_test::Surface s(40, 40);
  VectorCanvas c;
  c.m_pDC = &s.dc;
  const CRect clip(0, 0, 20, 20);
  c.set_dest_clip_rect(&clip);
  c.region().Intersect(kvn::gdi::RectF(10, 0, 30, 40));
  c.clip();
  RECT box;
  s.dc.GetClipBox(&box);
  // The device clip is the overlap of both limits: x from 10, where the region starts, to 20,
  // where the rectangle ends.
  EXPECT_EQ(CRect(box), CRect(10, 0, 20, 20));
  c.unclip();
  // GetClipRgn returns 0 when the device context has no clip region.
  EXPECT_EQ(s.dc.GetClipRgn(nullptr), 0);
  c.unclip();  // one too many: nothing happens
  EXPECT_EQ(s.dc.GetClipRgn(nullptr), 0);
}
