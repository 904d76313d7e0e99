// The dates a chart spans and the layout of its date axis along the page.
#include <algorithm>
#include <cmath>

#include "kvnlib/axis/CBreak.h"
#include "kvnlib/axis/DateDensityMap.h"
#include "kvnlib/charts/CReportEngine.h"
#include "kvnlib/model/CGBaseEvent.h"
#include "kvnlib/model/cEVENT.h"

namespace {

// The far edge of a rebuilt axis, right or bottom, must stay below this value for RebuildAxis to
// report success. The same value caps the room offered to the layout.
constexpr double kFarLimit = 240.0;

tagBIGDATETIME TodayMidnight() { return tagBIGDATETIME(BIGDATE::Today()); }

bool HasDatePart(const CFuzzyDateTime& d) { return d.HasDate(); }

}  // namespace

// False only for a flag chart that hides its end date connectors, since such a chart shows nothing
// at the end dates. The range calculation then takes the low value of the last date instead of the
// high one.
bool CReportEngine::UseInclusiveEndDates() const {
  return !(GetID() == KvnTypes::KVN_RT_FLAG_CHART && !GetShowEndDateConnector());
}

// Starts from the axis's unit, or from years when the chart has events or the axis has no unit.
// Requested dates and the gathered metrics can then only raise the value, never lower it. The
// metrics are used as they stand, so they should be current when this is called.
DATETIME_UNIT_TYPES CReportEngine::GetMaxPrecision() {
  int u = m_axis.GetMaxUnitResolution();
  if (m_bros.Length() > 0 || u == 0) u = DTU_YEARS;
  if (m_bUserStartDate && m_reqStart.GetPrecision() >= u) u = m_reqStart.GetPrecision();
  if (m_bUserEndDate && m_reqEnd.GetPrecision() >= u) u = m_reqEnd.GetPrecision();
  if (m_currentMetrics && m_currentMetrics->GetMaxPrecision() >= u) return m_currentMetrics->GetMaxPrecision();
  return static_cast<DATETIME_UNIT_TYPES>(u);
}

DATETIME_UNIT_TYPES CReportEngine::GetActiveMaxPrecision() {
  // A unit set on the axis wins. The computed precision serves only when the axis has none.
  return m_axis.GetMaxUnitResolution() != DTU_NONE ? m_axis.GetMaxUnitResolution() : GetMaxPrecision();
}

DATETIME_UNIT_TYPES CReportEngine::GetActiveMinPrecision() const {
  return m_axis.GetMinUnitResolution() != DTU_NONE ? m_axis.GetMinUnitResolution() : DTU_YEARS;
}

void CReportEngine::FindDateRange(CFuzzyDateTime& start, CFuzzyDateTime& end) {
  // Metrics are not gathered here. If none exist, or they count no events, both dates come back
  // empty, and callers have to fill them in as the methods below do.
  if (!m_currentMetrics || m_currentMetrics->GetCount() == 0) {
    start = CFuzzyDateTime();
    end = CFuzzyDateTime();
    return;
  }
  const tagBIGDATETIME s = m_currentMetrics->GetEarliestStart();
  const tagBIGDATETIME e = m_currentMetrics->GetLatestEnd();
  start = CFuzzyDateTime(&s, &s);
  end = CFuzzyDateTime(&e, &e);
}

// Finds the span of all the data, even when the chart shows just a time frame. Unlike
// FindDateRange it never returns an empty start or end: a missing start becomes today, and a
// missing end becomes the start.
void CReportEngine::FindDataDateRange(CFuzzyDateTime& start, CFuzzyDateTime& end) {
  if (m_bros.has_time_frame()) {
    // Works on a copy of the event set, so lifting the time frame does not alter what the chart
    // shows. The setting for end dates is carried over, because it affects the latest end.
    UseableEvents all(m_bros);
    all.set_ignore_end_dates(m_bros.ignore_end_dates());
    all.set_time_frame(nullptr, nullptr);
    CEventArrayMetrics metrics(&all);
    metrics.Gather();
    if (metrics.GetCount() == 0) {
      start = end = CFuzzyDateTime();
    } else {
      const tagBIGDATETIME s = metrics.GetEarliestStart(), e = metrics.GetLatestEnd();
      start = CFuzzyDateTime(&s, &s);
      end = CFuzzyDateTime(&e, &e);
    }
  } else {
    FindDateRange(start, end);
  }
  if (!HasDatePart(start)) {
    const tagBIGDATETIME today = TodayMidnight();
    start = CFuzzyDateTime(&today, &today);
  }
  if (!HasDatePart(end)) end = start;
}

