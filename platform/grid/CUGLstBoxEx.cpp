/*
 * Turns focus, key and mouse events of the list into calls on the owning cell type: a finished
 * choice goes to ReportChoice, and gaining or losing the focus goes to OnListFocus.
 */
#include "platform/grid/CUGLstBoxEx.h"

#include <QApplication>
#include <QFocusEvent>
#include <QKeyEvent>

#include "platform/grid/CUGDropListTypeEx.h"

namespace grid {

CUGLstBoxEx::CUGLstBoxEx(CUGDropListTypeEx& owner, QWidget* parent) : QListWidget(parent), m_owner(owner) {
  setFrameShape(QFrame::Box);
  setLineWidth(1);
  setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
  setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  setUniformItemSizes(true);
  setSelectionMode(QAbstractItemView::SingleSelection);
  setFocusPolicy(Qt::StrongFocus);
  hide();
}

void CUGLstBoxEx::CloseList() {
  clearSelection();
  setCurrentRow(-1);
  // Hiding comes before the flags are reset, so a focus loss caused by it still sees m_choosing as
  // it was.
  hide();
  m_selecting = false;
  m_choosing = false;
}

void CUGLstBoxEx::focusInEvent(QFocusEvent* event) {
  QListWidget::focusInEvent(event);
  m_selecting = true;
  m_choosing = false;
  m_owner.OnListFocus(true);
}

void CUGLstBoxEx::focusOutEvent(QFocusEvent* event) {
  QListWidget::focusOutEvent(event);
  if (event->reason() == Qt::PopupFocusReason || event->reason() == Qt::ActiveWindowFocusReason) return;
  // While a choice is being reported the focus may move elsewhere; staying open here keeps the
  // selection, which CloseList would clear.
  if (m_choosing) return;
  CloseList();
  if (parentWidget()) parentWidget()->update();
  m_owner.OnListFocus(false);
}

void CUGLstBoxEx::keyPressEvent(QKeyEvent* event) {
  switch (event->key()) {
    case Qt::Key_Escape:
      m_owner.Close();
      return;
    case Qt::Key_Return:
    case Qt::Key_Enter:
      // A row can be current without being selected, so both are tested; failing either, Enter
      // closes without a choice.
      if (currentRow() < 0 || selectedItems().isEmpty()) {
        m_owner.Close();
      } else {
        m_owner.ReportChoice();
      }
      return;
    default:
      QListWidget::keyPressEvent(event);
  }
}

void CUGLstBoxEx::mouseReleaseEvent(QMouseEvent* event) {
  QListWidget::mouseReleaseEvent(event);
  if (currentRow() >= 0 && !selectedItems().isEmpty()) m_owner.ReportChoice();
}

}  // namespace grid
