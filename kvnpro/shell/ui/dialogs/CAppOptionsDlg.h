#pragma once
// The options dialog (see OptionsDialog.h for its entry point): the pages
// of the mask behind a tab control, one preference record that every page
// shows and stores, OK and Cancel. Enter anywhere presses OK; Tab and
// Shift+Tab walk the controls of the shown page and the buttons, wrapping.
#include <QDialog>
#include <memory>
#include <vector>

#include "kvnpro/shell/ui/dialogs/OptionsDialog.h"

class QPushButton;

namespace afx {
class CTabCtrlEx;
}

namespace kvn::ui {

class PreferencePage;
class CPropPagePrefGeneral;
class CPropPagePrefPaths;
class CPropPagePrefChart;
class CPropPagePrefDate;
class CPropPagePrefPresent;

class CAppOptionsDlg : public QDialog {
 public:
  CAppOptionsDlg(int pageMask, OptionsDialogContext context, QWidget* parent = nullptr);
  ~CAppOptionsDlg() override;

  // Reads the record and builds the pages; false (with a message, nothing
  // written) when the settings cannot be read or the mask has no page.
  bool Init();

  const CAppOptions& Record() const { return m_record; }
  const std::string& IniPath() const { return m_ini; }
  afx::CTabCtrlEx* Tabs() const { return m_tabs; }
  QPushButton* OkButton() const { return m_ok; }
  QPushButton* CancelButton() const { return m_cancel; }
  CPropPagePrefGeneral* General() const { return m_general; }
  CPropPagePrefPaths* Paths() const { return m_paths; }
  CPropPagePrefChart* Chart() const { return m_chart; }
  CPropPagePrefDate* Date() const { return m_date; }
  CPropPagePrefPresent* Presentation() const { return m_present; }

  void accept() override;

 protected:
  bool focusNextPrevChild(bool next) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  int m_mask;
  OptionsDialogContext m_context;
  std::string m_ini;
  CAppOptions m_record;
  afx::CTabCtrlEx* m_tabs = nullptr;
  QPushButton* m_ok = nullptr;
  QPushButton* m_cancel = nullptr;
  CPropPagePrefGeneral* m_general = nullptr;
  CPropPagePrefPaths* m_paths = nullptr;
  CPropPagePrefChart* m_chart = nullptr;
  CPropPagePrefDate* m_date = nullptr;
  CPropPagePrefPresent* m_present = nullptr;
  std::vector<PreferencePage*> m_pages;
};

}  // namespace kvn::ui
