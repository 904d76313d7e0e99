#include "kvnlib/foundation/CDateTimeDelta.h"

#include <cctype>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <limits>

#include "kvnlib/foundation/Calendar.h"
#include "kvnlib/foundation/DateBytes.h"
#include "kvnlib/foundation/DateMath.h"
#include "kvnlib/foundation/UnitWords.h"
#include "kvnlib/foundation/WholeUnitCounts.h"
#include "kvnlib/foundation/tagBIGDATETIME.h"

namespace {

bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

// Letters of a unit word; bytes of non-ASCII characters count as letters.
bool IsWordChar(char c) {
  const auto u = static_cast<unsigned char>(c);
  return u >= 0x80 || std::isalpha(u) != 0;
}

// The years' scaled counts are exact only this far from the origin.
constexpr std::int64_t kYearStartLimit = 100000000;

// No part of its year has passed: its month and day are January the first
// (or missing) and its hour, minute and second are zero (or missing), so
// that its count of years has no fraction.
bool AtYearStart(const tagBIGDATETIME& v) {
  auto none = [](int stored) { return stored == 0 || stored == 1; };
  return v.date.month <= 1 && v.date.day <= 1 && none(v.time.GetHour()) && none(v.time.GetMinute()) &&
         none(v.time.GetSecond()) && v.date.year <= kYearStartLimit && v.date.year >= -kYearStartLimit;
}

}  // namespace

CDateTimeDelta::CDateTimeDelta(const CBigNumber& count, DATETIME_UNIT_TYPES unit) {
  if (IsDateUnit(unit) && !count.IsZeroValue()) Set(unit, count);
}

void CDateTimeDelta::Set(int unit, const CBigNumber& count) {
  if (!IsDateUnit(unit)) return;
  Count(unit) = count;
  present_ = static_cast<std::uint16_t>(present_ | (1u << unit));
}

int CDateTimeDelta::GetUnitCount() const {
  int n = 0;
  for (int u = DTU_YEARS; u <= DTU_SECONDS; ++u) n += Has(u) ? 1 : 0;
  return n;
}

CDateTimeDelta& CDateTimeDelta::operator+=(const CDateTimeDelta& other) {
  for (int u = DTU_YEARS; u <= DTU_SECONDS; ++u) {
    if (!other.Has(u)) continue;
    if (Has(u))
      Count(u) += other.Count(u);
    else
      Set(u, other.Count(u));
  }
  return *this;
}

CDateTimeDelta CDateTimeDelta::operator+(const CDateTimeDelta& other) const {
  CDateTimeDelta r = *this;
  return r += other;
}

void CDateTimeDelta::Negate() {
  for (int u = DTU_YEARS; u <= DTU_SECONDS; ++u)
    if (Has(u) && !Count(u).IsZeroValue()) Count(u) = -Count(u);
}

void CDateTimeDelta::Clear() {
  for (CBigNumber& c : counts_) c = CBigNumber();
  present_ = 0;
}

void CDateTimeDelta::DropFractions() {
  for (int u = DTU_YEARS; u <= DTU_SECONDS; ++u)
    if (Has(u)) Count(u).ClearFraction();
}

bool CDateTimeDelta::IsZero() const {
  for (int u = DTU_YEARS; u <= DTU_SECONDS; ++u)
    if (Has(u) && !Count(u).IsZeroValue()) return false;
  return true;
}

bool CDateTimeDelta::IsNegative() const {
  // A zero count has no sign to give: "-2 secs 0 Q" reads as a zero count
  // of quarters and minus two seconds, and is negative.
  for (int u = DTU_YEARS; u <= DTU_SECONDS; ++u)
    if (Has(u) && !Count(u).IsZeroValue()) return Count(u).IsNegative();
  return false;
}

DATETIME_UNIT_TYPES CDateTimeDelta::GetFinestUnit() const {
  for (int u = DTU_SECONDS; u >= DTU_YEARS; --u)
    if (Has(u)) return static_cast<DATETIME_UNIT_TYPES>(u);
  return DTU_NONE;
}

bool CDateTimeDelta::operator==(const CDateTimeDelta& other) const {
  for (int u = DTU_YEARS; u <= DTU_SECONDS; ++u)
    if (Get(u).Trunc() != other.Get(u).Trunc()) return false;
  return true;
}

