#pragma once
// The command classes of a vector drawing. Every drawing is an ordered list
// of commands (a VectorQueue, itself a command, so drawings nest) that is
// played onto a VectorCanvas. Coordinates are inches with y growing downward,
// font sizes points, angles radians unless a command says otherwise.
//
// Commands are always held by shared pointer; the same command may sit in
// several queues at once.
#include <algorithm>
#include <memory>
#include <string>
#include <typeinfo>

#include "Penrune/ParamTuple.h"
#include "kvnlib/foundation/ARRAY.h"
#include "kvnlib/foundation/CTRect.h"

namespace Penrune {

class VectorCanvas;
class VectorQueue;
class VectorPathCommand;
class VectorTransformableCommand;
class VectorScalableCommand;
class VectorColorCommand;
class VectorOutputCommand;

using PointArray = ARRAY<CTPoint<double>>;

// The union of the bounds of a queue's children as the queue makes it:
// bounds (0, 0, 0, 0) add nothing, the first others are taken as they are
// and later ones widen them edge by edge (an edge that is not a number
// stays so). (0, 0, 0, 0) while nothing was added.
struct BoundsUnion {
  CTRect<double> rect = CTRect<double>(0, 0, 0, 0);
  bool any = false;

  static bool isZero(const CTRect<double>& b) { return b.left == 0 && b.top == 0 && b.right == 0 && b.bottom == 0; }
  void add(const CTRect<double>& b) {
    if (!isZero(b)) addNonZero(b);
  }
  void addNonZero(const CTRect<double>& b) {
    if (!any) {
      rect = b;
      any = true;
      return;
    }
    rect.left = std::min(rect.left, b.left), rect.top = std::min(rect.top, b.top);
    rect.right = std::max(rect.right, b.right), rect.bottom = std::max(rect.bottom, b.bottom);
  }
};

class VectorCommand {
 public:
  virtual ~VectorCommand() = default;

  // Plays the command onto a canvas: 0 on success, -1 on failure.
  virtual int applyToCanvas(VectorCanvas* canvas) = 0;
  // A new, independent command equal to this one.
  virtual std::shared_ptr<VectorCommand> copy() const = 0;
  // The run-time type of the command's class; commands of one kind compare
  // equal by it.
  virtual const std::type_info& type() const { return typeid(*this); }
  // The command's name and parameters in the queue text form.
  virtual std::string commandNameAsStr() const = 0;
  virtual void paramsAsStr(ParamList& out) const = 0;
  // Takes the parameters from the text form: 0 on success, else 1 (too
  // many), 4 (too few), 5 (a key missing) or 3 (a value unreadable); the
  // command then keeps its previous values.
  virtual int paramsFromStr(const ParamMap& params) = 0;

  // Quick class tests (null when the command is not of that kind).
  virtual VectorQueue* asQueue() { return nullptr; }
  virtual VectorPathCommand* asPathCommand() { return nullptr; }
  virtual VectorTransformableCommand* asTransformable() { return nullptr; }
  virtual VectorScalableCommand* asScalable() { return nullptr; }
  virtual VectorColorCommand* asColorCommand() { return nullptr; }
  virtual VectorOutputCommand* asOutputCommand() { return nullptr; }
  const VectorQueue* asQueue() const { return const_cast<VectorCommand*>(this)->asQueue(); }

  // Adds the bounds of a command made of points (VectorPathCommand::bounds)
  // to u; other commands add nothing. One call per child, the union kept
  // by the caller: a queue's bounds visit every child of the drawing.
  virtual void addBoundsTo(BoundsUnion&) {}
};

using VectorCommandPtr = std::shared_ptr<VectorCommand>;

// Commands whose geometry moves and turns with the drawing.
class VectorTransformableCommand : public VectorCommand {
 public:
  virtual void translate(double dx, double dy) = 0;
  virtual void rotate(double angle) = 0;
  VectorTransformableCommand* asTransformable() override { return this; }
};

// Commands that hold lengths which scale with the drawing.
class VectorScalableCommand {
 public:
  virtual ~VectorScalableCommand() = default;
  // Multiplies the command's lengths by sx horizontally and sy vertically.
  virtual void scale(double sx, double sy) = 0;
};

// Commands made of points: the path segments and the queues. Everything here
// works through the five point operations.
class VectorPathCommand : public VectorTransformableCommand {
 public:
  // The rectangle holding the command's points (control points included);
  // (0, 0, 0, 0) without points. Worked out when asked: a drawing holds
  // millions of single-point commands, for which a stored rectangle would
  // be most of their size.
  virtual CTRect<double> bounds();
  // The top-left corner of the bounds.
  virtual CTPoint<double> offset();
  void translate(double dx, double dy) override;
  void rotate(double angle) override;
  virtual void scale(double sx, double sy);
  // Every point (x, y) becomes (a·x + c·y, d·x + b·y) about the pivot, the
  // coordinates snapped to the nearest multiple of 0.0001.
  virtual void transformAt(const CTPoint<double>& pivot, double a, double b, double c, double d);
  // Positive angles turn a point right of the pivot upward on the page.
  virtual void rotateAt(double angle, const CTPoint<double>& pivot);
  virtual void mirrorXPlaneAt(const CTPoint<double>& pivot);
  virtual void mirrorYPlaneAt(const CTPoint<double>& pivot);

  // Appends the points in order (the array is not cleared).
  virtual void getPoints(PointArray& points) = 0;
  // Replaces the points, in the order of getPoints.
  virtual void setPoints(const PointArray& points) = 0;
  virtual int numPoints() = 0;
  // A walk over the points: the first, then the next after the last one
  // handed out; null at the end.
  virtual CTPoint<double>* firstPoint() = 0;
  virtual CTPoint<double>* nextPoint() = 0;

  VectorPathCommand* asPathCommand() override { return this; }
  void addBoundsTo(BoundsUnion& u) override { u.add(bounds()); }

  // v snapped to the nearest multiple of 0.0001 (values too large to have
  // such a fraction, and values that are not finite, are kept).
  static double snap(double v);
};

// Colour state commands.
class VectorColorCommand : public VectorCommand {
 public:
  virtual VectorColorCommand& operator*=(double x) = 0;
  virtual VectorColorCommand& operator+=(double x) = 0;
  virtual double getRed() const = 0;
  virtual double getGreen() const = 0;
  virtual double getBlue() const = 0;
  VectorColorCommand* asColorCommand() override { return this; }
};

// Commands that paint or clip with the current path.
class VectorOutputCommand : public VectorCommand {
 public:
  VectorOutputCommand* asOutputCommand() override { return this; }
};

// v as a float, held to the float range (not a number stays so).
inline float saturatingFloat(double v) {
  constexpr double kMax = 3.4028234663852886e38;
  if (v > kMax) return float(kMax);
  if (v < -kMax) return float(-kMax);
  return float(v);
}

// Helpers of the text form for commands whose parameters are numbers: checks
// the count, then each key in order, and stores the values only when all of
// them could be read. Answers the result code of paramsFromStr.
struct NumberParam {
  const char* key;
  double* target;
};
int readNumberParams(const ParamMap& params, std::initializer_list<NumberParam> keys);
void writeNumberParams(ParamList& out, std::initializer_list<std::pair<const char*, double>> values);

}  // namespace Penrune
