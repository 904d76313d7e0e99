#pragma once
// An axis break as a value: a date range bound to an axis, with the cap
// settings of its two edges. It converts its range to tic values through its
// axis, compares ranges, tests whether a tic range may become a break, and
// builds the zig-zag outline of the gap.
#include <cstdint>
#include <vector>

#include "kvnlib/axis/OrientedRectAccessors.h"
#include "kvnlib/foundation/CTRect.h"
#include "kvnlib/foundation/tagBIGDATETIME.h"

class CDeviceAxis;

// Shapes and drawing styles of break edges and axis ends; stored and
// journaled, never branched on. 0 is the cleared value.
enum CAP_TYPE : std::int32_t { CAP_TYPE_NONE = 0, CAP_TYPE_ZIGZAG = 1 };
enum CAP_STYLE : std::int32_t { CAP_STYLE_NONE = 0, CAP_STYLE_OPEN = 1 };

class CBreak {
 public:
  explicit CBreak(const CDeviceAxis* axis = nullptr) : m_axis(axis) {}
  CBreak(const CDeviceAxis* axis, const tagBIGDATETIME& start, const tagBIGDATETIME& end)
      : m_axis(axis), m_start(start), m_end(end) {}

  void Clear();
  const CDeviceAxis* GetAxis() const { return m_axis; }

  void SetRange(const tagBIGDATETIME& start, const tagBIGDATETIME& end) {
    m_start = start;
    m_end = end;
  }
  void GetRange(tagBIGDATETIME& start, tagBIGDATETIME& end) const {
    start = m_start;
    end = m_end;
  }
  // Through the axis; nothing without one.
  void SetRange(double startTic, double endTic);
  void GetRange(double& startTic, double& endTic) const;
  // The range shrunk to whole tic spans, both ends in the middle of a span.
  void GetRangeAsWhole(double& startTic, double& endTic) const;

  void SetType(const CAP_TYPE& type) { m_startCapType = m_endCapType = type; }
  void SetStyle(const CAP_STYLE& first, const CAP_STYLE& second) {
    m_startCapStyle = first;
    m_endCapStyle = second;
  }
  void GetStyle(CAP_STYLE& first, CAP_STYLE& second) const {
    first = m_startCapStyle;
    second = m_endCapStyle;
  }

  // -1, 0, 1 by start tic then end tic; 0 when either has no axis.
  static int CompareRange(const CBreak& a, const CBreak& b);
  // More than one whole tic span, at least half a span inside both ends.
  static bool IsValidBreakSpan(const double& startTic, const double& endTic, const double& numTics);
  // Appends the nine points of the gap outline over the rectangle.
  static void BuildPolyPoints(const CTRect<double>& rect, double zigDepth, double ignored,
                              std::vector<CTPoint<double>>& points, bool vertical);

 private:
  const CDeviceAxis* m_axis = nullptr;
  tagBIGDATETIME m_start, m_end;
  CAP_TYPE m_startCapType = CAP_TYPE_NONE;
  CAP_STYLE m_startCapStyle = CAP_STYLE_NONE;
  CAP_TYPE m_endCapType = CAP_TYPE_NONE;
  CAP_STYLE m_endCapStyle = CAP_STYLE_NONE;
};
