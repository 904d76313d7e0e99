/*
 * Stores durations and entered dates in the open journal and reads them back. Each writer fixes
 * the byte layout that its reader expects, so the two must change together. With no journal open,
 * all four functions do nothing and report success.
 */
#include "kvnlib/model/JournalDates.h"

#include "kvnlib/foundation/CDateTimeDelta.h"
#include "kvnlib/foundation/CFuzzyDateTime.h"
#include "kvnlib/base/cKVNobject.h"

namespace kvn::journal {

bool WriteDelta(const CDateTimeDelta& delta) {
  if (!cKVNobject::IsJournalOpen()) return true;
  if (!cKVNobject::writeI32(delta.GetUnitCount())) return false;
  // Units go out in ascending order, the order ReadDelta insists on; a unit the delta lacks takes
  // no space.
  for (int unit = DTU_YEARS; unit <= DTU_SECONDS; ++unit) {
    if (!delta.Has(unit)) continue;
    unsigned char number[CBigNumber::STORED_SIZE];
    delta.Get(unit).ToBytes(number);
    if (!cKVNobject::writeI32(unit) || !cKVNobject::writeBytes(number, sizeof number)) return false;
  }
  return true;
}

bool ReadDelta(CDateTimeDelta& delta) {
  if (!cKVNobject::IsJournalOpen()) return true;
  std::int32_t count = 0;
  if (!cKVNobject::readI32(count) || count < 0 || count > DTU_SECONDS) return false;
  CDateTimeDelta read;
  int previous = DTU_NONE;
  for (std::int32_t i = 0; i < count; ++i) {
    std::int32_t unit = 0;
    unsigned char bytes[CBigNumber::STORED_SIZE];
    if (!cKVNobject::readI32(unit) || !cKVNobject::readBytes(bytes, sizeof bytes)) return false;
    // Requiring each unit to exceed the one before rejects repeats as well as disorder, so count
    // entries fill count different units.
    if (!IsDateUnit(unit) || unit <= previous) return false;
    CBigNumber number;
    if (!number.FromBytes(bytes)) return false;
    read.Set(unit, number);
    previous = unit;
  }
  delta = read;
  return true;
}

bool WriteFuzzy(const CFuzzyDateTime& value) {
  if (!cKVNobject::IsJournalOpen()) return true;
  // With 10-byte dates and 9-byte times this is 38 bytes: low date at 0, high date at 10, low time
  // at 20, high time at 29.
  unsigned char bytes[2 * BIGDATE::STORED_SIZE + 2 * BIGTIME::STORED_SIZE];
  value.GetLow().ToBytes(bytes);
  value.GetHigh().ToBytes(bytes + BIGDATE::STORED_SIZE);
  value.GetLowTime().ToBytes(bytes + 2 * BIGDATE::STORED_SIZE);
  value.GetHighTime().ToBytes(bytes + 2 * BIGDATE::STORED_SIZE + BIGTIME::STORED_SIZE);
  return cKVNobject::writeBytes(bytes, sizeof bytes);
}

bool ReadFuzzy(CFuzzyDateTime& value) {
  if (!cKVNobject::IsJournalOpen()) return true;
  unsigned char bytes[2 * BIGDATE::STORED_SIZE + 2 * BIGTIME::STORED_SIZE];
  if (!cKVNobject::readBytes(bytes, sizeof bytes)) return false;
  BIGDATE low = BIGDATE::FromBytes(bytes);
  BIGDATE high = BIGDATE::FromBytes(bytes + BIGDATE::STORED_SIZE);
  BIGTIME lowTime = BIGTIME::FromBytes(bytes + 2 * BIGDATE::STORED_SIZE);
  BIGTIME highTime = BIGTIME::FromBytes(bytes + 2 * BIGDATE::STORED_SIZE + BIGTIME::STORED_SIZE);
  value.Set(&low, &lowTime, &high, &highTime);
  return true;
}

}  // namespace kvn::journal
