/*
 * Rewrites clip commands so that the emitted page commands give the same area, and remembers the
 * clip paths in force. The constructor stores the page's bounds as the base path; process() then
 * takes the path held by the owner, stores it with its mode and chooses what to emit. levels_
 * counts the paths added on each save level, which is how popLevel() knows how many to drop.
 * region() folds the stored paths into one pixel region, needed where the new area cannot be
 * written as a single path.
 */
#include <algorithm>
#include <cmath>

#include "Folarium/PDFQueueStates.h"
#include "Folarium/WriterCommands.h"
#include "Penrune/ConvertPix.h"
#include "Penrune/PaintCommands.h"
#include "Penrune/PathCommands.h"

namespace Folarium {

using namespace Penrune;

namespace {

// Segments a curve of a clip path is cut into for a region.
constexpr int kCurveSteps = 16;

PixelPoint clipPixels(const CTPoint<double>& p) {
  PixelPoint out{0, 0};
  ConvertPix::InchToPix(AXIS_X, p.x, out.x);
  ConvertPix::InchToPix(AXIS_Y, p.y, out.y);
  return out;
}

// The closed outlines of a path, as the canvas builds them: a figure ends
// at ClosePath; a MoveTo inside a figure joins it with a straight line.
std::vector<std::vector<PixelPoint>> clipOutlines(const std::vector<VectorCommandPtr>& path) {
  // There must be a last ring to append to, so the list starts with one. ClosePath opens another
  // only when the last has points; the result can therefore end in an empty ring, but two closes
  // in a row do not add a second.
  std::vector<std::vector<PixelPoint>> rings(1);
  CTPoint<double> current(0, 0);
  bool hasCurrent = false;
  for (const auto& c : path) {
    if (auto* m = dynamic_cast<MoveTo*>(c.get())) {
      current = m->getValue();
      hasCurrent = true;
      rings.back().push_back(clipPixels(current));
    } else if (auto* l = dynamic_cast<LineTo*>(c.get())) {
      // After a ClosePath the new ring is empty, so the line's starting point has to be put in
      // first. With no earlier point at all, the line's own point begins the ring.
      if (rings.back().empty() && hasCurrent) rings.back().push_back(clipPixels(current));
      if (const CTPoint<double>* p = l->firstPoint()) current = *p;
      hasCurrent = true;
      rings.back().push_back(clipPixels(current));
    } else if (auto* k = dynamic_cast<CurveTo*>(c.get())) {
      const CTPoint<double> start = current;
      if (rings.back().empty()) rings.back().push_back(clipPixels(start));
      // Counting starts at 1 because the start point is already in the ring; the last step is 16 /
      // 16 = 1, the end of the curve.
      for (int i = 1; i <= kCurveSteps; ++i)
        rings.back().push_back(clipPixels(k->sampleCubicBezier(start, double(i) / kCurveSteps)));
      current = k->endPoint();
      hasCurrent = true;
    } else if (dynamic_cast<ClosePath*>(c.get())) {
      if (!rings.back().empty()) rings.emplace_back();
    }
  }
  return rings;
}

bool hasPoints(const std::vector<VectorCommandPtr>& path) {
  return std::any_of(path.begin(), path.end(), [](const VectorCommandPtr& c) {
    return dynamic_cast<MoveTo*>(c.get()) || dynamic_cast<LineTo*>(c.get()) || dynamic_cast<CurveTo*>(c.get());
  });
}

ClipRegion::Mode clipModeOf(int mode) {
  switch (mode) {
    case 2: return ClipRegion::Mode::Union;
    case 3: return ClipRegion::Mode::Xor;
    case 4: return ClipRegion::Mode::Exclude;
    case 5: return ClipRegion::Mode::Replace;
    // Any number outside 2 to 5 narrows the area, the plain meaning of a clip.
    default: return ClipRegion::Mode::Intersect;
  }
}

bool finiteRect(const CTRect<double>& r) {
  return std::isfinite(r.left) && std::isfinite(r.top) && std::isfinite(r.right) && std::isfinite(r.bottom);
}

}  // namespace

PDFClipState::PDFClipState(PdfQueuePrepass& owner) : PDFQueueState(owner) {
  levels_.push_back(0);
  resetToBounds();
}

// This path is the base that later clips are combined with in region(); it is stored but not
// emitted, and it gets no entry in modes_.
void PDFClipState::resetToBounds() {
  const CTRect<double> b = owner_.inputBounds();
  std::vector<VectorCommandPtr> path{std::make_shared<MoveTo>(b.left, b.top), std::make_shared<LineTo>(b.right, b.top),
                                     std::make_shared<LineTo>(b.right, b.bottom),
                                     std::make_shared<LineTo>(b.left, b.bottom), std::make_shared<ClearPath>()};
  addClipPath(std::move(path));
}

void PDFClipState::addClipPath(std::vector<VectorCommandPtr> path) {
  paths_.push_back(std::move(path));
  if (levels_.empty()) levels_.push_back(0);
  ++levels_.back();
}

// Undoes what the innermost level added: with levels_ at {1, 2}, two paths and their two modes go
// and the base path remains.
void PDFClipState::popLevel() {
  if (levels_.size() <= 1) return;  // the page level stays
  const int n = levels_.back();
  levels_.pop_back();
  for (int i = 0; i < n && !paths_.empty(); ++i) {
    paths_.pop_back();
    if (!modes_.empty()) modes_.pop_back();
  }
  // A cached region depends only on its own path and those before it, so the entries of the
  // remaining paths stay valid and just the tail is cut.
  if (cumulative_.size() > paths_.size()) cumulative_.resize(paths_.size());
}

PixelRect PDFClipState::window() const {
  CTRect<double> shown = owner_.shownPart() ? *owner_.shownPart() : owner_.inputBounds();
  // Clamping does not remove a NaN, and converting one to long is undefined, so such bounds give
  // an empty window.
  if (!finiteRect(shown)) return {0, 0, 0, 0};
  double l = 0, t = 0, r = 0, b = 0;
  ConvertPix::InchToPix(AXIS_X, shown.left, l);
  ConvertPix::InchToPix(AXIS_Y, shown.top, t);
  ConvertPix::InchToPix(AXIS_X, shown.right, r);
  ConvertPix::InchToPix(AXIS_Y, shown.bottom, b);
  const double limit = double(ClipRegion::kLimit);
  // Rounds outward and clamps before the conversion to long. With the extra pixel on each side,
  // edges at 10.3 and 20.2 become 9 and 22, so a partly covered pixel is not lost.
  const auto held = [limit](double v, bool up) { return long(std::clamp(up ? std::ceil(v) : std::floor(v), -limit, limit)); };
  return {held(l, false) - 1, held(t, false) - 1, held(r, true) + 1, held(b, true) + 1};
}

ClipRegion PDFClipState::region() {
  // The region after each path is kept, so that a later clip costs one
  // combination; it is made only when a clip needs it.
  const PixelRect shown = window();
  for (std::size_t i = cumulative_.size(); i < paths_.size(); ++i) {
    ClipRegion p = ClipRegion::FromPolygon(clipOutlines(paths_[i]), shown);
    if (i > 0) {
      ClipRegion r = cumulative_[i - 1];
      // The base path has no mode, so modes run one behind paths: the first clip is path 1 and
      // takes modes_[0].
      r.combine(p, clipModeOf(i - 1 < modes_.size() ? modes_[i - 1] : 1));
      p = std::move(r);
    }
    cumulative_.push_back(std::move(p));
  }
  return cumulative_.empty() ? ClipRegion() : cumulative_.back();
}

void PDFClipState::emitRectangle(const CTRect<double>& r) {
  owner_.emit(std::make_shared<MoveTo>(r.left, r.top));
  owner_.emit(std::make_shared<LineTo>(r.right, r.top));
  owner_.emit(std::make_shared<LineTo>(r.right, r.bottom));
  owner_.emit(std::make_shared<LineTo>(r.left, r.bottom));
  owner_.emit(std::make_shared<ClosePath>());
}

// PDFPushState opens two save levels, so closing the inner one drops the clips written in it and
// leaves the outer one open. The attributes are emitted before the new push, the limit and the
// transform after it, and the number of open levels ends as it was.
void PDFClipState::reopenLevel() {
  owner_.emit(PopCommand());
  owner_.emitTopRecord();
  owner_.emit(PushCommand());
  // On the page's own level the close also dropped the page's limit, and
  // on any level the level's own change of coordinates.
  if (levels_.size() <= 1 && owner_.pageLimit()) {
    emitRectangle(*owner_.pageLimit());
    owner_.emit(std::make_shared<Clip>());
  }
  if (const auto& t = owner_.records().back().transform) owner_.emit(t->copy());
}

int PDFClipState::process(const VectorCommandPtr& c) {
  const auto* clip = dynamic_cast<const Clip*>(c.get());
  addClipPath(owner_.pathBuffer());
  owner_.pathBuffer().clear();
  const double value = clip ? clip->getClipMode() : 1.0;
  // A non-finite mode counts as 1. The remainder keeps the value within the range of int before
  // the cast, and the fraction is cut off: 2.7 gives 2.
  const int mode = std::isfinite(value) ? int(std::trunc(std::fmod(value, 1e6))) : 1;
  // The mode has to be stored before region() runs below, since region() caches its result and
  // would otherwise combine this path as an intersection.
  modes_.push_back(mode);
  const std::vector<VectorCommandPtr>& path = paths_.back();

  // A clip without area is written without a path: the translator makes it
  // an empty clipping path, which hides everything.
  switch (clipModeOf(mode)) {
    case ClipRegion::Mode::Intersect:
      for (const auto& k : path) owner_.emit(k);
      owner_.emit(c);
      break;
    case ClipRegion::Mode::Exclude: {
      if (!hasPoints(path)) break;  // nothing is taken away
      // By the alternate rule, a rectangle around everything the page
      // draws together with the path leaves exactly what is outside it.
      CTRect<double> around = owner_.inputBounds();
      if (const auto& shown = owner_.shownPart()) around = around.Union(*shown);
      // Without finite bounds no surrounding rectangle can be written, so the clip emits nothing,
      // though its path stays stored.
      if (!finiteRect(around)) break;
      // One unit of margin keeps the rectangle's edges clear of the drawing: bounds of 0 to 8
      // become -1 to 9.
      around = CTRect<double>(around.left - 1, around.top - 1, around.right + 1, around.bottom + 1);
      emitRectangle(around);
      for (const auto& k : path) owner_.emit(k);
      owner_.emit(c);
      break;
    }
    case ClipRegion::Mode::Replace:
      reopenLevel();
      for (const auto& k : path) owner_.emit(k);
      owner_.emit(c);
      break;
    case ClipRegion::Mode::Union:
    case ClipRegion::Mode::Xor: {
      // The region already includes the path just stored. If it has no rectangles, the clip below
      // follows the reopened level without a path.
      const std::vector<PixelRect> rects = region().rectangles();
      reopenLevel();
      for (const PixelRect& r : rects) {
        CTRect<double> in(0, 0, 0, 0);
        in.left = ConvertPix::PixToInch(double(r.left), AXIS_X);
        in.top = ConvertPix::PixToInch(double(r.top), AXIS_Y);
        in.right = ConvertPix::PixToInch(double(r.right), AXIS_X);
        in.bottom = ConvertPix::PixToInch(double(r.bottom), AXIS_Y);
        emitRectangle(in);
      }
      owner_.emit(c);
      break;
    }
  }
  return 0;
}

}  // namespace Folarium
