/*
 * Converts between dates and tic values on a grid that begins at S, the stored start unit cut down
 * to its unit type. The leaf classes share three schemes: years, quarters and months count
 * numbered periods plus a fraction of one, weeks count days in sevens, and days and finer units
 * work in milliseconds. A sorted registry of prototypes supplies objects by unit type, so
 * RegisterAll has to run before GetRegisteredCopy or Read can find one. A registry copy carries a
 * zeroed start buffer; Setup then fills it, and the conversions read it back through GridStart.
 */
#include "kvnlib/axis/CBaseAxisTic.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>

#include "kvnlib/foundation/DateBytes.h"

namespace {

constexpr double MS_PER_DAY = 86400000.0;

// The prototypes, sorted by unit type; they live as long as the process.
std::vector<std::unique_ptr<CBaseAxisTic>>& Registry() {
  // A function-local static is built on first use, so registration also works from static
  // initialisers, whatever their order.
  static std::vector<std::unique_ptr<CBaseAxisTic>> registry;
  return registry;
}

// The unit just finer than a unit of the span grid.
int FinerGridUnit(std::uint32_t unit) {
  // GetStartUnit and GetEndUnit just test the answer against DTU_NONE: seconds and unknown units
  // have nothing finer to clear.
  switch (unit) {
    case DTU_YEARS: return DTU_MONTHS;
    case DTU_QUARTERS:
    case DTU_MONTHS: return DTU_DAYS;
    case DTU_WEEKS:
    case DTU_DAYS: return DTU_HOURS;
    case DTU_HOURS: return DTU_MINUTES;
    case DTU_MINUTES: return DTU_SECONDS;
    default: return DTU_NONE;
  }
}

// A double clamped into the 64-bit range before it is truncated.
std::int64_t TruncClamped(double v) {
  // The limit lies below 2^63 (about 9.22e18), so the cast stays in range even for infinities.
  constexpr double lim = 9.0e18;
  // NaN differs from itself and becomes 0; clamp would pass it on to an undefined cast.
  if (!(v == v)) return 0;
  return static_cast<std::int64_t>(std::clamp(v, -lim, lim));
}

// a + b, held at the ends of the 64-bit range.
std::int64_t SatAdd(std::int64_t a, std::int64_t b) {
  std::int64_t r;
  // Overflow needs two addends of the same sign, so the sign of b tells which end was passed.
  if (__builtin_add_overflow(a, b, &r)) return b > 0 ? INT64_MAX : INT64_MIN;
  return r;
}

// Rounds toward minus infinity: -1 ms over 86400000 gives day -1, which leaves the remainder
// 86399999 instead of a negative time of day.
std::int64_t FloorDiv(std::int64_t a, std::int64_t b) {
  std::int64_t q = a / b;
  if ((a % b != 0) && ((a < 0) != (b < 0))) --q;
  return q;
}

std::int64_t DayOf(const tagBIGDATETIME& d) { return d.date.GetDayNumber(); }
double MsOf(const tagBIGDATETIME& d) { return static_cast<double>(d.time.GetTotalMilliseconds()); }

// The first day of a numbered year, quarter or month.
BIGDATE FirstDay(BIGDATE p) {
  // A date of year precision has month 0; January gives it a definite first day.
  if (p.month == 0) p.month = 1;
  p.day = 1;
  return p;
}

// Shared by years, quarters and months: whole periods from S, then the
// fraction of the period's days.
bool PeriodTicToUnit(const tagBIGDATETIME& s, long long k, double x, int period, void* out) {
  if (!out) return false;
  // Two years per span from 2020 with x = 1.25: kx = 2.5, n = 2, the period is 2022, and half of
  // its 365 days truncates to 182, which gives 2 July 2022. A negative kx truncates toward zero,
  // so its negative fraction counts days back from the first day of period n.
  const double kx = static_cast<double>(k) * x;
  const std::int64_t n = TruncClamped(kx);
  BIGDATE first;
  switch (period) {
    case BIGDATE::YEAR: first = FirstDay(BIGDATE::FromYearNumber(SatAdd(s.date.GetYearNumber(), n))); break;
    case BIGDATE::QUARTER: first = FirstDay(BIGDATE::FromQuarterNumber(SatAdd(s.date.GetQuarterNumber(), n))); break;
    default: first = FirstDay(BIGDATE::FromMonthNumber(SatAdd(s.date.GetMonthNumber(), n))); break;
  }
  // Taken from the target period and not from S, as years, quarters and months differ in length.
  const std::int64_t days = first.GetDaysInPeriod(period);
  const std::int64_t day =
      SatAdd(first.GetDayNumber(), TruncClamped(static_cast<double>(days) * (kx - static_cast<double>(n))));
  auto* r = static_cast<tagBIGDATETIME*>(out);
  *r = tagBIGDATETIME(BIGDATE::FromDayNumber(day));
  return true;
}

// Years, quarters and months: whole periods from S plus the fraction of D's
// period that has passed (for months, from its first to its last day).
double PeriodUnitToTic(const tagBIGDATETIME& s, const tagBIGDATETIME& d, long long k, int period) {
  auto number = [period](const BIGDATE& b) {
    switch (period) {
      case BIGDATE::YEAR: return b.GetYearNumber();
      case BIGDATE::QUARTER: return b.GetQuarterNumber();
      default: return b.GetMonthNumber();
    }
  };
  double offset = static_cast<double>(d.date.GetOffsetInPeriod(BIGDATE::DAY, period));
  double days = static_cast<double>(d.date.GetDaysInPeriod(period));
  if (period == BIGDATE::MONTH) offset -= 1, days -= 1;
  const double kd = static_cast<double>(k);
  // Both parts are divided by k: at two years per span, 2020 to a point halfway through 2023 is 3
  // / 2 + 0.5 / 2 = 1.75.
  return static_cast<double>(number(d.date) - number(s.date)) / kd + offset / days / kd;
}

// Hours, minutes and seconds: whole days and the time of day from S plus
// k·x units of msPerUnit milliseconds each.
bool TimeTicToUnit(const tagBIGDATETIME& s, long long k, double x, double msPerUnit, bool toMilliseconds,
                   void* out) {
  if (!out) return false;
  // S at 22:00 with three hours per span and x = 1: 79200000 + 10800000 = 90000000 ms, which
  // splits into 1 day and 3600000 ms, so 01:00 on the next day.
  const std::int64_t total = TruncClamped(MsOf(s) + static_cast<double>(k) * x * msPerUnit);
  const std::int64_t days = FloorDiv(total, 86400000);
  const std::int64_t ms = total - days * 86400000;
  auto* r = static_cast<tagBIGDATETIME*>(out);
  r->date = BIGDATE::FromDayNumber(SatAdd(DayOf(s), days));
  // Without toMilliseconds the division drops the part below a second. Since ms lies in
  // 0..86399999, it drops downward for dates before S as well.
  r->time = toMilliseconds ? BIGTIME::FromTotalMilliseconds(ms) : BIGTIME::FromTotalSeconds(ms / 1000);
  // The days passed are already in the date; a carry left in the time would count them twice.
  r->time.dayCarry = 0;
  return true;
}

}  // namespace

