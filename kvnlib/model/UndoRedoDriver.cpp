/*
 * Walks the journal backwards or forwards and applies one step at a time, a step being the run of
 * neighbouring records that share a journal number. Undo and Redo find and open each record, Apply
 * hands it by type to the object that reads it or to a registered handler, and the outcome tells
 * the loop where the position was left. If a record fails, Fail turns back what was applied and
 * restores the starting position. m_applied lists the records only after success.
 */
#include "kvnlib/model/UndoRedoDriver.h"

#include "kvnlib/model/CColumnMap.h"
#include "kvnlib/model/CKvnOptions.h"
#include "kvnlib/model/EVENT_ARRAY.h"

UndoRedoDriver::UndoRedoDriver(EVENT_ARRAY& list, CColumnMap* columns, CKvnOptions* options)
    : m_list(list), m_columns(columns), m_options(options) {}

// Replaces any handler already set for the type. Apply asks the handlers only for types its switch
// does not name.
void UndoRedoDriver::SetHandler(std::uint16_t type, Handler handler) { m_handlers[type] = std::move(handler); }

// For the four operations named here this is its own inverse, which Reapply relies on: Add becomes
// Delete and then Add again.
JOURNAL_OPERATIONS UndoRedoDriver::Invert(JOURNAL_OPERATIONS op) {
  switch (op) {
    case JOURNAL_OPERATIONS::Add: return JOURNAL_OPERATIONS::Delete;
    case JOURNAL_OPERATIONS::Delete: return JOURNAL_OPERATIONS::Add;
    case JOURNAL_OPERATIONS::ChangeBefore: return JOURNAL_OPERATIONS::ChangeAfter;
    default: return JOURNAL_OPERATIONS::ChangeBefore;
  }
}

UndoRedoDriver::Outcome UndoRedoDriver::ApplySingleEvent(Record& record) {
  // A single-event record names the event by its position: read it whole
  // into a scratch event and check the position before anything changes.
  cEVENT scratch(&m_list.Schema(), m_list.Charts());
  unsigned long index = 0;
  m_list.transfer(record.mark);
  if (!m_list.jread(record.op, scratch, index)) return Outcome::Failed;
  if (index >= static_cast<unsigned long>(m_list.Length())) return Outcome::Failed;
  m_list[static_cast<int>(index)] = scratch;
  m_list.RowsChanged(static_cast<long>(index), 1);
  return Outcome::Consumed;
}

UndoRedoDriver::Outcome UndoRedoDriver::ApplyOptions(Record& record, bool undo) {
  // The options record pair is read as written: Undo takes the before-image,
  // Redo the after-image; the other half of the pair is only stepped over.
  const JOURNAL_OPERATIONS wanted = undo ? JOURNAL_OPERATIONS::ChangeBefore : JOURNAL_OPERATIONS::ChangeAfter;
  // The test uses the recorded operation because Undo has inverted record.op: a recorded
  // ChangeAfter arrives there as ChangeBefore and would pick the wrong image.
  if (record.recorded != wanted) {
    return record.mark.backupOverHeader() ? Outcome::PassedAtStart : Outcome::Failed;
  }
  JOURNAL_OPERATIONS op = record.recorded;
  m_options->transfer(record.mark);
  return m_options->jread(op) ? Outcome::Consumed : Outcome::Failed;
}

// Consumed leaves the position behind the record, PassedAtStart at its header, and the loops move
// on accordingly. A record nobody here handles, options or columns without their object included,
// is passed rather than failed.
UndoRedoDriver::Outcome UndoRedoDriver::Apply(Record& record, bool undo) {
  JOURNAL_OPERATIONS op = record.op;
  if (m_before) m_before(record.type, op);
  switch (record.type) {
    case KvnTypes::KVN_EVENT_ARRAY:
      m_list.transfer(record.mark);
      return m_list.jread(op) ? Outcome::Consumed : Outcome::Failed;
    case KvnTypes::KVN_EVENT:
      return ApplySingleEvent(record);
    case KvnTypes::KVN_CHART_STACK: {
      int position = -1;
      m_list.Charts().transfer(record.mark);
      return m_list.Charts().jread(op, position) ? Outcome::Consumed : Outcome::Failed;
    }
    case KvnTypes::KVN_OPTIONS:
      if (!m_options) break;
      return ApplyOptions(record, undo);
    case KvnTypes::KVN_DEFAULT:
      if (!m_columns) break;
      // The column map reads its record from the header on.
      if (!record.mark.backupOverHeader()) return Outcome::Failed;
      if (!m_columns->jread(op)) return Outcome::Failed;
      if (kvn::model::ModelChangeLog* log = m_list.GetChangeLog()) log->ColumnsChanged();
      return Outcome::Consumed;
    default: {
      auto it = m_handlers.find(record.type);
      if (it != m_handlers.end()) return it->second(record.mark, op);
      break;
    }
  }
  return record.mark.backupOverHeader() ? Outcome::PassedAtStart : Outcome::Failed;
}

