#pragma once
// The units in which dates are measured and moved. A larger number is a
// finer unit. Callers store the values as 32-bit integers.

enum DATETIME_UNIT_TYPES : int {
  DTU_NONE = 0,
  DTU_YEARS = 1,
  DTU_QUARTERS = 2,
  DTU_MONTHS = 3,
  DTU_WEEKS = 4,
  DTU_DAYS = 5,
  DTU_HOURS = 6,
  DTU_MINUTES = 7,
  DTU_SECONDS = 8,
};

constexpr int DATETIME_UNIT_COUNT = 9;  // including DTU_NONE

// True for the units 1..8.
constexpr bool IsDateUnit(int unit) { return unit >= DTU_YEARS && unit <= DTU_SECONDS; }

// The chain from years down runs years, months, days, hours, minutes,
// seconds; quarters and weeks stand beside it. Units outside 0..8 give none.
DATETIME_UNIT_TYPES GetCoarserUnit(int unit);
DATETIME_UNIT_TYPES GetFinerUnit(int unit);

// "Unknown", "Years", "Quarters", "Months", "Weeks", "Days", "Hours",
// "Minutes", "Seconds"; "Unknown" for a unit outside 0..8.
const char* GetUnitDisplayName(int unit);
