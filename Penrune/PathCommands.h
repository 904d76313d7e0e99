#pragma once
// The path-building commands: they build the canvas's current path segment
// by segment. A MoveTo only moves the current point: segments are appended
// to the path's current figure (a gap to the segment's start is joined with
// a straight line), and a new figure begins only after ClosePath or
// ClearPath.
#include "Penrune/VectorCommand.h"

namespace Penrune {

class MoveTo : public VectorPathCommand, public VectorScalableCommand {
 public:
  MoveTo() = default;
  MoveTo(double x, double y) : m_point(x, y) {}
  explicit MoveTo(const CTPoint<double>& p) : m_point(p) {}

  int applyToCanvas(VectorCanvas* canvas) override;
  VectorCommandPtr copy() const override { return std::make_shared<MoveTo>(m_point); }
  std::string commandNameAsStr() const override { return "MoveTo"; }
  void paramsAsStr(ParamList& out) const override;
  int paramsFromStr(const ParamMap& params) override;

  void getPoints(PointArray& points) override;
  void setPoints(const PointArray& points) override;
  int numPoints() override { return 1; }
  CTPoint<double>* firstPoint() override;
  CTPoint<double>* nextPoint() override;
  CTRect<double> bounds() final;
  void addBoundsTo(BoundsUnion& u) final;
  virtual CTPoint<double> getValue() const { return m_point; }

  void scale(double sx, double sy) override { VectorPathCommand::scale(sx, sy); }
  VectorScalableCommand* asScalable() override { return this; }

 private:
  CTPoint<double> m_point;
};

class LineTo : public VectorPathCommand, public VectorScalableCommand {
 public:
  LineTo() = default;
  LineTo(double x, double y) : m_point(x, y) {}
  explicit LineTo(const CTPoint<double>& p) : m_point(p) {}

  int applyToCanvas(VectorCanvas* canvas) override;
  VectorCommandPtr copy() const override { return std::make_shared<LineTo>(m_point); }
  std::string commandNameAsStr() const override { return "LineTo"; }
  void paramsAsStr(ParamList& out) const override;
  int paramsFromStr(const ParamMap& params) override;

  void getPoints(PointArray& points) override;
  void setPoints(const PointArray& points) override;
  int numPoints() override { return 1; }
  CTPoint<double>* firstPoint() override;
  CTPoint<double>* nextPoint() override;
  CTRect<double> bounds() final;
  void addBoundsTo(BoundsUnion& u) final;

  void scale(double sx, double sy) override { VectorPathCommand::scale(sx, sy); }
  VectorScalableCommand* asScalable() override { return this; }

 private:
  CTPoint<double> m_point;
};

// A cubic Bezier segment from the current point through two control points
// to an end point. Its bounds hold the three stored points, not the curve.
class CurveTo : public VectorPathCommand, public VectorScalableCommand {
 public:
  CurveTo() = default;
  CurveTo(double x1, double y1, double x2, double y2, double x3, double y3)
      : m_c1(x1, y1), m_c2(x2, y2), m_end(x3, y3) {}
  CurveTo(const CTPoint<double>& c1, const CTPoint<double>& c2, const CTPoint<double>& end)
      : m_c1(c1), m_c2(c2), m_end(end) {}

  int applyToCanvas(VectorCanvas* canvas) override;
  VectorCommandPtr copy() const override { return std::make_shared<CurveTo>(m_c1, m_c2, m_end); }
  std::string commandNameAsStr() const override { return "CurveTo"; }
  void paramsAsStr(ParamList& out) const override;
  int paramsFromStr(const ParamMap& params) override;

  void getPoints(PointArray& points) override;
  void setPoints(const PointArray& points) override;
  int numPoints() override { return 3; }
  CTPoint<double>* firstPoint() override;
  CTPoint<double>* nextPoint() override;
  CTRect<double> bounds() final;
  void addBoundsTo(BoundsUnion& u) final;

  void scale(double sx, double sy) override { VectorPathCommand::scale(sx, sy); }
  VectorScalableCommand* asScalable() override { return this; }

  // The curve's point at parameter t (not clamped) when it starts at start.
  CTPoint<double> sampleCubicBezier(const CTPoint<double>& start, double t) const;
  const CTPoint<double>& control1() const { return m_c1; }
  const CTPoint<double>& control2() const { return m_c2; }
  const CTPoint<double>& endPoint() const { return m_end; }

 private:
  CTPoint<double> m_c1, m_c2, m_end;
  int m_cursor = -1;
};

// Closes the path's current figure; the next segment starts a new one.
class ClosePath : public VectorCommand {
 public:
  int applyToCanvas(VectorCanvas* canvas) override;
  VectorCommandPtr copy() const override { return std::make_shared<ClosePath>(); }
  std::string commandNameAsStr() const override { return "ClosePath"; }
  void paramsAsStr(ParamList&) const override {}
  int paramsFromStr(const ParamMap& params) override { return params.empty() ? 0 : 1; }
};

// Empties the path (its fill mode back to alternate).
class ClearPath : public VectorCommand {
 public:
  int applyToCanvas(VectorCanvas* canvas) override;
  VectorCommandPtr copy() const override { return std::make_shared<ClearPath>(); }
  std::string commandNameAsStr() const override { return "ClearPath"; }
  void paramsAsStr(ParamList&) const override {}
  int paramsFromStr(const ParamMap& params) override { return params.empty() ? 0 : 1; }
};

}  // namespace Penrune
