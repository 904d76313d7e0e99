/*
 * Exercises the CGdiPlus helpers, the free functions for 32-bit bitmaps and DibPainter on tiny
 * bitmaps and surfaces. Most checks read single pixels or points chosen just inside or outside an
 * edge worked out by hand, so a rounding change shows up as a wrong pixel. The clip tests also
 * check that a drawing context is left without a clip once the work is undone.
 */
#include "Penrune/CGdiPlus.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "Penrune/DibPainter.h"
#include "TestSupport.h"
#include "testsupport/ScratchFolder.h"

using namespace Penrune;
using namespace kvn::gdi;

namespace {

// The folder is a static local, so it is made once and the files of later calls land beside the
// earlier ones.
std::string tmpPath(const char* name) {
  static const kvn::test::ScratchFolder folder("penrune");
  return folder.file(name);
}

}  // namespace

TEST(CGdiPlus, PicturesAreSavedByExtension) {
  EXPECT_EQ(CGdiPlus::MimeTypeOf("JPG"), "image/jpeg");
  // Users type the long forms too; both must save.
  EXPECT_EQ(CGdiPlus::MimeTypeOf(".jpeg"), "image/jpeg");
  EXPECT_EQ(CGdiPlus::MimeTypeOf("TIFF"), "image/tiff");
  EXPECT_EQ(CGdiPlus::MimeTypeOf("Tif"), "image/tiff");
  EXPECT_EQ(CGdiPlus::MimeTypeOf("png"), "image/png");
  EXPECT_EQ(CGdiPlus::MimeTypeOf("gif"), "image/gif");
  EXPECT_EQ(CGdiPlus::MimeTypeOf("bmp"), "image/bmp");
  EXPECT_EQ(CGdiPlus::MimeTypeOf("svg"), "");

  Bitmap bmp(8, 8, PixelFormat::RGB32);
  const std::string png = tmpPath("saved.PNG");
  // Removed first, so that finding the file afterwards proves this save wrote it. The upper-case
  // extension must work as well.
  std::filesystem::remove(png);
  EXPECT_TRUE(CGdiPlus::SaveImage(bmp, png));
  EXPECT_TRUE(std::filesystem::exists(png));
  EXPECT_FALSE(CGdiPlus::SaveImage(bmp, tmpPath("noextension")));
  EXPECT_FALSE(CGdiPlus::SaveImage(bmp, tmpPath("picture.svg")));
  auto bytes = CGdiPlus::SaveImageToMemory(bmp, "png");
  ASSERT_TRUE(bytes);
  // A PNG file starts with the byte 0x89 followed by the letters PNG, so the second byte is P.
  EXPECT_EQ((*bytes)[1], 'P');
  EXPECT_EQ(CGdiPlus::SaveImageToMemory(bmp, "xyz"), nullptr);
}

TEST(CGdiPlus, RoundedRectanglesLimitTheirRadius) {
  GraphicsPath path;
  // A radius of 20 would need a height of 40; with 10 there is room for only half of that side, 5.
  // The bounds must still be the full rectangle.
  CGdiPlus::BuildRoundedRectanglePath(path, CRect(0, 0, 40, 10), 20);
  const RectF b = path.GetBounds();
  EXPECT_FLOAT_EQ(b.Width, 40);
  EXPECT_FLOAT_EQ(b.Height, 10);
  // The top edge starts where the top-left corner of radius 5 ends.
  bool found = false;
  for (const PointF& p : path.Points()) found = found || (p.Y == 0 && std::abs(p.X - 5) < 1e-4);
  EXPECT_TRUE(found);
  EXPECT_TRUE(path.Types().back() & GraphicsPath::kClose);
}

TEST(CGdiPlus, TransparentRegionsScaleInFloatingPoint) {
  Bitmap key(3, 1, PixelFormat::RGB32);
  key.SetPixel(0, 0, Color(255, 0, 255));
  key.SetPixel(1, 0, Color(0, 0, 0));
  key.SetPixel(2, 0, Color(255, 0, 255));
  // 3 pixels onto 4 device pixels: 1.333 each; the middle pixel covers 1.333..2.667.
  auto region = CGdiPlus::CreateTransparentRegion(nullptr, CRect(10, 0, 14, 4), key, RGB(255, 0, 255), false, false);
  // Shifted by the left edge 10, the middle pixel covers 11.333 to 12.667. Edges rounded to whole
  // pixels, 11 and 13, would wrongly take in 11.2 and 12.8.
  ASSERT_TRUE(region);
  EXPECT_FALSE(region->IsVisible(PointF(11.2f, 2)));
  EXPECT_TRUE(region->IsVisible(PointF(11.5f, 2)));
  EXPECT_TRUE(region->IsVisible(PointF(12.5f, 2)));
  EXPECT_FALSE(region->IsVisible(PointF(12.8f, 2)));
  // With the fifth argument true the region is the reverse: the pixels of the key colour are in
  // it, and the black middle one is not.
  auto keyed = CGdiPlus::CreateTransparentRegion(nullptr, CRect(0, 0, 3, 1), key, RGB(255, 0, 255), true, false);
  EXPECT_TRUE(keyed->IsVisible(PointF(0.5f, 0.5f)));
  EXPECT_FALSE(keyed->IsVisible(PointF(1.5f, 0.5f)));
}

