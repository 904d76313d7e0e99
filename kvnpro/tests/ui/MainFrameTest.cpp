/*
 * The main window is built from settings the test writes and then driven by commands, keys, clicks
 * and hand-emitted signals; the checks read the window, the document and the settings written
 * back. Make comes first and builds application, document and frame in that order, and Show
 * follows where visibility, focus or docking matters. Answers to message boxes are queued, and
 * handlers for modal windows armed, before the command that opens them, because that command does
 * not return until they are answered.
 */
#include "kvnpro/shell/ui/CMainFrame.h"

#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>

#include <QElapsedTimer>
#include <QLineEdit>
#include <QListWidget>
#include <QTest>

#include <memory>

#include "kvnpro/shell/CAppOptions.h"
#include "kvnpro/shell/ui/CVelmarApp.h"
#include "kvnpro/shell/ui/CVelmarDocument.h"
#include "kvnpro/shell/ui/InstanceGroup.h"
#include "kvnpro/shell/ui/WindowPlacement.h"
#include "kvnpro/tests/ui/UiFixture.h"
#include "platform/afx/DockingPanes.h"

extern char** environ;

namespace {

using kvn::shell::CMainFrame;

class MainFrame : public kvn::test::UiFixture {
 protected:
  void SetUp() override {
    UiFixture::SetUp();
    // Without a slide time a pane is in its place at once, so the checks right after a click need
    // not wait for an animation.
    afx::DockingManager::SetSlideDuration(0);
  }
  // The frame was given references to the application and the document, so it goes first, and all
  // three go before the fixture's own clean-up.
  void TearDown() override {
    frame.reset();
    document.reset();
    app.reset();
    UiFixture::TearDown();
  }
  // The frame as the start-up makes it, from the settings written first.
  CMainFrame& Make(const std::string& settings = "") {
    // An empty argument leaves the settings file as it is. Anything else has to be written before
    // the objects below are built, as they start from it.
    if (!settings.empty()) WriteIni(settings);
    app = std::make_unique<kvn::shell::CVelmarApp>();
    document = std::make_unique<kvn::shell::CVelmarDocument>();
    document->Doc().OnNewDocument();
    frame = std::make_unique<CMainFrame>(*app, *document);
    app->SetMainFrame(frame.get());
    return *frame;
  }
  void Show() {
    frame->show();
    // A failed assertion ends only this helper, not the test that called it.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(frame.get()));
  }
  bool Enabled(afx::CommandId id) { return frame->Router().IsEnabled(id); }
  // Field 4 takes the title and field 14 the date as text. A negative result from the document
  // means the event was not added. An added event marks the document modified and can be undone.
  void AddEvent(const char* title) {
    cEVENT event(&document->Doc().Events().Schema(), document->Doc().Events().Charts());
    event.Set(4, title);
    event.Set(14, "1 Jan 2000");
    ASSERT_GE(document->Doc().AddEvent(event), 0);
  }

