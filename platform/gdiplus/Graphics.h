#pragma once
// A graphics object draws paths, regions, shapes and bitmaps with pens and
// brushes onto a device context (in its logical coordinates, through its
// mapping and clip) or straight onto a bitmap. World coordinates pass
// through the world transform and the page scale, then the context's
// mapping, to device pixels. The graphics' own clip is held in device
// pixels and intersected with the clip of the context as it was when the
// graphics was made.
#include <functional>
#include <optional>
#include <vector>

#include "platform/gdiplus/Bitmap.h"
#include "platform/gdiplus/Brush.h"
#include "platform/gdiplus/GdiTypes.h"
#include "platform/gdiplus/GraphicsPath.h"
#include "platform/gdiplus/Pen.h"
#include "platform/gdiplus/Region.h"

typedef struct _cairo cairo_t;
typedef struct _cairo_surface cairo_surface_t;

namespace kvn::gdi {

class DeviceContext;

class Graphics {
 public:
  explicit Graphics(DeviceContext& dc);
  explicit Graphics(Bitmap& bitmap);
  ~Graphics();
  Graphics(const Graphics&) = delete;
  Graphics& operator=(const Graphics&) = delete;

  // Ok, or the reason nothing can be drawn (no surface).
  Status GetLastStatus() const { return status_; }
  DeviceContext* GetContext() const { return dc_; }

  // World transform and page scale (world units per device unit of the
  // context's logical space).
  const Matrix& GetTransform() const { return world_; }
  void SetTransform(const Matrix& m) { world_ = m; }
  void ResetTransform() { world_ = Matrix(); }
  void TranslateTransform(double dx, double dy) { world_ = Matrix::Translation(dx, dy).Then(world_); }
  void ScaleTransform(double sx, double sy) { world_ = Matrix::Scaling(sx, sy).Then(world_); }
  float GetPageScale() const { return pageScale_; }
  void SetPageScale(float scale) { pageScale_ = scale > 0 ? scale : 1.0f; }
  Matrix WorldToDevice() const;

  SmoothingMode GetSmoothingMode() const { return smoothing_; }
  void SetSmoothingMode(SmoothingMode m) { smoothing_ = m; }
  InterpolationMode GetInterpolationMode() const { return interpolation_; }
  void SetInterpolationMode(InterpolationMode m) { interpolation_ = m; }
  CompositingMode GetCompositingMode() const { return compositing_; }
  void SetCompositingMode(CompositingMode m) { compositing_ = m; }
  CompositingQuality GetCompositingQuality() const { return compositingQuality_; }
  void SetCompositingQuality(CompositingQuality q) { compositingQuality_ = q; }
  PixelOffsetMode GetPixelOffsetMode() const { return pixelOffset_; }
  void SetPixelOffsetMode(PixelOffsetMode m) { pixelOffset_ = m; }

  // Clip, in world coordinates at the time of the call.
  void SetClip(const Region& region, CombineMode mode = CombineMode::Replace);
  void SetClip(const RectF& rect, CombineMode mode = CombineMode::Replace);
  void SetClip(const GraphicsPath& path, CombineMode mode = CombineMode::Replace);
  void IntersectClip(const RectF& rect) { SetClip(rect, CombineMode::Intersect); }
  void IntersectClip(const Region& region) { SetClip(region, CombineMode::Intersect); }
  void ResetClip() { clips_.clear(); }
  // The graphics' own clip in world coordinates (infinite when unclipped).
  Region GetClip() const;

  Status Clear(Color c);
  Status FillPath(const Brush& brush, const GraphicsPath& path);
  Status DrawPath(const Pen& pen, const GraphicsPath& path);
  Status FillRegion(const Brush& brush, const Region& region);
  Status FillRectangle(const Brush& brush, const RectF& rect);
  Status FillEllipse(const Brush& brush, const RectF& rect);
  Status DrawLine(const Pen& pen, PointF a, PointF b);
  // Draws the source part (bitmap pixels) scaled into the destination.
  Status DrawImage(const Bitmap& bitmap, const RectF& dest, const RectF& source);

  // Draws through a callback, clipped, in device pixels (worldSpace false)
  // or with the world mapping set (true). deviceBounds, when given, is a
  // device rectangle outside which the callback draws nothing; it limits
  // the work of masked clipping.
  Status Paint(const std::function<void(cairo_t*)>& draw, bool worldSpace, const RectF* deviceBounds);

 private:
  Status paintImpl(const std::function<void(cairo_t*)>& draw, bool worldSpace, bool geometry,
                   const RectF* deviceBounds);
  Region deviceClip() const;
  // Lays a solid, opaque, unsmoothed open path of horizontal and vertical
  // segments down in the context's box batch (DeviceContext::AddBox) as the
  // pixel boxes that stroking it covers; false when the path is not such a
  // path, no batch is open or a clip is not a whole-pixel rectangle.
  bool batchLines(const Pen& pen, const GraphicsPath& path);
  RectF toDevice(const RectF& world) const;
  // The brush's pattern for a fill of this target.
  cairo_pattern_t* createPattern(const Brush& brush) const;

  DeviceContext* dc_ = nullptr;
  cairo_surface_t* surface_ = nullptr;
  int width_ = 0, height_ = 0;
  cairo_t* cr_ = nullptr;
  Status status_ = Status::Ok;
  Matrix base_;  // the context's logical mapping
  Matrix world_;
  float pageScale_ = 1.0f;
  std::optional<Region> dcClip_;
  std::vector<Region> clips_;  // device pixels; all of them apply
  SmoothingMode smoothing_ = SmoothingMode::None;
  InterpolationMode interpolation_ = InterpolationMode::Bilinear;
  CompositingMode compositing_ = CompositingMode::SourceOver;
  CompositingQuality compositingQuality_ = CompositingQuality::Default;
  PixelOffsetMode pixelOffset_ = PixelOffsetMode::Default;
};

}  // namespace kvn::gdi