bool UndoRedoDriver::Undo() {
  m_applied.clear();
  const std::int64_t start = cKVNobject::GetPosition();
  std::vector<Record> applied;
  cKVNobject walker;
  bool first = true;
  std::uint32_t current = 0;
  for (;;) {
    std::uint32_t journal = 0;
    std::uint16_t type = 0;
    if (!walker.rewind(&journal, &type)) {
      // At the undo head the step is complete; anywhere else a record is broken.
      if (cKVNobject::GetPosition() > cKVNobject::GetUndoHead()) return Fail(applied, start, true);
      break;
    }
    cKVNobject::setCursor();
    if (first) {
      current = journal;
      first = false;
    } else if (journal != current) {
      // The record just stepped over belongs to an older step, so the walker goes forward again.
      // With journal numbers 5, 6, 6, undo applies both 6s and stops after 5. If nothing was
      // applied for 6, the walk carries on into 5.
      if (!applied.empty()) {
        walker.advance();
        cKVNobject::setCursor();
        break;
      }
      current = journal;
    }
    Record record;
    if (!record.mark.startRead(record.recorded, record.type)) return Fail(applied, start, true);
    record.op = Invert(record.recorded);
    record.chart = cKVNobject::GetWorkingChartIndex();
    record.view = cKVNobject::GetWorkingViewIndex();
    const Outcome outcome = Apply(record, true);
    if (outcome == Outcome::Failed) return Fail(applied, start, true);
    if (outcome == Outcome::Consumed) {
      applied.push_back(record);
      // Reading moved the position past the record, so step back to its start; otherwise the next
      // rewind would find the same record again.
      walker.rewind();
    } else if (record.type == KvnTypes::KVN_OPTIONS && m_options) {
      // The after-image half of an options change counts as applied.
      applied.push_back(record);
    }
  }
  if (applied.empty()) return false;
  for (const Record& r : applied) m_applied.push_back({r.type, r.op, r.chart, r.view});
  cKVNobject::decrementUndoDepth();
  return true;
}

bool UndoRedoDriver::Redo() {
  m_applied.clear();
  const std::int64_t start = cKVNobject::GetPosition();
  std::vector<Record> applied;
  cKVNobject walker;
  bool first = true;
  std::uint32_t current = 0;
  for (;;) {
    std::uint32_t journal = 0;
    std::uint16_t type = 0;
    if (!walker.advance(&journal, &type)) {
      // Running out of records is the normal end only at the penetration point; short of it, a
      // record could not be read.
      if (cKVNobject::GetPosition() < cKVNobject::GetPenetrationPoint()) return Fail(applied, start, false);
      break;
    }
    // Advancing only served to learn the journal number; the record is opened from its start. A
    // break on a new number therefore leaves the position before that step, ready for the next
    // Redo.
    walker.rewind();
    cKVNobject::setCursor();
    if (first) {
      current = journal;
      first = false;
    } else if (journal != current) {
      if (!applied.empty()) break;
      current = journal;
    }
    Record record;
    if (!record.mark.startRead(record.recorded, record.type)) return Fail(applied, start, false);
    record.op = record.recorded;
    record.chart = cKVNobject::GetWorkingChartIndex();
    record.view = cKVNobject::GetWorkingViewIndex();
    const Outcome outcome = Apply(record, false);
    if (outcome == Outcome::Failed) return Fail(applied, start, false);
    if (outcome == Outcome::PassedAtStart) {
      walker.advance();
      if (record.type == KvnTypes::KVN_OPTIONS && m_options) applied.push_back(record);
      continue;
    }
    applied.push_back(record);
    cKVNobject::setCursor();
  }
  if (applied.empty()) return false;
  for (const Record& r : applied) m_applied.push_back({r.type, r.op, r.chart, r.view});
  cKVNobject::incrementUndoDepth();
  return true;
}

bool UndoRedoDriver::Reapply(const Record& record, bool undo) {
  Record again(record);
  if (!again.mark.backupOverHeader()) return false;
  if (!again.mark.startRead(again.recorded, again.type)) return false;
  // Inverts the operation that was applied, and Apply gets the opposite direction so that an
  // options pair takes its other image.
  again.op = Invert(record.op);
  return Apply(again, !undo) != Outcome::Failed;
}

bool UndoRedoDriver::Fail(const std::vector<Record>& applied, std::int64_t start, bool undo) {
  // Newest first, so each record is turned back on the model state that it left behind.
  for (auto it = applied.rbegin(); it != applied.rend(); ++it) Reapply(*it, undo);
  cKVNobject::SetPosition(start);
  cKVNobject::setCursor();
  m_applied.clear();
  return false;
}
