// Printing: after the PDF page set-up, the working chart published off the
// user-interface thread into a temporary PDF that the desktop's PDF viewer
// opens, with the status bar's progress and cancel, Escape, refusals and
// failures.
#include <QDialog>
#include <QProgressBar>
#include <QRadioButton>
#include <QSignalSpy>
#include <QToolButton>

#include <sys/stat.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <filesystem>
#include <set>
#include <sstream>
#include <thread>

#include "Folarium/PdfPageSettings.h"
#include "Folarium/tests/PdfTestSupport.h"
#include "kvnpro/shell/AppFolders.h"
#include "kvnpro/shell/ui/PdfViewerPrint.h"
#include "kvnpro/shell/ui/statusbar/CKvnStatusBar.h"
#include "kvnpro/tests/ui/ChartFrameFixture.h"
#include "kvnpro/views/CTimeLineView.h"
#include "kvnpro/views/ViewCommands.h"
#include "platform/win/ShellOpen.h"
#include "testsupport/RecordingLauncher.h"

namespace {

namespace fs = std::filesystem;
using Commands = kvn::shell::MainFrameChartCommands;
using Print = kvn::shell::PdfViewerPrint;
using Outcome = Print::Outcome;

class Printing : public kvn::test::ChartFrameFixture {
 protected:
  void SetUp() override {
    ChartFrameFixture::SetUp();
    kvn::SetShellLauncher(&viewer);
    AddEvents(6);
    AddChart(KvnTypes::KVN_RT_TIMELINE);
  }
  void TearDown() override {
    kvn::SetShellLauncher(nullptr);
    ChartFrameFixture::TearDown();
  }
  Print& Job() { return frame->ChartCommands().Printing(); }
  // Waits for the print under way to end; its outcome.
  Outcome AwaitPrint(QSignalSpy& spy) {
    if (spy.isEmpty()) {
      EXPECT_TRUE(spy.wait(30000));
    }
    if (spy.isEmpty()) return Outcome::Refused;
    return spy.takeFirst().at(0).value<Outcome>();
  }
  // A publisher that works until it is cancelled, reporting as it goes.
  static Print::Publisher Endless(std::atomic<bool>& started) {
    return [&started](const std::string&, std::string& error, kvn::WorkProgress progress) {
      started = true;
      for (int i = 0; !progress.Report(std::min(0.9, 0.1 + i * 0.001)); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
      error = "cancelled";
      return int(PDF_CANCELLED);
    };
  }
  static void AwaitStart(const std::atomic<bool>& started) {
    for (int i = 0; i < 5000 && !started; ++i) QTest::qWait(1);
    ASSERT_TRUE(started);
  }
  // The files of the private temporary folder that prints made.
  static std::vector<fs::path> PrintFiles() {
    std::vector<fs::path> out;
    for (const auto& entry : fs::directory_iterator(kvn::shell::GetAppTempFolder()))
      if (entry.path().filename().string().rfind("print-", 0) == 0) out.push_back(entry.path());
    return out;
  }
  kvn::shell::CKvnStatusBar& Bar() { return *frame->StatusBar(); }
  // Answers the PDF page set-up that comes up next: OK, or Cancel; with
  // OK, the radio button of that label is chosen first when one is named.
  static void AnswerSetup(bool ok, const QString& choose = {}) {
    WhenModal([ok, choose](QWidget& modal) {
      auto* dialog = qobject_cast<QDialog*>(&modal);
      if (!dialog) {
        ADD_FAILURE() << "no dialog came up";
        return;
      }
      for (QRadioButton* radio : dialog->findChildren<QRadioButton*>())
        if (!choose.isEmpty() && radio->text() == choose) radio->click();
      if (ok)
        dialog->accept();
      else
        dialog->reject();
    });
  }
  // A print asked for the way the user asks, its set-up answered with OK.
  bool RunPrint(afx::CommandId id = Commands::ID_SEND_TO_PDF_VIEWER) {
    AnswerSetup(true);
    return Run(id);
  }

  kvn::test::RecordingLauncher viewer;
};

TEST_F(Printing, EachRouteOpensExactlyOneValidPdfInAFileOfItsOwnThatOnlyTheUserCanRead) {
  ASSERT_TRUE(pdf_test::haveTool("qpdf"));
  QSignalSpy spy(&Job(), &Print::finished);
  // The PDF viewer command and Ctrl+P in the chart view; from the events
  // tab, the PDF viewer command and File > Print (whichever view is
  // active, the working chart prints).
  RunPrint();
  EXPECT_TRUE(Job().IsRunning());
  EXPECT_EQ(AwaitPrint(spy), Outcome::Opened);
  // The window the set-up dialog left is the active one again, so that
  // its shortcuts work.
  frame->activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(frame.get()));
  AnswerSetup(true);
  QTest::keyClick(Tabs().GetBarView(), Qt::Key_P, Qt::ControlModifier);
  EXPECT_EQ(AwaitPrint(spy), Outcome::Opened);
  Tabs().SelectTab(-1);
  Settle();
  RunPrint();
  EXPECT_EQ(AwaitPrint(spy), Outcome::Opened);
  EXPECT_TRUE(Enabled(kvn::views::ID_FILE_PRINT));
  RunPrint(kvn::views::ID_FILE_PRINT);
  EXPECT_EQ(AwaitPrint(spy), Outcome::Opened);
  ASSERT_EQ(viewer.calls.size(), 4u);
  std::set<std::string> paths;
  for (const auto& argv : viewer.calls) {
    ASSERT_EQ(argv.size(), 2u);
    EXPECT_EQ(argv[0], "xdg-open");
    const fs::path pdf(argv[1]);
    paths.insert(argv[1]);
    EXPECT_EQ(pdf.extension(), ".pdf");
    EXPECT_EQ(fs::canonical(pdf.parent_path()), fs::canonical(kvn::shell::GetAppTempFolder()));
    struct stat st {};
    ASSERT_EQ(::stat(pdf.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u) << pdf;
    EXPECT_TRUE(pdf_test::passesQpdfCheck(pdf.string()));
    // Removed when the program ends.
    const auto registered = kvn::shell::RegisteredTempFiles();
    EXPECT_NE(std::find(registered.begin(), registered.end(), argv[1]), registered.end());
  }
  EXPECT_EQ(paths.size(), 4u);
  EXPECT_TRUE(messages.shown.empty());
  EXPECT_FALSE(Bar().Progress()->isVisible());
  EXPECT_FALSE(Bar().ProgressCancel()->isVisible());
}

TEST_F(Printing, ThePagesAreWrittenFromTheDrawingTakenWhenThePrintWasAskedFor) {
  ASSERT_TRUE(pdf_test::haveTool("pdftotext"));
  QSignalSpy spy(&Job(), &Print::finished);
  RunPrint();
  // The timeline is edited and laid out again while the pages are written:
  // the worker reads nothing of the model, and prints what was asked for.
  ASSERT_TRUE(Doc().SetEventField(0, 4, "Renamed while printing"));
  ASSERT_NE(Doc().LayOutIfNeeded(), nullptr);
  EXPECT_EQ(AwaitPrint(spy), Outcome::Opened);
  ASSERT_EQ(viewer.calls.size(), 1u);
  ASSERT_EQ(viewer.calls[0].size(), 2u);
  const auto text = pdf_test::run("pdftotext '" + viewer.calls[0][1] + "' -");
  EXPECT_EQ(text.status, 0);
  EXPECT_NE(text.out.find("Event 0"), std::string::npos) << text.out;
  EXPECT_EQ(text.out.find("Renamed while printing"), std::string::npos);
}

TEST_F(Printing, APrintCancelledHalfwayLeavesNoFileOpensNothingAndSaysNothing) {
  QSignalSpy spy(&Job(), &Print::finished);
  Job().CancelNextAt(0.5);
  RunPrint();
  const std::string path = Job().Path();
  EXPECT_EQ(AwaitPrint(spy), Outcome::Cancelled);
  EXPECT_FALSE(fs::exists(path));
  EXPECT_TRUE(PrintFiles().empty());
  EXPECT_TRUE(viewer.calls.empty());
  EXPECT_TRUE(messages.shown.empty());
  EXPECT_FALSE(Bar().Progress()->isVisible());
  // The next print is not cancelled.
  RunPrint();
  EXPECT_EQ(AwaitPrint(spy), Outcome::Opened);
  EXPECT_EQ(viewer.calls.size(), 1u);
}

TEST_F(Printing, APrintThatCannotBeWrittenSaysWhyAndOpensNothing) {
  // The writer finds a folder in the way of its file.
  kvn::shell::CVelmarDoc* doc = &Doc();
  Job().SetPublisher([doc](const std::string& path, std::string& error, kvn::WorkProgress progress) {
    fs::remove(path);
    fs::create_directory(path);
    const int status = doc->PublishPdf(0, path, false, error, {}, progress);
    fs::remove(path);
    return status;
  });
  QSignalSpy spy(&Job(), &Print::finished);
  RunPrint();
  EXPECT_EQ(AwaitPrint(spy), Outcome::Failed);
  EXPECT_TRUE(viewer.calls.empty());
  ASSERT_EQ(messages.shown.size(), 1u);
  EXPECT_EQ(messages.shown[0].text.rfind("The chart could not be printed:\n", 0), 0u) << messages.shown[0].text;
  EXPECT_GT(messages.shown[0].text.size(), std::string("The chart could not be printed:\n").size());
  EXPECT_TRUE(PrintFiles().empty());
}

TEST_F(Printing, WhileAPrintRunsTheWindowAnswersAnotherIsRefusedAndEscapeOrTheBarsButtonStopsIt) {
  std::atomic<bool> started{false};
  Job().SetPublisher(Endless(started));
  QSignalSpy spy(&Job(), &Print::finished);
  for (const char* stopBy : {"escape", "button"}) {
    SCOPED_TRACE(stopBy);
    started = false;
    messages.shown.clear();
    RunPrint();
    AwaitStart(started);
    // The status bar shows the progress and a way to stop it.
    QTest::qWait(30);
    EXPECT_TRUE(Bar().Progress()->isVisible());
    EXPECT_GE(Bar().Progress()->value(), 10);
    EXPECT_TRUE(Bar().ProgressCancel()->isVisible());
    // The window goes on answering: commands run while the print does.
    EXPECT_TRUE(Run(Commands::ID_CANCEL_NEW_CHART));
    Run(Commands::ID_SEND_TO_PDF_VIEWER);
    ASSERT_EQ(messages.shown.size(), 1u);
    EXPECT_NE(messages.shown[0].text.find("being printed"), std::string::npos);
    EXPECT_TRUE(Job().IsRunning());
    if (std::string(stopBy) == "escape")
      QTest::keyClick(frame.get(), Qt::Key_Escape);
    else
      Bar().ProgressCancel()->click();
    EXPECT_EQ(AwaitPrint(spy), Outcome::Cancelled);
    EXPECT_FALSE(Job().IsRunning());
    EXPECT_FALSE(Bar().Progress()->isVisible());
    EXPECT_FALSE(Bar().ProgressCancel()->isVisible());
  }
  EXPECT_TRUE(viewer.calls.empty());
  EXPECT_TRUE(PrintFiles().empty());
}

TEST_F(Printing, ClosingTheTimelineOrTheWindowStopsThePrintAndWaitsForIt) {
  std::atomic<bool> started{false};
  Job().SetPublisher(Endless(started));
  QSignalSpy spy(&Job(), &Print::finished);
  RunPrint();
  AwaitStart(started);
  // Not saved.
  messages.answers = {IDNO};
  ASSERT_TRUE(frame->CloseTimeline());
  EXPECT_FALSE(Job().IsRunning());
  EXPECT_TRUE(PrintFiles().empty());
  // The window closes in the middle of another print.
  AddEvents(2);
  AddChart(KvnTypes::KVN_RT_TIMELINE);
  started = false;
  RunPrint();
  AwaitStart(started);
  messages.answers = {IDNO};
  EXPECT_TRUE(frame->close());
  EXPECT_FALSE(Job().IsRunning());
  Settle();
  EXPECT_TRUE(spy.isEmpty());
  EXPECT_TRUE(viewer.calls.empty());
  EXPECT_TRUE(PrintFiles().empty());
  // The frame goes with a print under way, too.
  started = false;
  RunPrint();
  AwaitStart(started);
  ASSERT_TRUE(Job().IsRunning());
  frame.reset();
  EXPECT_TRUE(PrintFiles().empty());
}

TEST_F(Printing, ThePagesFollowTheSetUpsChoice) {
  ASSERT_TRUE(pdf_test::haveTool("pdfinfo"));
  QSignalSpy spy(&Job(), &Print::finished);
  // Width and height of the printed page, in points.
  auto pageSize = [](const std::string& pdf) {
    double w = 0, h = 0;
    std::string by;
    std::istringstream(pdf_test::pdfinfoField(pdf, "Page size")) >> w >> by >> h;
    return std::pair<double, double>(w, h);
  };
  for (const char* orientation : {"&Portrait", "&Landscape"}) {
    viewer.calls.clear();
    AnswerSetup(true, orientation);
    Run(Commands::ID_SEND_TO_PDF_VIEWER);
    ASSERT_EQ(AwaitPrint(spy), Outcome::Opened);
    ASSERT_EQ(viewer.calls.size(), 1u);
    const auto [w, h] = pageSize(viewer.calls[0][1]);
    ASSERT_GT(w, 0);
    EXPECT_EQ(w > h, std::string(orientation) == "&Landscape") << w << " x " << h;
  }
}

TEST_F(Printing, CancellingThePageSetUpPrintsNothing) {
  AnswerSetup(false);
  Run(Commands::ID_SEND_TO_PDF_VIEWER);
  EXPECT_FALSE(Job().IsRunning());
  Settle();
  EXPECT_TRUE(viewer.calls.empty());
  EXPECT_TRUE(messages.shown.empty());
  EXPECT_TRUE(PrintFiles().empty());
}

TEST_F(Printing, WithoutAChartNothingIsPrinted) {
  messages.answers = {IDNO};
  ASSERT_TRUE(frame->CloseTimeline());
  messages.shown.clear();
  Run(Commands::ID_SEND_TO_PDF_VIEWER);
  EXPECT_FALSE(Job().IsRunning());
  Settle();
  EXPECT_TRUE(viewer.calls.empty());
  EXPECT_TRUE(messages.shown.empty());
}

}  // namespace
