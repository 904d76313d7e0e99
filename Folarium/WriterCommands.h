#pragma once
// Commands the PDF writer adds to a page queue while preparing it: Push and
// Pop bracket a nesting level (a graphics-state save and restore), NoOp
// ends the current path without painting it, and AlphaMask carries a grey
// picture whose grey levels become the soft mask of the next image fill of
// its level. None of them draws on a canvas.
#include <memory>

#include "Penrune/ImageFill.h"
#include "Penrune/VectorCommand.h"

namespace Folarium {

template <class Derived>
class BracketCommand : public Penrune::VectorCommand {
 public:
  int applyToCanvas(Penrune::VectorCanvas*) override { return 0; }
  Penrune::VectorCommandPtr copy() const override { return std::make_shared<Derived>(); }
  void paramsAsStr(Penrune::ParamList&) const override {}
  int paramsFromStr(const Penrune::ParamMap&) override { return 0; }
};

class Push : public BracketCommand<Push> {
 public:
  std::string commandNameAsStr() const override { return "Push"; }
};

class Pop : public BracketCommand<Pop> {
 public:
  std::string commandNameAsStr() const override { return "Pop"; }
};

class NoOp : public BracketCommand<NoOp> {
 public:
  std::string commandNameAsStr() const override { return "NoOp"; }
};

class AlphaMask : public Penrune::ImageFill {
 public:
  AlphaMask(const kvn::gdi::Bitmap& mask, const CTRect<double>& rect, const CTSize<double>& size)
      : ImageFill(mask, rect, size, false) {}
  int applyToCanvas(Penrune::VectorCanvas*) override { return 0; }
  Penrune::VectorCommandPtr copy() const override;
  std::string commandNameAsStr() const override { return "AlphaMask"; }
};

}  // namespace Folarium
