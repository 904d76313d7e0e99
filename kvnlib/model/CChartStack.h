#pragma once
// The charts of a document. Each position holds a chart container that owns
// one chart engine of one of the five chart kinds; a container's position
// is also the index of its graphic event set in every event. Position 0 is
// the working copy of the current chart.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "kvnlib/foundation/ARRAY.h"
#include "kvnlib/model/CChartSlide.h"
#include "kvnlib/base/KvnTypes.h"
#include "kvnlib/base/cKVNobject.h"
#include "kvnlib/model/ChartEngine.h"
#include "kvnlib/model/ModelChanges.h"

class CReportEngine;
class CGTimeLine;
class CChronology;
class CGFlagChart;
class CProjectChart;
class CGVerticalChart;
class EVENT_ARRAY;

class CChartContainer : public cKVNobject {
 public:
  CChartContainer();
  // A new object (new id, no slot, no engine, no event list), then assigned.
  CChartContainer(const CChartContainer& other);
  // A fresh engine of the other's kind assigned from the other's engine;
  // name, kind, zoom, fit-to-window and journal state; every event's graphic
  // event set of the other's slot copied into this slot. Slot index and
  // unique id are not copied.
  CChartContainer& operator=(const CChartContainer& other);
  ~CChartContainer() override;

  const char* whoAmI() const override { return "CChartContainer"; }

  // Replaces the engine by a new one of the kind (none for another value).
  bool AllocCharts(int kind);
  bool UnallocCharts();
  // The kind of the engine, 5 without one.
  KvnTypes::KVN_REPORT_TYPES GetChartType() const;
  // The engine as the model sees it; null without one, and while the chart
  // is lent to the working slot.
  ChartEngine* GetEngine() const { return m_lent ? nullptr : m_engine.get(); }
  // The engine as the class the caller names: the engine base class, or
  // null when the engine is not of the chart kind asked for (the vertical
  // chart shares the flag chart's class but is not a flag chart). These are
  // templates so that only callers that include the engines' headers (the
  // folders above the model) instantiate the casts.
  template <class Engine = CReportEngine>
  Engine* GetActiveChart() const {
    return m_lent ? nullptr : dynamic_cast<Engine*>(m_engine.get());
  }
  template <class Engine = CGTimeLine>
  Engine* GetBarChart() const {
    return OfKind<Engine>(KvnTypes::KVN_RT_TIMELINE);
  }
  template <class Engine = CChronology>
  Engine* GetChron() const {
    return OfKind<Engine>(KvnTypes::KVN_RT_CHRONOLOGY);
  }
  template <class Engine = CGFlagChart>
  Engine* GetFlagChart() const {
    return OfKind<Engine>(KvnTypes::KVN_RT_FLAG_CHART);
  }
  template <class Engine = CProjectChart>
  Engine* GetProjectChart() const {
    return OfKind<Engine>(KvnTypes::KVN_RT_PROJECT_CHART);
  }
  template <class Engine = CGVerticalChart>
  Engine* GetVerticalChart() const {
    return OfKind<Engine>(KvnTypes::KVN_RT_VERTICAL_CHART);
  }

  int GetSlotIndex() const { return m_nSlot; }
  void SetSlotIndex(int slot) { m_nSlot = slot; }
  const std::string& GetName() const { return m_strName; }
  void SetName(const char* name) { m_strName = name ? name : ""; }
  std::int32_t GetUniqueId() const { return m_nUniqueId; }
  void SetUniqueId(std::int32_t id) { m_nUniqueId = id; }
  float setZoom(float zoom);
  float getZoom() const { return m_fZoom; }
  void setFitToWindow(bool fit) { m_bFitToWindow = fit; }
  bool getFitToWindow() const { return m_bFitToWindow; }
  EVENT_ARRAY* GetEventArray() const { return m_pEvents; }
  void SetEventArray(EVENT_ARRAY* events) { m_pEvents = events; }

  // Hands the event list to the engine (rebuilding its usable events when
  // the flag is set).
  void ResetEventArrayPtrs(bool reset);
  // Points the engine back at this container.
  void ResetChartViewPtrs();
  void setAllDirty();
  void clearAllDirty();
  // Marks which events the chart shows as changed: the container's change
  // record then carries every event's shown state.
  void SetShownStatesDirty(bool dirty) { m_shownStatesDirty = dirty; }
  // A fresh engine of the same kind and an empty name.
  void Clear();

