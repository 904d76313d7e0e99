/*
 * Exercises the list of charts that belongs to an EVENT_ARRAY: its positions, unique ids, slides
 * and the graphic event set each event holds per chart have to stay in step while charts are
 * added, removed, copied, undone and redone. Most tests fill the list through the fixture's
 * helpers, which keep the journal quiet, and then work on the stack directly. The journal tests
 * write their own records with jwrite and play them back, either through the undo driver or by
 * rewinding and reading. Position 0 is the working copy, and several operations treat it
 * differently from the positions behind it.
 */
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "EventFixture.h"
#include "kvnlib/model/UndoRedoDriver.h"
#include "kvnlib/charts/CGFlagChart.h"
#include "kvnlib/charts/CReportEngine.h"
#include "kvnlib/model/CColumnMap.h"
#include "kvnlib/model/EVENT_ARRAY.h"

namespace {

using K = KvnTypes::KVN_REPORT_TYPES;

// The undo driver works on this fixture's own list, so what a test writes with jwrite is undone on
// the same charts it then looks at.
class ChartStack : public EventTest {
 protected:
  // Writes no journal records. A failing ASSERT leaves only this helper, so the test goes on with
  // fewer events.
  void AddEvents(EVENT_ARRAY& list, int n) {
    cKVNobjectDisableJournal quiet;
    for (int i = 0; i < n; ++i) {
      cEVENT e(&list.Schema());
      e.Set(4, ("Event " + std::to_string(i)).c_str());
      ASSERT_GE(list.Insert(e, -1), 0);
    }
  }
  // Passes on the null of a refused Add, so a test that depends on the chart has to check the
  // result.
  CChartContainer* Add(EVENT_ARRAY& list, int kind, const char* name) {
    cKVNobjectDisableJournal quiet;
    CChartContainer* chart = list.Charts().Add(kind, -1);
    if (chart) chart->SetName(name);
    return chart;
  }
  // The kinds by position, so that one comparison covers both the number of charts and their
  // order.
  static std::vector<int> Kinds(const CChartStack& stack) {
    std::vector<int> kinds;
    for (int i = 0; i < stack.Length(); ++i) kinds.push_back(stack[i].GetChartType());
    return kinds;
  }

