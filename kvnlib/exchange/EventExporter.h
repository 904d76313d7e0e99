#pragma once
// Writes events to a stream, one per line, with a fixed separator and a
// fixed list of field ids: as delimited text (the line of
// EventDelimitedStringProxy) or as XML event entries (an event file starts
// with a line naming its source, then one "<Entry>" element a line).
#include <ostream>
#include <string>

#include "kvnlib/foundation/ARRAY.h"
#include "kvnlib/model/EventTextCodes.h"

class cEVENT;

class EventExporter {
 public:
  // Keeps the separator and a copy of the count ids.
  EventExporter(int separator, const int* ids, int count);
  EventExporter(const EventExporter&) = default;
  EventExporter& operator=(const EventExporter&) = default;
  virtual ~EventExporter() = default;

  int seperator() const { return m_separator; }
  const ARRAY<int>& fields() const { return m_fields; }

  // The event's delimited line and a line feed. EXPORT_FAILED, nothing
  // written, when the stream is not good; also when writing fails.
  EXPORT_CODE ExportEvent(cEVENT* event, std::ostream& out) const;
  // The event's "<Entry>" element and a line feed; the separator is not
  // used.
  EXPORT_CODE ExportEventXml(cEVENT* event, std::ostream& out) const;
  // The first line of an XML event file: the name of the source the events
  // came from (line breaks become spaces).
  static EXPORT_CODE WriteXmlHeader(const char* sourceName, std::ostream& out);

 private:
  static EXPORT_CODE WriteLine(const std::string& line, std::ostream& out);

  int m_separator;
  ARRAY<int> m_fields;
};
