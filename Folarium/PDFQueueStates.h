#pragma once
// The states of the page pre-pass, one per kind of command it treats
// specially; each rewrites its command into the pre-pass output.
#include <memory>
#include <vector>

#include "Folarium/ClipRegion.h"
#include "Folarium/PdfQueuePrepass.h"

namespace Folarium {

class PDFQueueState {
 public:
  explicit PDFQueueState(PdfQueuePrepass& owner) : owner_(owner) {}
  virtual ~PDFQueueState() = default;
  virtual int process(const Penrune::VectorCommandPtr& c) = 0;

 protected:
  PdfQueuePrepass& owner_;
};

// Commands without a state of their own are recorded (when they are
// attributes) and passed on.
class PDFDefaultState : public PDFQueueState {
 public:
  using PDFQueueState::PDFQueueState;
  int process(const Penrune::VectorCommandPtr& c) override;
};

// Path commands are held back until something paints with them.
class PDFPathState : public PDFQueueState {
 public:
  using PDFQueueState::PDFQueueState;
  int process(const Penrune::VectorCommandPtr& c) override;
};

class PDFSetARGBState : public PDFQueueState {
 public:
  using PDFQueueState::PDFQueueState;
  int process(const Penrune::VectorCommandPtr& c) override;
};

// Fill and Stroke: the path, then the command.
class PDFFillState : public PDFQueueState {
 public:
  using PDFQueueState::PDFQueueState;
  int process(const Penrune::VectorCommandPtr& c) override;
};
using PDFStrokeState = PDFFillState;

class PDFClearPathState : public PDFQueueState {
 public:
  using PDFQueueState::PDFQueueState;
  int process(const Penrune::VectorCommandPtr& c) override;
};

class PDFTextState : public PDFQueueState {
 public:
  using PDFQueueState::PDFQueueState;
  int process(const Penrune::VectorCommandPtr& c) override;
};

class PDFImageFillState : public PDFQueueState {
 public:
  using PDFQueueState::PDFQueueState;
  int process(const Penrune::VectorCommandPtr& c) override;
};

class PDFTiledImageFillState : public PDFQueueState {
 public:
  using PDFQueueState::PDFQueueState;
  int process(const Penrune::VectorCommandPtr& c) override;
};

class PDFLinearGradientFillState : public PDFQueueState {
 public:
  using PDFQueueState::PDFQueueState;
  int process(const Penrune::VectorCommandPtr& c) override;
};

class PDFPushState : public PDFQueueState {
 public:
  using PDFQueueState::PDFQueueState;
  int process(const Penrune::VectorCommandPtr& c) override;
};

class PDFPopState : public PDFQueueState {
 public:
  using PDFQueueState::PDFQueueState;
  int process(const Penrune::VectorCommandPtr& c) override;
};

// A change of coordinates: kept for the level (and set again when a clip
// closes and reopens the level), then passed on.
class PDFPageTransformState : public PDFQueueState {
 public:
  using PDFQueueState::PDFQueueState;
  int process(const Penrune::VectorCommandPtr& c) override;
};

// Keeps the clip paths of the open levels and writes every clip in the
// form PDF can take: a clip that narrows (intersect, exclude) is written as
// its own path, exact at any size; a clip that replaces or widens the area
// closes the innermost save level and sets the area anew (replace: the new
// path; union and exclusive or: the rectangles of the region that all
// paths in force make together).
class PDFClipState : public PDFQueueState {
 public:
  explicit PDFClipState(PdfQueuePrepass& owner);
  int process(const Penrune::VectorCommandPtr& c) override;
  void resetToBounds();
  void addClipPath(std::vector<Penrune::VectorCommandPtr> path);
  void pushLevel() { levels_.push_back(0); }
  void popLevel();
  // The region of every clip path in force, in the pixels of the part of
  // the page that can show (the page's limit, else its drawing's bounds).
  ClipRegion region();

 private:
  // Closes the innermost save level and opens it again with the level's
  // attributes (and, on the page's own level, the page's limit).
  void reopenLevel();
  void emitRectangle(const CTRect<double>& r);
  PixelRect window() const;

  std::vector<std::vector<Penrune::VectorCommandPtr>> paths_;
  std::vector<ClipRegion> cumulative_;  // the region after each path, made when asked for
  std::vector<int> modes_;
  std::vector<int> levels_;
};

// Paints a radial gradient into a picture of the path's bounding box and
// replaces it by an image fill of that picture under a clip of the path.
class PDFRadialGradientFillState : public PDFQueueState {
 public:
  using PDFQueueState::PDFQueueState;
  int process(const Penrune::VectorCommandPtr& c) override;
};

}  // namespace Folarium
