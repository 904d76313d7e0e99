#pragma once
// Pen state commands: each sets one property of the canvas state's pen.
// Widths and miter limits are inches, converted to whole screen pixels and
// divided by the canvas's Aspect.
#include "Penrune/VectorCommand.h"

namespace Penrune {

// Width 0 (or anything under one screen pixel) draws the thinnest line the
// device can draw. Translating and rotating leave it as it is.
class SetLineWidth : public VectorTransformableCommand, public VectorScalableCommand {
 public:
  SetLineWidth() = default;
  explicit SetLineWidth(double width) : m_width(width) {}
  int applyToCanvas(VectorCanvas* canvas) override;
  VectorCommandPtr copy() const override { return std::make_shared<SetLineWidth>(m_width); }
  std::string commandNameAsStr() const override { return "SetLineWidth"; }
  void paramsAsStr(ParamList& out) const override;
  int paramsFromStr(const ParamMap& params) override;
  void translate(double, double) override {}
  void rotate(double) override {}
  virtual double getWidth() const { return m_width; }
  // The width times the larger of the two factors.
  void scale(double sx, double sy) override;
  VectorScalableCommand* asScalable() override { return this; }

 private:
  double m_width = 0;
};

// Dash style 0 solid, 1 dash, 2 dot, 3 dash-dot, 4 dash-dot-dot (by the whole
// part); values outside 0..4 leave the pen as it is.
class SetLineStyle : public VectorCommand {
 public:
  SetLineStyle() = default;
  explicit SetLineStyle(double style) : m_style(style) {}
  int applyToCanvas(VectorCanvas* canvas) override;
  VectorCommandPtr copy() const override { return std::make_shared<SetLineStyle>(m_style); }
  std::string commandNameAsStr() const override { return "SetLineStyle"; }
  void paramsAsStr(ParamList& out) const override;
  int paramsFromStr(const ParamMap& params) override;
  virtual double getLineStyle() const { return m_style; }

 private:
  double m_style = 0;
};

// Exactly 1 round caps, exactly 2 square caps, anything else flat.
class SetLineCap : public VectorCommand {
 public:
  SetLineCap() = default;
  explicit SetLineCap(double cap) : m_cap(cap) {}
  int applyToCanvas(VectorCanvas* canvas) override;
  VectorCommandPtr copy() const override { return std::make_shared<SetLineCap>(m_cap); }
  std::string commandNameAsStr() const override { return "SetLineCap"; }
  void paramsAsStr(ParamList& out) const override;
  int paramsFromStr(const ParamMap& params) override;
  virtual double getCapType() const { return m_cap; }

 private:
  double m_cap = 0;
};

// Exactly 1 round joins, exactly 2 bevel joins, anything else mitred.
class SetLineJoin : public VectorCommand {
 public:
  SetLineJoin() = default;
  explicit SetLineJoin(double join) : m_join(join) {}
  int applyToCanvas(VectorCanvas* canvas) override;
  VectorCommandPtr copy() const override { return std::make_shared<SetLineJoin>(m_join); }
  std::string commandNameAsStr() const override { return "SetLineJoin"; }
  void paramsAsStr(ParamList& out) const override;
  int paramsFromStr(const ParamMap& params) override;
  virtual double getJoinType() const { return m_join; }

 private:
  double m_join = 0;
};

class SetMiterLimit : public VectorCommand, public VectorScalableCommand {
 public:
  SetMiterLimit() = default;
  explicit SetMiterLimit(double limit) : m_limit(limit) {}
  int applyToCanvas(VectorCanvas* canvas) override;
  VectorCommandPtr copy() const override { return std::make_shared<SetMiterLimit>(m_limit); }
  std::string commandNameAsStr() const override { return "SetMiterLimit"; }
  void paramsAsStr(ParamList& out) const override;
  int paramsFromStr(const ParamMap& params) override;
  virtual double getMiterLimit() const { return m_limit; }
  void scale(double sx, double sy) override;
  VectorScalableCommand* asScalable() override { return this; }

 private:
  double m_limit = 0;
};

}  // namespace Penrune
