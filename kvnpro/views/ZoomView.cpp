/*
 * Turns a zoom factor and two scroll bars into a drawing mapping. SetScrollSizes gives the bars
 * their ranges, UpdateOriginFromBars turns their positions into an origin in inches, and
 * PrepareZoomDC builds the mapping from origin and zoom, which the device conversions at the end
 * also use. While the code here writes the bars itself, m_settingBars keeps scrollContentsBy from
 * recomputing the origin from half-updated values. A resize or zoom change refreshes the ranges
 * first and then calls OnSize, where a derived view does its own layout.
 */
#include "kvnpro/views/ZoomView.h"

#include <QResizeEvent>
#include <QScrollBar>

#include <cmath>

#include "Penrune/ConvertPix.h"
#include "kvnpro/views/ViewHost.h"
#include "platform/gdiplus/DeviceContext.h"

namespace kvn::views {

using Penrune::ConvertPix;

ZoomView::ZoomView(QWidget* parent) : QAbstractScrollArea(parent) {
  setFrameShape(QFrame::NoFrame);
  setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
  setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
  SetScrollSizes(CSize(100, 100), CSize(16, 16));
}

ZoomView::~ZoomView() = default;

void ZoomView::SetZoom(double zoom) {
  // Written as a negated comparison so that NaN is turned away too.
  if (!(zoom > 0) || !std::isfinite(zoom)) return;
  if (std::fabs(zoom - m_zoom) <= 0.005) return;
  // The qualified call runs this class's version even if a derived view overrides SetFitMode. Fit
  // mode is left even when the viewport test below then keeps the old zoom.
  ZoomView::SetFitMode(false);
  const QSize client = viewport()->size();
  // A viewport under 50 pixels either way keeps the zoom it has.
  if (client.width() * 0.02 < 1 || client.height() * 0.02 < 1) return;
  // Stored before the relayout, because OnSize may ask for the zoom.
  m_zoom = zoom;
  ForceRelayout();
  viewport()->update();
}

CSize ZoomView::ClampScrollDelta(int dx, int dy) const {
  return CSize(IsScrollBarShown(this, ScrollBarKind::Horizontal) ? dx : 0,
               IsScrollBarShown(this, ScrollBarKind::Vertical) ? dy : 0);
}

int ZoomView::ScrollPosition(bool horizontal) const {
  return horizontal ? horizontalScrollBar()->value() : verticalScrollBar()->value();
}

int ZoomView::ScrollLimit(bool horizontal) const {
  return horizontal ? horizontalScrollBar()->maximum() : verticalScrollBar()->maximum();
}

CSize ZoomView::ClientSize() const { return CSize(viewport()->width(), viewport()->height()); }

bool ZoomView::ScrollBy(int dx, int dy, bool doScroll) {
  const CSize d = ClampScrollDelta(dx, dy);
  auto target = [this](bool horizontal, long long delta) {
    const long long limit = ScrollLimit(horizontal);
    // Added in 64 bits so that a huge delta cannot overflow before the clamp. At position 480 with
    // limit 500, a delta of 50 ends at 500.
    return static_cast<int>(std::clamp<long long>(ScrollPosition(horizontal) + delta, 0, std::max(0LL, limit)));
  };
  const int x = target(true, d.cx), y = target(false, d.cy);
  if (!doScroll || !isVisible()) return true;
  const bool moved = x != ScrollPosition(true) || y != ScrollPosition(false);
  if (m_resizing || moved) viewport()->update();
  // Both bars move under the flag, so the origin is computed once, from the final pair of
  // positions.
  m_settingBars = true;
  if (x != ScrollPosition(true)) horizontalScrollBar()->setValue(x);
  if (y != ScrollPosition(false)) verticalScrollBar()->setValue(y);
  m_settingBars = false;
  UpdateOriginFromBars();
  return true;
}

void ZoomView::UpdateOriginFromBars() {
  if (!isVisible()) return;
  const CTSize<double> content = GetContentSize();
  const CTSize<double> client = ConvertPix::PixToInch(ClientSize());
  const double z = GetZoom();
  // The inches of drawing the viewport shows at this zoom. An 8 inch client at zoom 2 shows 4
  // inches; with 10 inches of content and the bar at 300 of 600, the origin is (10 - 4) * 0.5 = 3
  // inches.
  const double visibleW = client.cx / z, visibleH = client.cy / z;
  const int maxX = ScrollLimit(true), maxY = ScrollLimit(false);
  const double rx = maxX > 0 ? static_cast<double>(ScrollPosition(true)) / maxX : 0.0;
  const double ry = maxY > 0 ? static_cast<double>(ScrollPosition(false)) / maxY : 0.0;
  CTPoint<double> origin((content.cx - visibleW) * rx, (content.cy - visibleH) * ry);
  // GetZoom can be overridden; a zoom of 0 would make the quotients infinite or NaN, and such an
  // origin falls back to 0.
  if (!std::isfinite(origin.x)) origin.x = 0;
  if (!std::isfinite(origin.y)) origin.y = 0;
  SetScrollOrigin(origin);
}

void ZoomView::scrollContentsBy(int, int) {
  // A bar moved (by the user or by ScrollBy): the origin follows.
  if (!m_settingBars) UpdateOriginFromBars();
  viewport()->update();
}

void ZoomView::resizeEvent(QResizeEvent* event) {
  QAbstractScrollArea::resizeEvent(event);
  // The ranges depend on the viewport size, so they are recomputed from the stored total before
  // OnSize runs.
  SetScrollSizes(m_total, m_line);
  OnSize();
}

void ZoomView::ForceRelayout() {
  // While this is set, ScrollBy repaints even if no bar moves.
  m_resizing = true;
  SetScrollSizes(m_total, m_line);
  OnSize();
  m_resizing = false;
}

void ZoomView::ResetScroll() {
  m_settingBars = true;
  horizontalScrollBar()->setValue(0);
  verticalScrollBar()->setValue(0);
  m_settingBars = false;
  // Set directly, because UpdateOriginFromBars does nothing while the view is hidden.
  SetScrollOrigin(CTPoint<double>(0, 0));
  viewport()->update();
}

void ZoomView::SetScrollSizes(CSize total, CSize line) {
  m_total = CSize(std::max<LONG>(0, total.cx), std::max<LONG>(0, total.cy));
  m_line = CSize(std::max<LONG>(1, line.cx), std::max<LONG>(1, line.cy));
  const QSize client = viewport()->size();
  m_settingBars = true;
  QScrollBar* h = horizontalScrollBar();
  // A total of 1000 in a client of 400 gives 0 to 600, so the last position shows the last 400
  // pixels. If a shorter range pulls the bar back, the origin stays until a later movement
  // recomputes it.
  h->setRange(0, std::max(0, static_cast<int>(m_total.cx) - client.width()));
  h->setPageStep(std::max(1, client.width()));
  h->setSingleStep(m_line.cx);
  QScrollBar* v = verticalScrollBar();
  v->setRange(0, std::max(0, static_cast<int>(m_total.cy) - client.height()));
  v->setPageStep(std::max(1, client.height()));
  v->setSingleStep(m_line.cy);
  m_settingBars = false;
}

void ZoomView::PrepareZoomDC(kvn::gdi::DeviceContext& dc) const {
  const double z = GetZoom();
  const int rx = dc.LogPixelsX(), ry = dc.LogPixelsY();
  dc.SetMapMode(kvn::gdi::MapMode::Anisotropic);
  dc.SetWindowExt(rx, ry);
  const CSize ext = dc.GetWindowExt();
  // Extents are whole numbers, so both sides are multiplied to keep the zoom's fraction. At 96 dpi
  // and zoom 0.333 the pair is 3196 to 9600, about 0.3329; without the factor it would be 31 to
  // 96, about 0.3229.
  const double d = z >= 1.0 ? 10 : 100;
  // The horizontal resolution serves both axes: one logical unit is z
  // device pixels (times the display's pixel ratio).
  const double scale = z * m_pixelRatio;
  dc.SetWindowExt(static_cast<int>(d * ext.cx), static_cast<int>(d * ext.cy));
  dc.SetViewportExt(static_cast<int>(d * rx * scale), static_cast<int>(d * rx * scale));
  const CPoint p = ConvertPix::InchToPix(m_origin);
  // Moves the origin's chart point to the viewport's corner: an origin at pixel 192 with scale 1.5
  // gives -288.
  dc.SetViewportOrg(-static_cast<int>(p.x * scale), -static_cast<int>(p.y * scale));
}

std::unique_ptr<kvn::gdi::DeviceContext> ZoomView::MakeZoomDC() const {
  auto dc = std::make_unique<kvn::gdi::DeviceContext>(nullptr, ConvertPix::ScreenDpiX(), ConvertPix::ScreenDpiY());
  PrepareZoomDC(*dc);
  return dc;
}

double ZoomView::FitZoomToSize(const CTSize<double>& content) {
  // Content without area has no fitting zoom: nothing changes.
  if (!(content.cx > 0) || !(content.cy > 0) || !std::isfinite(content.cx) || !std::isfinite(content.cy))
    return GetZoom();
  const int bar = ScrollBarExtent(this);
  int w = viewport()->width(), h = viewport()->height();
  if (!IsScrollBarShown(this, ScrollBarKind::Horizontal)) h -= bar + 1;
  if (!IsScrollBarShown(this, ScrollBarKind::Vertical)) w -= bar + 1;
  const CTSize<double> room = ConvertPix::PixToInch(CSize(w, h));
  // The tighter axis wins: room of 8 x 6 inches for content of 10 x 5 gives min(1.2, 0.8) = 0.8.
  // This value is returned even when SetZoom declines to store it.
  const double zoom = std::min(room.cy / content.cy, room.cx / content.cx);
  ZoomView::SetZoom(zoom);
  // Must follow SetZoom, which switches fit mode off.
  ZoomView::SetFitMode(true);
  return zoom;
}

CPoint ZoomView::ClientToZoomed(int x, int y) const {
  const double z = GetZoom();
  const CPoint o = ConvertPix::InchToPix(m_origin);
  // With the origin at pixel 100 and zoom 2, x = 30 becomes 230. The pixel ratio takes no part
  // here.
  return CPoint(x + static_cast<LONG>(o.x * z), y + static_cast<LONG>(o.y * z));
}

CPoint ZoomView::DeviceToLogical(CPoint p) const {
  // A fresh context is built for each call, so the conversion uses the current zoom and origin.
  MakeZoomDC()->DPtoLP(&p, 1);
  return p;
}

CRect ZoomView::DeviceToLogical(CRect r) const {
  MakeZoomDC()->DPtoLP(&r);
  return r;
}

CPoint ZoomView::InchToDevice(const CTPoint<double>& p) const {
  // Pixels at 100 % are the mapping's logical units, so inches go through them on the way to
  // device pixels.
  CPoint d = ConvertPix::InchToPix(p);
  MakeZoomDC()->LPtoDP(&d, 1);
  return d;
}

CRect ZoomView::InchRectToDevice(const CTRect<double>& r) const {
  CRect d = ConvertPix::InchToPix(r);
  MakeZoomDC()->LPtoDP(&d);
  return d;
}

}  // namespace kvn::views