// A date the user asked for takes precedence over the data, and two such dates are returned
// directly without looking at the events. With useFrame the current metrics supply the missing
// side, otherwise the full data does.
void CReportEngine::GetDataDateRange(CFuzzyDateTime& start, CFuzzyDateTime& end, bool useFrame) {
  start = CFuzzyDateTime(&m_reqStart, nullptr);
  end = CFuzzyDateTime(&m_reqEnd, nullptr);
  if (m_bUserStartDate && m_bUserEndDate) return;
  CFuzzyDateTime dataStart, dataEnd;
  if (useFrame)
    FindDateRange(dataStart, dataEnd);
  else
    FindDataDateRange(dataStart, dataEnd);
  // Takes the earlier of the two data dates as the start, and the line for the end takes the later
  // one. Data whose end lies before its start therefore still gives an ordered range.
  if (!m_bUserStartDate)
    start = dataEnd.GetInterpretedHigh() <= dataStart.GetInterpretedLow() ? dataEnd : dataStart;
  if (!m_bUserEndDate) end = dataStart.GetInterpretedLow() >= dataEnd.GetInterpretedHigh() ? dataStart : dataEnd;
  if (!HasDatePart(start)) {
    if (m_bUserEndDate && HasDatePart(end)) {
      start = end;
    } else {
      const tagBIGDATETIME today = TodayMidnight();
      start = CFuzzyDateTime(&today, &today);
    }
  }
  if (!HasDatePart(end)) end = start;
  // A requested date can lie beyond the data. If the user asks for a start in June and the data
  // ends in May, the end moves to June. If only the end was requested, the start moves instead, so
  // the requested date always stands.
  if (start.GetInterpretedLow() > end.GetInterpretedHigh()) {
    if (m_bUserStartDate)
      end = start;
    else
      start = end;
  }
}

// Turns two fuzzy dates into exact moments. Without interpretation both take their plain low
// values, and neither the inclusive end nor the widening below applies.
void CReportEngine::GetDataDateRange(const CFuzzyDateTime& fuzzyStart, const CFuzzyDateTime& fuzzyEnd,
                                     tagBIGDATETIME& start, tagBIGDATETIME& end, bool interpreted) {
  if (!interpreted) {
    start = fuzzyStart.GetLowValue();
    end = fuzzyEnd.GetLowValue();
    return;
  }
  start = fuzzyStart.GetInterpretedLow();
  end = UseInclusiveEndDates() ? fuzzyEnd.GetInterpretedHigh() : fuzzyEnd.GetInterpretedLow();
  const DATETIME_UNIT_TYPES precision = GetMaxPrecision();
  // The comparison uses copies cut to the chart's precision, while start keeps its finer parts. At
  // day precision, 5 March 00:00 and 5 March 14:00 count as the same moment, so the end becomes 6
  // March 00:00 and the axis has a length to show.
  tagBIGDATETIME a = start, b = end;
  a.ClearFinerUnits(precision);
  b.ClearFinerUnits(precision);
  // A range of one moment is widened to one unit of the finest precision.
  if (a == b) {
    end = start;
    end.AddUnits(CBigNumber(1), precision);
  }
}

void CReportEngine::GetDataDateRange(tagBIGDATETIME& start, tagBIGDATETIME& end, bool interpreted, bool useFrame) {
  CFuzzyDateTime s, e;
  GetDataDateRange(s, e, useFrame);
  GetDataDateRange(s, e, start, end, interpreted);
}

// Runs the whole rebuild inside one journal operation. An empty start or end date means that side
// was not requested and follows the data. The result is that of RebuildAxis, and the closing steps
// run even when it is false.
bool CReportEngine::RebuildTimescale(DATETIME_UNIT_TYPES unit, const tagBIGDATETIME& start,
                                     const tagBIGDATETIME& end, bool relative, bool use24Hour) {
  bool result = false;
  FullJournalOperation([&] {
    PreRebuildTimescale();
    m_bUserStartDate = !start.date.IsEmpty();
    m_reqStart = start;
    m_bUserEndDate = !end.date.IsEmpty();
    m_reqEnd = end;
    SetRelativeTimescale(relative, false);
    SetUse24Hour(use24Hour);
    SetBrosDateTimeFormat(m_strDateFormat, false);
    // Without gathered metrics the range falls back to the requested dates
    // and today; gathering here keeps the range the events' own.
    GetMetrics(true);
    tagBIGDATETIME s, e;
    // Passing false for the frame makes the axis cover all the events, with requested dates still
    // taking precedence.
    GetDataDateRange(s, e, true, false);
    // Objects on chronology and vertical charts are not moved along with the axis here. On the
    // other kinds they keep their place in time.
    const bool keepObjects = GetID() != KvnTypes::KVN_RT_CHRONOLOGY && GetID() != KvnTypes::KVN_RT_VERTICAL_CHART;
    result = RebuildAxis(unit, GetMaxPrecision(), s, e, m_bAutoBreaks, &m_axis, relative, use24Hour, keepObjects, 0);
    // The second axis has to repeat the first one's new scale, so it is copied after the rebuild
    // and before space is compressed.
    m_axis2.CopyTimescale(m_axis);
    CompressEmptySpace();
    PostRebuildTimescale();
  });
  m_vector.reset();
  return result;
}

