/*
 * Plays the commands that use up the path built so far. Fill and Stroke take the current colour,
 * get a graphics from the canvas, and paint between two clip calls, the second of which gives back
 * the region saved by the first. They leave the path in place, so a Fill and a Stroke can share
 * one outline. Clip changes the canvas's region instead and empties the path, which affects the
 * painting that comes later.
 */
#include "Penrune/PaintCommands.h"

#include <cmath>

#include "Penrune/CGdiPlus.h"
#include "Penrune/VectorCanvas.h"

namespace Penrune {

using namespace kvn::gdi;

namespace {

// The fallback has alpha 0, so without a colour Fill and Stroke return before painting.
Color currentColor(const VectorCanvas& canvas) { return canvas.numColors() > 0 ? canvas.color(-1) : Color(0); }

// A straight horizontal or vertical line, or an open path of such runs
// that turns once (a connector's pole with its foot), is drawn sharp, on
// whole pixels; outlines that turn more often (boxes, brackets) and rows of
// tic marks, which double back, stay smoothed.
bool IsSharpPolyline(const GraphicsPath& path) {
  const auto& points = path.Points();
  const auto& types = path.Types();
  if (points.size() < 2) return false;
  // A lone segment is judged by its bounds: a hundredth of a unit of slant still counts as
  // straight.
  if (points.size() == 2) {
    const RectF b = path.GetBounds();
    return b.Width <= 0.01f || b.Height <= 0.01f;
  }
  int previous = 0;  // the last run: ±1 horizontal, ±2 vertical (sign: its direction)
  int turns = 0;
  // Points (0,0), (0,5), (3,5) give runs 2 and 1, one turn, so sharp. A box outline fails at its
  // third run, the second turn.
  for (std::size_t i = 1; i < points.size(); ++i) {
    if ((types[i] & GraphicsPath::kTypeMask) != GraphicsPath::kLine || (types[i] & GraphicsPath::kClose)) return false;
    const float dx = points[i].X - points[i - 1].X, dy = points[i].Y - points[i - 1].Y;
    const bool flatX = std::fabs(dx) <= 0.01f, flatY = std::fabs(dy) <= 0.01f;
    // A step too short to have a direction is passed over and leaves the previous run in force.
    if (flatX && flatY) continue;
    if (!flatX && !flatY) return false;
    const int run = flatY ? (dx > 0 ? 1 : -1) : (dy > 0 ? 2 : -2);
    if (run == -previous) return false;
    if (previous != 0 && run != previous && ++turns > 1) return false;
    previous = run;
  }
  return true;
}

}  // namespace

int Fill::applyToCanvas(VectorCanvas* canvas) {
  if (!canvas) return 0;
  const Color c = currentColor(*canvas);
  // Done before the transparency test, so even an invisible fill closes the figures, and a Stroke
  // that follows draws the closing edges.
  canvas->path().CloseAllFigures();
  if (c.GetA() == 0) return 0;  // paints nothing visible
  auto g = canvas->createGraphics();
  if (!g) return 0;
  if (!canvas->isPrintingDirect()) g->SetSmoothingMode(SmoothingMode::AntiAlias);
  Region saved;
  canvas->clip(g.get(), nullptr, &saved);
  CGdiPlus::FillPath(canvas->path(), SolidBrush(c), *g);
  canvas->clip(g.get(), &saved, nullptr);
  return 0;
}

int Stroke::applyToCanvas(VectorCanvas* canvas) {
  if (!canvas) return 0;
  const Color c = currentColor(*canvas);
  const GraphicsPath& path = canvas->path();
  const SmoothingMode mode = IsSharpPolyline(path) ? SmoothingMode::HighSpeed : SmoothingMode::AntiAlias;
  // Set ahead of the early return, so the pen carries the current colour even when nothing is
  // drawn.
  canvas->pen().SetColor(c);
  if (c.GetA() == 0 || path.IsEmpty()) return 0;
  auto g = canvas->createGraphics();
  if (!g) return 0;
  if (!canvas->isPrintingDirect()) g->SetSmoothingMode(mode);
  Region saved;
  canvas->clip(g.get(), nullptr, &saved);
  CGdiPlus::DrawPath(path, canvas->pen(), *g);
  canvas->clip(g.get(), &saved, nullptr);
  return 0;
}

Clip::Clip(double mode) : m_mode(std::fmod(mode, 6.0)) {}

int Clip::applyToCanvas(VectorCanvas* canvas) {
  if (!canvas) return 0;
  // The fraction is dropped only here; the stored mode keeps it. A mode of 8.5 is stored as 2.5
  // and acts as 2, union.
  const double whole = std::trunc(m_mode);
  Region& region = canvas->region();
  const GraphicsPath& path = canvas->path();
  if (whole == 2) region.Combine(path, CombineMode::Union);
  else if (whole == 3) region.Combine(path, CombineMode::Xor);
  else if (whole == 4) region.Combine(path, CombineMode::Exclude);
  else if (whole == 5) region.Combine(path, CombineMode::Replace);
  else region.Combine(path, CombineMode::Intersect);
  canvas->path().Reset();
  return 0;
}

void Clip::paramsAsStr(ParamList& out) const { writeNumberParams(out, {{"clip_mode", m_mode}}); }

int Clip::paramsFromStr(const ParamMap& params) {
  // Read into a local, so a failed read leaves the stored mode as it was.
  double mode = m_mode;
  const int r = readNumberParams(params, {{"clip_mode", &mode}});
  if (r == 5) return 2;
  if (r == 0) m_mode = std::fmod(mode, 6.0);
  return r;
}

}  // namespace Penrune
