#pragma once
// Painting and clipping with the current path: Fill paints its inside with
// the current colour (the last of the colour list, or transparent), Stroke
// draws its outline with the current pen in that colour, Clip combines it
// into the state's clip region and empties the path.
#include "Penrune/VectorCommand.h"

namespace Penrune {

class Fill : public VectorOutputCommand {
 public:
  int applyToCanvas(VectorCanvas* canvas) override;
  VectorCommandPtr copy() const override { return std::make_shared<Fill>(); }
  std::string commandNameAsStr() const override { return "Fill"; }
  void paramsAsStr(ParamList&) const override {}
  int paramsFromStr(const ParamMap& params) override { return params.empty() ? 0 : 1; }
};

class Stroke : public VectorOutputCommand {
 public:
  int applyToCanvas(VectorCanvas* canvas) override;
  VectorCommandPtr copy() const override { return std::make_shared<Stroke>(); }
  std::string commandNameAsStr() const override { return "Stroke"; }
  void paramsAsStr(ParamList&) const override {}
  int paramsFromStr(const ParamMap& params) override { return params.empty() ? 0 : 1; }
};

// Clip modes by their whole part: 2 union, 3 exclusive or, 4 exclude (the
// region without the path), 5 replace; any other value intersects.
class Clip : public VectorOutputCommand {
 public:
  Clip() = default;
  // Stores the mode reduced modulo 6 (with the sign of the mode): 7 acts as
  // 1, 11 as 5. Values read from the text form are reduced alike.
  explicit Clip(double mode);

  int applyToCanvas(VectorCanvas* canvas) override;
  VectorCommandPtr copy() const override { return std::make_shared<Clip>(*this); }
  std::string commandNameAsStr() const override { return "Clip"; }
  void paramsAsStr(ParamList& out) const override;
  // Answers 2 (not 5) when the key is missing.
  int paramsFromStr(const ParamMap& params) override;
  virtual double getClipMode() const { return m_mode; }

 private:
  double m_mode = 1.0;
};

}  // namespace Penrune
