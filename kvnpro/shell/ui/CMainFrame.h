#pragma once
// The program's main window: the place of the ribbon across its top (the
// ribbon is set in by SetRibbon), the client area (the chart tab view
// comes with the chart views), the status bar and two docking panes, the
// chart list on the left and the style selector on the right (their
// contents come with the chart-management interface). It takes the frame
// commands of its table (CMainFrame.cpp), remembers where it was and
// whether its status bar and panes were shown, and decides its command
// elements in the update pass after each event.
#include <QPointer>

#include <memory>
#include <string>

#include "kvnpro/shell/ui/statusbar/CKvnStatusBar.h"
#include "kvnpro/views/eventlist/PendingCellEdit.h"
#include "kvnpro/views/ViewHost.h"
#include "platform/afx/DockingPanes.h"
#include "platform/afx/FrameWnd.h"

namespace kvn::views {
class CVelmarView;
class NextStepBubbles;
}  // namespace kvn::views

namespace kvn::shell {

class CKvnRibbonBar;
class CKvnTabView;
class StatusBarProgress;
class CVelmarApp;
class CVelmarDocument;
class MainFrameChartCommands;
class RibbonViewsAccess;
class StatusBarViewsAccess;
class TestWidgetMap;

// Command ids of the frame's table.
enum FrameCommand : afx::CommandId {
  ID_HELP_CHECK_UPDATES = 13016,
  ID_FILE_CLOSEALL = 12913,
  ID_FILE_CLOSETHIS = 12914,
  ID_WINDOW_WINDOWS = 12902,
  ID_TAB_NEXT = 15265,
  ID_TAB_PREVIOUS = 15266,
  ID_APP_EXIT = 57665,
  ID_VIEW_STATUS_BAR = 59393,
  ID_FILE_NEW = 57600,
  ID_FILE_SAVE = 57603,
  ID_FILE_SAVE_AS = 57604,
  ID_EDIT_UNDO = 57643,
  ID_EDIT_UNDO_KEY = 1088,
  ID_EDIT_REDO = 57644,
  ID_EDIT_REDO_KEY = 12915,
  ID_VIEW_THEMELIST = 13179,
  ID_VIEW_CHART_LIST = 13180,
  ID_PLACEHOLDER_A = 13826,
  ID_PLACEHOLDER_B = 15270,
};

class CMainFrame : public afx::CFrameWnd {
  Q_OBJECT

 public:
  // Pane ids and captions.
  static constexpr int kChartListPane = 59651;
  static constexpr int kStyleSelectorPane = 59649;

  CMainFrame(CVelmarApp& app, CVelmarDocument& document);
  ~CMainFrame() override;

  CVelmarDocument& Document() { return m_document; }

  // The ribbon's place across the top of the window (null: none).
  void SetRibbon(QWidget* ribbon);
  QWidget* Ribbon() const { return m_ribbon; }
  // The ribbon the frame made, null once another took its place.
  CKvnRibbonBar* RibbonBar() const;

  CKvnStatusBar* StatusBar() const { return m_statusBar; }
  // The status bar's progress for long work (reported from any thread).
  StatusBarProgress* Progress() const { return m_progress; }
  // The chart tab view in the client area, and the frame's chart commands.
  CKvnTabView* TabView() const { return m_tabView; }
  // The events tab and the help bubbles of its grid.
  kvn::views::CVelmarView* EventListView() const { return m_eventList; }
  kvn::views::NextStepBubbles* Bubbles() const { return m_bubbles.get(); }
  // The events grid's cell edit kept while the focus is elsewhere in the
  // window (its resume flag, cell and text selection).
  const kvn::views::PendingCellEdit& PendingEdit() const { return m_pendingEdit; }
  MainFrameChartCommands& ChartCommands() { return *m_chartCommands; }
  // The ribbon as the views reach it (set by the ribbon; null without).
  void SetRibbonAccess(views::RibbonAccess* ribbon) { m_ribbonAccess = ribbon; }
  views::RibbonAccess* RibbonAccess() const { return m_ribbonAccess; }
  afx::DockingManager& Docking() { return *m_docking; }
  afx::CDockablePane* ChartListPane() const { return m_chartList; }
  afx::CDockablePane* StyleSelectorPane() const { return m_styleSelector; }

