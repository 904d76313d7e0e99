#include "kvnlib/charts/FlagChartRegionMap.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <iterator>

namespace {

bool RegionOverlaps(const CTRect<double>& a, const CTRect<double>& b) {
  return a.left <= b.right && b.left <= a.right && a.top <= b.bottom && b.top <= a.bottom;
}

thread_local bool regionPlainSearch = false;
// How many plain-search scopes live on any thread: while there are none, a
// search need not reach its thread's own storage to know it uses the rows.
std::atomic<int> regionPlainScopes{0};

bool RegionPlainSearchHere() { return regionPlainScopes.load(std::memory_order_relaxed) != 0 && regionPlainSearch; }

// The most rectangles of a row that a search steps over one by one.
constexpr std::ptrdiff_t kRegionShortRow = 12;

// A row's first run takes a rectangle out of order by insertion while it
// is this short: moving a few hundred slots costs less than the searches
// of a second run would.
constexpr std::size_t kRegionInsertedRun = 256;

// Rows are numbered within ±2^40, far beyond any chart.
constexpr double kRegionRowLimit = 1099511627776.0;

// The floor of a number within ±2^40 (so within the range of the whole
// number it is cut to): the cut, one less where it dropped a negative
// fraction. It is what std::floor gives, without a call for every row a
// search looks up.
std::int64_t RegionFloor(double v) {
  const auto cut = static_cast<std::int64_t>(v);
  return static_cast<double>(cut) > v ? cut - 1 : cut;
}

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

// The rectangles of one run of a row (by left edge) that may overlap rect,
// from the first that starts at from on, weighed for the nearest.
template <class RunSlot>
[[gnu::always_inline]] inline void RegionSearchRun(const std::vector<RunSlot>& run, double from,
                                                   const CTRect<double>& rect, RegionNearest& nearest) {
  const RunSlot* it = run.data();
  const RunSlot* const end = it + run.size();
  // Rows hold a few rectangles each: stepping over the first is quicker
  // than halving, until a run is long.
  if (end - it > kRegionShortRow)
    it = std::lower_bound(it, end, from, [](const RunSlot& s, double left) { return s.rect.left < left; });
  else
    while (it != end && it->rect.left < from) ++it;
  for (; it != end && !(it->rect.left > rect.right); ++it) nearest.Consider(rect, it->rect, it->entry);
}

// A rectangle the rows can list: finite and not inverted.
bool RegionRowable(const CTRect<double>& r) {
  return std::isfinite(r.left) && std::isfinite(r.right) && std::isfinite(r.top) && std::isfinite(r.bottom) &&
         r.left <= r.right && r.top <= r.bottom;
}

}  // namespace

ChartObjectRegionMap::PlainSearch::PlainSearch() : m_previous(regionPlainSearch) {
  regionPlainScopes.fetch_add(1, std::memory_order_relaxed);
  regionPlainSearch = true;
}

ChartObjectRegionMap::PlainSearch::~PlainSearch() {
  regionPlainSearch = m_previous;
  regionPlainScopes.fetch_sub(1, std::memory_order_relaxed);
}

ChartObjectRegionMap::ChartObjectRegionMap(double rowHeight)
    : m_rowHeight(rowHeight > 0 && std::isfinite(rowHeight) ? rowHeight : 1.0) {}

bool ChartObjectRegionMap::RowOf(double v, std::int64_t& row) const {
  // Held first and then cut down, as the limits are whole numbers: the
  // same row as the floor held to the limits.
  const double r = v / m_rowHeight;
  if (std::isnan(r)) return false;
  row = RegionFloor(std::clamp(r, -kRegionRowLimit, kRegionRowLimit));
  return true;
}

bool ChartObjectRegionMap::MakeRows(std::int64_t first, std::int64_t last) {
  if (m_rows.empty()) {
    if (last - first + 1 > kMaxRows) return false;
    m_firstRow = first;
    m_rows.resize(static_cast<std::size_t>(last - first + 1));
    return true;
  }
  const std::int64_t end = m_firstRow + static_cast<std::int64_t>(m_rows.size());
  const std::int64_t newFirst = std::min(first, m_firstRow), newEnd = std::max(last + 1, end);
  if (newEnd - newFirst > kMaxRows) return false;
  if (newEnd > end) m_rows.resize(static_cast<std::size_t>(newEnd - m_firstRow));
  if (newFirst < m_firstRow) {
    // Stacks grow away from the axis a row at a time: rows are added in
    // front with room to spare, so that each addition does not move them all.
    const std::int64_t spare = std::min<std::int64_t>(static_cast<std::int64_t>(m_rows.size()) / 2,
                                                      kMaxRows - (newEnd - newFirst));
    const std::int64_t add = m_firstRow - newFirst + std::max<std::int64_t>(0, spare);
    std::vector<Row> rows(static_cast<std::size_t>(add));
    rows.reserve(rows.size() + m_rows.size());
    std::move(m_rows.begin(), m_rows.end(), std::back_inserter(rows));
    m_rows.swap(rows);
    m_firstRow -= add;
  }
  return true;
}

