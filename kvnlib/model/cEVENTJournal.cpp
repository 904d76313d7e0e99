// The event's journal record:
//   u32 journal word | field values | user start (38) | user end (38) |
//   duration | u32 state | i32 spare | u32 highlight |
//   i32 N, N attachment records | i32 D, D ascending indices, D records of
//   the dirty attachments | i32 G, G graphic event set images
#include <memory>
#include <vector>

#include "kvnlib/model/JournalDates.h"
#include "kvnlib/model/cEVENT.h"
#include "kvnlib/model/CGBaseEvent.h"

bool cEVENT::jwrite(JOURNAL_OPERATIONS op) {
  if (!startWrite(op, 0xFFFF)) return false;
  // An event without attachments writes an empty list without making one.
  ARRAY<CAttachment> none;
  ARRAY<CAttachment>& attachments = m_attachments ? *m_attachments : none;
  bool ok = writeU32(m_journalWord) && m_fields.jwrite(op) && kvn::journal::WriteFuzzy(m_userStart) &&
            kvn::journal::WriteFuzzy(m_userEnd) && kvn::journal::WriteDelta(m_duration) && writeU32(m_state) &&
            writeI32(m_spare) && writeU32(m_highlight) && writeI32(attachments.Length());
  for (int i = 0; ok && i < attachments.Length(); ++i) ok = writeMember(attachments[i], op);
  std::vector<std::int32_t> dirty;
  for (int i = 0; i < attachments.Length(); ++i)
    if (attachments[i].IsDirty()) dirty.push_back(i);
  ok = ok && writeI32(static_cast<std::int32_t>(dirty.size()));
  for (std::size_t k = 0; ok && k < dirty.size(); ++k) ok = writeI32(dirty[k]);
  for (std::size_t k = 0; ok && k < dirty.size(); ++k) ok = writeMember(attachments[dirty[k]], op);
  ok = ok && writeI32(GraphicEventSetCount());
  for (int i = 0; ok && i < GraphicEventSetCount(); ++i) ok = m_sets[static_cast<std::size_t>(i)].jwrite(*this, op);
  if (!ok) {
    abandonWrite();
    return false;
  }
  return endWrite();
}

bool cEVENT::jread(JOURNAL_OPERATIONS& op) {
  // Read into a copy, so that a record that cannot be read whole changes
  // nothing.
  cEVENT read(*this);
  if (!read.ReadPayload(op)) return false;
  *this = read;
  return true;
}

bool cEVENT::ReadPayload(JOURNAL_OPERATIONS op) {
  if (op != JOURNAL_OPERATIONS::Add && op != JOURNAL_OPERATIONS::ChangeBefore && op != JOURNAL_OPERATIONS::ChangeAfter && op != JOURNAL_OPERATIONS::Delete) return false;
  std::vector<CEventRecordDesc::ImageEntry> fields;
  CFuzzyDateTime start, end;
  CDateTimeDelta duration;
  if (!readU32(m_journalWord) || !CEventRecord::ReadImage(fields) || !kvn::journal::ReadFuzzy(start) ||
      !kvn::journal::ReadFuzzy(end) || !kvn::journal::ReadDelta(duration))
    return false;
  m_fields.ApplyImage(fields);
  m_userStart = start;
  m_userEnd = end;
  m_duration = duration;
  // The exact instants follow from what was read. The duration is derived
  // again only when both ends are known: with a blank end it is the entered
  // duration itself and must survive.
  if (!m_userStart.IsWhollyEmpty() && !m_userEnd.IsWhollyEmpty()) recomputeDuration();
  resetInterpretedStartDate();
  resetInterpretedEndDate();

  std::uint32_t highlight = 0;
  if (!readU32(m_state) || !readI32(m_spare) || !readU32(highlight)) return false;
  m_highlight = highlight;

  // All attachments, as recorded.
  std::int32_t n = 0;
  // An attachment record takes at least 30 + 12 bytes.
  if (!readI32(n) || n < 0 || static_cast<std::uint64_t>(n) > RemainingPayload() / 42) return false;
  ARRAY<CAttachment>& attachments = Attachments();
  attachments.Clear();
  for (std::int32_t i = 0; i < n; ++i) {
    int at = attachments.Insert(CAttachment(), i);
    if (at < 0 || !readMember(attachments[at], op)) return false;
  }

  // The dirty ones again, to which the operation applies.
  std::int32_t d = 0;
  if (!readI32(d) || d < 0 || static_cast<std::uint64_t>(d) > RemainingPayload() / 46) return false;
  std::vector<std::int32_t> indices(static_cast<std::size_t>(d));
  for (std::int32_t& k : indices)
    if (!readI32(k)) return false;
  const int count = attachments.Length();
  for (std::size_t j = 0; j < indices.size(); ++j) {
    std::int32_t k = indices[j];
    if (j > 0 && k <= indices[j - 1]) return false;  // ascending, as written
    std::int32_t limit = op == JOURNAL_OPERATIONS::Add ? count + static_cast<std::int32_t>(j) : count - 1;
    if (k < 0 || k > limit) return false;
  }
  for (std::int32_t k : indices) {
    if (op == JOURNAL_OPERATIONS::Delete) {
      CAttachment scratch;
      if (!readMember(scratch, op)) return false;
      continue;
    }
    if (op == JOURNAL_OPERATIONS::Add && k == attachments.Length() && attachments.Insert(CAttachment(), -1) < 0) return false;
    if (!readMember(attachments[k], op)) return false;
  }
  // Deletions from the last index to the first, so that each hits its own.
  if (op == JOURNAL_OPERATIONS::Delete)
    for (std::size_t j = indices.size(); j-- > 0;) attachments.Remove(indices[j]);

  // Graphic event sets: one image per chart.
  std::int32_t g = 0;
  if (!readI32(g) || g < 0 || static_cast<std::uint64_t>(g) > RemainingPayload() / 9) return false;
  for (std::int32_t i = 0; i < g; ++i) {
    if (i < GraphicEventSetCount()) {
      if (!m_sets[static_cast<std::size_t>(i)].jread(*this, op)) return false;
    } else {
      CGraphicEvs scratch;
      if (!scratch.jread(*this, op)) return false;
      int at = AddGraphicEventSet(scratch.GetReportType(), -1);
      if (at < 0) return false;
      m_sets[static_cast<std::size_t>(at)] = scratch;
    }
    CGraphicEvs& set = m_sets[static_cast<std::size_t>(i)];
    if (set.Gev() && set.Gev()->GetEvent() == nullptr) set.SetParent(this);
  }
  while (GraphicEventSetCount() > g) RemoveGraphicEventSet(GraphicEventSetCount() - 1);
  return endRead();
}
