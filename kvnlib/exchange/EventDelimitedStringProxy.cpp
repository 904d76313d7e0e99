/*
 * Converts between an event and one delimited line: EventDelParser splits or joins the fields,
 * while the inherited fromString and toString move the texts into and out of the event, each text
 * paired with its id by position.
 */
#include "kvnlib/exchange/EventDelimitedStringProxy.h"

#include "kvnlib/model/EventDelParser.h"
#include "kvnlib/base/KvnTypes.h"

bool EventDelimitedStringProxy::IsDateProperty(int id) { return KvnTypes::IsDateProperty(id); }

EventDelimitedStringProxy::ERROR_CODE EventDelimitedStringProxy::fromDelimitedString(const char* line,
                                                                                    const ARRAY<int>& ids,
                                                                                    const char* delimiters) {
  EventDelParser parser(delimiters, true);
  ARRAY<std::string> texts;
  // A failed split returns before any field is set, so the event keeps its values.
  if (!parser.fromDel(line, ids, texts)) return SPLIT_FAILED;
  ERROR_CODE result = SUCCESS;
  for (int i = 0; i < texts.Length(); ++i)
    if (!fromString(ids[i], texts[i].c_str()) && IsDateProperty(ids[i])) result = BAD_DATE;
  return result;
}

std::string EventDelimitedStringProxy::toDelimitedString(const ARRAY<int>& ids, int delimiter) const {
  ARRAY<std::string> texts;
  toString(ids, texts, false);
  std::string line;
  EventDelParser(delimiter, true).toDel(ids, texts, line);
  return line;
}
