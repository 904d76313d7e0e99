// Properties of an event by id: their text, emptiness, order and checksum.
#include <strings.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "kvnlib/foundation/Crc32.h"
#include "kvnlib/foundation/DateSettings.h"
#include "kvnlib/foundation/DateTemplates.h"
#include "kvnlib/foundation/KeptText.h"
#include "kvnlib/model/AttachmentXmlProxy.h"
#include "kvnlib/model/cEVENT.h"

namespace {

// The templates are filled from the library's templates on first use.
std::string EventDateTemplate() { return GetDllDateFormat(); }
std::string EventTimeTemplate() { return GetDllTimeFormat(false); }
kvn::KeptText g_dateFormat(&EventDateTemplate);
kvn::KeptText g_timeFormat(&EventTimeTemplate);
// Joined from the two templates above rather than from the library's directly, so it depends on
// what those two hold at the moment it is filled.
std::string EventDateTimeTemplate() { return JoinDateTimeTemplates(*g_dateFormat.Get(), *g_timeFormat.Get()); }
kvn::KeptText g_dateTimeFormat(&EventDateTimeTemplate);

// Only the space character is cut: tabs and line breaks at the ends stay. A text of nothing but
// spaces gives an empty string.
std::string TrimSpaces(const std::string& text) {
  std::size_t first = text.find_first_not_of(' ');
  if (first == std::string::npos) return std::string();
  std::size_t last = text.find_last_not_of(' ');
  return text.substr(first, last - first + 1);
}

// These ids share one entered start: they are parsed into it, tested for emptiness and compared
// alike. The numbers stand here as literals while Get() switches on the KvnTypes names, so a
// renumbering there must be carried over to this line and the next.
bool IsStartProperty(int id) { return id == 0 || id == 1 || id == 14; }
bool IsEndProperty(int id) { return id == 2 || id == 3 || id == 15; }
// The properties whose text is formatted from the event's members.
bool IsFormattedProperty(int id) {
  return IsStartProperty(id) || IsEndProperty(id) || id == KvnTypes::EVENT_PROP_ATTACHMENTS ||
         id == KvnTypes::EVENT_PROP_DURATION;
}

// Adds the fields an instant's equality looks at (year, month, day, hour,
// minute, second) to a CRC.
std::uint32_t CrcInstant(std::uint32_t crc, const tagBIGDATETIME& at) {
  // Widened to 64 bits and laid out low byte first, so the CRC depends neither on the host's byte
  // order nor on padding in the date structure. The year 2024 (0x7E8) becomes E8 07 and six zero
  // bytes. The cast to unsigned keeps the shift well defined for negative years.
  const std::int64_t year = at.date.year;
  unsigned char bytes[13];
  for (int i = 0; i < 8; ++i) bytes[i] = static_cast<unsigned char>(static_cast<std::uint64_t>(year) >> (8 * i));
  bytes[8] = at.date.month;
  bytes[9] = at.date.day;
  bytes[10] = static_cast<unsigned char>(at.time.GetHour());
  bytes[11] = static_cast<unsigned char>(at.time.GetMinute());
  bytes[12] = static_cast<unsigned char>(at.time.GetSecond());
  return CrcUpdate(crc, bytes, sizeof bytes);
}

// strcasecmp promises only the sign of its result, so this brings it to -1, 0 or 1.
int Sign(int value) { return value < 0 ? -1 : (value > 0 ? 1 : 0); }

int CompareInstants(const tagBIGDATETIME& a, const tagBIGDATETIME& b) { return a.Compare(b, DTU_NONE); }

}  // namespace

// Null, blank text and "0" (also " 0 ") mean not shown. Everything else means shown, even "00" or
// "false".
bool cEVENT::ShownFromText(const char* text) {
  std::string trimmed = TrimSpaces(text ? text : "");
  return !trimmed.empty() && trimmed != "0";
}

