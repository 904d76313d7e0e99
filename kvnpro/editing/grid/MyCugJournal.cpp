// The event grid's journal record (type 19): what the event records do not
// hold, namely which column operation happened, the grid's column map, and
// which rows belonged to the events of the step. Undo and redo hand each
// record back to the grid, which rebuilds its columns and rows to match.
//
//   i32 kind | i32 operation column | i32 operation row | i32 last added field |
//   the column map's record | u32 n | n x (i32 row, i32 event index)
#include <algorithm>

#include "kvnlib/model/CColumnMap.h"
#include "kvnlib/model/CEventRecordDesc.h"
#include "kvnlib/model/EVENT_ARRAY.h"
#include "kvnlib/model/cEVENT.h"
#include "kvnpro/editing/grid/EventGridHost.h"
#include "kvnpro/editing/grid/MyCug.h"

namespace kvn::editing {

std::unique_ptr<EventGridHost::Step> MyCug::BeginStep() {
  if (m_host) {
    if (std::unique_ptr<EventGridHost::Step> step = m_host->BeginStep()) return step;
  }
  jstartTransaction();
  return nullptr;
}

bool MyCug::WriteJournal(JOURNAL_OPERATIONS op, JournalKind kind, std::vector<long> events) {
  if (!m_journaling || !m_columnMap || !startWrite(op, kJournalType)) return false;
  bool ok = writeI32(kind) && writeI32(m_opCol) && writeI32(static_cast<std::int32_t>(m_opRow)) &&
            writeI32(m_lastAddedField);
  if (ok) {
    m_columnMap->setJournal(getJournal());
    ok = m_columnMap->jwrite(op);
  }
  std::vector<std::pair<std::int32_t, std::int32_t>> pairs;
  if (ok && m_events) {
    // Ascending and once each, as the replay takes them (it removes rows
    // from the last index down); an event without a row yet (one being
    // added) names its index as its row.
    std::sort(events.begin(), events.end());
    events.erase(std::unique(events.begin(), events.end()), events.end());
    pairs.reserve(events.size());
    for (long index : events) {
      if (index < 0 || index >= m_events->Length()) continue;
      const long row = FindRowOfEvent(index);
      pairs.emplace_back(static_cast<std::int32_t>(row >= 0 ? row : index), static_cast<std::int32_t>(index));
    }
  }
  ok = ok && writeU32(static_cast<std::uint32_t>(pairs.size()));
  for (std::size_t i = 0; ok && i < pairs.size(); ++i) ok = writeI32(pairs[i].first) && writeI32(pairs[i].second);
  if (!ok) {
    abandonWrite();
    return false;
  }
  return endWrite();
}

bool MyCug::CanReadJournal() const {
  return m_journaling && m_columnMap && m_events && (!m_host || m_host->HasActiveDocument());
}

bool MyCug::ReadJournal(JOURNAL_OPERATIONS op, bool undo) {
  if (!CanReadJournal()) return false;
  const std::map<int, int> before = SaveColumnPositions();
  std::int32_t kind = 0, opCol = 0, opRow = 0, lastAdded = 0;
  if (!readI32(kind) || !readI32(opCol) || !readI32(opRow) || !readI32(lastAdded)) return false;
  // The column map's record replaces the map; a record read only in part
  // (or followed by damage) leaves the map as it was.
  const CColumnMap kept = *m_columnMap;
  JOURNAL_OPERATIONS mapOp = op;
  m_columnMap->setJournal(getJournal());
  if (!m_columnMap->jread(mapOp)) return false;
  std::uint32_t count = 0;
  if (!readU32(count) || count > RemainingPayload() / 8) {
    *m_columnMap = kept;
    return false;
  }
  std::vector<std::int32_t> indices;
  indices.reserve(count);
  const long limit = m_events->Length() + static_cast<long>(count);
  for (std::uint32_t i = 0; i < count; ++i) {
    std::int32_t row = 0, index = 0;
    if (!readI32(row) || !readI32(index) || index < 0 || index > limit) {
      *m_columnMap = kept;
      return false;
    }
    indices.push_back(index);
  }
  if (!endRead()) {
    *m_columnMap = kept;
    return false;
  }
  m_opCol = opCol;
  m_opRow = opRow;
  if (lastAdded != 0) m_lastAddedField = lastAdded;

  switch (op) {
    case JOURNAL_OPERATIONS::Add:
      for (std::int32_t index : indices) InsertEventRow(true, index);
      break;
    case JOURNAL_OPERATIONS::Delete:
      for (auto it = indices.rbegin(); it != indices.rend(); ++it) RemoveEventRow(*it, true);
      break;
    default:
      break;
  }

  // Undoing a new column takes its field away again; undoing a deletion
  // only rebuilds the columns (the event list's records bring the field
  // and its values back).
  std::int32_t applied = kind;
  if (undo && kind == kKindNewColumn) applied = kKindDeleteColumn;
  else if (undo && kind == kKindDeleteColumn) applied = kKindNewColumn;
  switch (applied) {
    case kKindResize:
      if (!m_host || !m_host->RelayoutGrid()) FitColumnWidths(geometry(), geometry(), true);
      viewport()->update();
      break;
    case kKindMove:
      RestoreColumnPositions(before);
      viewport()->update();
      break;
    case kKindSort:
      SetupColumnCells();
      SortByColumn(m_columnMap->m_nSortColumn, m_columnMap->m_nSortProperty, true);
      viewport()->update();
      break;
    case kKindColumns:
      ResetColumns();
      ClearSelections();
      if (m_opCol >= 0 && m_opCol < GetNumberCols() && m_opRow >= 0 && m_opRow < GetNumberRows()) {
        SelectRange(m_opCol, m_opRow, m_opCol, m_opRow);
        GotoCell(m_opCol, m_opRow);
      }
      break;
    case kKindNewColumn:
      ResetColumns();
      break;
    case kKindDeleteColumn: {
      // The field the step removes: the new column's when a new column is
      // undone, the deleted column's (the operation column) when a
      // deletion is redone.
      const int field = kind == kKindNewColumn ? m_lastAddedField : m_opCol;
      CEventRecordDesc& schema = m_events->Schema();
      auto it = schema.Find(static_cast<std::uint32_t>(field));
      if (field >= KvnTypes::EVENT_PROP_FIRST_USER && it != schema.End()) schema.Erase(it);
      m_columnMap->erase(field);
      ResetColumns();
      break;
    }
    default:
      break;
  }
  return true;
}

}  // namespace kvn::editing
