/*
 * Finds the lowest-numbered stored entry that a rectangle meets. Add numbers entries in order of
 * arrival and, unless m_plain is set, files each number under the bands of y its union rectangle
 * crosses. FirstBlocker reads the bands its own rectangle crosses, or scans all entries below the
 * limit when m_plain is set, and Blocks decides on the separate parts.
 */
#include "kvnlib/charts/EventCollisionIndex.h"

#include <algorithm>
#include <cmath>

std::int64_t EventCollisionIndex::BandOf(double y) {
  const double b = std::floor(y / kBand);
  // The clamp keeps huge values within what the integer cast can hold.
  return static_cast<std::int64_t>(std::clamp(b, -1e15, 1e15));
}

bool EventCollisionIndex::Meets(const CTRect<double>& a, const CTRect<double>& b) {
  return a.left <= b.right && b.left <= a.right && a.top <= b.bottom && b.top <= a.bottom;
}

CTRect<double> EventCollisionIndex::UnionOf(const Parts& p) {
  CTRect<double> u = p.node;
  for (const CTRect<double>* r : {&p.caption, &p.icons}) {
    // An empty part's coordinates must not stretch the union.
    if (IsEmpty(*r)) continue;
    u.left = std::min(u.left, r->left);
    u.top = std::min(u.top, r->top);
    u.right = std::max(u.right, r->right);
    u.bottom = std::max(u.bottom, r->bottom);
  }
  return u;
}

void EventCollisionIndex::Add(const Parts& parts) {
  const int index = static_cast<int>(m_parts.size());
  m_parts.push_back(parts);
  if (m_plain) return;
  const CTRect<double> u = UnionOf(parts);
  const std::int64_t first = BandOf(u.top), last = BandOf(u.bottom);
  // A malformed rectangle spanning absurdly many bands is kept in its ends.
  if (last - first > 4096) {
    m_bands[first].push_back(index);
    m_bands[last].push_back(index);
    return;
  }
  // A rectangle sharing a y with the union crosses one of these bands too.
  for (std::int64_t b = first; b <= last; ++b) m_bands[b].push_back(index);
}

bool EventCollisionIndex::Blocks(int index, const CTRect<double>& rect) const {
  const Parts& p = m_parts[index];
  if (Meets(rect, p.node)) return true;
  if (!IsEmpty(p.caption) && Meets(rect, p.caption)) return true;
  return !IsEmpty(p.icons) && Meets(rect, p.icons);
}

int EventCollisionIndex::FirstBlocker(const CTRect<double>& rect, int limit, CTRect<double>* out) const {
  limit = std::min(limit, Count());
  int found = -1;
  if (m_plain) {
    for (int i = 0; i < limit && found < 0; ++i)
      if (Blocks(i, rect)) found = i;
  } else {
    const std::int64_t first = BandOf(rect.top), last = BandOf(rect.bottom);
    for (std::int64_t b = first; b <= last && b - first <= 4096; ++b) {
      auto it = m_bands.find(b);
      if (it == m_bands.end()) continue;
      // Each band's list is in index order: the first hit is its lowest.
      for (int i : it->second) {
        // With 7 found and a list of 3, 9, only 3 is tested: 9 could not lower the result.
        if (i >= limit || (found >= 0 && i >= found)) break;
        if (Blocks(i, rect)) {
          found = i;
          break;
        }
      }
    }
  }
  // The union can reach beyond the part that was hit; with no blocker, out stays untouched.
  if (found >= 0 && out) *out = UnionOf(m_parts[found]);
  return found;
}
