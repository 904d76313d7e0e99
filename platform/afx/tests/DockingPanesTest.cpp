/*
 * Drives dockable panes through their three states and checks where their contents end up. A state
 * of 0 is hidden, 1 is docked and 2 is auto-hidden, where the pane is a tab on an edge bar and its
 * contents slide out on a click. The docking manager moves the contents between the pane and the
 * flyout, so the tests follow the same widget through both.
 */
#include "platform/afx/DockingPanes.h"

#include <QApplication>
#include <QLabel>
#include <QMainWindow>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>
#include <QTextEdit>
#include <QWheelEvent>

#include "testsupport/qt/QtTestApp.h"

namespace {

using afx::CDockablePane;
using afx::DockingManager;
using kvn::test::QtWidgetTest;

// The frame comes first because the manager and the panes are built with its address. The panes
// are its children, so nothing here deletes them.
struct Window {
  QMainWindow frame;
  DockingManager docking{&frame};
  // The third argument is the state the pane starts from, which StoredState returns: the left pane
  // begins auto-hidden and the right one docked.
  CDockablePane* left = new CDockablePane("Chart List", 59651, 2, &frame);
  CDockablePane* right = new CDockablePane("Style Selector", 59649, 1, &frame);
  Window() {
    // With no slide time a pane is out or in as soon as the click returns, so the tests need not
    // wait. The setting is static and stays in force for later windows.
    DockingManager::SetSlideDuration(0);
    frame.setCentralWidget(new QTextEdit(&frame));
    frame.resize(800, 600);
    left->SetContents(new QLabel("charts"));
    right->SetContents(new QLabel("styles"));
    docking.Dock(left, Qt::LeftDockWidgetArea);
    docking.Dock(right, Qt::RightDockWidgetArea);
  }
};

TEST_F(QtWidgetTest, StatesFollowShowingHidingAndAutoHiding) {
  Window w;
  for (CDockablePane* p : {w.left, w.right}) w.docking.ApplyState(p, p->StoredState());
  w.frame.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&w.frame));
  EXPECT_EQ(w.docking.StateOf(w.left), 2);
  EXPECT_EQ(w.docking.StateOf(w.right), 1);
  EXPECT_TRUE(w.right->isVisible());
  EXPECT_FALSE(w.left->isVisible());

  // The auto-hidden pane is a tab on the left edge bar.
  afx::AutoHideTab* tab = w.docking.TabOf(w.left);
  ASSERT_NE(tab, nullptr);
  EXPECT_TRUE(tab->isVisible());
  EXPECT_EQ(tab->parentWidget(), w.docking.EdgeBar(Qt::LeftDockWidgetArea));
  EXPECT_LT(tab->mapTo(&w.frame, QPoint(0, 0)).x(), 40);
  // An edge bar without tabs is hidden; the right pane is docked, so its side has none.
  EXPECT_FALSE(w.docking.EdgeBar(Qt::RightDockWidgetArea)->isVisible());

  struct Step {
    CDockablePane* pane;
    bool show;
    int state;
  };
  // Showing a pane again brings back the state it had before it was hidden: 2, 0, 2 for the left
  // one and 1, 0, 1 for the right one. The steps build on each other, so their order matters.
  for (const Step& s : {Step{w.left, false, 0}, Step{w.left, true, 2}, Step{w.right, false, 0}, Step{w.right, true, 1}}) {
    w.docking.Show(s.pane, s.show);
    EXPECT_EQ(w.docking.StateOf(s.pane), s.state) << s.pane->windowTitle().toStdString() << " " << s.show;
    EXPECT_EQ(w.docking.IsShown(s.pane), s.state != 0);
  }
  EXPECT_FALSE(w.docking.EdgeBar(Qt::RightDockWidgetArea)->isVisible());

  // Pinning: auto-hidden to docked and back, contents kept.
  w.docking.SetAutoHide(w.left, false, Qt::LeftDockWidgetArea);
  EXPECT_EQ(w.docking.StateOf(w.left), 1);
  // Pinning puts the contents back into the pane itself, and they are still the same widget.
  EXPECT_EQ(w.left->widget(), w.left->Contents());
  EXPECT_EQ(w.frame.dockWidgetArea(w.left), Qt::LeftDockWidgetArea);
  EXPECT_FALSE(w.docking.EdgeBar(Qt::LeftDockWidgetArea)->isVisible());
  w.docking.SetAutoHide(w.right, true, Qt::RightDockWidgetArea);
  EXPECT_EQ(w.docking.StateOf(w.right), 2);
  EXPECT_TRUE(w.docking.EdgeBar(Qt::RightDockWidgetArea)->isVisible());
}

