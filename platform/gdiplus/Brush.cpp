#include "platform/gdiplus/Brush.h"

#include <cairo.h>

#include <algorithm>
#include <cmath>

namespace kvn::gdi {

namespace {

// Gradients mixed in linear light are drawn as this many plain steps.
constexpr int kGammaSteps = 16;

void addStop(cairo_pattern_t* p, double offset, Color c) {
  cairo_pattern_add_color_stop_rgba(p, offset, c.GetR() / 255.0, c.GetG() / 255.0, c.GetB() / 255.0,
                                    c.GetA() / 255.0);
}

void cornerColor(cairo_pattern_t* p, unsigned corner, Color c) {
  cairo_mesh_pattern_set_corner_color_rgba(p, corner, c.GetR() / 255.0, c.GetG() / 255.0, c.GetB() / 255.0,
                                           c.GetA() / 255.0);
}

}  // namespace

Color MixColors(Color a, Color b, double t, bool gamma) {
  t = std::clamp(t, 0.0, 1.0);
  auto mix = [&](BYTE x, BYTE y) -> BYTE {
    if (!gamma) return BYTE(std::lround(x + (y - x) * t));
    const double lx = std::pow(x / 255.0, 2.2), ly = std::pow(y / 255.0, 2.2);
    return BYTE(std::lround(std::pow(lx + (ly - lx) * t, 1 / 2.2) * 255.0));
  };
  const BYTE alpha = BYTE(std::lround(a.GetA() + (b.GetA() - a.GetA()) * t));
  return Color(alpha, mix(a.GetR(), b.GetR()), mix(a.GetG(), b.GetG()), mix(a.GetB(), b.GetB()));
}

cairo_pattern_t* SolidBrush::CreatePattern() const {
  return cairo_pattern_create_rgba(color_.GetR() / 255.0, color_.GetG() / 255.0, color_.GetB() / 255.0,
                                   color_.GetA() / 255.0);
}

LinearGradientBrush::LinearGradientBrush(PointF p1, PointF p2, Color c1, Color c2)
    : p1_(p1), p2_(p2), c1_(c1), c2_(c2) {
  if (p1 == p2 || !std::isfinite(p1.X + p1.Y + p2.X + p2.Y)) status_ = Status::InvalidParameter;
}

cairo_pattern_t* LinearGradientBrush::CreatePattern() const {
  if (status_ != Status::Ok) return nullptr;
  cairo_pattern_t* p = cairo_pattern_create_linear(p1_.X, p1_.Y, p2_.X, p2_.Y);
  if (gamma_) {
    for (int i = 0; i <= kGammaSteps; ++i) addStop(p, double(i) / kGammaSteps, MixColors(c1_, c2_, double(i) / kGammaSteps, true));
  } else {
    addStop(p, 0, c1_);
    addStop(p, 1, c2_);
  }
  switch (wrap_) {
    case WrapMode::Tile: cairo_pattern_set_extend(p, CAIRO_EXTEND_REPEAT); break;
    case WrapMode::Clamp: cairo_pattern_set_extend(p, CAIRO_EXTEND_PAD); break;
    default: cairo_pattern_set_extend(p, CAIRO_EXTEND_REFLECT); break;
  }
  return p;
}

PathGradientBrush::PathGradientBrush(const GraphicsPath& path) : path_(path) {
  const RectF b = path.GetBounds();
  center_ = PointF(b.X + b.Width / 2, b.Y + b.Height / 2);
  if (path.GetPointCount() == 0) status_ = Status::InvalidParameter;
}

Status PathGradientBrush::SetSurroundColors(const Color* colors, int* count) {
  if (!colors || !count || *count <= 0) {
    if (count) *count = 0;
    return Status::InvalidParameter;
  }
  surround_ = colors[0];
  *count = 1;
  return Status::Ok;
}

cairo_pattern_t* PathGradientBrush::CreatePattern() const {
  if (status_ != Status::Ok) return nullptr;
  std::vector<std::vector<PointF>> polygons;
  path_.Flatten(polygons, nullptr, 0.25f);
  const double fx = std::isfinite(focusX_) ? std::clamp(double(focusX_), 0.0, 1.0) : 0.0;
  const double fy = std::isfinite(focusY_) ? std::clamp(double(focusY_), 0.0, 1.0) : 0.0;
  const double cx = center_.X, cy = center_.Y;
  const int rings = gamma_ ? kGammaSteps : 1;
  cairo_pattern_t* mesh = cairo_pattern_create_mesh();
  int patches = 0;
  for (const auto& poly : polygons) {
    if (poly.size() < 2) continue;
    for (std::size_t i = 0; i < poly.size(); ++i) {
      const PointF& a = poly[i];
      const PointF& b = poly[(i + 1) % poly.size()];
      if (a == b) continue;
      // The focus outline's edge, and the centre-coloured triangle inside it.
      const double qax = cx + (a.X - cx) * fx, qay = cy + (a.Y - cy) * fy;
      const double qbx = cx + (b.X - cx) * fx, qby = cy + (b.Y - cy) * fy;
      if (fx > 0 || fy > 0) {
        cairo_mesh_pattern_begin_patch(mesh);
        cairo_mesh_pattern_move_to(mesh, cx, cy);
        cairo_mesh_pattern_line_to(mesh, qax, qay);
        cairo_mesh_pattern_line_to(mesh, qbx, qby);
        for (unsigned k = 0; k < 4; ++k) cornerColor(mesh, k, centerColor_);
        cairo_mesh_pattern_end_patch(mesh);
        ++patches;
      }
      for (int r = 0; r < rings; ++r) {
        const double t0 = double(r) / rings, t1 = double(r + 1) / rings;
        const Color col0 = MixColors(centerColor_, surround_, t0, gamma_);
        const Color col1 = MixColors(centerColor_, surround_, t1, gamma_);
        cairo_mesh_pattern_begin_patch(mesh);
        cairo_mesh_pattern_move_to(mesh, qax + (a.X - qax) * t0, qay + (a.Y - qay) * t0);
        cairo_mesh_pattern_line_to(mesh, qax + (a.X - qax) * t1, qay + (a.Y - qay) * t1);
        cairo_mesh_pattern_line_to(mesh, qbx + (b.X - qbx) * t1, qby + (b.Y - qby) * t1);
        cairo_mesh_pattern_line_to(mesh, qbx + (b.X - qbx) * t0, qby + (b.Y - qby) * t0);
        cornerColor(mesh, 0, col0);
        cornerColor(mesh, 1, col1);
        cornerColor(mesh, 2, col1);
        cornerColor(mesh, 3, col0);
        cairo_mesh_pattern_end_patch(mesh);
        ++patches;
      }
    }
  }
  if (patches == 0 || cairo_pattern_status(mesh) != CAIRO_STATUS_SUCCESS) {
    cairo_pattern_destroy(mesh);
    return nullptr;
  }
  return mesh;
}

}  // namespace kvn::gdi
