/*
 * Runs one cell edit from BeginEdit to the grid's answer. Keys that end the edit set the cancel or
 * continue fields and, like a focus loss, go through Commit, which hands the text and those fields
 * to EditCtrlFinished and clears the two flags when the grid refuses. Text changes, typed or set
 * from code, lead to FitToText, which widens the widget and, for multi-line editors, heightens it.
 * The heights recorded along the way decide whether Up and Down leave the cell or move the caret.
 */
#include "platform/grid/CUGMaskedEdit.h"

#include <QApplication>
#include <QFocusEvent>
#include <QFontMetrics>
#include <QKeyEvent>
#include <QMimeData>
#include <QScrollBar>

#include <algorithm>

#include "platform/grid/CUGCtrl.h"

namespace grid {

CUGMaskedEdit::CUGMaskedEdit(bool multiLine, QWidget* parent) : QTextEdit(parent), m_multiLine(multiLine) {
  setAcceptRichText(false);
  setFrameShape(QFrame::Box);
  setLineWidth(1);
  document()->setDocumentMargin(1);
  setTabChangesFocus(false);
  setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  setVerticalScrollBarPolicy(multiLine ? Qt::ScrollBarAsNeeded : Qt::ScrollBarAlwaysOff);
  setLineWrapMode(multiLine ? QTextEdit::WidgetWidth : QTextEdit::NoWrap);
  hide();
  connect(this, &QTextEdit::textChanged, this, [this] {
    if (!m_settingText) OnTextChanged();
  });
}

void CUGMaskedEdit::BeginEdit(CUGCtrl* grid, const std::string& text) {
  m_grid = grid;
  m_cancel = false;
  m_continue = false;
  // m_grid has to be set by now, because SetEditText fits the widget and FitToText returns at once
  // without a grid.
  SetEditText(text);
  QTextCursor c = textCursor();
  c.movePosition(QTextCursor::End);
  setTextCursor(c);
  m_initialHeight = m_currentHeight = height();
}

std::string CUGMaskedEdit::GetEditText() const { return toPlainText().toStdString(); }

void CUGMaskedEdit::SetEditText(const std::string& text) {
  // The textChanged handler is skipped while this is set, so its fitting has to be done explicitly
  // below.
  m_settingText = true;
  setPlainText(QString::fromStdString(text));
  m_settingText = false;
  FitToText();
}

bool CUGMaskedEdit::Commit() {
  // True also means there was nothing to end: no edit open, another editor in charge, or a call
  // already under way. m_finishing covers that last case, such as a focus loss during
  // EditCtrlFinished, so the grid is not told twice.
  if (m_finishing || !m_grid || !m_grid->IsEditing() || m_grid->GetEditCtrl() != this) return true;
  m_finishing = true;
  const bool over = m_grid->EditCtrlFinished(GetEditText(), m_cancel, m_continue, m_nextCol, m_nextRow);
  m_finishing = false;
  // The edit goes on, and a cancel flag left set would turn a later focus loss into a cancel.
  if (!over) {
    m_cancel = false;
    m_continue = false;
  }
  return over;
}

bool CUGMaskedEdit::Leave(int col, long row) {
  m_continue = true;
  m_nextCol = col;
  m_nextRow = row;
  return Commit();
}

void CUGMaskedEdit::CancelEdit() {
  m_cancel = true;
  m_continue = false;
  Commit();
}

bool CUGMaskedEdit::EnterGoesToControl(Qt::KeyboardModifiers modifiers) const {
  return m_multiLine && (modifiers & (Qt::ControlModifier | Qt::ShiftModifier));
}

void CUGMaskedEdit::keyPressEvent(QKeyEvent* event) {
  const int col = m_grid ? m_grid->GetEditCol() : 0;
  const long row = m_grid ? m_grid->GetEditRow() : 0;
  const Qt::KeyboardModifiers mods = event->modifiers();
  switch (event->key()) {
    case Qt::Key_Tab:
    case Qt::Key_Backtab:
      if (mods & Qt::ControlModifier) break;
      Leave((event->key() == Qt::Key_Backtab || (mods & Qt::ShiftModifier)) ? col - 1 : col + 1, row);
      return;
    case Qt::Key_Return:
    case Qt::Key_Enter:
      if (EnterGoesToControl(mods)) {
        textCursor().insertText(QStringLiteral("\n"));
        return;
      }
      Leave(col, row + 1);
      return;
    case Qt::Key_Escape:
      CancelEdit();
      return;
    case Qt::Key_Up:
    case Qt::Key_Down:
      // Only growth in height counts: an editor that has merely widened still leaves on Up and
      // Down.
      if (m_currentHeight <= m_initialHeight) {
        Leave(col, event->key() == Qt::Key_Up ? row - 1 : row + 1);
        return;
      }
      break;
    default: {
      const QString text = event->text();
      // A printable character the grid refuses is swallowed here; control characters and keys
      // without text skip the check, so Backspace still edits.
      if (!text.isEmpty() && text.at(0).isPrint() && m_grid && !m_grid->VerifyEditChar(text.at(0).unicode())) return;
      break;
    }
  }
  QTextEdit::keyPressEvent(event);
}

void CUGMaskedEdit::focusInEvent(QFocusEvent* event) {
  QTextEdit::focusInEvent(event);
  // The baseline is taken before FitToText, so growth in height caused by the text the edit opened
  // with already makes Up and Down move the caret.
  m_initialHeight = m_currentHeight = height();
  FitToText();
  m_cancel = false;
  m_continue = false;
  // A click that opened the edit puts the caret where it was made.
  const QPoint at = viewport()->mapFromGlobal(QCursor::pos());
  if (viewport()->rect().contains(at) && event->reason() == Qt::MouseFocusReason) setTextCursor(cursorForPosition(at));
}

bool CUGMaskedEdit::FocusLossEndsEdit(QWidget* newFocus) const {
  (void)newFocus;
  return true;
}

void CUGMaskedEdit::focusOutEvent(QFocusEvent* event) {
  QTextEdit::focusOutEvent(event);
  // A menu over the editor or another window coming forward leaves the
  // edit open; so does the grid hiding the editor itself.
  if (event->reason() == Qt::PopupFocusReason || event->reason() == Qt::ActiveWindowFocusReason) return;
  if (m_finishing || !isVisible() || !m_grid || !m_grid->IsEditing()) return;
  if (!FocusLossEndsEdit(QApplication::focusWidget())) return;
  m_grid->NotifyEditLosingFocus(this, QApplication::focusWidget());
  if (!toPlainText().isEmpty() && !m_cancel) NotifyGrid(kLosingFocus, 0);
  Commit();
}

bool CUGMaskedEdit::canInsertFromMimeData(const QMimeData* source) const { return source->hasText(); }

void CUGMaskedEdit::insertFromMimeData(const QMimeData* source) {
  QString text = source->text();
  // The pair goes first, so "a\r\nb" becomes "a b" with one space; replacing "\n" first would
  // leave the "\r" behind.
  if (!m_multiLine) text.replace(QStringLiteral("\r\n"), QStringLiteral(" ")).replace(QLatin1Char('\n'), QLatin1Char(' '));
  textCursor().insertText(text);
}

void CUGMaskedEdit::OnTextChanged() {
  FitToText();
  if (!toPlainText().isEmpty()) NotifyGrid(kTextChanged, 0);
}

int CUGMaskedEdit::NotifyGrid(long msg, long param) {
  if (!m_grid || !m_grid->IsEditing()) return 0;
  return m_grid->NotifyCellType(-1, m_grid->GetEditCol(), m_grid->GetEditRow(), msg, param);
}

void CUGMaskedEdit::FitToText() {
  if (!m_grid || !isVisible()) return;
  const QWidget* area = m_grid->CellWindow();
  const QRect rect = geometry();
  const int maxRight = area->width() - (SnapsToCells() ? 0 : 1);
  const int maxBottom = area->height() - 1;
  const int available = std::max(maxRight - (rect.left() + 2), 1);
  const QFontMetrics fm(font());
  const int flags = m_multiLine ? Qt::TextWordWrap : Qt::TextSingleLine;
  const QRect need = fm.boundingRect(QRect(0, 0, available, 1 << 20), flags, toPlainText() + FitSlack());
  const int chrome = 2 * frameWidth() + 2 * static_cast<int>(document()->documentMargin()) + 2;
  QRect grown = rect;
  // With chrome 8, a needed width of 112 and an editor at left 100, 80 wide, right becomes 220; if
  // the cell there ends at pixel 249 it snaps to 250, and setRight(249) makes the editor 150 wide.
  // QRect's right is inclusive, hence the + 1 and - 1.
  if (need.width() + chrome > rect.width()) {
    int right = std::min(rect.left() + need.width() + chrome, maxRight);
    int col = -1;
    long row = 0;
    if (SnapsToCells() && m_grid->GetCellFromPoint(QPoint(right, rect.top() + 1), col, row)) {
      right = std::min(m_grid->GetCellRect(col, std::max(row, 0L)).right() + 1, maxRight);
    }
    grown.setRight(std::max(right - 1, rect.right()));
  }
  if (m_multiLine) {
    // Measured again at the new width, since widening can reduce the number of wrapped lines.
    const QRect wrapped = fm.boundingRect(QRect(0, 0, std::max(grown.width() - chrome, 1), 1 << 20), Qt::TextWordWrap,
                                          toPlainText() + FitSlack());
    if (wrapped.height() + chrome > rect.height()) {
      int bottom = std::min(rect.top() + wrapped.height() + chrome, maxBottom);
      int col = -1;
      long row = 0;
      if (SnapsToCells() && m_grid->GetCellFromPoint(QPoint(rect.left() + 1, bottom), col, row) && row >= 0) {
        bottom = std::min(m_grid->GetCellRect(col, row).bottom() + 1, maxBottom);
      }
      grown.setBottom(std::max(bottom - 1, rect.bottom()));
    }
  }
  if (grown != rect) {
    setGeometry(grown);
    m_currentHeight = grown.height();
  }
}

}  // namespace grid
