#include "Penrune/BmpPainter.h"

#include <algorithm>
#include <cmath>

#include "Penrune/CGdiPlus.h"
#include "Penrune/ConvertPix.h"
#include "Penrune/DrawStack.h"

namespace Penrune {

using namespace kvn::gdi;

int BmpPainter::draw(std::unique_ptr<Bitmap>& bitmap, const CTRect<double>& part) {
  bitmap.reset();
  const CTRect<double> b = m_queue.bounds();
  CTRect<double> p = part;
  if (p.left >= p.right && p.top >= p.bottom) p = b;
  CTRect<double> px;
  ConvertPix::InchToPix(p, px);
  auto whole = [](double v) { return std::isfinite(v) ? LONG(std::clamp(v, -1e9, 1e9)) : 0; };
  // (Each edge within ±10^9, so the size below cannot overflow.)
  const CRect rect(whole(px.left), whole(px.top), whole(px.right + 0.5), whole(px.bottom + 0.5));
  const long long w = (long long)rect.right - rect.left, h = (long long)rect.bottom - rect.top;
  if (w <= 0 || h <= 0) return -1;
  if (w * h > kMaxPixels) return kTooBig;
  if (w > Bitmap::kMaxSide || h > Bitmap::kMaxSide) return -1;
  auto out = std::make_unique<Bitmap>(int(w), int(h), PixelFormat::RGB32);
  if (out->GetLastStatus() != Status::Ok) return -1;
  out->SetResolution(float(ConvertPix::ScreenDpiX()), float(ConvertPix::ScreenDpiY()));
  out->Clear(Color(255, 255, 255));
  {
    std::unique_ptr<DeviceContext> dc = CGdiPlus::CreateBitmapDC(*out);
    dc->SetViewportOrg(0, 0);
    Region clip(RectF(0, 0, float(rect.Width()), float(rect.Height())));
    dc->SelectClipRgn(&clip);
    // Lines that lie on top of each other (a flag chart's poles) are
    // painted once per pixel.
    dc->BeginBoxBatch();
    drawStack(dc.get(), b, ConvertPix::PixToInch(rect), m_queue);
    dc->EndBoxBatch();
  }
  bitmap = std::move(out);
  return 1;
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
  if (m_thumbnail && m_thumbnail->GetWidth() == width && m_thumbnail->GetHeight() == height) return m_thumbnail;
  auto bmp = std::make_shared<Bitmap>(width, height, PixelFormat::ARGB32);
  if (bmp->GetLastStatus() != Status::Ok) {
    m_thumbnail.reset();
    return nullptr;
  }
  BmpPainter painter(*this);
  if (!painter.drawThumbnail(*bmp, CSize(width, height), maxWidth, maxHeight, 0)) {
    m_thumbnail.reset();
    return nullptr;
  }
  m_thumbnail = bmp;
  return m_thumbnail;
}

}  // namespace Penrune
