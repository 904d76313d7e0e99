/*
 * Holds a category's name and optional colour, and stores them in a journal record with an index
 * and a list of ids that belong to the caller. jwrite and jread must keep the same field order.
 */
#include "kvnlib/model/CCategory.h"

CCategory::CCategory() : cKVNobject(KvnTypes::KVN_CATEGORY, true) {}

CCategory::CCategory(const char* name) : cKVNobject(KvnTypes::KVN_CATEGORY, true), m_name(name ? name : "") {}

CCategory::CCategory(const CCategory& other) : cKVNobject(KvnTypes::KVN_CATEGORY, false) { *this = other; }

CCategory& CCategory::operator=(const CCategory& other) {
  if (&other == this) return *this;
  cKVNobject::operator=(other);
  m_name = other.m_name;
  set_color(other.m_color.get());
  return *this;
}

void CCategory::set_color(const COLORREF* color) {
  // Compares addresses, not colours: it catches the category's own colour handed back, and null
  // when none is set. Any other colour is copied, so the caller keeps its own.
  if (color == m_color.get()) return;
  if (color)
    m_color = std::make_unique<COLORREF>(*color);
  else
    m_color.reset();
}

bool CCategory::jwrite(JOURNAL_OPERATIONS op, std::int32_t index, const std::vector<std::int32_t>* ids) {
  if (!startWrite(op, 0xFFFF)) return false;
  bool ok = writeI32(index) && writeString(m_name) && writeU8(m_color ? 1 : 0);
  // Written only after a flag of 1; jread relies on the flag to know whether these four bytes
  // follow.
  if (ok && m_color) ok = writeU32(*m_color);
  std::uint32_t count = ids ? static_cast<std::uint32_t>(ids->size()) : 0;
  ok = ok && writeU32(count);
  for (std::uint32_t i = 0; ok && i < count; ++i) ok = writeI32((*ids)[i]);
  if (!ok) {
    abandonWrite();
    return false;
  }
  return endWrite();
}

bool CCategory::jread(JOURNAL_OPERATIONS&, std::int32_t& index, std::vector<std::int32_t>* ids) {
  std::int32_t readIndex = 0;
  std::string name;
  std::uint8_t hasColor = 0;
  COLORREF color = 0;
  std::uint32_t count = 0;
  if (!readI32(readIndex) || !readString(name) || !readU8(hasColor)) return false;
  if (hasColor == 1 && !readU32(color)) return false;
  // Checked before the vector is sized: at 4 bytes per id, 40 remaining bytes allow at most 10.
  if (!readU32(count) || count > RemainingPayload() / 4) return false;
  std::vector<std::int32_t> readIds(count);
  for (std::int32_t& id : readIds)
    if (!readI32(id)) return false;
  if (!endRead()) return false;
  // Nothing is assigned before endRead succeeds, so a failed read changes neither the category nor
  // the caller's values.
  index = readIndex;
  m_name = std::move(name);
  set_color(hasColor == 1 ? &color : nullptr);
  // The ids are added after those already in the caller's list; with null they are read and
  // dropped.
  if (ids) ids->insert(ids->end(), readIds.begin(), readIds.end());
  return true;
}
