// Reads arbitrary bytes as a delimited text event file. The first byte
// chooses how many columns there are, the next ones which field each
// column fills and which file extension the importer sees; the rest is the
// file. It goes through the importer into a small document (with the
// duplicate filter and the statistics log), through the record reader of
// the splitter on a stream, and line by line through the splitter and the
// event proxy.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "fuzz/FuzzSupport.h"
#include "kvnlib/model/CEventFieldDesc.h"
#include "kvnlib/model/EVENT_ARRAY.h"
#include "kvnlib/model/EventDelParser.h"
#include "kvnlib/exchange/EventDelimitedStringProxy.h"
#include "kvnlib/exchange/EventImporter.h"
#include "kvnlib/model/cEVENT.h"
#include "kvnlib/base/cKVNobject.h"
#include "platform/win/MessageBoxService.h"

namespace {

// The fields a column may fill: every kind of built-in property and two
// fields of the user's.
constexpr int kFieldIds[] = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 13, 14, 15, 16, 18, 19, 256, 257};
constexpr const char* kExtensions[] = {"csv", "txt", "tab", "asc"};
constexpr const char* kDelimiterSets[] = {"\t,", ",", "\t", ";,", " "};

void ThroughImporter(const std::string& extension, const std::vector<int>& ids, std::string_view text) {
  const std::string source = fuzzing::TempPath("events." + extension);
  static const std::string errors = fuzzing::TempPath("events.err");
  static const std::string log = fuzzing::TempPath("events.log");
  if (!fuzzing::WriteFile(source, text.data(), text.size())) return;
  EVENT_ARRAY document(100, 10);
  document.Schema().Add(CEventFieldDesc("Cost", 256));
  document.Schema().Add(CEventFieldDesc("Place", 257));
  {
    cEVENT event(&document.Schema());
    event.Set(KvnTypes::EVENT_PROP_TITLE, "Existing");
    event.Set(KvnTypes::EVENT_PROP_START_DATE, "1 Jan 1900");
    document.Insert(event, -1);
  }
  EventImporter importer(source.c_str(), errors.c_str());
  importer.importIntoDocument(document, ids.data(), static_cast<int>(ids.size()), log.c_str());
  std::remove(source.c_str());
}

void ThroughStream(const EventDelParser& parser, std::string_view text) {
  if (text.empty()) return;
  std::FILE* stream = fmemopen(const_cast<char*>(text.data()), text.size(), "r");
  if (stream == nullptr) return;
  std::string record;
  for (int n = 0; n < 10000 && parser.readRecord(stream, record) == 1; ++n) {
  }
  std::fclose(stream);
}

void ThroughLines(const EventDelParser& parser, const char* delimiters, const ARRAY<int>& ids, std::string_view text) {
  EVENT_ARRAY list(100, 10);
  list.Schema().Add(CEventFieldDesc("Cost", 256));
  cEVENT event(&list.Schema());
  EventDelimitedStringProxy proxy(&event, nullptr);
  std::size_t from = 0;
  for (int n = 0; n < 64 && from <= text.size(); ++n) {
    std::size_t end = text.find('\n', from);
    if (end == std::string_view::npos) end = text.size();
    const std::string line(text.substr(from, end - from));
    from = end + 1;
    parser.countTokens(line.c_str());
    ARRAY<std::string> texts;
    if (parser.fromDel(line.c_str(), ids, texts)) {
      std::string written;
      parser.toDel(ids, texts, written);
      ARRAY<std::string> again;
      parser.fromDel(written.c_str(), ids, again);
    }
    proxy.fromDelimitedString(line.c_str(), ids, delimiters);
    proxy.toDelimitedString(ids, ',');
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size > 64 * 1024) return 0;
  fuzzing::FixedDateEnvironment();
  // Fields added by an earlier input must not change the numbers of this one's.
  CEventFieldDesc::reset_NextUid(0);
  cKVNobjectDisableJournal quiet;
  fuzzing::Input input(data, size);
  const int columns = 1 + input.Byte() % 8;
  std::vector<int> idList;
  for (int i = 0; i < columns; ++i) idList.push_back(kFieldIds[input.Byte() % std::size(kFieldIds)]);
  const ARRAY<int> ids(idList.data(), static_cast<int>(idList.size()));
  const std::uint8_t choice = input.Byte();
  const std::string extension = kExtensions[choice % std::size(kExtensions)];
  const char* delimiters = kDelimiterSets[(choice >> 2) % std::size(kDelimiterSets)];
  const std::string_view text = input.Rest();

  ThroughImporter(extension, idList, text);
  const EventDelParser parser(delimiters, (choice & 0x80) == 0);
  ThroughStream(parser, text);
  ThroughLines(parser, delimiters, ids, text);
  // The headless message boxes keep what they were asked to show.
  kvn::ClearRecordedMessages();
  return 0;
}
