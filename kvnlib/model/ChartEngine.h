#pragma once
// What the document model asks of a chart engine. The chart stack owns one
// engine per chart and the event list keeps the engines' category fills and
// shown flags in step, but the engines themselves sit above the model (they
// lay out and draw chart objects): CReportEngine implements this, and the
// engine of a chart kind is made through ChartEngineFactory.
#include <cstdint>
#include <string>

#include "kvnlib/base/KvnTypes.h"
#include "kvnlib/base/cKVNobject.h"

class cEVENT;
class CChartContainer;
class CFillStyle;
class EVENT_ARRAY;

class ChartEngine : public cKVNobject {
 public:
  ~ChartEngine() override = default;

  // The chart kind: 0 bar timeline, 1 chronology, 2 flag chart, 3 project
  // chart, 4 vertical chart.
  virtual unsigned int GetID() const = 0;
  // Takes the settings of another engine of the same kind; an engine of
  // another class changes nothing.
  virtual void Assign(const ChartEngine& other) = 0;

  virtual void SetChartContainer(CChartContainer* container) = 0;
  // The engine now lives in another slot of the stack, its graphic events
  // moved along with it: what it keeps by slot follows.
  virtual void SlotMoved() {}
  // Stores the event list and, when both are set, rebuilds the list of
  // events the chart may show.
  virtual void SetEventArray(EVENT_ARRAY* events, bool reset) = 0;
  // Marks every graphic event of the chart changed, or clears the marks.
  virtual void SetAllDirty() = 0;
  virtual void ClearDirty() = 0;
  // Marks what a new layout of the chart keeps from the present one (its
  // settings, axes and placed objects), not the graphic events a layout
  // arranges: the chart's part of an undo step after which it lays out.
  virtual void SetLayoutStateDirty() { SetDirty(true); }

  // Whether the event is shown on this chart; SetUseable returns the
  // previous value.
  virtual EV_USEABLE GetUseable(const cEVENT& event) const = 0;
  virtual EV_USEABLE SetUseable(cEVENT& event, EV_USEABLE useable) = 0;

  // The fills with which the chart draws the events of each category.
  virtual const CFillStyle* FindCategoryFill(const std::string& name) const = 0;
  virtual CFillStyle& MakeCategoryFill(const std::string& name) = 0;
  virtual bool RemoveCategoryFill(const std::string& name) = 0;

  // Flag charts only: whether connectors reach the events' end dates, and
  // the chart-wide connector look taken from the first visible flag. Other
  // kinds answer false and ignore the calls.
  virtual bool GetShowEndDateConnector() const { return false; }
  virtual void ShowEndDateConnector(bool) {}
  virtual void SetMasterConnectorFromFirstVisibleFlag() {}

  // Marks the document sets: the chart was added as a new flag chart (the
  // engine only keeps it), and the chart belongs to a file of version 366
  // or older while the document prepares such a file's charts for display.
  // Neither is copied with the chart nor stored.
  bool IsAddedFlagChart() const { return m_addedFlagChart; }
  void SetAddedFlagChart(bool on) { m_addedFlagChart = on; }
  bool IsOldFileChart() const { return m_oldFileChart; }
  void SetOldFileChart(bool on) { m_oldFileChart = on; }
  // The document's marks of when the chart was last prepared for display
  // (its preferences and default theme taken) and laid out, by numbers the
  // document counts up; 0 for never. Neither is copied nor stored.
  unsigned PreparedFor() const { return m_preparedFor; }
  void SetPreparedFor(unsigned mark) { m_preparedFor = mark; }
  std::uint64_t LaidOutAt() const { return m_laidOutAt; }
  void SetLaidOutAt(std::uint64_t mark) { m_laidOutAt = mark; }

 protected:
  // A fresh object id and the given class type.
  explicit ChartEngine(std::uint16_t type) : cKVNobject(type, true) {}
  ChartEngine(const ChartEngine&) = delete;
  ChartEngine& operator=(const ChartEngine&) = delete;

 private:
  bool m_addedFlagChart = false;
  bool m_oldFileChart = false;
  unsigned m_preparedFor = 0;
  std::uint64_t m_laidOutAt = 0;
};