  std::unique_ptr<kvn::shell::CVelmarApp> app;
  std::unique_ptr<kvn::shell::CVelmarDocument> document;
  std::unique_ptr<CMainFrame> frame;
};

TEST_F(MainFrame, TheStatusBarFollowsItsSettingAndTheViewCommand) {
  struct Case {
    const char* settings;
    bool shown;
  };
  // The last case has no STATUS_BAR entry at all: the bar is shown by default.
  for (const Case& c : {Case{"[WINDOW]\nSTATUS_BAR=0\n", false}, Case{"[WINDOW]\nSTATUS_BAR=1\n", true},
                        Case{"[APP]\nVER=20\n", true}}) {
    Make(c.settings);
    // The frame is not shown yet, so isVisible would be false in each case; isHidden tells whether
    // the bar itself was hidden.
    EXPECT_EQ(!frame->StatusBar()->isHidden(), c.shown) << c.settings;
  }
  // The frame left by the last case has its bar shown, so the command below turns it off.
  Show();
  afx::CCmdUI ui(kvn::shell::ID_VIEW_STATUS_BAR);
  frame->Router().Update(ui);
  EXPECT_EQ(ui.Check(), 1);
  EXPECT_TRUE(frame->ExecuteCommand(kvn::shell::ID_VIEW_STATUS_BAR));
  EXPECT_TRUE(frame->StatusBar()->isHidden());
  frame->close();
  EXPECT_NE(ReadIni().find("STATUS_BAR=0"), std::string::npos) << ReadIni();
  EXPECT_TRUE(kvn::shell::ReadWindowRect(Ini()).has_value()) << "the place is written on closing";
}

TEST_F(MainFrame, ThePlaceIsTheStoredOneOnAScreenOrTheDefault) {
  const QRect screen = kvn::shell::AvailableScreenAreas().front();
  // The default place is taken from a frame whose settings hold no rectangle, so the test does not
  // depend on the size of the screen.
  const QRect fallback = [&] {
    Make("[APP]\nVER=20\n");
    frame->RestorePlacement();
    return frame->geometry();
  }();
  EXPECT_TRUE(screen.contains(fallback));
  struct Case {
    const char* window;
    std::optional<QRect> expected;  // nothing: the default place
  };
  // RIGHT and BOTTOM lie just past the window: LEFT 10 and RIGHT 410 make it 400 wide. One missing
  // or malformed value drops the whole rectangle. A LEFT of -1 does so too, yet -3000 is accepted
  // and fitted to the screen. QRect::right() is the last column inside, hence the + 1: on a screen
  // 1000 wide starting at 0 it is 999, and the moved window starts at 600.
  const Case cases[] = {
      {"LEFT=10\nTOP=20\nRIGHT=410\nBOTTOM=320\n", QRect(10, 20, 400, 300)},
      {"LEFT=-1\nTOP=20\nRIGHT=410\nBOTTOM=320\n", std::nullopt},
      {"LEFT=abc\nTOP=20\nRIGHT=410\nBOTTOM=320\n", std::nullopt},
      {"LEFT=10x\nTOP=20\nRIGHT=410\nBOTTOM=320\n", std::nullopt},
      {"TOP=20\nRIGHT=410\nBOTTOM=320\n", std::nullopt},
      // Off every screen: moved onto one, keeping its size.
      {"LEFT=5000\nTOP=4000\nRIGHT=5400\nBOTTOM=4300\n",
       QRect(screen.right() + 1 - 400, screen.bottom() + 1 - 300, 400, 300)},
      // Larger than the screen: it fits.
      {"LEFT=-3000\nTOP=-3000\nRIGHT=9000\nBOTTOM=9000\n", screen},
  };
  for (const Case& c : cases) {
    Make(std::string("[WINDOW]\n") + c.window);
    frame->RestorePlacement();
    EXPECT_EQ(frame->geometry(), c.expected.value_or(fallback)) << c.window;
  }
}

TEST_F(MainFrame, EndingMinimisedKeepsTheStoredPlace) {
  Make("[WINDOW]\nLEFT=10\nTOP=20\nRIGHT=410\nBOTTOM=320\nMAXIMIZED=0\n");
  frame->RestorePlacement();
  Show();
  // This place differs from the stored one, so saving it by mistake would show in the last check.
  frame->setGeometry(30, 40, 500, 400);
  frame->showMinimized();
  QApplication::processEvents();
  if (!frame->isMinimized()) GTEST_SKIP() << "this platform does not minimise windows";
  frame->SavePlacement();
  EXPECT_EQ(kvn::shell::ReadWindowRect(Ini()), QRect(10, 20, 400, 300));
}

TEST_F(MainFrame, TheChartListStartsAsATabAndSlidesOut) {
  // The states seen in this test are 0 for hidden, 1 for docked and 2 for a tab at the edge that
  // slides out.
  Make("[APP]\nCHART_LIST_STATE=2\n");
  Show();
  afx::CDockablePane* pane = frame->ChartListPane();
  ASSERT_NE(pane, nullptr);
  afx::AutoHideTab* tab = frame->Docking().TabOf(pane);
  ASSERT_NE(tab, nullptr);
  EXPECT_TRUE(tab->isVisible());
  // The tab's corner is converted to the frame's coordinates, since its own position is relative
  // to its parent.
  EXPECT_LT(tab->mapTo(frame.get(), QPoint(0, 0)).x(), 40) << "on the left edge";
  QTest::mouseClick(tab, Qt::LeftButton);
  EXPECT_TRUE(frame->Docking().IsSlidOut(pane));

  // The Chart List command: the state written is the one the pane ends in.
  afx::CCmdUI ui(kvn::shell::ID_VIEW_CHART_LIST);
  frame->Router().Update(ui);
  EXPECT_TRUE(ui.Enabled());
  EXPECT_EQ(ui.Check(), 1);
  EXPECT_TRUE(frame->ExecuteCommand(kvn::shell::ID_VIEW_CHART_LIST));
  // From the slid-out state either 1 or 2 is accepted; what counts is that the settings agree with
  // the state the pane is really in.
  const int written = CAppOptions::ReadChartListState(Ini());
  EXPECT_TRUE(written == 1 || written == 2) << written;
  EXPECT_EQ(written, frame->Docking().StateOf(pane));

  // Pinned by the user, it docks: state 1 written.
  frame->Docking().SetAutoHide(pane, false, Qt::LeftDockWidgetArea);
  // The signal is emitted by hand, as no user clicks the pin here; after it the settings must hold
  // the docked state. The command then hides the docked pane and writes 0.
  Q_EMIT pane->UserChangedState();
  EXPECT_EQ(CAppOptions::ReadChartListState(Ini()), 1);
  EXPECT_TRUE(frame->ExecuteCommand(kvn::shell::ID_VIEW_CHART_LIST));
  EXPECT_EQ(CAppOptions::ReadChartListState(Ini()), 0);
  EXPECT_TRUE(pane->isHidden());
}

TEST_F(MainFrame, TheStyleSelectorIsCreatedInItsStoredState) {
  Make("[APP]\nTHEME_LIST_STATE=0\n");
  Show();
  // The result is true although the stored state 0 keeps the pane hidden: it tells that the pane
  // is there, not that it can be seen.
  ASSERT_TRUE(frame->ShowStyleSelectorPane());
  afx::CDockablePane* pane = frame->StyleSelectorPane();
  ASSERT_NE(pane, nullptr);
  EXPECT_TRUE(pane->isHidden());
  EXPECT_EQ(frame->Docking().StateOf(pane), 0);
  // The handler is called directly because the command is disabled here, as the last check shows.
  frame->OnViewStyleSelector();
  EXPECT_TRUE(pane->isVisible());
  EXPECT_EQ(frame->dockWidgetArea(pane), Qt::RightDockWidgetArea);
  EXPECT_NE(ReadIni().find("THEME_LIST_STATE=1"), std::string::npos) << ReadIni();
  // Without a chart view the command is disabled.
  EXPECT_FALSE(Enabled(kvn::shell::ID_VIEW_THEMELIST));
}

TEST_F(MainFrame, ClosingTheTimelineAsksToSaveAndCancelChangesNothing) {
  Make("[APP]\nVER=20\n");
  Show();
  AddEvent("Battle of Zama");
  ASSERT_TRUE(document->IsModified());
  messages.answers = {IDCANCEL};
  // The command counts as executed even when the user cancels the question, so only the document
  // and the window tell the outcomes apart.
  EXPECT_TRUE(frame->ExecuteCommand(kvn::shell::ID_FILE_CLOSETHIS));
  ASSERT_EQ(messages.shown.size(), 1u);
  // The low four bits of a message box type hold its set of buttons; the mask drops the icon and
  // the other flags.
  EXPECT_EQ(messages.shown[0].type & 0xF, MB_YESNOCANCEL);
  EXPECT_EQ(document->Doc().Events().Length(), 1);
  EXPECT_TRUE(frame->isVisible());

  // With one instance the window stays, with an empty timeline.
  messages.answers = {IDNO};
  EXPECT_TRUE(frame->ExecuteCommand(kvn::shell::ID_FILE_CLOSETHIS));
  EXPECT_EQ(document->Doc().Events().Length(), 0);
  EXPECT_FALSE(document->IsModified());
  EXPECT_TRUE(frame->isVisible());
  EXPECT_EQ(frame->windowTitle().toStdString(), "[Untitled.kvn4] - Kavelin Pro v4");
}

TEST_F(MainFrame, WithTwoInstancesCloseEndsThisOne) {
  Make("[APP]\nVER=20\n");
  auto instances = std::make_unique<kvn::shell::InstanceGroup>(File("run/kvnpro"));
  ASSERT_TRUE(instances->Register());
  // Another instance: a living process in the second slot.
  kvn::InstanceRegistry other(File("run/kvnpro"));
  ASSERT_TRUE(other.RegisterProcess(::getppid()));
  // The application takes ownership, so the local pointer is empty from here on.
  app->UseInstances(std::move(instances));
  ASSERT_EQ(app->GetInstanceCount(), 2);
  Show();
  EXPECT_TRUE(frame->ExecuteCommand(kvn::shell::ID_FILE_CLOSETHIS));
  EXPECT_FALSE(frame->isVisible());
}

TEST_F(MainFrame, TheWindowListListsEveryInstance) {
  Make("[APP]\nVER=20\n");
  auto instances = std::make_unique<kvn::shell::InstanceGroup>(File("run/kvnpro"));
  ASSERT_TRUE(instances->Register());
  // The path is set before the group is moved into the application below.
  instances->SetOpenPath(File("mine.kvn4"));
  kvn::InstanceRegistry other(File("run/kvnpro"));
  ASSERT_TRUE(other.RegisterProcess(::getppid()));
  ASSERT_TRUE(other.WritePath("/t/theirs.kvn4"));
  app->UseInstances(std::move(instances));
  Show();
  QStringList listed;
  // The handler is armed first because the command stays inside the dialog until it closes. Escape
  // closes it once the entries are read; without that the command would not return.
  WhenModal([&listed](QWidget& modal) {
    for (QListWidget* list : modal.findChildren<QListWidget*>())
      for (int i = 0; i < list->count(); ++i) listed << list->item(i)->text();
    QTest::keyClick(&modal, Qt::Key_Escape);
  });
  EXPECT_TRUE(frame->ExecuteCommand(kvn::shell::ID_WINDOW_WINDOWS));
  // Listed by path, so the order depends on where the scratch folder lives.
  QStringList expected{"/t/theirs.kvn4", QString::fromStdString(File("mine.kvn4"))};
  expected.sort();
  EXPECT_EQ(listed, expected);
}

TEST_F(MainFrame, UndoAndRedoAreEnabledAsTheJournalAllows) {
  Make("[APP]\nVER=20\n");
  Show();
  for (afx::CommandId id : {kvn::shell::ID_EDIT_UNDO, kvn::shell::ID_EDIT_UNDO_KEY, kvn::shell::ID_EDIT_REDO,
                            kvn::shell::ID_EDIT_REDO_KEY})
    EXPECT_FALSE(Enabled(id)) << id;
  AddEvent("Cannae");
  EXPECT_TRUE(Enabled(kvn::shell::ID_EDIT_UNDO));
  EXPECT_FALSE(Enabled(kvn::shell::ID_EDIT_REDO));
  // The shortcut goes through the window, so this also checks that the key reaches the undo
  // command. The key variants have ids of their own and must follow the journal just as the plain
  // ones do.
  QTest::keyClick(frame.get(), Qt::Key_Z, Qt::ControlModifier);
  EXPECT_EQ(document->Doc().Events().Length(), 0);
  EXPECT_FALSE(Enabled(kvn::shell::ID_EDIT_UNDO_KEY));
  EXPECT_TRUE(Enabled(kvn::shell::ID_EDIT_REDO_KEY));
  EXPECT_TRUE(frame->ExecuteCommand(kvn::shell::ID_EDIT_REDO));
  EXPECT_EQ(document->Doc().Events().Length(), 1);
  // The elements of a command nobody handles yet are disabled.
  EXPECT_FALSE(Enabled(13200));
  EXPECT_TRUE(Enabled(kvn::shell::ID_WINDOW_WINDOWS));
}

TEST_F(MainFrame, TheRibbonTakesThePlaceAcrossTheTop) {
  Make("[APP]\nVER=20\n");
  // The widget is made without a parent and not deleted here: as the menu widget it belongs to the
  // main window.
  auto* ribbon = new QWidget;
  ribbon->setMinimumHeight(90);
  frame->SetRibbon(ribbon);
  frame->resize(800, 500);
  Show();
  EXPECT_EQ(frame->menuWidget(), ribbon);
  EXPECT_EQ(ribbon->geometry().top(), 0);
  // The central area has to begin below the ribbon's minimum height of 90.
  EXPECT_GE(frame->centralWidget()->geometry().top(), 90);
}

TEST_F(MainFrame, AFocusedWidgetThatIsGoneIsNotGivenTheFocusBack) {
  Make("[APP]\nVER=20\n");
  Show();
  auto* edit = new QLineEdit(frame->centralWidget());
  edit->show();
  frame->activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(frame.get()));
  edit->setFocus();
  // The application's change of state is played by emitting the signals by hand. The edit has the
  // focus when the first one comes and is deleted before the second, so a frame that kept a plain
  // pointer to it would use freed memory.
  Q_EMIT qApp->applicationStateChanged(Qt::ApplicationInactive);
  delete edit;
  Q_EMIT qApp->applicationStateChanged(Qt::ApplicationActive);
  // The test gets here (the sanitizers watch the dangling pointer case).
  QWidget* focus = QApplication::focusWidget();
  EXPECT_TRUE(!focus || focus->window() == frame.get());
}

