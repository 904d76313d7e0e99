#pragma once
// A fuzzy date's interpretation worked out from its dates and times
// without its cached copy: for every value but the present it follows from
// them alone, so reading it needs no allocation. The present's dates are
// today's as of when it was interpreted, which only the cached copy knows.
#include "kvnlib/foundation/CFuzzyDateTime.h"

namespace kvn::fuzzy {

struct InterpretedDates {
  BIGDATE low;
  BIGDATE high;
};

inline InterpretedDates InterpretationOf(const CFuzzyDate& value) {
  if (value.IsPresent()) {
    const CFuzzyDate& cached = value.CFuzzyDate::GetInterpreted();
    return {cached.GetLow(), cached.GetHigh()};
  }
  const BIGDATE& low = value.GetLow();
  const BIGDATE& high = value.GetHigh();
  return {low.GetEarliest(), high.IsEmpty() ? low.GetLatest() : high.GetLatest()};
}

struct InterpretedInstants {
  tagBIGDATETIME low;
  tagBIGDATETIME high;
};

inline InterpretedInstants InterpretationOf(const CFuzzyDateTime& value) {
  if (value.IsPresent()) {
    const CFuzzyDateTime& cached = value.GetInterpreted();
    return {tagBIGDATETIME(cached.GetLow(), cached.GetLowTime()),
            tagBIGDATETIME(cached.GetHigh(), cached.GetHighTime())};
  }
  const InterpretedDates dates = InterpretationOf(static_cast<const CFuzzyDate&>(value));
  // A single time on a single day covers that minute (or second) to its end.
  const BIGTIME& lowTime = value.GetLowTime();
  const BIGTIME& highTime = value.GetHighTime();
  const BIGTIME& high = !highTime.IsEmpty() ? highTime : (dates.low == dates.high ? lowTime : highTime);
  return {tagBIGDATETIME(dates.low, lowTime.GetEarliest()), tagBIGDATETIME(dates.high, high.GetLatest())};
}

}  // namespace kvn::fuzzy
