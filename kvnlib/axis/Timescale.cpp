/*
 * Converts between unit counts and positions by finding the segment, a break or the gap between
 * breaks, that holds the value and interpolating inside it. The effective units and length are
 * what remains once the breaks are taken out, and the gaps' rate comes from them. Changes to the
 * breaks or the length therefore follow one order: adjust the effective totals, recompute the
 * rates, then place the breaks again from first to last. Lookups are binary searches, so the
 * children must stay sorted. The last part writes the stretch to a journal and reads it back.
 */
#include "kvnlib/axis/Timescale.h"

#include <algorithm>
#include <cmath>

#include "kvnlib/base/cKVNobject.h"

// Breaks can use up the whole length; the units per inch are then 0, which PositionOfUnits tests
// before dividing.
void Timescale::RecomputeRates() {
  const double units = m_effectiveUnits.ToDouble();
  m_inchesPerUnit = units != 0 ? m_effectiveLength / units : 0;
  m_unitsPerInch = m_effectiveLength > 0 ? units / m_effectiveLength : 0;
}

void Timescale::Reset(const CBigNumber& startUnits, const CBigNumber& endUnits, double startPosition,
                      double endPosition, double fixedLength, bool isBreak) {
  m_startUnits = startUnits;
  m_endUnits = endUnits;
  // Start as if there were no breaks; the children that survive are subtracted further down.
  m_spanUnits = m_effectiveUnits = endUnits - startUnits;
  m_startPosition = startPosition;
  m_endPosition = endPosition;
  m_length = m_effectiveLength = endPosition - startPosition;
  m_fixedLength = fixedLength;
  m_isBreak = isBreak;
  RecomputeRates();
  if (m_breakSpans.empty()) return;
  // Children that do not end before the new end fall away.
  int keep = static_cast<int>(m_breakSpans.size()) - 1;
  while (keep >= 0 && !(m_breakSpans[static_cast<std::size_t>(keep)].m_endUnits < endUnits)) --keep;
  m_breakSpans.resize(static_cast<std::size_t>(keep + 1));
  // So do children that end before the new start, and one reaching back
  // past it is cut at the start: nothing of a break may lie outside the
  // stretch, or the positions before the start (and the ticks after it)
  // would run backwards.
  m_breakSpans.erase(std::remove_if(m_breakSpans.begin(), m_breakSpans.end(),
                                    [&](const Timescale& c) { return !(startUnits < c.m_endUnits); }),
                     m_breakSpans.end());
  // Sorted by start, so the first child that starts at or after the new start ends the search.
  for (Timescale& c : m_breakSpans) {
    if (!(c.m_startUnits < startUnits)) break;
    c.m_startUnits = startUnits;
    c.m_spanUnits = c.m_endUnits - startUnits;
  }
  // The children that stay keep their units and their drawn lengths out of
  // the new stretch: the rates are those of the stretch with them, and
  // each is placed where its units now fall.
  for (const Timescale& c : m_breakSpans) {
    // Units 0 to 100 over 10 inches with a break 40 to 60 drawn 1 inch long leave 80 units on 9
    // inches, 0.1125 inches a unit; the break then runs from 4.5 to 5.5.
    m_effectiveUnits -= c.m_spanUnits;
    m_effectiveLength -= c.m_fixedLength;
  }
  RecomputeRates();
  PlaceBreakSpans();
}

// With prev -1 this is the gap before the first break, and after the last break the gap runs to
// the end of the stretch. Its start position is the previous break's end, so that break must
// already be placed.
Timescale::Segment Timescale::GapAfter(int prev) const {
  Segment g;
  const std::size_t n = m_breakSpans.size();
  const Timescale* p = prev >= 0 ? &m_breakSpans[static_cast<std::size_t>(prev)] : nullptr;
  g.startUnits = p ? p->m_endUnits : m_startUnits;
  const CBigNumber end = static_cast<std::size_t>(prev + 1) < n ? m_breakSpans[static_cast<std::size_t>(prev + 1)].m_startUnits
                                                                 : m_endUnits;
  g.spanUnits = end - g.startUnits;
  g.startPosition = p ? p->m_endPosition : m_startPosition;
  g.length = g.spanUnits.ToDouble() * m_inchesPerUnit;
  return g;
}