TEST_F(QtWidgetTest, AClickOnTheTabSlidesThePaneOutAndASecondBackIn) {
  Window w;
  w.docking.ApplyState(w.left, 2);
  w.frame.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&w.frame));
  afx::AutoHideTab* tab = w.docking.TabOf(w.left);
  ASSERT_NE(tab, nullptr);
  EXPECT_FALSE(w.docking.IsSlidOut(w.left));
  QTest::mouseClick(tab, Qt::LeftButton);
  ASSERT_TRUE(w.docking.IsSlidOut(w.left));
  QWidget* flyout = w.docking.FlyoutOf(w.left);
  EXPECT_TRUE(flyout->isVisible());
  EXPECT_TRUE(w.left->Contents()->isVisible());
  // The flyout is a child of the frame and not a window of its own.
  EXPECT_EQ(w.left->Contents()->window(), &w.frame);
  // It lies beside the edge bar, over the window's client area.
  EXPECT_EQ(flyout->geometry().left(), w.docking.EdgeBar(Qt::LeftDockWidgetArea)->geometry().right() + 1);
  EXPECT_GE(flyout->width(), 150);
  EXPECT_EQ(w.docking.StateOf(w.left), 2) << "sliding out does not change the stored state";

  QTest::mouseClick(tab, Qt::LeftButton);
  EXPECT_FALSE(w.docking.IsSlidOut(w.left));

  // The focus going elsewhere slides it back too.
  QTest::mouseClick(tab, Qt::LeftButton);
  ASSERT_TRUE(w.docking.IsSlidOut(w.left));
  w.frame.activateWindow();
  // Qt moves the keyboard focus only within the active window, so the test waits for activation
  // before it sets the focus.
  ASSERT_TRUE(QTest::qWaitForWindowActive(&w.frame));
  w.frame.centralWidget()->setFocus();
  ASSERT_EQ(QApplication::focusWidget(), w.frame.centralWidget());
  EXPECT_FALSE(w.docking.IsSlidOut(w.left));
}

TEST_F(QtWidgetTest, TheWheelOverAnUnfocusedPaneScrollsThePane) {
  Window w;
  auto* scroll = new QScrollArea;
  auto* tall = new QLabel("tall");
  // The label is far taller than the 600 pixel frame, which gives the scroll area something to
  // scroll.
  tall->setMinimumSize(100, 3000);
  scroll->setWidget(tall);
  w.right->SetContents(scroll);
  w.docking.ApplyState(w.right, 1);
  w.frame.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&w.frame));
  w.frame.centralWidget()->setFocus();
  QApplication::processEvents();
  ASSERT_FALSE(scroll->hasFocus());
  const QPoint at = scroll->viewport()->rect().center();
  // An angle delta of -120 is one notch of the wheel towards the user, which scrolls down and
  // raises the bar's value.
  QWheelEvent wheel(at, scroll->viewport()->mapToGlobal(at), QPoint(), QPoint(0, -120), Qt::NoButton, Qt::NoModifier,
                    Qt::NoScrollPhase, false);
  QApplication::sendEvent(scroll->viewport(), &wheel);
  EXPECT_GT(scroll->verticalScrollBar()->value(), 0);
  EXPECT_EQ(qobject_cast<QTextEdit*>(w.frame.centralWidget())->verticalScrollBar()->value(), 0);
}

}  // namespace
