#pragma once
// The graphic event of the project chart: a bar (or milestone) part on the
// time axis and the task's row of the chart's table.
#include <cstddef>
#include <new>

#include "Penrune/SlabArena.h"
#include "kvnlib/model/CGBaseEvent.h"
#include "kvnlib/objects/CGEVENT.h"
#include "kvnlib/objects/CGGridRow.h"
#include "kvnlib/primitives/ObjectStyleBridge.h"

class CGProjectEvent : public CGBaseEvent {
 public:
  CGProjectEvent();
  CGProjectEvent(const CGProjectEvent& other);
  CGProjectEvent& operator=(const CGProjectEvent& other);
  ~CGProjectEvent() override = default;

  const char* whoAmI() const override { return "CGProjectEvent"; }

  // Every task of a chart is one of these, made together at the first
  // layout and kept with the chart: they come from the chart objects' arena
  // (a few large pages) rather than one heap block each.
  static void* operator new(std::size_t size);
  static void* operator new(std::size_t size, const std::nothrow_t&) noexcept;
  static void operator delete(void* p, std::size_t size) noexcept;
  static void operator delete(void* p, const std::nothrow_t&) noexcept;
  // The look of the bar as a task style (new, owned by the caller).
  // SetStyle takes a task style, or a flag or bar style converted against
  // the current look; against a template (a task style, or a project
  // milestone style, which then is taken as it is too and leaves the
  // shadow alone) the conversion starts from the template. A milestone
  // keeps its shape.
  void SetStyle(const CGBaseObjectStyle* style) override { ObjectStyleBridge::ApplyStyle(*this, style); }
  void SetStyle(const CGBaseObjectStyle* style, const CGBaseObjectStyle* templ) {
    if (templ) ObjectStyleBridge::ApplyStyle(*this, style, templ);
  }
  CGBaseObjectStyle* GetStyle() const override { return ObjectStyleBridge::MakeStyle(*this); }

  CGEVENT& bar() { return m_bar; }
  const CGEVENT& bar() const { return m_bar; }
  // The event's row of the task table.
  CGGridRow& row() { return m_row; }
  const CGGridRow& row() const { return m_row; }

  // The base's event and the bar's.
  void SetParent(cEVENT* event) override;
  bool isVisible() const override { return m_bar.isVisible(); }
  bool IsMilestone() const override { return m_bar.IsMilestone(); }
  void Show(bool show) override { m_bar.Show(show); }
  void SetVisible(bool show) override { Show(show); }
  // The captions live in the bar and the cells in the row: the project
  // event itself has none.
  void BuildCaptions() override {}
  ARRAY<CCaption*> GetCaptions() override { return {}; }
  std::vector<FieldPart> GetCaptionParts() const override { return {}; }
  ARRAY<CDeviceText*> GetTextCells() override { return {}; }
  void SetHeadFill(const CFillStyle*) override {}
  const CFillStyle* GetHeadFill() const override { return m_bar.GetHeadFill(); }
  bool CanAutoArrange() const override { return false; }
  void SetAutoArrange(bool) override {}
  CTRect<double> bounds() const override { return m_bar.bounds(); }
  // Moves the bar and the row together.
  void Offset(const double& dx, const double& dy) override;
  // The bar alone: the table's columns draw the row.
  std::shared_ptr<Penrune::VectorQueue> asVector() override { return m_bar.asVector(); }
  using CChartObject::getHull;
  void getHull(std::shared_ptr<Penrune::VectorQueue>& queue) override { m_bar.getHull(queue); }
  const CShadow* getShadow() const override { return m_bar.Node().GetShadow(); }
  const CFillStyle* GetFillStyle(bool) override { return &m_bar.Node().GetFillEx(); }
  void SetFillStyle(CFillStyle fill, bool) override { m_bar.Node().SetFillEx(&fill); }
  // Border pen width and style (19, 20), border colour (21), shape (30),
  // fill flag (34), shadow direction (35), fill (36), all the bar's, and
  // the event's duration (53, read only).
  PropertyType GetProperty(PROPERTY_TYPE type) override;
  void SetProperty(PROPERTY_TYPE type, PropertyType value) override;
  int CanOffset() override { return 3; }
  int CanSize() override { return 0; }
  bool MaintainAspect() override { return false; }
  void Clear() override {}
  const CGBaseEvent* Copy(const CGBaseEvent* other) override;

  // The bar's own record, then the base part. The row is rebuilt by every
  // layout and is not journaled.
  bool jwrite(JOURNAL_OPERATIONS op) override;
  bool jread(JOURNAL_OPERATIONS& op) override;

 private:
  CGEVENT m_bar;
  CGGridRow m_row;
};
