/*
 * Turns a delimited-text or XML event file into a timeline data file. RunKvnConvert reads the
 * arguments into a ConvertRequest, with ParseColumns decoding the column list, and passes it to
 * ConvertEventFile. That checks the request and both paths first, then starts the library, imports
 * the rows into a new document and writes it last, so a run that fails before that step leaves the
 * output path alone. Results are exit statuses: 0 done, 1 failed, 2 wrong call, with the reason on
 * err.
 */
#include "tools/kvnconvert/EventFileConverter.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "kvnlib/datafile/DocumentFileParts.h"
#include "kvnlib/exchange/EventImporter.h"
#include "kvnlib/exchange/ImportReport.h"
#include "kvnlib/foundation/RegularFile.h"
#include "platform/win/TempFolder.h"
#include "tools/cli/ToolCommandLine.h"

namespace {

// The library's start-up and shut-down around one conversion.
class LibrarySession {
 public:
  // The date routines are set up once StartUp has run. The cycle lengths they fill in are not
  // kept, as nothing here reads them.
  LibrarySession() {
    StartUp("");
    CALENDAR_CYCLE_LENGTHS lengths;
    initDateRoutines(&lengths);
  }
  ~LibrarySession() { ShutDown(); }
  // A copy would run ShutDown a second time when it was destroyed.
  LibrarySession(const LibrarySession&) = delete;
  LibrarySession& operator=(const LibrarySession&) = delete;
};

// The grid columns of a new document: title, start, end, duration and
// category, in that order.
void DefaultColumns(const EVENT_ARRAY& events, CColumnMap& columns) {
  // Field ids, which index the column map, while the order in this list gives the place on the
  // grid. So id 14 comes second and gets m_nColumn 1. The title takes 0.25 of the screen and the
  // other four 0.1 each, 0.65 in all.
  const int shown[] = {4, 14, 15, 16, 9};
  int place = 0;
  for (int property : shown) {
    CColumnMapColumn& column = columns[property];
    column.m_nProperty = property;
    // A field the schema does not know leaves the column's name as it was.
    if (const CEventFieldDesc* field = events.Schema()[static_cast<std::uint32_t>(property)])
      column.m_strName = field->GetName();
    column.m_nColumn = place++;
    column.m_bShown = 1;
    column.m_bSizable = 1;
    column.m_fScreenFraction = property == 4 ? 0.25f : 0.1f;
  }
}

// The numbered error entries of an import's log (what went to the error
// file), or nothing.
std::string ErrorsOfLog(const std::string& path) {
  // A log that cannot be opened reads as empty text, so the heading is not found and the answer is
  // an empty string.
  std::ifstream in(path, std::ios::binary);
  const std::string log((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  const std::string heading = "\n\nErrors:\n-------";
  const std::size_t at = log.find(heading);
  if (at == std::string::npos) return std::string();
  std::string errors = log.substr(at + heading.size());
  while (!errors.empty() && errors.front() == '\n') errors.erase(0, 1);
  // Ends the text with a line feed so that whatever is printed next starts on its own line.
  if (!errors.empty() && errors.back() != '\n') errors += '\n';
  return errors;
}

}  // namespace

// Splits the text at its commas into field ids: "4,14" gives 4, then 14. The caller's list is
// replaced only when every item is good; on false it keeps what it held.
bool ParseColumns(const std::string& text, std::vector<int>& columns) {
  std::vector<int> parsed;
  std::size_t at = 0;
  // With <= rather than <, a trailing comma gets one more pass: "4," leaves at equal to the size,
  // the item is empty and the list is refused. Empty text is refused the same way.
  while (at <= text.size()) {
    const std::size_t comma = text.find(',', at);
    const std::string item = text.substr(at, comma == std::string::npos ? std::string::npos : comma - at);
    char* end = nullptr;
    errno = 0;
    const long id = std::strtol(item.c_str(), &end, 10);
    // An item must be used up by strtol, so "12x" fails at the x. The upper bound is the largest
    // 32-bit int, which keeps the cast below from changing the value.
    if (item.empty() || *end != '\0' || errno != 0 || id < 0 || id > 0x7FFFFFFF) return false;
    parsed.push_back(static_cast<int>(id));
    if (comma == std::string::npos) break;
    at = comma + 1;
  }
  if (parsed.empty()) return false;
  columns = std::move(parsed);
  return true;
}

int RunKvnConvert(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
  kvn::cli::ToolCommandLine line("kvnconvert", "[--kind 1|2] [--columns IDS] INPUT OUTPUT",
                                 "  INPUT   delimited text (.csv .txt .tab .asc) or XML (.xml) event file\n"
                                 "  OUTPUT  the timeline data file to write (.kvn4), never the input itself\n");
  line.Option("kind", 1, "1|2", "1 reduced edition, 2 full file (default)")
      .Option("columns", 1, "IDS",
              "the event field of each column of a delimited file\n"
              "                 (default 4,14,15,9,5,6,7: event, start, end, category, place, notes, source)");
  // Help and version stop here with 0 and a wrong call with 2, each already printed by Parse.
  if (auto stop = line.Parse(args, out, err)) return *stop;
  ConvertRequest request;
  if (auto kind = line.Value("kind")) {
    if (*kind != "1" && *kind != "2") return line.WrongCall(err, "the kind must be 1 or 2, not \"" + *kind + "\"");
    request.kind = (*kind)[0] - '0';
  }
  // Without the option, ParseColumns is not called and the request keeps its default columns.
  if (auto columns = line.Value("columns"); columns && !ParseColumns(*columns, request.columns))
    return line.WrongCall(err, "\"" + *columns + "\" is no list of field ids");
  if (line.Operands().size() != 2) return line.WrongCall(err, "an input and an output file are needed");
  request.input = line.Operands()[0];
  request.output = line.Operands()[1];
  return ConvertEventFile(request, out, err);
}

int ConvertEventFile(const ConvertRequest& request, std::ostream& out, std::ostream& err) {
  // RunKvnConvert has already checked this; the test here covers callers that fill in a request
  // themselves.
  if (request.kind != 1 && request.kind != 2) {
    err << "kvnconvert: the kind must be 1 or 2\n";
    return 2;
  }
  // Judged from the name alone, before the disk is touched, and answered as a wrong call (2)
  // rather than a failure (1).
  if (EventImporter::extensionToFileType(request.input.c_str()) == EventImporter::IMPORT_UNKNOWN) {
    err << "kvnconvert: " << request.input << ": not a delimited-text or XML event file\n";
    return 2;
  }
  // The importer says only that nothing could be read; the system's reason
  // is what a user needs. A pipe or a device is refused before anything
  // waits on it.
  if (const std::string why = kvn::WhyNotReadable(request.input); !why.empty()) {
    err << "kvnconvert: " << request.input << ": cannot be read: " << why << "\n";
    return 1;
  }
  // The output must not be the input under another name (or the same):
  // writing it would replace the events with the timeline made of them.
  struct stat input, output;
  // stat follows symbolic links, and hard links share device and inode, so both kinds of alias are
  // recognised. An output that does not exist yet fails its stat and skips both checks.
  if (::stat(request.input.c_str(), &input) == 0 && ::stat(request.output.c_str(), &output) == 0) {
    if (input.st_dev == output.st_dev && input.st_ino == output.st_ino) {
      err << "kvnconvert: " << request.output << ": is the input file; give the timeline another name\n";
      return 1;
    }
    if (S_ISDIR(output.st_mode)) {
      err << "kvnconvert: " << request.output << ": a folder of that name is in the way\n";
      return 1;
    }
  }
  // Declared before the document and the importer, so it is destroyed after them and the library
  // is still up while they are taken down.
  LibrarySession library;

  DocumentFileParts document;
  EVENT_ARRAY& events = document.events;
  CChartStack& charts = events.Charts();
  charts.Add(KvnTypes::KVN_RT_TIMELINE, -1);  // the working chart
  CChartContainer* timeline = charts.Add(KvnTypes::KVN_RT_TIMELINE, -1);
  if (!timeline) {
    err << "kvnconvert: cannot make the document's chart\n";
    return 1;
  }
  timeline->SetName("Timeline");
  charts.InsertSlide(timeline, -1);
  events.Categories().Init();

  const std::string errorPath = kvn::PrivateTempFolder() + "/kvnconvert-errors.txt";
  const std::string logPath = kvn::PrivateTempFolder() + "/kvnconvert-log.txt";
  EventImporter importer(request.input.c_str(), errorPath.c_str());
  const bool imported =
      importer.importIntoDocument(events, request.columns.data(), static_cast<int>(request.columns.size()),
                                  logPath.c_str());
  // Read before the log is removed on the next line, because the failure message below still needs
  // the text.
  const std::string errors = ErrorsOfLog(logPath);
  std::remove(logPath.c_str());
  // The rows turned away, with their lines, whatever else happens.
  const std::string rejections = DescribeRejections(importer);
  if (!imported) {
    err << "kvnconvert: " << request.input << ": the events could not be imported (" << importer.eventsRead()
        << " read, " << importer.eventsRejected() << " rejected)\n"
        << errors;
    if (!rejections.empty()) err << "kvnconvert: " << request.input << ": " << rejections;
    return 1;
  }
  // Rejected rows alone do not fail the run: with 1 of 2 rows rejected, this is printed and the
  // conversion goes on.
  if (!rejections.empty()) err << "kvnconvert: " << request.input << ": " << rejections;

  // A document without events is no conversion: the output is left alone.
  if (events.Length() == 0) {
    err << "kvnconvert: " << request.input << ": no events were imported (" << importer.eventsRead() << " read, "
        << importer.eventsRejected() << " rejected); " << request.output << " was not written\n";
    return 1;
  }
  // Nor is one whose events have no dates (a file whose columns are not
  // separated by commas or tabs reads as whole lines of titles).
  bool dated = false;
  // One event with either a start or an end date is enough, and the loop stops at the first one
  // found.
  for (int i = 0; i < events.Length() && !dated; ++i)
    dated = !events[i].user_start_date().IsWhollyEmpty() || !events[i].user_end_date().IsWhollyEmpty();
  if (!dated) {
    err << "kvnconvert: " << request.input << ": no event with a date was imported (" << events.Length()
        << " without dates; columns are separated by commas or tabs, in the order --columns gives); "
        << request.output << " was not written\n";
    return 1;
  }

  DefaultColumns(events, document.columns);
  // Windows convention has this structure carry its own size.
  document.printer.dmSize = sizeof(DEVMODEA);
  const char writer[] = "kvnconvert";
  // sizeof counts the terminating null, so 11 bytes are copied for the 10 letters.
  std::copy(writer, writer + sizeof writer, document.info.header.writerName);
  // The first step that touches the output path, reached only with at least one dated event in the
  // document.
  const int status = document.Write(request.output, request.kind);
  if (status != 0) {
    char reason[512];
    GetKvnLibLastError(reason, sizeof reason);
    err << "kvnconvert: " << request.output << ": " << reason << " (status " << status << ")\n";
    return 1;
  }
  out << request.output << ": " << events.Length() << " events from " << request.input << " ("
      << importer.eventsRejected() << " rejected)\n";
  return 0;
}
