/*
 * Declares a preference page with three check boxes and two drop lists, filled by Show and read by
 * Store, which the accessors also hand out directly.
 */
#pragma once
// The Presentation page: how a new chart's slide is presented.
#include "kvnpro/shell/ui/dialogs/PreferencePage.h"

class QCheckBox;
class QComboBox;

namespace kvn::ui {

class CPropPagePrefPresent : public PreferencePage {
 public:
  explicit CPropPagePrefPresent(QWidget* parent = nullptr);

  void Show(const CAppOptions& options) override;
  void Store(CAppOptions& options) const override;

  QCheckBox* FitToHeight() const { return m_fit; }
  QCheckBox* StepThrough() const { return m_step; }
  QComboBox* Order() const { return m_order; }
  QComboBox* Highlight() const { return m_highlight; }
  QCheckBox* IncludeNewChart() const { return m_include; }

 private:
  // The constructor creates each control as a child of the page, so Qt deletes them with it.
  QCheckBox* m_fit;
  QCheckBox* m_step;
  QComboBox* m_order;
  QComboBox* m_highlight;
  QCheckBox* m_include;
};

}  // namespace kvn::ui
