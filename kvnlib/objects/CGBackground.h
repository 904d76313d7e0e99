#pragma once
// The chart's background: a fill (colour, gradient or picture) drawn as a
// plain box over a destination rectangle that the chart engine sets before
// drawing. It has no place of its own on the page: its bounds are empty
// and moving it does nothing.
#include <memory>

#include "kvnlib/model/CChartObject.h"
#include "kvnlib/primitives/CDeviceNode.h"
#include "kvnlib/primitives/ObjectStyleBridge.h"
#include "kvnlib/styles/CGBackgroundProperties.h"

namespace kvn::gdi {
class DeviceContext;
}

class CGBackground : public CGBackgroundProperties, public CChartObject {
 public:
  CGBackground();
  CGBackground(const CGBackground& other);
  // The fill, the journal state and the node.
  CGBackground& operator=(const CGBackground& other);
  // The fill only.
  CGBackground& operator=(const CGBackgroundProperties& properties);
  ~CGBackground() override = default;

  const char* whoAmI() const override { return "CGBackground"; }
  CDeviceNode& Node() { return m_node; }

  // Where the next drawing goes.
  void set_dest_rect(const CTRect<double>& r) { m_node.SetRect(r.left, r.top, r.right, r.bottom); }

  // The picture of a picture fill; null for any other fill or none.
  CDeviceImage* GetImage();
  // Plays the drawing onto the context with target (inches) as the part
  // shown; the first rectangle is not used.
  void Draw(kvn::gdi::DeviceContext* dc, const CTRect<double>& unused, const CTRect<double>& target);

  // ---- chart object ----
  // The look as a style (new, owned by the caller) and from a style; the
  // style classes install both (ObjectStyleBridge).
  void SetStyle(const CGBaseObjectStyle* style) override { ObjectStyleBridge::ApplyStyle(*this, style); }
  CGBaseObjectStyle* GetStyle() const override { return ObjectStyleBridge::MakeStyle(*this); }
  CTRect<double> bounds() const override { return CTRect<double>(0, 0, 0, 0); }
  void SetSize(const double& width, const double& height, bool) override;
  // The node cleared and no fill.
  void Clear() override;
  // The fill drawn as a plain box without outline over the destination.
  std::shared_ptr<Penrune::VectorQueue> asVector() override;
  bool isVisible() const override { return true; }
  void SetVisible(bool) override {}
  // The background's own fill, which is what draws and is journaled.
  const CFillStyle* GetFillStyle(bool) override { return &GetFillEx(); }
  void SetFillStyle(CFillStyle fill, bool) override { SetFillEx(&fill); }
  // The background keeps no override apart from its fill: an override that
  // is neither drawn nor journaled would answer a fill the chart does not
  // show, and one a journal read had replaced. GetFillEx is then the fill
  // (or the empty fill).
  void SetFillEx(const CFillStyle* fill) override { SetFill(fill); }
  int CanOffset() override { return 15; }
  int CanSize() override { return 15; }
  bool MaintainAspect() override { return false; }
  bool HasProperty(PROPERTY_TYPE) override { return true; }
  // 36 the fill (the override when set); nothing else.
  PropertyType GetProperty(PROPERTY_TYPE property) override;
  // Journals itself unless a journaled operation is under way.
  void SetProperty(PROPERTY_TYPE property, PropertyType value) override;

  // The fill only; the destination and the node are not journaled.
  bool jwrite(JOURNAL_OPERATIONS op) override;
  bool jread(JOURNAL_OPERATIONS& op) override;

 private:
  CDeviceNode m_node;
};
