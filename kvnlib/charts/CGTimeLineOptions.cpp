/*
 * Holds a chart's arrangement values beside a bit mask of those that were changed. The setters
 * raise a field's bit as they store it, and Copy goes through them unforced, so construction and
 * assignment flag only values that really moved. Clear, TakeAll and jread write the fields and the
 * mask directly. The two journal methods must keep the same field order.
 */
#include "kvnlib/charts/CGTimeLineOptions.h"

CGTimeLineOptions::CGTimeLineOptions() : cKVNobject(KvnTypes::KVN_TIMELINE_OPTIONS) { Clear(); }

CGTimeLineOptions::CGTimeLineOptions(const CGTimeLineOptions& other) : cKVNobject(KvnTypes::KVN_TIMELINE_OPTIONS) {
  // Clear supplies the values Copy compares with. The source's own flags play no part: a source
  // positioned at 1 leaves no flag here, while one at 0 raises 0x200.
  Clear();
  Copy(other, false);
}

CGTimeLineOptions& CGTimeLineOptions::operator=(const CGTimeLineOptions& other) {
  if (&other == this) return *this;
  cKVNobject::operator=(other);
  // Copy only adds bits, so flags already raised here survive the assignment until ClearFlags or
  // ClearFlag drops them.
  Copy(other, true);
  return *this;
}

void CGTimeLineOptions::Clear() {
  m_flags = 0;
  m_interspersed = true;
  m_positioning = POSITION_STAIRCASE;
  m_timeFormat.clear();
  m_autoScale = true;
}

void CGTimeLineOptions::TakeAll(const CGTimeLineOptions& o) {
  m_flags = o.m_flags;
  m_interspersed = o.m_interspersed;
  m_positioning = o.m_positioning;
  m_timeFormat = o.m_timeFormat;
  m_autoScale = o.m_autoScale;
}

void CGTimeLineOptions::Copy(const CGTimeLineOptions& o, bool onlyFlagged) {
  if (!onlyFlagged || o.IsFlagged(FLAG_INTERSPERSED)) SetInterspersed(o.m_interspersed, false);
  if (!onlyFlagged || o.IsFlagged(FLAG_POSITIONING)) SetPositioning(o.m_positioning, false);
  if (!onlyFlagged || o.IsFlagged(FLAG_TIME_FORMAT)) SetStringTimeFormat(o.m_timeFormat.c_str(), false);
  if (!onlyFlagged || o.IsFlagged(FLAG_AUTO_SCALE)) SetAutoScale(o.m_autoScale, false);
}

void CGTimeLineOptions::SetInterspersed(const bool& on, bool force) {
  if (!force && on == m_interspersed) return;
  m_flags |= FLAG_INTERSPERSED;
  m_interspersed = on;
}

void CGTimeLineOptions::SetPositioning(const POSITION_EVENT_TYPE& positioning, bool force) {
  if (!force && positioning == m_positioning) return;
  m_flags |= FLAG_POSITIONING;
  m_positioning = positioning;
}

void CGTimeLineOptions::SetStringTimeFormat(const char* format, bool force) {
  // Null counts as the empty format. The text is copied first, so a pointer into m_timeFormat
  // itself still works.
  const std::string text = format ? format : "";
  if (!force && text == m_timeFormat) return;
  m_flags |= FLAG_TIME_FORMAT;
  m_timeFormat = text;
}

void CGTimeLineOptions::SetAutoScale(bool on, bool force) {
  if (!force && on == m_autoScale) return;
  m_flags |= FLAG_AUTO_SCALE;
  m_autoScale = on;
}

bool CGTimeLineOptions::jwrite(JOURNAL_OPERATIONS) {
  if (!IsJournalOpen()) return true;
  return writeU32(m_flags) && writeBool(m_interspersed) && writeI32(m_positioning) && writeString(m_timeFormat) &&
         writeBool(m_autoScale);
}

bool CGTimeLineOptions::jread(JOURNAL_OPERATIONS&) {
  // A closed journal counts as success and leaves the fields as they are.
  if (!IsJournalOpen()) return true;
  std::uint32_t flags = 0;
  bool interspersed = true, autoScale = true;
  std::int32_t positioning = 1;
  std::string format;
  if (!readU32(flags) || !readBool(interspersed) || !readI32(positioning) || !readString(format) ||
      !readBool(autoScale))
    return false;
  m_interspersed = interspersed;
  m_positioning = static_cast<POSITION_EVENT_TYPE>(positioning);
  m_timeFormat = format;
  m_autoScale = autoScale;
  m_flags = flags;
  return true;
}
