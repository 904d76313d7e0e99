/*
 * Asks for one line of text in two modal dialogs that share one builder for title, optional
 * prompt, edit and buttons. Each dialog keeps only the edit it gets back and reads the text from
 * it on request. The Run functions start from the caller's string and replace it only after OK,
 * converting between UTF-8 and Qt's strings on the way.
 */
#include "kvnpro/shell/ui/dialogs/NameDialogs.h"

#include <QDialogButtonBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "kvnpro/shell/ui/dialogs/DialogButtons.h"

namespace kvn::ui {

namespace {

// The edit and the buttons every name dialog has; the edit is returned.
QLineEdit* BuildNameDialog(QDialog* dialog, const std::string& caption, const char* prompt, const std::string& text) {
  dialog->setWindowTitle(QString::fromStdString(caption));
  auto* layout = new QVBoxLayout(dialog);
  // A null prompt means no label at all, as in the caption dialog.
  if (prompt) {
    auto* label = new QLabel(prompt, dialog);
    label->setTextFormat(Qt::PlainText);
    layout->addWidget(label);
  }
  auto* edit = new QLineEdit(QString::fromStdString(text), dialog);
  edit->setMinimumWidth(260);
  layout->addWidget(edit);
  layout->addWidget(AddOkCancelButtons(dialog));
  return edit;
}

}  // namespace

// The builder may use the dialog in the initializer list because the QDialog base is complete by
// then.
CCategoryNewRename::CCategoryNewRename(const std::string& caption, const std::string& name, QWidget* parent)
    : QDialog(parent), m_edit(BuildNameDialog(this, caption, "Enter a new category name:", name)) {}

std::string CCategoryNewRename::Name() const { return m_edit->text().toStdString(); }

cEditCaptionDlg::cEditCaptionDlg(const std::string& caption, const std::string& text, QWidget* parent)
    : QDialog(parent), m_edit(BuildNameDialog(this, caption, nullptr, text)) {}

std::string cEditCaptionDlg::Text() const { return m_edit->text().toStdString(); }

// Focus and selection are set whenever the dialog is shown, so typing replaces the whole text at
// once.
void cEditCaptionDlg::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  m_edit->setFocus(Qt::OtherFocusReason);
  m_edit->selectAll();
}

int RunCategoryNameDialog(QWidget* parent, const std::string& caption, std::string& name) {
  CCategoryNewRename dialog(caption, name, parent);
  if (dialog.exec() != QDialog::Accepted) return 1;
  // An empty edit is also passed on, since OK does not depend on the text.
  name = dialog.Name();
  return 0;
}

int RunEditCaptionDialog(QWidget* parent, const std::string& caption, std::string& text) {
  cEditCaptionDlg dialog(caption, text, parent);
  if (dialog.exec() != QDialog::Accepted) return 1;
  text = dialog.Text();
  return 0;
}

}  // namespace kvn::ui
