/*
 * Stores a date in a layout chosen by the file version: a 4-byte old date, the same plus an extra
 * word from 258, or a low and a high BIGDATE plus that word from 268. Read, Write and Size test
 * the same two limits, so a layout change must reach all three.
 */
#include "kvnlib/records/CDateField.h"

#include "kvnlib/foundation/BUFF_FILE.h"
#include "kvnlib/records/RecordStream.h"

using namespace kvn::records;

namespace {

constexpr std::uint32_t kExtraWordVersion = 258;
constexpr std::uint32_t kFuzzyDateVersion = 268;

}  // namespace

int CDateField::Read(BUFF_FILE* stream, std::uint32_t, std::uint32_t version) {
  try {
    std::int32_t oldDate = m_oldDate;
    // Below 258 no extra word is stored, so m_extra gets its own value back. Working in locals
    // also keeps the members unchanged when the stream ends early.
    std::int32_t extra = m_extra;
    if (version >= kFuzzyDateVersion) {
      unsigned char low[BIGDATE::STORED_SIZE];
      unsigned char high[BIGDATE::STORED_SIZE];
      if (!ReadExact(stream, low, sizeof low) || !ReadExact(stream, high, sizeof high)) return -1;
      if (!ReadLE(stream, extra)) return -1;
      const BIGDATE lowDate = BIGDATE::FromBytes(low);
      const BIGDATE highDate = BIGDATE::FromBytes(high);
      m_date.SetDates(&lowDate, &highDate);
    } else {
      if (!ReadLE(stream, oldDate)) return -1;
      if (version >= kExtraWordVersion && !ReadLE(stream, extra)) return -1;
      m_oldDate = oldDate;
    }
    m_extra = extra;
    return 0;
  } catch (const CReadWriteException&) {
    return -1;
  }
}

int CDateField::Write(BUFF_FILE* stream, std::uint32_t version) const {
  try {
    bool ok = true;
    if (version >= kFuzzyDateVersion) {
      unsigned char low[BIGDATE::STORED_SIZE];
      unsigned char high[BIGDATE::STORED_SIZE];
      m_date.GetLow().ToBytes(low);
      m_date.GetHigh().ToBytes(high);
      ok = WriteAll(stream, low, sizeof low) && WriteAll(stream, high, sizeof high);
    } else {
      ok = WriteLE(stream, m_oldDate);
    }
    // The extra word follows either date form, and is skipped once a write has failed.
    if (ok && version >= kExtraWordVersion) ok = WriteLE(stream, m_extra);
    return ok ? 0 : -1;
  } catch (const CReadWriteException&) {
    return -1;
  }
}

std::int64_t CDateField::Size(std::uint32_t version) const {
  if (version < kExtraWordVersion) return 4;
  if (version < kFuzzyDateVersion) return 8;
  // Two dates of 10 bytes each and the 4-byte extra word.
  return 24;
}

std::unique_ptr<CFieldData> CDateField::NewCopy() const { return std::make_unique<CDateField>(*this); }
