#pragma once
// Keeps a chart's objects in their places around the chart's zone (for the
// flag chart: its flags, connectors and axis) while the chart's timescale or
// layout is rebuilt. Capture before the rebuild, apply one of the two
// afterwards, within the same operation: the compressor only borrows the
// objects it lists (nothing may delete them in between) and keeps no undo
// image of its own; the moves belong to the caller's undo step.
//
//   ChartSpaceCompressor keep;
//   keep.Capture(chart);
//   ... rebuild the timescale ...
//   keep.ApplyAfterRebuild(chart);
#include <vector>

#include "kvnlib/charts/CReportEngine.h"
#include "kvnlib/foundation/CTRect.h"

class CChartObject;

class ChartSpaceCompressor {
 public:
  using ObjectList = CReportEngine::ObjectList;

  ChartSpaceCompressor() = default;
  virtual ~ChartSpaceCompressor() = default;

  // Notes the chart's zone (CReportEngine::GetZonedChartObjects) with the
  // objects above and below it, and the objects the chart does not place
  // vertically that lie lower than the zone's top (the zone's excepted).
  void Capture(CReportEngine& chart);
  // After the timescale was rebuilt: what lay below the zone follows the
  // zone's new bottom; then the zone's objects (as the chart lists them
  // now) and the captured lower objects move so that the zone's top is
  // where it was.
  void ApplyAfterRebuild(CReportEngine& chart);
  // After the chart was created again: only what lay below the zone
  // follows the zone's new bottom.
  void ApplyAfterCreate(CReportEngine& chart);

  const CTRect<double>& Zone() const { return m_zone; }
  const ObjectList& ZoneObjects() const { return m_zoned; }
  const ObjectList& ObjectsAbove() const { return m_above; }
  const ObjectList& ObjectsBelow() const { return m_below; }
  const ObjectList& LowerObjects() const { return m_lower; }

 private:
  // Moves the captured objects below the zone by the change of its bottom;
  // answers the new zone and its objects.
  CTRect<double> FollowZoneBottom(CReportEngine& chart, ObjectList& zoned);

  CTRect<double> m_zone;
  ObjectList m_zoned;
  ObjectList m_above;
  ObjectList m_below;
  ObjectList m_lower;
};
