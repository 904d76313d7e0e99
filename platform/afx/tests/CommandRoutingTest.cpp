/*
 * Checks how a router picks the target for a command and how it settles whether the command is
 * enabled. Each test registers handlers in the command tables of a small chain, sends ids through
 * the router and compares the log of handlers that ran. The chain is gathered anew on request, so
 * a change to it takes effect on the next call.
 */
#include "platform/afx/CommandRouting.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using afx::CCmdTarget;
using afx::CCmdUI;
using afx::CommandId;
using afx::CommandRouter;

// The router's function captures this object's address, so a Chain must stay where it was made and
// not be copied.
struct Chain {
  CCmdTarget view, document, frame, app;
  bool hasView = true;
  std::vector<std::string> ran;
  CommandRouter router{[this](std::vector<CCmdTarget*>& t) {
    // A missing view leaves null entries in the chain, which the router has to skip.
    t = {hasView ? &view : nullptr, hasView ? &document : nullptr, &frame, &app};
  }};
  void Handle(CCmdTarget& target, const std::string& name, CommandId first, CommandId last) {
    target.Commands().OnCommandRange(first, last,
                                     [this, name](CommandId id) { ran.push_back(name + ":" + std::to_string(id)); });
  }
};

TEST(CommandRouting, TheFirstTargetOfTheChainThatHandlesACommandRunsIt) {
  Chain c;
  c.Handle(c.frame, "frame", 100, 100);
  c.Handle(c.document, "document", 100, 100);
  c.Handle(c.app, "app", 200, 200);
  EXPECT_TRUE(c.router.Execute(100));
  EXPECT_TRUE(c.router.Execute(200));
  c.hasView = false;  // no active view: its document is out of the chain too
  EXPECT_TRUE(c.router.Execute(100));
  EXPECT_FALSE(c.router.Execute(300));
  EXPECT_EQ(c.ran, (std::vector<std::string>{"document:100", "app:200", "frame:100"}));
}

TEST(CommandRouting, RangesPassTheIdAndTheNarrowestEntryWins) {
  Chain c;
  c.Handle(c.frame, "range", 12954, 12962);
  c.Handle(c.frame, "single", 12958, 12958);
  // The ids 12953 and 12963 lie just outside the range and run nothing. 12958 lies in both
  // entries, and the one that covers a single id beats the one that covers nine.
  for (CommandId id : {12953u, 12954u, 12958u, 12962u, 12963u}) c.router.Execute(id);
  EXPECT_EQ(c.ran, (std::vector<std::string>{"range:12954", "single:12958", "range:12962"}));
}

TEST(CommandRouting, UpdateHandlersDecideAndUnhandledCommandsAreDisabled) {
  Chain c;
  bool canUndo = false;
  c.document.Commands().OnUpdate(57643, [&](CCmdUI& ui) { ui.Enable(canUndo); });
  c.Handle(c.document, "undo", 57643, 57643);
  c.frame.Commands().OnUpdate(59393, [](CCmdUI& ui) { ui.SetCheck(1); });  // enabled by default
  c.Handle(c.frame, "status", 59393, 59393);
  c.app.Commands().OnUpdate(700, [](CCmdUI& ui) { ui.Enable(true); });  // update only: still enabled

  struct Case {
    CommandId id;
    bool enabled;
    int check;
  };
  // Id 800 has neither a command nor an update handler anywhere in the chain, so it ends up
  // disabled.
  for (const Case& k : {Case{57643, false, 0}, Case{59393, true, 1}, Case{700, true, 0}, Case{800, false, 0}}) {
    CCmdUI ui(k.id);
    c.router.Update(ui);
    EXPECT_EQ(ui.Enabled(), k.enabled) << k.id;
    EXPECT_EQ(ui.Check(), k.check) << k.id;
  }
  EXPECT_FALSE(c.router.Execute(57643));  // disabled now: the handler does not run
  canUndo = true;
  EXPECT_TRUE(c.router.Execute(57643));
  EXPECT_EQ(c.ran, (std::vector<std::string>{"undo:57643"}));
}

TEST(CommandRouting, AHandlerMayChangeItsOwnTable) {
  Chain c;
  int runs = 0;
  c.frame.Commands().OnCommand(5, [&](CommandId) {
    ++runs;
    // Adding a hundred entries can make the table move its storage while this handler is still
    // running. The loop keeps using the handler's captures, so the router must keep the handler
    // alive until it returns.
    for (CommandId id = 1000; id < 1100; ++id) c.frame.Commands().OnCommand(id, [](CommandId) {});
  });
  EXPECT_TRUE(c.router.Execute(5));
  EXPECT_TRUE(c.router.Execute(5));
  EXPECT_EQ(runs, 2);
  // An id with a command handler and no update handler counts as enabled.
  EXPECT_TRUE(c.router.IsEnabled(1050));
}

}  // namespace
