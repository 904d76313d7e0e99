/*
 * Applies flag size and event order to a vertical chart through one mode number: 0 and 2 maintain
 * flag sizes, 1 and 3 reset them, and 2 and 3 belong to newest first. A command id is looked up in
 * a table and its mode goes to ApplyFlagSizeMode. The menu checks and AutoArrange take the order
 * from the chart itself and only the maintain or reset half from FlagSizeMode. GetChart gives null
 * unless the active chart is vertical, so its callers test for that first.
 */
#include "kvnpro/views/CVerticalChartView.h"

#include "kvnlib/charts/CGVerticalChart.h"
#include "kvnlib/model/CChartStack.h"
#include "kvnpro/shell/CVelmarDoc.h"
#include "kvnpro/shell/DocumentServices.h"
#include "kvnpro/views/ChartAccess.h"
#include "kvnpro/views/ViewCommands.h"
#include "kvnpro/views/ViewHost.h"

namespace kvn::views {

namespace {

struct VerticalMode {
  afx::CommandId id;
  int mode;
};
// The two order commands share modes with the maintain commands, so ID_ORDER_OLDEST_FIRST applies
// 0 even when the current mode is 3; it does not keep the reset half.
const VerticalMode kVerticalModes[] = {
    {ID_FLAG_SIZE_MAINTAIN, 0},        {ID_FLAG_SIZE_RESET, 1}, {ID_FLAG_SIZE_MAINTAIN_NEWEST, 2},
    {ID_FLAG_SIZE_RESET_NEWEST, 3},    {ID_ORDER_OLDEST_FIRST, 0}, {ID_ORDER_NEWEST_FIRST, 2},
};

// The timescale commands a vertical chart has not: Show Duration, the
// breaks and the tick colours and switches.
const afx::CommandId kVerticalDisabled[] = {ID_SHOW_DURATION, 14016, 14017, 14018, 14022, 14023, 14024, 15215};

}  // namespace

CVerticalChartView::CVerticalChartView(QWidget* parent) : CFlagChartView(parent) { InstallCommands(); }

void CVerticalChartView::InstallCommands() {
  afx::CommandMap& map = Commands();
  // 15302 and 15301 are the flag view's entries, which call the overrides
  // below.
  for (afx::CommandId id : {ID_FLAG_SIZE_MAINTAIN_NEWEST, ID_FLAG_SIZE_RESET_NEWEST, ID_ORDER_OLDEST_FIRST,
                            ID_ORDER_NEWEST_FIRST}) {
    map.OnCommand(id, [this](afx::CommandId c) { OnFlagSizeCommand(c); });
    map.OnUpdate(id, [this](afx::CCmdUI& ui) { OnUpdateFlagSize(ui); });
  }
  for (afx::CommandId id : kVerticalDisabled) {
    // Show Duration is left out because the OnUpdateShowDuration override in the header already
    // disables it.
    if (id != ID_SHOW_DURATION) map.OnUpdate(id, [](afx::CCmdUI& ui) { ui.Enable(false); });
  }
}

void CVerticalChartView::OnFlagSizeCommand(afx::CommandId id) {
  if (!GetChart()) return;
  for (const VerticalMode& m : kVerticalModes) {
    if (m.id == id) {
      ApplyFlagSizeMode(m.mode);
      return;
    }
  }
}

void CVerticalChartView::OnUpdateFlagSize(afx::CCmdUI& ui) {
  // The check of each item: its mode and the chart's order.
  CReportEngine* chart = GetChart();
  ui.Enable(chart != nullptr);
  const bool descending = chart && chart->IsDescendingEventOrder();
  const int mode = FlagSizeMode();
  const bool maintain = mode == 0 || mode == 2, reset = mode == 1 || mode == 3;
  bool checked = false;
  switch (ui.Id()) {
    case ID_FLAG_SIZE_MAINTAIN:
      checked = !descending && maintain;
      break;
    case ID_FLAG_SIZE_MAINTAIN_NEWEST:
      checked = descending && maintain;
      break;
    case ID_FLAG_SIZE_RESET:
      checked = !descending && reset;
      break;
    case ID_FLAG_SIZE_RESET_NEWEST:
      checked = descending && reset;
      break;
    case ID_ORDER_OLDEST_FIRST:
      // The chart test matters here: without a chart descending is false, and this item would show
      // a check.
      checked = chart && !descending;
      break;
    case ID_ORDER_NEWEST_FIRST:
      checked = chart && descending;
      break;
    default:
      break;
  }
  ui.SetCheck(checked ? 1 : 0);
}

CReportEngine* CVerticalChartView::GetChart() {
  return ActiveEngineOfKind(Timeline(), KvnTypes::KVN_RT_VERTICAL_CHART);
}

void CVerticalChartView::AutoArrange() {
  CReportEngine* chart = GetChart();
  if (!chart) return;
  // The chart's order wins over the one in the mode: mode 3 on an oldest-first chart applies 1.
  const bool descending = chart->IsDescendingEventOrder();
  switch (FlagSizeMode()) {
    case 0:
    case 2:
      ApplyFlagSizeMode(descending ? 2 : 0);
      break;
    case 1:
    case 3:
      ApplyFlagSizeMode(descending ? 3 : 1);
      break;
    default:
      ApplyFlagSizeMode(FlagSizeMode());
      break;
  }
}

void CVerticalChartView::UpdateAutoArrangeMenu(afx::CCmdUI& ui) {
  RibbonMenuButton* button = FindActiveRibbonMenuButton(ID_AUTO_ARRANGE);
  if (!button) {
    ui.Enable(false);
    return;
  }
  // A filled menu without the newest-first reset item was not built here, so it is emptied and
  // rebuilt below; one that has the item is kept as it stands.
  if (button->SubItemCount() > 0 && !button->HasSubItem(ID_FLAG_SIZE_RESET_NEWEST)) button->RemoveSubItems();
  if (button->SubItemCount() == 0) {
    const bool tasks = AreEventsTasks();
    button->AddLabel("Oldest First");
    button->AddSubItem(ID_FLAG_SIZE_MAINTAIN, shell::AdjustEventWording("Maintain Flag Size", tasks));
    button->AddSubItem(ID_FLAG_SIZE_RESET, shell::AdjustEventWording("Reset Flag Size", tasks));
    button->AddLabel("Newest First");
    button->AddSubItem(ID_FLAG_SIZE_MAINTAIN_NEWEST, shell::AdjustEventWording("Maintain Flag Size", tasks));
    button->AddSubItem(ID_FLAG_SIZE_RESET_NEWEST, shell::AdjustEventWording("Reset Flag Size", tasks));
    button->SetText("Auto Arrange");
    if (RibbonAccess* ribbon = GetMainRibbonBar()) ribbon->RecalcLayout();
  }
}

}  // namespace kvn::views
