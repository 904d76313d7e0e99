/*
 * Carries one open cell edit across a loss of focus. Save copies the cell, the row's event and the
 * text selection out of the grid; Resume finds the row again, reopens the editor if needed and
 * puts the selection back. Save raises the resume flag once it has taken an edit, and Resume
 * lowers it before trying anything.
 */
#include "kvnpro/views/eventlist/PendingCellEdit.h"

#include <QTextCursor>
#include <QTextEdit>

#include <algorithm>

#include "kvnpro/editing/grid/MyCug.h"

namespace kvn::views {

bool PendingCellEdit::Save(const kvn::editing::MyCug& grid) {
  // Cleared first, so a Save that finds no edit also drops the one kept earlier.
  resume = false;
  if (!grid.IsEditing()) return false;
  col = grid.GetEditCol();
  row = grid.GetEditRow();
  if (row < 0) return false;  // a heading's caption is not resumed
  event = static_cast<std::int32_t>(grid.GetRowEventIndex(row));
  selectionAnchor = selectionPosition = 0;
  if (const auto* editor = qobject_cast<const QTextEdit*>(grid.GetEditCtrl())) {
    const QTextCursor cursor = editor->textCursor();
    selectionAnchor = cursor.anchor();
    selectionPosition = cursor.position();
  }
  resume = true;
  return true;
}

bool PendingCellEdit::Resume(kvn::editing::MyCug& grid) {
  if (!resume) return false;
  resume = false;
  // An edit saved on row 3 comes back on row 5 if its event has moved there; the row number counts
  // only when no event was kept.
  const long at = event >= 0 ? grid.FindRowOfEvent(event) : row;
  if (at < 0 || at >= grid.GetNumberRows() || col < 0 || col >= grid.GetNumberCols()) return false;
  if (grid.IsEditing() && (grid.GetEditCol() != col || grid.GetEditRow() != at)) return false;
  if (!grid.IsEditing()) {
    grid.GotoCell(col, at);
    if (grid.StartEdit(col, at, 0) != 0) return false;
  }
  if (auto* editor = qobject_cast<QTextEdit*>(grid.GetEditCtrl())) {
    // The text may have changed since (the edit was stored): the
    // selection is kept within it.
    QTextCursor cursor = editor->textCursor();
    cursor.movePosition(QTextCursor::End);
    const int end = cursor.position();
    cursor.setPosition(std::clamp(selectionAnchor, 0, end));
    // The anchor is set first and KeepAnchor holds it, so the direction survives: anchor 8 and
    // cursor 2 in a text now 5 long become 5 and 2.
    cursor.setPosition(std::clamp(selectionPosition, 0, end), QTextCursor::KeepAnchor);
    editor->setTextCursor(cursor);
    editor->viewport()->update();
  }
  return true;
}

}  // namespace kvn::views
