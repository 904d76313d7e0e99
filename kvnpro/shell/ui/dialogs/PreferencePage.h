#pragma once
// A page of the options dialog: shows a preference record in its controls
// and stores the controls back into a record. "Reset" shows the built-in
// defaults, after asking when the page has a question for it.
#include <QString>
#include <optional>

#include "kvnpro/shell/CAppOptions.h"
#include "platform/afx/controls/CPropertyPageUx.h"

class QComboBox;
class QPushButton;
class QVBoxLayout;

namespace kvn::ui {

class PreferencePage : public afx::CPropertyPageUx {
 public:
  // resetQuestion: asked (Yes/No) before "Reset" shows the defaults; empty
  // shows them without asking.
  PreferencePage(const QString& title, const QString& resetQuestion, QWidget* parent = nullptr);

  virtual void Show(const CAppOptions& options) = 0;
  virtual void Store(CAppOptions& options) const = 0;

  QPushButton* ResetButton() const { return m_reset; }

 protected:
  // The page's own controls go here; the Reset button stays below them.
  QVBoxLayout* Body() const { return m_body; }

 private:
  void Reset();

  QString m_question;
  QVBoxLayout* m_body = nullptr;
  QPushButton* m_reset = nullptr;
};

// A drop list entry's data, or none when nothing is selected.
std::optional<int> SelectedData(const QComboBox* combo);
// Selects the entry with that data; no selection when none has it.
void SelectByData(QComboBox* combo, int data);
// Widens the drop-down of a list to its widest entry when it is narrower.
void WidenDropDown(QComboBox* combo);

}  // namespace kvn::ui
