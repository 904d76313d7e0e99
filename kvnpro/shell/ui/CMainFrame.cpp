/*
 * Builds the main window around one document, wires its parts together and takes them apart again
 * in a fixed order. Commands arrive from the command table and the accelerators, run a handler
 * here, and get their enabled and checked state from a matching update handler. The handlers act
 * on the document, on the two docking panes, or through the application on other running
 * instances. Window placement, pane states and the status bar's visibility go through the settings
 * file, so they last from one run to the next. A timeline or the window is closed only after the
 * document's save question has been passed.
 */
#include "kvnpro/shell/ui/CMainFrame.h"

#include <unistd.h>

#include <QApplication>
#include <QCloseEvent>
#include <QGuiApplication>
#include <QScreen>

#include <algorithm>

#include "kvnpro/shell/AppFolders.h"
#include "kvnpro/shell/AppGlobals.h"
#include "kvnpro/shell/CAppOptions.h"
#include "kvnpro/shell/ui/CKvnTabView.h"
#include "kvnpro/views/eventlist/CVelmarView.h"
#include "kvnpro/views/eventlist/EventListPrinting.h"
#include "kvnpro/views/eventlist/NextStepBubbles.h"
#include "kvnpro/shell/ui/CVelmarApp.h"
#include "kvnpro/shell/ui/CVelmarDocument.h"
#include "kvnpro/shell/ui/MainFrameChartCommands.h"
#include "kvnpro/shell/ui/RibbonViewsAccess.h"
#include "kvnpro/shell/ui/StatusBarViewsAccess.h"
#include "kvnpro/shell/ui/TestWidgetMap.h"
#include "kvnpro/shell/ui/InstanceGroup.h"
#include "kvnpro/shell/ui/StartupProbe.h"
#include "kvnpro/shell/ui/UpdateQuery.h"
#include "kvnpro/shell/ui/WindowPlacement.h"
#include "kvnpro/shell/ui/dialogs/CDlgWindows.h"
#include "kvnpro/shell/ui/ribbon/CKvnRibbonBar.h"
#include "kvnpro/shell/ui/ribbon/MainRibbon.h"
#include "kvnpro/shell/ui/statusbar/StatusBarProgress.h"
#include "kvnpro/views/CBaseChartView.h"
#include "platform/win/MessageBoxService.h"

