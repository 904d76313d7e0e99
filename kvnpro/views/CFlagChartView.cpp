/*
 * Serves the flag chart's commands: flag size, auto arrange and the end-date connectors. The size
 * commands and AutoArrange all pass through ApplyFlagSizeMode, which remembers the mode,
 * reshuffles the engine and refreshes the chart inside one change bracket of the document. The
 * engine is looked up for each command, and without a flag chart the handlers leave the document
 * alone. The Auto Arrange menu is filled from its own update handler when it is empty or was built
 * for another view.
 */
#include "kvnpro/views/CFlagChartView.h"

#include "kvnlib/charts/CGFlagChart.h"
#include "kvnlib/model/CChartStack.h"
#include "kvnpro/shell/CVelmarDoc.h"
#include "kvnpro/shell/DocumentServices.h"
#include "kvnpro/views/ChartAccess.h"
#include "kvnpro/views/FormatRequest.h"
#include "kvnpro/views/ViewCommands.h"
#include "kvnpro/views/ViewHost.h"
#include "kvnpro/views/WaitCursor.h"

namespace kvn::views {

CFlagChartView::CFlagChartView(QWidget* parent) : CBaseChartView(parent) { InstallCommands(); }

void CFlagChartView::InstallCommands() {
  afx::CommandMap& map = Commands();
  for (afx::CommandId id : {ID_FLAG_SIZE_MAINTAIN, ID_FLAG_SIZE_RESET}) {
    map.OnCommand(id, [this](afx::CommandId c) { OnFlagSizeCommand(c); });
    map.OnUpdate(id, [this](afx::CCmdUI& ui) { OnUpdateFlagSize(ui); });
  }
  map.OnCommand(ID_AUTO_ARRANGE, [this](afx::CommandId) { AutoArrange(); });
  map.OnUpdate(ID_AUTO_ARRANGE, [this](afx::CCmdUI& ui) { UpdateAutoArrangeMenu(ui); });
  map.OnCommand(ID_SHOW_DURATION, [this](afx::CommandId) {
    // A flag chart's end-date connectors, switched through the format
    // request every view applies.
    CReportEngine* flag = ActiveEngineOfKind(Timeline(), KvnTypes::KVN_RT_FLAG_CHART);
    if (!flag) return;
    // Sends the opposite of the engine's present state, so each use of the command toggles the
    // connectors.
    SendFormatRequest(GetDocument(),
                      FormatRequest(ID_SHOW_DURATION, PropertyType::Bool(!flag->GetShowEndDateConnector())),
                      Selection().NumSelected());
  });
  map.OnUpdate(ID_SHOW_DURATION, [this](afx::CCmdUI& ui) { OnUpdateShowDuration(ui); });
}

void CFlagChartView::OnFlagSizeCommand(afx::CommandId id) { ApplyFlagSizeMode(id == ID_FLAG_SIZE_RESET ? 1 : 0); }

void CFlagChartView::OnUpdateFlagSize(afx::CCmdUI& ui) {
  ui.Enable(true);
  // Mode 0 checks the maintain item and mode 1 the reset item; modes 2 and 3 check neither.
  ui.SetCheck(m_flagSizeMode == (ui.Id() == ID_FLAG_SIZE_RESET ? 1 : 0) ? 1 : 0);
}

void CFlagChartView::OnUpdateShowDuration(afx::CCmdUI& ui) {
  CReportEngine* flag = ActiveEngineOfKind(Timeline(), KvnTypes::KVN_RT_FLAG_CHART);
  ui.Enable(flag != nullptr);
  ui.SetCheck(flag && flag->GetShowEndDateConnector() ? 1 : 0);
}

CReportEngine* CFlagChartView::GetChart() { return ActiveEngineOfKind(Timeline(), KvnTypes::KVN_RT_FLAG_CHART); }

// A dynamic_cast of null gives null, so callers need one test for both a missing chart and another
// engine type.
CGFlagChart* CFlagChartView::FlagEngine() { return dynamic_cast<CGFlagChart*>(GetChart()); }

void CFlagChartView::RebuildChart(bool force) {
  CReportEngine* engine = GetChart();
  if (!Timeline() || !engine) return;
  // The lambda must stay without captures, since RebuildEngineChart takes a plain function
  // pointer.
  RebuildEngineChart(*engine, force,
                     [](CSelectionCollection& selection) { return selection.GetFlagEvents().Length() > 0; });
}

void CFlagChartView::ApplyFlagSizeMode(int mode) {
  // Stored before the chart is looked up, so the choice is kept even without a chart and
  // AutoArrange applies it later.
  m_flagSizeMode = mode;
  shell::CVelmarDoc* doc = Timeline();
  CGFlagChart* chart = FlagEngine();
  if (!doc || !chart) return;
  // The mode joins two choices: 1 is reset, 2 is descending order, 3 is both and 0 neither.
  m_resetFlagSize = mode == 1 || mode == 3;
  const bool descending = mode == 2 || mode == 3;
  WaitCursor wait;
  chart->DirtyAllChartObjects(true);
  // No return may be added before EndChartChange, or the change would stay open. The inner block
  // ends the life of the quiet object before the change is closed.
  doc->BeginChartChange();
  {
    cKVNobjectDisableJournal quiet;
    // Only a vertical chart orders its events; a flag chart keeps them by
    // date.
    if (static_cast<int>(chart->GetID()) == KvnTypes::KVN_RT_VERTICAL_CHART)
      chart->SetDescendingEventOrder(descending);
    chart->Reshuffle();
    RefreshChart();
  }
  doc->EndChartChange();
  // Comes after the refresh, because the marks set by DirtyAllChartObjects have to last through
  // the reshuffle and layout.
  chart->ClearDirty();
  doc->SetModifiedFlag(true);
}

void CFlagChartView::AutoArrange() { ApplyFlagSizeMode(m_flagSizeMode); }

void CFlagChartView::UpdateAutoArrangeMenu(afx::CCmdUI& ui) {
  RibbonMenuButton* button = FindActiveRibbonMenuButton(ID_AUTO_ARRANGE);
  if (!button) {
    ui.Enable(false);
    return;
  }
  // A menu made for another kind of view is made again.
  if (button->SubItemCount() > 0 &&
      (!button->HasSubItem(ID_FLAG_SIZE_RESET) || button->HasSubItem(ID_FLAG_SIZE_RESET_NEWEST)))
    button->RemoveSubItems();
  // True for a new menu and for one just emptied above; later updates find it filled and skip the
  // ribbon relayout.
  if (button->SubItemCount() == 0) {
    const bool tasks = AreEventsTasks();
    button->AddLabel("Flag Size");
    button->AddSubItem(ID_FLAG_SIZE_MAINTAIN, shell::AdjustEventWording("Maintain", tasks));
    button->AddSubItem(ID_FLAG_SIZE_RESET, shell::AdjustEventWording("Reset", tasks));
    button->SetText("Auto Arrange");
    if (RibbonAccess* ribbon = GetMainRibbonBar()) ribbon->RecalcLayout();
  }
}

}  // namespace kvn::views
