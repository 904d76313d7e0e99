/*
 * Turns one event at a time into a line on the caller's stream. Both export methods build the
 * whole text through a temporary proxy before WriteLine touches the stream, so a
 * CReadWriteException thrown while building leaves no partial line behind.
 */
#include "kvnlib/exchange/EventExporter.h"

#include "kvnlib/foundation/CReadWriteException.h"
#include "kvnlib/exchange/EventDelimitedStringProxy.h"
#include "kvnlib/exchange/EventXmlProxy.h"

EventExporter::EventExporter(int separator, const int* ids, int count) : m_separator(separator) {
  // A null or empty id list leaves m_fields empty.
  if (ids != nullptr && count > 0) m_fields.Insert(ids, count, 0);
}

EXPORT_CODE EventExporter::WriteLine(const std::string& line, std::ostream& out) {
  out.write(line.data(), static_cast<std::streamsize>(line.size()));
  out.put('\n');
  return out.good() ? EXPORT_OK : EXPORT_FAILED;
}

EXPORT_CODE EventExporter::ExportEvent(cEVENT* event, std::ostream& out) const {
  if (!out.good()) return EXPORT_FAILED;
  try {
    return WriteLine(EventDelimitedStringProxy(event, nullptr).toDelimitedString(m_fields, m_separator), out);
  } catch (const CReadWriteException&) {
    return EXPORT_FAILED;
  }
}

EXPORT_CODE EventExporter::ExportEventXml(cEVENT* event, std::ostream& out) const {
  if (!out.good()) return EXPORT_FAILED;
  try {
    return WriteLine(EventXmlProxy(event, nullptr).toXml(m_fields), out);
  } catch (const CReadWriteException&) {
    return EXPORT_FAILED;
  }
}

EXPORT_CODE EventExporter::WriteXmlHeader(const char* sourceName, std::ostream& out) {
  if (!out.good()) return EXPORT_FAILED;
  std::string line = sourceName ? sourceName : "";
  // A break left in the name would push part of it onto the entries' lines; "a\r\nb" becomes "a",
  // two spaces, "b".
  for (char& c : line)
    if (c == '\n' || c == '\r') c = ' ';
  return WriteLine(line, out);
}
