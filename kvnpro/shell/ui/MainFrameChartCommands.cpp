/*
 * Carries out the frame's commands for charts, the timescale, event categories, options, printing
 * to a PDF viewer and web links, and fills the status bar's event count and date range. Install
 * binds the command ids to handlers and to the rules that enable them. A handler typically asks
 * the user first, then changes the document and refreshes the tabs or views itself. The chart at
 * index 0 is no chart of the user's: deleting, duplicating and renaming refuse it, yet the
 * document's chart count includes it. Printing lays the chart out on the calling thread and leaves
 * only the writing of the pages to a worker.
 */
#include "kvnpro/shell/ui/MainFrameChartCommands.h"

#include <QByteArray>
#include <QTimer>

#include <cstdio>
#include <vector>

#include "kvnlib/charts/CGFlagChart.h"
#include "kvnlib/base/ModelLock.h"
#include "kvnlib/charts/CReportEngine.h"
#include "kvnlib/datafile/KvnLibInterface.h"
#include "kvnlib/foundation/DateFormat.h"
#include "kvnlib/foundation/DateSettings.h"
#include "kvnlib/model/CChartSlide.h"
#include "kvnlib/model/CChartStack.h"
#include "kvnlib/model/EVENT_ARRAY.h"
#include "kvnpro/shell/AppFolders.h"
#include "kvnpro/shell/AppGlobals.h"
#include "kvnpro/shell/CAppOptions.h"
#include "kvnpro/shell/CVelmarDoc.h"
#include "kvnpro/shell/ChartPdfSettings.h"
#include "kvnpro/shell/DocumentServices.h"
#include "kvnpro/shell/ui/CKvnTabStrip.h"
#include "kvnpro/shell/ui/CKvnTabView.h"
#include "kvnpro/shell/ui/CMainFrame.h"
#include "kvnpro/shell/ui/CVelmarDocument.h"
#include "kvnpro/shell/ui/PdfViewerPrint.h"
#include "kvnpro/shell/ui/dialogs/NameDialogs.h"
#include "kvnpro/shell/ui/dialogs/OptionsDialog.h"
#include "kvnpro/shell/ui/dialogs/PdfSetupDialogs.h"
#include "kvnpro/shell/ui/dialogs/TimescaleDialog.h"
#include "kvnpro/shell/ui/ribbon/CKvnRibbonBar.h"
#include "kvnpro/views/CBaseChartView.h"
#include "kvnpro/views/ChartAccess.h"
#include "kvnpro/views/UpdateHints.h"
#include "kvnpro/views/ViewCommands.h"
#include "kvnpro/views/WaitCursor.h"
#include "platform/win/MessageBoxService.h"