namespace kvn::shell {

namespace {

// The frame's own commands. Commands whose handlers come with later parts
// of the program are not listed: the router keeps their elements disabled.
const afx::CommandEntry<CMainFrame> kFrameCommands[] = {
    {ID_TAB_NEXT, ID_TAB_NEXT, &CMainFrame::OnNextInstance},
    {ID_TAB_PREVIOUS, ID_TAB_PREVIOUS, &CMainFrame::OnPreviousInstance},
    {ID_FILE_CLOSEALL, ID_FILE_CLOSEALL, &CMainFrame::OnFileCloseAll, nullptr, &CMainFrame::OnUpdateDocumentCommand},
    {ID_FILE_CLOSETHIS, ID_FILE_CLOSETHIS, &CMainFrame::OnFileCloseThis, nullptr, &CMainFrame::OnUpdateDocumentCommand},
    {ID_HELP_CHECK_UPDATES, ID_HELP_CHECK_UPDATES, &CMainFrame::OnCheckForUpdates},
    {ID_WINDOW_WINDOWS, ID_WINDOW_WINDOWS, &CMainFrame::OnWindowWindows},
    {ID_APP_EXIT, ID_APP_EXIT, &CMainFrame::OnAppExit},
    {ID_VIEW_STATUS_BAR, ID_VIEW_STATUS_BAR, &CMainFrame::OnViewStatusBar, nullptr, &CMainFrame::OnUpdateViewStatusBar},
    {ID_FILE_SAVE, ID_FILE_SAVE, nullptr, nullptr, &CMainFrame::OnUpdateDocumentCommand},
    {ID_FILE_SAVE_AS, ID_FILE_SAVE_AS, nullptr, nullptr, &CMainFrame::OnUpdateDocumentCommand},
    {ID_FILE_NEW, ID_FILE_NEW, nullptr, nullptr, &CMainFrame::OnUpdateAlwaysEnabled},
    {ID_EDIT_UNDO_KEY, ID_EDIT_UNDO_KEY, &CMainFrame::OnEditUndo, nullptr, &CMainFrame::OnUpdateEditUndo},
    {ID_EDIT_UNDO, ID_EDIT_UNDO, &CMainFrame::OnEditUndo, nullptr, &CMainFrame::OnUpdateEditUndo},
    {ID_EDIT_REDO_KEY, ID_EDIT_REDO_KEY, &CMainFrame::OnEditRedo, nullptr, &CMainFrame::OnUpdateEditRedo},
    {ID_EDIT_REDO, ID_EDIT_REDO, &CMainFrame::OnEditRedo, nullptr, &CMainFrame::OnUpdateEditRedo},
    {ID_VIEW_THEMELIST, ID_VIEW_THEMELIST, &CMainFrame::OnViewStyleSelector, nullptr,
     &CMainFrame::OnUpdateViewStyleSelector},
    {ID_VIEW_CHART_LIST, ID_VIEW_CHART_LIST, &CMainFrame::OnViewChartList, nullptr, &CMainFrame::OnUpdateViewChartList},
    {ID_PLACEHOLDER_A, ID_PLACEHOLDER_A, nullptr, nullptr, &CMainFrame::OnUpdateAlwaysDisabled},
    {ID_PLACEHOLDER_B, ID_PLACEHOLDER_B, nullptr, nullptr, &CMainFrame::OnUpdateAlwaysDisabled},
};

// The main accelerator table.
struct FrameAccelerator {
  QKeyCombination keys;
  afx::CommandId id;
};
// Several keys may share one command id: Ctrl+Z and Alt+Backspace both send ID_EDIT_UNDO_KEY,
// which kFrameCommands routes to the same OnEditUndo as ID_EDIT_UNDO. A key added here does
// nothing by itself; its id needs a handler in the command map.
const FrameAccelerator kFrameAccelerators[] = {
    {Qt::CTRL | Qt::Key_Z, ID_EDIT_UNDO_KEY},       {Qt::ALT | Qt::Key_Backspace, ID_EDIT_UNDO_KEY},
    {Qt::CTRL | Qt::Key_Y, ID_EDIT_REDO_KEY},       {Qt::CTRL | Qt::Key_F4, ID_FILE_CLOSETHIS},
    {Qt::ALT | Qt::Key_F4, ID_APP_EXIT},            {QKeyCombination(Qt::Key_F1), 12777},
    {QKeyCombination(Qt::Key_F5), 13095},           {Qt::SHIFT | Qt::Key_F5, 13095},
    {Qt::CTRL | Qt::Key_P, 57607},
};

}  // namespace

// ---- frame ----

// What the views reach of the frame.
class CMainFrame::ViewHost final : public views::ViewHost {
 public:
  // The host keeps a reference to the frame and reads the frame's fields at each call, so the
  // answers follow the frame's life: TabView() is null until the constructor has made the tab
  // view, and null again once the destructor has deleted it.
  explicit ViewHost(CMainFrame& frame) : m_frame(frame) {}
  afx::CFrameWnd* Frame() override { return &m_frame; }
  QWidget* TabView() override { return m_frame.m_tabView; }
  views::RibbonAccess* Ribbon() override { return m_frame.m_ribbonAccess; }
  views::StatusBarAccess* StatusBar() override { return m_frame.m_statusAccess.get(); }

