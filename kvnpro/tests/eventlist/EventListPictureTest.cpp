// The events tab as the user sees it, with the example timeline: striped
// rows, the sort arrow and the "?" markers of the headings, a paper clip,
// a negative duration in red and the blank row's hint.
#include "kvnlib/model/CAttachment.h"
#include "kvnpro/tests/eventlist/EventListFixture.h"

namespace {

using eventlisttest::EventListFixture;

class EventListPicture : public EventListFixture {};

TEST_F(EventListPicture, TheExampleEventsLookAsApproved) {
  ASSERT_EQ(Doc().OnOpenDocument(std::string(KVN_SOURCE_DIR) + "/examples/historical_events.kvn4"), 1);
  ASSERT_GT(Doc().Events().Length(), 10);
  view->Load();
  // An attachment on the event of the second row, and an end before the
  // start on the eighth's (as a file can hold them).
  const long clippedIndex = Grid().GetRowEventIndex(1);
  const long negativeIndex = Grid().GetRowEventIndex(7);
  ASSERT_GE(clippedIndex, 0);
  ASSERT_GE(negativeIndex, 0);
  {
    cKVNobjectDisableJournal quiet;
    cEVENT clipped(Doc().Events()[static_cast<int>(clippedIndex)]);
    CAttachment a;
    a.SetPath("/home/user/zircon.jpg");
    a.SetNickname("Zircon");
    clipped.Attachments().Insert(a);
    ASSERT_TRUE(Doc().UpdateEvent(clipped, clippedIndex, true));
    cEVENT negative(Doc().Events()[static_cast<int>(negativeIndex)]);
    negative.Set(15, "18000 BC");
    ASSERT_TRUE(Doc().UpdateEvent(negative, negativeIndex, true));
  }
  view->resize(1000, 330);
  view->show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(view.get()));
  Grid().GotoCell(Col(4), 0);
  Grid().ClearSelections();
  EXPECT_EQ(Grid().BlankRowHint(), "Enter new event here...");
  EXPECT_NE(Grid().StripeColour(0), Grid().StripeColour(1));
  EXPECT_TRUE(Grid().GetRowEvent(7)->HasNegativeDuration());
  EXPECT_EQ(Grid().GetRowEvent(1)->AttachmentCount(), 1);
  QTest::qWait(20);
  EXPECT_TRUE(kvn::test::MatchesGoldenWidget(*view, kvn::test::UiGolden("event_list.png")));
}

TEST_F(EventListPicture, AnEmptyTimelineAsksForItsFirstEvent) {
  EXPECT_EQ(Grid().GetNumberRows(), 1);
  EXPECT_EQ(Grid().BlankRowHint(), "Enter name of first event here");
}

}  // namespace
