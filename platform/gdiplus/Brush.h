#pragma once
// Brushes: a solid colour, a linear two-colour gradient, and a path gradient
// that shades from a centre colour at a centre point out to a surround
// colour on the outline of a path.
#include <memory>
#include <vector>

#include "platform/gdiplus/GdiTypes.h"
#include "platform/gdiplus/GraphicsPath.h"

typedef struct _cairo_pattern cairo_pattern_t;

namespace kvn::gdi {

class Brush {
 public:
  virtual ~Brush() = default;
  virtual std::unique_ptr<Brush> Clone() const = 0;
  // A new cairo pattern in the user space the brush's coordinates are
  // given in; null when the brush cannot paint (the caller then paints
  // nothing). The caller destroys it.
  virtual cairo_pattern_t* CreatePattern() const = 0;
  // As CreatePattern, for a fill that shows only inside visible (in the
  // same user space): a brush whose shading is built from its own geometry
  // may leave out what lies outside, so that geometry far larger than the
  // target costs no more than what the target shows.
  virtual cairo_pattern_t* CreatePatternWithin(const RectF& visible) const {
    (void)visible;
    return CreatePattern();
  }
  Status GetLastStatus() const { return status_; }

 protected:
  Status status_ = Status::Ok;
};

class SolidBrush : public Brush {
 public:
  explicit SolidBrush(Color c) : color_(c) {}
  Color GetColor() const { return color_; }
  void SetColor(Color c) { color_ = c; }
  std::unique_ptr<Brush> Clone() const override { return std::make_unique<SolidBrush>(*this); }
  cairo_pattern_t* CreatePattern() const override;

 private:
  Color color_;
};

// Colour 1 at point 1 to colour 2 at point 2, constant along lines at right
// angles to the gradient; beyond the two points the wrap mode repeats
// (tile) or mirrors (any flip mode) the gradient, or holds the end colours
// (clamp). Two equal points give a brush that cannot paint.
class LinearGradientBrush : public Brush {
 public:
  LinearGradientBrush(PointF p1, PointF p2, Color c1, Color c2);
  std::unique_ptr<Brush> Clone() const override { return std::make_unique<LinearGradientBrush>(*this); }
  cairo_pattern_t* CreatePattern() const override;

  void SetWrapMode(WrapMode m) { wrap_ = m; }
  WrapMode GetWrapMode() const { return wrap_; }
  void SetGammaCorrection(bool on) { gamma_ = on; }
  PointF GetStartPoint() const { return p1_; }
  PointF GetEndPoint() const { return p2_; }
  Color GetStartColor() const { return c1_; }
  Color GetEndColor() const { return c2_; }

 private:
  PointF p1_, p2_;
  Color c1_, c2_;
  WrapMode wrap_ = WrapMode::Tile;
  bool gamma_ = false;
};

// Shades the inside of a path: the centre colour at the centre point and
// inside the focus outline (the outline scaled about the centre by the
// focus scales), the surround colour on the outline itself. Only one
// surround colour is kept. With gamma correction the shading is mixed in
// linear light.
class PathGradientBrush : public Brush {
 public:
  explicit PathGradientBrush(const GraphicsPath& path);
  std::unique_ptr<Brush> Clone() const override { return std::make_unique<PathGradientBrush>(*this); }
  cairo_pattern_t* CreatePattern() const override;
  // The shading's patches that meet visible, those much larger than it cut
  // into parts (exactly: the patches are bilinear) of which only the parts
  // that meet it are kept.
  cairo_pattern_t* CreatePatternWithin(const RectF& visible) const override;

  PointF GetCenterPoint() const { return center_; }
  void SetCenterPoint(PointF p) { center_ = p; }
  Color GetCenterColor() const { return centerColor_; }
  void SetCenterColor(Color c) { centerColor_ = c; }
  // Points of the outline.
  int GetPointCount() const { return path_.GetPointCount(); }
  // Takes the first colour of the list as the surround colour; *count is
  // set to the number taken (1, or 0 for an empty list).
  Status SetSurroundColors(const Color* colors, int* count);
  Color GetSurroundColor() const { return surround_; }
  void SetFocusScales(float sx, float sy) { focusX_ = sx, focusY_ = sy; }
  void SetWrapMode(WrapMode m) { wrap_ = m; }
  void SetGammaCorrection(bool on) { gamma_ = on; }

 private:
  GraphicsPath path_;
  PointF center_;
  Color centerColor_{255, 255, 255, 255};
  Color surround_{255, 255, 255, 255};
  float focusX_ = 0, focusY_ = 0;
  WrapMode wrap_ = WrapMode::Clamp;
  bool gamma_ = false;

  cairo_pattern_t* build(const RectF* visible) const;
};

// The colour t of the way from a to b (t in 0..1), mixed per channel either
// plainly or in linear light (gamma 2.2).
Color MixColors(Color a, Color b, double t, bool gamma);

}  // namespace kvn::gdi
