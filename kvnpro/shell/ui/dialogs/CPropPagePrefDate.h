#pragma once
// The Date page: how new charts show dates and times and the era before the
// common era, and how typed dates are read. Each date form is offered as
// today's date written with it; the entry chosen stands for its template,
// so two forms that write today alike stay apart.
#include "kvnpro/shell/ui/dialogs/PreferencePage.h"

class QCheckBox;
class QComboBox;

namespace kvn::ui {

class CPropPagePrefDate : public PreferencePage {
 public:
  explicit CPropPagePrefDate(QWidget* parent = nullptr);

  void Show(const CAppOptions& options) override;
  void Store(CAppOptions& options) const override;

  QComboBox* DateForms() const { return m_dates; }
  QComboBox* TimeForms() const { return m_times; }
  QComboBox* EraWord() const { return m_era; }
  QComboBox* MonthDayOrder() const { return m_order; }
  QCheckBox* DatePicker() const { return m_picker; }

  // The date templates offered, in order; the last is "No Date".
  static const char* const kDateTemplates[16];
  static const char* const kTimeTemplates[5];
  static const char* const kTimeNames[5];

 private:
  QComboBox* m_dates;
  QComboBox* m_times;
  QComboBox* m_era;
  QComboBox* m_order;
  QCheckBox* m_picker;
  // DATE_FORMAT as shown, kept when the order shown is not changed.
  std::string m_shownDateFormat;
};

}  // namespace kvn::ui
