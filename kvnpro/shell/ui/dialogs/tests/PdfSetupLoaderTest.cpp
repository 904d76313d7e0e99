#include <QApplication>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>

#include "kvnpro/shell/ui/dialogs/PdfSetupDialogs.h"
#include "kvnpro/shell/ui/dialogs/tests/DialogTestSupport.h"

using namespace kvn::ui;

namespace {

class PdfSetupLoaderTest : public kvn::test::DialogTest {};

PdfPageSettings Letter() {
  PdfPageSettings s{};
  s.paperId = 1;
  s.inches = 1;
  s.leftMargin = s.topMargin = s.rightMargin = s.bottomMargin = 0.5;
  s.chartWidth = 15;
  s.chartHeight = 9;
  return s;
}

}  // namespace

TEST_F(PdfSetupLoaderTest, TheDialogLibraryIsLoadedFromTheProgramsFolderOnly) {
  PdfPageSettings record = Letter();
  // The test's program folder holds no dialog library: nothing else is tried.
  EXPECT_EQ(PdfSetupLibraryPath(), env.ProgramFolder() + "libfolariumsetup.so");
  EXPECT_EQ(RunPdfSetupDialog(record, PdfSetupForm::PrintSetup), -1);
  ASSERT_EQ(Messages().size(), 1u);
  EXPECT_EQ(Messages()[0].rfind("The PDF page set-up cannot be shown: ", 0), 0u) << Messages()[0];
  EXPECT_EQ(record.landscape, 0);

  // Beside the built program it is found, and OK hands the choices back.
  kvn::shell::SetProgramFolderForTesting(std::string(KVN_BINARY_DIR) + "/bin/");
  for (auto [form, caption] : {std::pair{PdfSetupForm::PrintSetup, "PDF Setup"},
                               std::pair{PdfSetupForm::PageLayout, "Page Layout"}}) {
    PdfPageSettings edited = Letter();
    QString seen;
    QTimer::singleShot(0, [&seen] {
      // The dialog's class lives in the loaded library: found by its controls.
      auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
      if (!dialog) return;
      seen = dialog->windowTitle();
      for (auto* radio : dialog->findChildren<QRadioButton*>())
        if (radio->text() == "&Landscape") radio->click();
      for (auto* button : dialog->findChildren<QPushButton*>())
        if (button->text() == "OK") return button->click();
      dialog->reject();
    });
    EXPECT_EQ(RunPdfSetupDialog(edited, form), 0) << caption;
    EXPECT_EQ(seen.toStdString(), caption);
    EXPECT_EQ(edited.landscape, 1) << caption;
  }
}
