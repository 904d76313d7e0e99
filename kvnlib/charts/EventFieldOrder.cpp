/*
 * Reduces each event's field to a small key once, so that a sort compares keys without going back
 * to the records.
 */
#include "kvnlib/charts/EventFieldOrder.h"

#include <strings.h>

#include <cstdlib>

#include "kvnlib/base/KvnTypes.h"
#include "kvnlib/model/CEventRecord.h"

namespace kvn::charts {

bool IsTextFieldOrder(int id) {
  // Start and end dates (and their parts) compare as instants.
  if (KvnTypes::IsDateProperty(id)) return false;
  switch (id) {
    case KvnTypes::EVENT_PROP_ATTACHMENTS:
    case KvnTypes::EVENT_PROP_DURATION:
    case KvnTypes::EVENT_PROP_GRID_POS:
      return false;
    default:
      return id >= 0;
  }
}

EventFieldKey MakeEventFieldKey(const cEVENT& event, int id) {
  EventFieldKey key;
  const auto field = static_cast<std::uint32_t>(id);
  const char* text = event.Fields().GetValue(field);
  // An empty value stays null like a missing one; otherwise the key borrows the pointer, so the
  // event's text must outlive it.
  if (text != nullptr && *text != '\0') {
    key.text = text;
    key.number = std::atoll(text);
  }
  key.isId = event.Fields().IsId(field);
  return key;
}

int CompareEventFieldKeys(const EventFieldKey& a, const EventFieldKey& b) {
  // Missing values tie with each other and come before any text, even for ids.
  if (a.text == nullptr) return b.text == nullptr ? 0 : -1;
  if (b.text == nullptr) return 1;
  // The first event's schema decides whether both read as numbers.
  if (a.isId) return a.number < b.number ? -1 : (a.number > b.number ? 1 : 0);
  // Case is ignored: "Alpha" and "ALPHA" tie.
  const int c = strcasecmp(a.text, b.text);
  return c < 0 ? -1 : (c > 0 ? 1 : 0);
}

}  // namespace kvn::charts
