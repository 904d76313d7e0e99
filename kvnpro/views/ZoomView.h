#pragma once
// The base of every chart view: a scroll area with a zoom factor, a
// fit-to-window mode and a scroll origin measured in inches (the chart
// point at the top-left corner of the viewport).
//
// Logical units are those of the zoom mapping that PrepareZoomDC installs:
// one logical unit is one screen pixel at 100 %. The scroll bars move over
// the zoomed drawing in device pixels; the origin follows them.
#include <QAbstractScrollArea>

#include "kvnlib/foundation/CTRect.h"
#include "platform/afx/DocView.h"
#include "platform/gdiplus/CRect.h"

namespace kvn::gdi {
class DeviceContext;
}

namespace kvn::views {

class ZoomView : public QAbstractScrollArea, public afx::CView {
 public:
  explicit ZoomView(QWidget* parent = nullptr);
  ~ZoomView() override;

  virtual double GetZoom() const { return m_zoom; }
  // Ignores a zoom of 0 or below and a change of 0.005 or less; otherwise
  // leaves fit mode and, unless the viewport is under 50 pixels either
  // way, stores the zoom and lays the view out again.
  virtual void SetZoom(double zoom);
  virtual void SetFitMode(bool fit) { m_fitMode = fit; }
  bool GetFitMode() const { return m_fitMode; }
  virtual CTPoint<double> GetScrollOrigin() const { return m_origin; }
  virtual void SetScrollOrigin(const CTPoint<double>& origin) { m_origin = origin; }
  // Everything the view scrolls over, and the drawing itself (inches).
  virtual CTSize<double> GetContentSize() { return CTSize<double>(0, 0); }
  virtual CTSize<double> GetDocumentSize() { return CTSize<double>(0, 0); }
  // Moves the scroll bars by the pixels (clamped at both ends; an axis
  // without a bar stays), and the origin with them.
  virtual bool ScrollBy(int dx, int dy, bool doScroll);
  virtual CSize ClampScrollDelta(int dx, int dy) const;

  // The zoom mapping on a device context: logical units (screen pixels at
  // 100 %) onto device pixels at the zoom, the origin scrolled.
  void PrepareZoomDC(kvn::gdi::DeviceContext& dc) const;
  // A context with the mapping and no surface, for conversions.
  std::unique_ptr<kvn::gdi::DeviceContext> MakeZoomDC() const;
  // The zoom at which the content fits the viewport (room kept for bars
  // not shown); fit mode set afterwards. Nothing for content without area.
  double FitZoomToSize(const CTSize<double>& contentInches);
  // Lays the view out again as after a resize.
  void ForceRelayout();
  void ResetScroll();
  // A viewport point in zoomed-chart pixels.
  CPoint ClientToZoomed(int x, int y) const;
  CPoint DeviceToLogical(CPoint p) const;
  CRect DeviceToLogical(CRect r) const;
  CPoint InchToDevice(const CTPoint<double>& p) const;
  CRect InchRectToDevice(const CTRect<double>& r) const;

  // The scroll range: the zoomed drawing's size and the line steps (pixels).
  void SetScrollSizes(CSize total, CSize line);
  CSize TotalScrollSize() const { return m_total; }
  CSize LineScrollSize() const { return m_line; }
  int ScrollPosition(bool horizontal) const;
  int ScrollLimit(bool horizontal) const;
  // The viewport's size (without the scroll bars).
  CSize ClientSize() const;
  // Device pixels per screen pixel (2 on a display scaled by two).
  double PixelRatio() const { return m_pixelRatio; }
  void SetPixelRatio(double ratio) { m_pixelRatio = ratio > 0 ? ratio : 1.0; }

 protected:
  // What a resize of the viewport (or ForceRelayout) lays out.
  virtual void OnSize() {}
  bool IsResizing() const { return m_resizing; }
  void resizeEvent(QResizeEvent* event) override;
  void scrollContentsBy(int dx, int dy) override;
  // The origin recomputed from the bars' positions.
  void UpdateOriginFromBars();

 private:
  CTPoint<double> m_origin{0, 0};
  double m_zoom = 1.0;
  bool m_resizing = false;
  bool m_fitMode = true;
  CSize m_total{100, 100};
  CSize m_line{16, 16};
  double m_pixelRatio = 1.0;
  bool m_settingBars = false;
};

}  // namespace kvn::views
