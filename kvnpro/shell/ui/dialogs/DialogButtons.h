#pragma once
// The OK and Cancel row of the shell's dialogs: OK is the default button,
// and the buttons call the dialog's own accept and reject (which the
// dialogs override to check and store).
class QDialog;
class QDialogButtonBox;
class QPushButton;

namespace kvn::ui {

QDialogButtonBox* AddOkCancelButtons(QDialog* dialog, QPushButton** ok = nullptr, QPushButton** cancel = nullptr);

}  // namespace kvn::ui
