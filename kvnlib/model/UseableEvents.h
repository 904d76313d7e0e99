#pragma once
// The events one chart may show: the document's events that are shown in
// the chart, have a date, do not end before they start and lie in the
// chart's time frame, in the order in which the chart draws and steps
// through them, and grouped by category name (the names as they are when
// the groups are first asked for after a build).
//
// The list is built on first use after any of its inputs changed (event
// list, chart index, time frame). Building it also switches every event's
// graphic object in that chart visible or invisible. The event pointers
// point into the event list, which must outlive the built list.
#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "kvnlib/foundation/ARRAY.h"
#include "kvnlib/foundation/CFuzzyDateTime.h"
#include "kvnlib/base/ListenerList.h"
#include "kvnlib/model/UseableEventsStarts.h"

class cEVENT;
class EVENT_ARRAY;

class UseableEvents {
 public:
  // Order rules of resetOrder.
  enum ORDER : int {
    ORDER_BY_EVENT = 0,     // by interpreted start
    ORDER_BY_CATEGORY = 1,  // grouped by category (no regard to case), each group by start
    ORDER_BY_DATES = 2,     // by start, then end
    ORDER_BY_POSITION = 3,  // by the graphic object's top, then left edge
  };
  using Compare = ARRAY<cEVENT*>::CompareFunction;
  using CategoryMap = std::map<std::string, std::vector<cEVENT*>>;

  UseableEvents() = default;
  UseableEvents(const UseableEvents& other);
  // The inputs (event list, chart index, frame); not the end-date flag,
  // which the owner sets before every rebuild.
  UseableEvents& operator=(const UseableEvents& other);
  virtual ~UseableEvents();

  // The built list is dropped whenever the list's events are freed.
  void set_events(EVENT_ARRAY* events);
  EVENT_ARRAY* events() const { return m_pEvents; }
  void set_chart_index(int chart);
  // The chart's graphic event sets moved to another index with the chart:
  // the built list stays as it is and reads them there.
  void MoveToChartIndex(int chart) { m_nChart = chart; }
  int chart_index() const { return m_nChart; }
  // Copies of the bounds given; null leaves that side open.
  void set_time_frame(const CFuzzyDateTime* start, const CFuzzyDateTime* end);
  bool has_time_frame() const { return m_pStart != nullptr || m_pEnd != nullptr; }
  const CFuzzyDateTime* frame_start() const { return m_pStart.get(); }
  const CFuzzyDateTime* frame_end() const { return m_pEnd.get(); }
  // Drops the bounds and the built list; chart index 0. The event list and
  // the end-date flag stay.
  void clear();

  // When set, an event's start stands in for its end in the frame test.
  bool ignore_end_dates() const { return m_bIgnoreEndDates; }
  void set_ignore_end_dates(bool ignore) { m_bIgnoreEndDates = ignore; }

  int Length();
  // Whether the list is built now (it is built on first use).
  bool built() const { return m_pFramed != nullptr; }
  // Unchecked.
  cEVENT* operator[](int index);
  // The built list itself.
  const ARRAY<cEVENT*>& framed();
  const CategoryMap& events_by_category();

  // Sorts the built list with the compare function.
  void sort(Compare compare);
  // The built list sorted by compare (kept as it is without one) and cut
  // into runs of events that compare equal.
  void getGrouped(Compare compare, ARRAY<ARRAY<cEVENT*>>& groups);
  // Reorders the built list by one of the ORDER rules (any other value
  // orders by event); dates run backwards when descending is set. Ties are
  // broken by position, never reversed.
  void resetOrder(int order, bool descending);
  // Whether the built list is what a fresh build ordered once by order
  // (by event or by dates) would make of the events as they are now; the
  // check shows and hides the events as that build would and forgets the
  // category groups. False for any other order or a list sorted since, and
  // when an event no longer qualifies, a new one does or the order would
  // swap a pair: the list is then dropped, to be built on its next use.
  bool StillAsBuilt(int order, bool descending);

 private:
  void Invalidate();
  void Build();
  void Unbind();
  // Shows each event of the chart that is in the time frame and hides the
  // others, calling visit with each shown one in list order.
  template <class Visit>
  void ShowQualifying(Visit visit);

  std::unique_ptr<ARRAY<cEVENT*>> m_pFramed;
  // The built list in the order it was built in (sorting reorders the
  // list), and its groups by category once asked for.
  std::vector<cEVENT*> m_builtOrder;
  CategoryMap m_byCategory;
  bool m_byCategoryMade = false;
  // How the built list came to its order: kInBuiltOrder right after a
  // build; the order rule (and direction) of one reset from there, with
  // m_orderIndex giving each place's index in m_builtOrder; kReordered
  // once sorted otherwise.
  static constexpr int kInBuiltOrder = -1;
  static constexpr int kReordered = -2;
  int m_orderedBy = kReordered;
  bool m_orderedDescending = false;
  std::vector<std::uint32_t> m_orderIndex;
  // The starts that order worked out, for the one check that may follow.
  std::unique_ptr<UseableEventsStarts> m_orderStarts;
  EVENT_ARRAY* m_pEvents = nullptr;
  std::int32_t m_nChart = 0;
  std::unique_ptr<CFuzzyDateTime> m_pStart;
  std::unique_ptr<CFuzzyDateTime> m_pEnd;
  bool m_bIgnoreEndDates = false;
  std::weak_ptr<ListenerList<>> m_listeners;
  std::int64_t m_key = -1;
};
