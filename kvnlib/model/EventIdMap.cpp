/*
 * Turns events into text ids and back through one ordered map, where each entry pairs the event
 * with the object id it had when added. A map built on an event list registers a callback there
 * that empties it, and a copy registers a callback of its own. The listeners are held by a weak
 * reference, so the list may go before the map.
 */
#include "kvnlib/model/EventIdMap.h"

#include "kvnlib/model/EVENT_ARRAY.h"
#include "kvnlib/model/cEVENT.h"

EventIdMap::EventIdMap(const EVENT_ARRAY* list) { Bind(list); }

EventIdMap::EventIdMap(const EventIdMap& other) : m_ids(other.m_ids) {
  if (auto listeners = other.m_listeners.lock()) {
    m_listeners = listeners;
    m_key = listeners->Connect([this] { clear(); });
  }
}

EventIdMap& EventIdMap::operator=(const EventIdMap& other) {
  if (&other == this) return *this;
  // Must run before m_key is overwritten below, or the old list would keep a callback to this map
  // that nothing could disconnect.
  Unbind();
  m_ids = other.m_ids;
  if (auto listeners = other.m_listeners.lock()) {
    m_listeners = listeners;
    m_key = listeners->Connect([this] { clear(); });
  }
  return *this;
}

EventIdMap::~EventIdMap() { Unbind(); }

void EventIdMap::Bind(const EVENT_ARRAY* list) {
  if (list == nullptr) return;
  m_listeners = list->GetClearListeners();
  if (auto listeners = m_listeners.lock()) m_key = listeners->Connect([this] { clear(); });
}

void EventIdMap::Unbind() {
  if (auto listeners = m_listeners.lock()) listeners->Disconnect(m_key);
  m_listeners.reset();
  m_key = -1;
}

std::string EventIdMap::generateUniqueId(const cEVENT* event) const {
  auto number = static_cast<std::int32_t>(event->getId());
  for (;;) {
    std::string id = std::to_string(number);
    auto it = m_ids.find(id);
    if (it == m_ids.end() || it->second.event == event) return id;
    // With "7" held by another event the next try is "8". Object id 4294967295 starts as "-1" and
    // goes on to "0"; the unsigned addition lets the number wrap without signed overflow.
    number = static_cast<std::int32_t>(static_cast<std::uint32_t>(number) + 1u);
  }
}

std::string EventIdMap::add(cEVENT* event) {
  if (event == nullptr) return std::string();
  std::string id = generateUniqueId(event);
  m_ids[id] = Entry{event, event->getId()};
  return id;
}

cEVENT* EventIdMap::get(const std::string& id) const {
  auto it = m_ids.find(id);
  if (it == m_ids.end()) return nullptr;
  // An event whose storage another event has taken over carries another
  // object id.
  return it->second.event->getId() == it->second.objectId ? it->second.event : nullptr;
}

cEVENT* EventIdMap::get(const char* id) const { return id ? get(std::string(id)) : nullptr; }