CBaseAxisTic::CBaseAxisTic(const CBaseAxisTic& other) = default;
CBaseAxisTic& CBaseAxisTic::operator=(const CBaseAxisTic& other) = default;

// Objects fresh from New have no buffer and take just the span; those from GetRegisteredCopy take
// the start unit too. The span is stored as given and must not be zero, since UnitToTic divides by
// it.
void CBaseAxisTic::Setup(const tagBIGDATETIME* startUnit, long long unitsPerTicSpan) {
  if (!m_startUnit.empty() && startUnit) {
    unsigned char bytes[START_UNIT_SIZE];
    startUnit->ToBytes(bytes);
    std::memcpy(m_startUnit.data(), bytes, std::min<std::size_t>(m_startUnit.size(), START_UNIT_SIZE));
  }
  m_unitsPerTicSpan = unitsPerTicSpan;
}

tagBIGDATETIME CBaseAxisTic::StartDate() const {
  // A missing buffer yields a default date, so GridStart still has a value to work on.
  if (m_startUnit.size() < START_UNIT_SIZE) return {};
  return tagBIGDATETIME::FromBytes(m_startUnit.data());
}

bool CBaseAxisTic::GetStartUnit(tagBIGDATETIME& out) const {
  tagBIGDATETIME s = StartDate();
  const int finer = FinerGridUnit(m_unitType);
  if (finer != DTU_NONE) s.ClearFinerUnits(static_cast<int>(m_unitType));
  // Filling the cleared parts with their earliest values gives S a definite day and time: 15 March
  // 2024 on a month grid becomes 1 March 2024.
  out = s.GetEarliest();
  return true;
}

