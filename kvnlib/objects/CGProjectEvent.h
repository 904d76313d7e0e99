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
  void Offset(double dx, double dy);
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