bool CReportEngine::RebuildAxis(DATETIME_UNIT_TYPES unit, DATETIME_UNIT_TYPES maxUnit, tagBIGDATETIME start,
                                tagBIGDATETIME end, bool autoBreaks, CDeviceAxis* axis, bool relative, bool use24Hour,
                                bool keepObjects, double width) {
  if (axis == nullptr) return false;
  const bool changed = !(start == m_axis.GetStartDate()) || !(end == m_axis.GetEndDate());
  double length = axis->GetLength();
  const CTRect<double> oldBounds = axis->bounds();
  std::map<CChartObject*, TimescaleSpan> spans;
  // The objects' dates must be read off the axis before it changes. Afterwards the same positions
  // would stand for other dates.
  if (keepObjects) GetPlacedChartObjectTimespans(spans);
  // Measures the new range at the present scale, so that changing the dates does not stretch or
  // squeeze the chart. On an even axis 10 long, a new range covering half the old one asks for a
  // length of 5.
  const double wanted = changed ? std::fabs(m_axis.GetPosFromDate(end) - m_axis.GetPosFromDate(start)) : length;
  // A difference of 0.01 or less is ignored, and so is a wanted length of three tics or fewer,
  // which would be too short to lay out usefully.
  if (std::fabs(wanted - length) > 0.01 && wanted > 3 * m_axis.GetTicSpanLength()) length = wanted;
  double maximum = width;
  // A range too long for the limit keeps the present length as its starting point and gives the
  // layout room to grow up to 240.
  if (length >= kFarLimit) {
    length = axis->GetLength();
    maximum = kFarLimit;
  }
  bool unitChanged = false;
  // A given unit fixes both ends of the unit range and turns off automatic choice. With DTU_NONE
  // the layout may choose from years to maxUnit, starting from the last automatic length if one is
  // known.
  if (unit != DTU_NONE) {
    unitChanged = axis->GetMinUnitResolution() != unit || axis->GetMaxUnitResolution() != unit;
    axis->SetMinUnitResolution(unit);
    axis->SetMaxUnitResolution(unit);
    axis->SetAutomaticTimescale(false);
  } else {
    axis->SetMinUnitResolution(DTU_YEARS);
    axis->SetMaxUnitResolution(maxUnit);
    axis->SetAutomaticTimescale(true);
    if (axis->GetLastAutomaticLength() > 0) length = axis->GetLastAutomaticLength();
  }
  axis->SetRelativeTimescale(relative);
  axis->Set24HourLabels(use24Hour);
  const double origin = axis->IsVertical() ? axis->top : axis->left;
  // Evaluated after each layout and not once beforehand, because the layout moves the far edge.
  auto farEdge = [&] { return axis->IsVertical() ? axis->bottom : axis->right; };
  bool ok = LayoutTimeline(*axis, start, end, origin, length, std::max(maximum, length), axis->GetAutomaticTimescale(),
                           autoBreaks, true, false, m_bUserStartDate, m_bUserEndDate, unitChanged) &&
            farEdge() < kFarLimit;
  // After a change of unit the old length may not suit the new tics. The second attempt offers at
  // least the full 240 and no longer reports the unit as changed.
  if (!ok && unitChanged)
    ok = LayoutTimeline(*axis, start, end, origin, length, std::max(maximum, kFarLimit), axis->GetAutomaticTimescale(),
                        autoBreaks, true, false, m_bUserStartDate, m_bUserEndDate, false) &&
         farEdge() < kFarLimit;
  // Empty when the caller did not ask to keep objects, so a trial on a copied axis moves nothing
  // on the chart.
  if (!spans.empty()) {
    RedistributeChartObjects(oldBounds, axis->bounds(), spans, false);
    UpdateChartRect(false);
  }
  return ok;
}

