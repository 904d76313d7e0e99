// The grid kit's mouse, keyboard and editing: clicks on cells and headings,
// block selection by dragging, Shift and Ctrl, moving columns by dragging
// their headings, resizing them by their heading borders, keys and
// characters on the current cell, and the edits an editor widget carries.
#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QScrollBar>

#include <algorithm>

#include "platform/grid/CUGCtrl.h"
#include "platform/grid/CUGEditBase.h"
#include "platform/grid/CUGMaskedEdit.h"

namespace grid {

namespace {

// How near a heading border the pointer must be to resize the column.
constexpr int kSizingSlack = 3;

// Gives the character a key press stands for, or 0 when it has none, which keyPressEvent takes as
// nothing to send on. Ctrl with a letter becomes its control code, so Ctrl+C gives 67 - 65 + 1 = 3
// whatever text the platform puts in the event. Otherwise the first UTF-16 unit of the text
// counts.
int CharacterOfKey(const QKeyEvent& e) {
  const int key = e.key();
  if ((e.modifiers() & Qt::ControlModifier) && key >= Qt::Key_A && key <= Qt::Key_Z) return key - Qt::Key_A + 1;
  const QString text = e.text();
  if (text.isEmpty()) return 0;
  return text.at(0).unicode();
}

}  // namespace

// Adds up column widths from the scrolled left edge and returns the first column whose right
// border is near the point, or -1 when there is none or the point is outside the headings. With
// widths 50 and 80 and no scrolling, x = 52 gives column 0 and x = 128 gives column 1. Columns of
// width 0 are passed over, as their border coincides with the one before.
int CUGCtrl::SizingBorderAt(const QPoint& point) const {
  if (point.y() < 0 || point.y() >= m_headingHeight) return -1;
  int x = -GetHScrollOffset();
  for (int c = 0; c < GetNumberCols(); ++c) {
    x += GetColWidth(c);
    if (std::abs(point.x() - x) <= kSizingSlack && GetColWidth(c) > 0) return c;
  }
  return -1;
}

// Moves the current cell and brings the selection along, for both mouse and keys. The old position
// is taken before GotoCell because a Shift selection with no block yet has to start there. When
// GotoCell refuses, the selection is left alone. Without multiple selection, Shift and Ctrl count
// for nothing and the new cell becomes the one selected block.
void CUGCtrl::MoveCurrent(int col, long row, Qt::KeyboardModifiers modifiers) {
  const int anchorCol = m_curCol;
  const long anchorRow = m_curRow;
  if (!GotoCell(col, row)) return;
  if (m_multiSelect && (modifiers & Qt::ShiftModifier)) {
    if (m_selection.Empty()) m_selection.AddBlock(anchorCol, anchorRow, col, row);
    m_selection.ExtendLast(col, row);
  } else if (m_multiSelect && (modifiers & Qt::ControlModifier)) {
    m_selection.AddBlock(col, row, col, row);
  } else {
    m_selection.Clear();
    m_selection.AddBlock(col, row, col, row);
  }
  viewport()->update();
  AfterSelectionChange();
}

// Decides what a press begins and leaves it in m_drag, which the move and release handlers act on.
// The heading border is tested before the cells because its pixels also belong to a heading cell.
void CUGCtrl::mousePressEvent(QMouseEvent* event) {
  // A click ends an edit first (the focus comes to the grid); an edit
  // whose end was refused keeps everything as it is.
  if (m_editing) return;
  const QPoint pt = event->position().toPoint();
  int col = -1;
  long row = 0;
  if (event->button() == Qt::LeftButton) {
    m_pressPoint = pt;
    const int border = SizingBorderAt(pt);
    // When the owner forbids sizing this column, the press goes on as an ordinary click on the
    // heading.
    if (border >= 0 && OnCanSizeCol(border)) {
      m_drag = Drag::SizeColumn;
      m_dragCol = border;
      m_dragStartWidth = GetColWidth(border);
      OnColSizeStart(border);
      return;
    }
    if (!GetCellFromPoint(pt, col, row)) return;
    const QRect rect = GetCellRect(col, row);
    CUGCell cell;
    GetCell(col, row, cell);
    // The cell type sees the click before the grid does. Its answer goes along as processed, and a
    // click it has used up neither moves the current cell nor starts a block selection.
    const bool processed = GetCellType(cell.GetCellType())->OnLClicked(col, row, true, rect, pt);
    if (row == kHeadingRow) {
      OnTH_LClicked(col, row, true, rect, pt, processed);
      // A press on a heading may still turn into a click or a column move. It stays pending until
      // the pointer has travelled far enough or the button comes up.
      m_drag = Drag::PendingHeading;
      m_dragCol = col;
      return;
    }
    OnLClicked(col, row, true, rect, pt, processed);
    if (!processed) {
      MoveCurrent(col, row, event->modifiers());
      m_drag = Drag::Select;
    }
  } else if (event->button() == Qt::RightButton) {
    if (!GetCellFromPoint(pt, col, row)) return;
    const QRect rect = GetCellRect(col, row);
    if (row == kHeadingRow) {
      OnTH_RClicked(col, row, true, rect, pt, false);
      return;
    }
    // A right click outside the selection makes its cell the selection.
    if (!IsSelected(col, row)) MoveCurrent(col, row, Qt::NoModifier);
    OnRClicked(col, row, true, rect, pt, false);
  }
}

// Carries on whatever drag the press began; with no drag it sets the cursor and reports hovering
// to the cell type and then to the grid.
void CUGCtrl::mouseMoveEvent(QMouseEvent* event) {
  const QPoint pt = event->position().toPoint();
  const Qt::MouseButtons buttons = event->buttons();
  // A drag whose release never came (the grab was lost) ends here.
  if (!(buttons & Qt::LeftButton) && m_drag != Drag::None) {
    // This has to come before m_drag is cleared, since EndColumnSizing does nothing unless a
    // sizing is still under way.
    if (m_drag == Drag::SizeColumn) EndColumnSizing();
    m_drag = Drag::None;
    m_moveTarget = -1;
    viewport()->update();
  }
  switch (m_drag) {
    case Drag::SizeColumn: {
      // The width is the pointer's distance from the column's left edge, not below 0: with the
      // edge at 120 and the pointer at 95, -25 becomes 0. OnColSizing gets a pointer to it and can
      // change it before it is applied.
      int width = std::max(pt.x() - ColLeft(m_dragCol), 0);
      OnColSizing(m_dragCol, &width);
      SetColWidth(m_dragCol, width);
      return;
    }
    case Drag::PendingHeading:
      // The owner is asked last, once the pointer has gone the platform's drag distance and
      // swapping is on, so a slightly shaky click does not start a move.
      if ((pt - m_pressPoint).manhattanLength() >= QApplication::startDragDistance() && m_colSwapping &&
          OnColSwapStart(m_dragCol)) {
        m_drag = Drag::MoveColumn;
      }
      // Falling through lets the very movement that starts the drag also set its first target.
      [[fallthrough]];
    case Drag::MoveColumn:
      if (m_drag == Drag::MoveColumn) {
        int col = -1;
        long row = 0;
        // The probe keeps the pointer's x but stays at the top of the headings, so the target
        // column is found even when the pointer strays down over the cells.
        QPoint probe(pt.x(), 1);
        if (GetCellFromPoint(probe, col, row)) {
          m_moveTarget = col;
        } else {
          // Beside the columns, the target is the first one when the pointer is left of the grid,
          // else the last.
          m_moveTarget = pt.x() < 0 ? 0 : GetNumberCols() - 1;
        }
        viewport()->update();
      }
      return;
    case Drag::Select: {
      // The block follows the pointer; past the top or bottom the grid
      // scrolls a row.
      QPoint probe = pt;
      const QRect area = GridArea();
      if (pt.y() < area.top()) {
        SetTopRow(GetTopRow() - 1);
        probe.setY(area.top());
      } else if (pt.y() >= area.bottom()) {
        SetTopRow(GetTopRow() + 1);
        probe.setY(area.bottom() - 1);
      }
      // Keeps the probe over a column sideways. With columns 300 wide in all, scrolled by 100, in
      // an area 250 wide, the largest x is min(200, 250) - 1 = 199. The max with 0 keeps the upper
      // bound from falling below the lower one, which std::clamp does not allow.
      probe.setX(std::clamp(probe.x(), 0, std::max(std::min(TotalColWidth() - GetHScrollOffset(), area.width()) - 1, 0)));
      int col = -1;
      long row = 0;
      if (GetCellFromPoint(probe, col, row) && row >= 0) {
        OnMouseMove(col, row, pt, buttons, false);
        // The drag is tested again because OnMouseMove, just called, may have ended it.
        if (m_multiSelect && m_drag == Drag::Select) {
          const GridBlock* last = m_selection.Blocks().empty() ? nullptr : &m_selection.Blocks().back();
          // Movement within the cell where the block already ends is skipped, which spares a
          // repaint and a selection notice for every pixel.
          if (!last || last->endCol != col || last->endRow != row) {
            m_selection.ExtendLast(col, row);
            viewport()->update();
            AfterSelectionChange();
          }
        }
      }
      return;
    }
    case Drag::None:
      break;
  }
  // Hovering.
  viewport()->setCursor(SizingBorderAt(pt) >= 0 ? Qt::SplitHCursor : Qt::ArrowCursor);
  int col = -1;
  long row = 0;
  if (!GetCellFromPoint(pt, col, row)) return;
  CUGCell cell;
  GetCell(col, row, cell);
  const bool handled = GetCellType(cell.GetCellType())->OnMouseMove(col, row, pt, buttons);
  if (row != kHeadingRow && !handled) OnMouseMove(col, row, pt, buttons, false);
}

// Finishes what the press began. The drag state is cleared before the hooks run, so they find the
// grid at rest; column sizing alone puts it back for a moment.
void CUGCtrl::mouseReleaseEvent(QMouseEvent* event) {
  const QPoint pt = event->position().toPoint();
  int col = -1;
  long row = 0;
  if (event->button() == Qt::LeftButton) {
    const Drag drag = m_drag;
    m_drag = Drag::None;
    switch (drag) {
      case Drag::SizeColumn: {
        int width = GetColWidth(m_dragCol);
        OnColSized(m_dragCol, &width);
        SetColWidth(m_dragCol, width);
        // EndColumnSizing returns at once unless the state says sizing, so the state cleared above
        // is restored for it. Without this the scroll bars would not be updated and OnColSizeEnd
        // would not be called.
        m_drag = Drag::SizeColumn;
        EndColumnSizing();
        return;
      }
      case Drag::MoveColumn:
        FinishColumnMove(pt);
        return;
      case Drag::PendingHeading:
        // The press did not grow into a column move, so it ends as a heading click, provided the
        // button comes up over a heading. The heading under the pointer gets the release, which
        // need not be the one pressed.
        if (GetCellFromPoint(pt, col, row) && row == kHeadingRow) {
          const QRect rect = GetCellRect(col, row);
          CUGCell cell;
          GetCell(col, row, cell);
          const bool processed = GetCellType(cell.GetCellType())->OnLClicked(col, row, false, rect, pt);
          OnTH_LClicked(col, row, false, rect, pt, processed);
        }
        return;
      case Drag::Select:
      case Drag::None:
        break;
    }
    if (!GetCellFromPoint(pt, col, row) || row == kHeadingRow) return;
    const QRect rect = GetCellRect(col, row);
    CUGCell cell;
    GetCell(col, row, cell);
    const bool processed = GetCellType(cell.GetCellType())->OnLClicked(col, row, false, rect, pt);
    OnLClicked(col, row, false, rect, pt, processed);
  } else if (event->button() == Qt::RightButton) {
    if (!GetCellFromPoint(pt, col, row)) return;
    const QRect rect = GetCellRect(col, row);
    if (row == kHeadingRow) {
      OnTH_RClicked(col, row, false, rect, pt, false);
    } else {
      OnRClicked(col, row, false, rect, pt, false);
    }
  }
}

// Qt sends this event in place of the second press, so mousePressEvent does not see that press.
// Double clicks on a sizing border are dropped, so they are not taken for clicks on the heading.
void CUGCtrl::mouseDoubleClickEvent(QMouseEvent* event) {
  if (m_editing || event->button() != Qt::LeftButton) return;
  const QPoint pt = event->position().toPoint();
  int col = -1;
  long row = 0;
  if (SizingBorderAt(pt) >= 0 || !GetCellFromPoint(pt, col, row)) return;
  const QRect rect = GetCellRect(col, row);
  CUGCell cell;
  GetCell(col, row, cell);
  const bool processed = GetCellType(cell.GetCellType())->OnDClicked(col, row, rect, pt);
  if (row == kHeadingRow) {
    OnTH_DClicked(col, row, rect, pt, processed);
  } else {
    OnDClicked(col, row, rect, pt, processed);
  }
}

// Ends a column sizing from wherever it stops: release, lost grab, Escape, lost focus or hiding.
// The state is reset before OnColSizeEnd, so the hook is called once for each sizing even if it
// leads back here.
void CUGCtrl::EndColumnSizing() {
  if (m_drag != Drag::SizeColumn) return;
  m_drag = Drag::None;
  const int col = m_dragCol;
  m_dragCol = -1;
  UpdateScrollBars();
  OnColSizeEnd(col);
}

// Moves the dragged column to the last target the pointer showed, or to the column under the
// release point when no target was set. Both fields are reset before the owner is called. Dropping
// a column on itself changes nothing, and neither does a move OnCanColSwap refuses.
void CUGCtrl::FinishColumnMove(const QPoint& point) {
  const int from = m_dragCol;
  int to = m_moveTarget;
  m_moveTarget = -1;
  m_dragCol = -1;
  if (to < 0) {
    int col = -1;
    long row = 0;
    to = GetCellFromPoint(QPoint(point.x(), 1), col, row) ? col : -1;
  }
  if (from >= 0 && to >= 0 && from != to && OnCanColSwap(from, to)) {
    MoveColumn(from, to);
    OnColSwapped(from, to);
  }
  viewport()->update();
}

// Turns a key into a new current cell and returns whether it was a navigation key. It returns true
// even when the cell cannot move further, so that the key is not then sent on as a character. An
// empty grid returns false first, as the clamps below need at least one row and column.
bool CUGCtrl::NavigationKey(int key, Qt::KeyboardModifiers modifiers) {
  const long rows = GetNumberRows();
  const int cols = GetNumberCols();
  if (rows == 0 || cols == 0) return false;
  int col = m_curCol;
  long row = m_curRow;
  // A page is the distance from top to bottom row, so one row stays in view as overlap. With rows
  // 10 to 24 showing, PageDown goes from row 20 to 34, or to 29 in a grid of 30 rows. The minimum
  // of 1 keeps the page keys working in a very low window.
  const long page = std::max(GetBottomRow() - GetTopRow(), 1L);
  const bool ctrl = modifiers & Qt::ControlModifier;
  switch (key) {
    case Qt::Key_Left: col -= 1; break;
    case Qt::Key_Right: col += 1; break;
    case Qt::Key_Up: row -= 1; break;
    case Qt::Key_Down: row += 1; break;
    case Qt::Key_PageUp: row -= page; break;
    case Qt::Key_PageDown: row += page; break;
    case Qt::Key_Home:
      col = 0;
      if (ctrl) row = 0;
      break;
    case Qt::Key_End:
      col = cols - 1;
      if (ctrl) row = rows - 1;
      break;
    case Qt::Key_Tab: col += 1; break;
    case Qt::Key_Backtab: col -= 1; break;
    case Qt::Key_Return:
    case Qt::Key_Enter: row += (modifiers & Qt::ShiftModifier) ? -1 : 1; break;
    default:
      return false;
  }
  col = std::clamp(col, 0, cols - 1);
  row = std::clamp(row, 0L, rows - 1);
  // With Enter and Tab, Shift reverses the direction and so must not extend the block. Ctrl is not
  // passed on either, or Ctrl+Home would add a block instead of replacing the selection.
  const bool extend = (modifiers & Qt::ShiftModifier) && key != Qt::Key_Return && key != Qt::Key_Enter &&
                      key != Qt::Key_Backtab && key != Qt::Key_Tab;
  MoveCurrent(col, row, extend ? Qt::ShiftModifier : Qt::NoModifier);
  return true;
}

// Offers a key in turn to the cell type, the grid's OnKeyDown, navigation and finally the
// character handlers. A true from OnKeyDown stops everything; a key the cell type has used still
// reaches OnKeyDown, but neither navigates nor arrives as a character.
void CUGCtrl::keyPressEvent(QKeyEvent* event) {
  if (m_editing) return;
  const int key = event->key();
  const Qt::KeyboardModifiers modifiers = event->modifiers();
  if (key == Qt::Key_Escape && (m_drag == Drag::SizeColumn || m_drag == Drag::MoveColumn)) {
    if (m_drag == Drag::SizeColumn) EndColumnSizing();
    m_drag = Drag::None;
    m_moveTarget = -1;
    viewport()->update();
    return;
  }
  CUGCellType* type = nullptr;
  bool processed = false;
  if (GetNumberRows() > 0 && GetNumberCols() > 0) {
    CUGCell cell;
    GetCell(m_curCol, m_curRow, cell);
    type = GetCellType(cell.GetCellType());
    processed = type->OnKeyDown(m_curCol, m_curRow, key, modifiers);
  }
  if (OnKeyDown(key, modifiers, processed)) return;
  if (!processed && NavigationKey(key, modifiers)) return;
  const int ch = CharacterOfKey(*event);
  if (ch == 0 || processed) return;
  const bool typeTook = type && type->OnCharDown(m_curCol, m_curRow, ch);
  OnCharDown(ch, typeTook);
}

// Refusing Qt's focus change makes Tab and Shift+Tab arrive in keyPressEvent, where they move
// between cells.
bool CUGCtrl::focusNextPrevChild(bool) { return false; }

void CUGCtrl::focusInEvent(QFocusEvent* event) {
  QAbstractScrollArea::focusInEvent(event);
  OnSetFocus();
}

void CUGCtrl::focusOutEvent(QFocusEvent* event) {
  QAbstractScrollArea::focusOutEvent(event);
  if (m_drag == Drag::SizeColumn) EndColumnSizing();
  // Losing the focus with a button still held does not end a selection or a column move, because
  // the release is still to come.
  if (m_drag != Drag::None && QApplication::mouseButtons() == Qt::NoButton) m_drag = Drag::None;
  OnKillFocus();
}

bool CUGCtrl::viewportEvent(QEvent* event) {
  switch (event->type()) {
    case QEvent::Hide:
      // A hidden viewport may not get the release, so the drag is closed here.
      if (m_drag == Drag::SizeColumn) EndColumnSizing();
      m_drag = Drag::None;
      break;
    default:
      break;
  }
  return QAbstractScrollArea::viewportEvent(event);
}

// ---- editing ----

int CUGCtrl::StartEdit(int key) { return StartEdit(m_curCol, m_curRow, key); }

// Opens an editor over a cell and returns 0 on success, 2 for a position outside the grid, and 1
// when an edit is already open, the owner refuses or the editor is not a CUGEditBase. Headings can
// be edited too, since kHeadingRow passes the range test.
int CUGCtrl::StartEdit(int col, long row, int key) {
  if (col < 0 || col >= GetNumberCols() || row < kHeadingRow || row >= GetNumberRows()) return 2;
  if (m_editing) return 1;
  CUGCell cell;
  GetCell(col, row, cell);
  m_editStartText = cell.GetText();
  QWidget* editor = nullptr;
  if (!OnEditStart(col, row, &editor)) return 1;
  if (!editor) {
    if (!m_ownEditor) m_ownEditor = std::make_unique<CUGMaskedEdit>(false, viewport());
    editor = m_ownEditor->EditWidget();
  }
  auto* base = dynamic_cast<CUGEditBase*>(editor);
  if (!base) return 1;
  // The cell rectangle is in viewport coordinates, so the editor must be a child of the viewport
  // to land on its cell.
  if (editor->parentWidget() != viewport()) editor->setParent(viewport());
  // Scrolling comes before the rectangle is taken, as it can shift the cell.
  if (row >= 0) MakeCellVisible(col, row);
  const QRect rect = GetCellType(cell.GetCellType())->GetEditArea(GetCellRect(col, row));
  m_editing = true;
  m_editCol = col;
  m_editRow = row;
  m_editor = editor;
  std::string text = m_editStartText;
  // A key that opens the edit replaces the old text: 'A' starts the editor with just "A", while 0
  // starts it with the cell's text.
  if (key != 0) text = QString(QChar(key)).toStdString();
  editor->setGeometry(rect);
  base->BeginEdit(this, text);
  editor->show();
  editor->raise();
  editor->setFocus(Qt::OtherFocusReason);
  return 0;
}

// Ends the open edit, storing the text unless it was cancelled. It returns false when the owner
// keeps the edit open, and true at once when there is no edit, so a repeated call does nothing.
bool CUGCtrl::EditCtrlFinished(const std::string& text, bool cancel, bool continueEdit, int continueCol,
                               long continueRow) {
  if (!m_editing) return true;
  QWidget* editor = m_editor;
  const int col = m_editCol;
  const long row = m_editRow;
  if (!OnEditFinish(col, row, editor, text, cancel)) {
    // The owner keeps the edit open: the cell stays current and the
    // editor gets the focus again.
    if (m_editing && editor) {
      if (row >= 0 && (m_curCol != col || m_curRow != row)) {
        m_curCol = col;
        m_curRow = row;
        viewport()->update();
      }
      editor->setFocus(Qt::OtherFocusReason);
    }
    return false;
  }
  // The focus is looked up before the editor is hidden, because hiding it takes the focus away.
  // The edit is also marked closed first, so a call that hiding sets off returns at the top
  // instead of storing twice.
  const bool editorHadFocus = editor && editor->hasFocus();
  m_editing = false;
  m_editCol = -1;
  m_editRow = -1;
  if (editor) editor->hide();
  // The grid takes the focus back from the editor or from nowhere, but leaves it with another
  // widget the user has gone to.
  if (editorHadFocus || !QApplication::focusWidget()) setFocus(Qt::OtherFocusReason);
  if (!cancel) {
    CUGCell stored;
    stored.SetText(text);
    OnSetCell(col, row, stored);
  }
  RedrawCell(col, row);
  if (continueEdit && !cancel && row >= 0) {
    int newCol = continueCol;
    long newRow = continueRow;
    if (OnEditContinue(col, row, &newCol, &newRow)) GotoCell(newCol, newRow);
  }
  return true;
}

}  // namespace grid

namespace grid {

// Closes an edit whose editor is missing or no longer visible, storing nothing in the cell. An
// edit with a visible editor is left to EditCtrlFinished. The drop list calls this after a choice
// and when it loses the focus. The position is copied and the state reset before the owner hears
// of it.
void CUGCtrl::AbandonEdit() {
  if (!m_editing || (m_editor && m_editor->isVisible())) return;
  const int col = m_editCol;
  const long row = m_editRow;
  m_editing = false;
  m_editCol = -1;
  m_editRow = -1;
  OnEditAbandoned(col, row);
  RedrawAll();
}

}  // namespace grid
