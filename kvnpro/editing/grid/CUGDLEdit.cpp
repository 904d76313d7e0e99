/*
 * Ties a text editor to the drop-down list of the same cell, so that typing, arrow keys and focus
 * changes act on both. A text change runs the completion first and then the base editor's
 * handling. Keys either move the list's selection and stop here, or go on to the base editor. When
 * focus leaves, the code decides whether the list carries the edit on, replaces it, or closes with
 * it. m_skipCompletion carries a decision from a key press to the text change that follows it.
 */
#include "kvnpro/editing/grid/CUGDLEdit.h"

#include <QApplication>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QScrollBar>
#include <QStyle>

#include "platform/grid/CUGCtrl.h"
#include "platform/grid/CUGLstBoxEx.h"

namespace kvn::editing {

CUGDLEdit::CUGDLEdit(QWidget* parent) : grid::CUGMaskedEdit(false, parent) {}

void CUGDLEdit::keyPressEvent(QKeyEvent* event) {
  switch (event->key()) {
    case Qt::Key_Backspace:
    case Qt::Key_Delete:
      // The flag reads the other way round from its name: false makes Complete pass over the next
      // change, after which it is true again. Otherwise the deleted letters would be put straight
      // back.
      m_skipCompletion = false;
      break;
    case Qt::Key_Return:
    case Qt::Key_Enter: {
      // With the list closed or nothing selected this is -1, and the text stays as typed. In both
      // cases the key goes on to the base editor below.
      const int chosen = m_dropList.IsOpen() ? m_dropList.SelectedIndex() : -1;
      if (chosen >= 0) {
        m_dropList.Close();
        SetEditText(m_dropList.ChoiceValue(chosen));
        QTextCursor c = textCursor();
        c.movePosition(QTextCursor::End);
        setTextCursor(c);
      }
      break;
    }
    case Qt::Key_Up:
    case Qt::Key_Down:
      if (m_dropList.IsOpen() && m_dropList.List() && m_dropList.List()->isVisible()) {
        const int count = m_dropList.ItemCount();
        int index = m_dropList.SelectedIndex();
        if (index < 0) {
          // With no selection yet, the first arrow key takes the top visible row instead of
          // moving.
          index = std::max(m_dropList.TopIndex(), 0);
        } else {
          index += event->key() == Qt::Key_Up ? -1 : 1;
        }
        // Stops at both ends: with 5 rows, Down on row 4 stays on 4. The inner max keeps the upper
        // bound at 0 for an empty list, since std::clamp needs bounds in order.
        m_dropList.SetSelectedIndex(std::clamp(index, 0, std::max(count - 1, 0)));
        return;
      }
      break;
    default:
      break;
  }
  grid::CUGMaskedEdit::keyPressEvent(event);
}

void CUGDLEdit::OnTextChanged() {
  // Runs before the base handling, so that the base sees the text with its completion.
  Complete();
  grid::CUGMaskedEdit::OnTextChanged();
}

void CUGDLEdit::Complete() {
  if (!m_skipCompletion) {
    m_skipCompletion = true;
    return;
  }
  QTextCursor c = textCursor();
  const QString text = toPlainText();
  if (text.isEmpty() || c.position() != text.size() || (c.hasSelection() && c.selectionEnd() != text.size())) return;
  const int found = m_dropList.Find(text.toStdString());
  if (found < 0) {
    m_dropList.Close();
    return;
  }
  if (m_grid && m_grid->IsEditing()) {
    const std::string typed = text.toStdString();
    m_dropList.Open(m_grid->GetEditCol(), m_grid->GetEditRow(), &typed, false);
  }
  const QString item = QString::fromStdString(m_dropList.ItemText(found));
  // The whole name is already typed, so there is nothing to add.
  if (item.size() <= text.size()) return;
  m_settingText = true;
  c.insertText(item.mid(text.size()));
  // Typing "Bu" with "Business" found inserts "siness", then sets the anchor at 2 and the caret at
  // 8. The added part is thus selected, and the next letter replaces it. The typed letters keep
  // their own case.
  c.setPosition(text.size());
  c.setPosition(item.size(), QTextCursor::KeepAnchor);
  setTextCursor(c);
  m_settingText = false;
}

QRect CUGDLEdit::ButtonStrip() const {
  const int width = style()->pixelMetric(QStyle::PM_ScrollBarExtent);
  // The rectangle is in the parent's coordinates, and focusOutEvent tests it against a point in
  // those of CellWindow(). QRect::right() is the last column inside, hence the + 1.
  const QRect g = geometry();
  return QRect(g.right() + 1, g.top(), width + 1, g.height());
}

bool CUGDLEdit::FocusLossEndsEdit(QWidget* newFocus) const {
  // The list taking the focus goes on with the edit.
  return !(newFocus && newFocus == m_dropList.List());
}

void CUGDLEdit::focusOutEvent(QFocusEvent* event) {
  QWidget* next = QApplication::focusWidget();
  if (next && next == m_dropList.List() && m_grid && m_grid->IsEditing()) {
    // Calls QTextEdit directly, passing over the base editor's handling, so that the edit goes on
    // while the list has the focus.
    QTextEdit::focusOutEvent(event);
    hide();
    return;
  }
  // A press on the cell's drop button while editing: the list opens for
  // the cell and the edit gives way to it, storing nothing.
  if (m_grid && m_grid->IsEditing() && !m_finishing && event->reason() == Qt::MouseFocusReason &&
      (next == m_grid || (next && m_grid->isAncestorOf(next)))) {
    const QPoint pointer = m_grid->CellWindow()->mapFromGlobal(QCursor::pos());
    if (ButtonStrip().contains(pointer)) {
      QTextEdit::focusOutEvent(event);
      hide();
      // The list must open before the edit is abandoned, because its cell is read from the running
      // edit.
      m_dropList.Open(m_grid->GetEditCol(), m_grid->GetEditRow(), nullptr, false);
      m_grid->AbandonEdit();
      return;
    }
  }
  grid::CUGMaskedEdit::focusOutEvent(event);
  if (!isVisible() || !m_grid || !m_grid->IsEditing()) {
    // The edit is over or the editor hidden, so the list goes too, unless it has just received the
    // focus.
    if (!(next && next == m_dropList.List())) m_dropList.Close();
  }
}

}  // namespace kvn::editing
