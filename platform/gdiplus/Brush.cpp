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

// One bilinear patch of the mesh: corners in the mesh's order (the sides
// run 0-1-2-3-0), each with its colour.
struct Patch {
  double x[4], y[4];
  Color c[4];
};

Color Bilinear(const Color (&c)[4], double u, double v) {
  auto mix = [&](BYTE a, BYTE b, BYTE e, BYTE d) {
    return BYTE(std::lround((1 - u) * (1 - v) * a + u * (1 - v) * b + u * v * e + (1 - u) * v * d));
  };
  return Color(mix(c[0].GetA(), c[1].GetA(), c[2].GetA(), c[3].GetA()),
               mix(c[0].GetR(), c[1].GetR(), c[2].GetR(), c[3].GetR()),
               mix(c[0].GetG(), c[1].GetG(), c[2].GetG(), c[3].GetG()),
               mix(c[0].GetB(), c[1].GetB(), c[2].GetB(), c[3].GetB()));
}

// Adds the part u0..u1 × v0..v1 of the patch to the mesh. With a visible
// box, a part that misses it is left out, and one that meets it but is far
// larger is halved across its longer side and each half treated alike: the
// rasterizer's work grows with a patch's size, not with what shows of it.
// Corners and colours of a part follow the patch's bilinear map, so the
// parts paint exactly what the whole would.
int AddPatch(cairo_pattern_t* mesh, const Patch& p, const RectF* visible, double u0 = 0, double u1 = 1,
             double v0 = 0, double v1 = 1, int depth = 0) {
  const double us[4] = {u0, u1, u1, u0}, vs[4] = {v0, v0, v1, v1};
  double x[4], y[4];
  for (int k = 0; k < 4; ++k) {
    const double a = (1 - us[k]) * (1 - vs[k]), b = us[k] * (1 - vs[k]), c = us[k] * vs[k], d = (1 - us[k]) * vs[k];
    x[k] = a * p.x[0] + b * p.x[1] + c * p.x[2] + d * p.x[3];
    y[k] = a * p.y[0] + b * p.y[1] + c * p.y[2] + d * p.y[3];
  }
  if (visible) {
    const double l = std::min({x[0], x[1], x[2], x[3]}), r = std::max({x[0], x[1], x[2], x[3]});
    const double t = std::min({y[0], y[1], y[2], y[3]}), b = std::max({y[0], y[1], y[2], y[3]});
    if (!(r >= visible->X && l <= visible->GetRight() && b >= visible->Y && t <= visible->GetBottom())) return 0;
    const double limit = 4.0 * std::max(double(visible->Width), double(visible->Height)) + 16.0;
    if (depth < 64 && (r - l > limit || b - t > limit)) {
      // The longer side in parameter u runs 0-1 (and 3-2), in v 0-3.
      const double alongU = std::hypot(x[1] - x[0], y[1] - y[0]) + std::hypot(x[2] - x[3], y[2] - y[3]);
      const double alongV = std::hypot(x[3] - x[0], y[3] - y[0]) + std::hypot(x[2] - x[1], y[2] - y[1]);
      if (alongU >= alongV) {
        const double um = (u0 + u1) / 2;
        return AddPatch(mesh, p, visible, u0, um, v0, v1, depth + 1) + AddPatch(mesh, p, visible, um, u1, v0, v1, depth + 1);
      }
      const double vm = (v0 + v1) / 2;
      return AddPatch(mesh, p, visible, u0, u1, v0, vm, depth + 1) + AddPatch(mesh, p, visible, u0, u1, vm, v1, depth + 1);
    }
  }
  cairo_mesh_pattern_begin_patch(mesh);
  cairo_mesh_pattern_move_to(mesh, x[0], y[0]);
  for (int k = 1; k < 4; ++k) cairo_mesh_pattern_line_to(mesh, x[k], y[k]);
  for (unsigned k = 0; k < 4; ++k) cornerColor(mesh, k, Bilinear(p.c, us[k], vs[k]));
  cairo_mesh_pattern_end_patch(mesh);
  return 1;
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

cairo_pattern_t* PathGradientBrush::CreatePattern() const { return build(nullptr); }

cairo_pattern_t* PathGradientBrush::CreatePatternWithin(const RectF& visible) const { return build(&visible); }

cairo_pattern_t* PathGradientBrush::build(const RectF* visible) const {
  if (status_ != Status::Ok) return nullptr;
  std::vector<std::vector<PointF>> polygons;
  // A quarter pixel, or for outlines far larger than any target a
  // millionth of their size, so that a huge curve does not become tens of
  // thousands of patches.
  const RectF extent = path_.GetBounds();
  const double size = std::max(double(extent.Width), double(extent.Height));
  path_.Flatten(polygons, nullptr, std::isfinite(size) ? float(std::max(0.25, size / (1 << 20))) : 0.25f);
  const double fx = std::isfinite(focusX_) ? std::clamp(double(focusX_), 0.0, 1.0) : 0.0;
  const double fy = std::isfinite(focusY_) ? std::clamp(double(focusY_), 0.0, 1.0) : 0.0;
  const double cx = center_.X, cy = center_.Y;
  const int rings = gamma_ ? kGammaSteps : 1;
  cairo_pattern_t* mesh = cairo_pattern_create_mesh();
  int patches = 0;
  bool culled = false;  // patches were offered to a visible box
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
        // A triangle: the fourth corner closes it onto the first.
        const Patch inner{{cx, qax, qbx, cx}, {cy, qay, qby, cy}, {centerColor_, centerColor_, centerColor_, centerColor_}};
        patches += AddPatch(mesh, inner, visible);
        culled = culled || visible != nullptr;
      }
      for (int r = 0; r < rings; ++r) {
        const double t0 = double(r) / rings, t1 = double(r + 1) / rings;
        const Color col0 = MixColors(centerColor_, surround_, t0, gamma_);
        const Color col1 = MixColors(centerColor_, surround_, t1, gamma_);
        const Patch ring{{qax + (a.X - qax) * t0, qax + (a.X - qax) * t1, qbx + (b.X - qbx) * t1, qbx + (b.X - qbx) * t0},
                         {qay + (a.Y - qay) * t0, qay + (a.Y - qay) * t1, qby + (b.Y - qby) * t1, qby + (b.Y - qby) * t0},
                         {col0, col1, col1, col0}};
        patches += AddPatch(mesh, ring, visible);
        culled = culled || visible != nullptr;
      }
    }
  }
  if (patches == 0 && culled && cairo_pattern_status(mesh) == CAIRO_STATUS_SUCCESS) {
    // Nothing of the shading shows, so nothing of the path does either.
    cairo_pattern_destroy(mesh);
    return cairo_pattern_create_rgba(0, 0, 0, 0);
  }
  if (patches == 0 || cairo_pattern_status(mesh) != CAIRO_STATUS_SUCCESS) {
    cairo_pattern_destroy(mesh);
    return nullptr;
  }
  return mesh;
}

}  // namespace kvn::gdi
