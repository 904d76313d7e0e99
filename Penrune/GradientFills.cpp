/*
 * Paints a two-colour gradient into the canvas's current path and turns its positions to and from
 * named numbers. Both fills close the path's figures, take its bounds, and place their inch
 * positions in pixels by dividing by the canvas's aspect and adding the bounds' corner. fillWith
 * then paints with the finished brush. The path and the colour list must be in place before
 * applyToCanvas runs, and its result is 0 whether or not anything was painted.
 */
#include "Penrune/GradientFills.h"

#include "Penrune/BandPlayback.h"
#include "Penrune/CGdiPlus.h"
#include "Penrune/ConvertPix.h"
#include "Penrune/VectorCanvas.h"

namespace Penrune {

using namespace kvn::gdi;

namespace {

// The two colours of a gradient: the last two of the list; one colour is
// used for both ends (or, for the radial fill, against transparent).
void gradientColors(const VectorCanvas& canvas, bool radial, Color& c1, Color& c2) {
  const int n = canvas.numColors();
  if (n >= 2) {
    c1 = canvas.color(-2), c2 = canvas.color(-1);
  } else if (n == 1) {
    c1 = canvas.color(-1);
    c2 = radial ? Color(0) : c1;
  } else {
    c1 = c2 = Color(0);
  }
}

// The first clip call stores a region in saved and the second hands it back, so the two must stay
// around the fill and use the same graphics object.
void fillWith(VectorCanvas& canvas, const Brush& brush) {
  auto g = canvas.createGraphics();
  if (!g) return;
  if (!canvas.isPrintingDirect()) g->SetSmoothingMode(SmoothingMode::AntiAlias);
  Region saved;
  canvas.clip(g.get(), nullptr, &saved);
  CGdiPlus::FillPath(canvas.path(), brush, *g);
  canvas.clip(g.get(), &saved, nullptr);
}

}  // namespace

int LinearGradientFill::applyToCanvas(VectorCanvas* canvas) {
  if (!canvas) return 0;
  canvas->path().CloseAllFigures();
  const CRect r = canvas->getPathBounds();
  const CPoint s = ConvertPix::InchToPix(m_start), e = ConvertPix::InchToPix(m_end);
  const float a = canvas->Aspect();
  // With an aspect of 2, a start 96 pixels in and bounds beginning at 10 give 96 / 2 + 10 = 58.
  const PointF p1(float(s.x / a + r.left), float(s.y / a + r.top));
  const PointF p2(float(e.x / a + r.left), float(e.y / a + r.top));
  Color c1, c2;
  gradientColors(*canvas, false, c1, c2);
  LinearGradientBrush brush(p1, p2, c1, c2);
  brush.SetWrapMode(WrapMode::TileFlipX);
  fillWith(*canvas, brush);
  return 0;
}

void LinearGradientFill::paramsAsStr(ParamList& out) const {
  writeNumberParams(out, {{"x1", m_start.x}, {"y1", m_start.y}, {"x2", m_end.x}, {"y2", m_end.y}});
}

int LinearGradientFill::paramsFromStr(const ParamMap& params) {
  return readNumberParams(params, {{"x1", &m_start.x}, {"y1", &m_start.y}, {"x2", &m_end.x}, {"y2", &m_end.y}});
}

void LinearGradientFill::scale(double sx, double sy) {
  m_start.x *= sx, m_start.y *= sy;
  m_end.x *= sx, m_end.y *= sy;
}

int RadialGradientFill::applyToCanvas(VectorCanvas* canvas) {
  if (!canvas) return 0;
  if (BandPlayback::NoteAreaDependentFill()) return 0;
  // The centre is held in doubles, so it can keep fractions of a pixel, unlike the whole-pixel
  // points of the linear fill.
  CTPoint<double> centre;
  ConvertPix::InchToPix(m_centre, centre);
  const double a = canvas->Aspect();
  Color c1, c2;
  gradientColors(*canvas, true, c1, c2);
  canvas->path().CloseAllFigures();
  // In this mode areas enclosed an even number of times stay unpainted.
  canvas->path().SetFillMode(FillMode::Alternate);
  const CRect r = canvas->getPathBounds();
  // The brush is built from the path's own points, so an empty path has to leave first.
  if (canvas->path().IsEmpty()) return 0;
  PathGradientBrush brush(canvas->path());
  brush.SetCenterPoint(PointF(saturatingFloat(centre.x / a + r.left), saturatingFloat(centre.y / a + r.top)));
  brush.SetCenterColor(c1);
  if (brush.GetPointCount() >= 1) {
    // One colour serves the whole outline; the count goes in by address and must not exceed the
    // path's points.
    int n = 1;
    brush.SetSurroundColors(&c2, &n);
  }
  brush.SetWrapMode(WrapMode::Clamp);
  brush.SetFocusScales(saturatingFloat(m_focus.x), saturatingFloat(m_focus.y));
  brush.SetGammaCorrection(true);
  fillWith(*canvas, brush);
  return 0;
}

void RadialGradientFill::paramsAsStr(ParamList& out) const {
  writeNumberParams(out, {{"center-x", m_centre.x}, {"center-y", m_centre.y}, {"focus-x", m_focus.x},
                          {"focus-y", m_focus.y}});
}

int RadialGradientFill::paramsFromStr(const ParamMap& params) {
  return readNumberParams(params, {{"center-x", &m_centre.x}, {"center-y", &m_centre.y},
                                   {"focus-x", &m_focus.x}, {"focus-y", &m_focus.y}});
}

void RadialGradientFill::scale(double sx, double sy) {
  m_centre.x *= sx, m_centre.y *= sy;
  m_focus.x *= sx, m_focus.y *= sy;
}

}  // namespace Penrune
