#pragma once
// Two-colour gradient fills of the current path. Their colours are the last
// two of the canvas's colour list (a builder writes two colour commands of
// one class in a row); their positions are inches relative to the top-left
// corner of the path's bounds, so the gradient travels with the path.
#include "Penrune/VectorCommand.h"

namespace Penrune {

// From the start point (first colour) to the end point (second colour),
// mirrored beyond them.
class LinearGradientFill : public VectorOutputCommand, public VectorScalableCommand {
 public:
  LinearGradientFill() = default;
  LinearGradientFill(const CTPoint<double>& start, const CTPoint<double>& end) : m_start(start), m_end(end) {}
  LinearGradientFill(double x1, double y1, double x2, double y2) : m_start(x1, y1), m_end(x2, y2) {}

  int applyToCanvas(VectorCanvas* canvas) override;
  VectorCommandPtr copy() const override { return std::make_shared<LinearGradientFill>(m_start, m_end); }
  std::string commandNameAsStr() const override { return "LinearGradientFill"; }
  void paramsAsStr(ParamList& out) const override;
  int paramsFromStr(const ParamMap& params) override;
  virtual CTPoint<double>& getStartPoint() { return m_start; }
  virtual CTPoint<double>& getEndPoint() { return m_end; }
  void scale(double sx, double sy) override;
  VectorScalableCommand* asScalable() override { return this; }

 private:
  CTPoint<double> m_start, m_end;
};

// From the centre colour at the centre out to the surround colour at the
// path's outline; focus holds the horizontal and vertical share of the path,
// around the centre, painted in the centre colour. With one colour the
// outline is transparent.
class RadialGradientFill : public VectorOutputCommand, public VectorScalableCommand {
 public:
  RadialGradientFill() = default;
  RadialGradientFill(const CTPoint<double>& centre, const CTPoint<double>& focus) : m_centre(centre), m_focus(focus) {}
  RadialGradientFill(double cx, double cy, double fx, double fy) : m_centre(cx, cy), m_focus(fx, fy) {}

  int applyToCanvas(VectorCanvas* canvas) override;
  VectorCommandPtr copy() const override { return std::make_shared<RadialGradientFill>(m_centre, m_focus); }
  std::string commandNameAsStr() const override { return "RadialGradientFill"; }
  void paramsAsStr(ParamList& out) const override;
  int paramsFromStr(const ParamMap& params) override;
  const CTPoint<double>& getCenter() const { return m_centre; }
  const CTPoint<double>& getFocus() const { return m_focus; }
  void scale(double sx, double sy) override;
  VectorScalableCommand* asScalable() override { return this; }

 private:
  CTPoint<double> m_centre, m_focus;
};

}  // namespace Penrune
