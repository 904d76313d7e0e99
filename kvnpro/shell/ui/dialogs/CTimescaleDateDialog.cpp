/*
 * Wraps the date-range page in a dialog with a tab, OK and Cancel, and lets OK through only when
 * the typed dates pass the date library's check. The page holds the edited choice: accept verifies
 * its texts, has it read its controls back and then closes. The Run function fetches the choice
 * from the page after that, so a cancelled dialog leaves the caller's copy alone.
 */
#include "kvnpro/shell/ui/dialogs/CTimescaleDateDialog.h"

#include <QDialogButtonBox>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "kvnlib/foundation/DateEntryChecks.h"
#include "kvnpro/shell/ui/dialogs/CDateRangeDialog.h"
#include "kvnpro/shell/ui/dialogs/DialogButtons.h"
#include "platform/afx/controls/CTabCtrlEx.h"
#include "platform/afx/controls/TabStops.h"

namespace kvn::ui {

CTimescaleDateDialog::CTimescaleDateDialog(const DateRangeChoice& choice, QWidget* parent) : QDialog(parent) {
  setWindowTitle("Timescale Options");
  m_tabs = new afx::CTabCtrlEx(this);
  m_page = new CDateRangeDialog(choice);
  m_tabs->AddPage(m_page);
  m_tabs->SetActivePage(0);
  QDialogButtonBox* buttons = AddOkCancelButtons(this, &m_ok);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(m_tabs);
  layout->addWidget(buttons);
  // The dialog is as high as its page needs: lower without the unit row.
  layout->setSizeConstraint(QLayout::SetFixedSize);
}

void CTimescaleDateDialog::accept() {
  // The check shows its own message box; a second OK meanwhile is ignored.
  if (m_checking) return;
  m_checking = true;
  // The strings are kept in locals because the check gets bare pointers into them.
  const std::string start = m_page->StartTextToCheck().toStdString();
  const std::string end = m_page->EndTextToCheck().toStdString();
  const unsigned answer = VerifyDatesTimes(start.c_str(), end.c_str(), true);
  m_checking = false;
  if (answer != 0) return;
  // Must come before the dialog closes, since the caller takes the page's choice as soon as exec
  // returns.
  m_page->ReadBack();
  QDialog::accept();
}

bool CTimescaleDateDialog::focusNextPrevChild(bool next) {
  // The tab stop helper goes first; Qt's own focus order is used only when it reports no move.
  return afx::FocusAdjacentTabStop(this, next) || QDialog::focusNextPrevChild(next);
}

int RunTimescaleDialog(QWidget* parent, DateRangeChoice& choice) {
  CTimescaleDateDialog dialog(choice, parent);
  if (dialog.exec() != QDialog::Accepted) return 1;
  choice = dialog.Page()->Choice();
  return 0;
}

}  // namespace kvn::ui
