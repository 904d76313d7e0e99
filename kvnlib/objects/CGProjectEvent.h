#pragma once
// The graphic event of the project chart: a bar (or milestone) part on the
// time axis and the task's row of the chart's table.
#include "kvnlib/model/CGBaseEvent.h"
#include "kvnlib/objects/CGEVENT.h"
#include "kvnlib/objects/CGGridRow.h"

class CGProjectEvent : public CGBaseEvent {
 public:
  CGProjectEvent();
  CGProjectEvent(const CGProjectEvent& other);
  CGProjectEvent& operator=(const CGProjectEvent& other);
  ~CGProjectEvent() override = default;

  const char* whoAmI() const override { return "CGProjectEvent"; }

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