// Runs the real layout on a copy of the axis, with objects left where they are. The answer
// therefore comes from the same steps as a real rebuild.
bool CReportEngine::CanRebuildAxis(DATETIME_UNIT_TYPES unit, const tagBIGDATETIME& start, const tagBIGDATETIME& end,
                                   bool relative, bool use24Hour, double width) {
  CDeviceAxis copy(m_axis);
  return RebuildAxis(unit, GetMaxPrecision(), start, end, m_bAutoBreaks, &copy, relative, use24Hour, false, width);
}

bool CReportEngine::LayoutTimeline(CDeviceAxis& axis, const tagBIGDATETIME& start, const tagBIGDATETIME& end,
                                   double origin, double length, double maximum, bool automatic, bool autoBreaks,
                                   bool build, bool adjust, bool trimStart, bool trimEnd, bool unitChanged) {
  // The smallest length depends on direction: 0.5 for a vertical axis and 3 for a horizontal one.
  // A horizontal request of 1.2 is raised to 3, and the maximum is raised likewise so that it does
  // not fall below the minimum.
  const double minimum = axis.IsVertical() ? 0.5 : 3.0;
  length = std::max(length, minimum);
  maximum = std::max(maximum, minimum);
  const CTRect<double> oldBounds = axis.bounds();
  std::map<CChartObject*, TimescaleSpan> spans;
  // RebuildAxis passes false for adjust because it moves the objects itself, once, after a
  // possible second layout.
  if (adjust) GetPlacedChartObjectTimespans(spans);
  if (axis.IsVertical()) {
    axis.top = origin;
    axis.bottom = origin + length;
  } else {
    axis.left = origin;
    axis.right = origin + length;
  }
  bool result = true;
  if (build) {
    result = BuildOptimizedAxis(start, end, length, maximum, automatic, autoBreaks, axis, unitChanged);
    // Only sides the caller marks are trimmed. RebuildAxis marks the requested dates, so the other
    // sides keep whatever the build gave them.
    if (trimStart) axis.TrimTo(&start);
    if (trimEnd) axis.TrimFrom(&end);
  }
  // Has to follow the new edges and the trimming, since both change what the tics must cover.
  axis.RecomputeTics();
  if (!spans.empty()) {
    RedistributeChartObjects(oldBounds, axis.bounds(), spans, false);
    UpdateChartRect(false);
  }
  return result;
}

bool CReportEngine::BuildOptimizedAxis(const tagBIGDATETIME& start, const tagBIGDATETIME& end, double length,
                                       double maximum, bool automatic, bool autoBreaks, CDeviceAxis& axis,
                                       bool unitChanged) {
  DATETIME_UNIT_TYPES maxUnit = axis.GetMaxUnitResolution();
  if (maxUnit == DTU_NONE) maxUnit = GetMaxPrecision();
  DATETIME_UNIT_TYPES minUnit = axis.GetMinUnitResolution();
  if (minUnit == DTU_NONE) minUnit = DTU_YEARS;
  // After the fallbacks a missing unit means that no precision could be found, and the build is
  // refused before metrics are gathered.
  if (maxUnit == DTU_NONE || minUnit == DTU_NONE) return false;
  CEventArrayMetrics* metrics = GetMetrics(true);
  const DateDensityMap& map = metrics->DensityMap(start, end);
  return axis.BuildOptimized(start, end, &map, length, maximum, automatic, autoBreaks, minUnit, maxUnit,
                             unitChanged);
}

bool CReportEngine::IsFirstAxis(const tagBIGDATETIME& start, const tagBIGDATETIME& end) {
  // False only when the previous metrics held at least one event and the axis has already been
  // built for these same dates.
  return !(m_previousMetrics && m_previousMetrics->GetCount() >= 1 && m_axis.HaveBuiltAxis(start, end));
}

// The answer depends on two tests. An ordinary timescale gives 0, or 6 when a last event starts
// after the end and could be, but is not, a milestone. A relative timescale gives 4 and 5 in those
// cases. The start date plays no part.
int CReportEngine::DetermineTimescaleRoundingAlgorithm(const tagBIGDATETIME&, const tagBIGDATETIME& end) {
  bool open = false;
  if (m_currentMetrics) {
    for (cEVENT* ev : m_currentMetrics->GetLatestEndEvents()) {
      CGBaseEvent* gev = GraphicEvent(*ev);
      if (gev != nullptr && ev->start_date() > end && !gev->IsMilestone() && gev->CanBeMilestone()) {
        open = true;
        break;
      }
    }
  }
  if (open) return m_bRelativeTimescale ? 5 : 6;
  return m_bRelativeTimescale ? 4 : 0;
}

