#include <cmath>

#include "Folarium/PDFQueueStates.h"
#include "Folarium/WriterCommands.h"
#include "Penrune/ConvertPix.h"
#include "Penrune/PaintCommands.h"
#include "Penrune/PathCommands.h"

namespace Folarium {

using namespace Penrune;

namespace {

// Segments a curve of a clip path is cut into.
constexpr int kCurveSteps = 16;

PixelPoint toPixels(const CTPoint<double>& p) {
  return {ConvertPix::InchToPix(p.x, AXIS_X), ConvertPix::InchToPix(p.y, AXIS_Y)};
}

// The closed outlines of a path, as the canvas builds them: a figure ends
// at ClosePath; a MoveTo inside a figure joins it with a straight line.
std::vector<std::vector<PixelPoint>> outlines(const std::vector<VectorCommandPtr>& path) {
  std::vector<std::vector<PixelPoint>> rings(1);
  CTPoint<double> current(0, 0);
  bool hasCurrent = false;
  for (const auto& c : path) {
    if (auto* m = dynamic_cast<MoveTo*>(c.get())) {
      current = m->getValue();
      hasCurrent = true;
      rings.back().push_back(toPixels(current));
    } else if (auto* l = dynamic_cast<LineTo*>(c.get())) {
      if (rings.back().empty() && hasCurrent) rings.back().push_back(toPixels(current));
      if (const CTPoint<double>* p = l->firstPoint()) current = *p;
      hasCurrent = true;
      rings.back().push_back(toPixels(current));
    } else if (auto* k = dynamic_cast<CurveTo*>(c.get())) {
      const CTPoint<double> start = current;
      if (rings.back().empty()) rings.back().push_back(toPixels(start));
      for (int i = 1; i <= kCurveSteps; ++i) rings.back().push_back(toPixels(k->sampleCubicBezier(start, double(i) / kCurveSteps)));
      current = k->endPoint();
      hasCurrent = true;
    } else if (dynamic_cast<ClosePath*>(c.get())) {
      if (!rings.back().empty()) rings.emplace_back();
    }
  }
  return rings;
}

ClipRegion::Mode modeOf(int mode) {
  switch (mode) {
    case 2: return ClipRegion::Mode::Union;
    case 3: return ClipRegion::Mode::Xor;
    case 4: return ClipRegion::Mode::Exclude;
    case 5: return ClipRegion::Mode::Replace;
    default: return ClipRegion::Mode::Intersect;
  }
}

}  // namespace

PDFClipState::PDFClipState(PdfQueuePrepass& owner) : PDFQueueState(owner) {
  levels_.push_back(0);
  resetToBounds();
}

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

void PDFClipState::popLevel() {
  if (levels_.size() <= 1) return;  // the page level stays
  const int n = levels_.back();
  levels_.pop_back();
  for (int i = 0; i < n && !paths_.empty(); ++i) {
    paths_.pop_back();
    if (!modes_.empty()) modes_.pop_back();
  }
  if (cumulative_.size() > paths_.size()) cumulative_.resize(paths_.size());
}

ClipRegion PDFClipState::region() {
  // The region after each path is kept, so a clip costs one combination.
  for (std::size_t i = cumulative_.size(); i < paths_.size(); ++i) {
    ClipRegion p = ClipRegion::FromPolygon(outlines(paths_[i]));
    if (i > 0) {
      ClipRegion r = cumulative_[i - 1];
      r.combine(p, modeOf(i - 1 < modes_.size() ? modes_[i - 1] : 1));
      p = std::move(r);
    }
    cumulative_.push_back(std::move(p));
  }
  ClipRegion r = cumulative_.empty() ? ClipRegion() : cumulative_.back();
  if (const auto& limit = owner_.pageLimit()) {
    const CRect px = ConvertPix::InchToPix(*limit);
    r.combine(ClipRegion::FromRect({px.left, px.top, px.right, px.bottom}), ClipRegion::Mode::Intersect);
  }
  return r;
}

int PDFClipState::process(const VectorCommandPtr& c) {
  const auto* clip = dynamic_cast<const Clip*>(c.get());
  addClipPath(owner_.pathBuffer());
  owner_.pathBuffer().clear();
  const double mode = clip ? clip->getClipMode() : 1.0;
  modes_.push_back(std::isfinite(mode) ? int(std::trunc(std::fmod(mode, 1e6))) : 1);

  const std::vector<PixelRect> rects = region().rectangles();
  owner_.emit(std::make_shared<Pop>());
  owner_.emitTopRecord();
  owner_.emit(std::make_shared<Push>());
  for (const PixelRect& r : rects) {
    const CTRect<double> in = ConvertPix::PixToInch(CRect(r.left, r.top, r.right, r.bottom));
    owner_.emit(std::make_shared<MoveTo>(in.left, in.top));
    owner_.emit(std::make_shared<LineTo>(in.right, in.top));
    owner_.emit(std::make_shared<LineTo>(in.right, in.bottom));
    owner_.emit(std::make_shared<LineTo>(in.left, in.bottom));
    owner_.emit(std::make_shared<ClosePath>());
  }
  // With no rectangle the clip hides everything: the translator writes an
  // empty clipping path for it.
  owner_.emit(c);
  return 0;
}

}  // namespace Folarium
