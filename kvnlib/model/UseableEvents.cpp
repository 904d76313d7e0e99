#include "kvnlib/model/UseableEvents.h"

#include <algorithm>
#include <numeric>

#include "kvnlib/model/EVENT_ARRAY.h"
#include "kvnlib/model/cEVENT.h"
#include "kvnlib/model/CGBaseEvent.h"
#include "kvnlib/model/UseableEventsStarts.h"
#include "kvnlib/base/TextCompare.h"

namespace {

// What the orderings need of one event, taken once per event so that the
// sorts compare plain values.
struct OrderKey {
  cEVENT* event = nullptr;
  tagBIGDATETIME start;        // the interpreted start
  tagBIGDATETIME exactStart;   // for the start-then-end order
  tagBIGDATETIME exactEnd;
  double top = 0;
  double left = 0;
  bool placed = false;  // the event has a graphic object in the chart
};

// -1, 0 or 1 by the graphic objects' top, then left edge; equal when either
// object is missing.
int ComparePosition(const OrderKey& a, const OrderKey& b) {
  if (!a.placed || !b.placed) return 0;
  if (a.top != b.top) return a.top < b.top ? -1 : 1;
  if (a.left != b.left) return a.left < b.left ? -1 : 1;
  return 0;
}

int Reverse(int c, bool descending) { return descending ? -c : c; }

// Whether an event may show: shown in the chart, dated, not ending before
// it starts, and within the frame (open on a side without a bound).
class FrameTest {
 public:
  FrameTest(const CFuzzyDateTime* start, const CFuzzyDateTime* end, bool ignoreEndDates)
      : m_hasLower(start != nullptr),
        m_hasUpper(end != nullptr),
        m_ignoreEndDates(ignoreEndDates),
        m_lower(start ? start->GetInterpretedLow() : tagBIGDATETIME()),
        m_upper(end ? end->GetInterpretedHigh() : tagBIGDATETIME()) {}

  bool operator()(cEVENT& event, int chart) const {
    if (!event.IsUseable(chart) || !event.HasDate() || event.HasNegativeDuration()) return false;
    const tagBIGDATETIME& start = event.start_date();
    const tagBIGDATETIME& end = event.end_date();
    const tagBIGDATETIME& e = m_ignoreEndDates ? start : end;
    if (m_hasLower && m_hasUpper) return start <= m_upper && e >= m_lower;
    if (m_hasLower) return start <= end && e >= m_lower;
    if (m_hasUpper) return start <= m_upper && e >= start;
    return true;
  }

 private:
  bool m_hasLower, m_hasUpper, m_ignoreEndDates;
  tagBIGDATETIME m_lower, m_upper;
};

// What the orderings need of one event of chart `chart`.
OrderKey MakeOrderKey(cEVENT* event, int chart, bool byInterpretedStart, UseableEventsStarts& starts) {
  OrderKey key;
  key.event = event;
  key.exactStart = event->start_date();
  key.exactEnd = event->end_date();
  if (byInterpretedStart) key.start = starts.Of(key.exactStart);
  const CGraphicEvs* set = event->GetGraphicEventSet(chart);
  if (const CGBaseEvent* gev = set ? set->Gev() : nullptr) {
    CTRect<double> r = gev->bounds();
    key.top = r.top;
    key.left = r.left;
    key.placed = true;
  }
  return key;
}

// -1, 0 or 1: by interpreted start (backwards when descending), then by
// position.
int CompareByStart(const OrderKey& a, const OrderKey& b, bool descending) {
  int c = Reverse(a.start.Compare(b.start, 0), descending);
  return c != 0 ? c : ComparePosition(a, b);
}

// -1, 0 or 1: by start, then end (backwards when descending), then by
// position.
int CompareByDates(const OrderKey& a, const OrderKey& b, bool descending) {
  int c = a.exactStart.Compare(b.exactStart, 0);
  if (c == 0) c = a.exactEnd.Compare(b.exactEnd, 0);
  c = Reverse(c, descending);
  return c != 0 ? c : ComparePosition(a, b);
}

}  // namespace