template <typename Key>
int Timescale::ChildBefore(const Key& key) const {
  return static_cast<int>(std::lower_bound(m_breakSpans.begin(), m_breakSpans.end(), key) - m_breakSpans.begin()) - 1;
}

Timescale::Segment Timescale::WholeOf(const Timescale& t, bool isBreak) {
  Segment g;
  g.startUnits = t.m_startUnits;
  g.spanUnits = t.m_spanUnits;
  g.startPosition = t.m_startPosition;
  g.length = t.m_length;
  g.isBreak = isBreak;
  return g;
}

// The child before the first one whose key is not below the value is the
// break that may hold it; otherwise the value lies in the gap after it.
template <typename Key, typename Inside>
Timescale::Segment Timescale::SegmentAt(const Key& key, Inside inside) const {
  if (m_breakSpans.empty()) return WholeOf(*this, false);
  const int prev = ChildBefore(key);
  if (prev >= 0 && inside(m_breakSpans[static_cast<std::size_t>(prev)])) {
    return WholeOf(m_breakSpans[static_cast<std::size_t>(prev)], true);
  }
  return GapAfter(prev);
}

Timescale::Segment Timescale::SegmentAtUnits(const CBigNumber& u) const {
  // Strict on both sides: a count on a break's edge falls in a neighbouring gap. PlaceBreakSpans
  // relies on this, as a break's own start can then be located without reading its position, which
  // is not set yet.
  return SegmentAt(UnitsKey{u}, [&](const Timescale& p) { return p.m_startUnits < u && u < p.m_endUnits; });
}

Timescale::Segment Timescale::SegmentAtPosition(double x) const {
  return SegmentAt(PositionKey{x}, [&](const Timescale& p) { return p.m_startPosition < x && x < p.m_endPosition; });
}

double Timescale::PositionOfUnits(const CBigNumber& u) const {
  const Segment g = SegmentAtUnits(u);
  // Subtracting as counts before converting to double keeps the precision that large counts would
  // lose.
  const double d = (u - g.startUnits).ToDouble();
  if (g.isBreak) {
    const double span = g.spanUnits.ToDouble();
    return span != 0 ? g.startPosition + d / span * g.length : g.startPosition;
  }
  // Nothing is clamped: a count outside the stretch is extrapolated at the gap rate. In the
  // stretch 0 to 100 with its break ending at 60 on 5.5 inches, unit 120 lands at 5.5 + 60 x
  // 0.1125 = 12.25.
  if (m_unitsPerInch != 0) return g.startPosition + d / m_unitsPerInch;
  return g.startPosition + d * m_inchesPerUnit;
}

CBigNumber Timescale::UnitsAtPosition(double x) const {
  const Segment g = SegmentAtPosition(x);
  if (g.isBreak) {
    if (g.length <= 0) return g.startUnits;
    return g.startUnits + CBigNumber(g.spanUnits.ToDouble() * (x - g.startPosition) / g.length);
  }
  return g.startUnits + CBigNumber((x - g.startPosition) * m_unitsPerInch);
}

void Timescale::AddBreakSpan(const CBigNumber& startUnits, const CBigNumber& endUnits, double fixedLength,
                             bool merge) {
  Timescale child;
  // The zero positions are placeholders until PlaceBreakSpans runs below.
  child.Reset(startUnits, endUnits, 0, 0, fixedLength, true);
  const auto less = [](const Timescale& a, const Timescale& b) {
    return a.m_startUnits < b.m_startUnits || (a.m_startUnits == b.m_startUnits && a.m_endUnits < b.m_endUnits);
  };
  m_breakSpans.insert(std::lower_bound(m_breakSpans.begin(), m_breakSpans.end(), child, less), child);
  m_effectiveLength = m_length - TotalBreakLength();
  // Where breaks overlap, the shared units are now subtracted twice; merging puts that right.
  m_effectiveUnits -= child.m_spanUnits;
  RecomputeRates();
  if (merge) MergeBreakSpans();
  PlaceBreakSpans();
}

