// Every command of the ribbon is handled by the active view (the events
// tab), the frame, its document or the application, or is listed as
// awaiting the part of the program that brings its handler (and stays
// disabled until then).
#include <set>

#include "kvnpro/shell/ui/CMainFrame.h"
#include "kvnpro/shell/ui/CVelmarApp.h"
#include "kvnpro/shell/ui/CVelmarDocument.h"
#include "kvnpro/shell/ui/ribbon/CKvnRibbonBar.h"
#include "kvnpro/shell/ui/ribbon/RibbonAwaitedCommands.h"
#include "kvnpro/shell/ui/ribbon/RibbonTable.h"
#include "kvnpro/tests/ui/UiFixture.h"

namespace kvn::test {
namespace {

using kvn::shell::RibbonRowKind;

// Holds the three objects as members rather than locals of the test, so that TearDown can destroy
// them in a set order even when an ASSERT leaves the test early.
class RibbonCommandsCover : public UiFixture {
 protected:
  // The frame was built on references to the application and the document, so it goes first. All
  // three must be gone before the base fixture closes the undo journal and shuts the library down.
  void TearDown() override {
    frame.reset();
    document.reset();
    app.reset();
    UiFixture::TearDown();
  }
  std::unique_ptr<kvn::shell::CVelmarApp> app;
  std::unique_ptr<kvn::shell::CVelmarDocument> document;
  std::unique_ptr<kvn::shell::CMainFrame> frame;
};

TEST_F(RibbonCommandsCover, EveryIdIsHandledOrAwaitsThePartThatHandlesIt) {
  app = std::make_unique<kvn::shell::CVelmarApp>();
  document = std::make_unique<kvn::shell::CVelmarDocument>();
  document->Doc().OnNewDocument();
  frame = std::make_unique<kvn::shell::CMainFrame>(*app, *document);
  app->SetMainFrame(frame.get());
  // An ASSERT, because the loop at the end dereferences the ribbon bar.
  ASSERT_NE(frame->RibbonBar(), nullptr);
  // An id counts as handled when one of the four targets has either a command entry or an update
  // entry for it. A null active view is skipped.
  auto handled = [&](afx::CommandId id) {
    for (const afx::CCmdTarget* t : {static_cast<const afx::CCmdTarget*>(frame->GetActiveView()),
                                     static_cast<const afx::CCmdTarget*>(frame.get()),
                                     static_cast<const afx::CCmdTarget*>(document.get()),
                                     static_cast<const afx::CCmdTarget*>(app.get())})
      if (t && (t->Commands().FindCommand(id) || t->Commands().FindUpdate(id))) return true;
    return false;
  };
  // A set, so an id that stands in several rows is checked once.
  std::set<afx::CommandId> ids;
  for (const kvn::shell::RibbonRow& row : kvn::shell::RibbonRows()) {
    switch (row.kind) {
      case RibbonRowKind::Context:
      case RibbonRowKind::Category:
      case RibbonRowKind::Panel:
      case RibbonRowKind::RecentFiles:
      case RibbonRowKind::ApplicationButton:
        continue;
      // The kinds listed above are left out whatever id they carry; a row of another kind counts
      // unless its id is 0.
      default:
        if (row.id) ids.insert(row.id);
    }
  }
  // Guards against an empty or badly shortened table, with which the loop below would pass having
  // checked little or nothing.
  ASSERT_GT(ids.size(), 200u);
  for (afx::CommandId id : ids) {
    // Null means the id isn't on the awaited list. Exactly one of the two must hold: handled with
    // null, or unhandled with an entry. Handled and still listed fails as well, which keeps the
    // list from going stale.
    const char* awaited = kvn::shell::RibbonAwaitedCommand(id);
    if (handled(id))
      EXPECT_EQ(awaited, nullptr) << id << " is handled now: take it off the awaited list";
    else
      EXPECT_NE(awaited, nullptr) << id << " has no handler and is not listed as awaited";
    // Awaited ids are disabled, never hidden.
    if (awaited) {
      EXPECT_FALSE(frame->Router().IsEnabled(id)) << id;
      // One id may belong to several ribbon elements, and each one found must be visible.
      for (afx::RibbonElement* e : frame->RibbonBar()->FindAllById(id)) EXPECT_TRUE(e->IsVisible()) << id;
    }
  }
}

}  // namespace
}  // namespace kvn::test
