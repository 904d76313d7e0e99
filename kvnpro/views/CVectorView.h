#pragma once
// A double-buffered zoom view that shows a vector drawing: the chart's
// queue (shared with the chart engine that caches it) and a second queue
// with the page-boundary lines. The scroll range is the zoomed size of the
// two; painting plays them with the vector library's drawStack, the one
// renderer every output of a chart goes through.
#include <memory>

#include "kvnpro/views/DoubleBufferView.h"

namespace Penrune {
class VectorQueue;
}

namespace kvn::views {

class CVectorView : public DoubleBufferView {
 public:
  explicit CVectorView(QWidget* parent = nullptr);
  ~CVectorView() override;

  // The largest scroll range of either axis, in pixels.
  static constexpr int kMaxScrollSize = 32767;

  std::shared_ptr<Penrune::VectorQueue> GetVectorQueue() const { return m_chartQueue; }
  std::shared_ptr<Penrune::VectorQueue> GetPageGridQueue() const { return m_pageGrid; }
  void SetPageGridQueue(std::shared_ptr<Penrune::VectorQueue> queue);
  // Takes the drawing; notify tells the host that the chart's picture
  // changed (the chart list redraws its thumbnail).
  void SetChartQueue(std::shared_ptr<Penrune::VectorQueue> queue, bool notify);

  // The scroll range from the zoomed content: each side at most
  // kMaxScrollSize pixels, the line step 16 pixels shrunk in proportion
  // when the side was cut.
  virtual void UpdateScrollSizes();
  // Lays the view out again; false while it is hidden.
  virtual bool Relayout();

  CTSize<double> GetContentSize() override;
  CTSize<double> GetDocumentSize() override;

  // Viewport pixels to inches of the chart.
  CTRect<double> DeviceRectToInches(const CRect& r) const;
  CTPoint<double> DevicePointToInches(CPoint p) const;
  CTPoint<double> ScreenPointToInches(CPoint screen) const;

 protected:
  void OnSize() override;
  void DrawContent(kvn::gdi::DeviceContext& memDC, kvn::gdi::Bitmap& backBuffer, const CRect& logicalArea) override;
  bool DrawContentPart(kvn::gdi::DeviceContext& memDC, kvn::gdi::Bitmap& backBuffer, const CRect& logicalArea,
                       const CRect& deviceArea, CPoint bufferCorner) override;
  CPoint ContentCorner(const CRect& logicalArea) const override;

 private:
  std::shared_ptr<Penrune::VectorQueue> m_chartQueue;
  std::shared_ptr<Penrune::VectorQueue> m_pageGrid;
};

}  // namespace kvn::views
