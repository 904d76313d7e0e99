#pragma once
// The texts of dates and durations as project XML files store them, turned
// into the texts readers of a task get: dates in ISO 8601 without time zone
// or fraction ("2011-05-01T08:00:00"), durations in words ("3 days",
// "4 hours").
#include <optional>
#include <string>
#include <string_view>

namespace kvn::project {

// The text without blanks, tabs, carriage returns and line feeds at its
// ends.
std::string_view TrimmedProjectText(std::string_view text);

// A stored date and time ("2011-05-01T08:00:00", also without seconds or
// time, with a fraction or a zone, which are dropped) as
// "YYYY-MM-DDTHH:MM:SS" or, without a time, "YYYY-MM-DD". No value for a
// text that is not such a date or names no day of the calendar.
std::optional<std::string> IsoDateText(std::string_view stored);

// A stored ISO 8601 duration ("PT16H0M0S", "P2DT4H", "-PT30M") in minutes,
// a day counted as minutesPerDay (working time) and a week as five days.
// No value for a text that is not such a duration.
std::optional<double> DurationMinutes(std::string_view stored, int minutesPerDay);

// Minutes in words: whole working days as days, else whole hours as hours,
// else minutes (at most two decimals).
std::string DurationWords(double minutes, int minutesPerDay);

}  // namespace kvn::project
