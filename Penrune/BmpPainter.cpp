#include "Penrune/BmpPainter.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <vector>

#include "Penrune/BandPlayback.h"
#include "Penrune/CGdiPlus.h"
#include "Penrune/ConvertPix.h"
#include "Penrune/DrawStack.h"
#include "Penrune/PictureRows.h"

namespace Penrune {

using namespace kvn::gdi;

bool BmpPainter::pictureRect(const CTRect<double>& part, CRect& rect) const {
  CTRect<double> p = part;
  if (p.left >= p.right && p.top >= p.bottom) p = m_queue.bounds();
  CTRect<double> px;
  ConvertPix::InchToPix(p, px);
  auto whole = [](double v) { return std::isfinite(v) ? LONG(std::clamp(v, -1e9, 1e9)) : 0; };
  // (Each edge within ±10^9, so the size below cannot overflow.)
  rect = CRect(whole(px.left), whole(px.top), whole(px.right + 0.5), whole(px.bottom + 0.5));
  return (long long)rect.right - rect.left > 0 && (long long)rect.bottom - rect.top > 0;
}

bool BmpPainter::pictureSize(const CTRect<double>& part, long long& width, long long& height) const {
  CRect rect;
  width = height = 0;
  if (!pictureRect(part, rect)) return false;
  width = (long long)rect.right - rect.left, height = (long long)rect.bottom - rect.top;
  return true;
}

void PaintPictureRows(Bitmap& target, VectorQueue& queue, const CRect& rect, int top, int rows, RowPainting how) {
  std::unique_ptr<DeviceContext> dc = CGdiPlus::CreateBitmapDC(target);
  const bool whole = how == RowPainting::Whole;
  // The picture's coordinates throughout: its row top is the target's row 0.
  dc->SetViewportOrg(0, whole ? 0 : -top);
  Region clip(RectF(0, whole ? float(top) : 0.0f, float(rect.Width()), float(rows)));
  dc->SelectClipRgn(&clip);
  // Lines that lie on top of each other (a flag chart's poles) are
  // painted once per pixel.
  dc->BeginBoxBatch();
  const CTRect<double> b = queue.bounds();
  if (whole) {
    drawStack(dc.get(), b, ConvertPix::PixToInch(rect), queue);
  } else {
    // A trial band that meets an area-dependent fill is painted again from
    // the whole picture.
    std::optional<BandPlayback::ThrowawayBand> throwaway;
    if (how == RowPainting::TrialRows) throwaway.emplace();
    // What the rows play: anything whose bounds come near them, with room
    // for strokes, shadows and text that reach out of their bounds.
    constexpr int kBandReachMargin = 64;
    const CRect reach(-kBandReachMargin, top - kBandReachMargin, rect.Width() + kBandReachMargin,
                      top + rows + kBandReachMargin);
    drawStackPart(dc.get(), b, ConvertPix::PixToInch(rect), reach, queue);
  }
  dc->EndBoxBatch();
}

std::unique_ptr<Bitmap> BmpPainter::paintWhole(const CRect& rect) {
  const long long w = (long long)rect.right - rect.left, h = (long long)rect.bottom - rect.top;
  std::unique_ptr<Bitmap> out = Bitmap::PixelsOnly(int(w), int(h), PixelFormat::RGB32);
  if (out->GetLastStatus() != Status::Ok) return nullptr;
  out->SetResolution(float(ConvertPix::ScreenDpiX()), float(ConvertPix::ScreenDpiY()));
  out->Clear(Color(255, 255, 255));
  if (h <= Bitmap::kMaxSide) {
    PaintPictureRows(*out, m_queue, rect, 0, int(h), RowPainting::Whole);
    return out;
  }
  // Taller than a drawing surface can be: painted through views of its
  // rows, each as tall as a surface may be.
  for (int top = 0; top < h; top += Bitmap::kMaxSide) {
    const int rows = int(std::min<long long>(Bitmap::kMaxSide, h - top));
    std::unique_ptr<Bitmap> view = out->RowsView(top, rows);
    if (!view) return nullptr;
    PaintPictureRows(*view, m_queue, rect, top, rows, RowPainting::Rows);
  }
  return out;
}

int BmpPainter::wholeSizeCheck(long long w, long long h) {
  if (w * h > kMaxPixels) return kTooBig;
  if (w > Bitmap::kMaxSide || h > kMaxRows) return kTooBig;
  return 1;
}

int BmpPainter::draw(std::unique_ptr<Bitmap>& bitmap, const CTRect<double>& part) {
  bitmap.reset();
  CRect rect;
  if (!pictureRect(part, rect)) return -1;
  const long long w = (long long)rect.right - rect.left, h = (long long)rect.bottom - rect.top;
  if (const int size = wholeSizeCheck(w, h); size != 1) return size;
  bitmap = paintWhole(rect);
  return bitmap ? 1 : -1;
}

int BmpPainter::drawBands(const CTRect<double>& part, int bandRows, const BandReceiver& take, int threads) {
  CRect rect;
  if (!pictureRect(part, rect)) return -1;
  const long long w = (long long)rect.right - rect.left, h = (long long)rect.bottom - rect.top;
  if (w * h > kMaxBandPixels || w > Bitmap::kMaxSide || h > kMaxRows) return kTooBig;
  const int rowsPerBand = int(std::clamp<long long>(bandRows, 1, std::min<long long>(h, Bitmap::kMaxSide)));
  // A picture small enough to be painted whole is, from the first band that
  // meets an area-dependent fill on, so that its pixels are those of draw().
  const bool wholeFits = wholeSizeCheck(w, h) == 1;
  const auto handOutWhole = [&](int from) {
    std::unique_ptr<Bitmap> whole = paintWhole(rect);
    if (!whole) return -1;
    for (int top = from; top < h; top += rowsPerBand) {
      const int rows = int(std::min<long long>(rowsPerBand, h - top));
      std::unique_ptr<Bitmap> view = whole->RowsView(top, rows);
      if (!view) return -1;
      if (!take(*view, top, rows)) return 0;
    }
    return 1;
  };
  // The bands from the row `from` on, on this thread; trial: each band is
  // painted again from the whole picture once an area-dependent fill
  // reaches it. A picture too large to be painted whole paints such fills
  // over each band's own rows instead.
  const auto paintBandsFrom = [&](int from, bool trial) {
    Bitmap band(int(w), rowsPerBand, PixelFormat::RGB32);
    if (band.GetLastStatus() != Status::Ok) return -1;
    band.SetResolution(float(ConvertPix::ScreenDpiX()), float(ConvertPix::ScreenDpiY()));
    BandPlayback playback;
    for (int top = from; top < h; top += rowsPerBand) {
      const int rows = int(std::min<long long>(rowsPerBand, h - top));
      band.Clear(Color(255, 255, 255));
      const int areaDependent = playback.AreaDependentFills();
      PaintPictureRows(band, m_queue, rect, top, rows, trial ? RowPainting::TrialRows : RowPainting::Rows);
      // A fill that depends on the painted area reaches this band: the
      // bands above it had none.
      if (trial && playback.AreaDependentFills() != areaDependent) {
        if (wholeFits) return handOutWhole(top);
        trial = false;
        band.Clear(Color(255, 255, 255));
        PaintPictureRows(band, m_queue, rect, top, rows, RowPainting::Rows);
      }
      if (!take(band, top, rows)) return 0;
    }
    return 1;
  };
  const auto paintRest = [&](int from) { return wholeFits ? handOutWhole(from) : paintBandsFrom(from, false); };
  if (threads > 1 && h > rowsPerBand) {
    const int bands = int((h + rowsPerBand - 1) / rowsPerBand);
    const int code = drawBandsOnThreads(rect, int(w), int(h), rowsPerBand, std::min(threads, bands), take, paintRest);
    if (code != kNoBandThreads) return code;
  }
  return paintBandsFrom(0, true);
}

bool BmpPainter::drawThumbnail(Bitmap& bitmap, CSize size, double maxWidth, double maxHeight, float zoom) {
  const CTRect<double> b = m_queue.bounds();
  const double shownW = std::min(maxWidth, b.right - b.left), shownH = std::min(maxHeight, b.bottom - b.top);
  const double shownWPx = ConvertPix::InchToPix(shownW, AXIS_X), shownHPx = ConvertPix::InchToPix(shownH, AXIS_Y);
  double scale = zoom;
  if (scale == 0) scale = std::max(size.cx / shownWPx, size.cy / shownHPx);

  Graphics g(bitmap);
  g.SetInterpolationMode(InterpolationMode::HighQualityBicubic);
  g.SetCompositingQuality(CompositingQuality::HighQuality);
  g.SetSmoothingMode(SmoothingMode::HighQuality);
  g.SetCompositingMode(CompositingMode::SourceOver);
  g.SetPixelOffsetMode(PixelOffsetMode::HighQuality);
  g.FillRectangle(SolidBrush(Color(255, 255, 255)), RectF(0, 0, float(size.cx), float(size.cy)));

  if (scale != 1) {
    std::unique_ptr<Bitmap> whole;
    if (draw(whole, CTRect<double>()) != 1) return false;
    const double fit = std::min(double(size.cx) / whole->GetWidth(), double(size.cy) / whole->GetHeight());
    const double w = whole->GetWidth() * fit, h = whole->GetHeight() * fit;
    g.DrawImage(*whole, RectF(float((size.cx - w) / 2), float((size.cy - h) / 2), float(w), float(h)),
                RectF(0, 0, float(whole->GetWidth()), float(whole->GetHeight())));
    return true;
  }
  // Natural size: centred where the thumbnail is larger, else from the corner.
  const CTSize<double> thumb = ConvertPix::PixToInch(size);
  const double dw = b.right - b.left, dh = b.bottom - b.top;
  const double x = thumb.cx > dw ? (thumb.cx - dw) / 2 : 0, y = thumb.cy > dh ? (thumb.cy - dh) / 2 : 0;
  std::unique_ptr<DeviceContext> dc = CGdiPlus::CreateBitmapDC(bitmap);
  drawStack(dc.get(), CTRect<double>(x, y, x + dw, y + dh), CTRect<double>(0, 0, thumb.cx, thumb.cy), m_queue);
  return true;
}

std::shared_ptr<Bitmap> VectorQueue::thumbnail(int width, int height, double maxWidth, double maxHeight) {
  std::shared_ptr<Bitmap>& kept = thumbnailSlot();
  if (kept && kept->GetWidth() == width && kept->GetHeight() == height) return kept;
  auto bmp = std::make_shared<Bitmap>(width, height, PixelFormat::ARGB32);
  if (bmp->GetLastStatus() != Status::Ok) {
    kept.reset();
    return nullptr;
  }
  BmpPainter painter(*this);
  if (!painter.drawThumbnail(*bmp, CSize(width, height), maxWidth, maxHeight, 0)) {
    kept.reset();
    return nullptr;
  }
  kept = bmp;
  return kept;
}

}  // namespace Penrune
