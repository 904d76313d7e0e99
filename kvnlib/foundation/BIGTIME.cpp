/*
 * Converts a time between its packed fields, running totals and the nine stored bytes. Since a
 * field holds its value plus one, the totals subtract that one and the reverse conversions add it
 * back. Both directions are chains: each finer total builds on the next coarser one, and each
 * conversion from a total passes its quotient up until the hours step splits whole days into the
 * day carry.
 */
#include "kvnlib/foundation/BIGTIME.h"

#include <algorithm>

#include "kvnlib/foundation/Calendar.h"
#include "kvnlib/foundation/DateBytes.h"
#include "kvnlib/foundation/DateMath.h"

using namespace kvn::datemath;

namespace {

std::int8_t SaturatedCarry(std::int64_t days) {
  // Clamping comes before the narrowing cast, which would otherwise turn 200 days into -56.
  return static_cast<std::int8_t>(std::clamp<std::int64_t>(days, -128, 127));
}

}  // namespace

void BIGTIME::Set(int hour, int minute, int second, int millisecond) {
  Clear();
  SetHour(hour);
  SetMinute(minute);
  SetSecond(second);
  SetMillisecond(millisecond);
}

bool BIGTIME::operator<(const BIGTIME& o) const {
  // An absent field sorts before a present zero, as 0 is less than the stored 1.
  if (GetHour() != o.GetHour()) return GetHour() < o.GetHour();
  if (GetMinute() != o.GetMinute()) return GetMinute() < o.GetMinute();
  return GetSecond() < o.GetSecond();
}

bool BIGTIME::IsValid() const { return IsValidTime(GetHour(), GetMinute(), GetSecond()); }

std::int64_t BIGTIME::GetTotalHours() const {
  const int h = GetHour();
  // A stored hour of 11 with a day carry of 1 gives 10 + 24 = 34.
  return (h != 0 ? h - 1 : 0) + 24 * static_cast<std::int64_t>(dayCarry);
}

std::int64_t BIGTIME::GetTotalMinutes() const {
  const int m = GetMinute();
  return GetTotalHours() * 60 + (m != 0 ? m - 1 : 0);
}

std::int64_t BIGTIME::GetTotalSeconds() const {
  const int s = GetSecond();
  return GetTotalMinutes() * 60 + (s != 0 ? s - 1 : 0);
}

std::int64_t BIGTIME::GetTotalMilliseconds() const {
  const int ms = GetMillisecond();
  return GetTotalSeconds() * 1000 + (ms != 0 ? ms - 1 : 0);
}

BIGTIME BIGTIME::FromTotalHours(std::int64_t n) {
  BIGTIME t;
  // Rounding down keeps the hour in range for negative totals: -1 gives carry -1 and stored hour
  // 24, which is 23:00 the day before.
  t.dayCarry = SaturatedCarry(FloorDiv(n, 24));
  t.SetHour(static_cast<int>(FloorMod(n, 24)) + 1);
  return t;
}

BIGTIME BIGTIME::FromTotalMinutes(std::int64_t n) {
  BIGTIME t = FromTotalHours(FloorDiv(n, 60));
  t.SetMinute(static_cast<int>(FloorMod(n, 60)) + 1);
  return t;
}

BIGTIME BIGTIME::FromTotalSeconds(std::int64_t n) {
  BIGTIME t = FromTotalMinutes(FloorDiv(n, 60));
  t.SetSecond(static_cast<int>(FloorMod(n, 60)) + 1);
  return t;
}

BIGTIME BIGTIME::FromTotalMilliseconds(std::int64_t n) {
  // For example, 90061001 gives carry 1 and a stored 2 in all four fields, that is 01:01:01.001 a
  // day on.
  BIGTIME t = FromTotalSeconds(FloorDiv(n, 1000));
  t.SetMillisecond(static_cast<int>(FloorMod(n, 1000)) + 1);
  return t;
}

BIGTIME BIGTIME::GetEarliest() const {
  BIGTIME t;
  auto fill = [](int stored, int value) { return stored != 0 ? stored : value; };
  t.Set(fill(GetHour(), 1), fill(GetMinute(), 1), fill(GetSecond(), 1), fill(GetMillisecond(), 1));
  return t;
}

BIGTIME BIGTIME::GetLatest() const {
  BIGTIME t;
  auto fill = [](int stored, int value) { return stored != 0 ? stored : value; };
  // These are the stored forms of 23, 59, 59 and 999.
  t.Set(fill(GetHour(), 24), fill(GetMinute(), 60), fill(GetSecond(), 60), fill(GetMillisecond(), 1000));
  return t;
}

std::string BIGTIME::ToString(const char* tmpl) const {
  char buffer[1024];
  Format(tmpl, buffer, sizeof buffer);
  return buffer;
}

void BIGTIME::ToBytes(unsigned char out[STORED_SIZE]) const {
  kvn::datebytes::PutU64(out, bits);
  out[8] = static_cast<unsigned char>(dayCarry);
}

BIGTIME BIGTIME::FromBytes(const unsigned char in[STORED_SIZE]) {
  BIGTIME t;
  t.bits = kvn::datebytes::GetU64(in);  // flag bits too: they are part of the stored word
  t.dayCarry = static_cast<std::int8_t>(in[8]);
  return t;
}

bool BIGTIME::Write(std::FILE* stream) const {
  unsigned char bytes[STORED_SIZE];
  ToBytes(bytes);
  return kvn::datebytes::WriteAll(stream, bytes, STORED_SIZE);
}

bool BIGTIME::Read(std::FILE* stream) {
  unsigned char bytes[STORED_SIZE];
  if (!kvn::datebytes::ReadAll(stream, bytes, STORED_SIZE)) return false;
  const BIGTIME t = FromBytes(bytes);
  // Copied member by member because assignment would keep this object's flag bits instead of those
  // read.
  bits = t.bits;
  dayCarry = t.dayCarry;
  return true;
}