TEST(MainFrameFonts, TheyGrowWithTheResolutionLessUpToAQuarter) {
  struct Case {
    double dpi, total;  // the growth over 96 dots per inch, resolution and factor together
  };
  // The factor is multiplied by the plain growth dpi / 96. At 120 that is 1.25 and the factor
  // 0.85, so 1.0625 in all; in the other four cases the factor is 1, below 96 as well.
  for (const Case& c : {Case{96, 1.0}, Case{72, 0.75}, Case{120, 1.25 * 0.85}, Case{144, 1.5}, Case{192, 2.0}})
    EXPECT_DOUBLE_EQ(c.dpi / 96.0 * CMainFrame::FrameworkFontFactor(c.dpi), c.total) << c.dpi;
}

TEST_F(MainFrame, LooksAsApproved) {
  Make("[APP]\nVER=20\nCHART_LIST_STATE=2\n");
  // The picture is compared with a stored one, so the size is fixed.
  frame->resize(800, 500);
  Show();
  // The status bar's figures come with the first update pass.
  frame->Updates().RunNow();
  QTest::qWait(0);
  EXPECT_TRUE(kvn::test::MatchesGoldenWidget(*frame, kvn::test::UiGolden("main_frame.png")));
}

}  // namespace

namespace {

TEST_F(MainFrame, RecentFilesLiveInTheSettingsFile) {
  WriteIni("[APP]\nVER=20\n[Recent File List]\nFile1=/t/b.kvn4\nFile2=\nFile3=/t/c & d.kvn4\n");
  afx::RecentFileList list(kvn::shell::CVelmarApp::kRecentFiles, kvn::shell::RecentFilesInSettings());
  list.ReadList();
  // The blank File2 is skipped, not kept as an empty entry. Adding a file then puts it first and
  // writes the list back without the gap, so the last path is File3 again.
  EXPECT_EQ(list.Files(), (std::vector<std::string>{"/t/b.kvn4", "/t/c & d.kvn4"}));
  list.Add("/t/a.kvn4");
  EXPECT_NE(ReadIni().find("File1=/t/a.kvn4\nFile2=/t/b.kvn4\nFile3=/t/c & d.kvn4\n"), std::string::npos) << ReadIni();
  // Positions count from 0 and menu numbers from 1. The single & marks the key, and the one in the
  // path is doubled so that the menu shows it as a character.
  EXPECT_EQ(afx::RecentFileList::MenuText(2, list[2]), "&3 /t/c && d.kvn4");
}

TEST_F(MainFrame, ClosingTheOtherInstancesWaitsWithoutBlockingAndCanBeCancelled) {
  Make("[APP]\nVER=20\n");
  Show();
  auto instances = std::make_unique<kvn::shell::InstanceGroup>(File("run/kvnpro"));
  ASSERT_TRUE(instances->Register());
  app->UseInstances(std::move(instances));
  // Two other instances that take the request: one ends, one stays.
  pid_t ending = 0, staying = 0;
  for (pid_t* pid : {&ending, &staying}) {
    char sleepName[] = "sleep", seconds[] = "60";
    char* argv[] = {sleepName, seconds, nullptr};
    ASSERT_EQ(posix_spawnp(pid, "sleep", nullptr, nullptr, argv, environ), 0);
  }
  // Both groups live in the test process but are registered under the ids of the sleeping
  // children, so each request arrives here while the process watched for its end is a real one.
  kvn::shell::InstanceGroup endingOne(File("run/kvnpro"), ending), stayingOne(File("run/kvnpro"), staying);
  ASSERT_TRUE(endingOne.Register());
  ASSERT_TRUE(stayingOne.Register());
  // Only this group reacts to the request. The child must be reaped too, or it would remain as a
  // zombie and could still pass for alive. Nothing is connected to the other group, so its process
  // stays.
  QObject::connect(&endingOne, &kvn::shell::InstanceGroup::CloseRequested, [ending]() {
    ::kill(ending, SIGKILL);
    ::waitpid(ending, nullptr, 0);
  });
  // A wait that goes on: the user gives up waiting.
  int cancelled = 0;
  // Declared before it is assigned, so that the body can name the function and arm it again.
  std::function<void(QWidget&)> cancel;
  cancel = [&](QWidget& modal) {
    // The window may be deleted within the half second; the guarded pointer then becomes null
    // instead of dangling.
    QPointer<QWidget> waiting = &modal;
    QTimer::singleShot(500, [&, waiting]() {
      // A window still visible after 500 ms is a wait that lasts, and Escape gives it up. If it
      // has gone by itself, the handler is armed for the next one, so exactly one cancel is
      // expected.
      if (waiting && waiting->isVisible()) {
        ++cancelled;
        QTest::keyClick(waiting.data(), Qt::Key_Escape);
      } else {
        WhenModal(cancel);
      }
    });
  };
  WhenModal(cancel);
  QElapsedTimer clock;
  clock.start();
  // False, because one instance is still running when the wait is given up.
  EXPECT_FALSE(app->CloseOtherInstances());
  // The limit lies well below the 60 seconds the remaining process sleeps, so a call that waited
  // for its end would fail here.
  EXPECT_LT(clock.elapsed(), 10000);
  EXPECT_EQ(cancelled, 1);
  EXPECT_FALSE(kvn::InstanceRegistry::ProcessAlive(ending, 0));
  EXPECT_TRUE(kvn::InstanceRegistry::ProcessAlive(staying, 0));
  EXPECT_TRUE(frame->isVisible());
  ::kill(staying, SIGKILL);
  ::waitpid(staying, nullptr, 0);
}

}  // namespace
