/*
 * Tests the slides of a chart stack: inserting, stepping, moving and removing them, repairing the
 * list, and journaling a single slide. The fixture puts a working copy at chart position 0 and
 * charts A to D at 1 to 4, so after SlidesForAll the slide at index i shows the chart at i + 1.
 * Slide order is compared as a string of chart names. Much of the checking concerns the current
 * slide index, which may also stand before the first slide (-1) or after the last (the slide
 * count).
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "JournalFixture.h"
#include "kvnlib/model/EVENT_ARRAY.h"
#include "kvnlib/model/UseableEvents.h"

namespace {

// A stack with the working copy and four charts A to D, without slides.
class Slides : public JournalTest {
 protected:
  // The base class must run first, as it sets up the library and the journal path. The charts are
  // added with journaling disabled, so they leave no records in the file that the last test
  // measures.
  void SetUp() override {
    JournalTest::SetUp();
    cKVNobjectDisableJournal quiet;
    list_.Charts().Add(KvnTypes::KVN_RT_TIMELINE, -1)->SetName("working");
    for (const char* name : {"A", "B", "C", "D"}) list_.Charts().Add(KvnTypes::KVN_RT_TIMELINE, -1)->SetName(name);
  }
  CChartStack& Stack() { return list_.Charts(); }
  // One slide per chart A to D, in that order.
  void SlidesForAll() {
    for (int i = 1; i <= 4; ++i) ASSERT_NE(Stack().InsertSlide(&Stack()[i], -1), nullptr);
  }
  // Chart names are single letters here, so slides for A to D read "ABCD".
  std::string Order() {
    std::string order;
    for (int i = 0; i < Stack().GetSlideCount(); ++i) order += Stack().GetSlide(i)->GetChartView()->GetName();
    return order;
  }
  // Takes slide indices, not chart positions, and hides everything first; an empty list therefore
  // leaves no slide shown.
  void ShowOnly(std::initializer_list<int> shown) {
    for (int i = 0; i < Stack().GetSlideCount(); ++i) Stack().GetSlide(i)->SetShown(false);
    for (int i : shown) Stack().GetSlide(i)->SetShown(true);
  }

  EVENT_ARRAY list_{10, 10};
};

TEST_F(Slides, NewSlidesHaveTheDefaultsAndProjectChartsStepByPosition) {
  CChartSlide plain;
  EXPECT_FALSE(plain.IsShown());
  EXPECT_EQ(plain.GetHighlight(), CChartSlide::HIGHLIGHT_NONE);
  EXPECT_EQ(plain.GetStepMode(), CChartSlide::STEP_OFF);
  EXPECT_TRUE(plain.GetEventPopup());
  EXPECT_EQ(plain.GetStepOrder(), 0);
  EXPECT_STREQ(plain.whoAmI(), "CChartSlide");

  // The name is matched without regard to case: "b" finds chart B at position 2. Unlike a slide
  // constructed on its own, an inserted one is shown.
  CChartSlide* slide = Stack().InsertSlide("b", -1);
  ASSERT_NE(slide, nullptr);
  EXPECT_TRUE(slide->IsShown());
  EXPECT_EQ(slide->GetChartView(), &Stack()[2]);
  EXPECT_EQ(slide->GetStepOrder(), 0);
  // A removed slide's settings do not come back with the next one.
  slide->SetHighlight(CChartSlide::HIGHLIGHT_GLOW);
  ASSERT_TRUE(Stack().RemoveSlide(0));
  CChartContainer* plan;
  {
    cKVNobjectDisableJournal quiet;
    plan = Stack().Add(KvnTypes::KVN_RT_PROJECT_CHART, -1);
  }
  // Index 5 is past the end of the now empty slide list, and the slide is still inserted.
  CChartSlide* planned = Stack().InsertSlide(plan, 5);
  ASSERT_NE(planned, nullptr);
  EXPECT_EQ(planned->GetHighlight(), CChartSlide::HIGHLIGHT_NONE);
  EXPECT_EQ(planned->GetStepOrder(), UseableEvents::ORDER_BY_POSITION);
  // The cast selects the overload that takes a chart. A null chart and an unknown name both give
  // no slide.
  EXPECT_EQ(Stack().InsertSlide(static_cast<CChartContainer*>(nullptr), 0), nullptr);
  EXPECT_EQ(Stack().InsertSlide("missing", 0), nullptr);
}

TEST_F(Slides, SteppingOverSlidesNotShown) {
  SlidesForAll();
  ShowOnly({0, 2});
  Stack().SetCurrentSlide(3);
  EXPECT_EQ(Stack().GetPrevSlide(true), Stack().GetSlide(2));
  EXPECT_EQ(Stack().GetPrevSlide(true), Stack().GetSlide(0));
  // Already at the first shown slide, so stepping back stays there.
  EXPECT_EQ(Stack().GetPrevSlide(true), Stack().GetSlide(0));
  EXPECT_TRUE(Stack().AtFirstSlide());
  EXPECT_EQ(Stack().GetNextSlide(true), Stack().GetSlide(2));
  EXPECT_FALSE(Stack().AtFirstSlide());
  // Slide 3 still follows, but it is hidden and does not count here.
  EXPECT_TRUE(Stack().AtLastSlide());
  EXPECT_EQ(Stack().GetCurrentSlideIndex(), 2);
  // Stepping past the last shown slide returns null and also moves the index to 4, one past slide
  // 3.
  EXPECT_EQ(Stack().GetNextSlide(true), nullptr);
  EXPECT_EQ(Stack().GetCurrentSlideIndex(), 4);
  EXPECT_EQ(Stack().GetFirstSlide(false), Stack().GetSlide(0));
  EXPECT_EQ(Stack().GetLastSlide(false), Stack().GetSlide(3));
  EXPECT_EQ(Stack().GetSlideCount(true), 2);

  ShowOnly({});
  // With no slide shown the call falls back to slide 0 and makes it current, which is why the
  // index is 0 after the ignored 9.
  EXPECT_EQ(Stack().GetLastSlide(true), Stack().GetSlide(0));
  Stack().SetCurrentSlide(9);  // out of range: ignored
  EXPECT_EQ(Stack().GetCurrentSlideIndex(), 0);
  Stack().SetCurrentSlide(-1);
  EXPECT_EQ(Stack().GetCurrSlide(), nullptr);
}

// One move among slides A, B, C, where to is the index wanted in the resulting order.
struct MoveCase {
  int from, to;
  bool ok;
  const char* order;
  int current;  // the current index after the move, from 1 (slide B)
};

class SlideMoves : public Slides, public ::testing::WithParamInterface<MoveCase> {};

// The index has to follow slide B, not keep its number: moving A from 0 to 2 gives BCA, and B is
// then at 0.
TEST_P(SlideMoves, KeepTheCurrentSlide) {
  for (int i = 1; i <= 3; ++i) Stack().InsertSlide(&Stack()[i], -1);
  Stack().SetCurrentSlide(1);
  const MoveCase& c = GetParam();
  EXPECT_EQ(Stack().MoveSlide(c.from, c.to), c.ok);
  EXPECT_EQ(Order(), c.order);
  EXPECT_EQ(Stack().GetCurrentSlideIndex(), c.current);
}

// A target of -1 or one past the end means the last place. A source out of range is refused and
// changes nothing.
INSTANTIATE_TEST_SUITE_P(Moves, SlideMoves,
                         ::testing::Values(MoveCase{0, 2, true, "BCA", 0}, MoveCase{2, 0, true, "CAB", 2},
                                           MoveCase{1, -1, true, "ACB", 2}, MoveCase{1, 7, true, "ACB", 2},
                                           MoveCase{0, 0, true, "ABC", 1}, MoveCase{3, 0, false, "ABC", 1},
                                           MoveCase{-1, 0, false, "ABC", 1}));

// A removal from slides A to D: the current index before it, the slide removed, then the order and
// index expected.
struct RemoveCase {
  int current, removed;
  const char* order;
  int after;
};

class SlideRemovals : public Slides, public ::testing::WithParamInterface<RemoveCase> {};

TEST_P(SlideRemovals, AdjustTheCurrentIndex) {
  SlidesForAll();
  const RemoveCase& c = GetParam();
  // Both 4 and -1 are accepted with four slides, as the places after the end and before the first.
  Stack().SetCurrentSlide(c.current);
  EXPECT_EQ(Stack().RemoveSlide(c.removed), c.removed >= 0 && c.removed < 4);
  EXPECT_EQ(Order(), c.order);
  EXPECT_EQ(Stack().GetCurrentSlideIndex(), c.after);
}

INSTANTIATE_TEST_SUITE_P(Removals, SlideRemovals,
                         ::testing::Values(RemoveCase{2, 0, "BCD", 1},    // an earlier slide: still C
                                           RemoveCase{2, 2, "ABD", 2},    // the current one: the next
                                           RemoveCase{3, 3, "ABC", 3},    // the last: after the end
                                           RemoveCase{2, 3, "ABC", 2},    // a later one: unchanged
                                           RemoveCase{4, 1, "ACD", 3},    // after the end stays there
                                           RemoveCase{-1, 0, "BCD", -1},  // before the first stays there
                                           RemoveCase{1, 4, "ABCD", 1}));

TEST_F(Slides, RemovingAChartTakesItsSlidesAndFindingUsesUniqueIds) {
  SlidesForAll();
  Stack().InsertSlide(&Stack()[2], -1);  // B twice
  // With two slides for B the first one is reported.
  EXPECT_EQ(Stack().GetSlideIndex(&Stack()[2]), 1);
  // The working copy carries the current chart's id and finds its slide.
  Stack()[0].SetUniqueId(Stack()[3].GetUniqueId());
  EXPECT_EQ(Stack().GetSlideIndex(&Stack()[0]), 2);
  EXPECT_EQ(Stack().GetSlideIndex(static_cast<const CChartContainer*>(nullptr)), -1);
  EXPECT_EQ(Stack().GetSlideIndex(Stack().GetSlide(3)), 3);
  // The second slide of B is current. Removing the chart takes slides 1 and 4, so the index ends
  // at 3, after the end of the three that remain.
  Stack().SetCurrentSlide(4);
  {
    cKVNobjectDisableJournal quiet;
    Stack().Remove(2);
  }
  EXPECT_EQ(Order(), "ACD");
  EXPECT_EQ(Stack().GetCurrentSlideIndex(), 3);
  // Returns 1 although A's slide stood at index 0, so the result is not the slide's index.
  EXPECT_EQ(Stack().RemoveSlide(&Stack()[1]), 1);
  EXPECT_EQ(Order(), "CD");
}

TEST_F(Slides, FixSlidesGivesSharedChartsCopiesAndEveryChartASlide) {
  // Slides A, B, C, B: chart B is shared and D has none.
  Stack().InsertSlide(&Stack()[1], -1);
  Stack().InsertSlide(&Stack()[2], -1);
  Stack().InsertSlide(&Stack()[3], -1);
  Stack().InsertSlide(&Stack()[2], -1);
  Stack().GetSlide(3)->SetShown(false);
  {
    cKVNobjectDisableJournal quiet;
    Stack().FixSlides();
  }
  // D got a slide at the end; slide 3 shows a copy of B added at the end.
  ASSERT_EQ(Stack().Length(), 6);
  ASSERT_EQ(Stack().GetSlideCount(), 5);
  EXPECT_EQ(Order(), "ABCBD");
  EXPECT_EQ(Stack().GetSlide(1)->GetChartView(), &Stack()[2]);
  // The first slide of B keeps the original chart and the later one gets the copy.
  EXPECT_EQ(Stack().GetSlide(3)->GetChartView(), &Stack()[5]);
  EXPECT_EQ(Stack()[5].GetName(), "B");
  // The copy needs an id of its own because slides are found by their chart's id.
  EXPECT_NE(Stack()[5].GetUniqueId(), Stack()[2].GetUniqueId());
  EXPECT_FALSE(Stack().GetSlide(3)->IsShown());
  EXPECT_EQ(Stack().GetSlide(4)->GetChartView(), &Stack()[4]);
}

TEST_F(Slides, ASlideRecordRestoresItsSettingsButNotTheSavedStepMode) {
  CChartSlide slide;
  slide.SetStepOrder(1);
  slide.SetHighlight(CChartSlide::HIGHLIGHT_FADE);
  slide.SetFitToHeight(true);
  slide.SetEventPopup(false);
  slide.SetStepMode(CChartSlide::STEP_EVENTS);
  slide.SetShown(true);
  slide.jstartTransaction();
  ASSERT_TRUE(slide.jwrite(JOURNAL_OPERATIONS::ChangeAfter));
  // 1 + 4 + 4 + 1 + 1 + 4 bytes of payload.
  EXPECT_EQ(Bytes().size(), 8u + 22u + 15u);

  CChartSlide read;
  // Set before reading, to show that jread leaves this field alone while it restores the step mode
  // itself.
  read.SetSavedStepMode(CChartSlide::STEP_EVENTS);
  ASSERT_TRUE(read.rewind());
  JOURNAL_OPERATIONS op;
  std::uint16_t type;
  ASSERT_TRUE(read.startRead(op, type));
  EXPECT_EQ(type, KvnTypes::KVN_CHART_SLIDE);
  ASSERT_TRUE(read.jread(op));
  EXPECT_EQ(read.GetStepOrder(), 1);
  EXPECT_EQ(read.GetHighlight(), CChartSlide::HIGHLIGHT_FADE);
  EXPECT_TRUE(read.GetFitToHeight());
  EXPECT_FALSE(read.GetEventPopup());
  EXPECT_EQ(read.GetStepMode(), CChartSlide::STEP_EVENTS);
  EXPECT_TRUE(read.IsShown());
  EXPECT_EQ(read.GetSavedStepMode(), CChartSlide::STEP_EVENTS);
}

}  // namespace