bool CBaseAxisTic::GetEndUnit(double tic, tagBIGDATETIME& out) const {
  tagBIGDATETIME d;
  if (!TicToUnit(tic, &d)) return false;
  // The date is cut to its unit first so that GetLatest has parts to fill: a day tic that lands on
  // 12 March 10:00 gives the end of 12 March.
  if (FinerGridUnit(m_unitType) != DTU_NONE) d.ClearFinerUnits(static_cast<int>(m_unitType));
  out = d.GetLatest();
  return true;
}

// A failed write can leave part of a record in the stream; nothing is rewound.
const CBaseAxisTic* CBaseAxisTic::Write(std::FILE* stream) const {
  if (!stream) return nullptr;
  unsigned char head[16];
  kvn::datebytes::PutI32(head, static_cast<std::int32_t>(m_unitType));
  kvn::datebytes::PutI32(head + 4, static_cast<std::int32_t>(m_sizeUnit));
  kvn::datebytes::PutI64(head + 8, m_unitsPerTicSpan);
  if (std::fwrite(head, 1, sizeof head, stream) != sizeof head) return nullptr;
  // An object without a buffer still writes m_sizeUnit bytes, all zero, so the record keeps its 35
  // bytes and Read can take it.
  std::vector<unsigned char> unit(m_sizeUnit, 0);
  std::memcpy(unit.data(), m_startUnit.data(), std::min<std::size_t>(m_startUnit.size(), unit.size()));
  if (std::fwrite(unit.data(), 1, unit.size(), stream) != unit.size()) return nullptr;
  return this;
}

std::unique_ptr<CBaseAxisTic> CBaseAxisTic::Read(std::FILE* stream) {
  if (!stream) return nullptr;
  unsigned char head[16];
  if (std::fread(head, 1, sizeof head, stream) != sizeof head) return nullptr;
  // The type picks the class, and the copy comes with a start buffer of its own size for the last
  // read to fill.
  auto tic = GetRegisteredCopy(static_cast<std::uint32_t>(kvn::datebytes::GetI32(head)));
  // Checked before the start unit is read, because a record of another size would shift whatever
  // follows it.
  if (!tic || static_cast<std::uint32_t>(kvn::datebytes::GetI32(head + 4)) != tic->m_sizeUnit) return nullptr;
  tic->m_unitsPerTicSpan = kvn::datebytes::GetI64(head + 8);
  if (std::fread(tic->m_startUnit.data(), 1, tic->m_startUnit.size(), stream) != tic->m_startUnit.size())
    return nullptr;
  return tic;
}

