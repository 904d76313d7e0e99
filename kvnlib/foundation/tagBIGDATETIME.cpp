/*
 * Converts a date with a time of day to and from a single count of seconds, minutes or hours, and
 * to and from its stored bytes. The three From functions share FromTotal, which splits a count
 * into a day number and the seconds within that day. Write and Read pass through the same byte
 * form as ToBytes and FromBytes.
 */
#include "kvnlib/foundation/tagBIGDATETIME.h"

#include "kvnlib/foundation/Calendar.h"
#include "kvnlib/foundation/CDateTimeDelta.h"
#include "kvnlib/foundation/DateBytes.h"
#include "kvnlib/foundation/DateMath.h"

using namespace kvn::datemath;

namespace {

// perDay times unitSeconds is 86400 for every caller. Fields hold their value plus one, as 0 means
// absent. Flooring keeps the time within its day for negative counts: -1 minute gives day -1 and
// rest 86340, stored as hour 24 and minute 60 (23:59), with the second left absent.
tagBIGDATETIME FromTotal(std::int64_t n, std::int64_t perDay, std::int64_t unitSeconds) {
  const std::int64_t days = FloorDiv(n, perDay);
  // Seconds within the day (not n - days * perDay, which overflows near the
  // ends of the range).
  const std::int64_t rest = FloorMod(n, perDay) * unitSeconds;
  tagBIGDATETIME v(BIGDATE::FromDayNumber(days));
  v.time.SetHour(static_cast<int>(rest / 3600) + 1);
  if (unitSeconds <= 60) v.time.SetMinute(static_cast<int>(rest / 60 % 60) + 1);
  if (unitSeconds <= 1) v.time.SetSecond(static_cast<int>(rest % 60) + 1);
  return v;
}

}  // namespace

std::int64_t tagBIGDATETIME::GetTotalSeconds() const {
  return SatAdd(SatMul(date.GetDayNumber(), 86400), time.GetTotalSeconds());
}

std::int64_t tagBIGDATETIME::GetTotalMinutes() const {
  return SatAdd(SatMul(date.GetDayNumber(), 1440), time.GetTotalMinutes());
}

std::int64_t tagBIGDATETIME::GetTotalHours() const {
  return SatAdd(SatMul(date.GetDayNumber(), 24), time.GetTotalHours());
}

tagBIGDATETIME tagBIGDATETIME::FromTotalSeconds(std::int64_t n) { return FromTotal(n, 86400, 1); }
tagBIGDATETIME tagBIGDATETIME::FromTotalMinutes(std::int64_t n) { return FromTotal(n, 1440, 60); }
tagBIGDATETIME tagBIGDATETIME::FromTotalHours(std::int64_t n) { return FromTotal(n, 24, 3600); }

void tagBIGDATETIME::ToBytes(unsigned char out[STORED_SIZE]) const {
  date.ToBytes(out);
  time.ToBytes(out + BIGDATE::STORED_SIZE);
}

tagBIGDATETIME tagBIGDATETIME::FromBytes(const unsigned char in[STORED_SIZE]) {
  return tagBIGDATETIME(BIGDATE::FromBytes(in), BIGTIME::FromBytes(in + BIGDATE::STORED_SIZE));
}

bool tagBIGDATETIME::Write(std::FILE* stream) const {
  unsigned char bytes[STORED_SIZE];
  ToBytes(bytes);
  return kvn::datebytes::WriteAll(stream, bytes, STORED_SIZE);
}

bool tagBIGDATETIME::Read(std::FILE* stream) {
  unsigned char bytes[STORED_SIZE];
  if (!kvn::datebytes::ReadAll(stream, bytes, STORED_SIZE)) return false;
  date = BIGDATE::FromBytes(bytes);
  const BIGTIME t = BIGTIME::FromBytes(bytes + BIGDATE::STORED_SIZE);
  // Copied member by member because assigning a BIGTIME would keep the old flag bits instead of
  // the ones read.
  time.bits = t.bits;
  time.dayCarry = t.dayCarry;
  return true;
}
