#pragma once
// A rectangle whose drawing makes it the clipping region: whatever a queue
// draws after it is clipped to it (the project chart keeps its bars inside
// the bar area this way). Rebuilt on every layout; not journaled.
#include <memory>

#include "kvnlib/foundation/CTRect.h"
#include "kvnlib/model/CChartObject.h"

namespace Penrune {
class VectorQueue;
}

class GCropBox : public CChartObject {
 public:
  GCropBox();
  GCropBox(double left, double top, double right, double bottom);
  GCropBox(const CTPoint<double>& topLeft, const CTPoint<double>& bottomRight);
  explicit GCropBox(const CTRect<double>& r);
  GCropBox(const GCropBox& other);
  // The rectangle only.
  GCropBox& operator=(const GCropBox& other);
  ~GCropBox() override = default;

  // The rectangle as a closed path, then Clip.
  std::shared_ptr<Penrune::VectorQueue> asVector() override;
  // The same commands appended to a queue where the clip must begin.
  void AppendTo(Penrune::VectorQueue& queue) const;

  // ---- chart object ----
  bool jwrite(JOURNAL_OPERATIONS) override { return false; }
  bool jread(JOURNAL_OPERATIONS&) override { return false; }
  CTRect<double> bounds() const override { return m_rect; }
  void Offset(const double& dx, const double& dy) override;
  void SetSize(const double& w, const double& h, bool rewrap) override;
  void Clear() override { m_rect = CTRect<double>(); }
  bool isVisible() const override { return true; }
  void SetVisible(bool) override {}
  int CanOffset() override { return 0; }
  int CanSize() override { return 0; }
  bool MaintainAspect() override { return false; }

 private:
  CTRect<double> m_rect;
};
