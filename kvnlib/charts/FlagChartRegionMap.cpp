#include "kvnlib/charts/FlagChartRegionMap.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

bool RegionOverlaps(const CTRect<double>& a, const CTRect<double>& b) {
  return a.left <= b.right && b.left <= a.right && a.top <= b.bottom && b.top <= a.bottom;
}

thread_local bool regionPlainSearch = false;

// The nearest of the candidates so far: by distance between centres, the
// earlier stored on ties.
struct RegionNearest {
  double cx, cy;
  const ChartObjectRegionMap::Entry* best = nullptr;
  double distance = 0;

  // The candidate's rectangle is its entry's (or a copy of it).
  void Consider(const CTRect<double>& rect, const CTRect<double>& candidate, const ChartObjectRegionMap::Entry* e) {
    if (!RegionOverlaps(rect, candidate)) return;
    const double dx = 0.5 * (candidate.left + candidate.right) - cx,
                 dy = 0.5 * (candidate.top + candidate.bottom) - cy;
    const double d = std::sqrt(dx * dx + dy * dy);
    if (best == nullptr || d < distance || (d == distance && e->order < best->order)) {
      best = e;
      distance = d;
    }
  }
};

}  // namespace

ChartObjectRegionMap::PlainSearch::PlainSearch() : m_previous(regionPlainSearch) { regionPlainSearch = true; }

ChartObjectRegionMap::PlainSearch::~PlainSearch() { regionPlainSearch = m_previous; }

ChartObjectRegionMap::ChartObjectRegionMap(double cellSize) : m_cell(cellSize > 0 ? cellSize : 1.0) {}

std::int32_t ChartObjectRegionMap::Index(double v) const {
  const double i = std::trunc(v / m_cell);
  if (!(i > std::numeric_limits<std::int32_t>::min())) return std::numeric_limits<std::int32_t>::min();
  if (!(i < std::numeric_limits<std::int32_t>::max())) return std::numeric_limits<std::int32_t>::max();
  return static_cast<std::int32_t>(i);
}

std::int64_t ChartObjectRegionMap::Key(std::int32_t column, std::int32_t row) {
  return static_cast<std::int64_t>((static_cast<std::uint64_t>(static_cast<std::uint32_t>(column)) << 32) |
                                   static_cast<std::uint32_t>(row));
}

void ChartObjectRegionMap::Add(const CChartObject* object, const CTRect<double>& rect) {
  m_entries.push_back(Entry{rect, m_entries.size()});
  const Entry* stored = &m_entries.back();
  m_objects[object].push_back(stored);
  const std::int64_t c0 = Index(rect.left), c1 = Index(rect.right);
  const std::int64_t r0 = Index(rect.top), r1 = Index(rect.bottom);
  for (std::int64_t c = c0; c <= c1; ++c)
    for (std::int64_t r = r0; r <= r1; ++r)
      m_grid[Key(static_cast<std::int32_t>(c), static_cast<std::int32_t>(r))].push_back(CellSlot{rect, stored});
}

bool ChartObjectRegionMap::Collect(const CTRect<double>& rect, std::vector<const Entry*>& out) const {
  out.clear();
  const std::int64_t c0 = Index(rect.left), c1 = Index(rect.right);
  const std::int64_t r0 = Index(rect.top), r1 = Index(rect.bottom);
  const double cells = static_cast<double>(c1 - c0 + 1) * static_cast<double>(r1 - r0 + 1);
  if (cells > static_cast<double>(m_grid.size())) {
    // A query wider than the whole grid: walk the occupied cells instead.
    for (const auto& [key, list] : m_grid) {
      const std::int64_t c = static_cast<std::int32_t>(static_cast<std::uint64_t>(key) >> 32);
      const std::int64_t r = static_cast<std::int32_t>(static_cast<std::uint32_t>(key));
      if (c >= c0 && c <= c1 && r >= r0 && r <= r1)
        for (const CellSlot& slot : list) out.push_back(slot.entry);
    }
  } else {
    for (std::int64_t c = c0; c <= c1; ++c)
      for (std::int64_t r = r0; r <= r1; ++r) {
        const auto it = m_grid.find(Key(static_cast<std::int32_t>(c), static_cast<std::int32_t>(r)));
        if (it != m_grid.end())
          for (const CellSlot& slot : it->second) out.push_back(slot.entry);
      }
  }
  std::sort(out.begin(), out.end(), [](const Entry* a, const Entry* b) { return a->order < b->order; });
  out.erase(std::unique(out.begin(), out.end()), out.end());
  return !out.empty();
}

bool ChartObjectRegionMap::FindNearestOverlap(const CTRect<double>& rect, CTRect<double>& hit) const {
  hit = CTRect<double>(0, 0, 0, 0);
  // The nearest overlapping rectangle, the earlier stored on ties: the
  // order in which candidates are met (and meeting one twice, from two
  // cells) does not matter, so the cells are read as they are.
  RegionNearest nearest{0.5 * (rect.left + rect.right), 0.5 * (rect.top + rect.bottom)};
  const std::int64_t c0 = Index(rect.left), c1 = Index(rect.right);
  const std::int64_t r0 = Index(rect.top), r1 = Index(rect.bottom);
  const double cells = static_cast<double>(c1 - c0 + 1) * static_cast<double>(r1 - r0 + 1);
  if (regionPlainSearch || cells > static_cast<double>(m_grid.size())) {
    for (const Entry& e : m_entries) nearest.Consider(rect, e.rect, &e);
  } else {
    for (std::int64_t c = c0; c <= c1; ++c)
      for (std::int64_t r = r0; r <= r1; ++r) {
        const auto it = m_grid.find(Key(static_cast<std::int32_t>(c), static_cast<std::int32_t>(r)));
        if (it != m_grid.end())
          for (const CellSlot& slot : it->second) nearest.Consider(rect, slot.rect, slot.entry);
      }
  }
  if (nearest.best == nullptr) return false;
  hit = nearest.best->rect;
  return true;
}

const std::vector<const ChartObjectRegionMap::Entry*>* ChartObjectRegionMap::Find(const CChartObject* object) const {
  const auto it = m_objects.find(object);
  return it == m_objects.end() ? nullptr : &it->second;
}