int CDateTimeDelta::Compare(const CDateTimeDelta& a, const CDateTimeDelta& b) {
  const tagBIGDATETIME reference(DTU_SECONDS, 1LL);  // 1 January of year 1, 00:00:01
  const tagBIGDATETIME x = tagBIGDATETIME::AddCalendarDelta(reference, a);
  const tagBIGDATETIME y = tagBIGDATETIME::AddCalendarDelta(reference, b);
  if (x > y) return 1;
  if (x < y) return -1;
  return 0;
}

int GetSubUnitCount(const tagBIGDATETIME& date, int coarser, int finer) {
  if (coarser == DTU_QUARTERS && finer == DTU_MONTHS) return 3;
  if (coarser == DTU_WEEKS && finer == DTU_DAYS) return 7;
  if (coarser == DTU_YEARS && finer == DTU_MONTHS) return 12;
  if (coarser == DTU_MONTHS && finer == DTU_DAYS) {
    const int days = GetDaysInMonth(date.date.month, date.date.year);
    return days > 0 ? days : 0;
  }
  if (coarser == DTU_DAYS && finer == DTU_HOURS) return 24;
  if (coarser == DTU_HOURS && finer == DTU_MINUTES) return 60;
  if (coarser == DTU_MINUTES && finer == DTU_SECONDS) return 60;
  return 0;
}

tagBIGDATETIME tagBIGDATETIME::AddCalendarDelta(const tagBIGDATETIME& start, const CDateTimeDelta& delta) {
  tagBIGDATETIME result = start;
  for (int u = DTU_YEARS; u <= DTU_SECONDS; ++u) {
    if (!delta.Has(u)) continue;
    const CBigNumber& c = delta.Get(u);
    // A negative count moves as the negation of the same positive count, so
    // that -1.5 years undoes +1.5 years instead of moving too little.
    const std::int64_t sign = c.IsNegative() ? -1 : 1;
    double f = c.GetFraction();
    // Held to the 64-bit range: a count can be as large as a text spells it.
    const std::int64_t w = kvn::datemath::SatMul(kvn::datemath::SatAdd(c.GetMagnitude(), f > 0 ? 1 : 0), sign);
    switch (u) {
      case DTU_YEARS: result.AddYears(w); break;
      case DTU_QUARTERS: result.AddQuarters(w); break;
      case DTU_MONTHS: result.AddMonths(w); break;
      default: result.AddUnits(CBigNumber(w), u); break;
    }
    if (!(f > 0)) continue;
    // Carry what the rounding up overshot into the finer units.
    int k = u;
    for (int v = u + 1; v <= DTU_SECONDS && f > 0; ++v) {
      if (v == DTU_QUARTERS || v == DTU_WEEKS) continue;
      double g = GetSubUnitCount(result, k, v);
      double h = g * f - g;
      const auto carried = static_cast<std::int64_t>(std::trunc(h));
      if (k == DTU_MONTHS) {
        const tagBIGDATETIME probe =
            result - CDateTimeDelta(CBigNumber(carried * sign), static_cast<DATETIME_UNIT_TYPES>(v));
        if (probe.date.month != result.date.month) {
          g = GetSubUnitCount(probe, k, v);
          h = g * f - g;
        }
      }
      result.AddUnits(CBigNumber(carried * sign), v);
      f = -(h - std::trunc(h));
      k = v;
    }
  }
  return result;
}

CDateTimeDelta CDateTimeDelta::Normalize(const tagBIGDATETIME& start) const { return Normalize(start, true, nullptr); }

CDateTimeDelta CDateTimeDelta::NormalizeByUnitCounts(const tagBIGDATETIME& start) const {
  return Normalize(start, false, nullptr);
}

bool CDateTimeDelta::Normalize(const tagBIGDATETIME& start, CDateTimeDelta& out, tagBIGDATETIME& reached) const {
  bool known = false;
  out = Normalize(start, true, &reached, &known);
  return known;
}

bool CDateTimeDelta::NormalizeStepwise(const tagBIGDATETIME& start, CDateTimeDelta& out,
                                       tagBIGDATETIME& reached) const {
  bool known = false;
  out = Normalize(start, true, &reached, &known, false);
  return known;
}

bool CDateTimeDelta::WholeYearsFromYearStart(const tagBIGDATETIME& start, bool negative, tagBIGDATETIME& before,
                                             tagBIGDATETIME& after) const {
  if (present_ != (1u << DTU_YEARS)) return false;
  const CBigNumber& years = Count(DTU_YEARS);
  const std::int64_t n = years.GetMagnitude();
  if (years.HasFraction() || n < 1 || n > kYearStartLimit || !AtYearStart(start)) return false;
  // What AddCalendarDelta does with a whole count of years.
  before = start;
  after = start;
  if (negative)
    before.AddYears(-n);
  else
    after.AddYears(n);
  if (!AtYearStart(before) || !AtYearStart(after)) return false;
  // Both counts are whole, so their difference is the whole count the
  // years step takes; it must be the delta's own and must lead back to
  // where the delta leads.
  if (after.date.GetYearNumber() - before.date.GetYearNumber() != n) return false;
  tagBIGDATETIME stepped = before;
  stepped.AddYears(n);
  return stepped == after;
}

