#pragma once
// The outline shapes of device nodes: one shape class per outline, made by
// CreateNodeShape from a node type. A shape only appends path commands
// (MoveTo, LineTo, CurveTo) for a rectangle in inches to a queue; every
// outline ends at its start with a LineTo. Filling and stroking are the
// node's.
//
// The pen rounding modes move an outline relative to its pen: each is an
// amount c from the pen width w and a way of applying it.
#include <memory>

#include "kvnlib/foundation/CTRect.h"
#include "kvnlib/base/NODE_TYPE.h"

namespace Penrune {
class VectorQueue;
}

enum PEN_ROUNDING_MODE : int {
  PEN_ROUND_NONE = 0,         // no change
  PEN_ROUND_HALF_FLOOR = 1,   // shrink by floor(px(w)/2) pixels
  PEN_ROUND_HALF_CEIL = 2,    // shrink by ceil(px(w)/2) pixels
  PEN_ROUND_HALF = 3,         // shrink by w/2
  PEN_ROUND_GROW_CEIL = 4,    // grow by ceil(px(w)/2) pixels
  PEN_ROUND_GROW_HALF = 5,    // grow by px(w)/2 pixels
  PEN_ROUND_HALF_PIXELS = 6,  // shrink by px(w)/2 pixels
  PEN_ROUND_UP_LEFT = 7,      // move up and left by w (below 0.004 in) or w/2
  PEN_ROUND_INSIDE = 8,       // right and bottom in by w
  PEN_ROUND_GROW = 9,         // grow by w
};

// The rectangle adjusted by the mode for a pen of width w inches; modes
// outside 0..9 leave it.
CTRect<double> ApplyPenRounding(const CTRect<double>& rect, PEN_ROUNDING_MODE mode, double penWidth);

// Node types of milestones made from a bar style, and bar types of event
// defaults made from any node type (18 stands for a square bar; the node
// type setter turns it into a box).
int MilestoneNodeTypeFromBarNodeType(int type);
int BarNodeTypeFromNodeType(int type);

namespace DeviceNodeShapes {

class DeviceNodeShape {
 public:
  virtual ~DeviceNodeShape() = default;
  virtual void AppendPath(const CTRect<double>& rect, std::shared_ptr<Penrune::VectorQueue>& queue) = 0;
};

// A new shape for the node type (the caller owns it); null for 0 and for
// types outside 1..17.
DeviceNodeShape* CreateNodeShape(NODE_TYPE type);

// The outline of the node type's shape for rect appended to queue, as the
// shape CreateNodeShape makes would append it, but from a shape made on the
// stack: every node of a chart draws its outline twice, and a shape from
// the heap for each would be one more block made and freed per outline.
// False (nothing appended) where CreateNodeShape makes no shape.
bool AppendNodeShapePath(NODE_TYPE type, const CTRect<double>& rect, std::shared_ptr<Penrune::VectorQueue>& queue);

class DeviceNodeShapeTrailArrow : public DeviceNodeShape {
 public:
  void AppendPath(const CTRect<double>& rect, std::shared_ptr<Penrune::VectorQueue>& queue) override;
};

class DeviceNodeShapeDblArrow : public DeviceNodeShape {
 public:
  void AppendPath(const CTRect<double>& rect, std::shared_ptr<Penrune::VectorQueue>& queue) override;
};

class DeviceNodeShapeBox : public DeviceNodeShape {
 public:
  void AppendPath(const CTRect<double>& rect, std::shared_ptr<Penrune::VectorQueue>& queue) override;
};

// The rectangle traced the other way round.
class DeviceNodeShapeTodayLine : public DeviceNodeShape {
 public:
  void AppendPath(const CTRect<double>& rect, std::shared_ptr<Penrune::VectorQueue>& queue) override;
};

// Round corners; the radius (inches) is held to half the shorter side.
class DeviceNodeShapeRounded : public DeviceNodeShape {
 public:
  explicit DeviceNodeShapeRounded(double radius) : m_radius(radius) {}
  void AppendPath(const CTRect<double>& rect, std::shared_ptr<Penrune::VectorQueue>& queue) override;
  double Radius() const { return m_radius; }

 private:
  double m_radius;
};

class DeviceNodeShapeRounded7 : public DeviceNodeShapeRounded {
 public:
  DeviceNodeShapeRounded7();
};

class DeviceNodeShapeRounded14 : public DeviceNodeShapeRounded {
 public:
  DeviceNodeShapeRounded14();
};

// A box whose left and right sides lean at the given angles (degrees from
// the base; 90 is upright), with rounded top corners of the given radii
// (inches).
class DeviceNodeShapeBeveledBox : public DeviceNodeShape {
 public:
  DeviceNodeShapeBeveledBox(int leftAngle, double leftRadius, int rightAngle, double rightRadius)
      : m_leftAngle(leftAngle), m_leftRadius(leftRadius), m_rightAngle(rightAngle), m_rightRadius(rightRadius) {}
  void AppendPath(const CTRect<double>& rect, std::shared_ptr<Penrune::VectorQueue>& queue) override;

 private:
  int m_leftAngle;
  double m_leftRadius;
  int m_rightAngle;
  double m_rightRadius;
};

class DeviceNodeShapeBB_LB60R00_RB90R00 : public DeviceNodeShapeBeveledBox {
 public:
  DeviceNodeShapeBB_LB60R00_RB90R00();
};

class DeviceNodeShapeBB_LB90R07_RB75R07 : public DeviceNodeShapeBeveledBox {
 public:
  DeviceNodeShapeBB_LB90R07_RB75R07();
};

class DeviceNodeShapeBB_LB90R07_RB90R07 : public DeviceNodeShapeBeveledBox {
 public:
  DeviceNodeShapeBB_LB90R07_RB90R07();
};

// The milestone shapes use the left H x H square of the rectangle.
class DeviceNodeShapeSquare : public DeviceNodeShape {
 public:
  void AppendPath(const CTRect<double>& rect, std::shared_ptr<Penrune::VectorQueue>& queue) override;
};

class DeviceNodeShapeDownTriangle : public DeviceNodeShape {
 public:
  void AppendPath(const CTRect<double>& rect, std::shared_ptr<Penrune::VectorQueue>& queue) override;
};

class DeviceNodeShapeUpTriangle : public DeviceNodeShape {
 public:
  void AppendPath(const CTRect<double>& rect, std::shared_ptr<Penrune::VectorQueue>& queue) override;
};

class DeviceNodeShapeStar : public DeviceNodeShape {
 public:
  void AppendPath(const CTRect<double>& rect, std::shared_ptr<Penrune::VectorQueue>& queue) override;
};

class DeviceNodeShapeDiamond : public DeviceNodeShape {
 public:
  void AppendPath(const CTRect<double>& rect, std::shared_ptr<Penrune::VectorQueue>& queue) override;
};

// A 30-sided polygon.
class DeviceNodeShapeCircle : public DeviceNodeShape {
 public:
  void AppendPath(const CTRect<double>& rect, std::shared_ptr<Penrune::VectorQueue>& queue) override;
};

}  // namespace DeviceNodeShapes