// The three formats belong to the file, not to one event. Changing one changes the date texts
// Get() gives for every event, and with them Checksum() and SameFormattedTexts(), while
// DuplicateKey() works on the instants and formats nothing.
std::string cEVENT::SetDateFormat(const char* format) { return g_dateFormat.Set(format ? format : ""); }

std::string cEVENT::SetTimeFormat(const char* format) { return g_timeFormat.Set(format ? format : ""); }

std::string cEVENT::SetDateTimeFormat(const char* format) { return g_dateTimeFormat.Set(format ? format : ""); }

std::string cEVENT::GetTimeFormatA() { return g_timeFormat.Peek(); }

// ---------------------------------------------------------------- text

bool cEVENT::Get(int id, std::string& out, int flags) const {
  // Bit 2 of flags switches presentAsWord off, and bit 1, tested at the end, trims spaces. Flags
  // of 0 therefore mean words on and the text untrimmed.
  const bool presentAsWord = (flags & 2) == 0;
  switch (id) {
    case KvnTypes::EVENT_PROP_START_DATE:
      out = m_userStart.ToString(g_dateFormat.Get()->c_str(), presentAsWord);
      break;
    case KvnTypes::EVENT_PROP_START_TIME:
      out = m_userStart.FormatTimeString(g_timeFormat.Get()->c_str());
      break;
    case KvnTypes::EVENT_PROP_END_DATE:
      out = m_userEnd.ToString(g_dateFormat.Get()->c_str(), presentAsWord);
      break;
    case KvnTypes::EVENT_PROP_END_TIME:
      out = m_userEnd.FormatTimeString(g_timeFormat.Get()->c_str());
      break;
    case KvnTypes::EVENT_PROP_SHOWN:
      out = IsUseable(0) ? "1" : "0";
      break;
    case KvnTypes::EVENT_PROP_ATTACHMENTS:
      out = AttachmentXmlProxy::toXml(&Attachments());
      break;
    case KvnTypes::EVENT_PROP_START:
      out = m_userStart.FormatString(g_dateTimeFormat.Get()->c_str(), presentAsWord);
      break;
    case KvnTypes::EVENT_PROP_END:
      out = m_userEnd.FormatString(g_dateTimeFormat.Get()->c_str(), presentAsWord);
      break;
    case KvnTypes::EVENT_PROP_DURATION:
      out = m_duration.Format(false);
      break;
    default: {
      // A negative id must not reach the cast, where -1 would turn into 4294967295; it is answered
      // as an empty text.
      const char* value = id >= 0 ? m_fields.GetValue(static_cast<std::uint32_t>(id)) : nullptr;
      out = value ? value : "";
      break;
    }
  }
  if (flags & 1) out = TrimSpaces(out);
  // False means the text is empty, not that the id is unknown. The output has been assigned either
  // way.
  return !out.empty();
}

std::string cEVENT::Get(int id, int flags) const {
  std::string out;
  if (!Get(id, out, flags)) return std::string();
  return out;
}

// A result of 0 means either that the text was copied or that it is empty, in which case the
// buffer is left untouched. Any other result is the size needed, terminator included, with nothing
// written: "Party" with a size of 5 gives 6, with a size of 6 it is copied and gives 0.
unsigned long cEVENT::Get(int id, char* buffer, unsigned long size) const {
  std::string text = Get(id, 1);
  if (text.empty()) return 0;
  if (buffer == nullptr || size < text.size() + 1) return static_cast<unsigned long>(text.size() + 1);
  std::memcpy(buffer, text.c_str(), text.size() + 1);
  return 0;
}