CDateTimeDelta CDateTimeDelta::Normalize(const tagBIGDATETIME& start, bool wholeCounts, tagBIGDATETIME* reached,
                                         bool* reachedKnown, bool yearShortcut) const {
  if (reachedKnown != nullptr) *reachedKnown = false;
  const DATETIME_UNIT_TYPES finest = GetFinestUnit();
  if (finest == DTU_QUARTERS || finest == DTU_WEEKS) return *this;
  const bool negative = IsNegative();
  tagBIGDATETIME a = start, b = start;
  CDateTimeDelta result;
  // Whole years from a year's first instant come out of the walk below
  // as they went in: its years step takes them all and reaches the sum,
  // and no finer unit is left.
  const bool wholeYears = wholeCounts && yearShortcut && WholeYearsFromYearStart(start, negative, a, b);
  if (wholeYears) {
    result.Set(DTU_YEARS, CBigNumber(Count(DTU_YEARS).GetMagnitude()));
  } else if (negative) {
    a = tagBIGDATETIME::AddCalendarDelta(start, *this);
  } else {
    b = tagBIGDATETIME::AddCalendarDelta(start, *this);
  }
  // Where this delta itself leads from the start.
  const tagBIGDATETIME ownSum = negative ? a : b;
  if (wholeYears) a = b;
  // Each step moves by a whole positive count of one unit (the difference's
  // whole part), added straight to the date and to the result: what adding
  // a delta of that one unit with AddCalendarDelta would do, without
  // building the delta. Years and months are counted as exact scaled
  // integers, days and finer units in whole numbers, where that gives
  // ToUnits's counts exactly.
  static constexpr int kUnits[] = {DTU_YEARS, DTU_MONTHS, DTU_DAYS, DTU_HOURS, DTU_MINUTES, DTU_SECONDS};
  for (int unit : kUnits) {
    if (wholeYears || !(a < b)) break;
    std::int64_t scaledA = 0, scaledB = 0;
    if (wholeCounts && unit <= DTU_MONTHS && kvn::wholeunits::ScaledCountOf(a, unit, scaledA) &&
        kvn::wholeunits::ScaledCountOf(b, unit, scaledB)) {
      const std::int64_t whole = (scaledB - scaledA) / CBigNumber::FRACTION_ONE;
      if (whole <= 0) continue;
      if (unit == DTU_YEARS)
        a.AddYears(whole);
      else
        a.AddMonths(whole);
      result.Set(unit, CBigNumber(whole));
      continue;
    }
    kvn::wholeunits::Count countA, countB;
    if (wholeCounts && unit >= DTU_DAYS && kvn::wholeunits::CountOf(a, unit, countA) &&
        kvn::wholeunits::CountOf(b, unit, countB)) {
      const std::int64_t whole = kvn::wholeunits::WholeDifference(countA, countB);
      if (whole <= 0) continue;
      kvn::wholeunits::Add(a, countA, unit, whole);
      result.Set(unit, CBigNumber(whole));
      continue;
    }
    const std::int64_t whole = (b.ToUnits(unit) - a.ToUnits(unit)).Trunc();
    if (whole <= 0) continue;
    switch (unit) {
      case DTU_YEARS: a.AddYears(whole); break;
      case DTU_MONTHS: a.AddMonths(whole); break;
      default: a.AddUnits(CBigNumber(whole), unit); break;
    }
    result.Set(unit, CBigNumber(whole));
  }
  if (negative) result.Negate();
  if (reached != nullptr) {
    if (!negative) {
      // Every step above is the step AddCalendarDelta takes for that unit's
      // whole count, in the same order from the same start.
      *reached = a;
      if (reachedKnown != nullptr) *reachedKnown = true;
    } else if (result.SameCounts(*this)) {
      // Normalizing changed nothing: the result leads where this delta does.
      *reached = ownSum;
      if (reachedKnown != nullptr) *reachedKnown = true;
    }
  }
  return result;
}

