#include "kvnpro/shell/KvnApp.h"

#include <unistd.h>

#include <cctype>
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
    "  -help           show this text\n"
    "  -version        show the program's version\n";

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

int RunProgram(int argc, const char* const* argv, std::ostream& out, std::ostream& err, bool processEnds) {
  KvnCommandLine line;
  line.Parse(argc, argv);
  if (line.HasSwitch("help")) {
    out << kUsage;
    return 0;
  }
  if (line.HasSwitch("version")) {
    out << GetApplicationName() << " " << kVersionText << "\n";
    return 0;
  }
  if (line.HasSwitch("present")) {
    err << "kvnpro: presenting needs the program's windows, which are not built yet\n";
    return 2;
  }
  std::vector<int> columns = {4, 14, 15, 9, 5, 6, 7};
  if (auto list = line.Value("columns"); list && !ParseFieldList(*list, columns)) {
    err << "kvnpro: -columns " << *list << ": not a comma-separated list of field numbers\n";
    return 2;
  }
  const std::string importPath = line.Value("import").value_or("");
  const std::string filePath = line.Value("file").value_or("");
  const std::string publishPath = line.Value("publish").value_or("");
  for (const std::string* path : {&importPath, &filePath}) {
    if (!path->empty() && (*path == "TRUE" || !FileExists(*path))) {
      err << "kvnpro: " << (*path == "TRUE" ? std::string("a file name must follow the switch") : *path + ": no such file")
          << "\n";
      return 1;
    }
  }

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
  MarkPhase("start-up");
  doc->OnNewDocument();
  MarkPhase("new document");
  bool opened = false;
  if (!importPath.empty()) {
    if (EventImporter::extensionToFileType(importPath.c_str()) == EventImporter::IMPORT_UNKNOWN) {
      err << "kvnpro: " << importPath << ": not an event file (.csv, .txt, .tab, .asc, .xml or .hst)\n";
      return 1;
    }
    if (!doc->ImportEventFile(importPath, columns)) {
      err << "kvnpro: " << importPath << ": the events could not be imported (see " << GetImportLogPath() << ")\n";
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
    const bool byId = !chart->empty() && (chart->front() == 'u' || chart->front() == 'U');
    const int index = byId ? doc->FindChartByUniqueId(std::atoi(chart->c_str() + 1)) : std::atoi(chart->c_str());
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
  return 2;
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
