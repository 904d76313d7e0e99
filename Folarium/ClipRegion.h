#pragma once
// Pixel regions for the clip combinations a PDF clipping path cannot
// express (union, exclusive or): a region is a list of non-overlapping
// rectangles held by cairo's region type (pixman underneath), so combining
// two regions costs what their rectangles cost, not what their height in
// pixels costs. Polygons fill by the alternate (even-odd) rule and are
// scan-converted in bands: rows that the same straight vertical edges cross
// make one band of rectangles.
#include <vector>

typedef struct _cairo_region cairo_region_t;

namespace Folarium {

struct PixelPoint {
  double x, y;
};

struct PixelRect {
  long left, top, right, bottom;
};

class ClipRegion {
 public:
  enum class Mode { Intersect, Union, Xor, Exclude, Replace };
  // Region coordinates are held within ±kLimit pixels, the range in which
  // the region type computes without overflow (about 11,000 km at 96
  // pixels per inch: no drawing reaches it).
  static constexpr long kLimit = 1L << 29;

  ClipRegion();  // empty
  ClipRegion(const ClipRegion& other);
  ClipRegion(ClipRegion&& other) noexcept;
  ClipRegion& operator=(ClipRegion other) noexcept;
  ~ClipRegion();

  // The pixels of the window whose centres the rings (closed outlines)
  // enclose together by the alternate rule. Only the window is converted:
  // what lies outside it is never shown.
  static ClipRegion FromPolygon(const std::vector<std::vector<PixelPoint>>& rings, const PixelRect& window);
  static ClipRegion FromRect(const PixelRect& r);

  void combine(const ClipRegion& other, Mode mode);
  bool empty() const;
  // The rectangles, in bands from top to bottom, left to right in a band.
  std::vector<PixelRect> rectangles() const;

 private:
  explicit ClipRegion(cairo_region_t* r) : region_(r) {}
  cairo_region_t* region_;
};

}  // namespace Folarium
