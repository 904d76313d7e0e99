#pragma once
// A vector view bound to a chart of the document: the drawing comes from
// the chart engine of the view's kind (the working chart's), the zoom and
// fit-to-window choice are kept with the chart, each chart's scroll
// position is remembered while the user moves between tabs, and the zoom
// commands of the ribbon and the status bar are served here. The engine
// is looked up on every use, never kept.
#include <QCursor>

#include <cstdint>
#include <map>
#include <memory>

#include "kvnpro/views/CVectorView.h"

class CChartContainer;
class CReportEngine;

namespace kvn::shell {
class CVelmarDoc;
}

namespace kvn::views {

class CChartView : public CVectorView {
 public:
  explicit CChartView(QWidget* parent = nullptr);
  ~CChartView() override;

  // The engine of the view's kind in the working chart; null when the
  // working chart is of another kind or there is none.
  virtual CReportEngine* GetChart() = 0;
  shell::CVelmarDoc* Timeline() const;
  CChartContainer* ActiveChartContainer() const;

  CTRect<double> GetVisibleRectInches() const;
  // Takes the engine's drawing (made once and cached by the engine).
  virtual void RenderChart(CReportEngine& engine, bool notifyFrame);
  virtual void RefreshChart() {}
  virtual void ClearSelection() {}
  virtual void MarkSelectionDirty() {}
  virtual void EndHover() {}
  virtual void HideTips() {}

  // Zoom choices, stored with the active chart (journal: one undo step).
  virtual void FitToWindow(bool journal);
  virtual void SetZoomPercent(double zoom, bool journal);
  void SetFitMode(bool fit) override;
  // The stored zoom or fit of the active chart applied to the view.
  void ApplyContainerZoom();
  // The next (+1) or previous (-1) preset for the status bar's commands.
  void ZoomStep(afx::CommandId id);
  // The eleven presets, smallest first.
  static constexpr int kPresetCount = 11;
  static double PresetZoom(int index);
  static afx::CommandId PresetCommand(int index);
  // The preset nearest to the zoom (the lower of two at equal distance).
  static int NearestPreset(double zoom);

  // Scroll positions for a chart point (inches) and back.
  virtual CPoint InchesToScrollPos(const CTPoint<double>& p);
  virtual CTPoint<double> ScrollPosToInches(CPoint pos);
  virtual void ScrollToInches(const CTPoint<double>& p);

  // Dragging the chart with the mouse.
  virtual void BeginPan(CPoint p);
  virtual void PanTo(CPoint p);
  virtual void EndPan(CPoint p);
  bool IsPanning() const { return m_panStarted; }

  // Update-hint handlers: a relayout of the frame (17), a tab change (14),
  // the chart shown (15) and left (16).
  virtual void OnFrameLayoutChanged(afx::CView* sender, afx::CObject* hint);
  virtual void OnTabActivated(afx::CView* sender, afx::CObject* hint);
  virtual void OnActivateChart(afx::CView* sender, afx::CObject* hint);
  virtual void OnDeactivateChart(afx::CView* sender, afx::CObject* hint);

  // The in-place text editor (it comes with the chart editing commands).
  bool IsTextEditActive() const { return m_editActive; }
  void CommitTextEdit() { m_editActive = false; }
  // While a modal dialog opened from this view is up, most hints wait.
  void SetUpdatesSuspended(bool on) { m_updatesSuspended = on; }
  bool UpdatesSuspended() const { return m_updatesSuspended; }

  // Scroll positions the charts had when their view was last left, by the
  // chart's unique id (for every chart view of the process).
  static std::map<std::int32_t, CTPoint<double>>& SavedScrollPositions();

  // Whether this view object is the hint object (views are handed around
  // as hint objects).
  bool IsHintThisView(const afx::CObject* hint) const;

 protected:
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;

 private:
  void InstallZoomCommands();
  void OnZoomPreset(afx::CommandId id);
  void OnUpdateZoomPreset(afx::CCmdUI& ui);
  void OnUpdateZoomLabel(afx::CCmdUI& ui);
  void OnZoomSlider();
  void OnUpdateZoomSlider(afx::CCmdUI& ui);
  void OnChartAddedResetZoom();
  void OnPrint();

  bool m_editActive = false;
  bool m_updatesSuspended = false;
  bool m_handCursor = false;
  bool m_panStarted = false;
  QRect m_panDeadZone{-1, -1, 0, 0};
  QPoint m_lastPan{-1, -1};
  bool m_applyingZoom = false;
};

}  // namespace kvn::views
