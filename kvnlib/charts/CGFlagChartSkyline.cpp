#include "kvnlib/charts/CGFlagChartSkyline.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

constexpr double kSkylineNone = std::numeric_limits<double>::infinity();

}  // namespace

CGFlagChartSkyline::MinTree::MinTree(int n)
    : m_n(n), m_nodes(static_cast<std::size_t>(2 * n), Node{{kSkylineNone, kSkylineNone}, {kSkylineNone, kSkylineNone}}) {}

namespace {

// Calls visit for every node above the leaf first + n (or last + n) whose
// range reaches beyond [first, last]: the nodes that hold part of the
// range, whose tags a put passes on and a query takes in. Once one does,
// so does every node above it.
template <class Visit>
void SkylinePartialAncestors(int n, int leaf, int first, int last, Visit visit) {
  int node = leaf >> 1, height = 1;
  for (; node > 0; node >>= 1, ++height) {
    const int lo = (node << height) - n, hi = lo + (1 << height) - 1;
    if (lo < first || hi > last) break;
  }
  for (; node > 0; node >>= 1) visit(static_cast<std::size_t>(node));
}

}  // namespace

void CGFlagChartSkyline::MinTree::Put(int first, int last, double v0, double v1) {
  // The nodes that make up the range exactly take the values whole; every
  // node holding part of it keeps them as the least below.
  auto cover = [&](int node) {
    Node& k = m_nodes[static_cast<std::size_t>(node)];
    k.below[0] = std::min(k.below[0], v0);
    k.below[1] = std::min(k.below[1], v1);
    k.whole[0] = std::min(k.whole[0], v0);
    k.whole[1] = std::min(k.whole[1], v1);
  };
  for (int l = first + m_n, r = last + m_n + 1; l < r; l >>= 1, r >>= 1) {
    if (l & 1) cover(l++);
    if (r & 1) cover(--r);
  }
  auto pass = [&](std::size_t i) {
    Node& k = m_nodes[i];
    k.below[0] = std::min(k.below[0], v0);
    k.below[1] = std::min(k.below[1], v1);
  };
  SkylinePartialAncestors(m_n, first + m_n, first, last, pass);
  if (last != first) SkylinePartialAncestors(m_n, last + m_n, first, last, pass);
}

void CGFlagChartSkyline::MinTree::Least(int first, int last, double& v0, double& v1) const {
  v0 = v1 = kSkylineNone;
  auto below = [&](int node) {
    const Node& k = m_nodes[static_cast<std::size_t>(node)];
    v0 = std::min(v0, k.below[0]);
    v1 = std::min(v1, k.below[1]);
  };
  for (int l = first + m_n, r = last + m_n + 1; l < r; l >>= 1, r >>= 1) {
    if (l & 1) below(l++);
    if (r & 1) below(--r);
  }
  auto take = [&](std::size_t i) {
    const Node& k = m_nodes[i];
    v0 = std::min(v0, k.whole[0]);
    v1 = std::min(v1, k.whole[1]);
  };
  SkylinePartialAncestors(m_n, first + m_n, first, last, take);
  if (last != first) SkylinePartialAncestors(m_n, last + m_n, first, last, take);
}

CGFlagChartSkyline::CGFlagChartSkyline(double from, double to)
    : m_from(from),
      m_binWidth(1),
      m_bins(std::isfinite(from) && std::isfinite(to) && to > from ? kBins : 1),
      m_tree(m_bins) {
  if (m_bins > 1) m_binWidth = (to - from) / m_bins;
  if (!(m_binWidth > 0) || !std::isfinite(m_binWidth)) m_binWidth = 1;
  if (!std::isfinite(m_from)) m_from = 0;
}

bool CGFlagChartSkyline::Bins(double along0, double along1, int& first, int& last) const {
  const double a = std::min(along0, along1), b = std::max(along0, along1);
  if (std::isnan(a) || std::isnan(b)) return false;
  auto bin = [this](double v) {
    const double i = std::floor((v - m_from) / m_binWidth);
    return static_cast<int>(std::clamp(i, 0.0, static_cast<double>(m_bins - 1)));
  };
  first = bin(a);
  last = bin(b);
  return true;
}

void CGFlagChartSkyline::Add(double along0, double along1, double nearEdge, double farEdge) {
  int first = 0, last = 0;
  if (std::isnan(nearEdge) || std::isnan(farEdge) || !Bins(along0, along1, first, last)) return;
  m_tree.Put(first, last, std::min(nearEdge, farEdge), -std::max(nearEdge, farEdge));
  m_any = true;
}

bool CGFlagChartSkyline::Reach(double along0, double along1, double& nearEdge, double& farEdge) const {
  int first = 0, last = 0;
  if (!m_any || !Bins(along0, along1, first, last)) return false;
  double farNegated = 0;
  m_tree.Least(first, last, nearEdge, farNegated);
  farEdge = -farNegated;
  return nearEdge != kSkylineNone;
}
