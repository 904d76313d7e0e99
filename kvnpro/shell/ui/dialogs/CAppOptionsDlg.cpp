/*
 * Shows the chosen option pages over one shared record and saves them together. Init must succeed
 * before the dialog is run: it reads the settings file into m_record, creates the pages and fills
 * them. On OK, accept collects the pages into a copy and writes that to the file; m_record changes
 * only once the write has succeeded. RunOptionsDialog goes through these steps in order and hands
 * the record back.
 */
#include "kvnpro/shell/ui/dialogs/CAppOptionsDlg.h"

#include <QApplication>
#include <QDialogButtonBox>
#include <QKeyEvent>
#include <QPushButton>
#include <QVBoxLayout>

#include "kvnpro/shell/AppFolders.h"
#include "kvnpro/shell/AppGlobals.h"
#include "kvnpro/shell/ProfileFile.h"
#include "kvnpro/shell/ui/dialogs/CPropPagePrefChart.h"
#include "kvnpro/shell/ui/dialogs/CPropPagePrefDate.h"
#include "kvnpro/shell/ui/dialogs/CPropPagePrefGeneral.h"
#include "kvnpro/shell/ui/dialogs/CPropPagePrefPaths.h"
#include "kvnpro/shell/ui/dialogs/CPropPagePrefPresent.h"
#include "kvnpro/shell/ui/dialogs/DialogButtons.h"
#include "platform/afx/controls/CTabCtrlEx.h"
#include "platform/afx/controls/TabStops.h"
#include "platform/win/MessageBoxService.h"

namespace kvn::ui {

CAppOptionsDlg::CAppOptionsDlg(int pageMask, OptionsDialogContext context, QWidget* parent)
    : QDialog(parent), m_mask(pageMask), m_context(std::move(context)) {
  m_ini = m_context.iniPath.empty() ? kvn::shell::GetSettingsIniPath() : m_context.iniPath;
  setWindowTitle(m_context.caption.empty() ? QString("Options") : QString::fromStdString(m_context.caption));
  m_tabs = new afx::CTabCtrlEx(this);
  // Every page's tab in sight: the dialog is as wide as its tab row.
  m_tabs->setUsesScrollButtons(false);
  QDialogButtonBox* buttons = AddOkCancelButtons(this, &m_ok, &m_cancel);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(m_tabs);
  layout->addWidget(buttons);
  // The dialog grows to its largest page and never shrinks below it.
  layout->setSizeConstraint(QLayout::SetMinimumSize);
  // The filter sits on the application to see a key press before the focused control does, so it
  // also receives the events of other windows.
  qApp->installEventFilter(this);
}

// Undoes the constructor's installation, so that the application stops passing events to a dialog
// being destroyed.
CAppOptionsDlg::~CAppOptionsDlg() { qApp->removeEventFilter(this); }

// On false the user has already been shown the reason, so callers need no message of their own.
bool CAppOptionsDlg::Init() {
  const auto fail = [](const std::string& text) {
    kvn::ShowMessageBox(text, kvn::shell::GetApplicationName(), MB_OK | MB_ICONERROR);
    return false;
  };
  // A record that could not be read must never be written back.
  try {
    (void)kvn::shell::LoadProfile(m_ini);
  } catch (const std::exception& e) {
    return fail("The settings file " + m_ini + " cannot be read: " + e.what());
  }
  m_record.SetDefaults();
  m_record.ReadAll(m_ini);

  // The order of these tests is the order of the tabs. A page left out by the mask is not created,
  // so accept does not ask it to store anything. The record must be read by now, since the chart
  // page takes a value from it.
  if (m_mask & kOptionsPageGeneral) m_pages.push_back(m_general = new CPropPagePrefGeneral);
  if (m_mask & kOptionsPageLocations) m_pages.push_back(m_paths = new CPropPagePrefPaths(m_context.chooseFolder));
  if (m_mask & kOptionsPageChart)
    m_pages.push_back(m_chart = new CPropPagePrefChart(m_context.themes, m_record.EventsAreTasks != 0));
  if (m_mask & kOptionsPageDate) m_pages.push_back(m_date = new CPropPagePrefDate);
  if (m_mask & kOptionsPagePresentation) m_pages.push_back(m_present = new CPropPagePrefPresent);
  if (m_pages.empty()) return fail("There are no options to show.");
  for (PreferencePage* page : m_pages) {
    m_tabs->AddPage(page);
    page->Show(m_record);
  }
  m_tabs->SetActivePage(0);
  return true;
}

void CAppOptionsDlg::accept() {
  // Pages write into a copy that starts from the record, so options without a page here keep the
  // values they were read with.
  CAppOptions stored = m_record;
  for (PreferencePage* page : m_pages) page->Store(stored);
  if (!CAppOptions::WriteAll(m_ini, stored)) {
    // Saying nothing would leave the user believing the options were kept.
    kvn::ShowMessageBox("The options could not be saved in " + m_ini + ".", kvn::shell::GetApplicationName(),
                        MB_OK | MB_ICONERROR);
    // Returning without QDialog::accept keeps the dialog open with the user's entries, for another
    // try or Cancel.
    return;
  }
  m_record = stored;
  QDialog::accept();
}

bool CAppOptionsDlg::focusNextPrevChild(bool next) {
  // Qt's own tab order is used only when the helper finds no control to move to.
  return afx::FocusAdjacentTabStop(this, next) || QDialog::focusNextPrevChild(next);
}

bool CAppOptionsDlg::eventFilter(QObject* watched, QEvent* event) {
  // Enter in any control of the dialog goes to the default button, as the
  // dialog's own keyboard rule wants: a focused "Reset" or "Browse" would
  // otherwise take it for itself.
  if (event->type() == QEvent::KeyPress && isVisible()) {
    auto* key = static_cast<QKeyEvent*>(event);
    auto* widget = qobject_cast<QWidget*>(watched);
    const bool enter = key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter;
    // The Enter key of the number pad carries the keypad modifier, which is therefore disregarded;
    // Shift or Ctrl with Enter is left to the control.
    const bool plain = !(key->modifiers() & ~Qt::KeypadModifier);
    // The window test leaves out message boxes and open drop-down lists, which are windows of
    // their own and need Enter themselves.
    if (enter && plain && widget && widget->window() == this && m_ok->isEnabled()) {
      // Moving the focus first lets an edit field being typed in finish its editing before the
      // click.
      m_ok->setFocus(Qt::OtherFocusReason);
      m_ok->click();
      return true;
    }
  }
  return QDialog::eventFilter(watched, event);
}

// Answers 0 when the options were saved, 1 when the dialog was closed without that, and -1 when
// Init failed; options is changed only for 0.
int RunOptionsDialog(QWidget* parent, CAppOptions& options, int pageMask, const OptionsDialogContext& context) {
  CAppOptionsDlg dialog(pageMask, context, parent);
  if (!dialog.Init()) return -1;
  if (dialog.exec() != QDialog::Accepted) return 1;
  options = dialog.Record();
  return 0;
}

}  // namespace kvn::ui
