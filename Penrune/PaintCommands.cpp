#include "Penrune/PaintCommands.h"

#include <cmath>

#include "Penrune/CGdiPlus.h"
#include "Penrune/VectorCanvas.h"

namespace Penrune {

using namespace kvn::gdi;

namespace {

Color currentColor(const VectorCanvas& canvas) { return canvas.numColors() > 0 ? canvas.color(-1) : Color(0); }

}  // namespace

int Fill::applyToCanvas(VectorCanvas* canvas) {
  if (!canvas) return 0;
  const Color c = currentColor(*canvas);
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
  SmoothingMode mode = SmoothingMode::AntiAlias;
  const GraphicsPath& path = canvas->path();
  if (path.GetPointCount() == 2) {
    // Horizontal and vertical straight lines stay sharp.
    const RectF b = path.GetBounds();
    if (b.Width <= 0.01f || b.Height <= 0.01f) mode = SmoothingMode::HighSpeed;
  }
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
  double mode = m_mode;
  const int r = readNumberParams(params, {{"clip_mode", &mode}});
  if (r == 5) return 2;
  if (r == 0) m_mode = std::fmod(mode, 6.0);
  return r;
}

}  // namespace Penrune
