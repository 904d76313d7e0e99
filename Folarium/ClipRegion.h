#pragma once
// Pixel regions for clip arithmetic: a region is, for each pixel row, the
// sorted runs of pixel columns whose centres lie inside. Polygons fill by
// the alternate (even-odd) rule. A region decomposes into non-overlapping
// rectangles, in bands from top to bottom and left to right within a band.
#include <cstdint>
#include <map>
#include <utility>
#include <vector>

namespace Folarium {

struct PixelPoint {
  long x, y;
};

struct PixelRect {
  long left, top, right, bottom;
};

class ClipRegion {
 public:
  enum class Mode { Intersect, Union, Xor, Exclude, Replace };
  // Coordinates are held within ±kLimit pixels so that a region never
  // grows without bound.
  static constexpr long kLimit = 1 << 16;

  ClipRegion() = default;
  // The rings (closed outlines) fill together by the alternate rule.
  static ClipRegion FromPolygon(const std::vector<std::vector<PixelPoint>>& rings);
  static ClipRegion FromRect(const PixelRect& r);

  void combine(const ClipRegion& other, Mode mode);
  bool empty() const { return rows_.empty(); }
  std::vector<PixelRect> rectangles() const;

 private:
  using Runs = std::vector<std::pair<long, long>>;  // [begin, end) columns
  static Runs merge(const Runs& a, const Runs& b, Mode mode);
  std::map<long, Runs> rows_;  // only rows that hold runs
};

}  // namespace Folarium
