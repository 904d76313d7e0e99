// The event list's journal records:
//   list record:   schema image | i32 D, D ascending indices, D event records |
//                  the category list's record
//   single event:  i32 index | the event's record
#include <algorithm>
#include <memory>
#include <vector>

#include "kvnlib/model/EVENT_ARRAY.h"

bool EVENT_ARRAY::jwrite(JOURNAL_OPERATIONS op) {
  if (!m_journaled) return true;
  std::vector<std::int32_t> dirty;
  for (int i = 0; i < Length(); ++i)
    if ((*this)[i].IsAnyDirty()) dirty.push_back(i);
  return WriteRecord(op, dirty);
}

bool EVENT_ARRAY::jwrite(JOURNAL_OPERATIONS op, std::vector<long> rows) {
  std::sort(rows.begin(), rows.end());
  rows.erase(std::unique(rows.begin(), rows.end()), rows.end());
  std::vector<std::int32_t> listed;
  listed.reserve(rows.size());
  for (long row : rows) {
    if (row < 0 || row >= Length()) return false;
    listed.push_back(static_cast<std::int32_t>(row));
  }
  return WriteRecord(op, listed);
}

bool EVENT_ARRAY::WriteRecord(JOURNAL_OPERATIONS op, const std::vector<std::int32_t>& dirty) {
  if (!m_journaled) return true;
  if (!startWrite(op, 0xFFFF)) return false;
  bool ok = m_schema.jwrite(op);
  ok = ok && writeI32(static_cast<std::int32_t>(dirty.size()));
  for (std::size_t k = 0; ok && k < dirty.size(); ++k) ok = writeI32(dirty[k]);
  for (std::size_t k = 0; ok && k < dirty.size(); ++k) ok = writeMember((*this)[dirty[k]], op);
  ok = ok && writeMember(m_categories, op);
  if (!ok) {
    abandonWrite();
    return false;
  }
  return endWrite();
}

bool EVENT_ARRAY::jwrite(JOURNAL_OPERATIONS op, int index) {
  if (index < 0 || index >= Length()) return false;
  if (!m_journaled) return true;
  if (!startWrite(op, 0xFFFF)) return false;
  if (!writeI32(index) || !writeMember((*this)[index], op)) {
    abandonWrite();
    return false;
  }
  return endWrite();
}

namespace {

// Reads a nested event record into the event, applying as it goes.
bool ReadEventRecord(cKVNobject& owner, cEVENT& event, JOURNAL_OPERATIONS op) {
  event.setJournal(owner.getJournal());
  JOURNAL_OPERATIONS recorded = op;
  std::uint16_t type = 0;
  if (!event.startRead(recorded, type)) return false;
  return event.ReadPayload(op);
}

}  // namespace

bool EVENT_ARRAY::jread(JOURNAL_OPERATIONS& op) {
  if (op != JOURNAL_OPERATIONS::Add && op != JOURNAL_OPERATIONS::ChangeBefore && op != JOURNAL_OPERATIONS::ChangeAfter && op != JOURNAL_OPERATIONS::Delete) return false;
  std::vector<CEventRecordDesc::ImageEntry> schemaImage;
  if (!CEventRecordDesc::ReadImage(schemaImage)) return false;

  std::int32_t d = 0;
  if (!readI32(d) || d < 0 || static_cast<std::uint64_t>(d) > RemainingPayload() / 4) return false;
  std::vector<std::int32_t> indices(static_cast<std::size_t>(d));
  for (std::int32_t& k : indices)
    if (!readI32(k)) return false;
  // Indices ascend as written; changes and deletions name events that
  // exist, additions the place each new event takes.
  const std::int64_t count = Length();
  for (std::size_t j = 0; j < indices.size(); ++j) {
    std::int64_t k = indices[j];
    if (k < 0 || (j > 0 && k <= indices[j - 1])) return false;
    std::int64_t limit = op == JOURNAL_OPERATIONS::Add ? count + static_cast<std::int64_t>(j) : count - 1;
    if (k > limit) return false;
  }

  // The records are read into scratch events bound to a copy of the schema
  // that already is the recorded one, so their values survive until the
  // schema itself takes the image.
  CEventRecordDesc schema(m_schema);
  if (!schema.ApplyImage(schemaImage, true)) return false;
  std::vector<std::unique_ptr<cEVENT>> read;
  read.reserve(indices.size());
  for (std::int32_t k : indices) {
    std::unique_ptr<cEVENT> event;
    if (op == JOURNAL_OPERATIONS::ChangeBefore || op == JOURNAL_OPERATIONS::ChangeAfter) {
      event = std::make_unique<cEVENT>(&schema);
      *event = (*this)[k];
    } else {
      event = std::make_unique<cEVENT>(&schema, m_charts);
    }
    if (!ReadEventRecord(*this, *event, op)) return false;
    read.push_back(std::move(event));
  }

  CCategoryList::JournalImage categories;
  m_categories.setJournal(getJournal());
  JOURNAL_OPERATIONS recorded = op;
  std::uint16_t type = 0;
  if (!m_categories.startRead(recorded, type) || !m_categories.ReadImage(op, categories)) return false;
  if (!endRead()) return false;

  // Everything was read: apply it.
  // The image is the whole schema as it was: fields it does not name were
  // added later and go again.
  if (!m_schema.ApplyImage(schemaImage, true)) return false;
  // A few events are told with the fields that changed; many (a whole
  // document's checks) as changed in any field, which costs nothing to tell.
  constexpr std::size_t kFieldsToldUpTo = 64;
  switch (op) {
    case JOURNAL_OPERATIONS::Add:
      for (std::size_t j = 0; j < indices.size(); ++j) {
        int at = Insert_Low(read[j].get(), indices[j]);
        if (at < 0) return false;
        if (m_log) m_log->RowsInserted(at, 1);
        (*this)[at].RebindFields(&m_schema);
      }
      break;
    case JOURNAL_OPERATIONS::ChangeBefore:
    case JOURNAL_OPERATIONS::ChangeAfter:
      for (std::size_t j = 0; j < indices.size(); ++j) {
        cEVENT& event = (*this)[indices[j]];
        if (m_log) {
          m_log->RowsChanged(indices[j], 1,
                             indices.size() <= kFieldsToldUpTo ? ChangedFields(event, *read[j]) : std::vector<std::uint32_t>());
        }
        event = *read[j];
      }
      break;
    default:  // DELETE, from the last index to the first
      for (std::size_t j = indices.size(); j-- > 0;) Remove(indices[j]);
      break;
  }
  m_categories.ApplyImage(op, categories);
  if (op == JOURNAL_OPERATIONS::Add) {
    // The category each added event names exists; this follows from the
    // records and writes none of its own.
    cKVNobjectDisableJournal quiet;
    for (std::int32_t k : indices) {
      cEVENT& added = (*this)[k];
      MakeCategorySure(added);
    }
  }
  return true;
}

bool EVENT_ARRAY::jread(JOURNAL_OPERATIONS op, cEVENT& event, unsigned long& index) {
  std::int32_t recorded = 0;
  if (!readI32(recorded)) return false;
  cEVENT read(event);
  if (!ReadEventRecord(*this, read, op) || !endRead()) return false;
  index = static_cast<unsigned long>(static_cast<std::uint32_t>(recorded));
  event = read;
  return true;
}
