/*
 * Takes the program from its command line to its exit code. Arguments are parsed and the result
 * path checked before any Qt object exists, so a bad call ends without a window. The sheet then
 * runs modally, and its job writes the result file only after the sheet closed as finished.
 * Failures travel as a reason string that becomes one line on standard error.
 */
#include "Gathermere/ui/GathermereApp.h"

#include <sys/stat.h>

#include <QApplication>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "Gathermere/ui/CGathermereSheet.h"
#include "Gathermere/ui/CMapPage.h"
#include "Gathermere/ui/QtMessageBoxes.h"
#include "kvnlib/datafile/KvnLibInterface.h"

namespace gathermere {

namespace {

int WizardFailed(const std::string& reason) {
  std::fprintf(stderr, "Gathermere: %s\n", reason.c_str());
  return kExitFailed;
}

// The core library for reading timelines, for the program's lifetime.
struct CoreLibrary {
  CoreLibrary() {
    CALENDAR_CYCLE_LENGTHS lengths;
    initDateRoutines(&lengths);
    StartUp("");
  }
  ~CoreLibrary() { ShutDown(); }
};

}  // namespace

bool CheckResultPath(const std::string& path, std::string& reason) {
  if (path.empty() || path.front() != '/') {
    reason = "the result file must be named by an absolute path, not \"" + path + "\"";
    return false;
  }
  // lstat does not follow links, so even a symbolic link that points nowhere counts as an existing
  // result file.
  struct stat info {};
  if (::lstat(path.c_str(), &info) == 0) {
    reason = path + ": the result file exists already";
    return false;
  }
  // The slash stays in the folder name: "/tmp/out.txt" gives "/tmp/" and "/out.txt" gives "/", so
  // a file directly under the root is checked too.
  const std::string folder = path.substr(0, path.find_last_of('/') + 1);
  if (::stat(folder.c_str(), &info) != 0 || !S_ISDIR(info.st_mode)) {
    reason = folder + ": the result file's folder does not exist";
    return false;
  }
  return true;
}

std::unique_ptr<CGathermereSheet> MakeWizard(const WizardArguments& args) {
  auto sheet = std::make_unique<CGathermereSheet>(ReadFieldTable(args.tokens));
  sheet->Job().outputPath = args.resultPath;
  if (!args.sourcePath.empty()) sheet->Page().SelectSource(QString::fromStdString(args.sourcePath));
  return sheet;
}

int FinishWizard(CGathermereSheet& sheet, std::string& reason) {
  if (sheet.ResultId() != CGathermereSheet::kFinished) return kExitCancelled;
  const JobOutcome written = sheet.Job().WriteResultFile();
  if (written) return kExitWritten;
  reason = written.message;
  return kExitFailed;
}

int RunGathermere(int argc, char** argv) {
  std::vector<std::string> args(argv + (argc > 0 ? 1 : 0), argv + argc);
  WizardArguments parsed;
  std::string reason;
  if (!ParseWizardArguments(args, parsed, reason) || !CheckResultPath(parsed.resultPath, reason))
    return WizardFailed(reason);
  // Qt reads no options of ours: it gets the program's name only.
  int qtArgc = 1;
  // QApplication keeps references to the count and the array, so both must outlive it.
  char* qtArgv[] = {argc > 0 ? argv[0] : const_cast<char*>("Gathermere"), nullptr};
  QApplication application(qtArgc, qtArgv);
  QtMessageBoxes boxes;
  // Registered before the wizard is made, because selecting a source from the arguments may
  // already have something to show.
  kvn::SetMessageBoxService(&boxes);
  int code = kExitFailed;
  {
    // Declared before the sheet so that it is destroyed after it: the library stays started as
    // long as the wizard and its job exist.
    CoreLibrary core;
    std::unique_ptr<CGathermereSheet> sheet = MakeWizard(parsed);
    sheet->exec();
    code = FinishWizard(*sheet, reason);
  }
  // The service is a plain pointer to a local, so it is cleared before boxes goes out of scope.
  kvn::SetMessageBoxService(nullptr);
  if (code == kExitFailed) return WizardFailed(reason);
  return code;
}

}  // namespace gathermere
