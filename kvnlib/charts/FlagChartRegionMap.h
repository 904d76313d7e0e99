#pragma once
// ChartObjectRegionMap: rectangles stored per chart object and indexed by
// the square cells of a grid they touch, so that finding what a moving
// flag meets looks only at the rectangles near it. The flag and vertical
// charts keep their obstacles (the axis band, placed flags, connector
// legs) in maps of this kind while they place flags.
#include <cstddef>
#include <cstdint>
#include <deque>
#include <map>
#include <unordered_map>
#include <vector>

#include "kvnlib/foundation/CTRect.h"

class CChartObject;

class ChartObjectRegionMap {
 public:
  // A stored rectangle and the order it was stored in.
  struct Entry {
    CTRect<double> rect;
    std::size_t order = 0;
  };

  explicit ChartObjectRegionMap(double cellSize = 1.0);
  ChartObjectRegionMap(const ChartObjectRegionMap&) = delete;
  ChartObjectRegionMap& operator=(const ChartObjectRegionMap&) = delete;

  // Stores a copy of the rectangle for the object and adds it to every
  // cell it touches (both ends included).
  void Add(const CChartObject* object, const CTRect<double>& rect);
  // The stored rectangles of every cell the rectangle touches, in the order
  // they were stored, each once; true when there is any.
  bool Collect(const CTRect<double>& rect, std::vector<const Entry*>& out) const;
  // Among the stored rectangles that overlap the rectangle (touching
  // counts), the one whose centre is nearest to its centre (the earlier
  // stored on ties) goes to hit; hit is all zeros when none overlaps.
  bool FindNearestOverlap(const CTRect<double>& rect, CTRect<double>& hit) const;
  // While one lives on a thread, FindNearestOverlap on that thread looks
  // at every stored rectangle instead of the cells' (the plain search the
  // index must agree with; for tests).
  class PlainSearch {
   public:
    PlainSearch();
    ~PlainSearch();
    PlainSearch(const PlainSearch&) = delete;
    PlainSearch& operator=(const PlainSearch&) = delete;

   private:
    bool m_previous;
  };
  // The rectangles stored for the object.
  const std::vector<const Entry*>* Find(const CChartObject* object) const;
  std::size_t Count() const { return m_entries.size(); }
  // The cell key: column index in the high 32 bits, row in the low 32.
  std::int64_t Key(double x, double y) const { return Key(Index(x), Index(y)); }
  static std::int64_t Key(std::int32_t column, std::int32_t row);

 private:
  // The cell index of a coordinate, truncated toward zero and held to
  // the 32-bit range.
  std::int32_t Index(double v) const;

  double m_cell;
  std::deque<Entry> m_entries;  // stable addresses
  std::map<const CChartObject*, std::vector<const Entry*>> m_objects;
  // A cell keeps a copy of each rectangle beside its entry, so that a
  // search reads its candidates in a row instead of chasing pointers.
  struct CellSlot {
    CTRect<double> rect;
    const Entry* entry;
  };
  std::unordered_map<std::int64_t, std::vector<CellSlot>> m_grid;
};
