#pragma once
// A two-colour gradient over a rectangle in pixels, in one of the
// directions of a fill style: painted as vector commands added to a queue
// that already holds the outline to fill, as a brush, or straight onto a
// device context or a bitmap.
//
// Directions (DIRECTION values): 0 plain (colour 1 only); 1 colour 1 on
// top, 2 at the bottom, 4 on the left, 8 on the right; 5 top left, 10
// bottom right, 9 top right, 6 bottom left; 16 radial with colour 1 in the
// centre, 32 radial with colour 1 at the edge. Any other value paints plain
// colour 1.
//
// The vector library places gradient points relative to the corner of the
// path they fill, so callers build with the rectangle moved to the origin
// (radial points are relative to the rectangle's corner in any case).
#include <cstdint>
#include <memory>

#include "platform/gdiplus/CRect.h"

namespace Penrune {
class VectorQueue;
}
namespace kvn::gdi {
class Bitmap;
class Brush;
class DeviceContext;
}  // namespace kvn::gdi

class CGradient {
 public:
  static constexpr std::uint32_t kWhite = 0xFFFFFF;

  CGradient() = default;
  // Both colours white, not radial, direction 4; the points stay.
  void Clear();

  // Sets colours, points, radial flag and direction for the rectangle (in
  // pixels). Radial points are relative to the rectangle's own corner.
  void Build(const CRect& rect, unsigned long color1, unsigned long color2, int direction);

  // Appends the colour commands and the fill of the queue's current path:
  // a plain fill when the colours are equal, else a radial or a linear
  // gradient fill.
  void addFill(Penrune::VectorQueue& queue) const;
  // A brush of the gradient over the rectangle (pixels), colours opaque.
  std::shared_ptr<kvn::gdi::Brush> GetBrush(const CRect& rect) const;
  // Paints the rectangle (device pixels) with the gradient.
  void PaintDC(kvn::gdi::DeviceContext* dc, const CRect& rect) const;
  // Paints the rectangle of the bitmap; nothing for a null bitmap.
  void PaintBitmap(kvn::gdi::Bitmap* bitmap, const CRect& rect) const;

  std::uint32_t GetStartColor() const { return m_startColor; }
  std::uint32_t GetEndColor() const { return m_endColor; }
  CPoint GetStartPoint() const { return m_start; }
  CPoint GetEndPoint() const { return m_end; }
  bool IsRadial() const { return m_radial != 0; }
  int GetDirection() const { return m_direction; }

 private:
  std::uint32_t m_startColor = kWhite;
  std::uint32_t m_endColor = kWhite;
  CPoint m_start{0, 0};
  CPoint m_end{0, 0};
  std::int32_t m_radial = 0;
  std::int32_t m_direction = 4;
};
