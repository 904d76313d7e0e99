/*
 * Exercises how a frame window passes a command id along its targets, how an accelerator depends
 * on the command's update handler, and how constant rows fill a command map. The routing test adds
 * handlers for one id from the far end of the chain inwards, so each new one must take the command
 * from the one that answered before. The handlers write to locals that they capture by reference.
 */
#include "platform/afx/FrameWnd.h"

#include <QAction>
#include <QTest>

#include "testsupport/qt/QtTestApp.h"

namespace {

using afx::CCmdUI;
using afx::CommandId;
using kvn::test::QtWidgetTest;

struct FrameDoc : afx::CDocument {
  bool IsModified() const override { return false; }
  std::string GetTitle() const override { return "doc"; }
};
struct FrameView : afx::CView {};

TEST_F(QtWidgetTest, TheFrameRoutesActiveViewThenDocumentThenFrameThenApplication) {
  afx::CWinApp app("App");
  afx::CFrameWnd frame;
  FrameDoc doc, other;
  FrameView view;
  doc.AddView(&view);
  std::vector<std::string> ran;
  auto offer = [&ran](afx::CCmdTarget& t, const std::string& name) {
    t.Commands().OnCommand(7, [&ran, name](CommandId) { ran.push_back(name); });
  };
  offer(app, "app");
  // Id 8 is handled by the frame alone, which shows that the search goes on past a view and a
  // document that know only id 7.
  frame.Commands().OnCommand(8, [&ran](CommandId) { ran.push_back("frame 8"); });
  EXPECT_TRUE(frame.ExecuteCommand(7));
  offer(other, "other");
  frame.SetDocument(&other);  // no view: the frame's document
  EXPECT_TRUE(frame.ExecuteCommand(7));
  offer(doc, "doc");
  frame.SetActiveView(&view);  // the view's document comes first
  EXPECT_TRUE(frame.ExecuteCommand(7));
  offer(view, "view");
  EXPECT_TRUE(frame.ExecuteCommand(7));
  EXPECT_TRUE(frame.ExecuteCommand(8));
  // Nothing handles 9, so the call reports false and adds no entry to ran.
  EXPECT_FALSE(frame.ExecuteCommand(9));
  EXPECT_EQ(ran, (std::vector<std::string>{"app", "other", "doc", "view", "frame 8"}));
}

TEST_F(QtWidgetTest, AnAcceleratorSendsItsCommandOnlyWhileItIsEnabled) {
  afx::CFrameWnd frame;
  int undone = 0;
  bool canUndo = false;
  frame.Commands().OnCommand(57643, [&](CommandId) { ++undone; });
  frame.Commands().OnUpdate(57643, [&](CCmdUI& ui) { ui.Enable(canUndo); });
  frame.AddAccelerator(QKeySequence(Qt::CTRL | Qt::Key_Z), 57643);
  frame.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&frame));
  frame.activateWindow();
  QTest::keyClick(&frame, Qt::Key_Z, Qt::ControlModifier);
  canUndo = true;
  QTest::keyClick(&frame, Qt::Key_Z, Qt::ControlModifier);
  // The first press comes while canUndo is false and must not count; a total of 2 would mean the
  // update handler was not obeyed.
  EXPECT_EQ(undone, 1);
}

struct Table {
  int singles = 0;
  std::vector<CommandId> ranged;
  bool on = true;
  void Single() { ++singles; }
  void Ranged(CommandId id) { ranged.push_back(id); }
  void Decide(CCmdUI& ui) { ui.Enable(on); }
};

TEST(CommandTable, RowsOfDataFillATargetsTable) {
  // A null member leaves that part of a row out. The second row covers the ids 200 to 205 with one
  // handler that is told which id came, so 203 is recorded as itself.
  static const afx::CommandEntry<Table> kRows[] = {
      {100, 100, &Table::Single, nullptr, &Table::Decide},
      {200, 205, nullptr, &Table::Ranged, nullptr},
      {300, 300, nullptr, nullptr, &Table::Decide},
  };
  Table t;
  afx::CCmdTarget target;
  afx::FillCommandMap(target.Commands(), &t, kRows);
  afx::CommandRouter router([&](std::vector<afx::CCmdTarget*>& c) { c = {&target}; });
  EXPECT_TRUE(router.Execute(100));
  EXPECT_TRUE(router.Execute(203));
  EXPECT_TRUE(router.IsEnabled(300));
  // Decide reads on at each call, so both 100 and 300 turn disabled without filling the map again.
  t.on = false;
  EXPECT_FALSE(router.Execute(100));
  EXPECT_FALSE(router.IsEnabled(300));
  EXPECT_EQ(t.singles, 1);
  EXPECT_EQ(t.ranged, (std::vector<CommandId>{203}));
}

}  // namespace