  // Places the window where it was (or where the window system places a
  // new one) before it is shown.
  void RestorePlacement();
  // Writes where the window is, unless it is minimised.
  void SavePlacement();

  // The panes (created when missing). slideOut: an auto-hidden chart list
  // slides out.
  bool ShowChartListPane(bool slideOut);
  bool ShowStyleSelectorPane();
  // Closes the timeline in place: the save question (Cancel stops), then
  // a new empty timeline; false when cancelled.
  bool CloseTimeline();

  // ---- handlers of the table ----
  void OnNextInstance();
  void OnPreviousInstance();
  void OnFileCloseAll();
  void OnFileCloseThis();
  void OnAppExit();
  void OnCheckForUpdates();
  void OnWindowWindows();
  void OnViewStatusBar();
  void OnUpdateViewStatusBar(afx::CCmdUI& ui);
  void OnUpdateDocumentCommand(afx::CCmdUI& ui);
  void OnUpdateAlwaysEnabled(afx::CCmdUI& ui);
  void OnUpdateAlwaysDisabled(afx::CCmdUI& ui);
  void OnEditUndo();
  void OnEditRedo();
  void OnUpdateEditUndo(afx::CCmdUI& ui);
  void OnUpdateEditRedo(afx::CCmdUI& ui);
  void OnViewStyleSelector();
  void OnUpdateViewStyleSelector(afx::CCmdUI& ui);
  void OnViewChartList();
  void OnUpdateViewChartList(afx::CCmdUI& ui);

  // The named messages: another instance changed the theme list; the
  // document's categories changed.
  void OnThemeListChanged();
  void RefreshCategories();

  // The title: the document's title before the application name.
  void UpdateFrameTitle();

  // How much the interface fonts are to be scaled beyond what the
  // resolution gives them already: Qt sizes fonts in points, so they grow
  // with the resolution (1.25 at 120 dots per inch, 1.5 at 144); up to
  // 1.25 the program's fonts grow only 0.85 as much (a factor of 0.85
  // then), above it fully, at 96 and below not at all.
  static double FrameworkFontFactor(double dpi);

 protected:
  void closeEvent(QCloseEvent* event) override;
  void changeEvent(QEvent* event) override;
  QMenu* createPopupMenu() override { return nullptr; }

 private:
  void TogglePane(afx::CDockablePane* pane);
  void WritePaneState(afx::CDockablePane* pane);

  class ViewHost;

  CVelmarApp& m_app;
  CVelmarDocument& m_document;
  QWidget* m_ribbon = nullptr;
  CKvnRibbonBar* m_ribbonBar = nullptr;
  views::RibbonAccess* m_ribbonAccess = nullptr;
  // The bubbles outlive the events tab that shows them (the tab view owns it).
  std::unique_ptr<kvn::views::NextStepBubbles> m_bubbles;
  kvn::views::CVelmarView* m_eventList = nullptr;
  kvn::views::PendingCellEdit m_pendingEdit;
  CKvnTabView* m_tabView = nullptr;
  std::unique_ptr<MainFrameChartCommands> m_chartCommands;
  std::unique_ptr<ViewHost> m_viewHost;
  std::unique_ptr<StatusBarViewsAccess> m_statusAccess;
  std::unique_ptr<RibbonViewsAccess> m_ribbonViews;
  std::unique_ptr<TestWidgetMap> m_widgetMap;
  CKvnStatusBar* m_statusBar = nullptr;
  StatusBarProgress* m_progress = nullptr;
  std::unique_ptr<afx::DockingManager> m_docking;
  afx::CDockablePane* m_chartList = nullptr;
  QPointer<afx::CDockablePane> m_styleSelector;
  // The widget that had the focus when the program was last left.
  QPointer<QWidget> m_savedFocus;
  bool m_closing = false;
};

}  // namespace kvn::shell
