#pragma once
// The "Timescale Options" dialog: the date-range page behind a tab, OK and
// Cancel (see TimescaleDialog.h for its entry point).
#include <QDialog>

#include "kvnpro/shell/ui/dialogs/TimescaleDialog.h"

class QPushButton;

namespace afx {
class CTabCtrlEx;
}

namespace kvn::ui {

class CDateRangeDialog;

class CTimescaleDateDialog : public QDialog {
 public:
  explicit CTimescaleDateDialog(const DateRangeChoice& choice, QWidget* parent = nullptr);

  CDateRangeDialog* Page() const { return m_page; }
  afx::CTabCtrlEx* Tabs() const { return m_tabs; }
  QPushButton* OkButton() const { return m_ok; }

  void accept() override;

 protected:
  bool focusNextPrevChild(bool next) override;

 private:
  afx::CTabCtrlEx* m_tabs;
  CDateRangeDialog* m_page;
  QPushButton* m_ok;
  bool m_checking = false;
};

}  // namespace kvn::ui
