#pragma once
// The placed bar events of one stacking group, indexed by the horizontal
// bands their rectangles cover, so that finding what a moving event hits
// looks only at its neighbours instead of every event placed before it.
// The answer is the one a walk over all placed events in order gives: the
// blocker with the lowest index.
#include <cstdint>
#include <unordered_map>
#include <vector>

#include "kvnlib/foundation/CTRect.h"

class EventCollisionIndex {
 public:
  // The parts of a placed event that others must not touch; an empty
  // rectangle (no caption text, no icons) takes no part.
  struct Parts {
    CTRect<double> node, caption, icons;
  };

  explicit EventCollisionIndex(bool plain = false) : m_plain(plain) {}

  // Adds the event with the next index.
  void Add(const Parts& parts);
  int Count() const { return static_cast<int>(m_parts.size()); }

  // The lowest index below limit whose parts meet rect (touching counts),
  // or -1; out gets the union of that event's parts.
  int FirstBlocker(const CTRect<double>& rect, int limit, CTRect<double>* out) const;

  static bool Meets(const CTRect<double>& a, const CTRect<double>& b);
  static bool IsEmpty(const CTRect<double>& r) { return r.right <= r.left && r.bottom <= r.top; }
  static CTRect<double> UnionOf(const Parts& p);

 private:
  static constexpr double kBand = 0.25;  // inches
  static std::int64_t BandOf(double y);
  bool Blocks(int index, const CTRect<double>& rect) const;

  bool m_plain;
  std::vector<Parts> m_parts;
  std::unordered_map<std::int64_t, std::vector<int>> m_bands;
};