bool CDateTimeDelta::SameCounts(const CDateTimeDelta& other) const {
  if (present_ != other.present_) return false;
  for (int u = DTU_YEARS; u <= DTU_SECONDS; ++u)
    if (Has(u) && !(Count(u) == other.Count(u))) return false;
  return true;
}

std::string CDateTimeDelta::Format(bool builtInWords) const {
  std::string text;
  AppendFormat(text, builtInWords);
  return text;
}

void CDateTimeDelta::AppendFormat(std::string& out, bool builtInWords) const {
  // The text is made in a buffer and appended whole (in parts only when
  // long localized words fill it): each append to a string costs more than
  // the few bytes it moves.
  constexpr std::ptrdiff_t kTermRoom = 32;  // sign or space, 19 digits, 3 decimals, space
  char buffer[192];
  char* const limit = buffer + sizeof buffer;
  char* end = buffer;
  // Singular and plural words; the built-in tables never move, the
  // localized ones are looked up (under a lock) when first needed.
  static const UnitWordTable* const kBuiltIn[2] = {&GetShortUnitWords(true, false), &GetShortUnitWords(true, true)};
  const UnitWordTable* words[2] = {};
  if (builtInWords) words[0] = kBuiltIn[0], words[1] = kBuiltIn[1];
  bool first = true;
  for (int u = DTU_YEARS; u <= DTU_SECONDS; ++u) {
    if (!Has(u) || Count(u).IsZeroValue()) continue;
    const CBigNumber& c = Count(u);
    if (limit - end < kTermRoom) {
      out.append(buffer, end);
      end = buffer;
    }
    // The first count shown is the one whose sign IsNegative answers.
    if (!first)
      *end++ = ' ';
    else if (c.IsNegative())
      *end++ = '-';
    first = false;
    std::int64_t whole = c.GetMagnitude();
    // Hundredths, halves up; 0.995 and above carry into the whole part;
    // -1 when none are shown.
    int hundredths = c.HasFraction() ? static_cast<int>(std::floor(c.GetFraction(100.0) + 0.5)) : -1;
    if (hundredths >= 100 && whole == std::numeric_limits<std::int64_t>::max()) {
      hundredths = 99;  // the largest count cannot carry
    } else if (hundredths >= 100) {
      ++whole;
      hundredths = -1;
    }
    if (whole < 10)
      *end++ = static_cast<char>('0' + whole);
    else
      end = std::to_chars(end, end + 19, whole).ptr;  // the largest count has 19 digits
    if (hundredths >= 0) {
      *end++ = '.';
      *end++ = static_cast<char>('0' + hundredths / 10);
      if (hundredths % 10 != 0) *end++ = static_cast<char>('0' + hundredths % 10);
    }
    *end++ = ' ';
    const bool plural = whole > 1 || hundredths >= 0;
    const UnitWordTable*& table = words[plural ? 1 : 0];
    if (table == nullptr) table = &GetShortUnitWords(builtInWords, plural);
    const std::string& word = (*table)[u];
    if (static_cast<std::size_t>(limit - end) >= word.size()) {
      std::memcpy(end, word.data(), word.size());
      end += word.size();
    } else {
      out.append(buffer, end);
      out += word;
      end = buffer;
    }
  }
  out.append(buffer, end);
}

std::string CDateTimeDelta::FormatRelative(std::int64_t minimum, bool builtInWords) const {
  std::string text;
  for (int u = DTU_YEARS; u <= DTU_SECONDS; ++u) {
    if (!Has(u) || Count(u).Trunc() < minimum) continue;
    if (!text.empty()) text += ' ';
    text += GetLongUnitWords(builtInWords, false)[u] + ' ' + std::to_string(Count(u).Trunc());
  }
  return text;
}

