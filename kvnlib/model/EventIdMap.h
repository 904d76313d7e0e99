#pragma once
// Short text ids for events, unique within one map, and the event of an
// id. An event's id is the decimal text of its journal object id (the next
// free number when another event of the map holds that text), so an id
// never comes to name another event once its own is gone: the map checks
// the object id on every look-up, and a map bound to an event list is
// emptied when the list's events are freed. Ids live only as long as the
// map; no file stores them.
#include <cstdint>
#include <map>
#include <memory>
#include <string>

#include "kvnlib/base/ListenerList.h"

class cEVENT;
class EVENT_ARRAY;

class EventIdMap {
 public:
  // Bound to the list when one is given: emptied whenever its events go.
  explicit EventIdMap(const EVENT_ARRAY* list = nullptr);
  EventIdMap(const EventIdMap& other);
  EventIdMap& operator=(const EventIdMap& other);
  virtual ~EventIdMap();

  bool isEmpty() const { return m_ids.empty(); }
  std::size_t size() const { return m_ids.size(); }
  // The event's id (the same id for the same event every time); the empty
  // text for a null event.
  std::string add(cEVENT* event);
  // The event of the id, or null when the id is unknown or its event is no
  // longer the one it was given to.
  cEVENT* get(const char* id) const;
  cEVENT* get(const std::string& id) const;
  bool exists(const char* id) const { return get(id) != nullptr; }
  bool exists(const std::string& id) const { return get(id) != nullptr; }
  void clear() { m_ids.clear(); }

 private:
  struct Entry {
    cEVENT* event;
    std::uint32_t objectId;  // the event's object id when it was added
  };
  std::string generateUniqueId(const cEVENT* event) const;
  void Bind(const EVENT_ARRAY* list);
  void Unbind();

  std::map<std::string, Entry> m_ids;
  std::weak_ptr<ListenerList<>> m_listeners;
  std::int64_t m_key = -1;
};