TEST(CGdiPlus, DibHelpers) {
  std::unique_ptr<Bitmap> argb;
  ASSERT_TRUE(CreateArgbDib(argb, CSize(4, 4)));
  EXPECT_EQ(argb->GetPixel(2, 2).GetA(), 0);
  std::unique_ptr<Bitmap> dib;
  // A width of zero must fail and leave the pointer null.
  EXPECT_FALSE(CreateDib32(nullptr, dib, 0, 5));
  EXPECT_EQ(dib, nullptr);
  ASSERT_TRUE(CreateDib32(nullptr, dib, 4, 4));
  dib->Clear(Color(255, 0, 0, 255));
  // The size limits the fade to columns 0 and 1, so column 3 keeps its blue. At 128, about half
  // way to white, red and green go from 0 to 127, while blue is already at 255.
  FadeDibToWhite(*dib, CSize(2, 4), 128);
  EXPECT_EQ(dib->GetPixel(0, 0), Color(255, 127, 127, 255));
  EXPECT_EQ(dib->GetPixel(3, 0), Color(255, 0, 0, 255));

  Bitmap target(4, 4, PixelFormat::RGB32), source(2, 2, PixelFormat::RGB32);
  source.Clear(Color(255, 200, 200, 200));
  // At (-1, 3) the source's left column falls at x = -1 and its lower row at y = 4, both outside
  // the target. A weight of 256 replaces the pixel entirely, giving exactly 200.
  BlendDib(target, source, CPoint(-1, 3), 256);  // only the top-right source pixel lands, at (0, 3)
  EXPECT_EQ(target.GetPixel(0, 3), Color(255, 200, 200, 200));
  EXPECT_EQ(target.GetPixel(1, 3), Color(255, 0, 0, 0));
  // Both corners are the same point and that pixel still changes, so the end corner is included.
  // The channels stop at 255 instead of wrapping round.
  CGdiPlus::IncIntensity(target, CPoint(0, 3), CPoint(0, 3), 100);
  EXPECT_EQ(target.GetPixel(0, 3), Color(255, 255, 255, 255));
}

TEST(CGdiPlus, ClipStackBelongsToEachContext) {
  // Selecting saves the clip that was there and restoring brings it back, so the calls come in
  // pairs on the same context. GetClipRgn gives 0 when there is no clip and 1 when there is one.
  penrune_test::Surface a(20, 20), b(20, 20);
  CGdiPlus::SelectClippingRegion(&a.dc, Region(RectF(0, 0, 5, 5)), ClipCombine::And);
  CGdiPlus::SelectClippingRegion(&b.dc, Region(RectF(10, 10, 5, 5)), ClipCombine::And);
  CGdiPlus::RestoreClippingRegion(&a.dc);
  EXPECT_EQ(a.dc.GetClipRgn(nullptr), 0);
  EXPECT_EQ(b.dc.GetClipRgn(nullptr), 1);  // untouched by the other context
  CGdiPlus::RestoreClippingRegion(&a.dc);  // nothing saved: nothing happens
  EXPECT_EQ(a.dc.GetClipRgn(nullptr), 0);
  CGdiPlus::RestoreClippingRegion(&b.dc);
  EXPECT_EQ(b.dc.GetClipRgn(nullptr), 0);
}

TEST(CGdiPlus, DrawingWithTheContextsPenAndBrush) {
  penrune_test::Surface s(40, 40);
  // A null pen must leave the line and the outline undrawn. The same line is drawn again below
  // with a solid pen, which shows that the pen made the difference and not the coordinates.
  s.dc.SelectPen(LogPen{PenStyle::Null, 1, RGB(0, 0, 0)});
  CGdiPlus::DrawLine(&s.dc, 0, 10, 40, 10);
  CGdiPlus::DrawRect(&s.dc, CRect(5, 5, 30, 30), nullptr);
  EXPECT_EQ(s.at(20, 10), Color(255, 255, 255, 255));
  EXPECT_EQ(s.at(5, 20), Color(255, 255, 255, 255));
  s.dc.SelectPen(LogPen{PenStyle::Solid, 1, RGB(0, 0, 0)});
  CGdiPlus::DrawLine(&s.dc, 0, 10, 40, 10);
  EXPECT_EQ(s.at(20, 10), Color(255, 0, 0, 0));
  s.dc.SelectBrush(LogBrush{true, 0});
  EXPECT_FALSE(CGdiPlus::FillPath(&s.dc, GraphicsPath(), nullptr, nullptr));
  // 3 is the GDI number of the dash-dot pen style; a number that is no known style falls back to a
  // solid line.
  EXPECT_EQ(CGdiPlus::PenStyleToDashStyle(3), DashStyle::DashDot);
  EXPECT_EQ(CGdiPlus::PenStyleToDashStyle(9), DashStyle::Solid);
}

TEST(DibPainter, PaintsLeavingOutTheKeyColour) {
  Bitmap picture(2, 1, PixelFormat::RGB32);
  picture.SetPixel(0, 0, Color(255, 0, 255));
  picture.SetPixel(1, 0, Color(0, 0, 255));
  penrune_test::Surface s(20, 10);
  // Two pixels stretched over 20 columns take 10 each, so x = 5 lies in the key-coloured half and
  // x = 15 in the blue one.
  DibPainter painter(&picture, nullptr, nullptr, true, RGB(255, 0, 255));
  EXPECT_TRUE(painter.paint(&s.dc, CRect(0, 0, 20, 10), CRect(0, 0, 20, 10)));
  EXPECT_EQ(s.at(5, 5), Color(255, 255, 255, 255));  // the key colour is left out
  EXPECT_EQ(s.at(15, 5), Color(255, 0, 0, 255));
  EXPECT_EQ(s.dc.GetClipRgn(nullptr), 0);  // its clip is undone
  // The two rectangles do not meet, so there is nothing to paint and the result is false.
  EXPECT_FALSE(painter.paint(&s.dc, CRect(0, 0, 5, 5), CRect(10, 10, 20, 20)));
}