void cEVENT::CleanPropertyText(std::string& text, bool tabFree) {
  // Most texts hold no tab and no space at either end: nothing to do.
  const bool hasTab = !tabFree && text.find('\t') != std::string::npos;
  // With tabFree the caller vouches that the text holds no tab, which saves the search; a tab that
  // is there after all would then stay in the text.
  if (!hasTab && (text.empty() || (text.front() != ' ' && text.back() != ' '))) return;
  if (hasTab) std::replace(text.begin(), text.end(), '\t', ' ');
  const std::size_t last = text.find_last_not_of(' ');
  if (last == std::string::npos) {
    text.clear();
    return;
  }
  // The tail is cut first, so that the erase at the front has fewer characters to move. A
  // character other than a space is known to exist by now, so the search below finds one.
  text.resize(last + 1);
  const std::size_t first = text.find_first_not_of(' ');
  if (first != 0) text.erase(0, first);
}

// SetText() only marks the dates as pending, so a single Set() settles them here, even when the
// date text was refused.
bool cEVENT::Set(int id, const char* text) {
  std::string value = text ? text : "";
  bool datesPending = false;
  const bool taken = SetText(id, value, datesPending);
  if (datesPending) FinishDates();
  return taken;
}

// The value is cleaned in place and may be moved into the fields, so the caller must not rely on
// its content afterwards. When datesPending comes back true the caller owes one call of
// FinishDates(), which may wait until several dates have been set.
bool cEVENT::SetText(int id, std::string& value, bool& datesPending, bool tabFree) {
  CleanPropertyText(value, tabFree);
  if (IsStartProperty(id) || IsEndProperty(id)) {
    datesPending = true;
    return ParseUserDate(IsStartProperty(id), value.c_str());
  }
  switch (id) {
    case KvnTypes::EVENT_PROP_DURATION:
      // The duration works from both ends as they stand.
      if (datesPending) FinishDates();
      // Already settled above: left true, it would make the caller finish the dates a second time,
      // after the duration was applied.
      datesPending = false;
      return set_duration(value.c_str(), true, false);
    case KvnTypes::EVENT_PROP_SHOWN:
      SetUseable(0, ShownFromText(value.c_str()) ? EV_IS_USEABLE : EV_NOT_USEABLE);
      return true;
    case KvnTypes::EVENT_PROP_ATTACHMENTS:
      // The text replaces the attachments.
      if (m_attachments) m_attachments->Clear();
      AddXmlAttachment(value.c_str());
      return true;
    default:
      // A negative id is ignored and still reported as taken; only dates and the duration can
      // report a refusal.
      if (id >= 0) m_fields.SetValue(static_cast<std::uint32_t>(id), std::move(value));
      return true;
  }
}

// Date and time ids of one end get the same answer, because the whole entered end is tested rather
// than the part the id names.
bool cEVENT::IsEmpty(int id) const {
  if (IsStartProperty(id)) return m_userStart.IsWhollyEmpty();
  if (IsEndProperty(id)) return m_userEnd.IsWhollyEmpty();
  if (id == KvnTypes::EVENT_PROP_ATTACHMENTS) return AttachmentCount() == 0;
  if (id == KvnTypes::EVENT_PROP_DURATION) return m_duration.IsZero();
  return id < 0 || m_fields.IsEmpty(static_cast<std::uint32_t>(id));
}

bool cEVENT::IsEmpty() const {
  for (const CEventFieldValue& value : m_fields)
    if (!IsEmpty(static_cast<int>(value.Uid()))) return false;
  return true;
}

CCategory cEVENT::GetCategory() const { return CCategory(Get(KvnTypes::EVENT_PROP_CATEGORY, 0).c_str()); }

bool cEVENT::HasID() const {
  CEventRecordDesc* desc = GetEventRecordDesc();
  return desc != nullptr && desc->GetIdField() != nullptr;
}

// Returns 0 without a schema or an id field, but also when the text does not begin with a number,
// so HasID() is needed to tell these apart. Parsing stops at the first character that is no digit:
// "12a" gives 12.
std::int64_t cEVENT::GetID() const {
  CEventRecordDesc* desc = GetEventRecordDesc();
  if (desc == nullptr || desc->GetIdField() == nullptr) return 0;
  std::string text = Get(static_cast<int>(desc->GetIdField()->Uid()), 0);
  return std::strtoll(text.c_str(), nullptr, 10);
}

