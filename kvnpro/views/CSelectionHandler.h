#pragma once
// The selection marks of an editing chart view: a dotted band around each
// selected object with resize handles on the edges every selected object
// allows, hit-testing of those handles, and the feedback of a move or a
// resize while the mouse is dragged. It works in viewport pixels through
// the view's zoom mapping; the objects change only when the view applies
// the drag. The marks are painted over the finished frame and never into
// the picture itself, so removing them leaves the chart's pixels as they
// were.
#include <vector>

#include "kvnlib/charts/CSelectionEntity.h"
#include "platform/gdiplus/CRect.h"

class QPainter;

namespace kvn::gdi {
class DeviceContext;
}

namespace kvn::views {

class CSelectionHandler {
 public:
  enum Mode : int { kNone = 0, kResize = 1, kMove = 2, kMarksOnly = 3 };
  // Edge bits.
  enum Edge : int { kTop = 1, kBottom = 2, kLeft = 4, kRight = 8 };
  // Handles are hit at this size and drawn at kDrawnHandle logical units.
  static constexpr int kHitHandle = 12;
  static constexpr int kDrawnHandle = 10;

  // The view's zoom mapping (viewport pixels) and its zoom.
  struct Mapping {
    const kvn::gdi::DeviceContext* dc = nullptr;
    double zoom = 1.0;
  };
  // What is drawn for the marks: one band per object, the handle squares.
  struct Marks {
    std::vector<CRect> bands;
    std::vector<CRect> handles;
  };

  CSelectionHandler();
  virtual ~CSelectionHandler();

  void Reset();
  void Clear() { m_entities.clear(); }
  void AddEntity(const CSelectionEntity& entity) { m_entities.push_back(entity); }
  int GetCount() const { return static_cast<int>(m_entities.size()); }
  const std::vector<CSelectionEntity>& Entities() const { return m_entities; }

  // Whether a selected object's bounds meet the point (inches).
  bool HitsPoint(const CTPoint<double>& p) const;
  void BeginTracking(int mode, const Mapping& map, CPoint p);
  // The edges of the first handle under the point, 0 for none.
  int HitTestHandles(const Mapping& map, CPoint p);
  // The marks move to the point.
  void TrackTo(CPoint p);
  void EndTracking(CPoint p);

  // The objects' rectangles as the drag to p would leave them (viewport
  // pixels); recomputes the shared edges and the aspect rule.
  std::vector<CRect> FeedbackRects(const Mapping& map, CPoint p);
  // The marks at the current point (nothing for an empty handler).
  Marks MarksNow(const Mapping& map);
  void DrawMarks(QPainter& painter, const Mapping& map);

  CPoint Start() const { return m_start; }
  CPoint Current() const { return m_current; }
  CPoint Shown() const { return m_shown; }
  CPoint Delta() const { return m_delta; }
  bool Tracking() const { return m_tracking; }
  bool KeepAspect() const { return m_keepAspect; }
  int EdgeMask() const { return m_edgeMask; }
  int DragEdges() const { return m_dragEdges; }
  int GetMode() const { return m_mode; }

  // The handles of one object's rectangle (w x h pixels), for the edges
  // and the aspect rule given, in the order they are hit-tested.
  static std::vector<CRect> HandleRects(const CRect& r, int w, int h, int edgeMask, bool keepAspect, bool gridColumn);

 private:
  bool FirstIsGridColumn() const;

  CPoint m_start{0, 0}, m_current{0, 0}, m_shown{0, 0}, m_delta{0, 0};
  bool m_tracking = false;
  bool m_keepAspect = false;
  int m_edgeMask = 15;
  int m_dragEdges = 0;
  int m_mode = kNone;
  std::vector<CSelectionEntity> m_entities;
};

}  // namespace kvn::views
