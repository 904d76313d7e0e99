/*
 * Capture records the zone and the objects around it; each apply call then measures the zone
 * afresh and shifts objects by how far its edges have moved, so Capture must run first.
 */
#include "kvnlib/charts/ChartSpaceCompressor.h"

#include "kvnlib/charts/ChartObjects.h"
#include "kvnlib/model/CChartObject.h"

namespace {

void OffsetAllVertically(const ChartSpaceCompressor::ObjectList& objects, double dy) {
  if (dy == 0) return;
  for (CChartObject* o : objects)
    if (o != nullptr) OffsetChartObject(*o, 0, dy);
}

}  // namespace

void ChartSpaceCompressor::Capture(CReportEngine& chart) {
  m_zoned.clear();
  m_above.clear();
  m_below.clear();
  m_zone = chart.GetZonedChartObjects(m_zoned, m_above, m_below);
  chart.getVerticallyLowerNonAutomatedChartObjects(m_zone.top, m_zoned, m_lower);
}

CTRect<double> ChartSpaceCompressor::FollowZoneBottom(CReportEngine& chart, ObjectList& zoned) {
  ObjectList above, below;
  const CTRect<double> zone = chart.GetZonedChartObjects(zoned, above, below);
  // Moves the objects captured as below, not those listed now: a bottom going from 3 to 3.5 takes
  // them down 0.5.
  OffsetAllVertically(m_below, zone.bottom - m_zone.bottom);
  return zone;
}

void ChartSpaceCompressor::ApplyAfterRebuild(CReportEngine& chart) {
  ObjectList zoned;
  const CTRect<double> zone = FollowZoneBottom(chart, zoned);
  // A top that went from 2 to 1.5 gives 0.5, back down; an object in both captured lists gets this
  // on top of the bottom's shift.
  const double d = m_zone.top - zone.top;
  OffsetAllVertically(zoned, d);
  OffsetAllVertically(m_lower, d);
}

void ChartSpaceCompressor::ApplyAfterCreate(CReportEngine& chart) {
  ObjectList zoned;
  FollowZoneBottom(chart, zoned);
}
