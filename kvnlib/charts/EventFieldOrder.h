#pragma once
// Stable orders of many events by one of their fields. A chart sorts its
// tasks or rows by a field the user chose; comparing two events looks the
// field up in both records, and a sort of n events makes n log n such
// comparisons, each reaching into two scattered records. Here a text
// field's value is looked up once per event and the sort compares the
// values taken; any other property (dates, duration, attachments, grid
// position) is compared by the events themselves. Either way the order is
// exactly that of std::stable_sort with cEVENT::Compare(other, id, 0).
#include <algorithm>
#include <cstddef>
#include <utility>
#include <vector>

#include "kvnlib/model/cEVENT.h"

namespace kvn::charts {

// The value of a text field as the comparison of two events sees it.
struct EventFieldKey {
  const char* text = nullptr;  // null for a missing or empty value
  long long number = 0;        // the value read as an integer
  bool isId = false;           // the event's schema counts the field as an id
};

// Whether cEVENT::Compare(other, id, 0) compares the events' stored texts
// of field id (and nothing else).
bool IsTextFieldOrder(int id);

EventFieldKey MakeEventFieldKey(const cEVENT& event, int id);

// -1, 0 or 1 as cEVENT::Compare(b's event, id, 0) of a's event answers for
// a text field.
int CompareEventFieldKeys(const EventFieldKey& a, const EventFieldKey& b);

// Stable-sorts items by field id of their events (descending reverses each
// comparison, ties keep their order either way); eventOf gives an item's
// event, which must not be null.
template <class Item, class EventOf>
void StableSortByEventField(std::vector<Item>& items, int id, bool descending, EventOf eventOf) {
  if (!IsTextFieldOrder(id)) {
    std::stable_sort(items.begin(), items.end(), [&](const Item& a, const Item& b) {
      const int c = eventOf(a)->Compare(*eventOf(b), id, 0);
      return descending ? c > 0 : c < 0;
    });
    return;
  }
  std::vector<std::pair<EventFieldKey, Item>> keyed;
  keyed.reserve(items.size());
  for (Item& item : items) keyed.emplace_back(MakeEventFieldKey(*eventOf(item), id), std::move(item));
  std::stable_sort(keyed.begin(), keyed.end(), [descending](const auto& a, const auto& b) {
    const int c = CompareEventFieldKeys(a.first, b.first);
    return descending ? c > 0 : c < 0;
  });
  for (std::size_t i = 0; i < items.size(); ++i) items[i] = std::move(keyed[i].second);
}

}  // namespace kvn::charts
