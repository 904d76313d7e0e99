#include "kvnlib/charts/CompactRows.h"

#include <algorithm>
#include <bit>
#include <cmath>

namespace {

constexpr int kCells = 256;
constexpr int kFinePerCell = 8;
constexpr int kFineCells = kCells * kFinePerCell;

}  // namespace

CompactRows::CompactRows(double minX, double maxX, bool nodeMeetsCaption, bool captionMeetsNode,
                         bool captionMeetsCaption, int maxRows)
    : m_minX(minX),
      m_maxX(maxX),
      m_width(std::max(maxX - minX, 1e-9) / kCells),
      m_fineWidth(m_width / kFinePerCell),
      m_leaves(1),
      m_cells(kCells) {
  while (m_leaves < maxRows + 1) m_leaves *= 2;
  // An empty row is free from one end of the domain to the other.
  m_gaps.assign(2 * static_cast<std::size_t>(m_leaves), maxX - minX);
  m_meets[kNode][kNode] = true;
  m_meets[kNode][kCaption] = nodeMeetsCaption;
  m_meets[kCaption][kNode] = captionMeetsNode;
  m_meets[kCaption][kCaption] = captionMeetsCaption;
  for (Grid& grid : m_grid) grid.full.assign(kCells, 0);
}

namespace {

// Orders a row's stretches by their left ends, against a bare x.
bool CompactRowStartsAfter(double x, const CompactRows::Span& s) { return x < s.left; }

}  // namespace

bool CompactRows::Meets(const std::vector<Span>& set, const Span& s) {
  // The last stretch starting at or before the span's right end is the only
  // one that can reach it: the stretches are disjoint and sorted.
  auto it = std::upper_bound(set.begin(), set.end(), s.right, CompactRowStartsAfter);
  if (it == set.begin()) return false;
  --it;
  return it->right >= s.left;
}

void CompactRows::Insert(std::vector<Span>& set, const Span& s) {
  double left = s.left, right = s.right;
  auto it = std::upper_bound(set.begin(), set.end(), left, CompactRowStartsAfter);
  if (it != set.begin() && std::prev(it)->right >= left) --it;
  const auto first = it;
  for (; it != set.end() && it->left <= right; ++it) {
    left = std::min(left, it->left);
    right = std::max(right, it->right);
  }
  // The stretches it meets give way to one that holds them all.
  if (first == it) {
    set.insert(first, Span{left, right});
  } else {
    *first = Span{left, right};
    set.erase(first + 1, it);
  }
}

double CompactRows::FineEdge(int f) const {
  const int c = f / kFinePerCell, k = f % kFinePerCell;
  return k == 0 ? Edge(c) : std::min(Edge(c) + k * m_fineWidth, Edge(c + 1));
}

void CompactRows::Touched(const Span& s, int& first, int& last) const {
  first = std::clamp(static_cast<int>(std::floor((s.left - m_minX) / m_width)), 0, m_cells - 1);
  last = std::clamp(static_cast<int>(std::floor((s.right - m_minX) / m_width)), 0, m_cells - 1);
  // A cell marked that the span does not reach would raise the floor of
  // events it cannot block: keep only cells the exact test confirms (one
  // missed at a rounding edge only lowers a floor, which is safe).
  while (first <= last && Edge(first + 1) < s.left) ++first;
  while (last >= first && Edge(last) > s.right) --last;
}

void CompactRows::Covered(const Span& s, int& first, int& last) const {
  first = std::max(0, static_cast<int>(std::ceil((s.left - m_minX) / m_width)));
  last = std::min(m_cells - 1, static_cast<int>(std::floor((s.right - m_minX) / m_width)) - 1);
  // Only cells lying wholly inside the span count: narrow by the exact test.
  while (first <= last && Edge(first) < s.left) ++first;
  while (last >= first && Edge(last + 1) > s.right) --last;
}