  // ---- lending a stored chart to the working slot ----
  // The working slot shows a stored chart without copying it: the two
  // containers exchange their engines and, in every event, their graphic
  // event sets (a swap of pointers per event), and the working container
  // takes the stored one's name, unique id, zoom and fit. The stored
  // container is then lent: it answers its kind, name and id as before,
  // but has no engine to offer (the working slot has it) and its graphic
  // event sets hold the working slot's old ones, which nobody reads. Both
  // containers must belong to one event list.
  void LendTo(CChartContainer& working);
  // The chart comes back from the working slot, with the name, zoom and
  // fit it was given there; the working slot keeps its own old content, its
  // graphic event sets made to match its engine's kind again.
  void TakeBackFrom(CChartContainer& working);
  // TakeBackFrom(working) and then next.LendTo(working), in one pass over
  // the events.
  void TakeBackAndLend(CChartContainer& working, CChartContainer& next);
  bool IsLent() const { return m_lent; }

  // Record: slot index, name, unique id, zoom, fit to window, kind, whether
  // an engine follows and its record, then the count of events and every
  // event's shown state in this chart (for an addition or deletion; a
  // change carries none, count 0). jread reads the payload and trailer
  // of a record whose header the caller read; the kind, when it differs,
  // gives the container a new engine; every shown state in the record is
  // read, those of events beyond the list's end are ignored. Nothing
  // changes unless the whole record was read; the slot index stays.
  bool jwrite(JOURNAL_OPERATIONS op) override;
  bool jread(JOURNAL_OPERATIONS& op) override;

 private:
  int m_nSlot = -1;
  std::string m_strName;
  int m_nKind = KvnTypes::KVN_RT_NONE;
  template <class Engine>
  Engine* OfKind(unsigned int kind) const {
    return !m_lent && m_engine && m_engine->GetID() == kind ? dynamic_cast<Engine*>(m_engine.get()) : nullptr;
  }

  std::unique_ptr<ChartEngine> m_engine;
  EVENT_ARRAY* m_pEvents = nullptr;
  std::int32_t m_nUniqueId = -1;
  float m_fZoom = 1.0f;
  bool m_bFitToWindow = false;
  bool m_shownStatesDirty = false;
  bool m_lent = false;
  int m_lentKind = KvnTypes::KVN_RT_NONE;
  // Exchanges engine, kind and every event's graphic event set with other.
  void SwapContents(CChartContainer& other);
  void SwapEngines(CChartContainer& other);
  // The working slot's set of one event made to match its engine's kind
  // (what a lent slot was given may be of another).
  static void MatchSet(cEVENT& event, int slot, KvnTypes::KVN_REPORT_TYPES kind);
};

class CChartStack : public cKVNobject {
 public:
  explicit CChartStack(EVENT_ARRAY* events);
  ~CChartStack() override;
  CChartStack(const CChartStack&) = delete;
  CChartStack& operator=(const CChartStack&) = delete;

  const char* whoAmI() const override { return "CChartStack"; }

  // The log told of charts added and removed, slides added, removed and
  // moved, and charts changed by journal records; null for none.
  void SetChangeLog(kvn::model::ModelChangeLog* log) { m_log = log; }
  kvn::model::ModelChangeLog* GetChangeLog() const { return m_log; }

  int Length() const { return m_charts.Length(); }
  CChartContainer& operator[](int position) { return m_charts[position]; }
  const CChartContainer& operator[](int position) const { return m_charts[position]; }
  EVENT_ARRAY* GetEventArray() const { return m_pEvents; }
  void SetEventArray(EVENT_ARRAY* events) { m_pEvents = events; }

  // The first container from position 0 with that name (ignoring case) or id.
  CChartContainer* Find(const char* name);
  CChartContainer* Find(std::int32_t uniqueId);
  int IndexOf(const CChartContainer* container) const;
  int IndexOf(const char* name);

  // A new chart of the kind at the position (appended for -1 or a position
  // past the end): a unique id, an engine, and a new graphic event set for
  // the chart in every event, shown. Null without an event list or when no
  // id or room is left.
  CChartContainer* Add(int kind, int position);
  // Removes the chart and its graphic event set from every event; ignored
  // for a position out of range.
  void Remove(int position);
  // By name, searched from position 1.
  void Remove(const char* name);
  // Removes every chart; the used ids become just -1.
  void Clear();
  // The charts of another stack, with every event given one set per chart.
  // Slides follow in the source's order, each showing the copy of its
  // chart with the source slide's settings.
  void copy(const CChartStack& source);
  void setAllChartsDirty(bool dirty);
  // Rebuilds the used-id list from the charts from position 1 (charts that
  // share an id keep it) and gives every chart without an id a new one.
  void SetChartIds();
  std::vector<std::int32_t> GetUsedIds() const;

