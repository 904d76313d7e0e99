#pragma once
// The client area of the main frame: the tab strips above the views that
// show the timeline. One chart tab per slide of the chart stack (in slide
// order) whose chart kind has a view, then "+ New Chart" with the chooser;
// the event-list tab on its own strip to the left once the event list's
// view is given. Choosing a chart tab makes its chart the working chart and
// shows the view of its kind (charts of one kind share one view), which
// keeps each chart's scroll position.
//
// The tabs follow the chart stack through the document's notices (charts
// added, removed, renamed, slides moved, undo and redo) and the frame's
// commands. A drag between chart tabs moves the slide; a move the
// document refuses, or one that involves "+ New Chart", is put back.
#include <QWidget>

#include <vector>

#include "kvnpro/views/UpdateView.h"
#include "platform/afx/DocView.h"

class CChartContainer;
class CChartSlide;
class CChartStack;
class QMenu;

namespace afx {
class CFrameWnd;
}

namespace kvn::views {
class CBaseChartView;
class CTimeLineView;
class CFlagChartView;
class CVerticalChartView;
class CTimelineDocument;
}  // namespace kvn::views

namespace kvn::panes {
class CNewChartView;
}

namespace kvn::shell {

class CKvnTabStrip;
class CVelmarDoc;
struct DocumentChange;

class CKvnTabView : public QWidget, public afx::CView, public views::UpdateView {
  Q_OBJECT

 public:
  enum TabCommand : afx::CommandId { ID_DUPLICATE_CHART = 13265, ID_DELETE_CHART = 13266, ID_RENAME_CHART = 13278 };
  // The label of the event-list tab.
  static constexpr const char* kEventListLabel = "      Timeline Data      ";
  // Images of the chart tabs: by kind, shown in the presentation or not.
  static int TabImage(int kind, bool shownInPresentation);
  static constexpr int kNewChartImage = 8;

  CKvnTabView(views::CTimelineDocument& document, afx::CFrameWnd& frame, QWidget* parent = nullptr);
  ~CKvnTabView() override;

  // The event list's view (a widget that is a view); the tab view owns it.
  void SetEventListView(QWidget* view);
  bool HasEventListView() const { return m_eventList != nullptr; }

  // Brings both strips in line with the chart stack.
  void RebuildTabs();
  // -1 the event-list tab (without one: the working chart's tab); -2 or
  // any other negative "+ New Chart"; else chart tab index. Nonzero when
  // the current view changed.
  int SelectTab(int index);
  // The tab of the chart with that chart-stack index: its tab index, or -1
  // after selecting "+ New Chart" when the chart has no tab.
  int SelectChart(int chartIndex);

  afx::CView* GetCurrentView() const;
  views::CBaseChartView* GetCurrentChartView() const;
  QWidget* GetCurrentViewWidget() const;
  CChartSlide* GetActiveSlide() const;
  CChartContainer* GetActiveChartContainer() const;
  CChartStack* GetChartStack() const;
  int ChartIndexOfActiveTab() const;
  // The tab of the chart with that chart-stack index; -1 without one.
  int TabIndexOfChart(int chartIndex) const;
  bool IsEventListTabActive() const { return m_eventListActive; }
  void HideEventListView();
  void HideChartViews();
  // Whether charts of the kind have a view (and so a tab).
  bool HasViewForKind(int kind) const;

  CKvnTabStrip& ChartStrip() const { return *m_chartStrip; }
  CKvnTabStrip& DataStrip() const { return *m_dataStrip; }
  // The image index each chart tab shows (the last is "+ New Chart").
  int TabImageOf(int tab) const;
  views::CTimeLineView* GetBarView() const { return m_bar; }
  views::CFlagChartView* GetFlagView() const { return m_flag; }
  views::CVerticalChartView* GetVerticalView() const { return m_vertical; }
  panes::CNewChartView* GetNewChartView() const { return m_newChart; }
  QWidget* GetEventListWidget() const { return m_eventList; }

  // The tab context menu for a chart tab (null where there is none: the
  // event-list tab, "+ New Chart", no tab).
  std::unique_ptr<QMenu> BuildTabMenu(int tab);

 protected:
  void resizeEvent(QResizeEvent* event) override;
  void OnUpdate(afx::CView* sender, long hint, afx::CObject* hintObject) override;

 private:
  CVelmarDoc* Doc() const;
  // The view widget that shows charts of the kind; null when none.
  QWidget* ViewForKind(int kind) const;
  QWidget* TabWindow(int tab) const;
  static afx::CView* AsView(QWidget* w);
  void AddNewChartTab();
  void LayOutStrips();
  void SyncChartStripToWorkingChart();
  void OnChartTabChanged(int tab);
  void OnChangeActiveTab(int tab, bool chartStrip);
  bool PrepareTabChange(int tab);
  void CommitPendingEdit();
  bool ActivateTab(int tab);
  void ShowCurrentView(bool show);
  void OnRenameTab(int tab, const QString& text);
  void OnMoveTab(int from, int to);
  void OnTabMenu(int tab, const QPoint& globalPos);
  void OnChartRenamed(afx::CObject* hint);
  void OnSlidesReordered();
  void OnUndoRedo(afx::CObject* hint);
  void BringStepViewForward(const DocumentChange& change);
  void UpdateStripHolding();

  views::CTimelineDocument& m_document;
  afx::CFrameWnd& m_frame;
  CKvnTabStrip* m_dataStrip = nullptr;
  CKvnTabStrip* m_chartStrip = nullptr;
  QWidget* m_eventList = nullptr;
  views::CTimeLineView* m_bar = nullptr;
  views::CFlagChartView* m_flag = nullptr;
  views::CVerticalChartView* m_vertical = nullptr;
  panes::CNewChartView* m_newChart = nullptr;
  // The slide each chart tab shows (index = tab index) and its window.
  std::vector<CChartSlide*> m_slides;
  std::vector<QWidget*> m_tabWindows;
  std::vector<int> m_tabImages;
  bool m_eventListActive = false;
  bool m_rebuilding = false;
  QWidget* m_shown = nullptr;
};

}  // namespace kvn::shell
