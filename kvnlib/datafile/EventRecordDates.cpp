/*
 * Chooses the start and end dates for an event record from the dates the user entered and the
 * event's own. Entered dates win when either has a year; otherwise the event's dates are used, cut
 * to the precision entered. Both functions make the same test, so start and end come from the same
 * source.
 */
#include "kvnlib/datafile/EventRecordDates.h"

#include "kvnlib/foundation/DateUnits.h"

namespace kvn::datafile {

namespace {

tagBIGDATETIME UserStartOrOpenEnd(const tagBIGDATETIME& userStart, const tagBIGDATETIME& userEnd,
                                  const tagBIGDATETIME& start, const tagBIGDATETIME& end) {
  // With nothing entered and equal dates, the start takes the maximum date but keeps the entered
  // time.
  if (userStart.date.IsEmpty() && userEnd.date.IsEmpty() && start.date == end.date) {
    tagBIGDATETIME open = userStart;
    open.date = BIGDATE::GetMaxValue();
    return open;
  }
  return userStart;
}

// value with every unit finer than the finest unit of reference cleared.
tagBIGDATETIME CutToPrecision(tagBIGDATETIME value, const tagBIGDATETIME& reference) {
  // Runs from seconds towards coarser units and stops at the first non-zero one: a reference time
  // of 14:30:00 clears only the seconds.
  for (int unit = DTU_SECONDS; unit != DTU_NONE; unit = GetCoarserUnit(unit)) {
    if (reference.GetUnitValue(unit) != 0) break;
    value.SetUnitValue(unit, 0);
  }
  return value;
}

}  // namespace

tagBIGDATETIME EventRecordStartDate(const tagBIGDATETIME& userStart, const tagBIGDATETIME& userEnd,
                                    const tagBIGDATETIME& start, const tagBIGDATETIME& end) {
  const tagBIGDATETIME u = UserStartOrOpenEnd(userStart, userEnd, start, end);
  if (u.date.year != 0 || userEnd.date.year != 0) return u;
  return CutToPrecision(start, u);
}

tagBIGDATETIME EventRecordEndDate(const tagBIGDATETIME& userStart, const tagBIGDATETIME& userEnd,
                                  const tagBIGDATETIME& start, const tagBIGDATETIME& end) {
  const tagBIGDATETIME u = UserStartOrOpenEnd(userStart, userEnd, start, end);
  if (u.date.year != 0 || userEnd.date.year != 0) return userEnd;
  return CutToPrecision(end, userEnd);
}

}  // namespace kvn::datafile
