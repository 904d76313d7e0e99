#pragma once
// The PDF page set-up dialogs, as the windows open them: the dialog library
// (libfolariumsetup.so) is loaded on first use from the program's own
// folder, by its absolute path, and stays loaded.
//
//   int RunPdfSetupDialog(PdfPageSettings& settings, PdfSetupForm form, const QIcon* icon = nullptr);
//
// Answers 0 for OK (the record holds the checked choices), 1 for Cancel (the
// record as it was), -1 when the library cannot be loaded or the dialog not
// shown; the reason is then shown in a message box.
#include <string>

#include "Folarium/PdfPageSettings.h"

class QIcon;

namespace kvn::ui {

enum class PdfSetupForm { PrintSetup, PageLayout };

int RunPdfSetupDialog(PdfPageSettings& settings, PdfSetupForm form, const QIcon* icon = nullptr);

// Where the library is loaded from.
std::string PdfSetupLibraryPath();

}  // namespace kvn::ui
