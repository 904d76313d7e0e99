#include "platform/afx/controls/CDirectRichEdit.h"

#include <QKeyEvent>
#include <QPointer>

namespace afx {

CDirectRichEdit::CDirectRichEdit(QWidget* parent) : QTextEdit(parent) { setAcceptRichText(false); }

CDirectRichEditHost* CDirectRichEdit::Host() const {
  for (QWidget* w = parentWidget(); w; w = w->parentWidget()) {
    if (auto* host = dynamic_cast<CDirectRichEditHost*>(w)) return host;
    if (w->isWindow()) break;
  }
  return nullptr;
}

void CDirectRichEdit::keyPressEvent(QKeyEvent* event) {
  const bool plain = !(event->modifiers() & (Qt::ControlModifier | Qt::ShiftModifier));
  const bool enter = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
  const bool escape = event->key() == Qt::Key_Escape;
  if (plain && (enter || escape)) {
    event->accept();
    CDirectRichEditHost* host = Host();
    if (!host || !host->IsTextEditOpen()) return;
    // The host may delete this editor while it finishes.
    QPointer<CDirectRichEdit> self(this);
    m_finishing = true;
    if (enter) host->CommitTextEdit();
    else host->CancelTextEdit();
    if (self) m_finishing = false;
    return;
  }
  if (enter && (event->modifiers() & Qt::ControlModifier)) {
    // The text edit ignores Ctrl+Enter: break the line as Shift+Enter does.
    QKeyEvent shifted(event->type(), event->key(), Qt::ShiftModifier, event->text(), event->isAutoRepeat());
    QTextEdit::keyPressEvent(&shifted);
    event->setAccepted(shifted.isAccepted());
    return;
  }
  QTextEdit::keyPressEvent(event);
}

void CDirectRichEdit::focusOutEvent(QFocusEvent* event) {
  QTextEdit::focusOutEvent(event);
  if (m_finishing) return;
  // A context menu (the spelling suggestions) takes the focus only while it
  // is open: no reason to close the editor.
  if (event->reason() == Qt::PopupFocusReason) return;
  CDirectRichEditHost* host = Host();
  if (!host || !host->IsTextEditOpen()) return;
  QPointer<CDirectRichEdit> self(this);
  m_finishing = true;
  host->CommitTextEdit();
  if (self) m_finishing = false;
}

}  // namespace afx
