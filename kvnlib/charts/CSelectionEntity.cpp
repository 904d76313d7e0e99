/*
 * Ties one chart object to a type code and trims drag movements to what that object allows.
 * SetParent stores pointer and code together, and GetParent recovers the pointer by class. The
 * PreProcess methods ask the object for its permission flags and rewrite the caller's delta or
 * flags in place, so they belong before the move or resize is applied.
 */
#include "kvnlib/charts/CSelectionEntity.h"

#include "kvnlib/axis/CDeviceAxis.h"
#include "kvnlib/objects/CGAnnotation.h"
#include "kvnlib/objects/CGEVENT.h"
#include "kvnlib/objects/CGFlagEvent.h"
#include "kvnlib/objects/CGGridColumn.h"
#include "kvnlib/objects/CGGridRow.h"
#include "kvnlib/primitives/CGImage.h"
#include "kvnlib/objects/CGLegend.h"
#include "kvnlib/objects/CGProjectEvent.h"
#include "kvnlib/objects/CGTable.h"

namespace {

constexpr double kMinimumSize = 0.2;  // inch

}  // namespace

// The argument's static class picks the code. A null object still sets the type, so later methods
// test the pointer as well.
void CSelectionEntity::SetParent(CGAnnotation* object) { m_pParent = object, m_type = ANNOTATION; }
void CSelectionEntity::SetParent(CGImage* object) { m_pParent = object, m_type = IMAGE; }
void CSelectionEntity::SetParent(CGEVENT* object) { m_pParent = object, m_type = BAR_EVENT; }
void CSelectionEntity::SetParent(CGFlagEvent* object) { m_pParent = object, m_type = FLAG_EVENT; }
void CSelectionEntity::SetParent(CDeviceAxis* object) { m_pParent = object, m_type = AXIS; }
void CSelectionEntity::SetParent(CGLegend* object) { m_pParent = object, m_type = LEGEND; }
void CSelectionEntity::SetParent(CGProjectEvent* object) { m_pParent = object, m_type = PROJECT_EVENT; }
void CSelectionEntity::SetParent(CGGridRow* object) { m_pParent = object, m_type = GRID_ROW; }
void CSelectionEntity::SetParent(CGGridColumn* object) { m_pParent = object, m_type = GRID_COLUMN; }
void CSelectionEntity::SetParent(CGTable* object) { m_pParent = object, m_type = GRID_TABLE; }

// Goes by the object's real class, not m_type; a different class or a null parent sets out to null
// and returns null.
CGAnnotation* CSelectionEntity::GetParent(CGAnnotation*& out) const { return out = dynamic_cast<CGAnnotation*>(m_pParent); }
CGImage* CSelectionEntity::GetParent(CGImage*& out) const { return out = dynamic_cast<CGImage*>(m_pParent); }
CGEVENT* CSelectionEntity::GetParent(CGEVENT*& out) const { return out = dynamic_cast<CGEVENT*>(m_pParent); }
CGFlagEvent* CSelectionEntity::GetParent(CGFlagEvent*& out) const { return out = dynamic_cast<CGFlagEvent*>(m_pParent); }
CDeviceAxis* CSelectionEntity::GetParent(CDeviceAxis*& out) const { return out = dynamic_cast<CDeviceAxis*>(m_pParent); }
CGLegend* CSelectionEntity::GetParent(CGLegend*& out) const { return out = dynamic_cast<CGLegend*>(m_pParent); }
CGProjectEvent* CSelectionEntity::GetParent(CGProjectEvent*& out) const {
  return out = dynamic_cast<CGProjectEvent*>(m_pParent);
}
CGGridColumn* CSelectionEntity::GetParent(CGGridColumn*& out) const {
  return out = dynamic_cast<CGGridColumn*>(m_pParent);
}
CGTable* CSelectionEntity::GetParent(CGTable*& out) const { return out = dynamic_cast<CGTable*>(m_pParent); }

void CSelectionEntity::PreProcessDeltaMove(CTPoint<double>& delta) const {
  if (m_type < ANNOTATION || m_type > GRID_TABLE || m_pParent == nullptr) return;
  const int flags = m_pParent->CanOffset();
  // Bits 4 and 8 permit negative and positive x, bits 1 and 2 negative and positive y. With flags
  // 12, a delta of (-0.5, 0.3) becomes (-0.5, 0).
  if (!(flags & 4) && delta.x < 0) delta.x = 0;
  if (!(flags & 8) && delta.x > 0) delta.x = 0;
  if (!(flags & 1) && delta.y < 0) delta.y = 0;
  if (!(flags & 2) && delta.y > 0) delta.y = 0;
}

void CSelectionEntity::PreProcessDeltaSize(CTPoint<double>& delta) const {
  if (m_type < ANNOTATION || m_type > GRID_TABLE || m_pParent == nullptr) return;
  const int flags = m_pParent->CanSize();
  if (!(flags & (4 | 8))) delta.x = 0;
  if (!(flags & (1 | 2))) delta.y = 0;
  if (delta.x == 0 && delta.y == 0) return;
  const CTRect<double> r = m_pParent->bounds();
  double right = r.right + delta.x;
  double bottom = r.bottom + delta.y;
  const bool aspect = m_pParent->MaintainAspect();
  if (aspect) {
    const double ax = m_pParent->AspectX();
    const double ay = m_pParent->AspectY();
    // One side leads and the other is derived. With ax 0.5, ay 2 and a 1 by 2 object, delta.x 0.5
    // makes the width 1.5 and the height 3, so delta.y becomes 1 whatever was asked.
    if (ay > ax)
      bottom = r.top + (right - r.left) * ay;
    else
      right = r.left + (bottom - r.top) * ax;
  }
  const double w = right - r.left;
  const double h = bottom - r.top;
  // Without a fixed aspect, a width of 1 and delta.x of -0.9 would leave 0.1; right is put at left
  // + 0.2 and delta.x ends as -0.8.
  if (w < kMinimumSize) {
    right = r.left + kMinimumSize;
    if (aspect) bottom += kMinimumSize - w;
  }
  if (h < kMinimumSize) {
    bottom += kMinimumSize - h;
    if (aspect) right += kMinimumSize - h;
  }
  delta.x = right - r.right;
  delta.y = bottom - r.bottom;
}

// The incoming flags are replaced, not masked; 0 means no sizing.
void CSelectionEntity::PreProcessSizeRequest(int& flags) const { flags = m_pParent ? m_pParent->CanSize() : 0; }