int CDateTimeDelta::ParseTerm(const char* text, int defaultUnit, bool builtInWords, CDateTimeDelta& out) {
  out.Clear();
  if (text == nullptr) return 0;
  const char* p = text;
  while (IsBlank(*p)) ++p;
  const char* number = p;
  const char* wholeEnd = p;
  while (std::isdigit(static_cast<unsigned char>(*wholeEnd))) ++wholeEnd;
  const char* fracBegin = wholeEnd;
  const char* fracEnd = wholeEnd;
  if (*wholeEnd == '.') {
    fracBegin = wholeEnd + 1;
    fracEnd = fracBegin;
    while (std::isdigit(static_cast<unsigned char>(*fracEnd))) ++fracEnd;
  }
  if (fracEnd == number) return 0;                             // no number: the end of the terms
  if (wholeEnd == number && fracEnd == fracBegin) return -1;  // a point alone
  p = fracEnd;
  while (IsBlank(*p)) ++p;

  int unit = FindUnitWord(p, GetLongUnitWords(builtInWords, false));
  if (unit == DTU_NONE) unit = FindUnitWord(p, GetShortUnitWords(builtInWords, false));
  if (unit == DTU_NONE) unit = FindUnitWord(p, GetShortestUnitWords(builtInWords, false));
  if (unit == DTU_NONE) {
    if (IsWordChar(*p)) return -1;  // a word that names no unit
    if (!IsDateUnit(defaultUnit)) return -1;
    unit = defaultUnit;
  }
  while (IsWordChar(*p) || IsBlank(*p)) ++p;

  std::int64_t whole = 0;
  for (const char* d = number; d < wholeEnd; ++d) {
    const int digit = *d - '0';
    if (whole > (INT64_MAX - digit) / 10) return -1;
    whole = whole * 10 + digit;
  }
  double fraction = 0.0, scale = 1.0;
  for (const char* d = fracBegin; d < fracEnd && d < fracBegin + 18; ++d) {
    scale /= 10.0;
    fraction += (*d - '0') * scale;
  }
  out.Set(unit, CBigNumber(whole, fraction));
  return static_cast<int>(p - text);
}

bool CDateTimeDelta::Parse(const char* text, int defaultUnit, bool builtInWords) {
  if (text == nullptr) return false;
  const char* p = text;
  while (IsBlank(*p)) ++p;
  const bool negative = *p == '-';
  if (negative) ++p;
  CDateTimeDelta result, term;
  for (;;) {
    const int consumed = ParseTerm(p, defaultUnit, builtInWords, term);
    if (consumed < 0) return false;
    if (consumed == 0) break;
    result += term;
    p += consumed;
  }
  // Everything must have been read.
  while (IsBlank(*p)) ++p;
  if (*p != '\0') return false;
  if (negative) result.Negate();
  *this = result;
  return true;
}

std::size_t CDateTimeDelta::Write(std::FILE* stream) const {
  unsigned char head[4];
  kvn::datebytes::PutI32(head, GetUnitCount());
  if (!kvn::datebytes::WriteAll(stream, head, 4)) return 0;
  std::size_t written = 4;
  for (int u = DTU_YEARS; u <= DTU_SECONDS; ++u) {
    if (!Has(u)) continue;
    unsigned char unit[4];
    kvn::datebytes::PutI32(unit, u);
    if (!kvn::datebytes::WriteAll(stream, unit, 4)) return written;
    written += 4;
    const int n = Count(u).Write(stream);
    written += static_cast<std::size_t>(n);
    if (n != static_cast<int>(CBigNumber::STORED_SIZE)) return written;
  }
  return written;
}

bool CDateTimeDelta::ReadChecked(std::FILE* stream, std::size_t* bytesRead) {
  std::size_t read = 0;
  auto finish = [&](bool ok) {
    if (bytesRead != nullptr) *bytesRead = read;
    return ok;
  };
  unsigned char head[4];
  if (!kvn::datebytes::ReadAll(stream, head, 4)) return finish(false);
  read = 4;
  const std::int32_t n = kvn::datebytes::GetI32(head);
  if (n < 0 || n > DATETIME_UNIT_COUNT - 1) return finish(false);
  CDateTimeDelta result;
  int previous = DTU_NONE;
  for (std::int32_t i = 0; i < n; ++i) {
    unsigned char unitBytes[4];
    if (!kvn::datebytes::ReadAll(stream, unitBytes, 4)) return finish(false);
    read += 4;
    const std::int32_t unit = kvn::datebytes::GetI32(unitBytes);
    if (!IsDateUnit(unit) || unit <= previous) return finish(false);
    CBigNumber count;
    const int got = count.Read(stream);
    read += static_cast<std::size_t>(got);
    if (got != static_cast<int>(CBigNumber::STORED_SIZE)) return finish(false);
    result.Set(unit, count);
    previous = unit;
  }
  *this = result;
  return finish(true);
}

std::size_t CDateTimeDelta::Read(std::FILE* stream) {
  std::size_t read = 0;
  ReadChecked(stream, &read);
  return read;
}

bool CDateTimeDelta::jwrite(int /*operation*/, std::FILE* journal) const {
  if (journal == nullptr) return true;
  return Write(journal) == GetStoredSize();
}

bool CDateTimeDelta::jread(int& /*operation*/, std::FILE* journal) {
  if (journal == nullptr) return true;
  return ReadChecked(journal);
}