namespace kvn::shell {

namespace {

using Self = MainFrameChartCommands;

// Each row gives the first and last id it covers. The timescale row spans a range and names a
// handler that receives the id, because OnTimescaleUnit works the unit out from it.
const afx::CommandEntry<Self> kChartCommands[] = {
    {Self::ID_NEW_CHART, Self::ID_NEW_CHART, &Self::OnNewChart},
    {Self::ID_DUPLICATE_CHART, Self::ID_DUPLICATE_CHART, &Self::OnDuplicateChart},
    {Self::ID_DELETE_CHART, Self::ID_DELETE_CHART, &Self::OnDeleteChart},
    {Self::ID_RENAME_CHART, Self::ID_RENAME_CHART, &Self::OnRenameChart},
    {Self::ID_CANCEL_NEW_CHART, Self::ID_CANCEL_NEW_CHART, &Self::ActivateDataTab},
    {Self::ID_TIMESCALE_OPTIONS, Self::ID_TIMESCALE_OPTIONS, &Self::OnTimescaleOptions},
    {Self::ID_TIMESCALE_AUTO, Self::ID_TIMESCALE_SECONDS, nullptr, &Self::OnTimescaleUnit},
    {Self::ID_NEW_CATEGORY, Self::ID_NEW_CATEGORY, &Self::OnNewCategory},
    {Self::ID_RENAME_CATEGORY, Self::ID_RENAME_CATEGORY, &Self::OnRenameCategory},
    {Self::ID_DELETE_CATEGORY, Self::ID_DELETE_CATEGORY, &Self::OnDeleteCategory},
    {Self::ID_OPTIONS, Self::ID_OPTIONS, &Self::OnOptions},
    {Self::ID_SEND_TO_PDF_VIEWER, Self::ID_SEND_TO_PDF_VIEWER, &Self::OnSendToPdfViewer},
    {Self::ID_SUPPORT_PORTAL, Self::ID_SUPPORT_PORTAL, &Self::OnSupportPortal},
};

// The link commands and the pages they open on the product's site.
struct LinkPage {
  afx::CommandId id;
  const char* path;
};
// A row is all that a new link needs: Install binds a command to each one, and AddressOf finds the
// path by id and puts it after kProductSite.
const LinkPage kLinkPages[] = {
    {Self::ID_ONLINE_HELP, "online-help/?v=ver.4&l=en"},
    {Self::ID_CLIP_ART, "clipart.html"},
    {Self::ID_THEME_GALLERY, "index.php?p=products_pro_themes"},
    {Self::ID_TUTORIAL_CREATE, "tutorial/tour1.html"},
    {Self::ID_TUTORIAL_CUSTOMIZE, "tutorial/tour2.html"},
    {Self::ID_TUTORIAL_PRESENT, "tutorial/tour3.html"},
    {Self::ID_TOUR, "tour"},
};
// SupportPortalAddress appends its values with "&", so this path has to contain its "?" already.
constexpr const char* kSupportPage = "index.php?p=support";

constexpr const char* kExcessiveTimescale =
    "The timescale you have selected will result in an excessively large timeline that is not workable for "
    "displaying this timeline data.";

// The kinds of the chooser's buttons.
struct NewChartKind {
  afx::CommandId id;
  int kind;
};
const NewChartKind kNewChartKinds[] = {
    {Self::ID_NEW_BAR_CHART, KvnTypes::KVN_RT_TIMELINE},   {Self::ID_NEW_FLAG_CHART, KvnTypes::KVN_RT_FLAG_CHART},
    {Self::ID_NEW_CHRONOLOGY, KvnTypes::KVN_RT_CHRONOLOGY}, {Self::ID_NEW_PROJECT_CHART, KvnTypes::KVN_RT_PROJECT_CHART},
    {Self::ID_NEW_VERTICAL_CHART, KvnTypes::KVN_RT_VERTICAL_CHART},
};

// A date with its fields finer than the unit left out.
tagBIGDATETIME AtPrecision(tagBIGDATETIME date, DATETIME_UNIT_TYPES unit) {
  for (DATETIME_UNIT_TYPES field : {DTU_MONTHS, DTU_DAYS, DTU_HOURS, DTU_MINUTES, DTU_SECONDS}) {
    // Relies on the units being ordered from coarse to fine. For DTU_MONTHS, 17 May 14:30 loses
    // day, hour, minute and second and keeps May. Weeks and quarters lie between the fields: a
    // week is placed by its day and a quarter by its month, so that one finer field stays.
    if (unit < field && !(unit == DTU_WEEKS && field == DTU_DAYS) && !(unit == DTU_QUARTERS && field == DTU_MONTHS))
      date.SetUnitValue(field, 0);
  }
  return date;
}

std::string FormatDate(const tagBIGDATETIME& date, DATETIME_UNIT_TYPES unit) {
  const bool timed = unit >= DTU_HOURS;
  char text[128] = {};
  // The time parts go in one higher than they are, so that 0 can mean "no time" and midnight still
  // counts as a time: 14:30:00 is passed as 15, 31, 1, and a date shown to the day as 0, 0, 0.
  FormatBigDateTime(GetDllDateFormat().c_str(), text, sizeof text, date.date.year, date.date.month, date.date.day,
                    timed ? date.time.GetHour() + 1 : 0, timed ? date.time.GetMinute() + 1 : 0,
                    timed ? date.time.GetSecond() + 1 : 0);
  // (A template's trailing parts may leave a space at the end.)
  return QString::fromUtf8(text).trimmed().toStdString();
}

// The unit that a chart's dates are shown to: its timescale's, or the
// finest its events have.
DATETIME_UNIT_TYPES DisplayUnit(CReportEngine& engine) {
  const DATETIME_UNIT_TYPES primary = engine.GetMainAxis().GetPrimaryUnitType();
  return primary != DTU_NONE ? primary : engine.GetActiveMaxPrecision();
}

// Letters, digits and "-", ".", "_", "~" stay as they are; a space becomes %20 and "&" becomes
// %26.
QByteArray Encoded(const std::string& value) { return QByteArray::fromStdString(value).toPercentEncoding(); }

}  // namespace

MainFrameChartCommands::MainFrameChartCommands(CMainFrame& frame, CKvnTabView& tabs, CVelmarDocument& document)
    : m_frame(frame), m_tabs(tabs), m_document(document) {
  m_frame.Updates().AddClient(this);
}

MainFrameChartCommands::~MainFrameChartCommands() {
  StopPrinting();
  // The constructor registered this object by pointer, so it has to come off the list before it is
  // gone.
  m_frame.Updates().RemoveClient(this);
}

CVelmarDoc& MainFrameChartCommands::Doc() const { return m_document.Doc(); }

CReportEngine* MainFrameChartCommands::ActiveEngine() const { return views::ActiveEngine(&Doc()); }

// This can be false while ActiveEngine still returns a chart, for instance when the event list is
// the active view. EventCountText counts differently in the two cases.
bool MainFrameChartCommands::IsChartViewActive() const {
  return dynamic_cast<views::CChartView*>(m_frame.GetActiveView()) != nullptr;
}

// The bound functions capture this object, so the map must not run them after it has been
// destroyed.
void MainFrameChartCommands::Install(afx::CommandMap& map) {
  afx::FillCommandMap(map, this, kChartCommands);
  for (const NewChartKind& k : kNewChartKinds) {
    map.OnCommand(k.id, [this, k](afx::CommandId) { OnNewChartOfKind(k.kind); });
    // A kind without a view would have no tab: it is offered once its view
    // is there.
    map.OnUpdate(k.id, [this, k](afx::CCmdUI& ui) { ui.Enable(m_tabs.HasViewForKind(k.kind)); });
  }
  map.OnUpdate(ID_NEW_CHART, [](afx::CCmdUI& ui) { ui.Enable(true); });
  map.OnUpdate(ID_DUPLICATE_CHART, [this](afx::CCmdUI& ui) { ui.Enable(m_tabs.GetActiveSlide() != nullptr); });
  map.OnUpdate(ID_DELETE_CHART, [](afx::CCmdUI& ui) { ui.Enable(true); });
  // The presentation frame comes with the presentation.
  for (afx::CommandId id : {ID_START_PRESENTATION, ID_PRESENT_CHART, ID_END_PRESENTATION, ID_END_PRESENTATION_TOOL})
    map.OnUpdate(id, [](afx::CCmdUI& ui) { ui.Enable(false); });
  // The count includes the chart at index 0, so more than 1 means that the user has at least one
  // chart.
  map.OnUpdate(ID_TIMESCALE_OPTIONS, [this](afx::CCmdUI& ui) {
    ui.Enable(ActiveEngine() && Doc().GetChartCount() > 1 && IsChartViewActive());
  });
  map.OnUpdateRange(ID_TIMESCALE_AUTO, ID_TIMESCALE_SECONDS, [this](afx::CCmdUI& ui) {
    CReportEngine* engine = ActiveEngine();
    ui.Enable(engine && Doc().GetChartCount() > 1);
    if (!engine) return;
    const CDeviceAxis& axis = engine->GetMainAxis();
    // The distance from ID_TIMESCALE_AUTO is used as the DATETIME_UNIT_TYPES value, here and in
    // OnTimescaleUnit, so the command ids have to stay in the order of that enumeration.
    const int unit = static_cast<int>(ui.Id() - ID_TIMESCALE_AUTO);
    // An axis without a unit limit counts as automatic even when its flag is off. With the flag
    // off and a limit of DTU_DAYS, only the entry for days is checked.
    const bool automatic = axis.GetAutomaticTimescale() || axis.GetMaxUnitResolution() == DTU_NONE;
    ui.SetCheck(unit == 0 ? automatic : !axis.GetAutomaticTimescale() && axis.GetMaxUnitResolution() == unit);
  });
  map.OnUpdate(ID_SELECT_CATEGORY, [this](afx::CCmdUI& ui) {
    afx::CView* active = m_frame.GetActiveView();
    // The event list widget is cast to CView so that both sides of the comparison are of one type.
    // The test for a null active view comes first, or a failed cast would match it.
    ui.Enable(active && (active == dynamic_cast<afx::CView*>(m_tabs.GetEventListWidget()) || IsChartViewActive()));
  });
  // The category menu's button: its entries decide for themselves.
  map.OnUpdate(ID_EDIT_CATEGORIES, [](afx::CCmdUI& ui) { ui.Enable(true); });
  map.OnUpdate(ID_HAS_DATED_EVENTS, [this](afx::CCmdUI& ui) { ui.Enable(Doc().HasDatedEvents()); });
  for (const LinkPage& link : kLinkPages) map.OnCommand(link.id, [this](afx::CommandId id) { OpenAddress(id); });
}

// ---- charts ----

void MainFrameChartCommands::SelectChartTab(int chartIndex) { m_tabs.SelectChart(chartIndex); }

void MainFrameChartCommands::SelectChartIfDifferent(int chartIndex) {
  if (chartIndex != Doc().GetActiveChartIndex()) SelectChartTab(chartIndex);
}

// SelectTab takes negative numbers for tabs that stand for no chart: -2 here, -1 for the data tab
// in ActivateDataTab. No chart is made at this point; that is left to OnNewChartOfKind.
void MainFrameChartCommands::OnNewChart() { m_tabs.SelectTab(-2); }

void MainFrameChartCommands::OnNewChartOfKind(int kind) {
  views::WaitCursor wait;
  const int index = Doc().AddChart(kind);
  if (index < 0) return;
  // The tabs are rebuilt first, since the new chart needs a tab before it can be selected.
  m_tabs.RebuildTabs();
  // Below, a count of 3 means two charts of the user's plus the one at index 0. The test is for
  // equality, so a third or fourth chart does not open the pane again if the user has closed it.
  SelectChartIfDifferent(index);
  // A second chart: the chart list shows the charts.
  if (Doc().GetChartCount() == 3) m_frame.ShowChartListPane(true);
  // The view of the new chart fits it to the window once it is shown.
  afx::CFrameWnd* frame = &m_frame;
  // A delay of 0 runs the command from the event loop, after this handler has returned. The frame
  // is also the timer's context, so Qt drops the call if the frame is destroyed before then.
  QTimer::singleShot(0, frame, [frame]() { frame->ExecuteCommand(views::ID_CHART_ADDED_RESET_ZOOM); });
}

void MainFrameChartCommands::OnDuplicateChart() {
  views::WaitCursor wait;
  const int index = m_tabs.ChartIndexOfActiveTab();
  if (index <= 0) return;
  const int copy = Doc().DuplicateChart(index);
  if (copy < 0) return;
  m_tabs.RebuildTabs();
  SelectChartIfDifferent(copy);
}

void MainFrameChartCommands::OnDeleteChart() {
  if (kvn::ShowMessageBox("Are you sure you want to delete this timeline chart?", "", MB_YESNO | MB_ICONQUESTION) !=
      IDYES)
    return;
  CChartStack& stack = Doc().Events().Charts();
  // Two orders are in play: index is a position in the stack, while the neighbour is chosen by
  // slide position. The loop below leads from the neighbour's slide back to its stack index by
  // comparing unique ids.
  const int index = m_tabs.ChartIndexOfActiveTab();
  if (index <= 0 || index >= stack.Length()) return;
  // The neighbour shown in its place: the next slide, or the previous one
  // for the last.
  const int slide = stack.GetSlideIndex(&stack[index]);
  // For the only slide, 0 + 1 < 1 fails and the neighbour becomes -1; shown then stays 0, and the
  // chart at index 0 takes the place.
  const int neighbour = slide + 1 < stack.GetSlideCount() ? slide + 1 : slide - 1;
  int shown = 0;
  if (neighbour >= 0) {
    CChartSlide* s = stack.GetSlide(neighbour);
    if (CChartContainer* chart = s ? s->GetChartView() : nullptr) {
      for (int i = 1; i < stack.Length(); ++i) {
        if (stack[i].GetUniqueId() == chart->GetUniqueId()) shown = i;
      }
    }
  }
  // The neighbour is selected before the deletion, so the chart is no longer the active one when
  // it goes.
  SelectChartIfDifferent(shown);
  views::WaitCursor wait;
  if (!Doc().DeleteChart(index)) return;
  // Charts behind the deleted one move down by one. Deleting index 2 with the neighbour at 3
  // leaves that neighbour at 2; deleting 3 with the neighbour at 2 changes nothing for it.
  SelectChartIfDifferent(shown >= index ? shown - 1 : shown);
  m_tabs.RebuildTabs();
}

void MainFrameChartCommands::OnRenameChart() {
  CChartStack& stack = Doc().Events().Charts();
  const int index = m_tabs.ChartIndexOfActiveTab();
  if (index <= 0 || index >= stack.Length()) return;
  // The chart index only proves that the tab belongs to a chart. The strip counts its tabs in its
  // own way, so it is given its own current position.
  m_tabs.ChartStrip().StartRenameTab(m_tabs.ChartStrip().currentIndex());
}

void MainFrameChartCommands::ActivateDataTab() { m_tabs.SelectTab(-1); }

// ---- timescale ----

void MainFrameChartCommands::RefreshLayout() {
  m_document.UpdateAllViews(nullptr, views::kHintFrameLayout, nullptr);
  m_frame.Updates().Schedule();
}

void MainFrameChartCommands::OnTimescaleOptions() {
  CReportEngine* engine = ActiveEngine();
  if (!engine) return;
  const bool vertical = engine->GetID() == KvnTypes::KVN_RT_VERTICAL_CHART;
  const bool chronology = engine->GetID() == KvnTypes::KVN_RT_CHRONOLOGY;
  const CDeviceAxis& axis = engine->GetMainAxis();
  const DATETIME_UNIT_TYPES unit = DisplayUnit(*engine);
  tagBIGDATETIME start, end;
  // These are the dates of the data. They serve as suggestions in the dialog where the user has
  // set no date, and as the range to check where an end stays automatic.
  engine->GetDataDateRange(start, end, true, false);
  ui::DateRangeChoice choice;
  choice.startAutomatic = !engine->IsUserStartDate();
  choice.endAutomatic = !engine->IsUserEndDate();
  choice.startDate = engine->IsUserStartDate() ? engine->GetReqStartDate() : AtPrecision(start, unit);
  choice.endDate = engine->IsUserEndDate() ? engine->GetReqEndDate() : AtPrecision(end, unit);
  choice.automaticUnit = axis.GetAutomaticTimescale();
  choice.unit = axis.GetMaxUnitResolution();
  choice.numericLabels = engine->GetRelativeTimescale();
  choice.labelsOnly = vertical;
  choice.showUnitRow = !chronology;
  // The dialogs run from here answer 0 for OK; with any other answer the chart stays as it is.
  if (ui::RunTimescaleDialog(&m_frame, choice) != 0) return;
  views::WaitCursor wait;
  const DATETIME_UNIT_TYPES chosen =
      choice.automaticUnit ? DTU_NONE : static_cast<DATETIME_UNIT_TYPES>(choice.unit);
  // An empty date tells RebuildTimescale that this end is automatic, just as DTU_NONE stands for
  // an automatic unit.
  const tagBIGDATETIME userStart = !choice.startAutomatic ? choice.startDate : tagBIGDATETIME();
  const tagBIGDATETIME userEnd = !choice.endAutomatic ? choice.endDate : tagBIGDATETIME();
  tagBIGDATETIME checkStart = start, checkEnd = end;
  // The check needs real dates at both ends, so a date the user chose replaces the data's. With a
  // chosen start and an automatic end, the range runs from the chosen start to the end of the
  // data.
  if (!userStart.date.IsEmpty()) checkStart = userStart;
  if (!userEnd.date.IsEmpty()) checkEnd = userEnd;
  // A vertical chart skips the check; the dialog was opened for its labels only.
  if (!vertical && !engine->CanRebuildAxis(chosen, checkStart, checkEnd, choice.numericLabels, engine->GetUse24Hour(), 0)) {
    kvn::ShowMessageBox(AdjustEventWording(kExcessiveTimescale, views::AreEventsTasks()), "", MB_OK);
  } else {
    // The new timescale and the flags arranged on it are one undo step.
    engine->FullJournalOperation([&] {
      // Journalling is off until the end of this block, so the rebuild and the reshuffle add no
      // entries of their own to the operation that encloses them.
      cKVNobjectDisableJournal quiet;
      engine->RebuildTimescale(chosen, userStart, userEnd, choice.numericLabels, engine->GetUse24Hour());
      if (auto* flag = dynamic_cast<CGFlagChart*>(engine)) flag->Reshuffle();
    });
    Doc().SetModifiedFlag(true);
  }
  RefreshLayout();
}

void MainFrameChartCommands::OnTimescaleUnit(afx::CommandId id) {
  CReportEngine* engine = ActiveEngine();
  if (!engine || id < ID_TIMESCALE_AUTO || id > ID_TIMESCALE_SECONDS) return;
  const auto unit = static_cast<DATETIME_UNIT_TYPES>(id - ID_TIMESCALE_AUTO);
  tagBIGDATETIME start, end;
  engine->GetDataDateRange(start, end, true, false);
  // Only the unit changes here: ends that the user set are handed on, and an automatic end stays
  // automatic by way of the empty date.
  const tagBIGDATETIME userStart = engine->IsUserStartDate() ? engine->GetReqStartDate() : tagBIGDATETIME();
  const tagBIGDATETIME userEnd = engine->IsUserEndDate() ? engine->GetReqEndDate() : tagBIGDATETIME();
  const bool vertical = engine->GetID() == KvnTypes::KVN_RT_VERTICAL_CHART;
  if (!vertical && !engine->CanRebuildAxis(unit, start, end, engine->GetRelativeTimescale(), engine->GetUse24Hour(), 0)) {
    kvn::ShowMessageBox(AdjustEventWording(kExcessiveTimescale, views::AreEventsTasks()), "", MB_OK);
    // The timescale has not changed, but the refresh also schedules an update, so that the checked
    // unit again agrees with the axis.
    RefreshLayout();
    return;
  }
  views::WaitCursor wait;
  // One undo step, as Timescale Options makes.
  engine->FullJournalOperation([&] {
    cKVNobjectDisableJournal quiet;
    engine->RebuildTimescale(unit, userStart, userEnd, engine->GetRelativeTimescale(), engine->GetUse24Hour());
    if (auto* flag = dynamic_cast<CGFlagChart*>(engine)) flag->Reshuffle();
  });
  Doc().SetModifiedFlag(true);
  RefreshLayout();
}

// ---- categories ----

void MainFrameChartCommands::CategoriesChanged() {
  // Callers come here only after the document has reported success, so a refused change does not
  // mark it as modified.
  Doc().SetModifiedFlag(true);
  m_document.NotifyCategoriesChanged();
  RefreshLayout();
}

bool MainFrameChartCommands::AskNewCategoryName(const std::string& caption, std::string& name) {
  EVENT_ARRAY& events = Doc().Events();
  for (;;) {
    // The name goes in and out: after a refusal the dialog opens again with the text just entered,
    // trimmed. Only Cancel or an accepted name ends the loop.
    if (ui::RunCategoryNameDialog(&m_frame, caption, name) != 0) return false;
    // Trimming comes before both tests, so a name of spaces counts as blank and "Work " is
    // recognised as an existing "Work".
    name = QString::fromStdString(name).trimmed().toStdString();
    // A blank name is the unassigned category's: it exists already too.
    if (name.empty()) {
      kvn::ShowMessageBox("Please enter a name for the category.", "", MB_OK);
      continue;
    }
    if (events.GetCategoryID(name.c_str()).IsValid()) {
      kvn::ShowMessageBox("Category already exists.", "", MB_OK);
      continue;
    }
    return true;
  }
}

void MainFrameChartCommands::OnNewCategory() {
  std::string name;
  if (!AskNewCategoryName("New Category", name)) return;
  views::WaitCursor wait;
  if (!Doc().AddCategory(name)) return;
  CategoriesChanged();
}

namespace {
// The category at the index of the list sorted by name; item 0 (the
// unassigned category) is never renamed or deleted.
bool CategoryAt(const EVENT_ARRAY& events, int index, std::string& name) {
  std::vector<CCategory> all;
  events.Categories().flatten(all);
  // A choice of -1, which OnDeleteCategory leaves behind, is turned down here as well.
  if (index <= 0 || index >= static_cast<int>(all.size())) return false;
  name = all[static_cast<std::size_t>(index)].GetName();
  return true;
}
}  // namespace

bool MainFrameChartCommands::ChosenCategory(const EVENT_ARRAY& events, std::string& name) const {
  // From the ribbon: "Rename..." and "Delete..." sit under the button of
  // the category they act on, which carries its place in the list.
  if (CKvnRibbonBar* bar = m_frame.RibbonBar()) {
    // Once the command came from an entry with a parent, that parent alone decides. A position out
    // of range gives false and does not fall back on m_chosenCategory, which could name a
    // different category.
    if (const afx::RibbonElement* entry = bar->InvokedElement(); entry && entry->Parent()) {
      const std::intptr_t i = entry->Parent()->Data();
      if (i <= 0 || i >= events.Categories().Length()) return false;
      name = events.Categories()[static_cast<int>(i)].GetName();
      // The unassigned category never changes.
      return !name.empty();
    }
  }
  return CategoryAt(events, m_chosenCategory, name);
}

void MainFrameChartCommands::OnRenameCategory() {
  EVENT_ARRAY& events = Doc().Events();
  std::string old;
  if (!ChosenCategory(events, old)) return;
  std::string name = old;
  if (ui::RunCategoryNameDialog(&m_frame, "Rename Category", name) != 0) return;
  name = QString::fromStdString(name).trimmed().toStdString();
  // The old name is still in the list at this point, so confirming the dialog without a change
  // ends here too.
  if (events.GetCategoryID(name.c_str()).IsValid()) {
    kvn::ShowMessageBox("Category already exists.", "", MB_OK);
    return;
  }
  // The category is looked up again because the dialog has run since it was chosen.
  if (!events.GetCategoryID(old.c_str()).IsValid()) return;
  views::WaitCursor wait;
  if (!Doc().RenameCategory(old, name)) return;
  CategoriesChanged();
}

void MainFrameChartCommands::OnDeleteCategory() {
  EVENT_ARRAY& events = Doc().Events();
  std::string name;
  if (!ChosenCategory(events, name)) return;
  if (kvn::ShowMessageBox("Delete \"" + name + "\"?", "Delete Category", MB_OKCANCEL) != IDOK) return;
  if (!events.GetCategoryID(name.c_str()).IsValid()) return;
  views::WaitCursor wait;
  if (!Doc().DeleteCategory(name)) return;
  // The positions after the deleted category have shifted, so the remembered one would now point
  // at its successor.
  m_chosenCategory = -1;
  CategoriesChanged();
}

// ---- preferences ----

void MainFrameChartCommands::OnOptions() {
  const std::string ini = GetSettingsIniPath();
  CAppOptions before;
  before.ReadAll(ini);
  CAppOptions options = before;
  if (ui::RunOptionsDialog(&m_frame, options, ui::kOptionsAllPages) != 0) return;
  // From here on the stored settings count, not the copy handed to the dialog: the file is read
  // again and compared with what it held before.
  CAppOptions now;
  now.ReadAll(ini);
  // A new choice of how charts are created turns the matching prompt setting back on.
  if (now.CreateChartWith != before.CreateChartWith) CAppOptions::WriteShowCreateChartWith(ini, true);
  // The date settings have to be in force before RefreshChart below, which draws the dates with
  // them.
  now.ApplyDateSettings();
  // Nothing to change is no failure here: the charts are refreshed below.
  (void)Doc().ApplyEnforceMinEventWidth(now.EnforceMinEventWidth != 0);
  // The chart shown takes the date settings at once.
  if (auto* chart = dynamic_cast<views::CBaseChartView*>(m_frame.GetActiveView())) chart->RefreshChart();
  m_frame.Updates().Schedule();
}

// ---- printing and links ----

void MainFrameChartCommands::OnSendToPdfViewer() {
  if (!ActiveEngine()) return;
  // Printing() also creates m_printJob on its first call, so it has to run before the job is
  // filled further down.
  PdfViewerPrint& print = Printing();
  // The worker of a running print still reads the shared job, which PreparePdf would overwrite.
  if (print.RefuseWhileRunning()) return;
  // The page set-up comes first, as for every PDF the frame publishes;
  // Cancel prints nothing.
  PdfPageSettings chosen{};
  if (!AskPrintSetup(chosen)) return;
  // The chart is laid out for the pages here: the views read the working
  // chart without the model's lock, so only the writing of the pages, which
  // needs nothing but the drawing, goes to the worker.
  auto useChosen = [chosen](PdfPageSettings& record) {
    // The record keeps its own measuring of the chart.
    const PdfRemeasureFn remeasure = record.remeasure;
    void* context = record.remeasureContext;
    // AskPrintSetup cleared both callback fields in chosen, so this copy wipes the record's own;
    // the two lines after it put them back.
    record = chosen;
    record.remeasure = remeasure;
    record.remeasureContext = context;
    return 0;
  };
  std::string error;
  // Fills the shared job on this thread. Start must not run unless the status is 0, since only
  // then is there a drawing to write.
  const int status = Doc().PreparePdf(0, false, error, useChosen, *m_printJob);
  // Drawing for the pages put the chart back as stored: the chart on the
  // screen takes its own drawing again.
  if (auto* chart = dynamic_cast<views::CBaseChartView*>(m_frame.GetActiveView())) chart->RefreshChart();
  if (status != 0) {
    kvn::ShowMessageBox("The chart could not be printed:\n" + error, "", MB_OK | MB_ICONERROR);
    return;
  }
  print.Start();
}

bool MainFrameChartCommands::AskPrintSetup(PdfPageSettings& settings) {
  {
    // The lock covers the layout and the reading of the settings. The block ends before the dialog
    // opens, so the model is not locked for as long as the user takes.
    kvn::ModelLockGuard model;
    CReportEngine* engine = Doc().LayOutWorkingChart();
    // Without a chart to lay out the answer is the same as Cancel: the caller prints nothing and
    // shows no message.
    if (!engine) return false;
    settings = Doc().PdfSettings();
    CAppOptions prefs;
    prefs.ReadAll(GetSettingsIniPath());
    FillPdfSettingsFromChart(*engine, prefs, settings);
    // The dialog measures the chart again for the page it shows.
    settings.remeasure = &RemeasureChartForPdf;
    settings.remeasureContext = engine;
  }
  const int answer = ui::RunPdfSetupDialog(settings, ui::PdfSetupForm::PrintSetup);
  // The context is a bare pointer to the engine, meant for the dialog alone. The caller copies
  // these settings into its own function, so the pointer is removed first.
  settings.remeasure = nullptr;
  settings.remeasureContext = nullptr;
  return answer == 0;
}

PdfViewerPrint& MainFrameChartCommands::Printing() {
  if (!m_print) {
    // The drawing and settings were taken before the worker started and
    // stay as they are while it runs (another print is refused before its
    // set-up).
    m_printJob = std::make_shared<PreparedPdf>();
    // The function holds its own reference to the job, so the job lives as long as the print
    // object may call it. Every print refills this one object; assigning a new one to m_printJob
    // would leave the function writing the old.
    auto publish = [job = m_printJob](const std::string& path, std::string& error, kvn::WorkProgress progress) {
      return CVelmarDoc::WritePreparedPdf(*job, path, error, progress);
    };
    m_print = std::make_unique<PdfViewerPrint>(publish, &m_frame, m_frame.StatusBar());
    // The drawing is not kept past its print.
    QObject::connect(m_print.get(), &PdfViewerPrint::finished, m_print.get(),
                     [job = m_printJob](PdfViewerPrint::Outcome, const QString&) { job->chart.reset(); });
  }
  return *m_print;
}

void MainFrameChartCommands::StopPrinting() {
  // There is no print object until the first print. The destructor calls this first, while the
  // members are still there.
  if (m_print) m_print->Stop();
}

std::string MainFrameChartCommands::SupportPortalAddress(const std::string& os, const std::string& product,
                                                         const std::string& version) {
  // Each value is percent-encoded, so that no text of the system or the
  // product can add to the query or end it.
  std::string address = std::string(kProductSite) + kSupportPage;
  // Each value follows its key: a product called "Plan & Go" adds "&Product=Plan%20%26%20Go", and
  // its "&" does not start another value.
  for (const auto& [key, value] : {std::pair<const char*, const std::string*>{"OS", &os}, {"Product", &product},
                                   {"Version", &version}}) {
    address += std::string("&") + key + "=" + Encoded(*value).toStdString();
  }
  return address;
}

void MainFrameChartCommands::OnSupportPortal() {
  OpenWithShell(SupportPortalAddress(GetWindowsName(), GetApplicationName(), GetProductVersionText()));
}

std::string MainFrameChartCommands::AddressOf(afx::CommandId id) {
  for (const LinkPage& link : kLinkPages) {
    if (link.id == id) return std::string(kProductSite) + link.path;
  }
  // An id outside the table gives an empty address, on which OpenAddress opens nothing.
  return {};
}

void MainFrameChartCommands::OpenAddress(afx::CommandId id) {
  const std::string address = AddressOf(id);
  if (!address.empty()) OpenWithShell(address);
}

// ---- status bar ----

CReportEngine* MainFrameChartCommands::FiguredEngine() const {
  // A chart never laid out yet (the document's chart while its events are
  // edited, before its tab was shown) has no figures of its own: its range
  // and count would be its empty defaults.
  CReportEngine* engine = ActiveEngine();
  return engine && engine->LaidOutAt() != 0 ? engine : nullptr;
}

std::string MainFrameChartCommands::EventCountText() const {
  CVelmarDoc& doc = Doc();
  const EVENT_ARRAY& events = doc.Events();
  CReportEngine* engine = FiguredEngine();
  // Counting walks through all events, so the text is kept together with everything it was made
  // from. Whatever else comes to influence the text has to join this key, or an old count stays on
  // the bar.
  const CountedFor key{doc.ChartChangeCount(), engine, doc.LayoutCount(), events.Length(),
                       IsChartViewActive(), views::AreEventsTasks()};
  // The text is empty until the first count, so a key that happens to equal the initial one is not
  // taken for a hit.
  if (key == m_countedFor && !m_countText.empty()) return m_countText;
  int shown = 0;
  if (key.chartView) {
    shown = engine ? engine->BrosLength() : 0;
  } else {
    CFuzzyDateTime from, to;
    // Without a laid-out chart there is no range to compare with, and every usable event counts.
    if (engine) engine->GetDataDateRange(from, to, true);
    // Without inclusive end dates only an event's start decides. For a range of 1 to 31 March, an
    // event from 20 February to 5 March is left out then, but counted when overlapping is enough.
    const bool byStart = engine && !engine->UseInclusiveEndDates();
    for (int i = 0; i < events.Length(); ++i) {
      if (!events[i].IsUseable(0)) continue;
      if (engine && !(byStart ? events[i].StartDateIntersects(from, to, true) : events[i].Intersects(from, to, true)))
        continue;
      ++shown;
    }
  }
  char text[128];
  // The adjusted text is itself the format, so AdjustEventWording has to leave both %d in place
  // and in order. Three of five events give "Displaying 3 of 5 events".
  std::snprintf(text, sizeof text, AdjustEventWording("Displaying %d of %d events", key.tasks).c_str(), shown,
                events.Length());
  m_countedFor = key;
  m_countText = text;
  return m_countText;
}

std::string MainFrameChartCommands::DateRangeText(bool& userRange) const {
  // Set before the first return, so the caller gets a defined value even when there is no chart
  // and the text is empty.
  userRange = false;
  CReportEngine* engine = FiguredEngine();
  if (!engine) return {};
  userRange = engine->IsUserStartDate() || engine->IsUserEndDate();
  tagBIGDATETIME start, end;
  engine->GetDataDateRange(start, end, true, true);
  if (start.date.IsEmpty() || end.date.IsEmpty()) return {};
  const DATETIME_UNIT_TYPES unit = DisplayUnit(*engine);
  // Both ends are cut to the display unit before formatting, so a chart shown in months gives no
  // day.
  return "From " + FormatDate(AtPrecision(start, unit), unit) + " to " + FormatDate(AtPrecision(end, unit), unit);
}

void MainFrameChartCommands::UpdateCommandElements(afx::CommandRouter&) {
  CKvnStatusBar* bar = m_frame.StatusBar();
  // A hidden bar is skipped before the texts are made, which saves the walk through the events.
  if (!bar || bar->isHidden()) return;
  SetStatusBarEventCount(bar, EventCountText());
  bool userRange = false;
  // DateRangeText also sets userRange, so it has to run before the icon is chosen from it.
  SetStatusBarDateRange(bar, DateRangeText(userRange));
  SetStatusBarPaneIcon(bar, userRange);
}

}  // namespace kvn::shell
