#include "kvnpro/shell/ui/WindowsEntry.h"

#include <QApplication>
#include <QIcon>

#include "kvnpro/shell/AppFolders.h"
#include "kvnpro/shell/AppGlobals.h"
#include "kvnpro/shell/ui/CVelmarApp.h"
#include "kvnpro/shell/ui/look/CKVNVisualManager.h"

int kvnpro_run_windows(int argc, char** argv) {
  QApplication::setApplicationName(QString::fromUtf8(kvn::shell::kApplicationName));
  QApplication::setOrganizationName(QString::fromUtf8(kvn::shell::kCompanyName));
  QApplication::setDesktopFileName(QStringLiteral("kvnpro"));
  // Qt takes its own switches out of the list; the program reads the rest.
  int qtArgc = argc;
  QApplication qt(qtArgc, argv);
  QApplication::setWindowIcon(QIcon(QString::fromStdString(kvn::shell::GetResourcePath("kvnpro.png"))));
  // The program's look, before any window exists.
  kvn::shell::UseProgramLook();
  kvn::shell::CVelmarApp app;
  return app.Run(qtArgc, argv);
}