// Joins breaks that overlap or touch, folding each into the one before it. The merged break keeps
// the earlier one's fixed length. Positions are only provisional afterwards, so PlaceBreakSpans
// has to follow.
bool Timescale::MergeBreakSpans() {
  bool any = false;
  // One pass may not be enough: with 0 to 100, 10 to 20 and 30 to 40, the last two do not meet,
  // and only after 10 to 20 is folded into the first does 30 to 40 become its neighbour.
  for (;;) {
    std::vector<bool> drop(m_breakSpans.size(), false);
    bool merged = false;
    for (std::size_t i = m_breakSpans.size(); i-- > 1;) {
      Timescale& c = m_breakSpans[i];
      Timescale& p = m_breakSpans[i - 1];
      if (p.m_endUnits < c.m_startUnits) continue;
      // Give back both spans here and take off their union below: for 40 to 60 and 50 to 70 in 100
      // units, 60 effective units become 60 + 40 - 30 = 70.
      m_effectiveUnits += p.m_spanUnits;
      m_effectiveUnits += c.m_spanUnits;
      m_effectiveLength += c.m_fixedLength;
      if (c.m_startUnits < p.m_startUnits) {
        p.m_startUnits = c.m_startUnits;
        p.m_startPosition = c.m_startPosition;
      }
      if (p.m_endUnits < c.m_endUnits) {
        p.m_endUnits = c.m_endUnits;
        p.m_endPosition = c.m_endPosition;
      }
      p.m_spanUnits = p.m_endUnits - p.m_startUnits;
      p.m_length = p.m_endPosition - p.m_startPosition;
      m_effectiveUnits -= p.m_spanUnits;
      drop[i] = true;
      merged = true;
    }
    RecomputeRates();
    if (!merged) break;
    any = true;
    std::vector<Timescale> kept;
    kept.reserve(m_breakSpans.size());
    for (std::size_t i = 0; i < m_breakSpans.size(); ++i)
      if (!drop[i]) kept.push_back(std::move(m_breakSpans[i]));
    m_breakSpans = std::move(kept);
  }
  return any;
}

// Needs current rates, and works from first to last because each start is measured from the end of
// the break before it.
void Timescale::PlaceBreakSpans() {
  for (std::size_t i = 0; i < m_breakSpans.size(); ++i) {
    Timescale& c = m_breakSpans[i];
    // Positions of earlier children are final when this one is placed.
    const double start = PositionOfUnits(c.m_startUnits);
    const CBigNumber s = c.m_startUnits, e = c.m_endUnits;
    const double fixed = c.m_fixedLength;
    // Without children Reset returns early, so it does not come back into this method.
    c.m_breakSpans.clear();
    c.Reset(s, e, start, start + fixed, fixed, true);
  }
}

bool Timescale::RemoveBreakSpan(int index) {
  if (index < 0 || index >= static_cast<int>(m_breakSpans.size())) return false;
  // A reference into the vector, so its length and units must be read before the erase.
  const Timescale& c = m_breakSpans[static_cast<std::size_t>(index)];
  m_effectiveLength += c.m_fixedLength;
  m_effectiveUnits += c.m_spanUnits;
  RecomputeRates();
  m_breakSpans.erase(m_breakSpans.begin() + index);
  PlaceBreakSpans();
  return true;
}

void Timescale::RemoveAllBreakSpans() {
  for (const Timescale& c : m_breakSpans) {
    m_effectiveLength += c.m_fixedLength;
    m_effectiveUnits += c.m_spanUnits;
  }
  RecomputeRates();
  m_breakSpans.clear();
}

void Timescale::SetLength(double length) {
  if (length == m_length) return;
  m_endPosition = m_startPosition + length;
  m_length = length;
  // Breaks keep their fixed lengths and the gaps alone take up the change: going from 10 to 19
  // inches with a 1 inch break over 20 of 100 units leaves 18 inches for 80 units, 0.225 each.
  m_effectiveLength = length - TotalBreakLength();
  RecomputeRates();
  PlaceBreakSpans();
}

