/*
 * Creates the OK and Cancel row and wires it to a dialog; the caller still has to put the returned
 * box into its layout.
 */
#include "kvnpro/shell/ui/dialogs/DialogButtons.h"

#include <QDialog>
#include <QDialogButtonBox>
#include <QPushButton>

namespace kvn::ui {

QDialogButtonBox* AddOkCancelButtons(QDialog* dialog, QPushButton** ok, QPushButton** cancel) {
  auto* buttons = new QDialogButtonBox(dialog);
  QPushButton* okButton = buttons->addButton("OK", QDialogButtonBox::AcceptRole);
  QPushButton* cancelButton = buttons->addButton("Cancel", QDialogButtonBox::RejectRole);
  okButton->setDefault(true);
  // The accept and reject slots are virtual, so the click reaches a dialog's override.
  QObject::connect(buttons, &QDialogButtonBox::accepted, dialog, &QDialog::accept);
  QObject::connect(buttons, &QDialogButtonBox::rejected, dialog, &QDialog::reject);
  if (ok) *ok = okButton;
  if (cancel) *cancel = cancelButton;
  return buttons;
}

}  // namespace kvn::ui