// The finer cells by the same rules as the cells: a rough guess from the
// finer width, narrowed by the exact test against the finer edges (a cell
// the guess misses only lets a row through to the exact test).
void CompactRows::TouchedFine(const Span& s, int& first, int& last) const {
  first = std::clamp(static_cast<int>(std::floor((s.left - m_minX) / m_fineWidth)), 0, kFineCells - 1);
  last = std::clamp(static_cast<int>(std::floor((s.right - m_minX) / m_fineWidth)), 0, kFineCells - 1);
  while (first <= last && FineEdge(first + 1) < s.left) ++first;
  while (last >= first && FineEdge(last) > s.right) --last;
}

void CompactRows::CoveredFine(const Span& s, int& first, int& last) const {
  first = std::max(0, static_cast<int>(std::ceil((s.left - m_minX) / m_fineWidth)));
  last = std::min(kFineCells - 1, static_cast<int>(std::floor((s.right - m_minX) / m_fineWidth)) - 1);
  while (first <= last && FineEdge(first) < s.left) ++first;
  while (last >= first && FineEdge(last + 1) > s.right) --last;
}

bool CompactRows::Aim(Probe& p, const Span& s) const {
  Covered(s, p.first, p.last);
  int ff = 0, fl = -1;
  CoveredFine(s, ff, fl);
  if (ff <= fl) {
    // The cells at the ends that the span covers only in part, with the
    // finer cells of each that it covers wholly.
    auto inside = [&p](int c) { return c >= p.first && c <= p.last; };
    const int left = ff / kFinePerCell, right = fl / kFinePerCell;
    if (!inside(left)) {
      p.edgeCell[0] = left;
      p.fineFirst[0] = ff;
      p.fineLast[0] = std::min(fl, (left + 1) * kFinePerCell - 1);
    }
    if (right != left && !inside(right)) {
      p.edgeCell[1] = right;
      p.fineFirst[1] = std::max(ff, right * kFinePerCell);
      p.fineLast[1] = fl;
    }
  }
  return p.first <= p.last || p.edgeCell[0] >= 0 || p.edgeCell[1] >= 0;
}

CompactRows::Probes CompactRows::Prepare(const Span& node, const Span* caption, const Span* whole) const {
  Probes out;
  if (whole != nullptr) {
    // A cell inside the stretch that anything touches is a collision.
    Probe& p = out.probe[0];
    p.grid = &m_grid[kEither];
    if (!Aim(p, *whole)) return out;
    out.words = p.grid->words;
    for (int c = p.first; c <= p.last; ++c) out.full = std::max(out.full, p.grid->full[c]);
    out.count = 1;
    return out;
  }
  for (int placed : {kNode, kCaption}) {
    for (const Span* span : {&node, caption}) {
      if (span == nullptr || !m_meets[span == &node ? kNode : kCaption][placed]) continue;
      Probe& p = out.probe[out.count];
      p = Probe{&m_grid[placed], 0, -1};
      if (!Aim(p, *span)) continue;
      out.words = std::max(out.words, p.grid->words);
      for (int c = p.first; c <= p.last; ++c) out.full = std::max(out.full, p.grid->full[c]);
      ++out.count;
    }
  }
  return out;
}

std::uint64_t CompactRows::UsedRows(Probes& probes, std::size_t w) const {
  if (w == probes.keptWord) return probes.keptUsed;
  std::uint64_t used = 0;
  for (int k = 0; k < probes.count; ++k) {
    const Probe& p = probes.probe[k];
    if (w >= p.grid->words) continue;
    const std::uint64_t* cells = p.grid->bits.data() + w * kCells;
    for (int c = p.first; c <= p.last; ++c) used |= cells[c];
    for (int e = 0; e < 2; ++e) {
      if (p.edgeCell[e] < 0) continue;
      used |= p.grid->wholly[w * kCells + static_cast<std::size_t>(p.edgeCell[e])];
      const std::uint64_t* fine = p.grid->fine.data() + w * kFineCells;
      for (int f = p.fineFirst[e]; f <= p.fineLast[e]; ++f) used |= fine[f];
    }
  }
  probes.keptWord = w;
  probes.keptUsed = used;
  return used;
}