// Empty properties are inserted as empty strings, so that out[i] belongs to ids[i].
void cEVENT::Get(const cEVENT& event, const ARRAY<int>& ids, ARRAY<std::string>& out) {
  out.Clear();
  for (int i = 0; i < ids.Length(); ++i) out.Insert(event.Get(ids[i], 1), -1);
}

// Surplus ids or values are ignored, and a refused value does not stop the ones after it. Each
// Set() settles the dates on its own, so a duration in the list works from the ends set before it.
bool cEVENT::Set(cEVENT& event, const ARRAY<int>& ids, const ARRAY<std::string>& values) {
  bool all = true;
  int n = std::min(ids.Length(), values.Length());
  for (int i = 0; i < n; ++i)
    if (!event.Set(ids[i], values[i].c_str())) all = false;
  return all;
}

// ---------------------------------------------------------------- order

int cEVENT::CompareFieldValues(const cEVENT& other, std::uint32_t id) const {
  const char* mine = m_fields.GetValue(id);
  const char* theirs = other.m_fields.GetValue(id);
  bool noMine = mine == nullptr || *mine == '\0';
  bool noTheirs = theirs == nullptr || *theirs == '\0';
  // A missing value and an empty one are equal, and both sort before any text.
  if (noMine) return noTheirs ? 0 : -1;
  if (noTheirs) return 1;
  if (m_fields.IsId(id)) {
    // Id fields compare as numbers, so that "9" comes before "10"; as text they would sort the
    // other way round.
    long long a = std::atoll(mine), b = std::atoll(theirs);
    return a < b ? -1 : (a > b ? 1 : 0);
  }
  return Sign(strcasecmp(mine, theirs));
}

int cEVENT::Compare(const cEVENT& other, int id, int mode) const {
  // Tested before the id, so mode 2 applies to every property, dates included: the leading numbers
  // of the texts are compared, and a text without one counts as 0.
  if (mode == 2) {
    long long a = std::atoll(Get(id, 0).c_str()), b = std::atoll(other.Get(id, 0).c_str());
    return a < b ? -1 : (a > b ? 1 : 0);
  }
  if (IsStartProperty(id)) {
    // The interpreted instants are compared, not the entered dates. Events with equal starts are
    // ordered by their ends, and the other way round below.
    int c = CompareInstants(m_start, other.m_start);
    return c != 0 ? c : CompareInstants(m_end, other.m_end);
  }
  if (IsEndProperty(id)) {
    int c = CompareInstants(m_end, other.m_end);
    return c != 0 ? c : CompareInstants(m_start, other.m_start);
  }
  switch (id) {
    case KvnTypes::EVENT_PROP_ATTACHMENTS:
      // The plain difference, so 5 against 2 gives 3: callers may rely only on the sign of
      // Compare().
      return AttachmentCount() - other.AttachmentCount();
    case KvnTypes::EVENT_PROP_DURATION:
      return CDateTimeDelta::Compare(m_duration, other.m_duration);
    case KvnTypes::EVENT_PROP_GRID_POS:
      return m_gridPos < other.m_gridPos ? -1 : (m_gridPos > other.m_gridPos ? 1 : 0);
    default:
      return id < 0 ? 0 : CompareFieldValues(other, static_cast<std::uint32_t>(id));
  }
}

int cEVENT::Compare(const cEVENT& other, const int* ids, int count) const {
  for (int i = 0; ids && i < count; ++i) {
    if (ids[i] == KvnTypes::EVENT_PROP_DURATION) continue;
    int c = Compare(other, ids[i], 0);
    if (c != 0) return c;
  }
  return 0;
}

int cEVENT::Compare(const cEVENT& other) const { return CompareEx(other, nullptr, 0); }

