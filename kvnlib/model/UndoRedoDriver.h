#pragma once
// Replays the undo journal onto a document's objects. Undo steps back over
// the newest transaction record by record and lets the object each record
// belongs to (by its class type) read it with the operation inverted; Redo
// steps forward and reads each record with the operation as written. A
// transaction none of whose records could be applied is passed over with
// the one before it (Undo) or after it (Redo).
//
// A step either applies whole or not at all: when a record cannot be
// stepped over or read, the records already applied in this step are
// applied again in the other direction and the journal position goes back
// to where the step began.
//
// The event list, its chart stack, the column map and the default chart
// options are known here; higher layers add handlers for the other types
// (chart engines, styles, bundles of settings).
#include <cstdint>
#include <functional>
#include <map>
#include <vector>

#include "kvnlib/base/cKVNobject.h"

class CColumnMap;
class CKvnOptions;
class EVENT_ARRAY;

class UndoRedoDriver {
 public:
  // What a handler did with a record whose header `header` has read (the
  // stream stands at the payload).
  enum class Outcome {
    Failed,         // nothing changed; the step is rolled back
    Consumed,       // the record was read to its end and applied
    PassedAtStart,  // not applied; the stream is back at the record's start
  };
  // op is the operation to apply (already inverted for Undo).
  using Handler = std::function<Outcome(cKVNobject& header, JOURNAL_OPERATIONS op)>;

  // One record applied by a step, in the order applied.
  struct Applied {
    std::uint16_t type = 0;
    JOURNAL_OPERATIONS op = JOURNAL_OPERATIONS::Add;  // as applied
    std::uint32_t chart = 0;      // chart and view index of the record
    std::uint32_t view = 0;
  };

  // The list is required; the column map and options may be null (records
  // of their types are then passed over).
  UndoRedoDriver(EVENT_ARRAY& list, CColumnMap* columns, CKvnOptions* options);

  // Adds or replaces the handler of a class type.
  void SetHandler(std::uint16_t type, Handler handler);
  // Called for every record after its header was read and before it is
  // applied (by a handler or by the driver itself), with the record's type
  // and the operation to apply: a document makes the chart the record was
  // written for its working chart again here.
  using BeforeApply = std::function<void(std::uint16_t type, JOURNAL_OPERATIONS op)>;
  void SetBeforeApply(BeforeApply before) { m_before = std::move(before); }

  static JOURNAL_OPERATIONS Invert(JOURNAL_OPERATIONS op);

  // True when a transaction was undone (redone); the records applied are
  // in LastApplied(). The undo depth is decremented (incremented) then.
  bool Undo();
  bool Redo();
  const std::vector<Applied>& LastApplied() const { return m_applied; }

 private:
  struct Record {
    cKVNobject mark;  // holds the record's start
    JOURNAL_OPERATIONS recorded = JOURNAL_OPERATIONS::Add;
    JOURNAL_OPERATIONS op = JOURNAL_OPERATIONS::Add;
    std::uint16_t type = 0;
    std::uint32_t chart = 0;
    std::uint32_t view = 0;
  };

  // The header has been read into record.mark. Undo is true for a backward
  // step (the options record is then read as written, not inverted).
  Outcome Apply(Record& record, bool undo);
  Outcome ApplyOptions(Record& record, bool undo);
  Outcome ApplySingleEvent(Record& record);
  bool Reapply(const Record& record, bool undo);
  bool Fail(const std::vector<Record>& applied, std::int64_t start, bool undo);

  EVENT_ARRAY& m_list;
  CColumnMap* m_columns;
  CKvnOptions* m_options;
  std::map<std::uint16_t, Handler> m_handlers;
  BeforeApply m_before;
  std::vector<Applied> m_applied;
};
