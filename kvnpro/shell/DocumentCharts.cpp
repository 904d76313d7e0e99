// Preparing the document's charts for display, and the settings a new
// chart takes from the preferences.
#include <optional>

#include "kvnlib/base/ModelLock.h"
#include "kvnlib/charts/CChronology.h"
#include "kvnlib/charts/CReportEngine.h"
#include "kvnlib/foundation/DateTemplates.h"
#include "kvnlib/model/CChartStack.h"
#include "kvnpro/shell/AppFolders.h"
#include "kvnpro/shell/CAppOptions.h"
#include "kvnpro/shell/CVelmarDoc.h"
#include "kvnpro/shell/PhaseClock.h"
#include "kvnpro/shell/ChartThemes.h"
#include "kvnpro/shell/DefaultThemes.h"
#include "kvnpro/shell/DocumentServices.h"

namespace kvn::shell {

void PrepareEngineLayout(CChartContainer& chart, CKvnOptions& options, const CColumnMap& columns) {
  CReportEngine* engine = chart.GetActiveChart();
  if (engine == nullptr) return;
  // A chronology lists the columns of the document's event grid.
  if (CChronology* chronology = chart.GetChron()) chronology->set_columns(columns);
  if (!engine->is_initialized())
    engine->Init(&options, CReportEngine::GetDefaultChartSize(), CReportEngine::GetDefaultChartSize());
}

bool CVelmarDoc::InitializeChart(int n) {
  bool laidOut = false;
  return PrepareChart(n, laidOut, true) != nullptr;
}

CReportEngine* CVelmarDoc::LayOutChart(int n) {
  bool laidOut = false;
  CReportEngine* engine = PrepareChart(n, laidOut, false);
  return laidOut ? engine : nullptr;
}

CReportEngine* CVelmarDoc::PrepareChart(int n, bool& laidOut, bool afresh) {
  kvn::ModelLockGuard lock;
  laidOut = false;
  // The chart is prepared where it is: the working slot for the active
  // chart, else its stored place (its engine reaches its own graphic
  // events through its container, so nothing passes through the working
  // slot, which stays exactly as it was).
  CChartContainer* chart = ChartAt(n);
  if (chart == nullptr) return nullptr;
  CReportEngine* engine = chart->GetActiveChart();
  if (engine == nullptr) return nullptr;
  if (engine->GetEventArray() != &m_parts.events) engine->SetEventArray(&m_parts.events, false);
  // A layout is drawn from the model and is never a step of its own: it
  // writes no record, reads no file and changes no option.
  cKVNobjectDisableJournal quiet;
  if (afresh || engine->PreparedFor() != m_preparation) {
    // The theme takes the looks the chart shows now; the default theme then
    // fills whatever pools the chart's theme lacks (a chart of an older
    // file, a kind added since) and the category fills it has none for.
    engine->RefreshTheme();
    engine->FixThemeDefaults();
    engine->GetTheme().TurnOffNonApplicableDefaults();
    CategoryFills defaultFills;
    if (const CTheme* theme = m_defaultThemes->For(engine, &defaultFills))
      engine->MergeDefaultTheme(theme, &defaultFills);
    engine->SetPreparedFor(m_preparation);
  }
  PrepareEngineLayout(*chart, m_parts.options, m_parts.columns);
  engine->SetBrosDateTimeFormat(engine->GetBrosDateTimeFormat(), false);
  MarkPhase("chart");
  laidOut = engine->Create(engine->GetPageGridlines());
  if (laidOut) engine->SetLaidOutAt(m_changeCount);
  ++m_layoutCount;
  MarkPhase("layout");
  return engine;
}

bool CVelmarDoc::IsLayoutPending() const {
  const CReportEngine* engine = GetActiveReportEngine();
  return engine && (engine->LaidOutAt() != m_changeCount || engine->PreparedFor() != m_preparation);
}

CReportEngine* CVelmarDoc::LayOutIfNeeded() {
  kvn::ModelLockGuard lock;
  CReportEngine* engine = GetActiveReportEngine();
  if (engine == nullptr) return nullptr;
  // Any number of changes since the last layout lead to one.
  if (!IsLayoutPending() && engine->is_initialized()) return engine;
  bool laidOut = false;
  engine = PrepareChart(0, laidOut, false);
  return laidOut ? engine : nullptr;
}

void CVelmarDoc::PrepareCharts(float start, float span, int kind) {
  StoredChartsScope stored(*this);
  CChartStack& charts = m_parts.events.Charts();
  charts.FixSlides();
  const int count = charts.Length();
  for (int i = count - 1; i >= 0; --i) {
    if (kind == 5 || static_cast<int>(charts[i].GetChartType()) == kind) InitializeChart(i);
    if (span > 0 && count > 0) ReportProgress(start + span * static_cast<float>(count - i) / static_cast<float>(count));
  }
}

void CVelmarDoc::ApplyPreferences() {
  // The options a layout takes from the preferences, taken when they are
  // read, not at every layout.
  CKvnOptions& options = m_parts.options;
  options.FooterText = m_prefs->FooterText;
  options.ShowGridlines = m_prefs->ShowGridlines;
  options.ShowBorder = m_prefs->ShowBorders;
  options.ShowAttachments = m_prefs->ShowAttachments;
}

void CVelmarDoc::ReloadPreferences() {
  kvn::ModelLockGuard lock;
  m_prefs->ReadAll(GetSettingsIniPath());
  m_defaultThemes->Forget();
  ++m_preparation;
  ApplyPreferences();
}

void CVelmarDoc::ApplyNewChartPreferences(CChartContainer& chart, int kind, const CAppOptions& prefs) {
  CReportEngine* engine = chart.GetActiveChart();
  if (engine == nullptr) return;
  engine->GetLegend().SetVisible(prefs.ShowLegend != 0);
  engine->ShowGridlines(prefs.ShowGridlines != 0);
  engine->ShowPageGridlines(prefs.ShowPagebreaks != 0);
  engine->ShowBorder(prefs.ShowBorders != 0);
  engine->ShowAttachments(prefs.ShowAttachments != 0);
  engine->GetTodayLine().SetVisible(prefs.ShowTodaybar != 0);
  engine->SetWideBars(prefs.EnforceMinEventWidth != 0);
  std::string format = m_parts.columns.m_strDateTimeFormat;
  if (format.empty()) format = prefs.DateTimeFormat();
  engine->SetUse24Hour(TemplateHas24HourCode(format));
  engine->SetBrosDateTimeFormat(format, false);
  if (kind == KvnTypes::KVN_RT_FLAG_CHART) engine->ShowEndDateConnector(prefs.ShowConnectorRange != 0);
  engine->SetPageOrientationLandscape(kind != KvnTypes::KVN_RT_CHRONOLOGY && kind != KvnTypes::KVN_RT_VERTICAL_CHART);
  if (kind == KvnTypes::KVN_RT_CHRONOLOGY) return;
  CDeviceAxis& axis = engine->GetMainAxis();
  if (prefs.TimescaleUnit > 0 && prefs.TimescaleUnit <= 8) {
    const auto unit = static_cast<DATETIME_UNIT_TYPES>(prefs.TimescaleUnit);
    axis.SetMinUnitResolution(unit);
    axis.SetMaxUnitResolution(unit);
    axis.SetAutomaticTimescale(false);
    engine->SetAutomaticTimescaleBreaks(false);
  } else {
    axis.SetMinUnitResolution(DTU_YEARS);
    axis.SetMaxUnitResolution(DTU_SECONDS);
    axis.SetAutomaticTimescale(true);
    engine->SetAutomaticTimescaleBreaks(kind == KvnTypes::KVN_RT_FLAG_CHART);
  }
}

}  // namespace kvn::shell
