#pragma once
// An area of the plane built by combining rectangles and paths. A new region
// is infinite. Regions are values: copies share their description, and every
// change makes a new one, so copying is cheap.
//
// A region that only ever intersected its infinite start ("simple") clips by
// plain path clipping; any other region is drawn into an alpha mask of the
// output, which is kept for the next use at the same size and mapping.
#include <memory>

#include "platform/gdiplus/GdiTypes.h"
#include "platform/gdiplus/GraphicsPath.h"

typedef struct _cairo cairo_t;
typedef struct _cairo_surface cairo_surface_t;

namespace kvn::gdi {

class Region {
 public:
  Region();  // infinite
  explicit Region(const RectF& rect);
  explicit Region(const GraphicsPath& path);
  static Region Empty();

  void MakeInfinite();
  void MakeEmpty();

  void Combine(const RectF& rect, CombineMode mode);
  void Combine(const GraphicsPath& path, CombineMode mode);
  void Combine(const Region& other, CombineMode mode);
  void Intersect(const RectF& r) { Combine(r, CombineMode::Intersect); }
  void Intersect(const GraphicsPath& p) { Combine(p, CombineMode::Intersect); }
  void Intersect(const Region& r) { Combine(r, CombineMode::Intersect); }

  // Maps the whole region (its coordinates become m of them).
  void Transform(const Matrix& m);
  void Translate(double dx, double dy) { Transform(Matrix::Translation(dx, dy)); }

  bool IsInfinite() const;
  // True when the region is known to hold nothing (it was emptied, or
  // intersected with an empty rectangle); combinations that cancel out are
  // not detected.
  bool IsEmpty() const;
  // Only intersections of the infinite start: clipping needs no mask.
  bool IsSimple() const;
  // Simple, and made of rectangles only (so it is one rectangle).
  bool IsRectangular() const;
  // Whether the point lies in the region.
  bool IsVisible(PointF p) const;
  // A rectangle holding the region; false when it is unbounded.
  bool GetBounds(RectF* out) const;

  // Applies a simple region as the clip of cr (intersecting it), with the
  // region's coordinates mapped by outer to the device.
  void ClipTo(cairo_t* cr, const Matrix& outer) const;
  // The region as an alpha mask of width × height device pixels (one byte
  // a pixel, 255 inside), its coordinates mapped by outer; owned by the
  // region and valid while it lives unchanged. Null when it cannot be made.
  cairo_surface_t* Mask(int width, int height, const Matrix& outer) const { return Mask(0, 0, width, height, outer); }
  // The same for the device pixels x .. x + width − 1, y .. y + height − 1
  // only (the mask's pixel 0, 0 is device pixel x, y): a fill needs the mask
  // under its own bounds, not under the whole picture.
  cairo_surface_t* Mask(int x, int y, int width, int height, const Matrix& outer) const;

  bool SameAs(const Region& o) const { return d_ == o.d_; }

  struct Data;
  struct Step;

 private:
  explicit Region(std::shared_ptr<const Data> d) : d_(std::move(d)) {}
  void combineStep(Step step);
  std::shared_ptr<const Data> d_;
};

}  // namespace kvn::gdi
