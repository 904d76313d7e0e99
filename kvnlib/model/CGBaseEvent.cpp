#include "kvnlib/model/CGBaseEvent.h"

#include "kvnlib/model/cEVENT.h"

CGBaseEvent::CGBaseEvent(std::uint16_t type) : CChartObject(type) {}

CGBaseEvent::CGBaseEvent(const CGBaseEvent& other) : CChartObject(other.getType()) {
  CGBaseEvent::Copy(&other);
}

CGBaseEvent& CGBaseEvent::operator=(const CGBaseEvent& other) {
  Copy(&other);
  return *this;
}

void CGBaseEvent::Clear() {
  m_pEvent = nullptr;
  m_docList.Clear();
}

bool CGBaseEvent::CanBeMilestone() const { return m_pEvent != nullptr && m_pEvent->duration().IsZero(); }

const CGBaseEvent* CGBaseEvent::Copy(const CGBaseEvent* other) {
  if (other == nullptr) return nullptr;
  if (other == this) return this;
  m_strDateFormat = other->m_strDateFormat;
  m_docList = other->m_docList;
  m_nVerticalOrder = other->m_nVerticalOrder;
  m_b24Hour = other->m_b24Hour;
  m_finestUnit = other->m_finestUnit;
  m_bMilestone = other->m_bMilestone;
  return this;
}

void CGBaseEvent::SetRelativeDateMode(bool on, const tagBIGDATETIME& reference, DATETIME_UNIT_TYPES unit) {
  m_bRelative = on;
  if (on) {
    m_refDate = reference;
    m_relUnit = unit;
  }
}

void CGBaseEvent::SetMilitaryTimeMode(bool on, DATETIME_UNIT_TYPES finest) {
  m_b24Hour = on;
  m_finestUnit = finest;
}

bool CGBaseEvent::jwriteBasePart(JOURNAL_OPERATIONS op) {
  if (!IsJournalOpen()) return true;
  if (!writeBool(m_b24Hour) || !writeI32(m_finestUnit) || !writeBool(m_bMilestone)) return false;
  return writeMember(m_docList, op);
}

bool CGBaseEvent::jreadBasePart(JOURNAL_OPERATIONS op) {
  if (!IsJournalOpen()) return true;
  bool hour24 = false, milestone = false;
  std::int32_t finest = 0;
  if (!readBool(hour24) || !readI32(finest) || !readBool(milestone)) return false;
  CGDocList icons(m_docList);
  if (!readMember(icons, op)) return false;
  m_b24Hour = hour24;
  m_finestUnit = IsDateUnit(finest) ? static_cast<DATETIME_UNIT_TYPES>(finest) : DTU_NONE;
  m_bMilestone = milestone;
  m_docList = icons;
  return true;
}
