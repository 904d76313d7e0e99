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
#include "platform/win/TempFolder.h"

namespace {

// The library's start-up and shut-down around one conversion.
class LibrarySession {
 public:
  LibrarySession() {
    StartUp("");
    CALENDAR_CYCLE_LENGTHS lengths;
    initDateRoutines(&lengths);
  }
  ~LibrarySession() { ShutDown(); }
  LibrarySession(const LibrarySession&) = delete;
  LibrarySession& operator=(const LibrarySession&) = delete;
};

// The grid columns of a new document: title, start, end, duration and
// category, in that order.
void DefaultColumns(const EVENT_ARRAY& events, CColumnMap& columns) {
  const int shown[] = {4, 14, 15, 16, 9};
  int place = 0;
  for (int property : shown) {
    CColumnMapColumn& column = columns[property];
    column.m_nProperty = property;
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
  std::ifstream in(path, std::ios::binary);
  const std::string log((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  const std::string heading = "\n\nErrors:\n-------";
  const std::size_t at = log.find(heading);
  if (at == std::string::npos) return std::string();
  std::string errors = log.substr(at + heading.size());
  while (!errors.empty() && errors.front() == '\n') errors.erase(0, 1);
  if (!errors.empty() && errors.back() != '\n') errors += '\n';
  return errors;
}

}  // namespace

bool ParseColumns(const std::string& text, std::vector<int>& columns) {
  std::vector<int> parsed;
  std::size_t at = 0;
  while (at <= text.size()) {
    const std::size_t comma = text.find(',', at);
    const std::string item = text.substr(at, comma == std::string::npos ? std::string::npos : comma - at);
    char* end = nullptr;
    errno = 0;
    const long id = std::strtol(item.c_str(), &end, 10);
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
  auto usage = [](std::ostream& to) {
    to << "usage: kvnconvert [--kind 1|2] [--columns IDS] INPUT OUTPUT\n"
          "  INPUT   delimited text (.csv .txt .tab .asc) or XML (.xml) event file\n"
          "  OUTPUT  the timeline data file to write (.kvn4)\n"
          "  --kind     1 reduced edition, 2 full file (default)\n"
          "  --columns  the event field of each column of a delimited file\n"
          "             (default 4,14,15,9,5,6,7: event, start, end, category, place, notes, source)\n";
  };
  auto wrong = [&](const std::string& why) {
    err << "kvnconvert: " << why << "\n";
    usage(err);
    return 2;
  };
  ConvertRequest request;
  std::vector<std::string> paths;
  bool options = true;
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& arg = args[i];
    if (options && (arg == "--help" || arg == "-h")) {
      usage(out);
      return 0;
    }
    if (options && arg == "--") {
      options = false;
    } else if (options && (arg == "--kind" || arg == "-kind")) {
      if (i + 1 >= args.size()) return wrong(arg + " needs a value");
      const std::string& kind = args[++i];
      if (kind != "1" && kind != "2") return wrong("the kind must be 1 or 2, not \"" + kind + "\"");
      request.kind = kind[0] - '0';
    } else if (options && (arg == "--columns" || arg == "-columns")) {
      if (i + 1 >= args.size()) return wrong(arg + " needs a value");
      if (!ParseColumns(args[++i], request.columns)) return wrong("\"" + args[i] + "\" is no list of field ids");
    } else if (options && arg.size() > 1 && arg[0] == '-') {
      return wrong("unknown option " + arg);
    } else {
      paths.push_back(arg);
    }
  }
  if (paths.size() != 2) return wrong("an input and an output file are needed");
  request.input = paths[0];
  request.output = paths[1];
  return ConvertEventFile(request, out, err);
}

int ConvertEventFile(const ConvertRequest& request, std::ostream& out, std::ostream& err) {
  if (request.kind != 1 && request.kind != 2) {
    err << "kvnconvert: the kind must be 1 or 2\n";
    return 2;
  }
  if (EventImporter::extensionToFileType(request.input.c_str()) == EventImporter::IMPORT_UNKNOWN) {
    err << "kvnconvert: " << request.input << ": not a delimited-text or XML event file\n";
    return 2;
  }
  // The importer says only that nothing could be read; the system's reason
  // is what a user needs.
  struct stat info;
  if (::stat(request.input.c_str(), &info) != 0) {
    err << "kvnconvert: " << request.input << ": cannot be read: " << std::strerror(errno) << "\n";
    return 1;
  }
  if (S_ISDIR(info.st_mode)) {
    err << "kvnconvert: " << request.input << ": cannot be read: " << std::strerror(EISDIR) << "\n";
    return 1;
  }
  if (std::FILE* probe = std::fopen(request.input.c_str(), "rb")) {
    std::fclose(probe);
  } else {
    err << "kvnconvert: " << request.input << ": cannot be read: " << std::strerror(errno) << "\n";
    return 1;
  }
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
  const std::string errors = ErrorsOfLog(logPath);
  std::remove(logPath.c_str());
  if (!imported) {
    err << "kvnconvert: " << request.input << ": the events could not be imported (" << importer.eventsRead()
        << " read, " << importer.eventsRejected() << " rejected)\n"
        << errors;
    return 1;
  }

  // A document without events is no conversion: the output is left alone.
  if (events.Length() == 0) {
    err << "kvnconvert: " << request.input << ": no events were imported (" << importer.eventsRead() << " read, "
        << importer.eventsRejected() << " rejected); " << request.output << " was not written\n";
    return 1;
  }

  DefaultColumns(events, document.columns);
  document.printer.dmSize = sizeof(DEVMODEA);
  const char writer[] = "kvnconvert";
  std::copy(writer, writer + sizeof writer, document.info.header.writerName);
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
