// Reads arbitrary bytes as an XML event file: through the importer as a
// ".xml" file into a small document (with the duplicate filter and the
// statistics log), and the same text straight through the parser, the
// event proxy and the attachment reader. Entries read are written back and
// read again: a value that was read must survive its own round trip.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

#include "fuzz/FuzzSupport.h"
#include "kvnlib/model/AttachmentXmlProxy.h"
#include "kvnlib/model/CAttachment.h"
#include "kvnlib/model/CEventFieldDesc.h"
#include "kvnlib/model/EVENT_ARRAY.h"
#include "kvnlib/exchange/EventImporter.h"
#include "kvnlib/model/EventXmlParser.h"
#include "kvnlib/exchange/EventXmlProxy.h"
#include "kvnlib/model/cEVENT.h"
#include "kvnlib/base/cKVNobject.h"
#include "platform/win/MessageBoxService.h"

namespace {

void ThroughImporter(const std::uint8_t* data, std::size_t size) {
  static const std::string source = fuzzing::TempPath("events.xml");
  static const std::string errors = fuzzing::TempPath("events.err");
  static const std::string log = fuzzing::TempPath("events.log");
  if (!fuzzing::WriteFile(source, data, size)) return;
  EVENT_ARRAY document(100, 10);
  {
    cEVENT event(&document.Schema());
    event.Set(KvnTypes::EVENT_PROP_TITLE, "Existing");
    event.Set(KvnTypes::EVENT_PROP_START_DATE, "1 Jan 1900");
    document.Insert(event, -1);
  }
  EventImporter importer(source.c_str(), errors.c_str());
  importer.importIntoDocument(document, nullptr, 0, log.c_str());
}

// The pairs of a row read back from their own entry must come back alike
// (an element whose name holds a NUL byte names no field and is not
// written).
void RoundTrip(CEventRecordDesc& schema, const ARRAY<int>& rowIds, const ARRAY<std::string>& rowValues) {
  ARRAY<int> ids;
  ARRAY<std::string> values;
  for (int i = 0; i < rowIds.Length() && i < rowValues.Length(); ++i) {
    if (rowIds[i] < 0) continue;
    ids.Insert(rowIds[i], -1);
    values.Insert(rowValues[i], -1);
  }
  std::string entry;
  if (!EventXmlParser::toXML(&schema, ids, values, entry)) return;
  ARRAY<int> againIds;
  ARRAY<std::string> againValues;
  EventXmlParser::Resolve resolve;
  resolve.addFields = false;
  if (!EventXmlParser::readEntry(entry, &schema, resolve, againIds, againValues)) {
    if (ids.Length() == 0) return;
    std::abort();
  }
  if (againIds.Length() != ids.Length()) std::abort();
  for (int i = 0; i < ids.Length(); ++i)
    if (againIds[i] != ids[i] || againValues[i] != values[i]) std::abort();
}

// Each entry's rows read from the marks of one pass over its tags must be
// those the element-by-element walk reads, new fields numbered alike.
void MarkedAsWalked(const std::string& text) {
  using Rows = std::vector<std::pair<std::vector<int>, std::vector<std::string>>>;
  auto read = [&text](bool plain) {
    CEventFieldDesc::reset_NextUid(0);
    EVENT_ARRAY list(100, 10);
    Rows rows;
    auto entry = [&rows](const int* ids, std::vector<std::string>& values, int count) {
      rows.emplace_back(std::vector<int>(ids, ids + count),
                        std::vector<std::string>(values.begin(), values.begin() + count));
      return true;
    };
    const int read = plain ? EventXmlParser::forEachRowPlain(text, &list.Schema(), entry)
                           : EventXmlParser::forEachRow(text, &list.Schema(), entry);
    if (read < 0 || static_cast<std::size_t>(read) != rows.size()) std::abort();
    return rows;
  };
  if (read(true) != read(false)) std::abort();
}

void ThroughParser(const std::string& text) {
  EVENT_ARRAY list(100, 10);
  std::string content = text;
  EventXmlParser::stripComments(content);
  EventXmlParser::stripWhitespace(content);
  ARRAY<ARRAY<int>> idRows;
  ARRAY<ARRAY<std::string>> valueRows;
  EventXmlParser::fromXML(content, &list.Schema(), idRows, valueRows);
  for (int r = 0; r < idRows.Length() && r < valueRows.Length() && r < 50; ++r)
    RoundTrip(list.Schema(), idRows[r], valueRows[r]);

  cEVENT event(&list.Schema());
  EventXmlProxy proxy(&event, nullptr);
  proxy.fromXml(text.c_str());

  ARRAY<CAttachment> attachments;
  AttachmentXmlProxy::fromXml(text.c_str(), &attachments);
  const std::string written = AttachmentXmlProxy::toXml(&attachments);
  ARRAY<CAttachment> again;
  if (attachments.Length() > 0 && !AttachmentXmlProxy::fromXml(written.c_str(), &again)) std::abort();

  std::string upper = text;
  EventXmlParser::uppercaseEntities(upper);
  std::string name;
  EventXmlParser::getNextFieldName(text, name);

  MarkedAsWalked(text);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size > 64 * 1024) return 0;
  fuzzing::FixedDateEnvironment();
  // Fields added by an earlier input must not change the numbers of this one's.
  CEventFieldDesc::reset_NextUid(0);
  cKVNobjectDisableJournal quiet;
  ThroughImporter(data, size);
  ThroughParser(std::string(reinterpret_cast<const char*>(data), size));
  // The headless message boxes keep what they were asked to show.
  kvn::ClearRecordedMessages();
  return 0;
}
