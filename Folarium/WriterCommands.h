#pragma once
// Commands the PDF writer adds to a page queue while preparing it: Push and
// Pop bracket a nesting level (a graphics-state save and restore), NoOp
// ends the current path without painting it, and AlphaMask carries a grey
// picture whose grey levels become the soft mask of the next image fill of
// its level, and PageTransform places the drawing after it on the page (a
// scale and an offset, as a change of coordinates rather than a changed
// copy of the drawing). None of them draws on a canvas.
#include <memory>

#include "Penrune/ImageFill.h"
#include "Penrune/VectorCommand.h"
#include "Penrune/VectorQueue.h"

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

// One shared command of each bracket class: they hold nothing, and a page
// of a large chart needs millions of them.
const Penrune::VectorCommandPtr& PushCommand();
const Penrune::VectorCommandPtr& PopCommand();
const Penrune::VectorCommandPtr& NoOpCommand();

class AlphaMask : public Penrune::ImageFill {
 public:
  AlphaMask(const kvn::gdi::Bitmap& mask, const CTRect<double>& rect, const CTSize<double>& size)
      : ImageFill(mask, rect, size, false) {}
  int applyToCanvas(Penrune::VectorCanvas*) override { return 0; }
  Penrune::VectorCommandPtr copy() const override;
  std::string commandNameAsStr() const override { return "AlphaMask"; }
};

// Everything after it in its level is drawn at page point = scale × point
// + (dx, dy), inches: the chart of a page is shared, not copied and moved.
class PageTransform : public Penrune::VectorCommand {
 public:
  PageTransform(double scale, double dx, double dy) : scale_(scale), dx_(dx), dy_(dy) {}
  int applyToCanvas(Penrune::VectorCanvas*) override { return 0; }
  Penrune::VectorCommandPtr copy() const override { return std::make_shared<PageTransform>(scale_, dx_, dy_); }
  std::string commandNameAsStr() const override { return "PageTransform"; }
  void paramsAsStr(Penrune::ParamList& out) const override;
  int paramsFromStr(const Penrune::ParamMap&) override { return 0; }

  double scale() const { return scale_; }
  double dx() const { return dx_; }
  double dy() const { return dy_; }
  // This transform after the other (the other's coordinates are the page's).
  PageTransform within(const PageTransform& outer) const {
    return PageTransform(outer.scale_ * scale_, outer.scale_ * dx_ + outer.dx_, outer.scale_ * dy_ + outer.dy_);
  }
  // The page rectangle in the coordinates of the drawing after the command.
  CTRect<double> toDrawing(const CTRect<double>& page) const {
    return CTRect<double>((page.left - dx_) / scale_, (page.top - dy_) / scale_, (page.right - dx_) / scale_,
                          (page.bottom - dy_) / scale_);
  }

 private:
  double scale_, dx_, dy_;
};

// A drawing placed on the page without being held by the page's queue:
// the pre-pass walks it as a nested queue that starts with its placement.
// Pages share one chart this way, without copies and without each page's
// queue taking the chart in (which would check the chart for cycles every
// time).
class PlacedDrawing : public Penrune::VectorCommand {
 public:
  PlacedDrawing(std::shared_ptr<Penrune::VectorQueue> drawing, std::shared_ptr<PageTransform> placement)
      : drawing_(std::move(drawing)), placement_(std::move(placement)) {}
  int applyToCanvas(Penrune::VectorCanvas*) override { return 0; }
  Penrune::VectorCommandPtr copy() const override { return std::make_shared<PlacedDrawing>(drawing_, placement_); }
  std::string commandNameAsStr() const override { return "PlacedDrawing"; }
  void paramsAsStr(Penrune::ParamList&) const override {}
  int paramsFromStr(const Penrune::ParamMap&) override { return 0; }

  const std::shared_ptr<Penrune::VectorQueue>& drawing() const { return drawing_; }
  const std::shared_ptr<PageTransform>& placement() const { return placement_; }

 private:
  std::shared_ptr<Penrune::VectorQueue> drawing_;
  std::shared_ptr<PageTransform> placement_;
};

}  // namespace Folarium
