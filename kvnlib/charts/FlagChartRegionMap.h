#pragma once
// ChartObjectRegionMap: rectangles stored per chart object and indexed by
// horizontal rows of a fixed height, each row listing the rectangles that
// reach into it in the order of their left edges, so that finding what a
// moving flag meets looks only at the few rectangles beside it. The flag
// chart keeps its obstacles (the axis band, placed flags, connector legs)
// in maps of this kind while it places flags; a placement makes millions
// of these searches, so a search reads a handful of rows of plain copies.
#include <cstddef>
#include <cstdint>
#include <deque>
#include <memory>
#include <vector>

#include "kvnlib/foundation/CTRect.h"

class CChartObject;

class ChartObjectRegionMap {
 public:
  // A stored rectangle, the object it was stored for and the order it was
  // stored in.
  struct Entry {
    CTRect<double> rect;
    std::size_t order = 0;
    const CChartObject* object = nullptr;
  };

  // rowHeight: the height of one row (1 inch when not positive).
  explicit ChartObjectRegionMap(double rowHeight = 1.0);
  ChartObjectRegionMap(const ChartObjectRegionMap&) = delete;
  ChartObjectRegionMap& operator=(const ChartObjectRegionMap&) = delete;

  // Stores a copy of the rectangle for the object and adds it to every
  // row it reaches (both ends included). Nothing is kept per object beyond
  // the entry: a placement adds one rectangle or two for each of up to
  // 100,000 flags, and a map from objects to their entries would cost more
  // memory than the rows and serve no search.
  void Add(const CChartObject* object, const CTRect<double>& rect);
  // The stored rectangles of every row the rectangle reaches, in the order
  // they were stored, each once; true when there is any.
  bool Collect(const CTRect<double>& rect, std::vector<const Entry*>& out) const;
  // Among the stored rectangles that overlap the rectangle (touching
  // counts), the one whose centre is nearest to its centre (the earlier
  // stored on ties) goes to hit; hit is all zeros when none overlaps.
  // A flag asks each map at every step, and most often the map of flags
  // the user placed holds none: an empty map answers at once.
  bool FindNearestOverlap(const CTRect<double>& rect, CTRect<double>& hit) const {
    if (m_count == 0) {
      hit = CTRect<double>(0, 0, 0, 0);
      return false;
    }
    return FindNearestStored(rect, hit);
  }
  // While one lives on a thread, FindNearestOverlap on that thread looks
  // at every stored rectangle instead of the rows' (the plain search the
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
  std::size_t Count() const { return m_count; }
  // Rectangles kept outside the rows (too tall, too far out or not a
  // number), which every search looks at; for tests.
  std::size_t LooseCount() const { return m_loose.size(); }

  // The most rows one rectangle is listed in and the most rows the index
  // spans: a rectangle beyond either is kept loose.
  static constexpr std::int64_t kMaxRowsPerRect = 4096;
  static constexpr std::int64_t kMaxRows = std::int64_t{1} << 20;

 private:
  // A row keeps a copy of each rectangle beside its entry, so that a
  // search reads its candidates in a row instead of chasing pointers.
  struct Slot {
    CTRect<double> rect;
    const Entry* entry;
  };
  // A row's rectangles lie in a few runs, each by left edge, the runs by
  // falling size (each more than twice the next, once merged): adding one
  // is a step at the end of the last run or a new run of one, and runs of
  // like size merge, so a row of n rectangles is built in n log n steps
  // whatever order they arrive in (one sorted vector took a move of the
  // whole row for each rectangle that came out of order), and a search
  // halves at most log n runs. Up to a few hundred rectangles a row stays
  // one run, kept in order by insertion. The first run is the row's own,
  // so that a row whose rectangles came in order (most do) is searched as
  // one vector; the later runs, which few rows have, are held apart so
  // that a row stays small for the searches that read through rows.
  struct Row {
    std::vector<Slot> slots;                               // the first run
    std::unique_ptr<std::vector<std::vector<Slot>>> more;  // the later runs, when any
    double widest = 0;                                     // the widest rectangle listed
  };
  static void AddToRow(Row& row, const Slot& slot);
  // The row of a coordinate (floor of v / row height), held to ±2^40; a
  // coordinate that is not a number has none.
  bool RowOf(double v, std::int64_t& row) const;
  // The rows [first, last] listed in m_rows, made room for; false when the
  // index would span too many.
  bool MakeRows(std::int64_t first, std::int64_t last);
  // FindNearestOverlap in a map that holds a rectangle.
  bool FindNearestStored(const CTRect<double>& rect, CTRect<double>& hit) const;

  double m_rowHeight;
  std::deque<Entry> m_entries;  // stable addresses
  std::size_t m_count = 0;      // m_entries.size(), which a deque works out each time
  std::vector<Row> m_rows;  // rows m_firstRow, m_firstRow + 1, …
  std::int64_t m_firstRow = 0;
  std::vector<Slot> m_loose;
};
