// The exported entry points of the set-up dialog library.
#include "Folarium/setup/PdfSetupEntry.h"

#include <QApplication>
#include <QIcon>

#include "Folarium/setup/CPrintSetupDlg.h"

namespace {

int RunSetupDialog(PdfPageSettings* settings, const void* windowIcon, Folarium::CPrintSetupDlg::Form form) {
  if (!settings || !qobject_cast<QApplication*>(QCoreApplication::instance())) return -1;
  try {
    // Over the window the user works in, so that it centres there and
    // blocks it while open.
    Folarium::CPrintSetupDlg dialog(*settings, form, QApplication::activeWindow());
    if (windowIcon) dialog.setWindowIcon(*static_cast<const QIcon*>(windowIcon));
    return dialog.exec() == QDialog::Accepted ? 0 : 1;
  } catch (...) {
    return -1;
  }
}

}  // namespace

extern "C" {

int displayPDFPrintSetup(PdfPageSettings* settings, const void* windowIcon) {
  return RunSetupDialog(settings, windowIcon, Folarium::CPrintSetupDlg::Form::PrintSetup);
}

int displayPDFPageSetup(PdfPageSettings* settings, const void* windowIcon) {
  return RunSetupDialog(settings, windowIcon, Folarium::CPrintSetupDlg::Form::PageLayout);
}

}  // extern "C"