// Keys are this event's own fields in their order, and the first difference decides. A null list
// excludes nothing.
int cEVENT::CompareEx(const cEVENT& other, const int* excluded, int count) const {
  for (const CEventFieldValue& value : m_fields) {
    int id = static_cast<int>(value.Uid());
    bool skip = false;
    for (int i = 0; excluded && i < count && !skip; ++i) skip = excluded[i] == id;
    if (skip) continue;
    int c = Compare(other, id, 0);
    if (c != 0) return c;
  }
  return 0;
}

// A null event sorts before any other. A tie on the chosen property is broken by comparing all the
// fields.
int CompareEvents(const cEVENT* a, const cEVENT* b, int id, int mode) {
  if (a == nullptr) return b == nullptr ? 0 : -1;
  if (b == nullptr) return 1;
  int c = a->Compare(*b, id, mode);
  return c != 0 ? c : a->Compare(*b);
}

unsigned long cEVENT::Checksum() const {
  CEventRecordDesc* desc = GetEventRecordDesc();
  if (desc == nullptr) return 0;
  std::uint32_t crc = 0;
  for (auto it = desc->Begin(); it != desc->End(); ++it) {
    std::uint32_t id = (*it)->Uid();
    // Left out so that showing or hiding an event does not change its checksum.
    if (id == KvnTypes::EVENT_PROP_SHOWN) continue;
    std::string text = Get(static_cast<int>(id), 0);
    crc = CrcUpdate(crc, text.data(), text.size());
  }
  return crc;
}

// Equal keys only suggest equal events: attachments count by number alone and the duration is left
// out, whereas SameFormattedTexts() compares the actual texts of both and of the dates.
unsigned long cEVENT::DuplicateKey() const {
  CEventRecordDesc* desc = GetEventRecordDesc();
  if (desc == nullptr) return 0;
  std::uint32_t crc = 0;
  bool start = false, end = false;
  for (auto it = desc->Begin(); it != desc->End(); ++it) {
    const int id = static_cast<int>((*it)->Uid());
    if (id == KvnTypes::EVENT_PROP_SHOWN) continue;
    if (IsStartProperty(id)) {
      // Only noted here, so the instants enter the CRC once, after all other fields, however many
      // date properties the schema lists.
      start = true;
    } else if (IsEndProperty(id)) {
      end = true;
    } else if (id == KvnTypes::EVENT_PROP_ATTACHMENTS) {
      const std::int32_t count = AttachmentCount();
      crc = CrcUpdate(crc, &count, sizeof count);
    } else if (id != KvnTypes::EVENT_PROP_DURATION) {
      // The text Get() answers for a plain field, without the copy; an
      // empty field adds nothing, so events of schemas that differ only by
      // empty fields still meet.
      const char* value = id >= 0 ? m_fields.GetValue(static_cast<std::uint32_t>(id)) : nullptr;
      if (value != nullptr) crc = CrcUpdate(crc, value, std::strlen(value));
    }
  }
  // Either end's comparison looks at both instants.
  if (start || end) crc = CrcInstant(CrcInstant(crc, m_start), m_end);
  return crc;
}

bool cEVENT::SameFormattedTexts(const cEVENT& other) const {
  CEventRecordDesc* desc = GetEventRecordDesc();
  // Two events without a schema count as the same. Otherwise this event's schema picks the
  // properties for both sides.
  if (desc == nullptr) return other.GetEventRecordDesc() == nullptr;
  std::string mine, theirs;
  for (auto it = desc->Begin(); it != desc->End(); ++it) {
    const int id = static_cast<int>((*it)->Uid());
    if (!IsFormattedProperty(id)) continue;
    // Get() assigns its output even when it returns false, so no text of the previous property is
    // left in the reused strings.
    Get(id, mine, 0);
    other.Get(id, theirs, 0);
    if (mine != theirs) return false;
  }
  return true;
}
