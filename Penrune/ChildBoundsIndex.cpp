/*
 * Finds which numbered rectangles a query rectangle can reach, using a packed tree of
 * single-precision boxes. The constructor splits its input: finite bounds are sorted into tiles
 * that become the leaf arrays, and the other numbers go to a sorted side list. Levels of enclosing
 * boxes are then stacked on the leaves until one root is left. No child links are stored, because
 * a node's position alone tells where its children start. A query walks down from the root, sorts
 * the numbers it hit and merges in the side list.
 */
#include "Penrune/ChildBoundsIndex.h"

#include <algorithm>
#include <cmath>
#include <iterator>
#include <limits>

namespace Penrune {

namespace {

constexpr std::size_t kIndexFanout = 16;

// The float at or below v, and at or above it (v finite or not).
float FloatAtOrBelow(double v) {
  // The range tests come before the cast because converting a double outside float's range is
  // undefined. Above the range the largest float is still a lower bound; below it only minus
  // infinity is.
  constexpr double kMax = std::numeric_limits<float>::max();
  if (v > kMax) return std::numeric_limits<float>::max();
  if (v < -kMax) return -std::numeric_limits<float>::infinity();
  float f = static_cast<float>(v);
  // The cast may round up, as 0.1 does to about 0.1000000015, so the next float down is taken to
  // stay at or below v.
  if (double(f) > v) f = std::nextafter(f, -std::numeric_limits<float>::infinity());
  return f;
}

float FloatAtOrAbove(double v) {
  constexpr double kMax = std::numeric_limits<float>::max();
  if (v > kMax) return std::numeric_limits<float>::infinity();
  if (v < -kMax) return -std::numeric_limits<float>::max();
  float f = static_cast<float>(v);
  if (double(f) < v) f = std::nextafter(f, std::numeric_limits<float>::infinity());
  return f;
}

bool FiniteRect(const CTRect<double>& r) {
  return std::isfinite(r.left) && std::isfinite(r.top) && std::isfinite(r.right) && std::isfinite(r.bottom);
}

}  // namespace

ChildBoundsIndex::Box ChildBoundsIndex::outward(const CTRect<double>& r) {
  // Edges given the wrong way round still make a box that holds them.
  return Box{FloatAtOrBelow(std::min(r.left, r.right)), FloatAtOrBelow(std::min(r.top, r.bottom)),
             FloatAtOrAbove(std::max(r.left, r.right)), FloatAtOrAbove(std::max(r.top, r.bottom))};
}

ChildBoundsIndex::ChildBoundsIndex(const std::vector<Child>& children) {
  struct Entry {
    Box box;
    int number;
    float cx, cy;
  };
  std::vector<Entry> entries;
  entries.reserve(children.size());
  for (const Child& c : children) {
    if (!c.bounded || !FiniteRect(c.bounds)) {
      m_always.push_back(c.number);
      continue;
    }
    const Box b = outward(c.bounds);
    entries.push_back(Entry{b, c.number, b.l * 0.5f + b.r * 0.5f, b.t * 0.5f + b.b * 0.5f});
  }
  // The children may come in any order, but the merge in query needs this list sorted.
  std::sort(m_always.begin(), m_always.end());
  // With no bounded child m_levels stays empty, which query takes as nothing to search.
  if (entries.empty()) return;

  // Sort-tile-recursive packing: vertical slices by centre x, each sorted
  // by centre y, cut into leaves of the fanout.
  const std::size_t n = entries.size();
  // For 1000 entries this gives 63 leaf groups, 8 slices and ((63 + 7) / 8) × 16 = 128 entries per
  // slice, the last slice holding 104. As perSlice is a multiple of the fanout, no leaf group
  // straddles two slices.
  const std::size_t leaves = (n + kIndexFanout - 1) / kIndexFanout;
  const auto slices = static_cast<std::size_t>(std::ceil(std::sqrt(double(leaves))));
  const std::size_t perSlice = ((leaves + slices - 1) / slices) * kIndexFanout;
  std::sort(entries.begin(), entries.end(), [](const Entry& a, const Entry& b) { return a.cx < b.cx; });
  for (std::size_t s = 0; s < n; s += perSlice) {
    const auto end = entries.begin() + std::ptrdiff_t(std::min(n, s + perSlice));
    std::sort(entries.begin() + std::ptrdiff_t(s), end, [](const Entry& a, const Entry& b) { return a.cy < b.cy; });
  }
  m_leafBoxes.reserve(n);
  m_leafNumbers.reserve(n);
  for (const Entry& e : entries) {
    m_leafBoxes.push_back(e.box);
    m_leafNumbers.push_back(e.number);
  }
  // Each level's node covers up to the fanout of the level below.
  const std::vector<Box>* below = &m_leafBoxes;
  // The body runs at least once, so even a single child gets a root. With 1000 leaves the levels
  // have 63, 4 and 1 nodes.
  do {
    std::vector<Box> level;
    level.reserve((below->size() + kIndexFanout - 1) / kIndexFanout);
    for (std::size_t i = 0; i < below->size(); i += kIndexFanout) {
      Box u = (*below)[i];
      for (std::size_t k = i + 1; k < std::min(below->size(), i + kIndexFanout); ++k) {
        const Box& b = (*below)[k];
        u.l = std::min(u.l, b.l), u.t = std::min(u.t, b.t), u.r = std::max(u.r, b.r), u.b = std::max(u.b, b.b);
      }
      level.push_back(u);
    }
    m_levels.push_back(std::move(level));
    // The push may have moved the level vectors, so the pointer is taken afresh after it.
    below = &m_levels.back();
  } while (below->size() > 1);
}

void ChildBoundsIndex::query(const CTRect<double>& r, std::vector<int>& out) const {
  out.clear();
  // The tests in meets are negated comparisons, which a NaN edge would pass instead of fail, so
  // NaN is kept out here. Infinite edges are fine.
  const bool searchable = !m_levels.empty() && !std::isnan(r.left) && !std::isnan(r.top) && !std::isnan(r.right) &&
                          !std::isnan(r.bottom);
  if (searchable) {
    // Rounded outward like the stored boxes: a child that misses r by less than the rounding may
    // be reported, but none that touches it is lost.
    const Box q = outward(r);
    // Depth first from the root: (level, node) pairs; level −1 are leaves.
    struct Visit {
      int level;
      std::size_t node;
    };
    std::vector<Visit> todo{{int(m_levels.size()) - 1, 0}};
    while (!todo.empty()) {
      const Visit v = todo.back();
      todo.pop_back();
      const std::vector<Box>& boxes = m_levels[std::size_t(v.level)];
      if (!boxes[v.node].meets(q)) continue;
      const std::size_t first = v.node * kIndexFanout;
      if (v.level == 0) {
        const std::size_t last = std::min(m_leafBoxes.size(), first + kIndexFanout);
        for (std::size_t k = first; k < last; ++k) {
          if (m_leafBoxes[k].meets(q)) out.push_back(m_leafNumbers[k]);
        }
        continue;
      }
      // Node 3 covers entries 48 to 63 of the level below; the minimum cuts the range short for a
      // last node that is not full.
      const std::size_t last = std::min(m_levels[std::size_t(v.level) - 1].size(), first + kIndexFanout);
      for (std::size_t k = first; k < last; ++k) todo.push_back(Visit{v.level - 1, k});
    }
    // The walk finds children in tile order, so the queue order has to be restored before the
    // merge.
    std::sort(out.begin(), out.end());
  }
  if (m_always.empty()) return;
  if (out.empty()) {
    out = m_always;
    return;
  }
  std::vector<int> merged;
  merged.reserve(out.size() + m_always.size());
  std::merge(out.begin(), out.end(), m_always.begin(), m_always.end(), std::back_inserter(merged));
  out.swap(merged);
}

}  // namespace Penrune
