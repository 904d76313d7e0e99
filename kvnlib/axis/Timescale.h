#pragma once
// A stretch of an axis: unit counts from a start to an end mapped onto
// positions (inches) from a start to an end. Child stretches flagged as
// breaks cut runs of units out of the mapping: each is drawn over a fixed
// length however many units it covers, and the units outside the breaks
// share the rest of the length at one uniform rate.
//
// The root stretch of an axis holds the breaks as children, sorted by start
// units then end units; after a merge they do not overlap.
#include <cstdint>
#include <vector>

#include "kvnlib/foundation/CBigNumber.h"

class Timescale {
 public:
  // Journal form of one stretch: four counts of 24 bytes, seven doubles, the
  // break flag and the child count, then the children.
  static constexpr std::size_t JOURNAL_SIZE = 157;
  // Children read back from a journal: breaks hold no children of their own.
  static constexpr std::uint32_t MAX_JOURNAL_CHILDREN = 1u << 16;

  Timescale() = default;

  void Reset(const CBigNumber& startUnits, const CBigNumber& endUnits, double startPosition, double endPosition,
             double fixedLength, bool isBreak);

  double PositionOfUnits(const CBigNumber& u) const;
  CBigNumber UnitsAtPosition(double x) const;

  void AddBreakSpan(const CBigNumber& startUnits, const CBigNumber& endUnits, double fixedLength, bool merge);
  bool RemoveBreakSpan(int index);
  void RemoveAllBreakSpans();
  bool MergeBreakSpans();
  void PlaceBreakSpans();

  void SetLength(double length);
  void Offset(double dx);

  int FindBreakSpanByUnits(const CBigNumber& u) const;
  int FindBreakSpanAtPosition(double x) const;
  double TotalBreakLength() const;

  const CBigNumber& StartUnits() const { return m_startUnits; }
  const CBigNumber& EndUnits() const { return m_endUnits; }
  const CBigNumber& SpanUnits() const { return m_spanUnits; }
  const CBigNumber& EffectiveUnits() const { return m_effectiveUnits; }
  double StartPosition() const { return m_startPosition; }
  double EndPosition() const { return m_endPosition; }
  double Length() const { return m_length; }
  double EffectiveLength() const { return m_effectiveLength; }
  double FixedLength() const { return m_fixedLength; }
  double InchesPerUnit() const { return m_inchesPerUnit; }
  double UnitsPerInch() const { return m_unitsPerInch; }
  bool IsBreak() const { return m_isBreak; }
  const std::vector<Timescale>& BreakSpans() const { return m_breakSpans; }
  int NumBreakSpans() const { return static_cast<int>(m_breakSpans.size()); }

  // The stretch with its children; false when the journal could not take or
  // give all of it (a read then leaves the stretch unchanged).
  bool jwrite() const;
  bool jread();

 private:
  struct Segment {
    CBigNumber startUnits, spanUnits;
    double startPosition = 0, length = 0;
    bool isBreak = false;
  };
  // Keys that order children by start units or start position.
  struct UnitsKey {
    CBigNumber u;
    friend bool operator<(const Timescale& c, const UnitsKey& k) { return c.StartUnits() < k.u; }
  };
  struct PositionKey {
    double x;
    friend bool operator<(const Timescale& c, const PositionKey& k) { return c.StartPosition() < k.x; }
  };
  // The index of the child before the first one not below the key; -1 when
  // that is the first child.
  template <typename Key>
  int ChildBefore(const Key& key) const;
  static Segment WholeOf(const Timescale& t, bool isBreak);
  template <typename Key, typename Inside>
  Segment SegmentAt(const Key& key, Inside inside) const;
  Segment SegmentAtUnits(const CBigNumber& u) const;
  Segment SegmentAtPosition(double x) const;
  Segment GapAfter(int prev) const;
  // Rates from the effective units and length, 0 where a divisor is 0.
  void RecomputeRates();
  bool jreadLevel(int depth);

  CBigNumber m_startUnits, m_endUnits, m_spanUnits, m_effectiveUnits;
  double m_startPosition = 0, m_endPosition = 0, m_length = 0, m_effectiveLength = 0, m_fixedLength = 0;
  double m_inchesPerUnit = 0, m_unitsPerInch = 0;
  std::vector<Timescale> m_breakSpans;
  bool m_isBreak = false;
};