void ChartObjectRegionMap::Add(const CChartObject* object, const CTRect<double>& rect) {
  m_entries.push_back(Entry{rect, m_count++, object});
  const Entry* stored = &m_entries.back();
  std::int64_t r0 = 0, r1 = 0;
  if (!RegionRowable(rect) || !RowOf(rect.top, r0) || !RowOf(rect.bottom, r1) || r1 - r0 + 1 > kMaxRowsPerRect ||
      !MakeRows(r0, r1)) {
    m_loose.push_back(Slot{rect, stored});
    return;
  }
  for (std::int64_t r = r0; r <= r1; ++r) AddToRow(m_rows[static_cast<std::size_t>(r - m_firstRow)], Slot{rect, stored});
}

void ChartObjectRegionMap::AddToRow(Row& row, const Slot& slot) {
  const auto byLeft = [](const Slot& x, const Slot& y) { return x.rect.left < y.rect.left; };
  row.widest = std::max(row.widest, slot.rect.right - slot.rect.left);
  const bool oneRun = !row.more || row.more->empty();
  std::vector<Slot>& last = oneRun ? row.slots : row.more->back();
  if (last.empty() || !(slot.rect.left < last.back().rect.left)) {
    // Flags arrive by date, so most go to the end of the last run.
    last.push_back(slot);
    if (oneRun) return;
  } else if (oneRun && last.size() < kRegionInsertedRun) {
    last.insert(std::upper_bound(last.begin(), last.end(), slot, byLeft), slot);
    return;
  } else {
    if (!row.more) row.more = std::make_unique<std::vector<std::vector<Slot>>>();
    row.more->emplace_back(1, slot);
  }
  // Runs of like size merge, so the runs keep falling in size and each
  // rectangle is moved by a merge at most about log n times.
  std::vector<std::vector<Slot>>& more = *row.more;
  while (!more.empty()) {
    std::vector<Slot>& small = more.back();
    std::vector<Slot>& large = more.size() >= 2 ? more[more.size() - 2] : row.slots;
    if (large.size() > 2 * small.size()) break;
    const auto middle = static_cast<std::ptrdiff_t>(large.size());
    large.insert(large.end(), small.begin(), small.end());
    std::inplace_merge(large.begin(), large.begin() + middle, large.end(), byLeft);
    more.pop_back();
  }
}

bool ChartObjectRegionMap::Collect(const CTRect<double>& rect, std::vector<const Entry*>& out) const {
  out.clear();
  for (const Slot& s : m_loose) out.push_back(s.entry);
  std::int64_t a = 0, b = 0;
  if (!m_rows.empty() && RowOf(rect.top, a) && RowOf(rect.bottom, b)) {
    const std::int64_t last = m_firstRow + static_cast<std::int64_t>(m_rows.size()) - 1;
    const std::int64_t r0 = std::max(std::min(a, b), m_firstRow), r1 = std::min(std::max(a, b), last);
    for (std::int64_t r = r0; r <= r1; ++r) {
      const Row& row = m_rows[static_cast<std::size_t>(r - m_firstRow)];
      for (const Slot& s : row.slots) out.push_back(s.entry);
      if (row.more)
        for (const std::vector<Slot>& run : *row.more)
          for (const Slot& s : run) out.push_back(s.entry);
    }
  }
  std::sort(out.begin(), out.end(), [](const Entry* x, const Entry* y) { return x->order < y->order; });
  out.erase(std::unique(out.begin(), out.end()), out.end());
  return !out.empty();
}

bool ChartObjectRegionMap::FindNearestStored(const CTRect<double>& rect, CTRect<double>& hit) const {
  hit = CTRect<double>(0, 0, 0, 0);
  // The nearest overlapping rectangle, the earlier stored on ties: the
  // order in which candidates are met (and meeting one twice, from two
  // rows) does not matter.
  RegionNearest nearest{0.5 * (rect.left + rect.right), 0.5 * (rect.top + rect.bottom)};
  std::int64_t a = 0, b = 0;
  const bool rows = !m_rows.empty() && RowOf(rect.top, a) && RowOf(rect.bottom, b);
  std::int64_t r0 = 0, r1 = -1;
  if (rows) {
    const std::int64_t last = m_firstRow + static_cast<std::int64_t>(m_rows.size()) - 1;
    r0 = std::max(std::min(a, b), m_firstRow);
    r1 = std::min(std::max(a, b), last);
  }
  if (r1 - r0 + 1 > static_cast<std::int64_t>(m_count) || RegionPlainSearchHere()) {
    for (const Entry& e : m_entries) nearest.Consider(rect, e.rect, &e);
  } else {
    const Row* row = m_rows.data() + (r0 - m_firstRow);
    for (std::int64_t r = r0; r <= r1; ++r, ++row) {
      if (row->slots.empty()) continue;
      // A rectangle reaching the query's left edge starts at most the
      // row's widest rectangle before it (with room for rounding).
      const double from = rect.left - row->widest * (1 + 1e-9) - 1e-9;
      RegionSearchRun(row->slots, from, rect, nearest);
      if (row->more)
        for (const std::vector<Slot>& run : *row->more) RegionSearchRun(run, from, rect, nearest);
    }
    for (const Slot& s : m_loose) nearest.Consider(rect, s.rect, s.entry);
  }
  if (nearest.best == nullptr) return false;
  hit = nearest.best->rect;
  return true;
}
