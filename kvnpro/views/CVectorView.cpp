#include "kvnpro/views/CVectorView.h"

#include <algorithm>

#include "Penrune/ConvertPix.h"
#include "Penrune/DrawStack.h"
#include "Penrune/VectorQueue.h"
#include "kvnpro/views/ViewHost.h"
#include "platform/gdiplus/DeviceContext.h"

namespace kvn::views {

using Penrune::ConvertPix;

CVectorView::CVectorView(QWidget* parent) : DoubleBufferView(parent) {}
CVectorView::~CVectorView() = default;

void CVectorView::SetPageGridQueue(std::shared_ptr<Penrune::VectorQueue> queue) {
  m_pageGrid = std::move(queue);
  InvalidateContent();
}

void CVectorView::SetChartQueue(std::shared_ptr<Penrune::VectorQueue> queue, bool notify) {
  m_chartQueue = std::move(queue);
  InvalidateContent();
  UpdateScrollSizes();
  if (notify) {
    if (ViewHost* host = GetViewHost()) host->ChartDrawingChanged(this);
  }
}

namespace {
CTSize<double> QueueSize(const std::shared_ptr<Penrune::VectorQueue>& q) {
  if (!q) return CTSize<double>(0, 0);
  const CTRect<double> b = q->bounds();
  return CTSize<double>(std::max(0.0, b.right - b.left), std::max(0.0, b.bottom - b.top));
}
}  // namespace

CTSize<double> CVectorView::GetDocumentSize() { return QueueSize(m_chartQueue); }

CTSize<double> CVectorView::GetContentSize() {
  const CTSize<double> d = GetDocumentSize(), p = QueueSize(m_pageGrid);
  return CTSize<double>(std::max(d.cx, p.cx), std::max(d.cy, p.cy));
}

void CVectorView::UpdateScrollSizes() {
  const CTSize<double> content = GetContentSize();
  const CSize px = ConvertPix::InchToPix(content);
  // The zoomed size: the extent of the size under the zoom mapping.
  const std::unique_ptr<kvn::gdi::DeviceContext> dc = MakeZoomDC();
  POINT corners[2] = {{0, 0}, {px.cx, px.cy}};
  dc->LPtoDP(corners, 2);
  const long long w = std::max<long long>(0, (long long)corners[1].x - corners[0].x);
  const long long h = std::max<long long>(0, (long long)corners[1].y - corners[0].y);
  const long long cw = std::min<long long>(w, kMaxScrollSize), ch = std::min<long long>(h, kMaxScrollSize);
  const LONG lineX = static_cast<LONG>(std::max<long long>(1, cw * 16 / std::max<long long>(1, w)));
  const LONG lineY = static_cast<LONG>(std::max<long long>(1, ch * 16 / std::max<long long>(1, h)));
  SetScrollSizes(CSize(static_cast<LONG>(cw), static_cast<LONG>(ch)), CSize(lineX, lineY));
  ScrollBy(0, 0, true);
}

bool CVectorView::Relayout() {
  if (!isVisible()) return false;
  viewport()->update();
  OnSize();
  return true;
}

void CVectorView::OnSize() { UpdateScrollSizes(); }

void CVectorView::DrawContent(kvn::gdi::DeviceContext& dc, kvn::gdi::Bitmap&, const CRect& logicalArea) {
  const CPoint old = dc.SetViewportOrg(0, 0);
  const CTRect<double> clip = ConvertPix::PixToInch(logicalArea);
  // Lines that lie on top of each other (a flag chart's poles) are painted
  // once per pixel, as in every published picture.
  dc.BeginBoxBatch();
  if (m_chartQueue) Penrune::drawStack(&dc, m_chartQueue->bounds(), clip, *m_chartQueue);
  if (m_pageGrid) Penrune::drawStack(&dc, m_pageGrid->bounds(), clip, *m_pageGrid);
  dc.EndBoxBatch();
  dc.SetViewportOrg(old.x, old.y);
}

namespace {
// Room for strokes, shadows and text that reach out of their objects'
// bounds (logical pixels), as for the bands of a published picture.
constexpr LONG kPartReachMargin = 64;
}  // namespace

bool CVectorView::DrawContentPart(kvn::gdi::DeviceContext& dc, kvn::gdi::Bitmap&, const CRect& logicalArea,
                                  const CRect& deviceArea, CPoint bufferCorner) {
  // The buffer's corner at the context's origin moved by the part's corner:
  // every part draws with the coordinates of the whole.
  const CPoint old = dc.SetViewportOrg(-bufferCorner.x, -bufferCorner.y);
  const CTRect<double> clip = ConvertPix::PixToInch(logicalArea);
  // The part in the playback's logical pixels (counted from the clip's
  // corner, which lies at the buffer's corner), with room for what reaches
  // out of its bounds: what can reach the part is played, and the
  // context's clip keeps the rest unchanged.
  CRect reach(deviceArea.left - bufferCorner.x, deviceArea.top - bufferCorner.y, deviceArea.right - bufferCorner.x,
              deviceArea.bottom - bufferCorner.y);
  dc.DPtoLP(&reach);
  reach.NormalizeRect();
  reach.InflateRect(kPartReachMargin, kPartReachMargin);
  dc.BeginBoxBatch();
  if (m_chartQueue) Penrune::drawStackPart(&dc, m_chartQueue->bounds(), clip, reach, *m_chartQueue);
  if (m_pageGrid) Penrune::drawStackPart(&dc, m_pageGrid->bounds(), clip, reach, *m_pageGrid);
  dc.EndBoxBatch();
  dc.SetViewportOrg(old.x, old.y);
  return true;
}

CPoint CVectorView::ContentCorner(const CRect& logicalArea) const {
  // The drawing is placed by its clip's corner as the playback converts it
  // back to pixels (a corner left of or above the chart comes one nearer).
  return ConvertPix::InchToPix(ConvertPix::PixToInch(logicalArea)).TopLeft();
}

CTRect<double> CVectorView::DeviceRectToInches(const CRect& r) const {
  return ConvertPix::PixToInch(DeviceToLogical(r));
}

CTPoint<double> CVectorView::DevicePointToInches(CPoint p) const {
  return ConvertPix::PixToInch(DeviceToLogical(p));
}

CTPoint<double> CVectorView::ScreenPointToInches(CPoint screen) const {
  const QPoint local = viewport()->mapFromGlobal(QPoint(screen.x, screen.y));
  return DevicePointToInches(CPoint(local.x(), local.y()));
}

}  // namespace kvn::views
