/*
 * Checks that command states are refreshed late and sparingly: many requests merge into one pass
 * on a later turn of the event loop, and a pass decides only elements that are on view. The tests
 * route to a single target whose handlers count decisions and executions separately. Calls to
 * processEvents mark the turns, so where they stand is part of each test.
 */
#include "platform/afx/UpdatePass.h"

#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QSignalSpy>
#include <QTest>
#include <QToolBar>
#include <QWidget>

#include "platform/afx/ActionElements.h"
#include "testsupport/qt/QtTestApp.h"

namespace {

using afx::CCmdTarget;
using afx::CCmdUI;
using afx::CommandId;
using afx::CommandRouter;
using kvn::test::QtWidgetTest;

struct CountingClient : afx::CommandUpdateClient {
  int passes = 0;
  void UpdateCommandElements(CommandRouter&) override { ++passes; }
};

// One target whose update handlers count how often each id is decided.
struct OneTarget {
  CCmdTarget target;
  std::map<CommandId, int> decided;
  std::map<CommandId, int> ran;
  bool enabled = false;
  // The callback holds this and names the target at each routing, so a OneTarget must not be
  // copied or moved.
  CommandRouter router{[this](std::vector<CCmdTarget*>& t) { t = {&target}; }};
  void Offer(CommandId id) {
    target.Commands().OnCommand(id, [this](CommandId c) { ++ran[c]; });
    target.Commands().OnUpdate(id, [this, id](CCmdUI& ui) {
      ++decided[id];
      ui.Enable(enabled);
      ui.SetCheck(enabled ? 1 : 0);
    });
  }
};

TEST_F(QtWidgetTest, ManyCausesInOneTurnMakeOnePassOnTheNextTurn) {
  OneTarget t;
  afx::UpdatePass pass(t.router);
  CountingClient client;
  pass.AddClient(&client);
  // Runs whatever the setup may have queued, so that before is a settled count.
  QCoreApplication::processEvents();
  const int before = client.passes;

  for (int i = 0; i < 50; ++i) pass.Schedule();
  EXPECT_EQ(client.passes, before) << "no pass runs inside the turn that asked for it";
  EXPECT_TRUE(pass.Pending());
  QCoreApplication::processEvents();
  EXPECT_EQ(client.passes, before + 1);
  EXPECT_FALSE(pass.Pending());

  // Input schedules a pass too.
  QWidget w;
  w.show();
  QTest::mouseClick(&w, Qt::LeftButton);
  QTest::keyClick(&w, Qt::Key_A);
  QCoreApplication::processEvents();
  // The click and the key press share one pass; the other one counted here came from the fifty
  // calls above.
  EXPECT_EQ(client.passes, before + 2);

  pass.RemoveClient(&client);
  pass.RunNow();
  EXPECT_EQ(client.passes, before + 2);
}

TEST_F(QtWidgetTest, OnlyElementsThatCanBeSeenAreDecided) {
  OneTarget t;
  t.Offer(1);
  t.Offer(2);
  t.Offer(3);
  afx::ActionElements elements(t.router);
  QWidget window;
  auto* bar = new QToolBar(&window);
  QAction onBar("on bar"), inMenu("in menu"), hidden("hidden");
  bar->addAction(&onBar);
  QMenu menu;
  menu.addAction(&inMenu);
  bar->addAction(&hidden);
  // This action sits on a visible toolbar but is itself invisible, which must be enough to skip
  // it.
  hidden.setVisible(false);
  elements.Bind(&onBar, 1);
  elements.Bind(&inMenu, 2);
  elements.Bind(&hidden, 3);
  elements.WatchMenu(&menu);
  window.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));

  elements.UpdateCommandElements(t.router);
  EXPECT_EQ(t.decided[1], 1);
  EXPECT_EQ(t.decided[2], 0) << "a closed menu's items wait until it opens";
  EXPECT_EQ(t.decided[3], 0);
  EXPECT_FALSE(onBar.isEnabled());

  t.enabled = true;
  elements.UpdateCommandElements(t.router);
  EXPECT_TRUE(onBar.isEnabled());
  EXPECT_TRUE(onBar.isChecked());

  // Emitting the signal stands for opening the menu, without a popup on screen. The item is
  // decided here for the first time, after two passes that left it alone.
  Q_EMIT menu.aboutToShow();
  EXPECT_EQ(t.decided[2], 1);
  EXPECT_TRUE(inMenu.isEnabled());

  // A triggered element sends its command through the router, which
  // refuses it while disabled.
  onBar.trigger();
  // No pass runs after this change, so the action still looks enabled and its trigger goes
  // through. The router must ask the update handler again, and ran stays at 1.
  t.enabled = false;
  onBar.trigger();
  EXPECT_EQ(t.ran[1], 1);
}

}  // namespace