std::uint64_t CompactRows::FullWords(Probes& probes, std::size_t g) const {
  if (g == probes.keptGroup) return probes.keptFull;
  std::uint64_t full = 0;
  for (int k = 0; k < probes.count; ++k) {
    const Probe& p = probes.probe[k];
    if (g >= p.grid->fullWords.size() / kCells) continue;
    const std::uint64_t* cells = p.grid->fullWords.data() + g * kCells;
    for (int c = p.first; c <= p.last; ++c) full |= cells[c];
  }
  probes.keptGroup = g;
  probes.keptFull = full;
  return full;
}

int CompactRows::Floor(Probes& probes, int row) const {
  // Past the last word any cell holds, every row is free.
  std::size_t w = static_cast<std::size_t>(row) / 64;
  std::uint64_t below = (std::uint64_t{1} << (row % 64)) - 1;  // rows before row count as used
  if (probes.full > w) w = probes.full, below = 0;
  for (; w < probes.words; ++w, below = 0) {
    // Every row of a word one covered cell fills is used: skip such words
    // together without reading the cells.
    const std::uint64_t filled = FullWords(probes, w / 64) >> (w % 64);
    if (filled & 1) {
      w += static_cast<std::size_t>(std::countr_one(filled)) - 1;
      continue;
    }
    const std::uint64_t used = below | UsedRows(probes, w);
    if (used != ~std::uint64_t{0}) return static_cast<int>(w * 64 + std::countr_one(used));
  }
  return std::max(row, static_cast<int>(w * 64));
}

void CompactRows::Mark(const Span& s, Kind kind, int row) {
  // The span's cells, worked out once for both grids it goes into.
  int first = 0, last = -1, coveredFirst = 0, coveredLast = -1, fineFirst = 0, fineLast = -1;
  Touched(s, first, last);
  Covered(s, coveredFirst, coveredLast);
  TouchedFine(s, fineFirst, fineLast);
  const std::size_t w = static_cast<std::size_t>(row) / 64;
  const std::uint64_t bit = std::uint64_t{1} << (row % 64);
  for (Grid* grid : {&m_grid[kind], &m_grid[kEither]}) {
    if (grid->words <= w) {
      grid->words = w + 1;
      grid->bits.resize(grid->words * kCells, 0);
      grid->wholly.resize(grid->words * kCells, 0);
      grid->fine.resize(grid->words * kFineCells, 0);
    }
    if (grid->fullWords.size() / kCells <= w / 64) grid->fullWords.resize((w / 64 + 1) * kCells, 0);
    std::uint64_t* cells = grid->bits.data() + w * kCells;
    std::uint64_t* filled = grid->fullWords.data() + w / 64 * kCells;
    for (int c = first; c <= last; ++c) {
      cells[c] |= bit;
      if (cells[c] == ~std::uint64_t{0}) filled[c] |= std::uint64_t{1} << (w % 64);
      std::size_t& full = grid->full[c];
      while (full < grid->words && grid->bits[full * kCells + c] == ~std::uint64_t{0}) ++full;
    }
    std::uint64_t* wholly = grid->wholly.data() + w * kCells;
    for (int c = coveredFirst; c <= coveredLast; ++c) wholly[c] |= bit;
    // The finer cells only where the span does not cover the cell wholly.
    std::uint64_t* fine = grid->fine.data() + w * kFineCells;
    for (int f = fineFirst; f <= fineLast; ++f) {
      if (f / kFinePerCell >= coveredFirst && f / kFinePerCell <= coveredLast)
        f = (coveredLast + 1) * kFinePerCell - 1;
      else
        fine[f] |= bit;
    }
  }
}

