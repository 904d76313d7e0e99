#pragma once
// Joins an event grid to its document's undo steps: the grid writes its
// record beside the event list's in every event step, and undo and redo
// replay the grid's records with the grid waiting, then refresh its rows
// and sort them again by the column map (rows that compare equal keep
// their order).
#include "kvnpro/editing/grid/MyCug.h"
#include "kvnpro/shell/CVelmarDoc.h"

namespace kvn::editing {

class EventGridJournalLink : public kvn::shell::EventGridJournal {
 public:
  explicit EventGridJournalLink(MyCug& grid) : m_grid(grid) {}

  void WriteEventRecord(JOURNAL_OPERATIONS op, std::uint32_t journal, const std::vector<long>& rows) override;
  bool CancelEditInsteadOfUndo() override;
  void BeforeReplay() override;
  UndoRedoDriver::Outcome ReplayRecord(cKVNobject& header, JOURNAL_OPERATIONS op, bool undo) override;
  void AfterReplay(bool applied) override;

 private:
  MyCug& m_grid;
  // The selection before the step, put back when its rows stayed.
  MyCug::KeptSelection m_selection;
};

}  // namespace kvn::editing
