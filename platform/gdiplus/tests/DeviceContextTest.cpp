/*
 * Checks the device context's coordinate mapping, line and rectangle edges, clip combinations and
 * shared desktop context, and then the writing of PNG files. The drawing tests work on a fresh
 * white 40 by 40 surface and read single pixels back from its bitmap, mostly just inside and just
 * outside an expected edge. The clipping test carries its clip from one step to the next, so the
 * order of its calls matters.
 */
#include "platform/gdiplus/DeviceContext.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "platform/gdiplus/DesktopDC.h"
#include "platform/gdiplus/ImageCodecs.h"
#include "testsupport/ScratchFolder.h"

using namespace kvn::gdi;

namespace {

const COLORREF kBlackRef = RGB(0, 0, 0);

// bmp must stay declared before dc: members are built in that order and destroyed in reverse, so
// the bitmap outlives the context that points to it.
struct Surface {
  Bitmap bmp{40, 40, PixelFormat::RGB32};
  DeviceContext dc{&bmp};
  Surface() { bmp.Clear(Color(255, 255, 255)); }
  bool black(int x, int y) const { return bmp.GetPixel(x, y) == Color(255, 0, 0, 0); }
};

}  // namespace

TEST(DeviceContext, MappingConvertsBothWays) {
  Surface s;
  s.dc.SetMapMode(MapMode::Anisotropic);
  s.dc.SetWindowOrg(10, 10);
  s.dc.SetWindowExt(100, 100);
  s.dc.SetViewportExt(200, 50);
  POINT p{20, 30};
  // (20 - 10) * 200 / 100 = 20 across and (30 - 10) * 50 / 100 = 10 down.
  s.dc.LPtoDP(&p, 1);
  EXPECT_EQ(p.x, 20);
  EXPECT_EQ(p.y, 10);
  s.dc.DPtoLP(&p, 1);
  EXPECT_EQ(p.x, 20);
  EXPECT_EQ(p.y, 30);
  s.dc.SetMapMode(MapMode::Text);  // extents are ignored in text mode
  // The window origin still counts: 20 - 10 = 10 and 30 - 10 = 20.
  p = POINT{20, 30};
  s.dc.LPtoDP(&p, 1);
  EXPECT_EQ(p.x, 10);
  EXPECT_EQ(p.y, 20);
}

TEST(DeviceContext, LinesLeaveOutTheirLastPixel) {
  Surface s;
  s.dc.MoveTo(5, 5);
  s.dc.LineTo(10, 5);
  EXPECT_TRUE(s.black(5, 5));
  EXPECT_TRUE(s.black(9, 5));
  EXPECT_FALSE(s.black(10, 5));
  // The end pixel is left out in the upward direction too, so it is the end and not the larger
  // coordinate that is skipped.
  s.dc.MoveTo(20, 20);
  s.dc.LineTo(20, 15);
  EXPECT_TRUE(s.black(20, 20));
  EXPECT_TRUE(s.black(20, 16));
  EXPECT_FALSE(s.black(20, 15));
  // The position moves onto the unpainted end, so a following LineTo would start with that pixel.
  EXPECT_EQ(s.dc.GetCurrentPosition(), CPoint(20, 15));
}

TEST(DeviceContext, NullPenDrawsNothing) {
  Surface s;
  s.dc.SelectPen(LogPen{PenStyle::Null, 1, kBlackRef});
  s.dc.MoveTo(0, 0);
  s.dc.LineTo(30, 0);
  EXPECT_FALSE(s.black(10, 0));
}

TEST(DeviceContext, RectangleFillsInsideAndOutlinesEdges) {
  Surface s;
  s.dc.SelectBrush(LogBrush{false, RGB(255, 0, 0)});
  // The right and bottom edges are exclusive: the outline's last column is 19, not 20.
  s.dc.Rectangle(10, 10, 20, 20);
  EXPECT_TRUE(s.black(10, 10));
  EXPECT_TRUE(s.black(19, 15));
  EXPECT_FALSE(s.black(20, 15));
  EXPECT_EQ(s.bmp.GetPixel(15, 15), Color(255, 255, 0, 0));
}

TEST(DeviceContext, ClipCombinationsAndClipBox) {
  Surface s;
  RECT box;
  EXPECT_EQ(s.dc.GetClipBox(&box), RegionKind::Simple);
  EXPECT_EQ(CRect(box), CRect(0, 0, 40, 40));
  Region a(RectF(0, 0, 20, 20));
  s.dc.SelectClipRgn(&a);
  Region b(RectF(10, 10, 20, 20));
  // b reaches from 10 to 30, as RectF takes a width and height, so its overlap with a is 10 to 20.
  EXPECT_EQ(s.dc.ExtSelectClipRgn(&b, ClipCombine::And), RegionKind::Simple);
  s.dc.GetClipBox(&box);
  EXPECT_EQ(CRect(box), CRect(10, 10, 20, 20));
  // The clip left by the And lies wholly inside b, so taking b away leaves nothing.
  EXPECT_EQ(s.dc.ExtSelectClipRgn(&b, ClipCombine::Diff), RegionKind::Null);
  s.dc.SelectClipRgn(nullptr);
  EXPECT_EQ(s.dc.GetClipRgn(nullptr), 0);
  // Without a clip the subtraction starts from the whole surface, and cutting off its corner
  // leaves an L shape, hence Complex.
  EXPECT_EQ(s.dc.ExtSelectClipRgn(&a, ClipCombine::Diff), RegionKind::Complex);
  s.dc.FillSolidRect(CRect(0, 0, 40, 40), kBlackRef);
  EXPECT_FALSE(s.black(5, 5));
  EXPECT_TRUE(s.black(30, 5));
}

TEST(DeviceContext, DesktopContextIsSharedAndCounted) {
  DeviceContext* a = getDesktopDC();
  DeviceContext* b = getDesktopDC();
  EXPECT_EQ(a, b);
  EXPECT_EQ(a->LogPixelsX(), 96);
  releaseDesktopDC();
  releaseDesktopDC();
  releaseDesktopDC();  // one too many: harmless
  // Zero and negative resolutions do not take effect; both directions still report 96.
  SetScreenResolution(0, -5);
  EXPECT_EQ(ScreenResolutionX(), 96);
  EXPECT_EQ(ScreenResolutionY(), 96);
}

TEST(ImageCodecs, PngIsBuiltInAndWrittenAtomically) {
  Bitmap bmp(3, 2, PixelFormat::ARGB32);
  bmp.SetPixel(1, 1, Color(128, 255, 0, 0));
  EXPECT_EQ(bmp.GetPixel(1, 1), Color(128, 255, 0, 0));
  std::vector<std::uint8_t> bytes;
  ASSERT_TRUE(EncodeImage(bmp, "image/png", {}, bytes));
  ASSERT_GT(bytes.size(), 8u);
  EXPECT_EQ(bytes[1], 'P');
  EXPECT_FALSE(EncodeImage(bmp, "image/x-unknown", {}, bytes));

  const kvn::test::ScratchFolder scratch;
  const std::string dir = scratch.path();
  const std::string path = scratch.file("atomic.png");
  ASSERT_TRUE(WriteFileAtomically(path, bytes));
  std::ifstream in(path, std::ios::binary);
  std::vector<char> back((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  EXPECT_EQ(back.size(), bytes.size());
  // The missing parent folders are not created; the write reports failure.
  EXPECT_FALSE(WriteFileAtomically(dir + "/no/such/folder/x.png", bytes));
}
