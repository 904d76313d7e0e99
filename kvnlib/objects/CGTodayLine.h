#pragma once
// The marker of today's date: a node in the today-line outline whose
// rectangle the chart engine sets over today. Journaled with the chart's
// objects; shown or hidden through its node's visibility.
#include <memory>

#include "kvnlib/model/CChartObject.h"
#include "kvnlib/primitives/CDeviceNode.h"
#include "kvnlib/primitives/ObjectStyleBridge.h"

class CGTodayLine : public CChartObject {
 public:
  // Node type 15, hidden, a solid black fill, no outline colour.
  CGTodayLine();
  CGTodayLine(const CGTodayLine& other);
  // The node.
  CGTodayLine& operator=(const CGTodayLine& other);
  ~CGTodayLine() override;

  const char* whoAmI() const override { return "CGTodayLine"; }
  CDeviceNode& Node() { return m_node; }
  const CDeviceNode& Node() const { return m_node; }

  // ---- chart object ----
  // The look as a style (new, owned by the caller) and from a style; the
  // style classes install both (ObjectStyleBridge).
  void SetStyle(const CGBaseObjectStyle* style) override { ObjectStyleBridge::ApplyStyle(*this, style); }
  CGBaseObjectStyle* GetStyle() const override { return ObjectStyleBridge::MakeStyle(*this); }
  // Always empty: the line never widens a chart's bounding rectangle.
  CTRect<double> bounds() const override { return CTRect<double>(0, 0, 0, 0); }
  void Clear() override { m_node.Clear(); }
  // The node's drawing; null when the node has no height.
  std::shared_ptr<Penrune::VectorQueue> asVector() override;
  bool isVisible() const override { return m_node.IsVisible(); }
  void SetVisible(bool show) override { m_node.Show(show); }
  const CFillStyle* GetFillStyle(bool) override { return m_node.GetFill(); }
  void SetFillStyle(CFillStyle fill, bool) override { m_node.SetFill(&fill, false); }
  int CanOffset() override { return 3; }
  int CanSize() override { return 0; }
  bool MaintainAspect() override { return false; }
  // 36 the node's fill, 39 its visibility; nothing else.
  PropertyType GetProperty(PROPERTY_TYPE property) override;
  void SetProperty(PROPERTY_TYPE property, PropertyType value) override;

  // The node's record nested in the line's own.
  bool jwrite(JOURNAL_OPERATIONS op) override;
  bool jread(JOURNAL_OPERATIONS& op) override;

 private:
  CDeviceNode m_node;
};
