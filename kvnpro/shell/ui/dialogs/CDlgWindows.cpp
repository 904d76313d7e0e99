/*
 * Shows the entries in a list and hands the chosen one to the caller's callback before the dialog
 * closes as accepted. OK and a double click both end in accept, while losing the activation to
 * another window ends in reject. m_done and m_wasActive keep those two ways out apart.
 */
#include "kvnpro/shell/ui/dialogs/CDlgWindows.h"

#include <QDialogButtonBox>
#include <QEvent>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

#include "kvnpro/shell/ui/dialogs/DialogButtons.h"

namespace kvn::ui {

CDlgWindows::CDlgWindows(std::vector<WindowListEntry> entries, ActivateInstance activate, QWidget* parent)
    : QDialog(parent), m_entries(std::move(entries)), m_activate(std::move(activate)) {
  setWindowTitle("Active Window");
  auto* layout = new QVBoxLayout(this);
  auto* label = new QLabel("Select window:", this);
  label->setTextFormat(Qt::PlainText);
  layout->addWidget(label);
  m_list = new QListWidget(this);
  // Long paths scroll sideways rather than being cut.
  m_list->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
  m_list->setTextElideMode(Qt::ElideNone);
  for (std::size_t i = 0; i < m_entries.size(); ++i) {
    auto* item = new QListWidgetItem(QString::fromStdString(m_entries[i].text), m_list);
    // The row carries its index into m_entries, so accept finds the full entry even where two
    // texts are alike.
    item->setData(Qt::UserRole, int(i));
    if (m_entries[i].own) m_list->setCurrentItem(item);
  }
  layout->addWidget(m_list);
  layout->addWidget(AddOkCancelButtons(this));
  connect(m_list, &QListWidget::itemDoubleClicked, this, &CDlgWindows::accept);
}

void CDlgWindows::accept() {
  QListWidgetItem* chosen = m_list->currentItem();
  // Without a selected row OK counts as a cancel, and RunWindowListDialog answers 1.
  if (!chosen || !chosen->isSelected()) return reject();
  // Set before the callback runs: bringing another window forward takes the activation from this
  // one, and changeEvent would otherwise reject the dialog in the middle of accepting.
  m_done = true;
  if (m_activate) m_activate(m_entries[std::size_t(chosen->data(Qt::UserRole).toInt())]);
  QDialog::accept();
}

void CDlgWindows::changeEvent(QEvent* event) {
  QDialog::changeEvent(event);
  if (event->type() != QEvent::ActivationChange) return;
  if (isActiveWindow()) {
    m_wasActive = true;
  } else if (m_wasActive && !m_done && isVisible()) {
    // The user turned to another window: the list has served its turn.
    reject();
  }
}

int RunWindowListDialog(QWidget* parent, const std::vector<WindowListEntry>& entries, const ActivateInstance& activate) {
  CDlgWindows dialog(entries, activate, parent);
  return dialog.exec() == QDialog::Accepted ? 0 : 1;
}

}  // namespace kvn::ui