bool CompactRows::Conflicts(int row, const Span& node, const Span* caption) const {
  if (row >= static_cast<int>(m_rows.size())) return false;
  const Row& r = m_rows[row];
  for (int placed : {kNode, kCaption}) {
    if (m_meets[kNode][placed] && Meets(r.parts[placed], node)) return true;
    if (caption && m_meets[kCaption][placed] && Meets(r.parts[placed], *caption)) return true;
  }
  return false;
}

double CompactRows::WidestGap(const Row& row) const {
  // Walk both kinds' stretches in order of their left ends.
  double widest = 0, reached = m_minX;
  auto a = row.parts[kNode].begin(), b = row.parts[kCaption].begin();
  const auto aEnd = row.parts[kNode].end(), bEnd = row.parts[kCaption].end();
  while (a != aEnd || b != bEnd) {
    const bool takeA = b == bEnd || (a != aEnd && a->left <= b->left);
    const Span& part = takeA ? *a++ : *b++;
    widest = std::max(widest, part.left - reached);
    reached = std::max(reached, part.right);
  }
  return std::max(widest, m_maxX - reached);
}

void CompactRows::SetGap(int row, double gap) {
  std::size_t i = static_cast<std::size_t>(m_leaves) + row;
  m_gaps[i] = gap;
  for (i /= 2; i >= 1; i /= 2) m_gaps[i] = std::max(m_gaps[2 * i], m_gaps[2 * i + 1]);
}

int CompactRows::FirstWithGap(int row, double width) const {
  // Up from the row's leaf until a right sibling holds a wide enough gap,
  // then down to its first such leaf.
  std::size_t i = static_cast<std::size_t>(m_leaves) + row;
  if (m_gaps[i] >= width) return row;
  for (;;) {
    while (i % 2 == 1) {
      i /= 2;
      if (i <= 1) return m_leaves;  // none: past every row
    }
    ++i;
    if (m_gaps[i] >= width) break;
  }
  while (i < static_cast<std::size_t>(m_leaves)) i = m_gaps[2 * i] >= width ? 2 * i : 2 * i + 1;
  return static_cast<int>(i) - m_leaves;
}

int CompactRows::Place(const Span& node, const Span* testedCaption, const Span* drawnCaption) {
  // Rows where a wholly covered cell is touched are skipped run by run
  // until every cell agrees; only then are the row's stretches tested.
  // When every part meets every part and the event's parts form one
  // stretch, that stretch must fit in one free gap of its row.
  double width = 0;
  const bool allMeet = m_meets[kNode][kCaption] && m_meets[kCaption][kNode] && m_meets[kCaption][kCaption];
  if (allMeet && (!testedCaption || (testedCaption->left <= node.right && node.left <= testedCaption->right)))
    width = std::max(node.right, testedCaption ? testedCaption->right : node.right) -
            std::min(node.left, testedCaption ? testedCaption->left : node.left);
  const Span whole{std::min(node.left, testedCaption ? testedCaption->left : node.left),
                   std::max(node.right, testedCaption ? testedCaption->right : node.right)};
  Probes probes = Prepare(node, testedCaption, width > 0 ? &whole : nullptr);
  // No row above the first with a gap wide enough can take the event.
  int row = width > 0 ? std::min(FirstWithGap(0, width), m_leaves) : 0;
  for (;;) {
    // Past every run of rows in which a wholly covered cell is touched,
    // and past every row without a gap wide enough, until both agree.
    int next = Floor(probes, row);
    if (width > 0 && next < m_leaves) next = FirstWithGap(next, width);
    if (next != row) {
      row = next;
      continue;
    }
    if (row >= m_leaves || !Conflicts(row, node, testedCaption)) break;
    ++row;
  }
  if (static_cast<int>(m_rows.size()) <= row) m_rows.resize(row + 1);
  Insert(m_rows[row].parts[kNode], node);
  Mark(node, kNode, row);
  if (drawnCaption) {
    Insert(m_rows[row].parts[kCaption], *drawnCaption);
    Mark(*drawnCaption, kCaption, row);
  }
  if (row < m_leaves) SetGap(row, WidestGap(m_rows[row]));
  return row;
}
