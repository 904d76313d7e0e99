/*
 * Checks that a bitmap painter maps a part of its image onto a target rectangle and paints only
 * what lies in the visible rectangle. The direct route is tested on an ordinary surface, the
 * indirect ones on a surface switched to printing, where a hook, fading toward white and a key
 * colour also come in. Pixels are sampled well inside each coloured area, so scaling at the edges
 * does not disturb the comparisons.
 */
#include <gtest/gtest.h>

#include "InkSupport.h"
#include "Penrune/VBitmap.h"
#include "TestSupport.h"

using namespace Penrune;
using kvn::gdi::Bitmap;
using kvn::gdi::Color;
using penrune_test::near;
using penrune_test::Surface;

namespace {

// Four quadrants: red, green / blue, black.
std::unique_ptr<Bitmap> quadrants() {
  // Each quadrant has its own colour, so a sampled pixel tells which part of the source was mapped
  // there.
  auto b = std::make_unique<Bitmap>(20, 20, kvn::gdi::PixelFormat::RGB32);
  for (int y = 0; y < 20; ++y)
    for (int x = 0; x < 20; ++x)
      b->SetPixel(
          x, y, y < 10 ? (x < 10 ? Color(255, 0, 0) : Color(0, 255, 0)) : (x < 10 ? Color(0, 0, 255) : Color(0, 0, 0)));
  return b;
}

}  // namespace

TEST(VBitmap, PaintsTheSourcePartOntoTheTargetWithinTheVisiblePart) {
  const auto image = quadrants();
  VBitmap painter(image.get(), false);
  Surface s(100, 100);
  // The bottom-right quadrant (black) and its left neighbour, stretched
  // over 40 × 20; only the right half of the target is visible.
  EXPECT_TRUE(painter.paint(&s.dc, CRect(0, 10, 20, 20), CRect(), CRect(10, 10, 50, 30), CRect(30, 0, 100, 100)));
  // The 20 × 10 source part is doubled in size. Target x 20 comes from source x 5, which is blue
  // but hidden; x 40 comes from source x 15, which is black.
  EXPECT_TRUE(near(s.at(20, 20), 255, 255, 255));  // left half not visible
  EXPECT_TRUE(near(s.at(40, 20), 0, 0, 0));
  EXPECT_TRUE(near(s.at(55, 20), 255, 255, 255));  // beyond the target
  // Nothing to map: no division by an empty size.
  EXPECT_FALSE(painter.paint(&s.dc, CRect(0, 0, 0, 0), CRect(), CRect(0, 0, 10, 10), CRect(0, 0, 10, 10)));
  // A target without width, a visible part that misses the target and a null device context must
  // each be reported as nothing painted.
  EXPECT_FALSE(painter.paint(&s.dc, CRect(0, 0, 20, 20), CRect(), CRect(5, 5, 5, 9), CRect(0, 0, 10, 10)));
  EXPECT_FALSE(painter.paint(&s.dc, CRect(0, 0, 20, 20), CRect(), CRect(0, 0, 10, 10), CRect(50, 50, 60, 60)));
  EXPECT_FALSE(painter.paint(nullptr, CRect(0, 0, 20, 20), CRect(), CRect(0, 0, 10, 10), CRect(0, 0, 10, 10)));
}

TEST(VBitmap, ThePrinterPathRendersThroughAnOffscreenBitmap) {
  const auto image = quadrants();
  VBitmap painter(image.get(), true);
  painter.set_white_level(128);
  int hooked = 0;
  painter.set_prepaint_fn(
      [](const CRect& target, const CRect& visible, Bitmap& rendered, void* data) {
        ++*static_cast<int*>(data);
        // The target starts at 10 on the device but at 0 here: the hook gets coordinates relative
        // to the offscreen bitmap.
        EXPECT_EQ(target.left, 0);
        EXPECT_EQ(rendered.GetWidth(), visible.Width());
      },
      &hooked);
  Surface s(100, 100);
  s.dc.SetPrinting(true);
  EXPECT_TRUE(painter.paintIndirectLowResources(&s.dc, CRect(0, 0, 20, 20), CRect(), CRect(10, 10, 50, 50),
                                                CRect(0, 0, 100, 100)));
  // Only a lower bound, so the test does not fix how many passes the painter makes.
  EXPECT_GE(hooked, 1);
  // Faded halfway toward white: red becomes pink, black grey.
  EXPECT_TRUE(near(s.at(15, 15), 255, 127, 127, 3));
  EXPECT_TRUE(near(s.at(45, 45), 127, 127, 127, 3));
  EXPECT_TRUE(near(s.at(5, 5), 255, 255, 255));
}

TEST(VBitmap, AKeyColourStaysUnpaintedOnThePrinterPath) {
  auto image = std::make_unique<Bitmap>(10, 10, kvn::gdi::PixelFormat::RGB32);
  image->Clear(Color(255, 0, 255));
  image->SetPixel(5, 5, Color(0, 0, 255));
  VBitmap painter(image.get(), false);
  painter.set_has_transparency(true);
  Surface s(20, 20);
  // A green ground tells an unpainted pixel from one painted white or in the key colour.
  s.bmp.Clear(Color(0, 255, 0));
  s.dc.SetPrinting(true);
  painter.paintIndirect(&s.dc, CRect(0, 0, 10, 10), CRect(), CRect(0, 0, 10, 10), CRect(0, 0, 10, 10));
  EXPECT_TRUE(near(s.at(1, 1), 0, 255, 0));
  EXPECT_TRUE(near(s.at(5, 5), 0, 0, 255));
}