void CBaseAxisTic::Register(const CBaseAxisTic* prototype) {
  if (!prototype) return;
  auto& reg = Registry();
  const auto it = std::lower_bound(reg.begin(), reg.end(), prototype->m_unitType,
                                   [](const std::unique_ptr<CBaseAxisTic>& p, std::uint32_t u) {
                                     return p->m_unitType < u;
                                   });
  // The first registration wins, so RegisterAll can be repeated; inserting at the lower bound
  // keeps the order that both searches rely on.
  if (it != reg.end() && (*it)->m_unitType == prototype->m_unitType) return;
  // Stores a new object and not the caller's pointer, so the prototype may be a local that ends
  // with the call.
  reg.insert(it, std::unique_ptr<CBaseAxisTic>(prototype->New()));
}

std::unique_ptr<CBaseAxisTic> CBaseAxisTic::GetRegisteredCopy(unsigned long unitType) {
  const auto& reg = Registry();
  const auto it = std::lower_bound(reg.begin(), reg.end(), unitType,
                                   [](const std::unique_ptr<CBaseAxisTic>& p, unsigned long u) {
                                     return p->m_unitType < u;
                                   });
  if (it == reg.end() || (*it)->m_unitType != unitType) return nullptr;
  // New gives a span of 1 and no buffer, and no setting of the prototype carries over. The buffer
  // added next is what lets Setup store a start unit and UnitToTic answer.
  std::unique_ptr<CBaseAxisTic> copy((*it)->New());
  copy->m_startUnit.assign(copy->m_sizeUnit, 0);
  return copy;
}

std::size_t CBaseAxisTic::RegisteredCount() { return Registry().size(); }

void CBaseAxisTic::RegisterAll() {
  CYearAxisTic::Register();
  CQuarterAxisTic::Register();
  CMonthAxisTic::Register();
  CWeekAxisTic::Register();
  CDayAxisTic::Register();
  CHourAxisTic::Register();
  CMinuteAxisTic::Register();
  CSecondAxisTic::Register();
}

// ---- the eight unit types ----

#define KVN_TIC_ARGS_OK(date) \
  if (!(date) || m_startUnit.empty()) return false;

// The pointer must refer to a tagBIGDATETIME, here and in the other leaf classes, since the cast
// is unchecked.
bool CYearAxisTic::UnitToTic(const void* date, double& tic) const {
  KVN_TIC_ARGS_OK(date)
  tic = PeriodUnitToTic(GridStart(), *static_cast<const tagBIGDATETIME*>(date), m_unitsPerTicSpan, BIGDATE::YEAR);
  return true;
}
bool CYearAxisTic::TicToUnit(double tic, void* date) const {
  return PeriodTicToUnit(GridStart(), m_unitsPerTicSpan, tic, BIGDATE::YEAR, date);
}

bool CQuarterAxisTic::UnitToTic(const void* date, double& tic) const {
  KVN_TIC_ARGS_OK(date)
  tic = PeriodUnitToTic(GridStart(), *static_cast<const tagBIGDATETIME*>(date), m_unitsPerTicSpan, BIGDATE::QUARTER);
  return true;
}
bool CQuarterAxisTic::TicToUnit(double tic, void* date) const {
  return PeriodTicToUnit(GridStart(), m_unitsPerTicSpan, tic, BIGDATE::QUARTER, date);
}

bool CMonthAxisTic::UnitToTic(const void* date, double& tic) const {
  KVN_TIC_ARGS_OK(date)
  tic = PeriodUnitToTic(GridStart(), *static_cast<const tagBIGDATETIME*>(date), m_unitsPerTicSpan, BIGDATE::MONTH);
  return true;
}
// At one month per span, tic 0.5 in a 31-day month is 15.5 days, truncated to 15 after the first:
// the 16th.
bool CMonthAxisTic::TicToUnit(double tic, void* date) const {
  return PeriodTicToUnit(GridStart(), m_unitsPerTicSpan, tic, BIGDATE::MONTH, date);
}

