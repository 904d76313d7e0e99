#pragma once
// The Chart page: what new charts start with (their events, timescale,
// connectors, theme, footer and the parts they show).
#include <vector>

#include "kvnpro/shell/ui/dialogs/OptionsDialog.h"
#include "kvnpro/shell/ui/dialogs/PreferencePage.h"

class QCheckBox;
class QComboBox;
class QLineEdit;

namespace kvn::ui {

class CPropPagePrefChart : public PreferencePage {
 public:
  // themes: the program's theme list; eventsAreTasks words the event
  // choices as tasks.
  CPropPagePrefChart(const std::vector<ThemeChoice>& themes, bool eventsAreTasks, QWidget* parent = nullptr);

  void Show(const CAppOptions& options) override;
  void Store(CAppOptions& options) const override;

  QComboBox* CreateChartWith() const { return m_createWith; }
  QComboBox* DefaultTimescale() const { return m_timescale; }
  QComboBox* ShowConnectors() const { return m_connectors; }
  QComboBox* DefaultTheme() const { return m_theme; }
  QLineEdit* FooterText() const { return m_footer; }
  QCheckBox* Gridlines() const { return m_gridlines; }
  QCheckBox* Border() const { return m_border; }
  QCheckBox* Legend() const { return m_legend; }
  QCheckBox* InfoPopUp() const { return m_infoPopUp; }
  QCheckBox* TodayLine() const { return m_today; }
  QCheckBox* MinBarWidth() const { return m_minWidth; }

  // The names of the default timescale's entries, unit by unit.
  static const char* const kTimescaleNames[9];

  void showEvent(QShowEvent* event) override;

 private:
  std::vector<std::string> m_themePaths;
  QComboBox* m_createWith;
  QComboBox* m_timescale;
  QComboBox* m_connectors;
  QComboBox* m_theme;
  QLineEdit* m_footer;
  QCheckBox* m_gridlines;
  QCheckBox* m_border;
  QCheckBox* m_legend;
  QCheckBox* m_infoPopUp;
  QCheckBox* m_today;
  QCheckBox* m_minWidth;
};

}  // namespace kvn::ui