  EVENT_ARRAY list_{10, 10};
  CColumnMap columns_;
  // Declared after the list and the columns it is given, so it is built after them and destroyed
  // before them.
  UndoRedoDriver undo_{list_, &columns_, nullptr};
};

TEST_F(ChartStack, AddAndRemoveKeepSlotsIdsAndEveryEventsSets) {
  AddEvents(list_, 3);
  CChartStack& stack = list_.Charts();
  std::set<std::int32_t> ids;
  // Kinds 0 to 4 are added in rising order to an empty stack, so kind, slot and engine id are the
  // same number: the chart of kind 2 lands in slot 2.
  for (int kind = 0; kind <= 4; ++kind) {
    CChartContainer* chart = Add(list_, kind, "c");
    ASSERT_NE(chart, nullptr);
    EXPECT_EQ(chart->GetSlotIndex(), kind);
    EXPECT_EQ(chart->GetChartType(), kind);
    EXPECT_EQ(chart->GetActiveChart()->GetID(), static_cast<unsigned>(kind));
    ids.insert(chart->GetUniqueId());
  }
  EXPECT_EQ(ids.size(), 5u);  // unique even when added within one millisecond
  EXPECT_EQ(ids.count(-1), 0u);
  // The events were there before the charts, so each Add had to give every existing event one more
  // set, of the new chart's kind.
  for (int i = 0; i < list_.Length(); ++i) {
    ASSERT_EQ(list_[i].GraphicEventSetCount(), 5);
    EXPECT_TRUE(list_[i].IsUseable(4));
    EXPECT_EQ(list_[i].GetGraphicEventSet(3)->GetReportType(), KvnTypes::KVN_RT_PROJECT_CHART);
  }
  // A kind that is none of the five gives a container without engine.
  CChartContainer* none = Add(list_, 9, "none");
  // The container without engine still takes slot 5. It is removed again so that the checks below
  // start from the five real charts.
  ASSERT_NE(none, nullptr);
  EXPECT_EQ(none->GetActiveChart(), nullptr);
  EXPECT_EQ(none->GetChartType(), KvnTypes::KVN_RT_NONE);
  stack.Remove(5);

  // Read before the removal, because the id goes away with the chart.
  const std::int32_t removedId = stack[1].GetUniqueId();
  stack.Remove(1);
  // Without slot 1 the kinds 0, 1, 2, 3, 4 become 0, 2, 3, 4. The charts behind it move down one
  // slot, and the events' sets must move with them: set 1 is now the flag chart's.
  EXPECT_EQ(Kinds(stack), (std::vector<int>{0, 2, 3, 4}));
  EXPECT_EQ(stack[1].GetSlotIndex(), 1);
  EXPECT_EQ(stack[3].GetSlotIndex(), 3);
  EXPECT_EQ(list_[0].GraphicEventSetCount(), 4);
  EXPECT_EQ(list_[0].GetGraphicEventSet(1)->GetReportType(), KvnTypes::KVN_RT_FLAG_CHART);
  std::vector<std::int32_t> used = stack.GetUsedIds();
  EXPECT_EQ(std::count(used.begin(), used.end(), removedId), 0);
  // -1 means no id, yet it is listed among the used ones exactly once.
  EXPECT_EQ(std::count(used.begin(), used.end(), -1), 1);
  // With positions 0 to 3 left, -1 and 4 lie just outside either end, and both calls are ignored.
  stack.Remove(-1);
  stack.Remove(4);
  EXPECT_EQ(stack.Length(), 4);

  // Without an event array no container is made.
  EVENT_ARRAY orphan;
  orphan.Charts().SetEventArray(nullptr);
  EXPECT_EQ(orphan.Charts().Add(0, -1), nullptr);
}

TEST_F(ChartStack, FindByNameOrIdStartsAtTheWorkingCopy) {
  // The first two names differ only in case, so which of them is found shows where a search
  // begins: Find gives position 0, while Remove by name takes position 1 and spares the working
  // copy.
  Add(list_, 0, "Current");
  Add(list_, 0, "current");
  Add(list_, 2, "Flags");
  CChartStack& stack = list_.Charts();
  EXPECT_EQ(stack.Find("CURRENT"), &stack[0]);
  EXPECT_EQ(stack.Find(stack[2].GetUniqueId()), &stack[2]);
  EXPECT_EQ(stack.IndexOf("flags"), 2);
  EXPECT_EQ(stack.IndexOf("missing"), -1);
  stack.Remove("current");  // searched from position 1
  EXPECT_EQ(stack.Length(), 2);
  EXPECT_EQ(stack[0].GetName(), "Current");
}

TEST_F(ChartStack, ThemeableChartsComeSortedWithoutCase) {
  Add(list_, 0, "working");
  Add(list_, 1, "chronology");
  Add(list_, 0, "beta");
  Add(list_, 2, "Alpha");
  CChartStack& stack = list_.Charts();
  // Of four charts, the working copy and the chronology do not count, which leaves "beta" at
  // position 2 and "Alpha" at position 3.
  EXPECT_EQ(stack.CountThemeableCharts(), 2);
  // The first one goes by position and is "beta", whereas the sorted list below begins with
  // "Alpha".
  EXPECT_EQ(stack.GetFirstThemeableChart(), &stack[2]);
  std::vector<CChartContainer*> charts = stack.GetThemableCharts();
  ASSERT_EQ(charts.size(), 2u);
  EXPECT_EQ(charts[0]->GetName(), "Alpha");
  EXPECT_EQ(charts[1]->GetName(), "beta");
}

TEST_F(ChartStack, SetChartIdsKeepsSharedIdsAndFillsMissingOnes) {
  Add(list_, 0, "0");
  Add(list_, 0, "1");
  Add(list_, 0, "2");
  Add(list_, 0, "3");
  CChartStack& stack = list_.Charts();
  stack[2].SetUniqueId(stack[1].GetUniqueId());
  stack[3].SetUniqueId(-1);
  // Only the chart whose id is -1 gets a new one. Two charts with the same id are left as they
  // are.
  stack.SetChartIds();
  EXPECT_EQ(stack[2].GetUniqueId(), stack[1].GetUniqueId());
  EXPECT_NE(stack[3].GetUniqueId(), -1);
  std::vector<std::int32_t> used = stack.GetUsedIds();
  EXPECT_EQ(used.size(), 3u);  // -1, the shared id, the new one
}

// A stack of every kind copied into another document: charts, their
// settings and slides in the source's slide order.
TEST_F(ChartStack, CopyingGivesEachSlideTheCopyOfItsChart) {
  AddEvents(list_, 2);
  // Kinds 1 and 2 trade places, so kind and position differ there: the chart named "k1" stands at
  // position 2, and a copy that mixed up the two would show.
  for (int kind : {0, 2, 1, 3, 4}) Add(list_, kind, ("k" + std::to_string(kind)).c_str());
  CChartStack& stack = list_.Charts();
  stack[2].setZoom(1.5f);
  stack[2].setFitToWindow(true);
  // Event 1 is hidden in chart 2 while event 0 stays shown, so the copy has to carry the state of
  // each event.
  list_[1].SetUseable(2, EV_NOT_USEABLE);
  // Slides in an order of their own, with settings of their own.
  const int order[] = {3, 1, 4, 2};
  // Slide k shows chart order[k], so slide 0 shows chart 3. The highlights run 0, 1, 2, 0 and the
  // step orders 0 to 3, which tells the slides apart after the copy.
  for (int k = 0; k < 4; ++k) {
    CChartSlide* slide = stack.InsertSlide(&stack[order[k]], -1);
    ASSERT_NE(slide, nullptr);
    slide->SetHighlight(k % 3);
    slide->SetStepOrder(k);
  }
  stack.SetCurrentSlide(2);

  EVENT_ARRAY copy(10, 10);
  {
    cKVNobjectDisableJournal quiet;
    copy.copy(list_);
  }
  CChartStack& copied = copy.Charts();
  EXPECT_EQ(Kinds(copied), Kinds(stack));
  EXPECT_EQ(copied[2].GetName(), "k1");
  EXPECT_FLOAT_EQ(copied[2].getZoom(), 1.5f);
  EXPECT_TRUE(copied[2].getFitToWindow());
  ASSERT_EQ(copy.Length(), 2);
  EXPECT_EQ(copy[0].GraphicEventSetCount(), 5);
  EXPECT_FALSE(copy[1].IsUseable(2));
  EXPECT_TRUE(copy[0].IsUseable(2));
  ASSERT_EQ(copied.GetSlideCount(), 4);
  for (int k = 0; k < 4; ++k) {
    SCOPED_TRACE(k);
    // The slide has to point at the container in the copy. A pointer taken over from the source
    // would pass a check by name but tie the copy to the other document.
    EXPECT_EQ(copied.GetSlide(k)->GetChartView(), &copied[order[k]]);
    EXPECT_EQ(copied.GetSlide(k)->GetHighlight(), k % 3);
    EXPECT_EQ(copied.GetSlide(k)->GetStepOrder(), k);
  }
  EXPECT_EQ(copied.GetCurrentSlideIndex(), 2);
  // The copy stands on its own.
  copied.Remove(1);
  // Slide 1 showed chart 1, so removing that chart takes one slide out of the copy, while the
  // source keeps its five charts and four slides.
  EXPECT_EQ(stack.Length(), 5);
  EXPECT_EQ(stack.GetSlideCount(), 4);
  EXPECT_EQ(copied.GetSlideCount(), 3);
}

// One stack of charts and the exact text its connector flags must give.
struct ConnectorCase {
  const char* name;
  std::vector<int> kinds;       // from position 0
  std::vector<int> flags;       // per position: 1 shows end-date connectors, 0 not, -1 no flag chart
  const char* text;
};

class ConnectorFlags : public ChartStack, public ::testing::WithParamInterface<ConnectorCase> {};

TEST_P(ConnectorFlags, AreWrittenAndReadBack) {
  const ConnectorCase& c = GetParam();
  for (std::size_t i = 0; i < c.kinds.size(); ++i) Add(list_, c.kinds[i], "");
  CChartStack& stack = list_.Charts();
  // Journaling is suppressed on the flag chart before the change, so preparing the flags leaves no
  // record.
  auto set = [&stack](std::size_t i, bool show) {
    stack[static_cast<int>(i)].GetFlagChart()->SetJournalingSuppressed(true);
    stack[static_cast<int>(i)].GetFlagChart()->ShowEndDateConnector(show);
  };
  for (std::size_t i = 0; i < c.flags.size(); ++i)
    if (c.flags[i] >= 0) set(i, c.flags[i] == 1);
  const std::string text = stack.BuildConnectorFlagsAsSingleString();
  EXPECT_EQ(text, c.text);

  // Each flag is turned round before the text is read, since otherwise a reader that did nothing
  // would pass.
  for (std::size_t i = 0; i < c.flags.size(); ++i)
    if (c.flags[i] >= 0) set(i, c.flags[i] != 1);  // everything the other way
  const std::int64_t end = cKVNobject::GetPosition();
  // The marker stands in the middle of a longer text, so the reader has to search for it and stop
  // at its closing bracket.
  stack.SetConnectorFlagsFromSingleString(("Header " + text + " trailer").c_str());
  EXPECT_EQ(cKVNobject::GetPosition(), end);  // applying settings is no edit
  // Starts at 1 because the flag at position 0 is not checked after reading, although FlagAtZero
  // does write a character for it.
  for (std::size_t i = 1; i < c.flags.size(); ++i)
    if (c.flags[i] >= 0) {
      EXPECT_EQ(stack[static_cast<int>(i)].GetFlagChart()->GetShowEndDateConnector(), c.flags[i] == 1) << i;
    }
}

// A flag chart gives 2 when it shows the connectors and 1 when not; other kinds give 0, but a
// chronology behind position 0 gives nothing. In BarAtZero that makes 0 for the bar timeline, 2,
// nothing for the chronology, and 1: 021. In ChronologyAtZero the chronology stands at position 0
// and does get its 0.
INSTANTIATE_TEST_SUITE_P(
    Stacks, ConnectorFlags,
    ::testing::Values(
        ConnectorCase{"BarAtZero", {0, 2, 1, 2}, {-1, 1, -1, 0}, "DoubleConnectorFlags[021]"},
        ConnectorCase{"ChronologyAtZero", {1, 2, 0, 2, 4}, {-1, 0, -1, 1, -1}, "DoubleConnectorFlags[01020]"},
        ConnectorCase{"FlagAtZero", {2, 2, 3}, {1, 0, -1}, "DoubleConnectorFlags[210]"},
        ConnectorCase{"WorkingCopyOnly", {1}, {-1}, "DoubleConnectorFlags[0]"}),
    [](const auto& info) { return info.param.name; });

TEST_F(ChartStack, ConnectorTextsOfEarlierWritersAndBrokenTextsAreRead) {
  // As loaded: a bar timeline at 0, then flag, chronology, flag.
  for (int kind : {0, 2, 1, 2}) Add(list_, kind, "");
  CChartStack& stack = list_.Charts();
  auto shows = [&stack](int i) { return stack[i].GetFlagChart()->GetShowEndDateConnector(); };
  // Puts both flag charts, at positions 1 and 3, into a known state, so that each text below is
  // judged on its own effect.
  auto reset = [&stack](bool show) {
    for (int i : {1, 3}) {
      stack[i].GetFlagChart()->SetJournalingSuppressed(true);
      stack[i].GetFlagChart()->ShowEndDateConnector(show);
    }
  };
  // Written when the working copy was a chronology: no character for it.
  reset(true);
  // The two characters belong to positions 1 and 3. Read as if the first were for position 0, the
  // 2 would reach chart 1 and leave it showing.
  stack.SetConnectorFlagsFromSingleString("DoubleConnectorFlags[12]");
  EXPECT_FALSE(shows(1));
  EXPECT_TRUE(shows(3));
  // Without the marker nothing changes; a text ending early stops there.
  reset(true);
  stack.SetConnectorFlagsFromSingleString("ConnectorFlags[011]");
  EXPECT_TRUE(shows(1));
  // The 0 is for position 0 and the 1 turns chart 1 off. No character is left for chart 3, which
  // keeps its state.
  stack.SetConnectorFlagsFromSingleString("DoubleConnectorFlags[01");
  EXPECT_FALSE(shows(1));
  EXPECT_TRUE(shows(3));
  // An empty list and a null text are both accepted and leave chart 1 off, as the text before them
  // set it.
  stack.SetConnectorFlagsFromSingleString("DoubleConnectorFlags[");
  stack.SetConnectorFlagsFromSingleString(nullptr);
  EXPECT_FALSE(shows(1));
}

TEST_F(ChartStack, ChartChangesAreUndoneAndRedone) {
  AddEvents(list_, 3);
  Add(list_, 0, "working");
  Add(list_, 2, "Flags");
  CChartStack& stack = list_.Charts();
  // Adding charts makes no slides, so this supplies the one that GetSlide(0) changes below.
  stack.FixSlides();
  // The journal starts empty here, so the undo meets only the records of this test.
  cKVNobject::ResetStack();
  cKVNobject::setCursor();

  CChartContainer& chart = stack[1];
  const std::int32_t id = chart.GetUniqueId();
  stack.jstartTransaction();
  // The marks have to be set before the first jwrite, and that record has to be written while the
  // old name, zoom and shown states still stand. They stay set until the second record holds the
  // new values.
  chart.SetDirty(true);
  chart.SetShownStatesDirty(true);
  ASSERT_TRUE(stack.jwrite(JOURNAL_OPERATIONS::ChangeBefore));
  chart.SetName("Renamed");
  chart.setZoom(2.0f);
  chart.setFitToWindow(true);
  list_[1].SetUseable(1, EV_NOT_USEABLE);
  stack.GetSlide(0)->SetHighlight(CChartSlide::HIGHLIGHT_GLOW);
  stack.GetSlide(0)->SetDirty(true);
  ASSERT_TRUE(stack.jwrite(JOURNAL_OPERATIONS::ChangeAfter));
  chart.SetDirty(false);
  chart.SetShownStatesDirty(false);

  // The change is undone in place, so the reference to the chart stays good and its id does not
  // change.
  ASSERT_TRUE(undo_.Undo());
  EXPECT_EQ(chart.GetName(), "Flags");
  EXPECT_FLOAT_EQ(chart.getZoom(), 1.0f);
  EXPECT_FALSE(chart.getFitToWindow());
  EXPECT_TRUE(list_[1].IsUseable(1));
  EXPECT_EQ(chart.GetUniqueId(), id);
  EXPECT_EQ(stack.GetSlide(0)->GetHighlight(), CChartSlide::HIGHLIGHT_NONE);

  ASSERT_TRUE(undo_.Redo());
  EXPECT_EQ(chart.GetName(), "Renamed");
  EXPECT_FLOAT_EQ(chart.getZoom(), 2.0f);
  EXPECT_TRUE(chart.getFitToWindow());
  EXPECT_FALSE(list_[1].IsUseable(1));
  EXPECT_EQ(stack.GetSlide(0)->GetHighlight(), CChartSlide::HIGHLIGHT_GLOW);
}

TEST_F(ChartStack, AddedAndRemovedChartsAreUndoneWithTheirSlides) {
  AddEvents(list_, 2);
  Add(list_, 0, "working");
  Add(list_, 0, "Bars");
  CChartStack& stack = list_.Charts();
  stack.FixSlides();
  cKVNobject::ResetStack();
  cKVNobject::setCursor();

  // Adding a project chart with its slide.
  stack.jstartTransaction();
  // Put in at position 1, so "Bars" moves to position 2 and has to come back to 1 on undo.
  CChartContainer* added = stack.Add(KvnTypes::KVN_RT_PROJECT_CHART, 1);
  ASSERT_NE(added, nullptr);
  added->SetName("Plan");
  list_[0].SetUseable(1, EV_NOT_USEABLE);
  CChartSlide* slide = stack.InsertSlide(added, 0);
  slide->SetHighlight(CChartSlide::HIGHLIGHT_FADE);
  // Kept as a value, because the undo takes the chart out of the list and the redo is checked
  // through the stack, not through the old pointer.
  const std::int32_t id = added->GetUniqueId();
  added->SetDirty(true);
  // Written after the name, the shown state and the slide are set, since the redo can bring back
  // only what this record holds.
  ASSERT_TRUE(stack.jwrite(JOURNAL_OPERATIONS::Add));
  added->SetDirty(false);
  EXPECT_EQ(Kinds(stack), (std::vector<int>{0, 3, 0}));

  ASSERT_TRUE(undo_.Undo());
  EXPECT_EQ(Kinds(stack), (std::vector<int>{0, 0}));
  EXPECT_EQ(stack.GetSlideCount(), 1);
  EXPECT_EQ(list_[0].GraphicEventSetCount(), 2);
  EXPECT_EQ(stack[1].GetSlotIndex(), 1);

  ASSERT_TRUE(undo_.Redo());
  ASSERT_EQ(Kinds(stack), (std::vector<int>{0, 3, 0}));
  EXPECT_EQ(stack[1].GetName(), "Plan");
  EXPECT_EQ(stack[1].GetUniqueId(), id);
  EXPECT_FALSE(list_[0].IsUseable(1));
  EXPECT_TRUE(list_[1].IsUseable(1));
  ASSERT_EQ(stack.GetSlideCount(), 2);
  EXPECT_EQ(stack.GetSlide(0)->GetChartView(), &stack[1]);
  EXPECT_EQ(stack.GetSlide(0)->GetHighlight(), CChartSlide::HIGHLIGHT_FADE);
  std::vector<std::int32_t> used = stack.GetUsedIds();
  // Present once: the redo restores the old id without listing it twice.
  EXPECT_EQ(std::count(used.begin(), used.end(), id), 1);

  // A slide alone cannot be added or removed through the record: it does
  // not tell its chart. Such a record is refused and changes nothing.
  stack.jstartTransaction();
  stack.GetSlide(1)->SetDirty(true);
  ASSERT_TRUE(stack.jwrite(JOURNAL_OPERATIONS::Add));
  stack.GetSlide(1)->SetDirty(false);
  EXPECT_FALSE(undo_.Undo());
  EXPECT_EQ(stack.GetSlideCount(), 2);
  EXPECT_EQ(stack.Length(), 3);
}

TEST_F(ChartStack, AContainerRecordWithMoreEventsThanTheListIsReadWhole) {
  AddEvents(list_, 3);
  Add(list_, 0, "working");
  Add(list_, 2, "Flags");
  CChartStack& stack = list_.Charts();
  stack.FixSlides();
  cKVNobject::ResetStack();
  cKVNobject::setCursor();
  stack.jstartTransaction();
  stack[1].SetDirty(true);
  stack[1].SetShownStatesDirty(true);
  list_[0].SetUseable(1, EV_NOT_USEABLE);
  ASSERT_TRUE(stack.jwrite(JOURNAL_OPERATIONS::ChangeBefore));
  stack[1].SetDirty(false);
  stack[1].SetShownStatesDirty(false);
  {
    // The list is now shorter than the record, and the name and shown state differ from it, so
    // reading has something to restore and one state too many. The quiet journal keeps the earlier
    // record the last one.
    cKVNobjectDisableJournal quiet;
    list_.Remove(2);
    list_[0].SetUseable(1, EV_IS_USEABLE);
    stack[1].SetName("changed");
  }
  // Read back: all three shown states are consumed, two applied.
  ASSERT_TRUE(stack.rewind());
  JOURNAL_OPERATIONS op;
  std::uint16_t type;
  ASSERT_TRUE(stack.startRead(op, type));
  // Starts at 0, so the -1 expected below must have been set by jread.
  int position = 0;
  ASSERT_TRUE(stack.jread(op, position));
  EXPECT_EQ(position, -1);
  EXPECT_EQ(stack[1].GetName(), "Flags");
  EXPECT_FALSE(list_[0].IsUseable(1));
  EXPECT_TRUE(list_[1].IsUseable(1));
  JOURNAL_OPERATIONS plain = JOURNAL_OPERATIONS::ChangeAfter;
  EXPECT_FALSE(stack.jread(plain));  // only the form with the position reads
}

}  // namespace