// The day difference already holds the days into the week, so the fraction
// of the week is counted once, through it.
bool CWeekAxisTic::UnitToTic(const void* date, double& tic) const {
  KVN_TIC_ARGS_OK(date)
  const auto& d = *static_cast<const tagBIGDATETIME*>(date);
  const tagBIGDATETIME s = GridStart();
  // At two weeks per span, 21 days after S is 21 / 14 = 1.5. The day numbers are subtracted as
  // integers, so large ones lose no precision.
  tic = static_cast<double>(DayOf(d) - DayOf(s)) / (7.0 * static_cast<double>(m_unitsPerTicSpan));
  return true;
}
// Whole days from S; weeks carry no time of day.
bool CWeekAxisTic::TicToUnit(double tic, void* date) const {
  if (!date) return false;
  const tagBIGDATETIME s = GridStart();
  // Truncates to whole days: at one week per span, tic 0.5 is 3.5 days and gives day 3.
  const std::int64_t days = TruncClamped(7.0 * static_cast<double>(m_unitsPerTicSpan) * tic);
  *static_cast<tagBIGDATETIME*>(date) = tagBIGDATETIME(BIGDATE::FromDayNumber(SatAdd(DayOf(s), days)));
  return true;
}

bool CDayAxisTic::UnitToTic(const void* date, double& tic) const {
  KVN_TIC_ARGS_OK(date)
  const auto& d = *static_cast<const tagBIGDATETIME*>(date);
  const tagBIGDATETIME s = GridStart();
  const double k = static_cast<double>(m_unitsPerTicSpan);
  // The time of S is not subtracted, because GridStart has cut S to a whole day: noon two days on,
  // at one day per span, is 2 + 0.5.
  tic = static_cast<double>(DayOf(d) - DayOf(s)) / k + (MsOf(d) / MS_PER_DAY) / k;
  return true;
}
bool CDayAxisTic::TicToUnit(double tic, void* date) const {
  return TimeTicToUnit(GridStart(), m_unitsPerTicSpan, tic, MS_PER_DAY, true, date);
}

namespace {
// Here perDay is the number of units in a day. In hours with k = 3, 06:00 to 09:00 on the next day
// is (24 + 3) / 3 = 9; an earlier time of day makes the second term negative and offsets the day
// count.
double TimeUnitToTic(const tagBIGDATETIME& s, const tagBIGDATETIME& d, double perDay, long long k) {
  return (static_cast<double>(DayOf(d) - DayOf(s)) * perDay + (MsOf(d) - MsOf(s)) / MS_PER_DAY * perDay) /
         static_cast<double>(k);
}
}  // namespace

bool CHourAxisTic::UnitToTic(const void* date, double& tic) const {
  KVN_TIC_ARGS_OK(date)
  tic = TimeUnitToTic(GridStart(), *static_cast<const tagBIGDATETIME*>(date), 24, m_unitsPerTicSpan);
  return true;
}
// The false flag drops milliseconds from the result, as for minutes; days and seconds keep them.
bool CHourAxisTic::TicToUnit(double tic, void* date) const {
  return TimeTicToUnit(GridStart(), m_unitsPerTicSpan, tic, 3600000.0, false, date);
}

bool CMinuteAxisTic::UnitToTic(const void* date, double& tic) const {
  KVN_TIC_ARGS_OK(date)
  tic = TimeUnitToTic(GridStart(), *static_cast<const tagBIGDATETIME*>(date), 1440, m_unitsPerTicSpan);
  return true;
}
bool CMinuteAxisTic::TicToUnit(double tic, void* date) const {
  return TimeTicToUnit(GridStart(), m_unitsPerTicSpan, tic, 60000.0, false, date);
}

bool CSecondAxisTic::UnitToTic(const void* date, double& tic) const {
  KVN_TIC_ARGS_OK(date)
  tic = TimeUnitToTic(GridStart(), *static_cast<const tagBIGDATETIME*>(date), 86400, m_unitsPerTicSpan);
  return true;
}
bool CSecondAxisTic::TicToUnit(double tic, void* date) const {
  return TimeTicToUnit(GridStart(), m_unitsPerTicSpan, tic, 1000.0, true, date);
}
