/*
 * Runs the bar timeline's arrangement and caption commands from two tables. InstallCommands ties
 * each row to a handler and an update handler, so a menu choice ends in Arrange or
 * SetCaptionPosition. Arrange puts new options into the chart, notes the mode in m_arrangement and
 * lets Rearrange place the bars; AutoArrange applies the noted mode again. An undo step keeps one
 * order: objects marked dirty, step opened, work done with journaling disabled, step closed, marks
 * cleared.
 */
#include "kvnpro/views/CTimeLineView.h"

#include <strings.h>

#include "kvnlib/charts/CGTimeLine.h"
#include "kvnlib/model/CChartStack.h"
#include "kvnlib/model/CGBaseEvent.h"
#include "kvnlib/objects/CGEVENT.h"
#include "kvnpro/shell/CVelmarDoc.h"
#include "kvnpro/shell/DocumentServices.h"
#include "kvnpro/views/ChartAccess.h"
#include "kvnpro/views/ViewCommands.h"
#include "kvnpro/views/ViewHost.h"
#include "kvnpro/views/WaitCursor.h"

namespace kvn::views {

namespace {

// interspersed is true for the All Events rows and false for the By Category ones. mode must equal
// what ArrangementModeOf returns for the same row, or the menu would check the wrong entry after
// Arrange.
struct BarArrangement {
  afx::CommandId id;
  int positioning;
  bool interspersed;
  int mode;
};
const BarArrangement kBarArrangements[] = {
    {CTimeLineView::ID_ALL_BY_ID, POSITION_STAIRCASE_ZONES_BY_ID, true, 0},
    {CTimeLineView::ID_ALL_BY_DATE, POSITION_STAIRCASE, true, 1},
    {CTimeLineView::ID_ALL_COMPACT, POSITION_COMPACT, true, 4},
    {CTimeLineView::ID_CATEGORY_BY_ID, POSITION_STAIRCASE_ZONES_BY_ID, false, 3},
    {CTimeLineView::ID_CATEGORY_BY_DATE, POSITION_STAIRCASE, false, 2},
    {CTimeLineView::ID_CATEGORY_COMPACT, POSITION_COMPACT, false, 5},
};

// The position goes to SetTextPos as it stands and is compared with GetTextPos for the check mark.
struct CaptionPosition {
  afx::CommandId id;
  int position;
};
const CaptionPosition kCaptionPositions[] = {
    {CTimeLineView::ID_CAPTION_AUTOMATIC, 31},
    {CTimeLineView::ID_CAPTION_INSIDE, 16},
    {CTimeLineView::ID_CAPTION_LEFT, 1},
    {CTimeLineView::ID_CAPTION_RIGHT, 2},
};

// A positioning other than the two staircase ones counts as compact, so a new kind needs its own
// branch here. POSITION_STAIRCASE without interspersing gives 2, the mode in the
// ID_CATEGORY_BY_DATE row.
int ArrangementModeOf(int positioning, bool interspersed) {
  if (positioning == POSITION_STAIRCASE) return interspersed ? 1 : 2;
  if (positioning == POSITION_STAIRCASE_ZONES_BY_ID) return interspersed ? 0 : 3;
  return interspersed ? 4 : 5;
}

}  // namespace

CTimeLineView::CTimeLineView(QWidget* parent) : CBaseChartView(parent) { InstallCommands(); }

void CTimeLineView::InstallCommands() {
  afx::CommandMap& map = Commands();
  for (const BarArrangement& a : kBarArrangements) {
    map.OnCommand(a.id, [this, a](afx::CommandId) { Arrange(a.positioning, a.interspersed); });
    // The check follows m_arrangement and not the chart's options, so no entry is checked until
    // Arrange has run in this view.
    map.OnUpdate(a.id, [this, a](afx::CCmdUI& ui) {
      ui.Enable(true);
      ui.SetCheck(m_arrangement == a.mode ? 1 : 0);
    });
  }
  map.OnCommand(ID_AUTO_ARRANGE, [this](afx::CommandId) { AutoArrange(); });
  map.OnUpdate(ID_AUTO_ARRANGE, [this](afx::CCmdUI& ui) { UpdateAutoArrangeMenu(ui); });
  map.OnCommand(ID_REARRANGE_BAR_TIMELINE, [this](afx::CommandId) { Rearrange(); });
  for (const CaptionPosition& c : kCaptionPositions) {
    map.OnCommand(c.id, [this, c](afx::CommandId) { SetCaptionPosition(c.position); });
    map.OnUpdate(c.id, [this, c](afx::CCmdUI& ui) {
      ARRAY<CGEVENT*>& bars = Selection().GetBarEvents();
      ui.Enable(bars.Length() > 0);
      // A mixed selection shows no check, since every selected bar must have this position.
      // Starting from the length test keeps an empty selection from counting as a match.
      bool all = bars.Length() > 0;
      for (int i = 0; i < bars.Length(); ++i) all = all && bars[i]->GetTextPos() == c.position;
      ui.SetCheck(all ? 1 : 0);
    });
  }
}

CReportEngine* CTimeLineView::GetChart() { return ActiveEngineOfKind(Timeline(), KvnTypes::KVN_RT_TIMELINE); }

void CTimeLineView::RebuildChart(bool force) {
  CReportEngine* engine = GetChart();
  if (!Timeline() || !engine) return;
  RebuildEngineChart(*engine, force,
                     [](CSelectionCollection& selection) { return selection.GetBarEvents().Length() > 0; });
}

void CTimeLineView::Arrange(int positioning, bool interspersed) {
  shell::CVelmarDoc* doc = Timeline();
  auto* bar = dynamic_cast<CGTimeLine*>(GetChart());
  if (!doc || !bar) return;
  WaitCursor wait;
  bar->SetAllDirty();
  const long journal = doc->BeginChartChange();
  // The options travel in the step as their own records, so that undo
  // gives the arrangement back with the layout.
  CGTimeLineOptions before = bar->GetTimeLineOptions();
  before.SetFlags();
  // A negative journal number skips both option records; the chart is arranged all the same.
  if (journal >= 0) {
    before.setJournal(static_cast<std::uint32_t>(journal));
    before.jwrite(JOURNAL_OPERATIONS::ChangeBefore);
  }
  {
    // Between the two images nothing writes a step of its own.
    cKVNobjectDisableJournal quiet;
    CGTimeLineOptions options = bar->GetTimeLineOptions();
    options.ClearFlags();
    options.SetInterspersed(interspersed, false);
    options.SetPositioning(static_cast<POSITION_EVENT_TYPE>(positioning), false);
    bar->QueueOptions(options);
    bar->ApplyOptions();
    bar->SetCustomLayout(false);
    m_arrangement = ArrangementModeOf(positioning, interspersed);
    doc->SetModifiedFlag(true);
    // Rearrange reads this flag and then neither opens nor closes a step nor clears the dirty
    // marks, which belong to the step already open here. Left raised, it would keep later
    // rearrangements from making a step of their own.
    bar->SetJournalingSuppressed(true);
    Rearrange();
    bar->SetJournalingSuppressed(false);
  }
  if (journal >= 0) {
    // The options are read afresh because ApplyOptions has run since the first image. The record
    // is written after the quiet block has ended and before the step closes.
    CGTimeLineOptions after = bar->GetTimeLineOptions();
    after.SetFlags();
    after.setJournal(static_cast<std::uint32_t>(journal));
    after.jwrite(JOURNAL_OPERATIONS::ChangeAfter);
  }
  doc->EndChartChange();
  bar->ClearDirty();
}

// Run alone, this makes its own undo step; called from Arrange, it only does the work. It turns
// automatic placement back on for the chart's events, refreshes, and leaves m_arrangement alone.
void CTimeLineView::Rearrange() {
  shell::CVelmarDoc* doc = Timeline();
  auto* bar = dynamic_cast<CGTimeLine*>(GetChart());
  if (!doc || !bar) return;
  const bool step = !bar->IsJournalingSuppressed();
  if (step) {
    bar->SetDirty(true);
    doc->BeginChartChange();
  }
  {
    cKVNobjectDisableJournal quiet;
    for (int i = 0; i < bar->GevLength(); ++i) {
      // MadeGev can give null, and such an entry is passed over.
      if (CGBaseEvent* gev = bar->MadeGev(i)) gev->SetAutoArrange(true);
    }
    // The refresh comes before the step is closed, so the new layout falls within it.
    if (step) RefreshChart();
  }
  if (step) {
    doc->EndChartChange();
    bar->ClearDirty();
  } else {
    // When Arrange is the caller, its own quiet block is still in force during this refresh.
    RefreshChart();
  }
}

// Repeated calls stay on the same mode: 2 calls Arrange with POSITION_STAIRCASE and false, which
// ArrangementModeOf maps to 2 again.
void CTimeLineView::AutoArrange() {
  switch (m_arrangement) {
    case 1:
      Arrange(POSITION_STAIRCASE, true);
      break;
    case 2:
      Arrange(POSITION_STAIRCASE, false);
      break;
    case 4:
      Arrange(POSITION_COMPACT, true);
      break;
    case 5:
      Arrange(POSITION_COMPACT, false);
      break;
    default:
      // Modes by ID and no mode: nothing to apply again.
      break;
  }
}

void CTimeLineView::SetCaptionPosition(int position) {
  shell::CVelmarDoc* doc = Timeline();
  ARRAY<CGEVENT*>& bars = Selection().GetBarEvents();
  // Leaving before anything is marked or opened keeps an empty selection from making an undo step.
  if (!doc || bars.Length() == 0) return;
  MarkSelectionDirty();
  doc->BeginChartChange();
  {
    cKVNobjectDisableJournal quiet;
    // All bars get the new position first, so one refresh serves them all.
    for (int i = 0; i < bars.Length(); ++i) bars[i]->SetTextPos(position);
    RefreshChart();
  }
  doc->EndChartChange();
  if (CReportEngine* engine = GetChart()) engine->ClearDirty();
  doc->SetModifiedFlag(true);
}

void CTimeLineView::UpdateAutoArrangeMenu(afx::CCmdUI& ui) {
  shell::CVelmarDoc* doc = Timeline();
  RibbonMenuButton* button = FindActiveRibbonMenuButton(ID_AUTO_ARRANGE);
  if (!doc || !button) {
    ui.Enable(false);
    return;
  }
  const CColumnMap& columns = doc->ColumnMap();
  const auto id = columns.find(19);
  // The By ID entries are offered only while column 19 is in the map and shown.
  const bool withId = id != columns.end() && id->second.m_bShown != 0;
  const bool tasks = AreEventsTasks();
  const std::string all = shell::AdjustEventWording("All Events", tasks);
  // Two labels and six commands make 8; without the two By ID commands it is 6. These numbers must
  // change with the entries added below, or the menu would be emptied and refilled at every
  // update.
  const int expected = withId ? 8 : 6;
  // A filled menu is kept unless the By ID entries come or go or the wording switches between
  // events and tasks. The wording is read from item 0, so that label has to stay the first one
  // added.
  if (button->SubItemCount() > 0 &&
      (button->SubItemCount() != expected || ::strcasecmp(button->SubItemText(0).c_str(), all.c_str()) != 0))
    button->RemoveSubItems();
  if (button->SubItemCount() == 0) {
    const std::string byId = shell::AdjustEventWording("By ID", tasks);
    const std::string byDate = shell::AdjustEventWording("By Date", tasks);
    button->AddLabel(all);
    if (withId) button->AddSubItem(ID_ALL_BY_ID, byId);
    button->AddSubItem(ID_ALL_BY_DATE, byDate);
    button->AddSubItem(ID_ALL_COMPACT, "Compact");
    button->AddLabel("By Category");
    if (withId) button->AddSubItem(ID_CATEGORY_BY_ID, byId);
    button->AddSubItem(ID_CATEGORY_BY_DATE, byDate);
    button->AddSubItem(ID_CATEGORY_COMPACT, "Compact");
    button->SetText("Auto Arrange");
    // The ribbon is laid out again only after a refill, not at each update.
    if (RibbonAccess* ribbon = GetMainRibbonBar()) ribbon->RecalcLayout();
  }
  ui.Enable(true);
}

}  // namespace kvn::views