namespace {

TEST_F(ChartStack, AssigningAContainerPassesOverSetsItsEventsDoNotHave) {
  AddEvents(list_, 2);
  Add(list_, 0, "working");
  Add(list_, 2, "Flags");
  list_[0].SetUseable(1, EV_NOT_USEABLE);
  CChartContainer loose;
  loose.SetEventArray(&list_);
  loose.SetSlotIndex(7);  // no event has a set there
  // Name and kind are taken over although there is no set at slot 7 to fill, and the events must
  // neither gain a set nor have an existing one changed.
  loose = list_.Charts()[1];
  EXPECT_EQ(loose.GetName(), "Flags");
  EXPECT_EQ(loose.GetChartType(), KvnTypes::KVN_RT_FLAG_CHART);
  EXPECT_EQ(list_[0].GraphicEventSetCount(), 2);
  EXPECT_FALSE(list_[0].IsUseable(1));
  // Within the list the sets go from slot to slot.
  list_.Charts()[0] = list_.Charts()[1];
  EXPECT_EQ(list_.Charts()[0].GetName(), "Flags");
  EXPECT_FALSE(list_[0].IsUseable(0));
  EXPECT_TRUE(list_[1].IsUseable(0));
}

TEST_F(ChartStack, AnEngineRecordCarriesItsRequestedDatesAndCategoryFills) {
  Add(list_, 0, "working");
  CReportEngine& engine = *list_.Charts()[0].GetActiveChart();
  engine.SetReqStartDate(tagBIGDATETIME(BIGDATE(-44, 3, 15)));
  engine.SetUserStartDate(true);
  engine.MakeCategoryFill("War") = CFillStyle(0x0000FFu);
  engine.jstartTransaction();
  ASSERT_TRUE(engine.jwrite(JOURNAL_OPERATIONS::ChangeBefore));

  // Everything the record holds is changed, so each check below depends on the reading.
  engine.SetReqStartDate(tagBIGDATETIME(BIGDATE(1900, 1, 1)));
  engine.SetUserStartDate(false);
  engine.RemoveCategoryFill("War");
  engine.MakeCategoryFill("Peace");
  ASSERT_TRUE(engine.rewind());
  JOURNAL_OPERATIONS op;
  std::uint16_t type;
  ASSERT_TRUE(engine.startRead(op, type));
  EXPECT_EQ(type, KvnTypes::KVN_TIMELINE);
  ASSERT_TRUE(engine.jread(op));
  EXPECT_EQ(engine.GetReqStartDate(), tagBIGDATETIME(BIGDATE(-44, 3, 15)));
  EXPECT_TRUE(engine.IsUserStartDate());
  ASSERT_NE(engine.FindCategoryFill("War"), nullptr);
  EXPECT_EQ(engine.FindCategoryFill("War")->GetColor1(), 0x0000FFu);
  // Reading replaces the fills and does not merge them, so one made after the record was written
  // is gone.
  EXPECT_EQ(engine.FindCategoryFill("Peace"), nullptr);
}

}  // namespace
