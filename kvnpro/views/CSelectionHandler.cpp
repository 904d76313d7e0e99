/*
 * Keeps the selected entities and the state of one mouse drag, and turns both into rectangles in
 * viewport pixels. FeedbackRects is the centre: it measures the drag from the start point, passes
 * it through the entities, and refreshes the shared edge mask, aspect rule and delta on the way.
 * Hit-testing and drawing both call it first and then read that state to place the handles. A drag
 * runs from BeginTracking through TrackTo to EndTracking, which zeroes the delta, so a caller has
 * to read Delta before ending.
 */
#include "kvnpro/views/CSelectionHandler.h"

#include <QPainter>

#include "Penrune/ConvertPix.h"
#include "kvnlib/charts/CSelectionCollection.h"
#include "kvnlib/model/CChartObject.h"
#include "platform/gdiplus/DeviceContext.h"

namespace kvn::views {

using Penrune::ConvertPix;

CSelectionHandler::CSelectionHandler() { Reset(); }
CSelectionHandler::~CSelectionHandler() = default;

// Unlike Clear, which drops only the entities, this also forgets the drag. The mask 15 is all four
// edge bits (1 + 2 + 4 + 8), the starting value that FeedbackRects narrows.
void CSelectionHandler::Reset() {
  m_entities.clear();
  m_start = m_current = m_shown = m_delta = CPoint(0, 0);
  m_mode = kNone;
  m_edgeMask = 15;
  m_dragEdges = 0;
  m_tracking = false;
  m_keepAspect = false;
}

// The point is tested as a rectangle without extent; entities without a parent object are passed
// over.
bool CSelectionHandler::HitsPoint(const CTPoint<double>& p) const {
  for (const CSelectionEntity& e : m_entities) {
    if (const CChartObject* o = e.GetParent(); o && CSelectionCollection::Intersects(CTRect<double>(p.x, p.y, p.x, p.y), o->bounds()))
      return true;
  }
  return false;
}

bool CSelectionHandler::FirstIsGridColumn() const {
  return !m_entities.empty() && m_entities.front().GetType() == CSelectionEntity::GRID_COLUMN;
}

// The start and shown points must be equal before the handle test: HitTestHandles measures the
// drag from m_start to m_shown, and a leftover start would shift the rectangles it tests. Modes
// other than kResize leave m_dragEdges as it was.
void CSelectionHandler::BeginTracking(int mode, const Mapping& map, CPoint p) {
  m_start = m_current = m_shown = p;
  m_tracking = false;
  m_mode = mode;
  if (mode == kResize) m_dragEdges = HitTestHandles(map, p);
}

// Only the points move here; m_delta keeps its former value until FeedbackRects runs again, for
// instance through MarksNow.
void CSelectionHandler::TrackTo(CPoint p) {
  m_current = m_shown = p;
  m_tracking = true;
}

// With start and current equal, the next marks begin from a zero offset. The mode and the dragged
// edges outlive the drag.
void CSelectionHandler::EndTracking(CPoint p) {
  m_delta = CPoint(0, 0);
  m_start = m_current = m_shown = p;
  m_tracking = false;
}

std::vector<CRect> CSelectionHandler::FeedbackRects(const Mapping& map, CPoint p) {
  std::vector<CRect> out;
  if (!map.dc) return out;
  POINT pts[2] = {m_start, p};
  // Both points are converted before they are subtracted, so the mapping's scroll origin cancels
  // out and only the distance remains.
  map.dc->DPtoLP(pts, 2);
  CTPoint<double> offset(ConvertPix::PixToInch(pts[1].x - pts[0].x, Penrune::AXIS_X),
                         ConvertPix::PixToInch(pts[1].y - pts[0].y, Penrune::AXIS_Y));
  if (m_mode == kResize) {
    // An axis without a grabbed edge takes no part: with only kLeft held, a diagonal drag keeps
    // its x and drops its y.
    if (!(m_dragEdges & (kLeft | kRight))) offset.x = 0;
    if (!(m_dragEdges & (kTop | kBottom))) offset.y = 0;
  }
  m_keepAspect = true;
  m_edgeMask = 15;
  for (const CSelectionEntity& e : m_entities) {
    CChartObject* o = e.GetParent();
    if (!o) continue;
    // The mask keeps the edges that every object can size: 15 followed by 12 leaves 12, left and
    // right. One object without the aspect rule turns it off for all.
    m_edgeMask &= o->CanSize();
    m_keepAspect = m_keepAspect && o->MaintainAspect();
    if (m_mode == kResize) {
      // An entity is given growth as a positive number: pulling the left edge by -0.5 inch widens
      // the object, so it sees +0.5. The sign is turned back because the next entity and the
      // rectangles below use the drag's own direction.
      if (m_dragEdges & kLeft) offset.x = -offset.x;
      if (m_dragEdges & kTop) offset.y = -offset.y;
      e.PreProcessDeltaSize(offset);
      if (m_dragEdges & kLeft) offset.x = -offset.x;
      if (m_dragEdges & kTop) offset.y = -offset.y;
    } else if (m_mode == kMove) {
      e.PreProcessDeltaMove(offset);
    }
  }
  // The second loop waits until every entity has had the offset, so all rectangles get the same dx
  // and dy. These are logical pixels; m_delta is that distance in viewport pixels.
  const LONG dx = ConvertPix::InchToPix(offset.x, Penrune::AXIS_X);
  const LONG dy = ConvertPix::InchToPix(offset.y, Penrune::AXIS_Y);
  POINT d[2] = {{0, 0}, {dx, dy}};
  map.dc->LPtoDP(d, 2);
  m_delta = CPoint(d[1].x - d[0].x, d[1].y - d[0].y);
  const LONG grow = static_cast<LONG>(map.zoom / 2);
  for (const CSelectionEntity& e : m_entities) {
    const CChartObject* o = e.GetParent();
    if (!o) continue;
    const CTRect<double> b = o->bounds();
    CRect r(ConvertPix::InchToPix(b.left, Penrune::AXIS_X), ConvertPix::InchToPix(b.top, Penrune::AXIS_Y),
            ConvertPix::InchToPix(b.right, Penrune::AXIS_X), ConvertPix::InchToPix(b.bottom, Penrune::AXIS_Y));
    // Undragged at zoom 4, grow is 2: an object from 100 to 200 has its right side taken to 199
    // and then to 202, and its left side to 98.
    if (r.right > 0) --r.right;
    if (r.bottom > 0) --r.bottom;
    switch (m_mode) {
      case kResize:
        if (m_dragEdges & kLeft)
          r.left += dx;
        else if (m_dragEdges & kRight)
          r.right += dx;
        if (m_dragEdges & kTop)
          r.top += dy;
        else if (m_dragEdges & kBottom)
          r.bottom += dy;
        break;
      case kMove:
        r.OffsetRect(dx, dy);
        break;
      case kNone:
      case kMarksOnly:
        break;
      // An unknown mode gives an empty list, though the mask, aspect rule and delta are already
      // updated.
      default:
        return out;
    }
    r.left -= grow, r.top -= grow, r.right += grow + 1, r.bottom += grow + 1;
    map.dc->LPtoDP(&r);
    out.push_back(r);
  }
  return out;
}

// Sides come before corners, so where two handles overlap the hit test takes the side. A corner
// needs both of its edges, and the aspect rule leaves only corners: mask 12 gives a left and a
// right handle, but none with keepAspect.
std::vector<CRect> CSelectionHandler::HandleRects(const CRect& r, int w, int h, int edgeMask, bool keepAspect,
                                                  bool gridColumn) {
  std::vector<CRect> out;
  if (gridColumn) {
    // Edge bars in place of handles.
    if (keepAspect) return out;
    if (edgeMask & kLeft) out.emplace_back(r.left - w / 2, r.top, r.left + w / 2, r.bottom);
    if (edgeMask & kRight) out.emplace_back(r.right - w / 2, r.top, r.right + w / 2, r.bottom);
    if (edgeMask & kTop) out.emplace_back(r.left, r.top - h / 2, r.right, r.top + h / 2);
    if (edgeMask & kBottom) out.emplace_back(r.left, r.bottom - h / 2, r.right, r.bottom + h / 2);
    return out;
  }
  const LONG midX = r.left + (r.right - r.left) / 2 - w / 2;
  const LONG midY = r.top + (r.bottom - r.top) / 2 - h / 2;
  if ((edgeMask & kLeft) && !keepAspect) out.emplace_back(r.left - w, midY, r.left, midY + h);
  if ((edgeMask & kTop) && !keepAspect) out.emplace_back(midX, r.top - h, midX + w, r.top);
  if ((edgeMask & kBottom) && !keepAspect) out.emplace_back(midX, r.bottom + 1, midX + w, r.bottom + 1 + h);
  if ((edgeMask & kRight) && !keepAspect) out.emplace_back(r.right + 1, midY, r.right + 1 + w, midY + h);
  if ((edgeMask & kLeft) && (edgeMask & kTop)) out.emplace_back(r.left - w, r.top - h, r.left, r.top);
  if ((edgeMask & kLeft) && (edgeMask & kBottom)) out.emplace_back(r.left - w, r.bottom + 1, r.left, r.bottom + 1 + h);
  if ((edgeMask & kRight) && (edgeMask & kTop)) out.emplace_back(r.right + 1, r.top - h, r.right + 1 + w, r.top);
  if ((edgeMask & kRight) && (edgeMask & kBottom))
    out.emplace_back(r.right + 1, r.bottom + 1, r.right + 1 + w, r.bottom + 1 + h);
  return out;
}

// The rectangles are already in viewport pixels, so the target stays 12 pixels at every zoom while
// the drawn squares scale.
int CSelectionHandler::HitTestHandles(const Mapping& map, CPoint p) {
  const std::vector<CRect> rects = FeedbackRects(map, m_shown);
  const bool grid = FirstIsGridColumn();
  for (std::size_t i = 0; i < rects.size() && i < m_entities.size(); ++i) {
    const CRect& o = rects[i];
    for (const CRect& hnd : HandleRects(o, kHitHandle, kHitHandle, m_edgeMask, m_keepAspect, grid)) {
      if (!hnd.PtInRect(p)) continue;
      int edges = 0;
      // The handle's place tells its edges. For an object from 100 to 200 across, the middle top
      // handle spans 144 to 156 and reaches neither side, so kTop alone results; the top left
      // corner spans 88 to 100 and gives kLeft with kTop.
      if (hnd.left <= o.left)
        edges |= kLeft;
      else if (hnd.right >= o.right)
        edges |= kRight;
      if (hnd.top <= o.top)
        edges |= kTop;
      else if (hnd.bottom >= o.bottom)
        edges |= kBottom;
      return edges;
    }
  }
  return 0;
}

CSelectionHandler::Marks CSelectionHandler::MarksNow(const Mapping& map) {
  Marks marks;
  if (m_entities.empty() || !map.dc) return marks;
  marks.bands = FeedbackRects(map, m_current);
  if (FirstIsGridColumn()) return marks;
  // The squares are 10 logical units, as large as the zoom makes them.
  POINT size[2] = {{0, 0}, {kDrawnHandle, kDrawnHandle}};
  map.dc->LPtoDP(size, 2);
  // A small zoom could round the squares to nothing, so one pixel is the least.
  const int w = std::max<int>(1, size[1].x - size[0].x), h = std::max<int>(1, size[1].y - size[0].y);
  for (const CRect& r : marks.bands) {
    CRect n = r;
    n.NormalizeRect();
    for (const CRect& hnd : HandleRects(n, w, h, m_edgeMask, m_keepAspect, false)) marks.handles.push_back(hnd);
  }
  return marks;
}

void CSelectionHandler::DrawMarks(QPainter& painter, const Mapping& map) {
  const Marks marks = MarksNow(map);
  if (marks.bands.empty()) return;
  painter.save();
  // Inverting what lies below keeps the marks visible on any colour; they
  // are drawn over the frame on the screen only.
  painter.setCompositionMode(QPainter::CompositionMode_Difference);
  painter.setBrush(Qt::NoBrush);
  QPen dotted(Qt::white, 1, Qt::DotLine);
  // A cosmetic pen keeps its width whatever transform the painter carries.
  dotted.setCosmetic(true);
  painter.setPen(dotted);
  for (const CRect& r : marks.bands) {
    CRect n = r;
    n.NormalizeRect();
    for (int grow = 1; grow <= 3; ++grow)
      painter.drawRect(QRect(QPoint(n.left - grow, n.top - grow), QPoint(n.right + grow - 1, n.bottom + grow - 1)));
  }
  QPen solid(Qt::white, 1);
  solid.setCosmetic(true);
  painter.setPen(solid);
  for (const CRect& h : marks.handles)
    painter.drawRect(QRect(QPoint(h.left, h.top), QPoint(h.right - 1, h.bottom - 1)));
  painter.restore();
}

}  // namespace kvn::views
