#pragma once
// One event as an "<Entry>" element and back, through the event's own field
// schema and the text forms of EventStringProxy.
#include <string>

#include "kvnlib/foundation/ARRAY.h"
#include "kvnlib/model/EventStringProxy.h"

class EventXmlProxy : public EventStringProxy {
 public:
  using EventStringProxy::EventStringProxy;

  // The entry of the event's texts for the ids (present as a date, not as
  // "TODAY"), named from the event's schema.
  std::string toXml(const ARRAY<int>& ids) const;
  // Reads one entry and sets its fields on the event. Element names are
  // resolved against the event's own schema without regard to case;
  // unknown names are skipped (the schema does not grow). False without an
  // event, for an entry that cannot be read, or when a field cannot be set.
  bool fromXml(const char* text);
};
