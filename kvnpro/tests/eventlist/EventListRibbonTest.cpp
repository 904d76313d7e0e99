// The events tab in the main window: the ribbon's date formats and sort
// items reach it, each an undo step.
#include "kvnlib/model/CColumnMap.h"
#include "kvnpro/shell/ui/CMainFrame.h"
#include "kvnpro/shell/ui/CVelmarApp.h"
#include "kvnpro/tests/eventlist/EventListFixture.h"

namespace {

// Runs the view inside a real main frame, so commands travel through the frame's router. The
// titles are loaded out of alphabetical order to give a sort by title something to move, and the
// shared start date makes the date text the same in each of the three rows.
class EventListRibbon : public kvn::test::UiFixture {
 protected:
  void SetUp() override {
    UiFixture::SetUp();
    app = std::make_unique<kvn::shell::CVelmarApp>();
    document = std::make_unique<kvn::shell::CVelmarDocument>();
    document->Doc().OnNewDocument();
    // The frame takes references to the application and the document, so both have to exist first,
    // and TearDown destroys it before them.
    frame = std::make_unique<kvn::shell::CMainFrame>(*app, *document);
    app->SetMainFrame(frame.get());
    {
      cKVNobjectDisableJournal quiet;
      for (const char* t : {"Charlie", "Alpha", "Bravo"}) {
        cEVENT e(&document->Doc().Events().Schema(), document->Doc().Events().Charts());
        e.Set(4, t);
        e.Set(14, "16 Jul 1969");
        (void)document->Doc().AddEvent(e);
      }
    }
    // The stack is cleared after the quiet load, so a single undo in a test reaches only what the
    // test did.
    cKVNobject::ResetStack();
    View().Load();
  }
  void TearDown() override {
    frame.reset();
    document.reset();
    app.reset();
    UiFixture::TearDown();
  }
  kvn::views::CVelmarView& View() { return *frame->EventListView(); }
  kvn::editing::MyCug& Grid() { return *View().Grid(); }
  std::string StartText(long row) { return Grid().QuickGetText(Grid().ColumnOfField(14), row); }

  std::unique_ptr<kvn::shell::CVelmarApp> app;
  std::unique_ptr<kvn::shell::CVelmarDocument> document;
  std::unique_ptr<kvn::shell::CMainFrame> frame;
};

TEST_F(EventListRibbon, TheEventsTabServesTheEditingCommandsOfTheRibbon) {
  ASSERT_EQ(frame->GetActiveView(), &View());
  EXPECT_TRUE(frame->Router().IsEnabled(kvn::editing::ID_EDIT_COPY));
  // The router finds the view's command but reports it as disabled.
  EXPECT_FALSE(frame->Router().IsEnabled(kvn::views::CVelmarView::ID_EDIT_SEARCHSELECT));
}

TEST_F(EventListRibbon, ADateFormatItemIsOneUndoStep) {
  const std::string before = StartText(0);
  ASSERT_FALSE(before.empty());
  bool changed = false;
  // The item for the format already in use leaves the text as it is, so the loop goes on to the
  // first enabled item that changes the date in row 0. Disabled items are passed over.
  for (afx::CommandId id = kvn::views::CVelmarView::ID_DATE_FORMAT_FIRST; id <= 15121 && !changed; ++id) {
    if (!frame->Router().IsEnabled(id)) continue;
    frame->Router().Execute(id);
    changed = StartText(0) != before;
  }
  // Without this check the undo and redo below would compare equal texts and prove nothing.
  ASSERT_TRUE(changed) << "no date format item changed the dates";
  const std::string after = StartText(0);
  ASSERT_TRUE(document->Doc().Undo());
  EXPECT_EQ(StartText(0), before);
  ASSERT_TRUE(document->Doc().Redo());
  EXPECT_EQ(StartText(0), after);
  // The same format again changes nothing and makes no step.
  EXPECT_FALSE(View().SetDateFormat(document->Doc().ColumnMap().m_strDateTimeFormat));
}

TEST_F(EventListRibbon, SortingByAFieldIsOneUndoStep) {
  auto titles = [&] {
    std::vector<std::string> out;
    // Only the three event rows are read, so no empty title of the blank row appears in the lists.
    for (long r = 0; r < 3; ++r) out.push_back(Grid().QuickGetText(Grid().ColumnOfField(4), r));
    return out;
  };
  const std::vector<std::string> before = titles();
  ASSERT_TRUE(View().SortByField(4));
  EXPECT_EQ(titles(), (std::vector<std::string>{"Alpha", "Bravo", "Charlie"}));
  EXPECT_EQ(Grid().FindSortColumn(), 4);
  ASSERT_TRUE(document->Doc().Undo());
  // The order is compared with the one saved before the sort, because the equal start dates do not
  // by themselves say how the rows stood.
  EXPECT_EQ(titles(), before);
  // No column has this field, so the sort is refused.
  EXPECT_FALSE(View().SortByField(12345));
}

}  // namespace
