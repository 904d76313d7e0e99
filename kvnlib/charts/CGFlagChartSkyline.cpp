#include "kvnlib/charts/CGFlagChartSkyline.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

constexpr double kSkylineNone = std::numeric_limits<double>::infinity();

}  // namespace

CGFlagChartSkyline::MinTree::MinTree(int n)
    : m_n(n), m_whole(static_cast<std::size_t>(4 * n), kSkylineNone), m_below(static_cast<std::size_t>(4 * n), kSkylineNone) {}

void CGFlagChartSkyline::MinTree::Put(int node, int lo, int hi, int first, int last, double v) {
  if (last < lo || hi < first) return;
  double& below = m_below[static_cast<std::size_t>(node)];
  below = std::min(below, v);
  if (first <= lo && hi <= last) {
    double& whole = m_whole[static_cast<std::size_t>(node)];
    whole = std::min(whole, v);
    return;
  }
  const int mid = lo + (hi - lo) / 2;
  Put(2 * node, lo, mid, first, last, v);
  Put(2 * node + 1, mid + 1, hi, first, last, v);
}

double CGFlagChartSkyline::MinTree::Least(int node, int lo, int hi, int first, int last) const {
  if (last < lo || hi < first) return kSkylineNone;
  if (first <= lo && hi <= last) return m_below[static_cast<std::size_t>(node)];
  const int mid = lo + (hi - lo) / 2;
  return std::min({m_whole[static_cast<std::size_t>(node)], Least(2 * node, lo, mid, first, last),
                   Least(2 * node + 1, mid + 1, hi, first, last)});
}

CGFlagChartSkyline::CGFlagChartSkyline(double from, double to)
    : m_from(from),
      m_binWidth(1),
      m_bins(std::isfinite(from) && std::isfinite(to) && to > from ? kBins : 1),
      m_near(m_bins),
      m_far(m_bins) {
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
  m_near.Put(first, last, std::min(nearEdge, farEdge));
  m_far.Put(first, last, -std::max(nearEdge, farEdge));
  m_any = true;
}

bool CGFlagChartSkyline::Reach(double along0, double along1, double& nearEdge, double& farEdge) const {
  int first = 0, last = 0;
  if (!m_any || !Bins(along0, along1, first, last)) return false;
  nearEdge = m_near.Least(first, last);
  farEdge = -m_far.Least(first, last);
  return nearEdge != kSkylineNone;
}
