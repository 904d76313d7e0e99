/*
 * Carries a caption part to and from its owner's journal record; the writer and the reader must
 * keep the same field order.
 */
#include "kvnlib/model/FieldPart.h"

#include "kvnlib/base/cKVNobject.h"

FieldPart::FieldPart() : m_LeadIn(" - "), m_Uid(KvnTypes::EVENT_PROP_TITLE), m_Kind(0) {}

FieldPart::FieldPart(std::string leadIn, std::uint32_t id, int kind)
    : m_LeadIn(std::move(leadIn)), m_Uid(id), m_Kind(kind) {}

bool FieldPart::jwrite(JOURNAL_OPERATIONS) {
  if (!cKVNobject::IsJournalOpen()) return true;
  return cKVNobject::writeU32(m_Uid) && cKVNobject::writeI32(m_Kind) && cKVNobject::writeString(m_LeadIn);
}

bool FieldPart::jread(JOURNAL_OPERATIONS&) {
  if (!cKVNobject::IsJournalOpen()) return true;
  std::uint32_t id = 0;
  std::int32_t kind = 0;
  std::string leadIn;
  // Read into locals first, so a form that breaks off midway leaves all three members as they
  // were.
  if (!cKVNobject::readU32(id) || !cKVNobject::readI32(kind) || !cKVNobject::readString(leadIn)) return false;
  m_Uid = id;
  m_Kind = kind;
  m_LeadIn = std::move(leadIn);
  return true;
}
