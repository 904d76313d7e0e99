#pragma once
// The "On this Chart" page of the timescale options: the unit and label
// rows and the start and end rows of a chart's timescale.
#include "kvnpro/shell/ui/dialogs/TimescaleDialog.h"
#include "platform/afx/controls/CPropertyPageUx.h"

class QComboBox;
class QGridLayout;
class QLabel;
class QLineEdit;

namespace kvn::ui {

class CDateRangeDialog : public afx::CPropertyPageUx {
 public:
  explicit CDateRangeDialog(const DateRangeChoice& choice, QWidget* parent = nullptr);

  // The choice as the controls hold it now.
  const DateRangeChoice& Choice() const { return m_choice; }
  // The texts to check on OK: a row that starts or ends at an event has none.
  QString StartTextToCheck() const;
  QString EndTextToCheck() const;
  // Reads the rows and the unit choice back into the choice.
  void ReadBack();

  QComboBox* UnitList() const { return m_unit; }
  QComboBox* LabelList() const { return m_labels; }
  QComboBox* StartList() const { return m_start; }
  QComboBox* EndList() const { return m_end; }
  QLineEdit* StartEdit() const { return m_startEdit; }
  QLineEdit* EndEdit() const { return m_endEdit; }
  QLabel* UnitLabel() const { return m_unitLabel; }

 private:
  void ShowRows();
  void ReadRows();
  void ReadUnitChoice();
  void ApplyLayout();

  DateRangeChoice m_choice;
  QGridLayout* m_grid = nullptr;
  QLabel* m_unitLabel = nullptr;  // "SHOW my timescale in"
  QLabel* m_usingLabel = nullptr;
  QComboBox* m_unit = nullptr;
  QComboBox* m_labels = nullptr;
  QComboBox* m_start = nullptr;
  QComboBox* m_end = nullptr;
  QLineEdit* m_startEdit = nullptr;
  QLineEdit* m_endEdit = nullptr;
};

}  // namespace kvn::ui
