/*
 * Opens the PDF set-up dialogs that live in a separate shared library. The first call loads the
 * library and looks up two functions, which are kept in a static record for later calls. The form
 * picks one of them, and its answer is reduced to OK, Cancel or failure. Failures are told in a
 * message box, with the loader's reason when loading was the problem.
 */
#include "kvnpro/shell/ui/dialogs/PdfSetupDialogs.h"

#include <dlfcn.h>

#include <mutex>

#include "Folarium/setup/PdfSetupEntry.h"
#include "kvnpro/shell/AppFolders.h"
#include "kvnpro/shell/AppGlobals.h"
#include "platform/win/MessageBoxService.h"

namespace kvn::ui {

namespace {

// Either both functions are set, or both are null and the error says why.
struct SetupLibrary {
  PdfSetupDialogFn printSetup = nullptr;
  PdfSetupDialogFn pageSetup = nullptr;
  std::string error;
};

// Loaded once; a failure is tried again on the next call (the library may
// have been installed meanwhile).
const SetupLibrary& LoadSetupLibrary() {
  static std::mutex lock;
  static SetupLibrary loaded;
  std::lock_guard<std::mutex> hold(lock);
  if (loaded.printSetup && loaded.pageSetup) return loaded;
  const std::string path = PdfSetupLibraryPath();
  // Drops the error of an earlier failed try before starting again.
  loaded = SetupLibrary();
  // Never by a bare name: no search path may put another library here.
  if (path.empty() || path.front() != '/') {
    loaded.error = "the program's folder is unknown";
    return loaded;
  }
  // RTLD_NOW makes unresolved symbols fail here instead of in the middle of a dialog; RTLD_LOCAL
  // keeps the library's symbols from serving libraries loaded later.
  void* module = ::dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (!module) {
    const char* why = ::dlerror();
    loaded.error = why ? why : path + " cannot be loaded";
    return loaded;
  }
  loaded.printSetup = reinterpret_cast<PdfSetupDialogFn>(::dlsym(module, "displayPDFPrintSetup"));
  loaded.pageSetup = reinterpret_cast<PdfSetupDialogFn>(::dlsym(module, "displayPDFPageSetup"));
  if (!loaded.printSetup || !loaded.pageSetup) {
    // One function without the other counts as a failure, and no pointer may remain into a library
    // about to be closed.
    loaded = SetupLibrary();
    loaded.error = path + " lacks the set-up dialogs";
    ::dlclose(module);
  }
  return loaded;
}

}  // namespace

// The folder has to end in a slash. If it is empty, the result is a bare file name, which the
// loader refuses for lacking the leading slash.
std::string PdfSetupLibraryPath() { return kvn::shell::GetProgramFolder() + "libfolariumsetup.so"; }

int RunPdfSetupDialog(PdfPageSettings& settings, PdfSetupForm form, const QIcon* icon) {
  const SetupLibrary& library = LoadSetupLibrary();
  PdfSetupDialogFn run = form == PdfSetupForm::PageLayout ? library.pageSetup : library.printSetup;
  if (!run) {
    kvn::ShowMessageBox("The PDF page set-up cannot be shown: " + library.error, kvn::shell::GetApplicationName(),
                        MB_OK | MB_ICONERROR);
    return -1;
  }
  const int answer = run(&settings, icon);
  if (answer < 0) {
    kvn::ShowMessageBox("The PDF page set-up could not be shown.", kvn::shell::GetApplicationName(),
                        MB_OK | MB_ICONERROR);
    return -1;
  }
  // Zero is OK; any positive answer counts as Cancel.
  return answer == 0 ? 0 : 1;
}

}  // namespace kvn::ui
