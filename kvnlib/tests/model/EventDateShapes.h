#pragma once
// Dates and durations of every shape a file can give an event, and
// everything an event shows of its dates, as one text: the entered start
// and end (every stored bit of their times), the instants, the duration
// unit by unit, the unit a bare duration number counts in and the answers
// built on them; then what the interpreted dates give once they are asked
// for, and the dates as the event's properties write them. Two events
// whose transcripts are equal answer every date question alike.
#include <cstdint>
#include <optional>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "kvnlib/model/cEVENT.h"

namespace kvntest {

inline void WriteDateValue(std::ostream& out, const BIGDATE& d) {
  out << d.year << '/' << static_cast<int>(d.month) << '/' << static_cast<int>(d.day);
}

inline void WriteDateTimeValue(std::ostream& out, const tagBIGDATETIME& v) {
  WriteDateValue(out, v.date);
  out << 'T' << v.time.bits << '+' << static_cast<int>(v.time.dayCarry);
}

inline void WriteEnteredDate(std::ostream& out, const CFuzzyDateTime& v) {
  WriteDateValue(out, v.GetLow());
  out << 'T' << v.GetLowTime().bits << '-';
  WriteDateValue(out, v.GetHigh());
  out << 'T' << v.GetHighTime().bits;
}

inline CFuzzyDateTime EnteredDate(const BIGDATE& low, const BIGTIME& lowTime, const BIGDATE& high = BIGDATE(),
                                  const BIGTIME& highTime = BIGTIME()) {
  CFuzzyDateTime v;
  v.SetUninterpreted(low, lowTime, high, highTime);
  return v;
}

inline BIGTIME ClockTime(int hour, int minute = -1, int second = -1) {
  BIGTIME t;
  t.Set(hour + 1, minute + 1, second + 1, 0);
  return t;
}

// Dates of every shape a file can give.
inline std::vector<std::pair<std::string, CFuzzyDateTime>> EventDateShapes() {
  const BIGTIME none;
  return {
      {"blank", CFuzzyDateTime()},
      {"year", EnteredDate(BIGDATE(1850, 0, 0), none)},
      {"month", EnteredDate(BIGDATE(1999, 2, 0), none)},
      {"day", EnteredDate(BIGDATE(2000, 1, 31), none)},
      {"leap day", EnteredDate(BIGDATE(2024, 2, 29), none)},
      {"BCE day", EnteredDate(BIGDATE(-4999, 3, 17), none)},
      {"BCE year", EnteredDate(BIGDATE(-1, 0, 0), none)},
      {"hour", EnteredDate(BIGDATE(2000, 1, 1), ClockTime(12))},
      {"minute", EnteredDate(BIGDATE(2000, 12, 31), ClockTime(23, 59))},
      {"second", EnteredDate(BIGDATE(1970, 6, 15), ClockTime(0, 0, 1))},
      {"time only", EnteredDate(BIGDATE(), ClockTime(9, 30))},
      {"range", EnteredDate(BIGDATE(1900, 0, 0), none, BIGDATE(1910, 0, 0))},
      {"range with times", EnteredDate(BIGDATE(1900, 5, 1), ClockTime(8, 0), BIGDATE(1900, 5, 3), ClockTime(17, 0))},
      {"present", CFuzzyDateTime(CFuzzyDate::PresentValue)},
      {"present with time", EnteredDate(CFuzzyDate::PresentValue.GetLow(), ClockTime(10, 15))},
      {"present low, high date", EnteredDate(CFuzzyDate::PresentValue.GetLow(), none, BIGDATE(2030, 1, 1))},
      {"open-end marker", EnteredDate(BIGDATE::GetMaxValue(), none)},
  };
}

// Durations a file can give: none (a text that did not parse), zero,
// exact and calendar units, negative, fractional, weeks and quarters.
inline std::vector<std::pair<std::string, std::optional<CDateTimeDelta>>> DurationShapes() {
  auto delta = [](const char* text) {
    CDateTimeDelta d;
    EXPECT_TRUE(d.Parse(text, DTU_DAYS, true)) << text;
    return d;
  };
  return {{"no parse", std::nullopt},
          {"zero", CDateTimeDelta()},
          {"0 days", delta("0 days")},
          {"3 days", delta("3 days")},
          {"calendar", delta("1 year 4 months 14 days")},
          {"hours", delta("5 hours 30 minutes")},
          {"seconds", delta("45 seconds")},
          {"negative", delta("-2 days")},
          {"fraction", delta("1.5 years")},
          {"weeks", delta("2 weeks")},
          {"quarter", delta("1 quarter")}};
}

inline std::string EventDatesTranscript(const cEVENT& event) {
  std::ostringstream out;
  out << "entered ";
  WriteEnteredDate(out, event.user_start_date());
  out << " to ";
  WriteEnteredDate(out, event.user_end_date());
  out << "\ninstants ";
  WriteDateTimeValue(out, event.start_date());
  out << " to ";
  WriteDateTimeValue(out, event.end_date());
  const CDateTimeDelta& duration = event.duration();
  out << "\nduration '" << duration.Format(true) << "' zero " << duration.IsZero() << " negative "
      << event.HasNegativeDuration();
  for (int u = DTU_YEARS; u <= DTU_SECONDS; ++u)
    if (duration.Has(u)) out << ' ' << u << ':' << duration.Get(u).Trunc() << '.' << duration.Get(u).GetFraction();
  out << "\nunit " << event.DurationTextUnit() << " precision " << event.GetMaxUserPrecision(true) << ','
      << event.GetMaxUserPrecision(false) << " has " << event.HasDate() << event.HasUserEnteredDate();
  // Asking for the interpretations makes them; both events are asked alike.
  out << "\ninterpreted ";
  WriteDateTimeValue(out, event.user_start_date().GetInterpretedLow());
  WriteDateTimeValue(out, event.user_start_date().GetInterpretedHigh());
  out << " to ";
  WriteDateTimeValue(out, event.user_end_date().GetInterpretedLow());
  WriteDateTimeValue(out, event.user_end_date().GetInterpretedHigh());
  out << " copies ";
  WriteEnteredDate(out, event.user_start_date().GetInterpreted());
  WriteEnteredDate(out, event.user_end_date().GetInterpreted());
  out << " inferred ";
  WriteEnteredDate(out, event.infered_user_start_date());
  WriteEnteredDate(out, event.infered_user_end_date());
  out << "\ntexts";
  for (int id : {KvnTypes::EVENT_PROP_START_DATE, KvnTypes::EVENT_PROP_START_TIME, KvnTypes::EVENT_PROP_END_DATE,
                 KvnTypes::EVENT_PROP_END_TIME, KvnTypes::EVENT_PROP_START, KvnTypes::EVENT_PROP_END,
                 KvnTypes::EVENT_PROP_DURATION})
    out << " [" << event.Get(id) << ']';
  out << '\n';
  return out.str();
}

}  // namespace kvntest
