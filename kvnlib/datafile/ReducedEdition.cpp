#include "kvnlib/datafile/ReducedEdition.h"

#include "kvnlib/charts/CGFlagChart.h"
#include "kvnlib/charts/CGTimeLine.h"
#include "kvnlib/model/CColumnMap.h"
#include "kvnlib/model/EVENT_ARRAY.h"

namespace kvn::datafile {

namespace {

// The stack becomes the working chart and one bar timeline, unless it
// already is that.
void ReduceCharts(CChartStack& stack) {
  if (stack.Length() == 0) return;
  if (stack.Length() <= 2 && stack[0].GetBarChart()) return;
  for (int i = stack.Length() - 1; i >= 1; --i) stack.Remove(i);
  CChartContainer* bar = stack.Add(KvnTypes::KVN_RT_TIMELINE, -1);
  if (!bar) return;
  stack.InsertSlide(bar, -1);
  // A working flag chart is rebuilt as a bar timeline; a working bar
  // timeline is copied whole; a chart of another kind leaves the new
  // timeline as it was made.
  if (CGFlagChart* flag = stack[0].GetFlagChart()) {
    bar->ResetEventArrayPtrs(true);
    if (CGTimeLine* timeline = bar->GetBarChart()) timeline->CopyFromFlagChart(*flag);
  } else if (stack[0].GetBarChart()) {
    const std::int32_t id = bar->GetUniqueId();
    *bar = stack[0];
    bar->SetUniqueId(id);
  }
}

// The bar timeline of a reduced file has no legend, no text boxes and no
// picture fills (each becomes solid white).
void ReduceBarChart(CGTimeLine& bar) {
  bar.GetLegend().SetVisible(false);
  bar.RemoveGraphicFills();
  bar.Annotations().clear();
}

}  // namespace

void ReduceToKind1(EVENT_ARRAY& events) {
  ReduceCharts(events.Charts());
  if (events.Charts().Length() > 1)
    if (CGTimeLine* bar = events.Charts()[1].GetBarChart()) ReduceBarChart(*bar);
  for (int i = events.Length() - 1; i >= 0; --i) {
    cEVENT& event = events[i];
    CFuzzyDateTime start(event.user_start_date());
    CFuzzyDateTime end(event.user_end_date());
    start.ClearTimes();
    end.ClearTimes();
    event.set_start_date(start, true);
    event.set_end_date(end, true);
    event.Set(KvnTypes::EVENT_PROP_PLACE, "");
    event.DropAttachments();
  }
}

void ClosePositionGap(CColumnMap& columns, std::int32_t place) {
  if (place < 0) return;
  for (auto& [property, column] : columns)
    if (column.m_nColumn > place) --column.m_nColumn;
}

void HideColumn(CColumnMap& columns, int property) {
  auto found = columns.find(property);
  if (found == columns.end()) return;
  CColumnMapColumn& column = found->second;
  if (column.isVisible()) {
    column.m_bShown = 0;
    ClosePositionGap(columns, column.m_nColumn);
  }
  column.m_nColumn = CColumnMapColumn::kNoPlace;
}

void ReduceToKind1(CColumnMap& columns) {
  HideColumn(columns, KvnTypes::EVENT_PROP_PLACE);
  HideColumn(columns, KvnTypes::EVENT_PROP_ATTACHMENTS);
}

}  // namespace kvn::datafile
