/*
 * Answers unit questions by table lookup, with the unit number as the index. Each function checks
 * the range first, so a stray stored integer gives DTU_NONE or "Unknown" instead of a read outside
 * the table.
 */
#include "kvnlib/foundation/DateUnits.h"

namespace {

// The rows must stay in the order of the enum values.
constexpr DATETIME_UNIT_TYPES kCoarser[DATETIME_UNIT_COUNT] = {
    DTU_NONE,   // none
    DTU_NONE,   // years
    DTU_YEARS,  // quarters
    DTU_YEARS,  // months
    DTU_MONTHS, // weeks
    DTU_MONTHS, // days
    DTU_DAYS,   // hours
    DTU_HOURS,  // minutes
    DTU_MINUTES // seconds
};

// Not the reverse of kCoarser: quarters step down to days, but days step up to months.
constexpr DATETIME_UNIT_TYPES kFiner[DATETIME_UNIT_COUNT] = {
    DTU_NONE,     // none
    DTU_MONTHS,   // years
    DTU_DAYS,     // quarters
    DTU_DAYS,     // months
    DTU_HOURS,    // weeks
    DTU_HOURS,    // days
    DTU_MINUTES,  // hours
    DTU_SECONDS,  // minutes
    DTU_NONE      // seconds
};

constexpr const char* kDisplayNames[DATETIME_UNIT_COUNT] = {
    "Unknown", "Years", "Quarters", "Months", "Weeks", "Days", "Hours", "Minutes", "Seconds"};

}  // namespace

DATETIME_UNIT_TYPES GetCoarserUnit(int unit) {
  return (unit >= 0 && unit < DATETIME_UNIT_COUNT) ? kCoarser[unit] : DTU_NONE;
}

DATETIME_UNIT_TYPES GetFinerUnit(int unit) {
  return (unit >= 0 && unit < DATETIME_UNIT_COUNT) ? kFiner[unit] : DTU_NONE;
}

const char* GetUnitDisplayName(int unit) {
  return (unit >= 0 && unit < DATETIME_UNIT_COUNT) ? kDisplayNames[unit] : kDisplayNames[0];
}
