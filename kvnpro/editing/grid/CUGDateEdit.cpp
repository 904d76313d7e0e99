#include "kvnpro/editing/grid/CUGDateEdit.h"

#include <QKeyEvent>

namespace kvn::editing {

CUGDateEdit::CUGDateEdit(QWidget* parent) : grid::CUGMaskedEdit(false, parent) {}

void CUGDateEdit::keyPressEvent(QKeyEvent* event) {
  const bool enter = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
  // A date is one line: Ctrl+Enter is the control's and changes nothing.
  if (enter && (event->modifiers() & Qt::ControlModifier)) return;
  grid::CUGMaskedEdit::keyPressEvent(event);
}

}  // namespace kvn::editing