UseableEvents::UseableEvents(const UseableEvents& other) { *this = other; }

UseableEvents& UseableEvents::operator=(const UseableEvents& other) {
  if (&other == this) return *this;
  clear();
  if (other.m_pEvents) {
    set_events(other.m_pEvents);
    set_chart_index(other.m_nChart);
    set_time_frame(other.m_pStart.get(), other.m_pEnd.get());
  }
  return *this;
}

void UseableEvents::Invalidate() {
  m_pFramed.reset();
  m_byCategory.clear();
  m_builtOrder.clear();
  m_byCategoryMade = false;
  m_orderedBy = kReordered;
  m_orderIndex.clear();
  m_orderStarts.reset();
}

UseableEvents::~UseableEvents() { Unbind(); }

void UseableEvents::Unbind() {
  if (auto listeners = m_listeners.lock()) listeners->Disconnect(m_key);
  m_listeners.reset();
  m_key = -1;
}

void UseableEvents::set_events(EVENT_ARRAY* events) {
  Invalidate();
  if (events == m_pEvents) return;
  Unbind();
  m_pEvents = events;
  if (events == nullptr) return;
  m_listeners = events->GetClearListeners();
  if (auto listeners = m_listeners.lock()) m_key = listeners->Connect([this] { Invalidate(); });
}

void UseableEvents::set_chart_index(int chart) {
  Invalidate();
  m_nChart = chart;
}

void UseableEvents::set_time_frame(const CFuzzyDateTime* start, const CFuzzyDateTime* end) {
  Invalidate();
  m_pStart = start ? std::make_unique<CFuzzyDateTime>(*start) : nullptr;
  m_pEnd = end ? std::make_unique<CFuzzyDateTime>(*end) : nullptr;
}

void UseableEvents::clear() {
  Invalidate();
  m_pStart.reset();
  m_pEnd.reset();
  m_nChart = 0;
}

template <class Visit>
void UseableEvents::ShowQualifying(Visit visit) {
  const FrameTest qualifies(m_pStart.get(), m_pEnd.get(), m_bIgnoreEndDates);
  for (cEVENT& event : *m_pEvents) {
    CGraphicEvs* set = event.GetGraphicEventSet(m_nChart);
    CGBaseEvent* gev = set ? set->Gev() : nullptr;
    if (gev == nullptr) continue;
    gev->SetVisible(qualifies(event, m_nChart));
    if (gev->isVisible()) visit(event);
  }
}

void UseableEvents::Build() {
  Invalidate();
  m_pFramed = std::make_unique<ARRAY<cEVENT*>>(nullptr, 0, m_pEvents ? std::max(1, m_pEvents->Length()) : 1, false);
  if (m_pEvents == nullptr) return;

  ShowQualifying([this](cEVENT& event) {
    m_pFramed->Insert(&event, -1);
    m_builtOrder.push_back(&event);
  });
  m_orderedBy = kInBuiltOrder;
}

const ARRAY<cEVENT*>& UseableEvents::framed() {
  static const ARRAY<cEVENT*> kNone;
  if (m_pEvents == nullptr) return kNone;
  if (!m_pFramed) Build();
  return *m_pFramed;
}

int UseableEvents::Length() { return framed().Length(); }

cEVENT* UseableEvents::operator[](int index) {
  framed();
  return (*m_pFramed)[index];
}

const UseableEvents::CategoryMap& UseableEvents::events_by_category() {
  framed();
  // Most charts never ask: the groups are made on the first asking, from
  // the events in the order the list was built in.
  if (!m_byCategoryMade) {
    for (cEVENT* event : m_builtOrder) m_byCategory[event->Get(KvnTypes::EVENT_PROP_CATEGORY, 0)].push_back(event);
    m_byCategoryMade = true;
  }
  return m_byCategory;
}

void UseableEvents::sort(Compare compare) {
  if (m_pEvents == nullptr) return;
  framed();
  m_pFramed->Sort(compare);
  m_orderedBy = kReordered;
  m_orderIndex.clear();
  m_orderStarts.reset();
}