// A pure shift leaves lengths and rates as they are, so nothing is recomputed.
void Timescale::Offset(double dx) {
  if (dx == 0) return;
  m_startPosition += dx;
  m_endPosition += dx;
  for (Timescale& c : m_breakSpans) {
    c.m_startPosition += dx;
    c.m_endPosition += dx;
  }
}

int Timescale::FindBreakSpanByUnits(const CBigNumber& u) const {
  const int i = ChildBefore(UnitsKey{u});
  // No child starts before the value; RemoveBreakSpan refuses this index.
  if (i < 0) return -1;
  const Timescale& c = m_breakSpans[static_cast<std::size_t>(i)];
  return c.m_startUnits <= u && u <= c.m_endUnits ? i : -1;
}

int Timescale::FindBreakSpanAtPosition(double x) const {
  const int i = ChildBefore(PositionKey{x});
  if (i < 0) return -1;
  const Timescale& c = m_breakSpans[static_cast<std::size_t>(i)];
  return c.m_startPosition <= x && x <= c.m_endPosition ? i : -1;
}

double Timescale::TotalBreakLength() const {
  double sum = 0;
  for (const Timescale& c : m_breakSpans) sum += c.m_fixedLength;
  return sum;
}

// ---- journal ----

namespace {

bool WriteCount(const CBigNumber& n) {
  unsigned char b[24] = {};
  n.ToBytes(b);
  return cKVNobject::writeBytes(b, sizeof b);
}

bool ReadCount(CBigNumber& n) {
  unsigned char b[24];
  if (!cKVNobject::readBytes(b, sizeof b)) return false;
  return n.FromBytes(b);
}

// A NaN would defeat the ordering that the position search depends on, so such a value fails the
// read.
bool ReadFinite(double& v) { return cKVNobject::readF64(v) && std::isfinite(v); }

}  // namespace

// The field order must match jreadLevel, and a change in the fields must also change JOURNAL_SIZE:
// 4 x 24 + 7 x 8 + 1 + 4 = 157.
bool Timescale::jwrite() const {
  if (!WriteCount(m_startUnits) || !WriteCount(m_endUnits) || !WriteCount(m_spanUnits) ||
      !WriteCount(m_effectiveUnits))
    return false;
  for (double v : {m_startPosition, m_endPosition, m_length, m_effectiveLength, m_fixedLength, m_inchesPerUnit,
                   m_unitsPerInch})
    if (!cKVNobject::writeF64(v)) return false;
  if (!cKVNobject::writeBool(m_isBreak) || !cKVNobject::writeU32(static_cast<std::uint32_t>(m_breakSpans.size())))
    return false;
  for (const Timescale& c : m_breakSpans)
    if (!c.jwrite()) return false;
  return true;
}

bool Timescale::jread() { return jreadLevel(0); }

bool Timescale::jreadLevel(int depth) {
  // Everything is read into a local and moved over at the end, so a failed read leaves this
  // stretch untouched.
  Timescale t;
  if (!ReadCount(t.m_startUnits) || !ReadCount(t.m_endUnits) || !ReadCount(t.m_spanUnits) ||
      !ReadCount(t.m_effectiveUnits))
    return false;
  for (double* v : {&t.m_startPosition, &t.m_endPosition, &t.m_length, &t.m_effectiveLength, &t.m_fixedLength,
                    &t.m_inchesPerUnit, &t.m_unitsPerInch})
    if (!ReadFinite(*v)) return false;
  std::uint32_t n = 0;
  if (!cKVNobject::readBool(t.m_isBreak) || !cKVNobject::readU32(n)) return false;
  // Only the root holds children, and no more than the payload can carry.
  if (n != 0 && (depth > 0 || n > MAX_JOURNAL_CHILDREN || n > cKVNobject::RemainingPayload() / JOURNAL_SIZE))
    return false;
  // The count was checked above, before any memory is taken for it.
  t.m_breakSpans.resize(n);
  for (Timescale& c : t.m_breakSpans) {
    if (!c.jreadLevel(depth + 1)) return false;
    if (c.m_endUnits < c.m_startUnits) return false;
  }
  *this = std::move(t);
  return true;
}
