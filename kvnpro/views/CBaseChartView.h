#pragma once
// The editing layer of the chart views (bar, flag, vertical and the views
// that come later): the selection of chart objects and its marks, the
// update hints with the format requests they carry, the refresh of the
// chart after every change, and the hover state (attachment icon, tip).
//
// The view keeps no engine and no graphic event across a layout: the
// engine is taken from the document on every use, and what the hover
// remembers of an event is the event's place in the laid-out chart with
// the layout it belongs to, so a relayout, an undo or a deletion can never
// leave it pointing at a freed event.
#include <QTimer>

#include <cstdint>
#include <vector>

#include "kvnlib/charts/CSelectionCollection.h"
#include "kvnlib/model/ChartObjectCollection.h"
#include "kvnpro/views/CChartView.h"
#include "kvnpro/views/CSelectionHandler.h"
#include "kvnpro/views/UpdateView.h"

class CDeviceAxis;
class CGBaseEvent;
class CChartObject;
struct PropertyType;

namespace kvn::views {

struct FormatRequest;

class CBaseChartView : public CChartView, public UpdateView {
 public:
  explicit CBaseChartView(QWidget* parent = nullptr);
  ~CBaseChartView() override;

  CSelectionCollection& Selection() { return m_selection; }
  CSelectionHandler& Handler() { return m_handler; }

  // Lays the chart out and renders it; each kind of view fills it in.
  // force: laid out whatever the model says (a view's command changed the
  // engine itself); else only when a change since the chart's last layout
  // asks for it.
  virtual void RebuildChart(bool force) { (void)force; }
  // The chart laid out again and shown, whatever changed.
  void RefreshChart() override;
  // The chart shown as the model stands: laid out once when a change since
  // its last layout asks for it (the document's one entry point), else the
  // drawing the engine keeps, without any layout.
  void UpdateChart();
  void ClearSelection() override;
  void MarkSelectionDirty() override;
  void EndHover() override;
  void HideTips() override;
  CTSize<double> GetDocumentSize() override;
  // The chart's primary time axis; null without a chart.
  CDeviceAxis* GetAxisObject();

  // The handler takes the selection (refreshRibbon: the ribbon shows it).
  void SyncSelectionHandles(bool refreshRibbon);
  void NotifySelectionToViews();
  int NotifyObjectsChanged(long hint);
  void CollectChartObjects(ChartObjectCollection& out);
  bool SelectSingleObject(CChartObject* object);
  void ReselectByIndex(const std::vector<int>& indexes);
  void SelectObjects(const std::vector<CChartObject*>& objects);
  // Drops from the selection what the chart no longer shows.
  void PruneSelection();

  // One undo step of the whole active chart around a chart-level change:
  // phase 1 before it, phase 2 after it.
  void JournalChartChange(int phase);
  void RefreshChartTheme(long notice, long param);

  // The hover tip's event: kept as its place in the chart's laid-out
  // events and the layout it was taken from.
  void SetTipEvent(CGBaseEvent* event);
  CGBaseEvent* TipEvent();
  // The layouts made since the view was created (and notices that may
  // have freed graphic events).
  std::uint64_t LayoutStamp() const { return m_layoutStamp; }
  int RebuildCount() const { return m_rebuilds; }

  // An update (UpdateChart) on the next turn of the event loop; many asks
  // make one.
  void ScheduleRefresh();
  bool RefreshPending() const { return m_refreshTimer.isActive(); }

 protected:
  void OnUpdate(afx::CView* sender, long hint, afx::CObject* hintObject) override;
  void OnFrameLayoutChanged(afx::CView* sender, afx::CObject* hint) override;
  void OnTabActivated(afx::CView* sender, afx::CObject* hint) override;
  void OnActivateChart(afx::CView* sender, afx::CObject* hint) override;
  void DrawOverlay(QPainter& painter, const QRect& clip) override;
  void paintEvent(QPaintEvent* event) override;
  // Counted by the derived RebuildChart when it lays the chart out.
  void CountRebuild();
  // The rebuild the bar and flag views share: the engine initialised for
  // this view's size if it is not yet, laid out by the document (prepared
  // when it belongs to none yet; with force whatever changed, else when the
  // model asks for it), the selection pruned, the marks tracked when
  // eventsSelected says events are still selected, drawn, and the page grid
  // set. Without a layout the engine's kept drawing is shown again.
  void RebuildEngineChart(CReportEngine& engine, bool force, bool (*eventsSelected)(CSelectionCollection&));

  // The format request for one selected object (the formatting commands
  // come with the chart commands); true when it changed the object.
  virtual bool ApplyFormatRequestToObject(afx::CommandId id, CReportEngine& engine, CChartObject& object,
                                          const PropertyType& value);

 private:
  // The zoom, the scroll sizes and the repaint after a rebuild.
  void ShowRebuiltChart();
  // Drops the text boxes no longer shown.
  void PruneAnnotations();
  void RegisterChartViewHandlers();
  void ResetForNewDocument();
  // The model changed events: graphic events may be gone.
  void OnEventsChanged(bool deleted);
  // The format request bracket: one undo step from the first request to
  // the end hint.
  bool BeginFormatStep(bool wholeChart);
  void EndFormatStep();
  bool ApplyFormatRequest(const FormatRequest& request);

  CSelectionCollection m_selection;
  CSelectionHandler m_handler;
  bool m_themePreviewActive = false;
  struct EventRef {
    int index = -1;
    std::uint64_t layout = 0;
  };
  EventRef m_tipEvent;
  EventRef m_tipCandidate;
  EventRef m_hoverAttachmentEvent;
  int m_hoverAttachmentKind = 7;
  std::uint64_t m_layoutStamp = 1;
  int m_rebuilds = 0;
  QTimer m_refreshTimer;
  // The format request in progress: opened by hint 47, its undo step
  // started by the first request and ended by hint 48.
  bool m_requestOpen = false;
  bool m_stepStarted = false;
  bool m_stepWhole = false;
};

}  // namespace kvn::views
