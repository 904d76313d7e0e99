/*
 * Plays a vector queue onto a device context, either directly or through an enlarged bitmap for
 * printing. The drawStack overloads and drawStackPart end in playStack, which turns inches into
 * pixels, sets up a canvas and lets the queue apply itself to it. printStack cuts the clip into
 * bands and gives each to printBand, which draws the band on a double-size bitmap through
 * drawStack and then shrinks it onto the target with DibPainter.
 */
#include "Penrune/DrawStack.h"

#include <algorithm>
#include <cmath>

#include "Penrune/CGdiPlus.h"
#include "Penrune/ConvertPix.h"
#include "Penrune/DibPainter.h"
#include "Penrune/VectorCanvas.h"
#include "platform/gdiplus/DesktopDC.h"

namespace Penrune {

using namespace kvn::gdi;

namespace {

// The band bitmap is kept between prints while its size fits.
// The band bitmap of the printing thread, kept from band to band.
thread_local std::unique_ptr<Bitmap> g_bandBitmap;

}  // namespace

bool allowHighPrintQuality(const PrinterDeviceNames* names) {
  if (!names) return false;
  // A name shorter than five characters simply compares unequal, so no length check is needed.
  if (names->printProcessor.compare(0, 5, "hpzpp") == 0) return false;
  if (names->driver == "IMFPrint") return false;
  return true;
}

void drawStack(DeviceContext* dc, const CTRect<double>& dest, const CTRect<double>& clip, VectorQueue& queue) {
  drawStack(dc, nullptr, dest, clip, queue);
}

namespace {

void playStack(DeviceContext* dc, const PrintInfo* print, const CTRect<double>& dest, const CTRect<double>& clip,
               const CRect* reach, VectorQueue& queue) {
  if (queue.isEmpty()) return;
  const CTRect<double> b = queue.bounds();
  const CRect bp = ConvertPix::InchToPix(b);
  const CRect d0 = ConvertPix::InchToPix(dest);
  const CRect c0 = ConvertPix::InchToPix(clip);
  // In 64 bits, then held to a range where later sums cannot overflow.
  auto shifted = [](LONG v, LONG a, LONG b) {
    return LONG(std::clamp<long long>((long long)v - a - b, -(1LL << 30), 1LL << 30));
  };
  // Both the clip's corner and the drawing's own corner are taken off. With the destination at 96,
  // the clip at 48 and the drawing starting at 10, left becomes 38, so the drawing's point 10
  // lands on 48, which is 96 - 48. Left and right move by the same amount, which keeps the width.
  const CRect dp(shifted(d0.left, c0.left, bp.left), shifted(d0.top, c0.top, bp.top),
                 shifted(d0.right, c0.left, bp.left), shifted(d0.bottom, c0.top, bp.top));
  CRect cp(0, 0, shifted(c0.right, c0.left, 0), shifted(c0.bottom, c0.top, 0));
  // A reach shrinks the clip to the overlap, and an empty overlap ends the call before a canvas is
  // set up.
  if (reach && !cp.IntersectRect(cp, *reach)) return;

  VectorCanvas canvas;
  canvas.m_pDC = dc;
  canvas.set_dest_rect(&dp);
  canvas.set_dest_clip_rect(&cp);
  canvas.set_bounds(b);
  canvas.set_high_print_quality(true);
  if (print) {
    canvas.set_high_print_quality(allowHighPrintQuality(print->deviceNames) && !print->draftQuality);
    // Only the lowest bit decides: 1 gives greyscale, 2 gives 0 and keeps the colours.
    if (print->deviceMode) canvas.set_greyscale((print->deviceMode->color & 0xFF & 1) != 0);
  }
  queue.applyToCanvas(&canvas);
}

}  // namespace

void drawStack(DeviceContext* dc, const PrintInfo* print, const CTRect<double>& dest, const CTRect<double>& clip,
               VectorQueue& queue) {
  playStack(dc, print, dest, clip, nullptr, queue);
}

void drawStackPart(DeviceContext* dc, const CTRect<double>& dest, const CTRect<double>& clip, const CRect& reach,
                   VectorQueue& queue) {
  playStack(dc, nullptr, dest, clip, &reach, queue);
}

void printStack(DeviceContext* dc, const PrintInfo* print, const CTRect<double>& dest, const CTRect<double>& clip,
                VectorQueue& queue) {
  const double w = dest.right - dest.left, h = dest.bottom - dest.top;
  // Written as negated comparisons so that NaN sizes also end up here; without a positive size
  // there is no band to step by, and the queue is drawn in one go.
  if (!(w > 0) || !(h > 0)) {
    drawStack(dc, nullptr, dest, clip, queue);
    return;
  }
  // The added 1 makes room for a partial last band: a clip 25 high with bands of 10 gives 3.5, so
  // 3 rows. An exact fit of 20 also gives 3, and printBand drops the third because its height is
  // zero.
  const double rowsD = (clip.bottom - clip.top) / h + 1, colsD = (clip.right - clip.left) / w + 1;
  // A sane number of bands: a clip far larger than the band is cut anyway.
  const long rows = std::isfinite(rowsD) ? long(std::min(rowsD, 100000.0)) : 0;
  const long cols = std::isfinite(colsD) ? long(std::min(colsD, 100000.0)) : 0;
  for (long i = 0; i < rows; ++i) {
    for (long j = 0; j < cols; ++j) {
      CTRect<double> band(clip.left + j * w, clip.top + i * h, clip.left + (j + 1) * w, clip.top + (i + 1) * h);
      band.right = std::min(band.right, clip.right);
      band.bottom = std::min(band.bottom, clip.bottom);
      // The destination stays the same for each band and only the clip window moves, which is what
      // makes the pieces join into one drawing.
      printBand(dc, print, dest, band, clip, queue);
    }
  }
}

void printBand(DeviceContext* dc, const PrintInfo* print, const CTRect<double>& dest, const CTRect<double>& band,
               const CTRect<double>&, VectorQueue& queue) {
  if (!dc || queue.isEmpty()) return;
  CRect bandPx = ConvertPix::InchToPix(band);
  CRect destPx = ConvertPix::InchToPix(dest);
  dc->LPtoDP(&bandPx);
  dc->LPtoDP(&destPx);
  // Worked out in double so that the limit check below comes before the narrowing to int. A band
  // of 300 by 200 device pixels asks for a bitmap of 600 by 400.
  const double bwd = ((long long)bandPx.right - bandPx.left) * 2.0;
  const double bhd = ((long long)bandPx.bottom - bandPx.top) * 2.0;
  CRect meet;
  if (!meet.IntersectRect(bandPx, destPx) || bandPx.right < 0 || bandPx.bottom < 0) return;
  if (!(bwd > 0 && bhd > 0 && bwd <= Bitmap::kMaxSide && bhd <= Bitmap::kMaxSide)) return;
  const int bw = int(bwd), bh = int(bhd);
  if (!g_bandBitmap || g_bandBitmap->GetWidth() != bw || g_bandBitmap->GetHeight() != bh) {
    // The old bitmap goes before the new one is made, so the two are not held at once; if creation
    // fails, this band is skipped.
    g_bandBitmap.reset();
    if (!CreateDib32(dc, g_bandBitmap, bw, bh)) return;
  }
  {
    DeviceContext mem(g_bandBitmap.get(), dc->LogPixelsX(), dc->LogPixelsY());
    // A reused bitmap still holds the previous band, so it has to be wiped first.
    mem.FillSolidRect(CRect(0, 0, bw, bh), RGB(255, 255, 255));
    mem.SetMapMode(MapMode::Anisotropic);
    mem.SetViewportExt(2 * bandPx.Width(), 2 * bandPx.Height());
    mem.SetWindowExt(bandPx.Width(), bandPx.Height());
    mem.SetViewportOrg(0, 0);
    mem.SetWindowOrg(0, 0);
    mem.SetPrinting(dc->IsPrinting());
    mem.SetPreview(dc->IsPreview());
    drawStack(&mem, nullptr, dest, band, queue);
  }
  DibPainter painter(g_bandBitmap.get(), nullptr, nullptr, false, 0);
  painter.set(print ? allowHighPrintQuality(print->deviceNames) && !print->draftQuality : false);
  const MapMode oldMode = dc->GetMapMode();
  const CPoint oldOrg = dc->SetViewportOrg(0, 0);
  const CSize oldViewport = dc->GetViewportExt(), oldWindow = dc->GetWindowExt();
  // bandPx is already in device pixels, so the mapping must not scale it again. Equal viewport and
  // window extents give a factor of 1; the saved values are put back after painting.
  dc->SetViewportExt(oldWindow.cx, oldWindow.cy);
  painter.paint(dc, bandPx, bandPx);
  dc->SetViewportExt(oldViewport.cx, oldViewport.cy);
  dc->SetViewportOrg(oldOrg.x, oldOrg.y);
  dc->SetMapMode(oldMode);
}

}  // namespace Penrune
