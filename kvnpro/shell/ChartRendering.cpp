/*
 * Makes a chart's drawing with slow shadows and paints a drawing, zoomed, into a bitmap. Sizing
 * and painting both start from the same whole-pixel rectangle at 1:1 and scale it afterwards, so
 * the size told beforehand is the size painted. The shadow mode is shared by the whole program, so
 * scopes that change it must nest.
 */
#include "kvnpro/shell/ChartRendering.h"

#include <algorithm>
#include <cmath>

#include "Penrune/BmpPainter.h"
#include "Penrune/CGdiPlus.h"
#include "Penrune/ConvertPix.h"
#include "Penrune/DrawStack.h"
#include "Penrune/VectorQueue.h"
#include "kvnlib/charts/CReportEngine.h"
#include "kvnlib/styles/CShadow.h"
#include "platform/gdiplus/Bitmap.h"
#include "platform/gdiplus/DeviceContext.h"
#include "platform/gdiplus/Region.h"

namespace kvn::shell {

SlowShadowScope::SlowShadowScope(bool slow) : m_previous(CShadow::setSlowShadow(slow)) {}

SlowShadowScope::~SlowShadowScope() { CShadow::setSlowShadow(m_previous); }

std::shared_ptr<Penrune::VectorQueue> RenderChartForOutput(CReportEngine& engine) {
  // Declared first, so the cache is dropped after the mode is restored and
  // a drawing cut short by an exception is never kept.
  struct CacheDrop {
    CReportEngine& engine;
    ~CacheDrop() { engine.ResetVectorCache(); }
  } drop{engine};
  SlowShadowScope slow(true);
  // Otherwise asVector could hand back a drawing cached with the former shadows.
  engine.ResetVectorCache();
  // The returned pointer is made before the locals unwind, so it holds its own share of the queue
  // when drop resets the cache.
  return engine.asVector();
}

namespace {

// The part's rectangle in pixels at 1:1, as the painter takes it.
bool LogicalPictureRect(const CTRect<double>& part, CRect& rect) {
  CTRect<double> px;
  Penrune::ConvertPix::InchToPix(part, px);
  // The clamp keeps the cast within LONG; a value that is not finite becomes 0. The cast cuts
  // toward zero, so pixels 10.7 to 20.6 give 10 to 21, 11 wide.
  auto whole = [](double v) { return std::isfinite(v) ? LONG(std::clamp(v, -1e9, 1e9)) : 0; };
  rect = CRect(whole(px.left), whole(px.top), whole(px.right + 0.5), whole(px.bottom + 0.5));
  return (long long)rect.right - rect.left > 0 && (long long)rect.bottom - rect.top > 0;
}

}  // namespace

bool ZoomedPictureSize(const CTRect<double>& part, double zoom, long long& width, long long& height) {
  width = height = 0;
  CRect rect;
  if (!std::isfinite(zoom) || zoom <= 0 || !LogicalPictureRect(part, rect)) return false;
  // A small zoom can round a side to nothing: 3 pixels at 0.1 give 0, and the answer is false.
  width = std::llround(double((long long)rect.right - rect.left) * zoom);
  height = std::llround(double((long long)rect.bottom - rect.top) * zoom);
  return width > 0 && height > 0;
}

std::unique_ptr<kvn::gdi::Bitmap> PaintZoomed(Penrune::VectorQueue& queue, const CTRect<double>& part, double zoom) {
  using namespace kvn::gdi;
  CRect rect;
  long long w = 0, h = 0;
  if (!LogicalPictureRect(part, rect) || !ZoomedPictureSize(part, zoom, w, h)) return nullptr;
  if (w * h > Penrune::BmpPainter::kMaxPixels || w > Bitmap::kMaxSide || h > Bitmap::kMaxSide) return nullptr;
  auto bitmap = std::make_unique<Bitmap>(int(w), int(h), PixelFormat::RGB32);
  if (bitmap->GetLastStatus() != Status::Ok) return nullptr;
  bitmap->SetResolution(float(Penrune::ConvertPix::ScreenDpiX()), float(Penrune::ConvertPix::ScreenDpiY()));
  bitmap->Clear(Color(255, 255, 255));
  std::unique_ptr<DeviceContext> dc = Penrune::CGdiPlus::CreateBitmapDC(*bitmap);
  // The picture's pixels at 1:1 are the window, the zoomed bitmap the
  // viewport.
  dc->SetMapMode(MapMode::Anisotropic);
  // For 300 × 200 pixels at zoom 1.5, the window is 300 × 200 and the viewport 450 × 300.
  dc->SetWindowExt(rect.Width(), rect.Height());
  dc->SetViewportExt(int(w), int(h));
  dc->SetWindowOrg(0, 0);
  dc->SetViewportOrg(0, 0);
  Region clip(RectF(0, 0, float(w), float(h)));
  dc->SelectClipRgn(&clip);
  dc->BeginBoxBatch();
  // Takes the rounded rectangle back in inches, not part, to agree with the window extent.
  Penrune::drawStack(dc.get(), queue.bounds(), Penrune::ConvertPix::PixToInch(rect), queue);
  dc->EndBoxBatch();
  dc.reset();
  return bitmap;
}

}  // namespace kvn::shell
