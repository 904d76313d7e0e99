// The drawing of a drop shadow: a copy of the object's outline hull, grown
// by the softness and moved by the offset, painted beneath the object.
//
// The underlay clips to the shadow shape with the object's own outline cut
// out, so the shadow never shows through a translucent object. A fast
// shadow fades with one radial gradient from its opacity at the core to
// almost nothing at its edge; a slow shadow (for output where quality
// counts, such as PDF) paints one ring per pixel of softness, the rings
// building up the opacity toward the object.
#include <cmath>
#include <memory>

#include "Penrune/ColorCommands.h"
#include "Penrune/ConvertPix.h"
#include "Penrune/GradientFills.h"
#include "Penrune/PaintCommands.h"
#include "Penrune/PathCommands.h"
#include "Penrune/VectorPolygon.h"
#include "Penrune/VectorQueue.h"
#include "kvnlib/styles/CShadow.h"

using namespace Penrune;

namespace {

// The alpha at the shadow's outer edge.
constexpr double kEdgeAlpha = 10.0 / 255.0;

using QueuePtr = std::shared_ptr<VectorQueue>;

// The outline of the object as one polygon; null when the hull has no
// area or no outline can be made of it.
QueuePtr ObjectHull(VectorQueue& hull) {
  const CTRect<double> b = hull.bounds();
  if (!(b.right - b.left > 0) || !(b.bottom - b.top > 0)) return nullptr;
  QueuePtr out = std::make_shared<VectorQueue>(ROP_COPY, 1.0f);
  if (!findPolygonUnion(hull, out) || !out || out->isEmpty()) return nullptr;
  return out;
}

struct ShadowShape {
  QueuePtr queue;
  CTPoint<double> focus;  // the share of the shape, around its centre, at full opacity
};

// The object hull grown by half of n pixels on every side (concave or
// convex) and moved by the shadow's offset.
ShadowShape BuildShadowShape(const VectorQueue& objectHull, int n, const CShadow& shadow) {
  ShadowShape shape;
  shape.queue = std::make_shared<VectorQueue>(objectHull);
  VectorQueue& s = *shape.queue;
  const CTRect<double> b0 = s.bounds();
  const double hx = ConvertPix::PixToInch(static_cast<double>(n), AXIS_X) * 0.5;
  const double hy = ConvertPix::PixToInch(static_cast<double>(n), AXIS_Y) * 0.5;
  if (shadow.IsConcave())
    s.inflateConcave(hx, hy, hx, hy);
  else
    s.inflateConvex(hx, hy, hx, hy);
  const CTRect<double> b1 = s.bounds();
  const double w1 = b1.right - b1.left, h1 = b1.bottom - b1.top;
  shape.focus.x = w1 > 0 ? (b0.right - b0.left - std::fabs(hx)) / w1 : 0.0;
  shape.focus.y = h1 > 0 ? (b0.bottom - b0.top - std::fabs(hy)) / h1 : 0.0;
  s.translate(ConvertPix::PixToInch(static_cast<double>(shadow.GetDx()), AXIS_X),
              ConvertPix::PixToInch(static_cast<double>(shadow.GetDy()), AXIS_Y));
  return shape;
}

// Appends the children of a queue. A queue whose commands are already in
// out is appended as a copy: a command must not sit twice in one drawing,
// or moving the drawing would move it twice.
void Append(VectorQueue& out, const QueuePtr& commands, bool copy) {
  out.insertChildren(copy ? std::make_shared<VectorQueue>(*commands) : commands, -1);
}

std::shared_ptr<SetARGB> ArgbOf(double alpha, std::uint32_t rgb) {
  return std::make_shared<SetARGB>(alpha, GetRValue(rgb) / 255.0, GetGValue(rgb) / 255.0, GetBValue(rgb) / 255.0);
}

// The fade of a fast shadow over the current path, which holds the shape.
void AppendFade(VectorQueue& out, const ShadowShape& shape, const CShadow& shadow) {
  out.insert(ArgbOf(shadow.GetOpacity(), shadow.GetColor()), -1);
  out.insert(ArgbOf(kEdgeAlpha, shadow.GetColor()), -1);
  const CTRect<double> b = shape.queue->bounds();
  CTPoint<double> centre = shape.queue->centroid();
  centre.x -= b.left;
  centre.y -= b.top;
  out.insert(std::make_shared<RadialGradientFill>(centre, shape.focus), -1);
}

}  // namespace

std::shared_ptr<VectorQueue> CShadow::toUnderlayVector(VectorQueue& hull) const {
  const QueuePtr objectHull = ObjectHull(hull);
  if (!objectHull) return nullptr;
  QueuePtr out = std::make_shared<VectorQueue>(ROP_COPY, 1.0f);
  const ShadowShape shape = BuildShadowShape(*objectHull, m_softness, *this);

  // Clip to the shadow shape without the object.
  Append(*out, shape.queue, false);
  out->insert(std::make_shared<Clip>(1.0), -1);
  Append(*out, objectHull, false);
  out->insert(std::make_shared<Clip>(4.0), -1);

  if (!isSlowShadow()) {
    Append(*out, shape.queue, true);
    AppendFade(*out, shape, *this);
    return out;
  }

  // Slow: the object's outline opens the path, then each ring from the
  // inside out is added to it and the whole is filled, so the inner area
  // is painted most often.
  Append(*out, objectHull, true);
  for (int i = 0; i < m_softness; ++i) {
    const ShadowShape ring = BuildShadowShape(*objectHull, i, *this);
    const double alpha = (1.0 - static_cast<double>(i) / m_softness) * (m_opacity - kEdgeAlpha) + kEdgeAlpha;
    Append(*out, ring.queue, false);
    out->insert(ArgbOf(alpha, m_color), -1);
    out->insert(std::make_shared<Fill>(), -1);
    Append(*out, ring.queue, true);
  }
  out->insert(std::make_shared<ClearPath>(), -1);
  return out;
}

std::shared_ptr<VectorQueue> CShadow::toOverlayVector(VectorQueue& hull) const {
  const QueuePtr objectHull = ObjectHull(hull);
  if (!objectHull) return nullptr;
  QueuePtr out = std::make_shared<VectorQueue>(ROP_COPY, 1.0f);
  const ShadowShape shape = BuildShadowShape(*objectHull, m_softness, *this);
  Append(*out, shape.queue, false);
  AppendFade(*out, shape, *this);
  return out;
}
