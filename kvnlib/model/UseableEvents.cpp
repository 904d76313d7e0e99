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

void UseableEvents::Build() {
  Invalidate();
  m_pFramed = std::make_unique<ARRAY<cEVENT*>>(nullptr, 0, m_pEvents ? std::max(1, m_pEvents->Length()) : 1, false);
  if (m_pEvents == nullptr) return;

  const bool hasLower = m_pStart != nullptr;
  const bool hasUpper = m_pEnd != nullptr;
  const tagBIGDATETIME lower = hasLower ? m_pStart->GetInterpretedLow() : tagBIGDATETIME();
  const tagBIGDATETIME upper = hasUpper ? m_pEnd->GetInterpretedHigh() : tagBIGDATETIME();

  for (cEVENT& event : *m_pEvents) {
    CGraphicEvs* set = event.GetGraphicEventSet(m_nChart);
    CGBaseEvent* gev = set ? set->Gev() : nullptr;
    if (gev == nullptr) continue;
    bool qualifies = event.IsUseable(m_nChart) && event.HasDate() && !event.HasNegativeDuration();
    if (qualifies) {
      const tagBIGDATETIME& start = event.start_date();
      const tagBIGDATETIME& end = event.end_date();
      const tagBIGDATETIME& e = m_bIgnoreEndDates ? start : end;
      if (hasLower && hasUpper)
        qualifies = start <= upper && e >= lower;
      else if (hasLower)
        qualifies = start <= end && e >= lower;
      else if (hasUpper)
        qualifies = start <= upper && e >= start;
    }
    gev->SetVisible(qualifies);
    if (!gev->isVisible()) continue;
    m_pFramed->Insert(&event, -1);
    m_builtOrder.push_back(&event);
  }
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
  std::vector<OrderKey> keys(static_cast<std::size_t>(n));
  UseableEventsStarts starts;
  for (int i = 0; i < n; ++i) {
    OrderKey& key = keys[static_cast<std::size_t>(i)];
    key.event = (*m_pFramed)[i];
    key.exactStart = key.event->start_date();
    key.exactEnd = key.event->end_date();
    if (byInterpretedStart) key.start = starts.Of(key.exactStart);
    const CGraphicEvs* set = key.event->GetGraphicEventSet(m_nChart);
    if (const CGBaseEvent* gev = set ? set->Gev() : nullptr) {
      CTRect<double> r = gev->bounds();
      key.top = r.top;
      key.left = r.left;
      key.placed = true;
    }
  }

  auto byStart = [descending](const OrderKey& a, const OrderKey& b) {
    int c = Reverse(a.start.Compare(b.start, 0), descending);
    return c != 0 ? c : ComparePosition(a, b);
  };
  auto byDates = [descending](const OrderKey& a, const OrderKey& b) {
    int c = a.exactStart.Compare(b.exactStart, 0);
    if (c == 0) c = a.exactEnd.Compare(b.exactEnd, 0);
    c = Reverse(c, descending);
    return c != 0 ? c : ComparePosition(a, b);
  };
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
}
