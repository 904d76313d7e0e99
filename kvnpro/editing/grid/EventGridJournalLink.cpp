/*
 * Lets the document's undo steps write, cancel and replay the records of one grid. A replay runs
 * BeforeReplay, ReplayRecord and AfterReplay in that order. From the first to the last the grid is
 * in batch mode, so its row refreshes do nothing, while the selection waits in m_selection.
 */
#include "kvnpro/editing/grid/EventGridJournalLink.h"

#include <QApplication>
#include <QKeyEvent>

#include "kvnlib/model/CColumnMap.h"
#include "kvnpro/editing/grid/MyCug.h"

namespace kvn::editing {

void EventGridJournalLink::WriteEventRecord(JOURNAL_OPERATIONS op, std::uint32_t journal,
                                           const std::vector<long>& rows) {
  m_grid.setJournal(journal);
  m_grid.WriteJournal(op, MyCug::kKindColumns, rows);
}

bool EventGridJournalLink::CancelEditInsteadOfUndo() {
  QWidget* editor = m_grid.GetEditCtrl();
  if (!m_grid.IsEditing() || !editor) return false;
  QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
  QApplication::sendEvent(editor, &escape);
  return true;
}

void EventGridJournalLink::BeforeReplay() {
  m_selection = m_grid.KeepSelection();
  m_grid.SetBatchMode(true);
}

UndoRedoDriver::Outcome EventGridJournalLink::ReplayRecord(cKVNobject& header, JOURNAL_OPERATIONS op, bool undo) {
  if (!m_grid.CanReadJournal()) {
    return header.backupOverHeader() ? UndoRedoDriver::Outcome::PassedAtStart : UndoRedoDriver::Outcome::Failed;
  }
  m_grid.transfer(header);
  return m_grid.ReadJournal(op, undo) ? UndoRedoDriver::Outcome::Consumed : UndoRedoDriver::Outcome::Failed;
}

void EventGridJournalLink::AfterReplay(bool) {
  // The order matters: batch mode ends first, and the selection comes after the sort because it is
  // put back only if its rows carry the same tags as before.
  m_grid.RefreshPendingRows();
  if (const CColumnMap* columns = m_grid.GetColumnMap())
    m_grid.SortByColumn(columns->m_nSortColumn, columns->m_nSortProperty, true);
  // An undo shows the cells as the user left them: the selection stays
  // when the step left its rows showing their events.
  m_grid.RestoreSelection(m_selection);
  m_selection = {};
}

}  // namespace kvn::editing
