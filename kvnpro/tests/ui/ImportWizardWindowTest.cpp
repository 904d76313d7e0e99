// File > Import from the windows: the import wizard (here a stand-in
// program) runs while the main window is disabled, refuses to close and
// goes on handling events; its result is imported as one undo step, Cancel
// changes nothing, and a failure shows the wizard's reason.
#include <sys/stat.h>

#include <QTest>
#include <QTimer>

#include <fstream>
#include <memory>

#include "kvnpro/shell/AppFolders.h"
#include "kvnpro/shell/ui/CMainFrame.h"
#include "kvnpro/shell/ui/CVelmarApp.h"
#include "kvnpro/shell/ui/CVelmarDocument.h"
#include "kvnpro/tests/ui/UiFixture.h"

namespace {

using kvn::shell::CMainFrame;
using kvn::shell::CVelmarDocument;

// The wizard writes the fields under the names the program gave it; the
// events tab names the title field as its Description column.
constexpr char kEntries[] =
    "/data/launches.csv\n"
    "<Entry>\n\t<Description>Apollo 11</Description>\n\t<Start>16 Jul 1969</Start>\n</Entry>\n"
    "<Entry>\n\t<Description>Apollo 12</Description>\n\t<Start>14 Nov 1969</Start>\n</Entry>\n";

class ImportWizardWindow : public kvn::test::UiFixture {
 protected:
  void SetUp() override {
    UiFixture::SetUp();
    app = std::make_unique<kvn::shell::CVelmarApp>();
    document = std::make_unique<CVelmarDocument>();
    document->Doc().OnNewDocument();
    frame = std::make_unique<CMainFrame>(*app, *document);
    app->SetMainFrame(frame.get());
    document->SetOwner(frame.get());
    frame->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(frame.get()));
    // The wizard is looked for beside the program.
    std::filesystem::create_directories(File("program"));
    kvn::shell::SetProgramFolderForTesting(File("program"));
    std::ofstream(File("entries.xml"), std::ios::binary) << kEntries;
  }
  void TearDown() override {
    kvn::shell::SetProgramFolderForTesting({});
    frame.reset();
    document.reset();
    app.reset();
    UiFixture::TearDown();
  }
  // A stand-in for the wizard: it waits until the test says "go" (a file),
  // then runs the body.
  void StandInWizard(const std::string& body) {
    const std::string path = File("program/Gathermere");
    std::ofstream(path) << "#!/bin/sh\n"
                           "i=0\n"
                           "while [ ! -e '"
                        << File("go")
                        << "' ]; do\n"
                           "  i=$((i+1)); [ $i -gt 400 ] && { echo 'Gathermere: nobody said go' >&2; exit 3; }\n"
                           "  sleep 0.05\n"
                           "done\n"
                        << body << "\n";
    ::chmod(path.c_str(), 0700);
    std::filesystem::remove(File("go"));
  }
  // While the wizard runs (from the event loop the import waits in): how
  // the window is, and the go.
  struct WhileRunning {
    bool ran = false;
    bool enabled = true;
    bool visibleAfterClose = false;
    bool secondImport = true;
  };
  void SayGoWhileRunning(WhileRunning& seen) {
    QTimer::singleShot(100, [this, &seen]() {
      seen.ran = true;
      seen.enabled = frame->isEnabled();
      frame->close();
      seen.visibleAfterClose = frame->isVisible();
      seen.secondImport = document->ImportThroughWizard();
      std::ofstream(File("go")) << "go";
    });
  }

  std::unique_ptr<kvn::shell::CVelmarApp> app;
  std::unique_ptr<CVelmarDocument> document;
  std::unique_ptr<CMainFrame> frame;
};

TEST_F(ImportWizardWindow, TheImportCommandImportsTheWizardsResultAsOneUndoStep) {
  StandInWizard("cp '" + File("entries.xml") + "' \"$2\"; exit 0");
  messages.answers = {IDNO};  // not the import log
  WhileRunning seen;
  SayGoWhileRunning(seen);
  EXPECT_TRUE(frame->Router().Execute(CVelmarDocument::kFileImport));
  // The window was disabled, kept open and answered events meanwhile.
  EXPECT_TRUE(seen.ran);
  EXPECT_FALSE(seen.enabled);
  EXPECT_TRUE(seen.visibleAfterClose);
  EXPECT_FALSE(seen.secondImport);
  EXPECT_TRUE(frame->isEnabled());
  EXPECT_TRUE(frame->isVisible());
  kvn::shell::CVelmarDoc& doc = document->Doc();
  ASSERT_EQ(doc.Events().Length(), 2);
  EXPECT_EQ(doc.Events()[0].Get(4), "Apollo 11");
  EXPECT_TRUE(doc.IsModified());
  ASSERT_EQ(messages.shown.size(), 1u);
  EXPECT_EQ(messages.shown[0].text, "Would you like to view import results?");
  // One step takes the whole import back.
  ASSERT_TRUE(doc.CanUndo());
  ASSERT_TRUE(doc.Undo());
  EXPECT_EQ(doc.Events().Length(), 0);
  EXPECT_FALSE(doc.CanUndo());
}

TEST_F(ImportWizardWindow, CancelChangesNothingAndAFailureShowsTheWizardsReason) {
  struct Case {
    const char* what;
    std::string body;
    std::string message;  // "" for none
  };
  const Case cases[] = {
      {"Cancel", "cp '" + File("entries.xml") + "' \"$2\"; exit 1", ""},
      {"a failure", "echo 'Gathermere: plan.csv: line 3 holds a NUL byte' >&2; exit 2",
       "Gathermere: plan.csv: line 3 holds a NUL byte"},
      {"killed", "kill -9 $$", "the import wizard ended abnormally"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    messages.shown.clear();
    StandInWizard(c.body);
    WhileRunning seen;
    SayGoWhileRunning(seen);
    EXPECT_FALSE(document->ImportThroughWizard());
    EXPECT_TRUE(seen.ran);
    EXPECT_FALSE(seen.enabled);
    EXPECT_TRUE(frame->isEnabled());
    EXPECT_EQ(document->Doc().Events().Length(), 0);
    EXPECT_FALSE(document->Doc().CanUndo());
    EXPECT_FALSE(document->Doc().IsModified());
    if (c.message.empty()) {
      EXPECT_TRUE(messages.shown.empty());
    } else {
      ASSERT_EQ(messages.shown.size(), 1u);
      EXPECT_EQ(messages.shown[0].text, c.message);
      EXPECT_EQ(messages.shown[0].type & 0xF0, unsigned(MB_ICONERROR));
    }
  }
}

}  // namespace