 private:
  CMainFrame& m_frame;
};

double CMainFrame::FrameworkFontFactor(double dpi) {
  const double scale = dpi / 96.0;
  // The upper bound is included: 120 dpi gives a scale of exactly 1.25 and so 0.85, which turns a
  // 10 point font into 8.5 points. At 144 dpi the scale is 1.5 and the font stays as it is.
  return scale > 1.0 && scale <= 1.25 ? 0.85 : 1.0;
}

// The order of the steps matters, because later parts take earlier ones: the events view needs the
// tab view to own it, the progress needs the status bar, the ribbon access needs the ribbon, and
// the chart commands need the tab view.
CMainFrame::CMainFrame(CVelmarApp& app, CVelmarDocument& document) : m_app(app), m_document(document) {
  setObjectName("mainFrame");
  if (const QScreen* screen = QGuiApplication::primaryScreen()) {
    const double factor = FrameworkFontFactor(screen->logicalDotsPerInchY());
    if (factor != 1.0) {
      QFont font = QApplication::font();
      font.setPointSizeF(font.pointSizeF() * factor);
      setFont(font);
    }
  }
  // The application holds the frame in a unique_ptr. If Qt also deleted the window on close, it
  // would be destroyed twice.
  setAttribute(Qt::WA_DeleteOnClose, false);
  afx::FillCommandMap(Commands(), this, kFrameCommands);
  for (const FrameAccelerator& a : kFrameAccelerators) AddAccelerator(QKeySequence(a.keys), a.id);
  SetDocument(&document);

  // The client area: the chart tabs and their views.
  m_viewHost = std::make_unique<ViewHost>(*this);
  // Installed before the tab view and the events view are made, so the host is already in place
  // while they are being constructed.
  views::SetViewHost(m_viewHost.get());
  m_tabView = new CKvnTabView(document, *this, this);
  setCentralWidget(m_tabView);
  // The events tab ("Timeline Data") beside the chart tabs; the tab view
  // owns it.
  m_bubbles = std::make_unique<kvn::views::NextStepBubbles>(GetSettingsIniPath());
  // Made without a parent; SetEventListView below hands it to the tab view. The bubbles and the
  // pending edit are borrowed by pointer and belong to the frame, so they must live longer than
  // this view.
  m_eventList = new kvn::views::CVelmarView(document, nullptr);
  m_eventList->SetBubbles(m_bubbles.get());
  // A cell edit left for another part of this window (the ribbon, a pane,
  // the tabs) is kept, and resumed when the events view has the focus again.
  m_eventList->SetPendingEdit(&m_pendingEdit);
  connect(m_eventList, &kvn::views::CVelmarView::CellEditLosingFocus, this, [this](QWidget* newFocus) {
    // The edit is not saved when the focus goes nowhere, moves to another window such as a dialog,
    // or stays inside the events view, for example when it passes to the grid's own child widgets.
    if (newFocus && newFocus->window() == this && !m_eventList->isAncestorOf(newFocus) && m_eventList->Grid())
      m_pendingEdit.Save(*m_eventList->Grid());
  });
  // The status bar's figures follow the events tab's changes.
  connect(m_eventList, &kvn::views::CVelmarView::FiguresChanged, this, [this] { Updates().Schedule(); });
  m_tabView->SetEventListView(m_eventList);
  m_eventList->Load();

  m_docking = std::make_unique<afx::DockingManager>(this);
  // The ribbon across the top, built from its table.
  MainRibbonSources ribbonSources;
  // Handed over as a function rather than a finished list, so the texts are read again from the
  // settings whenever the ribbon asks for them.
  ribbonSources.recentFileTexts = [this]() { return m_app.RecentFileMenuTexts(); };
  ribbonSources.settingsIni = GetSettingsIniPath();
  m_ribbonBar = CreateMainRibbon(*this, document.Doc(), &document, ribbonSources);
  // Without a ribbon the frame still works: the steps below that need one are guarded by the same
  // test, and m_ribbonAccess stays null for the views.
  if (m_ribbonBar) SetRibbon(m_ribbonBar);
  m_statusBar = new CKvnStatusBar(this);
  m_statusBar->SetRouter(&Router());
  setStatusBar(m_statusBar);
  // The update pass now holds a pointer to the status bar, so the destructor has to take it out
  // again with RemoveClient.
  Updates().AddClient(m_statusBar);
  // The document's progress reaches the status bar queued, never by
  // running the event loop inside the work.
  m_progress = new StatusBarProgress(m_statusBar, this);
  m_progress->InstallAsDocumentProgress();
  if (!ReadStatusBarShown(GetSettingsIniPath())) m_statusBar->hide();
  m_statusAccess = std::make_unique<StatusBarViewsAccess>(*m_statusBar);
  // A click on the ribbon acts on the view the tabs show.
  if (m_ribbonBar) {
    m_ribbonViews = std::make_unique<RibbonViewsAccess>(*m_ribbonBar);
    // An alias without ownership: m_ribbonViews owns the object, and SetRibbonAccess may later
    // point m_ribbonAccess at another one.
    m_ribbonAccess = m_ribbonViews.get();
    m_ribbonBar->SetActivateViewOnClick([this]() {
      // The widget a tab shows need not be a CView. The cast then gives null and the active view
      // stays the one it was.
      if (auto* view = dynamic_cast<afx::CView*>(m_tabView->GetCurrentViewWidget())) SetActiveView(view);
    });
  }
  m_chartCommands = std::make_unique<MainFrameChartCommands>(*this, *m_tabView, document);
  // These commands, and the print commands after them, go into the same map that kFrameCommands
  // filled above.
  m_chartCommands->Install(Commands());
  kvn::views::InstallFramePrintCommands(Commands());
  m_tabView->RebuildTabs();
  m_tabView->SelectTab(-1);
  m_widgetMap = TestWidgetMap::FromEnvironment(*this);
  // Creates the chart list at start-up in its stored state, which needs m_docking. The style
  // selector is not made here, so its command stays disabled until ShowStyleSelectorPane has run.
  ShowChartListPane(false);
  UpdateFrameTitle();
  connect(&document, &CVelmarDocument::CategoriesChanged, this, &CMainFrame::RefreshCategories);

  connect(qApp, &QGuiApplication::applicationStateChanged, this, [this](Qt::ApplicationState state) {
    if (state != Qt::ApplicationActive) {
      // m_savedFocus is a QPointer and turns null by itself when the widget is deleted while the
      // program is in the background. On return, a widget that is hidden or belongs to another
      // window does not get the focus.
      m_savedFocus = QApplication::focusWidget();
    } else if (m_savedFocus && m_savedFocus->isVisible() && m_savedFocus->window() == this) {
      // Only a widget that still exists gets the focus back.
      m_savedFocus->setFocus();
    }
  });
}

// The parts that use the ribbon, the status bar or the tab view are released before those go.
// Anything left to Qt's parent and child deletion is destroyed in the base class, after the
// members of this class, so whatever still reaches those members has to be taken down here.
CMainFrame::~CMainFrame() {
  m_widgetMap.reset();
  m_chartCommands.reset();
  // The ribbon may have been replaced (and deleted) since it was made.
  if (CKvnRibbonBar* bar = m_ribbonViews ? m_ribbonViews->Bar() : nullptr) bar->SetActivateViewOnClick(nullptr);
  m_ribbonAccess = nullptr;
  StatusBarProgress::RemoveDocumentProgress();
  ReleaseMainRibbon(*this, m_ribbonBar);
  Updates().RemoveClient(m_statusBar);
  // The views go with the frame; nothing may reach it through them after.
  SetActiveView(nullptr);
  // Deleted by hand while the members its views borrow, such as the bubbles, the pending edit and
  // the view host, still exist. The events view goes with it, which is why m_eventList is cleared
  // as well.
  delete m_tabView;
  m_tabView = nullptr;
  m_eventList = nullptr;
  m_statusAccess.reset();
  m_ribbonViews.reset();
  // The host is cleared only if it is still this frame's own, so one installed since by someone
  // else stays in place.
  if (views::GetViewHost() == m_viewHost.get()) views::SetViewHost(nullptr);
}

// The access object is asked first because m_ribbonBar is a bare pointer that does not notice when
// the bar is deleted. The plain field is used only while there is no access object.
CKvnRibbonBar* CMainFrame::RibbonBar() const { return m_ribbonViews ? m_ribbonViews->Bar() : m_ribbonBar; }

void CMainFrame::SetRibbon(QWidget* ribbon) {
  m_ribbon = ribbon;
  // The ribbon takes the place QMainWindow keeps for its menu bar, which lies above the dock
  // areas, so docked panes sit below it.
  setMenuWidget(ribbon);
}

void CMainFrame::UpdateFrameTitle() {
  const std::string title = m_document.Doc().GetTitle();
  const std::string app = kApplicationName;
  // A document titled "Case" shows as "Case - " followed by the application name; an empty title
  // leaves the name alone, without the dash.
  setWindowTitle(QString::fromStdString(title.empty() ? app : title + " - " + app));
}

void CMainFrame::RestorePlacement() {
  const std::optional<QRect> stored = ReadWindowRect(GetSettingsIniPath());
  if (stored) {
    // The stored rectangle is fitted to the screens present now, since the screen it was saved on
    // may be gone or have another size.
    setGeometry(PlaceOnScreens(*stored, AvailableScreenAreas()));
  } else if (QScreen* screen = QGuiApplication::primaryScreen()) {
    // Where a new window goes: most of the screen, in its middle.
    const QRect area = screen->availableGeometry();
    // Three quarters of each side, multiplied before dividing so that little is lost to whole
    // numbers. An area of 1920 by 1040 at the origin gives 1440 by 780; its centre is (959, 519),
    // so the window starts at (239, 129).
    const QSize size(area.width() * 3 / 4, area.height() * 3 / 4);
    setGeometry(QRect(area.center() - QPoint(size.width() / 2, size.height() / 2), size));
  }
}

void CMainFrame::SavePlacement() {
  // A minimised window writes nothing, so the placement stored earlier stays for the next start.
  if (isMinimized()) return;
  WriteWindowPlacement(GetSettingsIniPath(), geometry(), isMaximized());
}

// ---- panes ----

void CMainFrame::WritePaneState(afx::CDockablePane* pane) {
  if (!pane) return;
  const int state = m_docking->StateOf(pane);
  // The state goes to two places: into the pane, where the Show methods read it while the pane
  // exists, and into the settings, where they read it when the pane has to be made. Any pane other
  // than the chart list is written as the style selector, so a third pane would need its own
  // branch.
  pane->SetStoredState(state);
  const std::string ini = GetSettingsIniPath();
  if (pane == m_chartList)
    CAppOptions::WriteChartListState(ini, state);
  else
    CAppOptions::WriteThemeListState(ini, state);
}

bool CMainFrame::ShowChartListPane(bool slideOut) {
  // An existing pane is brought back to the state it carries itself; the settings are read only
  // when the pane is first made. State 2 is the auto-hidden one, and slideOut matters only for an
  // existing pane in that state.
  if (m_chartList) {
    const int state = m_chartList->StoredState();
    if (state == 2 && slideOut) {
      m_docking->ApplyState(m_chartList, 2);
      m_docking->SlideOut(m_chartList);
      return true;
    }
    m_docking->ApplyState(m_chartList, state);
    return true;
  }
  const int state = CAppOptions::ReadChartListState(GetSettingsIniPath());
  m_chartList = new afx::CDockablePane(QStringLiteral("Chart List"), kChartListPane, state, this);
  m_chartList->resize(200, 400);
  auto* contents = new QWidget;
  contents->setObjectName("chartListContents");
  m_chartList->SetContents(contents);
  m_docking->Dock(m_chartList, Qt::LeftDockWidgetArea);
  connect(m_chartList, &afx::CDockablePane::UserChangedState, this, [this]() { WritePaneState(m_chartList); });
  m_docking->ApplyState(m_chartList, state);
  return true;
}

bool CMainFrame::ShowStyleSelectorPane() {
  if (m_styleSelector) {
    // A stored state of 0 means hidden, so an existing pane that the user has hidden stays hidden
    // here.
    m_docking->Show(m_styleSelector, m_styleSelector->StoredState() != 0);
    return true;
  }
  CAppOptions prefs;
  prefs.ReadAll(GetSettingsIniPath());
  const int state = prefs.ThemeListState;
  const QScreen* screen = QGuiApplication::primaryScreen();
  // A whole-number scale for the pane's size: 120 dpi gives 1.25, cut to 1, while 192 dpi gives 2
  // and a pane of 428 by 700. The lower limit keeps a screen below 96 dpi from giving a size of
  // zero.
  const int s = screen ? std::max(1, int(screen->logicalDotsPerInchX() / 96)) : 1;
  m_styleSelector =
      new afx::CDockablePane(QStringLiteral("Style Selector (drag & drop)"), kStyleSelectorPane, state, this);
  m_styleSelector->resize(214 * s, 350 * s);
  auto* contents = new QWidget;
  contents->setObjectName("styleSelectorContents");
  m_styleSelector->SetContents(contents);
  m_docking->Dock(m_styleSelector, Qt::RightDockWidgetArea);
  // The lambda captures the pane itself, since m_styleSelector can turn null or point to a newer
  // pane after CloseTimeline. The connection ends with the pane that sends the signal.
  afx::CDockablePane* pane = m_styleSelector;
  connect(pane, &afx::CDockablePane::UserChangedState, this, [this, pane]() { WritePaneState(pane); });
  m_docking->ApplyState(m_styleSelector, state);
  return true;
}

void CMainFrame::TogglePane(afx::CDockablePane* pane) {
  // Null when the pane was not created yet or went with the last timeline; nothing is written to
  // the settings then.
  if (!pane) return;
  if (pane->IsAutoHideMode() && m_docking->IsShown(pane)) {
    // An auto-hidden pane slides out, or back in.
    if (m_docking->IsSlidOut(pane))
      m_docking->SlideIn(pane);
    else
      m_docking->SlideOut(pane);
  } else if (pane->IsAutoHideMode()) {
    // A hidden auto-hide pane is shown and slid out in one go, so a single command brings its
    // contents into view.
    m_docking->Show(pane, true);
    m_docking->SlideOut(pane);
  } else {
    m_docking->Show(pane, !m_docking->IsShown(pane));
  }
  WritePaneState(pane);
}

void CMainFrame::OnViewStyleSelector() { TogglePane(m_styleSelector); }

void CMainFrame::OnUpdateViewStyleSelector(afx::CCmdUI& ui) {
  // The style selector serves the chart views only.
  const bool chartView = dynamic_cast<views::CBaseChartView*>(GetActiveView()) != nullptr;
  // m_styleSelector is null before the pane is first made and again after CloseTimeline, which
  // leaves the command disabled and unchecked.
  ui.Enable(chartView && m_styleSelector);
  ui.SetCheck(chartView && m_styleSelector && m_docking->IsShown(m_styleSelector) ? 1 : 0);
}

void CMainFrame::OnViewChartList() { TogglePane(m_chartList); }

void CMainFrame::OnUpdateViewChartList(afx::CCmdUI& ui) {
  ui.Enable(m_chartList != nullptr);
  ui.SetCheck(m_chartList && m_docking->IsShown(m_chartList) ? 1 : 0);
}

// ---- commands ----

void CMainFrame::OnNextInstance() { m_app.CycleInstance(+1); }
void CMainFrame::OnPreviousInstance() { m_app.CycleInstance(-1); }

bool CMainFrame::CloseTimeline() {
  m_document.UpdateAllViews(nullptr, DocumentChange::Clearing);
  // The question comes before the print is stopped and the pane deleted, so Cancel leaves both of
  // them and the timeline in place.
  if (!m_document.SaveModified()) return false;
  // A print of the timeline that goes is stopped (its worker reads it).
  m_chartCommands->StopPrinting();
  if (m_styleSelector) {
    // The pane is deleted with the timeline it served. Its state is already in the settings, so
    // the next ShowStyleSelectorPane makes a new pane from there.
    delete m_styleSelector.data();
    m_styleSelector = nullptr;
  }
  m_document.Doc().OnNewDocument();
  return true;
}

void CMainFrame::OnFileCloseThis() {
  // The last window stays open with an empty timeline, unless it is presenting. With two
  // instances, or during a presentation, the window itself closes and closeEvent asks the save
  // question.
  if (m_app.GetInstanceCount() <= 1 && !m_app.Presenting())
    CloseTimeline();
  else
    close();
}

void CMainFrame::OnFileCloseAll() {
  // The other instances go first; this window then stays with an empty timeline, whereas OnAppExit
  // closes it too.
  m_app.CloseOtherInstances();
  CloseTimeline();
}

void CMainFrame::OnAppExit() {
  m_app.CloseOtherInstances();
  close();
}

void CMainFrame::OnCheckForUpdates() { QueryForUpdates(true, this); }

void CMainFrame::OnWindowWindows() {
  std::vector<ui::WindowListEntry> entries;
  for (const InstanceEntry& e : m_app.EnumInstanceDocuments()) {
    ui::WindowListEntry entry;
    entry.text = e.path.empty() ? std::string("Untitled") : e.path;
    entry.id = e.pid;
    // This process is in the list as well and is marked by its pid. Choosing a row sends
    // "activate" to that pid, and the receiving process raises its own frame.
    entry.own = e.pid == ::getpid();
    entries.push_back(std::move(entry));
  }
  ui::RunWindowListDialog(this, entries, [this](const ui::WindowListEntry& chosen) {
    if (InstanceGroup* instances = m_app.Instances()) instances->Send(pid_t(chosen.id), "activate");
  });
}

void CMainFrame::OnViewStatusBar() {
  if (!m_statusBar) return;
  // isHidden tells whether the bar itself was hidden. isVisible would also be false while the
  // whole window is not shown, so it could not serve as the toggle or as the value closeEvent
  // saves.
  m_statusBar->setVisible(m_statusBar->isHidden());
}

void CMainFrame::OnUpdateViewStatusBar(afx::CCmdUI& ui) { ui.SetCheck(m_statusBar && !m_statusBar->isHidden() ? 1 : 0); }

void CMainFrame::OnUpdateDocumentCommand(afx::CCmdUI& ui) { ui.Enable(GetActiveDocument() != nullptr); }
void CMainFrame::OnUpdateAlwaysEnabled(afx::CCmdUI& ui) { ui.Enable(true); }
void CMainFrame::OnUpdateAlwaysDisabled(afx::CCmdUI& ui) { ui.Enable(false); }

// A step that cannot be replayed (its journal could not be read) leaves the
// document as it was; the user is told rather than left to guess.
void CMainFrame::OnEditUndo() {
  // With nothing to undo the command ends without a message; the box is for an undo that was
  // possible and failed. OnEditRedo works the same way.
  if (m_document.Doc().CanUndo() && !m_document.Doc().Undo())
    kvn::ShowMessageBox("The last change could not be undone.", "", MB_OK | MB_ICONERROR);
}

void CMainFrame::OnEditRedo() {
  if (m_document.Doc().CanRedo() && !m_document.Doc().Redo())
    kvn::ShowMessageBox("The change could not be redone.", "", MB_OK | MB_ICONERROR);
}

void CMainFrame::OnUpdateEditUndo(afx::CCmdUI& ui) { ui.Enable(m_document.Doc().CanUndo()); }
void CMainFrame::OnUpdateEditRedo(afx::CCmdUI& ui) { ui.Enable(m_document.Doc().CanRedo()); }

void CMainFrame::OnThemeListChanged() {
  // The theme galleries are rebuilt here once the ribbon has them.
  Updates().Schedule();
}

void CMainFrame::RefreshCategories() {
  // The bar is asked for through RibbonBar(), since the one made in the constructor may have been
  // replaced.
  RefreshDocumentMenus(RibbonBar());
  Updates().Schedule();
}

// ---- window events ----

void CMainFrame::closeEvent(QCloseEvent* event) {
  // Written before the save question, so the status bar's setting is stored even when the user
  // then cancels the close.
  if (m_statusBar) WriteStatusBarShown(GetSettingsIniPath(), !m_statusBar->isHidden());
  if (!m_document.SaveModified()) {
    event->ignore();
    return;
  }
  SavePlacement();
  // From here on changeEvent no longer reads chart settings into the document, although the window
  // may still receive activation changes while it closes.
  m_closing = true;
  m_chartCommands->StopPrinting();
  event->accept();
}

void CMainFrame::changeEvent(QEvent* event) {
  afx::CFrameWnd::changeEvent(event);
  // ActivationChange is sent both on gaining and on losing activation; isActiveWindow picks the
  // gain.
  if (event->type() == QEvent::ActivationChange && isActiveWindow() && isVisible() && !m_closing) {
    // Chart settings saved by another instance take effect here.
    m_document.Doc().ReadDocumentChartSettings();
  }
}

}  // namespace kvn::shell
