/*
 * Moves the defaults for new charts between a CAppOptions record and the controls: Show fills the
 * controls from the record and Store writes them back. Most lists carry the stored number as item
 * data, so their order on screen is free to differ from the stored values. Themes go through one
 * more step, as their data is an index into m_themePaths, which the constructor fills along with
 * the list and both Show and Store use.
 */
#include "kvnpro/shell/ui/dialogs/CPropPagePrefChart.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QLineEdit>
#include <algorithm>

namespace kvn::ui {

const char* const CPropPagePrefChart::kTimescaleNames[9] = {"Auto Scale", "Years", "Quarters", "Months", "Weeks",
                                                             "Days",       "Hours", "Minutes",  "Seconds"};

namespace {

// Adds entries in name order, as a sorted drop list shows them; each keeps
// its value as data.
void AddSorted(QComboBox* combo, std::vector<std::pair<QString, int>> entries) {
  // The sort ignores case and is stable, so entries with equal names keep the order they were
  // given in.
  std::stable_sort(entries.begin(), entries.end(), [](const auto& a, const auto& b) {
    return QString::compare(a.first, b.first, Qt::CaseInsensitive) < 0;
  });
  for (const auto& [text, value] : entries) combo->addItem(text, value);
}

}  // namespace

CPropPagePrefChart::CPropPagePrefChart(const std::vector<ThemeChoice>& themes, bool eventsAreTasks, QWidget* parent)
    : PreferencePage("Chart", "Reset to the default timeline settings?", parent) {
  auto* form = new QFormLayout;
  m_createWith = new QComboBox(this);
  const QString events = eventsAreTasks ? "tasks" : "events";
  // Whichever wording is used, "all ..." sorts before "currently shown ...", but Store relies on
  // the data 0 and 1 and not on that order.
  AddSorted(m_createWith, {{"all " + events, 0}, {"currently shown " + events, 1}});
  form->addRow("Create chart with", m_createWith);

  m_timescale = new QComboBox(this);
  for (int unit = 0; unit < 9; ++unit) m_timescale->addItem(kTimescaleNames[unit], unit);
  form->addRow("Default timescale", m_timescale);

  m_connectors = new QComboBox(this);
  m_connectors->addItem("for start dates only", 0);
  m_connectors->addItem("for start and end dates", 1);
  form->addRow("Show connectors", m_connectors);

  // The theme entries other than the built-in default and the recently
  // used ones; each entry's data is its place in the page's list of paths.
  m_theme = new QComboBox(this);
  for (const ThemeChoice& t : themes) {
    if (t.isDefault || t.recentlyUsed) continue;
    // The size is taken before the path is added, so the first listed theme gets 0 and its path
    // lands at index 0. Skipped themes use up no number; adding the path first would shift every
    // entry by one.
    m_theme->addItem(QString::fromStdString(t.name), int(m_themePaths.size()));
    m_themePaths.push_back(t.path);
  }
  form->addRow("Default theme", m_theme);

  m_footer = new QLineEdit(this);
  // A longer stored footer is cut to 255 characters when Show sets it, and Store then writes the
  // shortened text.
  m_footer->setMaxLength(255);
  form->addRow("Footer text", m_footer);
  Body()->addLayout(form);

  auto* show = new QGroupBox("Show", this);
  auto* grid = new QGridLayout(show);
  m_gridlines = new QCheckBox("Gridlines", show);
  m_border = new QCheckBox("Border", show);
  m_legend = new QCheckBox("Legend", show);
  m_infoPopUp = new QCheckBox("Info pop-up", show);
  m_today = new QCheckBox("Today Line", show);
  m_minWidth = new QCheckBox("Min bar width", show);
  QCheckBox* boxes[] = {m_gridlines, m_border, m_legend, m_infoPopUp, m_today, m_minWidth};
  // Fills the grid column by column, three boxes high: box 4, "Today Line", goes to row 1, column
  // 1.
  for (int i = 0; i < 6; ++i) grid->addWidget(boxes[i], i % 3, i / 3);
  Body()->addWidget(show);
}

void CPropPagePrefChart::showEvent(QShowEvent* event) {
  PreferencePage::showEvent(event);
  // The theme names may be longer than the list is wide.
  WidenDropDown(m_theme);
}

void CPropPagePrefChart::Show(const CAppOptions& o) {
  SelectByData(m_createWith, o.CreateChartWith);
  SelectByData(m_timescale, o.TimescaleUnit);
  m_connectors->setCurrentIndex(o.ShowConnectorRange ? 1 : 0);
  // The stored theme, or its newer kinds ("name.thm" finds "name.thm4").
  int found = -1;
  // The exact path is tried first, then the one ending in 4, then in 3, and the first hit wins.
  // With both "name.thm3" and "name.thm4" listed, a stored "name.thm" shows the latter; Store then
  // writes "name.thm4" to the record.
  for (const char* suffix : {"", "4", "3"}) {
    const std::string wanted = o.DefaultTheme + suffix;
    const auto at = std::find(m_themePaths.begin(), m_themePaths.end(), wanted);
    if (at != m_themePaths.end()) {
      found = int(at - m_themePaths.begin());
      break;
    }
  }
  SelectByData(m_theme, found);
  m_footer->setText(QString::fromStdString(o.FooterText));
  m_footer->setCursorPosition(0);
  m_gridlines->setChecked(o.ShowGridlines);
  m_border->setChecked(o.ShowBorders);
  m_legend->setChecked(o.ShowLegend);
  m_infoPopUp->setChecked(o.ShowExtraEventInfo);
  m_today->setChecked(o.ShowTodaybar);
  m_minWidth->setChecked(o.EnforceMinEventWidth);
}

void CPropPagePrefChart::Store(CAppOptions& o) const {
  if (const auto v = SelectedData(m_createWith)) o.CreateChartWith = *v;
  // Without a selected entry the timescale falls back to 0, "Auto Scale", whereas the chart events
  // and the theme keep what the record already holds.
  o.TimescaleUnit = SelectedData(m_timescale).value_or(0);
  o.ShowConnectorRange = m_connectors->currentIndex() == 1 ? 1 : 0;
  // The bounds check guards the lookup in m_themePaths; when it fails, the stored theme stays, so
  // a theme that is not in the list is not lost by pressing OK.
  if (const auto v = SelectedData(m_theme); v && *v >= 0 && std::size_t(*v) < m_themePaths.size())
    o.DefaultTheme = m_themePaths[std::size_t(*v)];
  o.FooterText = m_footer->text().toStdString();
  o.ShowGridlines = m_gridlines->isChecked();
  o.ShowBorders = m_border->isChecked();
  o.ShowLegend = m_legend->isChecked();
  o.ShowExtraEventInfo = m_infoPopUp->isChecked();
  o.ShowTodaybar = m_today->isChecked();
  o.EnforceMinEventWidth = m_minWidth->isChecked();
}

}  // namespace kvn::ui
