/*
 * Sets the properties of the canvas's pen, which Stroke later draws with, so these commands must
 * be played before the Stroke they are meant for. Each command keeps its value as given and
 * converts it only when played. Numbers that choose a style are mapped to the pen's enumerations
 * at that point.
 */
#include "Penrune/PenCommands.h"

#include <algorithm>

#include "Penrune/ConvertPix.h"
#include "Penrune/VectorCanvas.h"

namespace Penrune {

using namespace kvn::gdi;

int SetLineWidth::applyToCanvas(VectorCanvas* canvas) {
  // The inches become pixels along x and are then divided by the canvas's aspect; m_width itself
  // stays in inches.
  if (canvas) canvas->pen().SetWidth(float(ConvertPix::InchToPix(m_width, AXIS_X)) / canvas->Aspect());
  return 0;
}

void SetLineWidth::paramsAsStr(ParamList& out) const { writeNumberParams(out, {{"width", m_width}}); }
int SetLineWidth::paramsFromStr(const ParamMap& params) { return readNumberParams(params, {{"width", &m_width}}); }
// A pen has one width, so the larger factor wins: 0.02 scaled by (2, 3) becomes 0.06.
void SetLineWidth::scale(double sx, double sy) { m_width *= std::max(sx, sy); }

int SetLineStyle::applyToCanvas(VectorCanvas* canvas) {
  // A value outside 0 to 4 leaves the pen's dash style as it was; a fraction is cut, so 2.7
  // selects 2.
  if (canvas && m_style >= 0 && m_style <= 4) canvas->pen().SetDashStyle(DashStyle(int(m_style)));
  return 0;
}

void SetLineStyle::paramsAsStr(ParamList& out) const { writeNumberParams(out, {{"style", m_style}}); }
int SetLineStyle::paramsFromStr(const ParamMap& params) { return readNumberParams(params, {{"style", &m_style}}); }

int SetLineCap::applyToCanvas(VectorCanvas* canvas) {
  if (!canvas) return 0;
  // Here an unknown value is not ignored: anything but exactly 1 or 2 sets flat ends. Dashes get
  // flat caps in each case.
  const LineCap cap = m_cap == 1 ? LineCap::Round : m_cap == 2 ? LineCap::Square : LineCap::Flat;
  canvas->pen().SetLineCap(cap, cap, LineCap::Flat);
  return 0;
}

void SetLineCap::paramsAsStr(ParamList& out) const { writeNumberParams(out, {{"style", m_cap}}); }
int SetLineCap::paramsFromStr(const ParamMap& params) { return readNumberParams(params, {{"style", &m_cap}}); }

int SetLineJoin::applyToCanvas(VectorCanvas* canvas) {
  if (!canvas) return 0;
  // Values other than 1 and 2 fall back to a miter join, replacing the join set before.
  canvas->pen().SetLineJoin(m_join == 1 ? LineJoin::Round : m_join == 2 ? LineJoin::Bevel : LineJoin::Miter);
  return 0;
}

void SetLineJoin::paramsAsStr(ParamList& out) const { writeNumberParams(out, {{"style", m_join}}); }
int SetLineJoin::paramsFromStr(const ParamMap& params) { return readNumberParams(params, {{"style", &m_join}}); }

int SetMiterLimit::applyToCanvas(VectorCanvas* canvas) {
  if (canvas) canvas->pen().SetMiterLimit(float(ConvertPix::InchToPix(m_limit, AXIS_X)) / canvas->Aspect());
  return 0;
}

void SetMiterLimit::paramsAsStr(ParamList& out) const { writeNumberParams(out, {{"miter_limit", m_limit}}); }
int SetMiterLimit::paramsFromStr(const ParamMap& params) {
  return readNumberParams(params, {{"miter_limit", &m_limit}});
}
// The larger factor again: 10 scaled by (0.5, 2) becomes 20.
void SetMiterLimit::scale(double sx, double sy) { m_limit *= std::max(sx, sy); }

}  // namespace Penrune
