/*
 * Serves as the shared half of a graphic event: it answers date, category and id queries from the
 * attached event, reduces its attachments to icon flags, and keeps caption part lists sorted. The
 * event is only pointed at and is not deleted here, so SetParent must have attached one before the
 * date, category or id getters are called. Copy and the journal pair carry display settings
 * between objects, but not the link to the event.
 */
#include "kvnlib/model/CGBaseEvent.h"

#include <utility>

#include "kvnlib/model/cEVENT.h"

CGBaseEvent::CGBaseEvent(std::uint16_t type) : CChartObject(type) {}

const SharedText& CGBaseEvent::DefaultDateFormat() {
  static const SharedText format("%b( )%d( )%Y( )%e( )%#I(:)%M(:)%S( )%p");
  return format;
}

const std::vector<FieldPart>& CGBaseEvent::NoParts() {
  static const std::vector<FieldPart> none;
  return none;
}

// The base is built from the type alone, and the call names this class's own Copy because the
// derived part does not exist yet. Assignment goes through the virtual Copy instead.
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

const tagBIGDATETIME& CGBaseEvent::GetStartDate() const { return m_pEvent->start_date(); }
const tagBIGDATETIME& CGBaseEvent::GetEndDate() const { return m_pEvent->end_date(); }
const CFuzzyDateTime& CGBaseEvent::GetUserStartDate() const { return m_pEvent->user_start_date(); }
const CFuzzyDateTime& CGBaseEvent::GetUserEndDate() const { return m_pEvent->user_end_date(); }
const CDateTimeDelta& CGBaseEvent::GetDuration() const { return m_pEvent->duration(); }
CCategory CGBaseEvent::GetCategory() const { return m_pEvent->GetCategory(); }
std::int64_t CGBaseEvent::GetID() const { return m_pEvent->GetID(); }
bool CGBaseEvent::HasID() const { return m_pEvent->HasID(); }

void CGBaseEvent::LoadEventAttachmentIcons() {
  // Cleared before the null check, so a detached graphic event keeps no icons from its former
  // event. The icon rectangles go too, so the row needs a new layout.
  m_docList.Clear();
  if (m_pEvent == nullptr) return;
  // A set of kinds: at most one icon per kind, however many attachments.
  bool kinds[CGDocList::kKinds] = {};
  // Read through the const view: asking the event for its list to change
  // would make one for every event without attachments.
  const ARRAY<CAttachment>& attachments = std::as_const(*m_pEvent).Attachments();
  for (int i = 0; i < attachments.Length(); ++i) {
    const int kind = attachments[i].DocType();
    // The range test matters: DOC_UNKNOWN is 7 and would write past the six flags.
    if (kind >= 0 && kind < CGDocList::kKinds) kinds[kind] = true;
  }
  for (int k = 0; k < CGDocList::kKinds; ++k) m_docList.SetVisible(k, kinds[k]);
}

void CGBaseEvent::UnloadEventAttachmentIcons() {
  for (int k = 0; k < CGDocList::kKinds; ++k) m_docList.SetVisible(k, false);
}

// The id field is recognised only through the attached event. Without one it falls into the switch
// like other fields.
int CGBaseEvent::CaptionOrderKey(std::uint32_t field) const {
  if (m_pEvent != nullptr && m_pEvent->Fields().Exists(field) && m_pEvent->Fields().IsId(field)) return -1;
  switch (field) {
    case KvnTypes::EVENT_PROP_TITLE: return 0;
    case KvnTypes::EVENT_PROP_START: return 1;
    case KvnTypes::EVENT_PROP_END: return 2;
    case KvnTypes::EVENT_PROP_DURATION: return 3;
    case KvnTypes::EVENT_PROP_CATEGORY: return 4;
    case KvnTypes::EVENT_PROP_PLACE: return 5;
    case KvnTypes::EVENT_PROP_NOTES: return 6;
    case KvnTypes::EVENT_PROP_SOURCE: return 7;
    default: return 100;
  }
}

// Relies on m_Kind of the parts already in the list holding their order keys, ascending. With keys
// 0, 3, 7, a new category part (key 4) passes 0 and 3 and goes in before 7.
void CGBaseEvent::ChangeCaption(const FieldPart& part, std::vector<FieldPart>& parts, int mode) const {
  FieldPart copy(part);
  copy.m_Kind = CaptionOrderKey(part.m_Uid);
  for (auto it = parts.begin();; ++it) {
    // The end test comes first because the loop has no condition of its own. Reaching a larger key
    // proves the field absent, so removal (mode 0) does nothing here.
    if (it == parts.end() || it->m_Kind > copy.m_Kind) {
      if (mode == 1 || mode == -1) parts.insert(it, copy);
      return;
    }
    if (it->m_Uid == part.m_Uid) {
      if (mode == 0 || mode == -1) parts.erase(it);
      return;
    }
  }
}

bool CGBaseEvent::CanBeMilestone() const { return m_pEvent != nullptr && m_pEvent->duration().IsZero(); }

const CGBaseEvent* CGBaseEvent::Copy(const CGBaseEvent* other) {
  if (other == nullptr) return nullptr;
  if (other == this) return this;
  m_dateFormat = other->m_dateFormat;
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
  // Read into a copy, so a failed read leaves the present row as it was.
  CGDocList icons(m_docList);
  if (!readMember(icons, op)) return false;
  m_b24Hour = hour24;
  // An unknown unit becomes DTU_NONE and does not fail the read.
  m_finestUnit = IsDateUnit(finest) ? static_cast<DATETIME_UNIT_TYPES>(finest) : DTU_NONE;
  m_bMilestone = milestone;
  m_docList = icons;
  return true;
}
