#pragma once
// A small undo and redo driver for tests, in the calling order the journal
// defines: undo steps back over the newest transaction record by record and
// lets the object of each record's class type read it with the operation
// inverted; redo steps forward and reads each record with the operation as
// written. Records of types it does not know are passed over.
//
// A step either applies whole or not at all: when a record cannot be
// stepped over or read, the records already applied in this step are
// applied again in the other direction and the journal position goes back
// to where the step began.
#include <cstdint>
#include <vector>

#include "kvnlib/model/CColumnMap.h"
#include "kvnlib/model/EVENT_ARRAY.h"
#include "kvnlib/base/cKVNobject.h"

class UndoDriver {
 public:
  UndoDriver(EVENT_ARRAY& list, CColumnMap& columns) : list_(list), columns_(columns) {}

  static JOURNAL_OPERATIONS Invert(JOURNAL_OPERATIONS op) {
    switch (op) {
      case JOURNAL_OPERATIONS::Add:
        return JOURNAL_OPERATIONS::Delete;
      case JOURNAL_OPERATIONS::Delete:
        return JOURNAL_OPERATIONS::Add;
      case JOURNAL_OPERATIONS::ChangeBefore:
        return JOURNAL_OPERATIONS::ChangeAfter;
      default:
        return JOURNAL_OPERATIONS::ChangeBefore;
    }
  }

  // True when a transaction was undone.
  bool Undo() {
    const std::int64_t start = cKVNobject::GetPosition();
    std::vector<Applied> applied;
    cKVNobject walker;
    bool first = true;
    std::uint32_t current = 0;
    for (;;) {
      std::uint32_t journal = 0;
      std::uint16_t type = 0;
      if (!walker.rewind(&journal, &type)) {
        // At the undo head the step is complete; anywhere else a record is broken.
        if (cKVNobject::GetPosition() > cKVNobject::GetUndoHead()) return Fail(applied, start);
        break;
      }
      cKVNobject::setCursor();
      if (first) {
        current = journal;
        first = false;
      } else if (journal != current) {
        if (!applied.empty()) {
          walker.advance();
          cKVNobject::setCursor();
          break;
        }
        current = journal;
      }
      Applied record;
      JOURNAL_OPERATIONS op;
      if (!record.mark.startRead(op, record.type)) return Fail(applied, start);
      record.op = Invert(op);
      if (!Known(record.type)) {
        record.mark.backupOverHeader();
        continue;
      }
      if (!Apply(record)) return Fail(applied, start);
      applied.push_back(record);
      walker.rewind();
    }
    if (applied.empty()) return false;
    cKVNobject::decrementUndoDepth();
    return true;
  }

  // True when a transaction was redone.
  bool Redo() {
    const std::int64_t start = cKVNobject::GetPosition();
    std::vector<Applied> applied;
    cKVNobject walker;
    bool first = true;
    std::uint32_t current = 0;
    for (;;) {
      std::uint32_t journal = 0;
      std::uint16_t type = 0;
      if (!walker.advance(&journal, &type)) {
        if (cKVNobject::GetPosition() < cKVNobject::GetPenetrationPoint()) return Fail(applied, start);
        break;
      }
      walker.rewind();
      cKVNobject::setCursor();
      if (first) {
        current = journal;
        first = false;
      } else if (journal != current) {
        if (!applied.empty()) break;
        current = journal;
      }
      Applied record;
      if (!record.mark.startRead(record.op, record.type)) return Fail(applied, start);
      if (!Known(record.type)) {
        record.mark.backupOverHeader();
        walker.advance();
        continue;
      }
      if (!Apply(record)) return Fail(applied, start);
      applied.push_back(record);
      cKVNobject::setCursor();
    }
    if (applied.empty()) return false;
    cKVNobject::incrementUndoDepth();
    return true;
  }

 private:
  struct Applied {
    cKVNobject mark;  // holds the record's start
    JOURNAL_OPERATIONS op = JOURNAL_OPERATIONS::Add;
    std::uint16_t type = 0;
  };

  static bool Known(std::uint16_t type) {
    return type == KvnTypes::KVN_EVENT_ARRAY || type == KvnTypes::KVN_DEFAULT || type == KvnTypes::KVN_CHART_STACK;
  }

  // The header has been read into record.mark; the stream is at the payload.
  bool Apply(Applied& record) {
    JOURNAL_OPERATIONS op = record.op;
    if (record.type == KvnTypes::KVN_DEFAULT) {
      // The column map reads its record from the header on.
      record.mark.backupOverHeader();
      return columns_.jread(op);
    }
    if (record.type == KvnTypes::KVN_CHART_STACK) {
      int position = -1;
      list_.Charts().transfer(record.mark);
      return list_.Charts().jread(op, position);
    }
    list_.transfer(record.mark);
    return list_.jread(op);
  }

  // Reads a record again from its start with the given operation.
  bool Reapply(const Applied& record, JOURNAL_OPERATIONS op) {
    Applied again(record);
    if (!again.mark.backupOverHeader()) return false;
    JOURNAL_OPERATIONS recorded;
    if (!again.mark.startRead(recorded, again.type)) return false;
    again.op = op;
    return Apply(again);
  }

  // Undoes what this step applied, in the opposite order and direction,
  // and goes back to where the step began.
  bool Fail(const std::vector<Applied>& applied, std::int64_t start) {
    for (auto it = applied.rbegin(); it != applied.rend(); ++it) Reapply(*it, Invert(it->op));
    cKVNobject::SetPosition(start);
    cKVNobject::setCursor();
    return false;
  }

  EVENT_ARRAY& list_;
  CColumnMap& columns_;
};