void UseableEvents::getGrouped(Compare compare, ARRAY<ARRAY<cEVENT*>>& groups) {
  groups.destroy();
  if (m_pEvents == nullptr) return;
  framed().GetGrouped(compare, groups);
}

void UseableEvents::resetOrder(int order, bool descending) {
  if (m_pEvents == nullptr) return;
  framed();
  const int n = m_pFramed->Length();
  if (n == 0) return;

  // Only the orders by event and by category compare the interpreted
  // starts (of events, and of their groups).
  const bool byInterpretedStart = order != ORDER_BY_DATES && order != ORDER_BY_POSITION;
  std::vector<OrderKey> keys;
  keys.reserve(static_cast<std::size_t>(n));
  auto kept = std::make_unique<UseableEventsStarts>();
  UseableEventsStarts& starts = *kept;
  for (int i = 0; i < n; ++i) keys.push_back(MakeOrderKey((*m_pFramed)[i], m_nChart, byInterpretedStart, starts));

  auto byStart = [descending](const OrderKey& a, const OrderKey& b) { return CompareByStart(a, b, descending); };
  auto byDates = [descending](const OrderKey& a, const OrderKey& b) { return CompareByDates(a, b, descending); };
  auto less = [](auto three) { return [three](const OrderKey& a, const OrderKey& b) { return three(a, b) < 0; }; };

  // Groups as ranges of one index vector.
  std::vector<std::size_t> index(keys.size());
  std::iota(index.begin(), index.end(), std::size_t{0});
  auto keyLess = [&keys](auto cmp) {
    return [&keys, cmp](std::size_t a, std::size_t b) { return cmp(keys[a], keys[b]); };
  };
  std::vector<std::pair<std::size_t, std::size_t>> groups;  // [first, end) in index

  switch (order) {
    case ORDER_BY_CATEGORY: {
      std::vector<std::string> names(keys.size());
      for (std::size_t i = 0; i < keys.size(); ++i) names[i] = keys[i].event->Get(KvnTypes::EVENT_PROP_CATEGORY, 0);
      std::stable_sort(index.begin(), index.end(), [&names](std::size_t a, std::size_t b) {
        return kvn::styles::CompareNoCase(names[a], names[b]) < 0;
      });
      std::size_t first = 0;
      for (std::size_t i = 1; i <= index.size(); ++i) {
        if (i == index.size() || kvn::styles::CompareNoCase(names[index[i - 1]], names[index[i]]) != 0) {
          std::stable_sort(index.begin() + static_cast<std::ptrdiff_t>(first),
                           index.begin() + static_cast<std::ptrdiff_t>(i), keyLess(less(byStart)));
          groups.emplace_back(first, i);
          first = i;
        }
      }
      break;
    }
    case ORDER_BY_DATES:
      std::stable_sort(index.begin(), index.end(), keyLess(less(byDates)));
      groups.emplace_back(0, index.size());
      break;
    case ORDER_BY_POSITION:
      std::stable_sort(index.begin(), index.end(),
                       keyLess([](const OrderKey& a, const OrderKey& b) { return ComparePosition(a, b) < 0; }));
      groups.emplace_back(0, index.size());
      break;
    default:
      std::stable_sort(index.begin(), index.end(), keyLess(less(byStart)));
      groups.emplace_back(0, index.size());
      break;
  }

  if (groups.size() > 1) {
    // Groups by the start of their first event; equal starts by the top of
    // the union of their events' rectangles.
    struct GroupKey {
      std::size_t first, end;
      tagBIGDATETIME start;
      double top;
      bool placed;
    };
    std::vector<GroupKey> gk;
    gk.reserve(groups.size());
    for (auto [first, end] : groups) {
      GroupKey g{first, end, keys[index[first]].start, 0, false};
      for (std::size_t i = first; i < end; ++i) {
        const OrderKey& k = keys[index[i]];
        if (!k.placed) continue;
        g.top = g.placed ? std::min(g.top, k.top) : k.top;
        g.placed = true;
      }
      gk.push_back(g);
    }
    std::stable_sort(gk.begin(), gk.end(), [descending](const GroupKey& a, const GroupKey& b) {
      int c = Reverse(a.start.Compare(b.start, 0), descending);
      if (c != 0) return c < 0;
      return a.placed && b.placed && a.top < b.top;
    });
    std::vector<std::size_t> ordered;
    ordered.reserve(index.size());
    for (const GroupKey& g : gk)
      ordered.insert(ordered.end(), index.begin() + static_cast<std::ptrdiff_t>(g.first),
                     index.begin() + static_cast<std::ptrdiff_t>(g.end));
    index.swap(ordered);
  }

  m_pFramed->Clear();
  for (std::size_t i : index) m_pFramed->Insert(keys[i].event, -1);
  // One reset straight from the built order can be checked later without
  // sorting again (StillAsBuilt); a list ordered twice cannot.
  if (m_orderedBy == kInBuiltOrder && (order == ORDER_BY_EVENT || order == ORDER_BY_DATES)) {
    m_orderedBy = order;
    m_orderedDescending = descending;
    m_orderIndex.assign(index.begin(), index.end());
    if (byInterpretedStart) m_orderStarts = std::move(kept);
  } else {
    m_orderedBy = kReordered;
    m_orderIndex.clear();
    m_orderStarts.reset();
  }
}