TimescaleSpan CReportEngine::ComputeTimescaleSpan(CChartObject& object) const {
  TimescaleSpan span;
  const CTRect<double> b = object.bounds();
  span.start = m_axis.GetDateFromPosSlow(b.left);
  // The middle is read from the axis separately and not averaged from the two dates, because
  // breaks can make the scale uneven. An object from 2 to 6 is sampled at 4.
  span.middle = m_axis.GetDateFromPosSlow(b.left + 0.5 * b.Width());
  span.end = m_axis.GetDateFromPosSlow(b.right);
  const CBigNumber units = span.end.ToUnits(m_axis.GetPrimaryUnitType()) - span.start.ToUnits(m_axis.GetPrimaryUnitType());
  span.length = units.ToDouble();
  span.valid = true;
  return span;
}

// ---------------------------------------------------------------- breaks

void CReportEngine::GetVisibleEventDates(std::vector<tagBIGDATETIME>& dates) {
  dates.clear();
  const tagBIGDATETIME first = m_axis.GetStartDate(), last = m_axis.GetEndDate();
  const bool ends = !(GetID() == KvnTypes::KVN_RT_FLAG_CHART && !GetShowEndDateConnector());
  for (int i = 0; i < BrosLength(); ++i) {
    const CGBaseEvent* gev = GetBros(i);
    if (gev == nullptr) continue;
    tagBIGDATETIME s = gev->GetStartDate(), e = ends ? gev->GetEndDate() : gev->GetStartDate();
    // Dates are clipped to the axis, so an event running from November into the next year on an
    // axis that ends in December adds November and the axis end. A single moment is added once.
    if (!(first < s)) s = first;
    if (!(e < last)) e = last;
    dates.push_back(s);
    if (e != s) dates.push_back(e);
  }
}

bool CReportEngine::FindBreakSpan(const tagBIGDATETIME& date, tagBIGDATETIME& from, tagBIGDATETIME& to) {
  std::vector<tagBIGDATETIME> dates;
  GetVisibleEventDates(dates);
  // With no visible events there is nothing to bound a break, so the search fails before the axis
  // is asked.
  return !dates.empty() && m_axis.FindBreakSpan(dates, date, from, to);
}

bool CReportEngine::InsertBreak(const tagBIGDATETIME& date, bool resize, bool dryRun) {
  tagBIGDATETIME from, to;
  if (!FindBreakSpan(date, from, to)) return false;
  // The dry run ends once a span is found, before anything is changed.
  if (dryRun) return true;
  double t0 = 0, t1 = 0;
  // A temporary break fits the span to whole tics, and the dates are then read back from those
  // tics, so the real break starts and ends on tic positions.
  CBreak(&m_axis, from, to).GetRangeAsWhole(t0, t1);
  const tagBIGDATETIME a = m_axis.TicToDate(t0), b = m_axis.TicToDate(t1);
  // The span's length on the axis as it was: once the break is in, the
  // tics around it no longer measure the plain scale.
  const double before = m_axis.GetLength(), cut = m_axis.GetTicSpanLength() * (t1 - t0);
  const double length = m_axis.AddBreak(&a, &b, true);
  // The removed stretch is replaced by the break's own length. On an axis 10 long with tics of
  // 0.5, a span from tic 2 to tic 8 cuts 3; if the break takes 0.4, the axis becomes 7.4.
  if (resize) m_axis.SetLength(before - cut + length);
  m_axis2.CopyTimescale(m_axis);
  m_vector.reset();
  return true;
}

bool CReportEngine::DeleteBreak(const tagBIGDATETIME& date, bool resize, bool dryRun) {
  // The trial deletes the break from a copy, and the resulting right edge must be below 240. The
  // chart's own axis is unchanged.
  if (dryRun) {
    CDeviceAxis copy(m_axis);
    return copy.DeleteBreak(date, resize) && copy.right < 240.0;
  }
  // If there is no break to delete, the second axis and the cached drawing are left as they are.
  if (!m_axis.DeleteBreak(date, resize)) return false;
  m_axis2.CopyTimescale(m_axis);
  m_vector.reset();
  return true;
}
