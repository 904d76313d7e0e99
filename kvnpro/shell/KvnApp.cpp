#include "kvnpro/shell/KvnApp.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <cstring>
#include <cstdlib>
#include <ctime>
#include <iostream>
#include <memory>
#include <optional>
#include <string>

#include "kvnlib/datafile/KvnLibInterface.h"
#include "kvnlib/model/CChartStack.h"
#include "kvnlib/foundation/DateTemplates.h"
#include "kvnlib/exchange/EventImporter.h"
#include "kvnlib/foundation/RegularFile.h"
#include "kvnpro/shell/AppFolders.h"
#include "kvnpro/shell/AppGlobals.h"
#include "kvnpro/shell/CAppOptions.h"
#include "kvnpro/shell/CVelmarDoc.h"
#include "kvnpro/shell/ChartPublishing.h"
#include "kvnpro/shell/KvnCommandLine.h"
#include "kvnpro/shell/PhaseClock.h"
#include "kvnpro/shell/ProcessHeap.h"
#include "kvnpro/shell/ProductServices.h"
#include "kvnpro/shell/ShellSession.h"
#include "kvnpro/shell/ShellVersion.h"
#include "platform/win/MessageBoxService.h"

namespace kvn::shell {

namespace {

const char* kUsage =
    "Usage: kvnpro [switches] [timeline.kvn4]\n"
    "\n"
    "Switches may be written -name, --name or /name.\n"
    "  -import FILE    make a new timeline from an event file (.csv, .txt, .tab, .asc, .xml)\n"
    "                  or a genealogy history file (.hst, GEDCOM)\n"
    "  -columns LIST   the event fields of the columns of a delimited file (default 4,14,15,9,5,6,7:\n"
    "                  title, start, end, category, place, notes, source)\n"
    "  -publish FILE   publish the active chart (.png, .jpg, .bmp, .gif, .tif, .html, .pdf),\n"
    "                  or pack the timeline with its attachments (.kvnz; with -chart, that\n"
    "                  chart alone with the events it shows), and exit\n"
    "  -chart N|uID    make chart number N (or the chart with unique id ID) active\n"
    "  -present FILE   open a timeline and present it\n"
    "  -nosplash       no welcome screen and no update query\n"
    "  -help, -h       show this text\n"
    "  -version        show the program's version\n"
    "\n"
    "Exits 0 when done, 1 when something could not be done (the reason on stderr),\n"
    "2 when the command line is wrong.\n";

// Whether the two paths name one file (device and inode, links followed).
bool SameFile(const std::string& a, const std::string& b) {
  struct stat x, y;
  return ::stat(a.c_str(), &x) == 0 && ::stat(b.c_str(), &y) == 0 && x.st_dev == y.st_dev && x.st_ino == y.st_ino;
}

bool IsPackagePath(const std::string& path) {
  const std::size_t dot = path.find_last_of('.');
  if (dot == std::string::npos || path.find('/', dot) != std::string::npos) return false;
  std::string ext = path.substr(dot + 1);
  for (char& c : ext) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return ext == "kvnz";
}

}  // namespace

namespace {

// The document of a run that ends the process (still reachable, so leak
// checkers do not count it).
CVelmarDoc* g_documentLeftToTheProcess = nullptr;

}  // namespace

int CheckCommandLine(const KvnCommandLine& line, std::ostream& out, std::ostream& err) {
  // Help and the version first, whatever else was given; then what was
  // written wrong (exit 2), then what cannot be done (exit 1).
  if (line.HasSwitch("help") || line.HasSwitch("h")) {
    out << kUsage;
    return 0;
  }
  if (line.HasSwitch("version")) {
    out << GetApplicationName() << " " << kVersionText << "\n";
    return 0;
  }
  auto usageError = [&err](const std::string& why) {
    err << "kvnpro: " << why << " (kvnpro -help lists the switches)\n";
    return 2;
  };
  if (const std::vector<std::string> missing = line.SwitchesWithoutValue(); !missing.empty())
    return usageError("-" + missing.front() + " needs " +
                      (missing.front() == "chart"     ? std::string("a chart number or u and a chart's unique id")
                       : missing.front() == "columns" ? std::string("a list of field numbers")
                                                      : std::string("a file name")));
  if (line.FilesNamed().size() > 1)
    return usageError("more than one timeline named (" + line.FilesNamed().front() + ", " + line.FilesNamed()[1] +
                      "): the program opens one; an event file goes after -import");
  if (line.HasSwitch("import") && !line.FilesNamed().empty())
    return usageError("a timeline (" + line.FilesNamed().front() +
                      ") and -import given: the program makes a new timeline from the events or opens one");
  // Unknown switches are passed over, as they always were, but not
  // without a word.
  for (const KvnCommandLine::UnknownSwitch& unknown : line.UnknownSwitches())
    err << "kvnpro: -" << unknown.written << (unknown.value.empty() ? "" : " " + unknown.value)
        << ": not a switch of the program; ignored\n";
  bool chartById = false;
  int chartNumber = 0;
  if (auto chart = line.Value("chart"); chart && !ParseChartChoice(*chart, chartById, chartNumber))
    return usageError("-chart " + *chart + ": not a chart number or u and a chart's unique id");
  std::vector<int> columns;
  if (auto list = line.Value("columns"); list && !ParseFieldList(*list, columns))
    return usageError("-columns " + *list + ": not a comma-separated list of field numbers");
  for (const char* name : {"import", "file"}) {
    const std::string path = line.Value(name).value_or("");
    if (path.empty()) continue;
    // Only a file that ends can be read: a pipe or a device is refused
    // before anything waits on it.
    if (const std::string why = kvn::WhyNotReadable(path); !why.empty()) {
      err << "kvnpro: " << path << ": " << (why == std::strerror(ENOENT) ? std::string("no such file") : why) << "\n";
      return 1;
    }
  }
  return kCommandLineGoesOn;
}

namespace {

int RunProgram(int argc, const char* const* argv, std::ostream& out, std::ostream& err, bool processEnds) {
  KvnCommandLine line;
  line.Parse(argc, argv);
  if (const int status = CheckCommandLine(line, out, err); status != kCommandLineGoesOn) return status;
  bool chartById = false;
  int chartNumber = 0;
  if (auto chart = line.Value("chart")) ParseChartChoice(*chart, chartById, chartNumber);
  std::vector<int> columns = {4, 14, 15, 9, 5, 6, 7};
  if (auto list = line.Value("columns")) ParseFieldList(*list, columns);
  if (line.HasSwitch("present")) {
    err << "kvnpro: presenting needs the program's windows, which are not built yet\n";
    return 1;
  }
  const std::string importPath = line.Value("import").value_or("");
  const std::string filePath = line.Value("file").value_or("");
  const std::string publishPath = line.Value("publish").value_or("");

  // A batch run that ends the process: its heap comes in large pages (see
  // ProcessHeap.h). The windows and the library callers keep the
  // allocator as it is.
  if (processEnds && !publishPath.empty()) PrepareLargePageHeap(DefaultLargePageHeapSize());

  if (!publishPath.empty()) {
    std::string problem;
    if (PublishKindOf(publishPath) == PublishKind::None && !IsPackagePath(publishPath)) {
      problem = "not a file name the program publishes (use .png, .jpg, .bmp, .gif, .tif, .html, .pdf or .kvnz)";
    } else {
      std::string folder = GetFolderFromPath(publishPath);
      if (folder.empty()) folder = ".";
      if (!FolderExists(folder) || ::access(folder.c_str(), W_OK) != 0) problem = "its folder cannot be written to";
    }
    // Publishing replaces the file at the path: never the file being read
    // (by any name, through a link or another link to it).
    for (const std::string* input : {&filePath, &importPath})
      if (problem.empty() && !input->empty() && SameFile(*input, publishPath))
        problem = "is the file being read; give the output another name";
    if (!problem.empty()) {
      err << "kvnpro: " << publishPath << ": " << problem << "\n";
      return 1;
    }
  }

  // Settings file: an older layout gets the date picker switched on once.
  const std::string ini = GetSettingsIniPath();
  const int version = CAppOptions::ReadVersion(ini);
  if (version >= 1 && version <= 19) CAppOptions::WriteShowDatePicker(ini, true);

  ShellSession session(err, "kvnpro");
  CAppOptions prefs;
  prefs.ReadAll(ini);
  cEVENT::SetPreferDurationOverDate(prefs.PreferDurationOverDate != 0);
  SetDLLTimeFormat(TemplateHas24HourCode(prefs.ChartTimeFormat) ? 1 : 0);

  // The weekly update query: the first start only notes the time; there is
  // no network here, so a due query never finds a newer version.
  const bool quiet = !filePath.empty() || !importPath.empty() || !publishPath.empty() || line.HasSwitch("nosplash");
  if (!quiet && prefs.CheckForUpates) {
    const std::int64_t last = CAppOptions::ReadLastCheckForUpates(ini);
    if (last == 0) {
      CAppOptions::WriteLastCheckForUpates(ini);
    } else if (static_cast<std::int64_t>(std::time(nullptr)) - last >= 604800) {
      std::string address;
      QueryForUpdate(address);
    }
  }

  if (!session.OpenJournal()) {
    err << "kvnpro: Unable to open temporary work file " << session.JournalPath() << "\n";
    return 1;
  }

  // A batch run ends when the chart is published: nothing can undo what
  // it does, so it writes no undo records (a large import would otherwise
  // write every event into the journal).
  std::optional<cKVNobjectDisableJournal> noUndo;
  if (!publishPath.empty()) noUndo.emplace();
  auto doc = std::make_unique<CVelmarDoc>();
  // When the process ends with this run, the document's memory goes back
  // with it: taking a large timeline apart event by event would only
  // delay the exit. The library still shuts down and the temporary files
  // go (the session's work).
  struct LeftToTheProcess {
    std::unique_ptr<CVelmarDoc>& doc;
    bool leave;
    ~LeftToTheProcess() {
      if (leave) g_documentLeftToTheProcess = doc.release();
    }
  } atExit{doc, processEnds};
  // A batch run never saves over the file it opens: no copy of it is kept.
  if (!publishPath.empty()) doc->SetBackupOnOpen(false);
  // Without windows there is nobody to ask whether to open what a damaged
  // file still holds: it is refused with the reason.
  doc->SetAskToOpenDamagedFiles(false);
  MarkPhase("start-up");
  doc->OnNewDocument();
  MarkPhase("new document");
  bool opened = false;
  if (!importPath.empty()) {
    if (EventImporter::extensionToFileType(importPath.c_str()) == EventImporter::IMPORT_UNKNOWN) {
      err << "kvnpro: " << importPath << ": not an event file (.csv, .txt, .tab, .asc, .xml or .hst)\n";
      return 1;
    }
    // The import log lives in the private temporary folder, which goes
    // with the run: what it would say is said here.
    const bool read = doc->ImportEventFile(importPath, columns);
    const std::string& rejections = doc->LastImportRejections();
    if (!read) {
      const std::string& why = doc->LastImportOpenFailure();
      err << "kvnpro: " << importPath << ": the events could not be imported" << (why.empty() ? "" : ": " + why)
          << "\n";
      if (!rejections.empty()) err << "kvnpro: " << importPath << ": " << rejections;
      return 1;
    }
    if (!rejections.empty()) err << "kvnpro: " << importPath << ": " << rejections;
    if (!doc->HasDatedEvents()) {
      const int undated = doc->Events().Length();
      err << "kvnpro: " << importPath << ": "
          << (undated == 0 ? std::string("no event was imported")
                           : "no event with a date was imported: the " + std::to_string(undated) +
                                 (undated == 1 ? " event read has" : " events read have") +
                                 " no dates (columns are separated by commas or tabs, in the order -columns gives)")
          << "\n";
      return 1;
    }
    MarkPhase("import");
    opened = true;
  } else if (!filePath.empty()) {
    if (doc->OnOpenDocument(filePath) != 1) return 1;  // the reason is already on stderr
    MarkPhase("open");
    opened = true;
  }
  if (doc->Options().ChartSettingsOutdated) doc->WriteDocumentChartSettings();

  // The chart to publish: the working chart, or the stored chart that
  // "chart" names. A picture, page or document is made from the stored
  // chart where it is: making it the working chart would copy all of its
  // graphic events for nothing.
  int publishedChart = 0;
  if (auto chart = line.Value("chart"); chart && opened) {
    const int index = chartById ? doc->FindChartByUniqueId(chartNumber) : chartNumber;
    const bool stored = index > 0 && index < doc->GetChartCount();
    if (publishPath.empty() || IsPackagePath(publishPath)) {
      if (!doc->ActivateChart(stored ? index : -1) && !publishPath.empty()) {
        err << "kvnpro: -chart " << *chart << ": the timeline has no such chart\n";
        return 1;
      }
    } else if (!stored) {
      err << "kvnpro: -chart " << *chart << ": the timeline has no such chart\n";
      return 1;
    } else {
      publishedChart = index;
    }
  }

  if (!publishPath.empty()) {
    if (!opened) {
      err << "kvnpro: " << publishPath << ": nothing to publish; name a timeline or -import events\n";
      return 1;
    }
    if (IsPackagePath(publishPath)) {
      // A packed timeline of the saved file with its attachments, or of the
      // chart named by -chart alone.
      std::string message;
      const int mode = line.Value("chart") ? 1 : 0;
      if (!doc->PackageForSharing(mode, publishPath, true, message)) {
        // A reason was already shown, as a line on stderr without windows.
        if (message.empty()) err << "kvnpro: " << publishPath << ": the package could not be made\n";
        return 1;
      }
      out << publishPath << "\n";
      return 0;
    }
    std::string error;
    if (!doc->PublishChart(publishedChart, publishPath, error)) {
      err << "kvnpro: " << publishPath << ": " << error << "\n";
      return 1;
    }
    out << publishPath << "\n";
    return 0;
  }
  if (opened) {
    out << "kvnpro: " << (importPath.empty() ? filePath : importPath) << ": " << doc->Events().Length()
        << " events read\n";
  }
  err << "kvnpro: the program's windows are not built yet; nothing more to do without -publish\n";
  return 1;
}

}  // namespace

int RunKvnPro(int argc, const char* const* argv, std::ostream& out, std::ostream& err) {
  return RunProgram(argc, argv, out, err, false);
}

int RunKvnPro(int argc, char** argv) {
  const int status = RunProgram(argc, argv, std::cout, std::cerr, true);
  MarkPhase("shut-down");
  return status;
}

}  // namespace kvn::shell