bool UseableEvents::StillAsBuilt(int order, bool descending) {
  if (m_pEvents == nullptr || !m_pFramed) return false;
  if (order != ORDER_BY_EVENT && order != ORDER_BY_DATES) return false;
  if (m_orderedBy != order || m_orderedDescending != descending) return false;
  const std::size_t n = m_builtOrder.size();
  if (m_orderIndex.size() != n || static_cast<std::size_t>(m_pFramed->Length()) != n) return false;

  // Past here events may have been shown or hidden: a list found stale is
  // dropped, to be built on its next use.
  auto Unbuilt = [this] {
    Invalidate();
    return false;
  };
  // The events that qualify now, in list order, must be the built ones;
  // each is shown or hidden as a build would.
  std::size_t next = 0;
  bool same = true;
  ShowQualifying([&](cEVENT& event) {
    if (next >= n || m_builtOrder[next] != &event) same = false;
    ++next;
  });
  if (!same || next != n) return Unbuilt();
  // Every listed event is one of the built ones, each once.
  for (std::size_t i = 0; i < n; ++i)
    if (m_orderIndex[i] >= n || (*m_pFramed)[static_cast<int>(i)] != m_builtOrder[m_orderIndex[i]]) return Unbuilt();

  // A stable sort of the built order gives the one sequence in which each
  // event comes before the next by the order, or ties with it and was
  // built before it.
  // The order's own interpretations of the starts serve once (an
  // interpretation depends on the start alone); they are let go after.
  const bool byInterpretedStart = order == ORDER_BY_EVENT;
  std::unique_ptr<UseableEventsStarts> known = std::move(m_orderStarts);
  if (!known) known = std::make_unique<UseableEventsStarts>();
  UseableEventsStarts& starts = *known;
  std::vector<OrderKey> keys;
  keys.reserve(n);
  for (cEVENT* event : m_builtOrder) {
    keys.push_back(MakeOrderKey(event, m_nChart, byInterpretedStart, starts));
    // Positions that do not compare (not a number) leave the sort's answer
    // to the sort.
    if (keys.back().top != keys.back().top || keys.back().left != keys.back().left) return Unbuilt();
  }
  for (std::size_t i = 1; i < n; ++i) {
    const std::size_t a = m_orderIndex[i - 1];
    const std::size_t b = m_orderIndex[i];
    const int c = byInterpretedStart ? CompareByStart(keys[a], keys[b], descending)
                                     : CompareByDates(keys[a], keys[b], descending);
    if (c > 0 || (c == 0 && a > b)) return Unbuilt();
  }
  // A build makes the category groups afresh when next asked for.
  m_byCategory.clear();
  m_byCategoryMade = false;
  return true;
}
