#pragma once
// A path of figures made of straight and cubic Bezier segments.
//
// Figure rules: a segment added to an open figure continues that figure;
// when the segment does not start where the figure ends, a straight line
// joins them. A new figure begins only after CloseFigure, StartFigure or
// Reset (and closed shapes such as rectangles always form figures of their
// own). Fill modes: alternate (even-odd) or winding.
#include <cstdint>
#include <vector>

#include "platform/gdiplus/GdiTypes.h"

typedef struct _cairo cairo_t;

namespace kvn::gdi {

class GraphicsPath {
 public:
  // Point kinds, with the close mark on the last point of a closed figure.
  enum : std::uint8_t { kStart = 0, kLine = 1, kBezier = 3, kTypeMask = 0x07, kClose = 0x80 };

  explicit GraphicsPath(FillMode mode = FillMode::Alternate) : fillMode_(mode) {}

  void AddLine(PointF a, PointF b);
  void AddLine(float x1, float y1, float x2, float y2) { AddLine(PointF(x1, y1), PointF(x2, y2)); }
  // Joined straight segments through the points (at least two).
  void AddLines(const PointF* points, int count);
  void AddBezier(PointF start, PointF c1, PointF c2, PointF end);
  // Elliptic arc of the ellipse inscribed in rect; angles in degrees,
  // clockwise on the page (y grows downward) from the positive x axis.
  void AddArc(const RectF& rect, float startAngle, float sweepAngle);
  // Closed figures of their own.
  void AddRectangle(const RectF& rect);
  void AddEllipse(const RectF& rect);
  void AddPolygon(const PointF* points, int count);

  void StartFigure() { newFigure_ = true; }
  void CloseFigure();
  void CloseAllFigures();
  void Reset();

  FillMode GetFillMode() const { return fillMode_; }
  void SetFillMode(FillMode mode) { fillMode_ = mode; }

  int GetPointCount() const { return int(points_.size()); }
  bool IsEmpty() const { return points_.empty(); }
  const std::vector<PointF>& Points() const { return points_; }
  const std::vector<std::uint8_t>& Types() const { return types_; }
  // The last point, when there is one.
  bool GetLastPoint(PointF* out) const;

  // The rectangle holding every point (control points included); all zero
  // for an empty path.
  RectF GetBounds() const;

  void Translate(float dx, float dy);
  void Scale(float sx, float sy, PointF about);

  // The figures as polygons, curves replaced by straight segments no
  // further than tolerance from the curve; closed tells which were closed.
  void Flatten(std::vector<std::vector<PointF>>& polygons, std::vector<bool>* closed, float tolerance) const;

  // Appends the figures to the current cairo path (in its user space).
  void AppendTo(cairo_t* cr) const;

 private:
  void beginSegment(PointF start);

  std::vector<PointF> points_;
  std::vector<std::uint8_t> types_;
  FillMode fillMode_;
  bool newFigure_ = true;
};

}  // namespace kvn::gdi
