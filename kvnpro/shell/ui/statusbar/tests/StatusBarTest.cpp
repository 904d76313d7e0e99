// The status bar: its elements by id, the progress bar, progress from other
// threads, the zoom menu and the zoom slider's steps, and how it looks.
#include <QApplication>
#include <QLabel>
#include <QMenu>
#include <QProgressBar>
#include <QSlider>
#include <QTest>
#include <gtest/gtest.h>

#include <thread>

#include "kvnpro/shell/DocumentServices.h"
#include "kvnpro/shell/ui/statusbar/CKVNRibbonSlider.h"
#include "kvnpro/shell/ui/statusbar/CKvnStatusBar.h"
#include "kvnpro/shell/ui/statusbar/StatusBarProgress.h"
#include "platform/afx/CommandRouting.h"
#include "testsupport/qt/QtTestApp.h"

namespace kvn::test {
namespace {

using namespace kvn::shell;

// Drives a real, exposed CKvnStatusBar whose elements send their commands through a router to one
// target. The target accepts ids 1 to 100000 and appends them to `ran`, so a test can compare the
// whole sequence sent, not just the last command. Tests change the bar through the SetStatusBar
// functions or mouse clicks and read it back through its accessors. Progress sent through a
// StatusBarProgress is queued, so those tests must process events before the bar shows it. The
// slider's step arithmetic is static and is tested without a bar.
class StatusBar : public QtWidgetTest {
 protected:
  void SetUp() override {
    bar = std::make_unique<CKvnStatusBar>();
    target.Commands().OnCommandRange(1, 100000, [this](afx::CommandId id) { ran.push_back(id); });
    target.Commands().OnUpdateRange(1, 100000, [](afx::CCmdUI& ui) { ui.Enable(true); });
    // `target` is declared before `router`, so it is destroyed after it and this callback never
    // hands out a dead target.
    router = std::make_unique<afx::CommandRouter>([this](std::vector<afx::CCmdTarget*>& c) { c.push_back(&target); });
    bar->SetRouter(router.get());
    bar->resize(800, bar->sizeHint().height());
    bar->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(bar.get()));
    // Comes last because the elements take their state from the update handler, which is reached
    // through the router set above.
    bar->UpdateCommandElements(*router);
  }
  std::unique_ptr<CKvnStatusBar> bar;
  afx::CCmdTarget target;
  std::unique_ptr<afx::CommandRouter> router;
  std::vector<afx::CommandId> ran;
};

// A position already on a multiple of ten moves a full step (100 gives 110 and 90), while one
// between multiples goes to its neighbour (93 gives 100 and 90). Results stop at 10 and 400, so
// 395 steps in to 400 and 400 stays there.
TEST(ZoomSlider, TheButtonsStepToTheNextMultipleOfTenAndStayInRange) {
  struct Case {
    int position, in, out;
  };
  for (const Case& c : {Case{93, 100, 90}, Case{100, 110, 90}, Case{10, 20, 10}, Case{15, 20, 10}, Case{400, 400, 390},
                        Case{395, 400, 390}, Case{11, 20, 10}}) {
    EXPECT_EQ(CKVNRibbonSlider::ZoomInTarget(c.position), c.in) << c.position;
    EXPECT_EQ(CKVNRibbonSlider::ZoomOutTarget(c.position), c.out) << c.position;
  }
}

TEST_F(StatusBar, TheZoomButtonsMoveTheSliderAndSendItsCommand) {
  CKVNRibbonSlider* slider = bar->Slider();
  slider->SetPosition(93);
  // Moving the slider from code sends no command; only the clicks below do.
  EXPECT_TRUE(ran.empty());
  QTest::mouseClick(slider->ZoomInButton(), Qt::LeftButton);
  EXPECT_EQ(slider->Position(), 100);
  QTest::mouseClick(slider->ZoomOutButton(), Qt::LeftButton);
  EXPECT_EQ(slider->Position(), 90);
  // One command per click, both with the slider's own id, kStatusZoomSlider; the two buttons have
  // no ids of their own here.
  EXPECT_EQ(ran, (std::vector<afx::CommandId>{32838, 32838}));
  // At the least zoom, zooming out stays there and sends nothing.
  slider->SetPosition(10);
  ran.clear();
  QTest::mouseClick(slider->ZoomOutButton(), Qt::LeftButton);
  EXPECT_EQ(slider->Position(), 10);
  EXPECT_TRUE(ran.empty());
  // Set beyond its range, it keeps to it.
  slider->SetPosition(5000);
  EXPECT_EQ(slider->Position(), 400);
}

// The percentage is cut, not rounded: 0.999 gives 99. A fraction of 0.001 gives 0 but still shows
// the bar, so visibility depends on the fraction and not on the percentage. The -1 values are
// placeholders, as a hidden bar's value is not compared.
TEST_F(StatusBar, ProgressShowsTruncatedPercentsAndHidesOutsideZeroToOne) {
  struct Case {
    double fraction;
    bool shown;
    int value;
  };
  for (const Case& c : {Case{0.5, true, 50}, Case{0.999, true, 99}, Case{0.001, true, 0}, Case{1.0, false, -1},
                        Case{1.5, false, -1}, Case{0.0, false, -1}, Case{-1.0, false, -1}}) {
    SetStatusBarProgress(bar.get(), c.fraction);
    EXPECT_EQ(bar->Progress()->isVisible(), c.shown) << c.fraction;
    if (c.shown) {
      EXPECT_EQ(bar->Progress()->value(), c.value) << c.fraction;
    }
  }
  // Without a bar the call must simply return.
  SetStatusBarProgress(nullptr, 0.5);
}

TEST_F(StatusBar, ProgressFromAnotherThreadArrivesQueuedWithoutRunningTheEventLoop) {
  StatusBarProgress progress(bar.get());
  progress.InstallAsDocumentProgress();
  std::thread work([]() { ReportProgress(0.25f); });
  // Joining first guarantees that the report is already in the queue when the events are processed
  // below.
  work.join();
  // Nothing ran inside the report: the bar changes only when the UI thread
  // gets to its queue.
  EXPECT_FALSE(bar->Progress()->isVisible());
  QCoreApplication::processEvents();
  EXPECT_TRUE(bar->Progress()->isVisible());
  EXPECT_EQ(bar->Progress()->value(), 25);
  progress.Report(1.0);
  QCoreApplication::processEvents();
  EXPECT_FALSE(bar->Progress()->isVisible());
  // Cancelling is a flag the work reads.
  EXPECT_FALSE(progress.IsCancelled());
  std::thread cancel([&progress]() { progress.Cancel(); });
  cancel.join();
  EXPECT_TRUE(progress.IsCancelled());
  // The sink is shared by the whole process, so it is taken out before later tests report
  // progress.
  StatusBarProgress::RemoveDocumentProgress();
}

TEST_F(StatusBar, ReportsOutliveTheProgressObjectSafely) {
  {
    StatusBarProgress progress(bar.get());
    progress.InstallAsDocumentProgress();
    // This report is still queued when the object is destroyed at the end of the block. Qt drops
    // queued calls to a destroyed receiver, so it never reaches the bar.
    ReportProgress(0.5f);
  }
  // The sink is still installed and keeps the shared Channel alive, but the destructor has cleared
  // its target, so this report stops there.
  ReportProgress(0.75f);
  QCoreApplication::processEvents();
  EXPECT_FALSE(bar->Progress()->isVisible());
  StatusBarProgress::RemoveDocumentProgress();
}

TEST_F(StatusBar, TextsGoToTheirElementsAndAnIdTheBarLacksChangesNothing) {
  SetStatusBarMessage(bar.get(), "Ready");
  SetStatusBarEventCount(bar.get(), "Displaying 3 of 4 events");
  SetStatusBarDateRange(bar.get(), "From 1 Jan 2000 to 2 Feb 2001");
  EXPECT_EQ(bar->ElementText(13822), "Ready");
  EXPECT_EQ(bar->ElementText(13348), "Displaying 3 of 4 events");
  EXPECT_EQ(bar->ElementText(13346), "From 1 Jan 2000 to 2 Feb 2001");
  SetStatusBarElementText(bar.get(), 12870, "Fit");
  EXPECT_EQ(bar->ElementText(12870), "Fit");
  SetStatusBarElementText(bar.get(), 4242, "lost");
  EXPECT_EQ(FindStatusBarElement(4242, bar.get()), nullptr);
  EXPECT_EQ(bar->ElementText(13822), "Ready");
  // Texts are shown as written, not as markup.
  SetStatusBarMessage(bar.get(), "<b>bold</b>");
  EXPECT_EQ(static_cast<QLabel*>(bar->Element(13822))->textFormat(), Qt::PlainText);
  SetStatusBarPaneIcon(bar.get(), true);
  EXPECT_FALSE(bar->DateRangePane()->icon().isNull());
  SetStatusBarPaneIcon(bar.get(), false);
  EXPECT_TRUE(bar->DateRangePane()->icon().isNull());
}

TEST_F(StatusBar, TheZoomMenuAndTheDateRangeSendTheirCommands) {
  QMenu* menu = bar->ZoomMenu();
  ASSERT_NE(menu, nullptr);
  QStringList texts;
  for (QAction* a : menu->actions())
    if (!a->isSeparator()) texts << a->text();
  EXPECT_EQ(texts, (QStringList{"25%", "33%", "50%", "66%", "75%", "100%", "125%", "150%", "200%", "300%", "400%",
                                "Fit"}));
  // The menu's actions carry their command id as object name, which is how one is found here.
  menu->findChild<QAction*>("12937")->trigger();
  QTest::mouseClick(bar->DateRangePane(), Qt::LeftButton);
  EXPECT_EQ(ran, (std::vector<afx::CommandId>{12937, 13346}));
}

TEST_F(StatusBar, LooksAsApprovedWithProgressAndZoom) {
  SetStatusBarDateRange(bar.get(), "From 1 Jan 2000 to 31 Dec 2010");
  SetStatusBarPaneIcon(bar.get(), true);
  SetStatusBarMessage(bar.get(), "Importing events");
  SetStatusBarEventCount(bar.get(), "Displaying 120 of 150 events");
  SetStatusBarElementText(bar.get(), 12870, "125%");
  bar->Slider()->SetPosition(125);
  SetStatusBarProgress(bar.get(), 0.6);
  QApplication::processEvents();
  EXPECT_TRUE(MatchesGoldenWidget(*bar, std::string(KVN_TEST_DATA_DIR) + "/goldens/status_bar.png"));
}

}  // namespace
}  // namespace kvn::test
