/*
 * Turns one event into an XML entry and back by pairing a list of field ids with a list of texts,
 * leaving the XML to EventXmlParser and the field values to the inherited string conversions.
 */
#include "kvnlib/exchange/EventXmlProxy.h"

#include "kvnlib/model/EventXmlParser.h"
#include "kvnlib/model/cEVENT.h"

std::string EventXmlProxy::toXml(const ARRAY<int>& ids) const {
  std::string out;
  if (event() == nullptr) return out;
  ARRAY<std::string> texts;
  toString(ids, texts, false);
  EventXmlParser::toXML(event()->GetEventRecordDesc(), ids, texts, out);
  return out;
}

bool EventXmlProxy::fromXml(const char* text) {
  if (event() == nullptr || text == nullptr) return false;
  // The clean-up passes below edit their argument in place, so they get a copy.
  std::string work(text);
  EventXmlParser::stripComments(work);
  EventXmlParser::uppercaseEntities(work);
  EventXmlParser::stripWhitespace(work);
  EventXmlParser::Resolve resolve;
  resolve.ignoreCase = true;
  resolve.addFields = false;
  ARRAY<int> ids;
  ARRAY<std::string> values;
  if (!EventXmlParser::readEntry(work, event()->GetEventRecordDesc(), resolve, ids, values)) return false;
  if (ids.Length() != values.Length()) return false;
  return fromString(ids, values);
}