  // ---- themeable charts: from position 1, with an engine, not a chronology
  int CountThemeableCharts() const;
  CChartContainer* GetFirstThemeableChart();
  // Sorted by name without regard to case.
  std::vector<CChartContainer*> GetThemableCharts();

  // ---- end-date connectors of flag charts, as one text
  // "DoubleConnectorFlags[", one character for position 0, then one for
  // every chart from position 1 that is not a chronology ("2" a flag chart
  // showing end-date connectors, "1" one that does not, "0" any other
  // chart), then "]".
  std::string BuildConnectorFlagsAsSingleString() const;
  // Applies such a text (nothing without the marker; a text that ends early
  // leaves the remaining charts as they are). Texts without the character
  // of position 0, written when position 0 was a chronology, are read too.
  void SetConnectorFlagsFromSingleString(const char* text);
  // Every flag chart from position 1 takes the connector look of its first
  // visible flag event as its master connector; a chart without events or
  // without a visible flag keeps its own.
  void SetMastConnectorPropertiesFromConnectors();

  // ---- slides: presentation order, apart from the chart order
  int GetSlideCount(bool shownOnly = false) const;
  // Null outside 0..count-1.
  CChartSlide* GetSlide(int index);
  CChartSlide* GetCurrSlide() { return GetSlide(m_nCurrentSlide); }
  int GetCurrentSlideIndex() const { return m_nCurrentSlide; }
  // Accepted for -1 (before the first) to the count (after the last).
  void SetCurrentSlide(int index);
  CChartSlide* GetFirstSlide(bool shownOnly);
  CChartSlide* GetLastSlide(bool shownOnly);
  // Null after the last slide (the current index is then the count).
  CChartSlide* GetNextSlide(bool shownOnly);
  // Slide 0 is returned whatever its shown flag, so a non-empty list never
  // runs out backwards.
  CChartSlide* GetPrevSlide(bool shownOnly);
  bool AtFirstSlide();
  bool AtLastSlide();
  // A new, shown slide for the chart at the index (negative or past the
  // end: appended); stepped by position for a project chart. Null for a
  // null chart or when the list cannot grow. The current index keeps
  // naming the slide it named.
  CChartSlide* InsertSlide(CChartContainer* chart, int index);
  CChartSlide* InsertSlide(const char* name, int index);
  // False for an index out of range. The current index keeps naming the
  // slide it named (the next one when that slide goes).
  bool RemoveSlide(int index);
  // Every slide of that container object; the number removed.
  int RemoveSlide(const CChartContainer* chart);
  // The slide goes to position to of the list without it (negative or past
  // the count: the end); the current index follows a moved current slide.
  bool MoveSlide(int from, int to);
  // The first slide whose chart has the chart's unique id (so the working
  // copy finds the current chart's slide); -1 when none.
  int GetSlideIndex(const CChartContainer* chart) const;
  int GetSlideIndex(const CChartSlide* slide) const { return m_slides.Offset(slide); }
  // Every chart from position 1 gets a slide; slides sharing a chart get
  // copies of it, the lowest slide index keeping the original.
  void FixSlides();

  // ---- journal
  // Record: current slide, then the entries (chart position or -1, slide
  // index or -1) for the dirty charts and slides: in slide order a slide of
  // a dirty chart or a dirty slide, then every dirty chart without a slide
  // (position 0 included). Per entry the chart's kind and its container's
  // record when it names a chart, then the slide's record when it names a
  // slide. An addition or deletion carries each chart whole; a change
  // carries the parts of each engine that are marked dirty, so an undo
  // step is the size of what changed.
  bool jwrite(JOURNAL_OPERATIONS op) override;
  // Not used: the stack reads through the form below.
  bool jread(JOURNAL_OPERATIONS& op) override;
  // Applies a record whose header the caller read: ADD adds charts (and
  // their slides), DELETE removes them, changes replace settings. position
  // receives the position of an added chart, else -1. False for a record
  // that does not fit the stack; an ADD or DELETE entry must name a chart.
  bool jread(JOURNAL_OPERATIONS& op, int& position);

 private:
  // A new id from the local time, unused in this stack; false when none is left.
  bool MakeUniqueId(std::int32_t& id);
  bool IsIdUsed(std::int32_t id) const;
  void ForgetId(std::int32_t id);
  // The container or its engine is marked changed.
  bool IsChartDirty(int position) const;

  ARRAY<CChartContainer> m_charts;
  ARRAY<CChartSlide> m_slides;
  std::int32_t m_nCurrentSlide = 0;
  EVENT_ARRAY* m_pEvents;
  ARRAY<long> m_usedIds;
  kvn::model::ModelChangeLog* m_log = nullptr;
};
