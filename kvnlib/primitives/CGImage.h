#pragma once
// A picture the user places on a chart: a node whose background is a
// picture fill, with an optional outline and drop shadow, in a rectangle
// in inches. It keeps the picture's proportions while it is resized
// unless the picture is tiled or centred.
#include <memory>

#include "kvnlib/base/BINDING_OBJ.h"
#include "kvnlib/model/CChartObject.h"
#include "kvnlib/primitives/CDeviceNode.h"
#include "kvnlib/primitives/ObjectStyleBridge.h"
#include "platform/gdiplus/CRect.h"

namespace kvn::gdi {
class DeviceContext;
}

class CGImage : public CChartObject, public BINDING_OBJ {
 public:
  CGImage();
  CGImage(const CGImage& other);
  // Rectangle, visibility, journal state and node.
  CGImage& operator=(const CGImage& other);
  // The node's look only.
  CGImage& operator=(const CDeviceNodeProperties& look);
  // Rectangle and visibility; the rectangle.
  CGImage& operator=(const BINDING_OBJ& binding);
  CGImage& operator=(const CTRect<double>& rect);
  ~CGImage() override = default;

  const char* whoAmI() const override { return "CGImage"; }
  CDeviceNode& Node() { return m_node; }
  const CDeviceNode& Node() const { return m_node; }

  // The node's rectangle becomes the picture's.
  void UpdateNode() { m_node.SetRect(left, top, right, bottom); }
  bool IsAnyDirty() const { return IsDirty() || m_node.IsAnyDirty(); }
  // Plays the drawing onto the context, the picture where it is and
  // target (device pixels) as the part shown; the first rectangle is not
  // used.
  void Draw(kvn::gdi::DeviceContext* dc, const CRect* unused, const CRect* target);
  // The picture's width and height (any unit) that give its proportions.
  void SetPictureSize(double width, double height);

  // ---- chart object ----
  // The look as a style (new, owned by the caller) and from a style; the
  // style classes install both (ObjectStyleBridge).
  void SetStyle(const CGBaseObjectStyle* style) override { ObjectStyleBridge::ApplyStyle(*this, style); }
  CGBaseObjectStyle* GetStyle() const override { return ObjectStyleBridge::MakeStyle(*this); }
  CTRect<double> bounds() const override { return CTRect<double>(left, top, right, bottom); }
  void Offset(const double& dx, const double& dy) override;
  void SetSize(const double& width, const double& height, bool) override;
  // Visible and free for automatic arrangement again (the rectangle
  // stays); the node cleared.
  void Clear() override;
  std::shared_ptr<Penrune::VectorQueue> asVector() override;
  using CChartObject::getHull;
  void getHull(std::shared_ptr<Penrune::VectorQueue>& queue) override;
  bool isVisible() const override { return IsVisible(); }
  void SetVisible(bool show) override { Show(show); }
  const CShadow* getShadow() const override { return m_node.GetShadow(); }
  int CanOffset() override { return 15; }
  int CanSize() override { return 15; }
  // A picture fill that is neither tiled (mode bits 4, 8) nor centred (2).
  bool MaintainAspect() override;
  double AspectX() override { return m_aspectX; }
  double AspectY() override { return m_aspectY; }
  bool HasProperty(PROPERTY_TYPE property) override;
  PropertyType GetProperty(PROPERTY_TYPE property) override;
  // No journal images of its own.
  void SetProperty(PROPERTY_TYPE property, PropertyType value) override;

  // The rectangle, then the node's own record nested.
  bool jwrite(JOURNAL_OPERATIONS op) override;
  bool jread(JOURNAL_OPERATIONS& op) override;

 private:
  CDeviceNode m_node;
  double m_aspectX = 1.0;
  double m_aspectY = 1.0;
};
