#pragma once
// The instants a single date with a time stands for, worked out directly:
// what a date-time value made of that low date and time alone (no high
// end) interprets as its earliest and latest instant, without building the
// value and its interpreted copies. Every date change of an event asks for
// several of these.
#include "kvnlib/foundation/BIGDATE.h"
#include "kvnlib/foundation/BIGTIME.h"
#include "kvnlib/foundation/CFuzzyDate.h"
#include "kvnlib/foundation/tagBIGDATETIME.h"

namespace kvn::event_dates {

// The present stands for today's date; other dates for their earliest or
// latest day.
inline BIGDATE FirstDayOf(const BIGDATE& date) {
  return date == CFuzzyDate::PresentValue.GetLow() ? BIGDATE::Today() : date.GetEarliest();
}
inline BIGDATE LastDayOf(const BIGDATE& date) {
  return date == CFuzzyDate::PresentValue.GetLow() ? BIGDATE::Today() : date.GetLatest();
}

// The earliest instant: the first day at the earliest moment of the time.
inline tagBIGDATETIME EarliestOfDateAndTime(const BIGDATE& date, const BIGTIME& time) {
  return tagBIGDATETIME(FirstDayOf(date), time.GetEarliest());
}

// The latest instant: the last day, at the latest moment of the time when
// the date is a single day, else at the day's end.
inline tagBIGDATETIME LatestOfDateAndTime(const BIGDATE& date, const BIGTIME& time) {
  const BIGDATE last = LastDayOf(date);
  return tagBIGDATETIME(last, (FirstDayOf(date) == last ? time : BIGTIME()).GetLatest());
}

}  // namespace kvn::event_dates
