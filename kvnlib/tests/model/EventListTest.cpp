/*
 * Checks how an event list keeps its events, charts and categories in step: each stored event has
 * one graphic event set per chart, uses the list's own schema and has its category in the list.
 * Most tests fill a list through Add, which keeps the journal quiet, then change charts, marks or
 * dates and look at the stored events. The last test leaves the journal on, because it compares
 * journal positions before and after a change.
 */
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "EventFixture.h"
#include "kvnlib/charts/CGFlagChart.h"
#include "kvnlib/charts/CGTimeLine.h"
#include "kvnlib/charts/CGVerticalChart.h"
#include "kvnlib/model/EVENT_ARRAY.h"
#include "kvnlib/model/CGBaseEvent.h"

namespace {

class EventList : public EventTest {
 protected:
  // Inserts an event built on the list's schema and returns the stored one, not the local it was
  // made from. Tests hold on to such references while adding more events, so an insert must not
  // move those already stored. EXPECT_GE is used because the ASSERT macros need a function that
  // returns void.
  cEVENT& Add(EVENT_ARRAY& list, const char* title, const char* start = "", const char* category = "") {
    cKVNobjectDisableJournal quiet;
    cEVENT e(&list.Schema());
    e.Set(4, title);
    e.Set(14, start);
    e.Set(9, category);
    long at = list.Insert(e, -1);
    EXPECT_GE(at, 0);
    return list[static_cast<int>(at)];
  }
  static std::vector<std::string> Titles(const EVENT_ARRAY& list) {
    std::vector<std::string> titles;
    for (int i = 0; i < list.Length(); ++i) titles.push_back(list[i].Get(4));
    return titles;
  }
};

TEST_F(EventList, ANewListHoldsTheDefaultSchemaAndNothingElse) {
  EVENT_ARRAY list;
  EXPECT_EQ(list.Length(), 0);
  EXPECT_EQ(list.Charts().Length(), 0);
  EXPECT_EQ(list.Categories().Length(), 0);
  std::vector<std::pair<std::uint32_t, std::string>> fields;
  for (auto it = list.Schema().Begin(); it != list.Schema().End(); ++it)
    fields.emplace_back((*it)->Uid(), (*it)->GetName());
  // The comparison includes the order, here by rising id, which differs from the order in which
  // the fixture fills schema_.
  const std::vector<std::pair<std::uint32_t, std::string>> expected = {
      {4, "Event"}, {5, "Place"}, {6, "Notes"}, {7, "Source"}, {8, ""},     {9, "Category"},
      {13, ""},     {14, "Start"}, {15, "End"}, {16, "Duration"}, {19, "ID"}};
  EXPECT_EQ(fields, expected);
  EXPECT_STREQ(list.whoAmI(), "EVENT_ARRAY");
}

TEST_F(EventList, InsertGivesEveryEventOneSetPerChartAndItsCategory) {
  EVENT_ARRAY list(10, 10);
  list.Charts().Add(KvnTypes::KVN_RT_TIMELINE, -1);
  list.Charts().Add(KvnTypes::KVN_RT_FLAG_CHART, -1);
  cEVENT foreign(&schema_);  // built for another document
  // Four sets of a chart kind the list does not have must give way to two that match its charts.
  for (int i = 0; i < 4; ++i) foreign.AddGraphicEventSet(KvnTypes::KVN_RT_PROJECT_CHART, -1);
  foreign.Set(4, "Visitor");
  foreign.Set(9, "Travel");
  long at;
  {
    cKVNobjectDisableJournal quiet;
    // Position 7 lies past the end of an empty list, so the event is appended and the result is 0.
    at = list.Insert(foreign, 7);
  }
  ASSERT_EQ(at, 0);
  cEVENT& stored = list[0];
  ASSERT_EQ(stored.GraphicEventSetCount(), 2);
  EXPECT_EQ(stored.GetGraphicEventSet(1)->GetReportType(), KvnTypes::KVN_RT_FLAG_CHART);
  EXPECT_EQ(stored.GetGraphicEventSet(1)->GetParent(), &stored);
  EXPECT_EQ(stored.GetEventRecordDesc(), &list.Schema());
  // The event was given "Travel", so this also shows that the lookup ignores letter case.
  EXPECT_TRUE(list.GetCategoryID("travel").IsValid());

  // A chart added later gives every event a shown set; a removed one takes it.
  list.Charts().Add(KvnTypes::KVN_RT_CHRONOLOGY, 1);
  ASSERT_EQ(stored.GraphicEventSetCount(), 3);
  EXPECT_EQ(stored.GetGraphicEventSet(1)->GetReportType(), KvnTypes::KVN_RT_CHRONOLOGY);
  EXPECT_TRUE(stored.IsUseable(1));
  EXPECT_EQ(list.Charts()[2].GetSlotIndex(), 2);
  list.Charts().Remove(1);
  ASSERT_EQ(stored.GraphicEventSetCount(), 2);
  EXPECT_EQ(stored.GetGraphicEventSet(1)->GetReportType(), KvnTypes::KVN_RT_FLAG_CHART);
  EXPECT_EQ(list.Charts()[1].GetSlotIndex(), 1);
}

// Resetting the sets with a shown state leaves what resetting them and
// then showing (or hiding) each leaves: for no charts, one, or charts of
// every kind, from an event without sets and from one with other sets.
TEST_F(EventList, ResettingSetsWithAShownStateIsResettingThenSettingEach) {
  // The last stack repeats kinds 0 and 2, so sets must be matched by position and not by kind.
  const std::vector<std::vector<int>> stacks = {{}, {KvnTypes::KVN_RT_FLAG_CHART}, {0, 1, 2, 3, 4, 0, 2}};
  for (const std::vector<int>& kinds : stacks) {
    EVENT_ARRAY list(10, 10);
    for (int kind : kinds) ASSERT_NE(list.Charts().Add(kind, -1), nullptr);
    // Nine sets are more than the seven charts of the largest stack, so surplus sets have to go,
    // while 0 means that all are newly made.
    for (const int before : {0, 9}) {
      for (const EV_USEABLE shown : {EV_IS_USEABLE, EV_NOT_USEABLE}) {
        SCOPED_TRACE(std::to_string(kinds.size()) + " charts, " + std::to_string(before) + " sets before, shown " +
                     std::to_string(shown));
        cEVENT reset(&schema_), expected(&schema_);
        for (cEVENT* event : {&reset, &expected})
          for (int i = 0; i < before; ++i) {
            event->AddGraphicEventSet(KvnTypes::KVN_RT_PROJECT_CHART, -1);
            // Each old set gets the opposite of the state asked for, so one that was kept without
            // being updated shows up in the checks below.
            event->SetUseable(i, shown == EV_IS_USEABLE ? EV_NOT_USEABLE : EV_IS_USEABLE);
            ASSERT_NE(event->GetGraphicEventSet(i)->Gev(), nullptr);
          }
        reset.ResetGraphicEventSets(list.Charts(), shown);
        expected.ResetGraphicEventSets(list.Charts());
        for (int i = 0; i < expected.GraphicEventSetCount(); ++i) expected.SetUseable(i, shown);
        ASSERT_EQ(reset.GraphicEventSetCount(), static_cast<int>(kinds.size()));
        ASSERT_EQ(reset.GraphicEventSetCount(), expected.GraphicEventSetCount());
        for (int i = 0; i < reset.GraphicEventSetCount(); ++i) {
          // The const lookup keeps the test from changing either event while their states are
          // compared.
          const CGraphicEvs& a = *std::as_const(reset).GetGraphicEventSet(i);
          const CGraphicEvs& b = *std::as_const(expected).GetGraphicEventSet(i);
          EXPECT_EQ(a.GetReportType(), kinds[static_cast<std::size_t>(i)]);
          EXPECT_EQ(a.GetReportType(), b.GetReportType());
          EXPECT_EQ(a.GetUseable(), shown);
          EXPECT_EQ(a.IsGevMade(), b.IsGevMade());
          EXPECT_EQ(a.IsUntouched(), b.IsUntouched());
          EXPECT_EQ(a.GetParent(), &reset);
          EXPECT_EQ(b.GetParent(), &expected);
        }
      }
    }
  }
}

TEST_F(EventList, RemoveChecksItsIndex) {
  EVENT_ARRAY list(10, 10);
  Add(list, "a");
  Add(list, "b");
  // Insert takes -1 as the end of the list, but Remove refuses it, just as it refuses 2, the
  // length of the list.
  EXPECT_EQ(list.Remove(-1), -1);
  EXPECT_EQ(list.Remove(2), -1);
  EXPECT_EQ(list.Remove(0), 0);
  EXPECT_EQ(Titles(list), std::vector<std::string>{"b"});
}

TEST_F(EventList, SelectionAndShownMarks) {
  EVENT_ARRAY list(10, 10);
  list.Charts().Add(KvnTypes::KVN_RT_TIMELINE, -1);
  for (const char* t : {"a", "b", "c", "d"}) Add(list, t);
  ARRAY<int> picks;
  // Of these four picks only 1 and 2 are positions in a list of four events, so -1 and 4 are
  // passed over and the selection has two entries.
  for (int i : {-1, 1, 4, 2}) picks.Insert(i, -1);
  list.SetSelection(picks);
  ARRAY<int> selected;
  EXPECT_EQ(list.GetSelection(&selected), 2);
  EXPECT_EQ(selected[0], 1);
  EXPECT_EQ(selected[1], 2);

  list.ResetChecked();
  ARRAY<long> shown;
  shown.Insert(3L, -1);
  list.SetChecked(shown, EV_IS_USEABLE);
  ARRAY<long> either;
  // An event counts once if it is selected or shown on chart 0: 1 and 2 are selected and 3 is
  // shown, which makes 3. No event is both yet, hence the false below.
  EXPECT_EQ(list.GetSelectedAndChecked(&either, 0), 3);
  EXPECT_FALSE(list.SelectedChecked());
  EXPECT_TRUE(list.SelectedUnchecked());
  list.SetCheckedBySelection(EV_IS_USEABLE);
  EXPECT_TRUE(list.SelectedChecked());
  // Showing the selected events adds 1 and 2 to the shown 3. A null array asks for the count
  // alone.
  EXPECT_EQ(list.GetChecked(nullptr, 0), 3);
}

TEST_F(EventList, ClearImportedLeavesOtherHighlights) {
  EVENT_ARRAY list(10, 10);
  cEVENT& a = Add(list, "a");
  cEVENT& b = Add(list, "b");
  a.SetImported(true);
  a.SetHighlight(cEVENT::kImportHighlight);
  b.SetImported(true);
  b.SetHighlight(0x0000FF);
  // Only the highlight that marks an import is taken off. Event b was imported too, but its colour
  // is a different one and has to stay.
  list.ClearImported();
  EXPECT_FALSE(a.IsImported());
  EXPECT_EQ(a.GetHighlight(), 0u);
  EXPECT_EQ(b.GetHighlight(), 0x0000FFu);
}

TEST_F(EventList, DateRangeOfTheShownEvents) {
  EVENT_ARRAY list(10, 10);
  list.Charts().Add(KvnTypes::KVN_RT_TIMELINE, -1);
  cEVENT& hidden = Add(list, "hidden", "1 Jan 1800");
  Add(list, "first", "1 Jan 1900");
  Add(list, "second", "1 Jan 1900");
  Add(list, "late", "1 Jan 1950");
  list.SetAllChecked(EV_IS_USEABLE);  // inserted events start hidden
  // The event of 1800 would be the lowest if hidden events counted, so the low date of 1900 proves
  // that they are skipped.
  hidden.SetUseable(EV_NOT_USEABLE);
  EXPECT_EQ(list.FindLowDate().GetLow(), BIGDATE(1900, 1, 1));
  EXPECT_EQ(list.FindHighDate().GetLow(), BIGDATE(1950, 1, 1));  // a start alone ends where it starts
  list.SetAllChecked(EV_NOT_USEABLE);
  EXPECT_TRUE(list.FindLowDate().IsWhollyEmpty());
}

TEST_F(EventList, LowestAndHighestEventLookups) {
  EVENT_ARRAY list(10, 10);
  EXPECT_EQ(list.find_lo_event(), nullptr);  // nothing to read in an empty list
  EXPECT_EQ(list.find_hi_event(), nullptr);
  cEVENT& undated = Add(list, "undated");
  Add(list, "later", "1 Jan 2000");
  // This list has no charts, so these lookups do not depend on shown marks, unlike the date range
  // above. The undated event sorts before the year 2000.
  EXPECT_EQ(list.find_lo_event(), &undated);
  // An event without a date starts at the absent year, which sorts after
  // every year before the common era.
  cEVENT& early = Add(list, "early", "44 BC");
  EXPECT_EQ(list.find_lo_event(), &early);
  EXPECT_EQ(list.find_hi_event()->Get(4), "later");
}

TEST_F(EventList, PrecisionIsTheFinestEntered) {
  EVENT_ARRAY list(10, 10);
  EXPECT_EQ(list.Precision(), DTU_NONE);
  Add(list, "a", "1900");
  Add(list, "b", "1901");
  EXPECT_EQ(list.Precision(), DTU_YEARS);
  Add(list, "c", "12 Mar 1902 10:30");
  // One event entered to the minute outweighs two entered by year, as the finest unit in the list
  // decides. An empty list has none to offer.
  EXPECT_EQ(list.Precision(), DTU_MINUTES);
}

TEST_F(EventList, CopyKeepsTheOwnSchemaAndGivesOneSetPerCopiedChart) {
  EVENT_ARRAY source(10, 10);
  source.Charts().Add(KvnTypes::KVN_RT_TIMELINE, -1);
  source.Charts().Add(KvnTypes::KVN_RT_FLAG_CHART, -1);
  Add(source, "a", "", "Work");
  Add(source, "b");
  EVENT_ARRAY target(10, 10);
  std::unique_ptr<CEventFieldDesc> extra(CEventFieldDesc::Create("Ship", 300));
  // Field 300 exists only in the target. It must survive the copy, and the copied events must have
  // it as well, although the source events never did.
  target.Schema().Add(*extra);
  {
    cKVNobjectDisableJournal quiet;
    target.copy(source);
  }
  EXPECT_EQ(Titles(target), (std::vector<std::string>{"a", "b"}));
  // The argument is a field id and not a position, since the schema has only twelve fields.
  EXPECT_NE(target.Schema()[300u], nullptr);
  EXPECT_EQ(target[0].GetEventRecordDesc(), &target.Schema());
  EXPECT_TRUE(target[0].Fields().Exists(300u));
  ASSERT_EQ(target[0].GraphicEventSetCount(), 2);
  EXPECT_EQ(target[0].GetGraphicEventSet(1)->GetReportType(), KvnTypes::KVN_RT_FLAG_CHART);
  EXPECT_TRUE(target.GetCategoryID("Work").IsValid());
  EXPECT_EQ(target.Charts().Length(), 2);
}

TEST_F(EventList, EnginesKnowTheirKindAndTheirEvents) {
  EVENT_ARRAY list(10, 10);
  // Each pair is a chart kind and the type its engine reports. The kinds are appended in order
  // from 0, so a chart's position in the list is also its kind in the checks below.
  const std::pair<int, std::uint16_t> kinds[] = {{0, 10}, {1, 13}, {2, 29}, {3, 57}, {4, 64}};
  for (const auto& [kind, type] : kinds) {
    CChartContainer* c = list.Charts().Add(kind, -1);
    ASSERT_NE(c, nullptr);
    ASSERT_NE(c->GetActiveChart(), nullptr);
    EXPECT_EQ(c->GetActiveChart()->GetID(), static_cast<unsigned>(kind));
    EXPECT_EQ(c->GetActiveChart()->getType(), type);
    EXPECT_EQ(c->GetChartType(), kind);
  }
  EXPECT_STREQ(list.Charts()[0].GetActiveChart()->whoAmI(), "TimeLine");
  EXPECT_STREQ(list.Charts()[2].GetActiveChart()->whoAmI(), "CReportEngine");
  EXPECT_NE(list.Charts()[2].GetFlagChart(), nullptr);
  EXPECT_EQ(list.Charts()[4].GetFlagChart(), nullptr);
  EXPECT_NE(list.Charts()[4].GetVerticalChart(), nullptr);
  Add(list, "a");
  CReportEngine* flag = list.Charts()[2].GetActiveChart();
  // The event was added after the charts, so the flag chart's engine must find it through the set
  // made on insertion.
  EXPECT_EQ(flag->GevLength(), 1);
  ASSERT_NE(flag->Gev(0), nullptr);
  EXPECT_EQ(flag->Gev(0)->getType(), KvnTypes::KVN_FLAG_EVENT);
  // The return value is the state before the call. Only slot 2, the flag chart's own, changes, and
  // slot 1 stays hidden.
  EXPECT_EQ(flag->SetUseable(list[0], EV_IS_USEABLE), EV_NOT_USEABLE);
  EXPECT_TRUE(list[0].IsUseable(2));
  EXPECT_FALSE(list[0].IsUseable(1));
  EXPECT_NE(list.Charts().Find("") , nullptr);
  EXPECT_EQ(list.Charts().IndexOf(&list.Charts()[3]), 3);
}

}  // namespace

namespace {

class EventListCategories : public EventList {};

TEST_F(EventListCategories, AddingACategoryIsJournaledAndGivesChartsAFill) {
  EVENT_ARRAY list(10, 10);
  {
    // The guard ends with this block, so the setup leaves no records while the AddCategory call
    // below is journaled.
    cKVNobjectDisableJournal quiet;
    list.Categories().Init();
    list.Charts().Add(KvnTypes::KVN_RT_TIMELINE, -1);
    list.Charts().Add(KvnTypes::KVN_RT_FLAG_CHART, -1);
  }
  cKVNobject::ResetStack();
  list.jstartTransaction();
  EXPECT_TRUE(list.AddCategory("Work"));
  EXPECT_TRUE(list.GetCategoryID("work").IsValid());
  EXPECT_NE(list.Charts()[1].GetActiveChart()->FindCategoryFill("Work"), nullptr);
  EXPECT_NE(list.Charts()[0].GetActiveChart()->FindCategoryFill("Work"), nullptr);  // bar timelines too
  EXPECT_GT(cKVNobject::GetPosition(), 0);

  // A name that exists adds nothing; setting it on an event writes nothing.
  EXPECT_FALSE(list.AddCategory("WORK"));
  // Init leaves one category and "Work" is the second. "WORK" differs only in letter case and must
  // not become a third.
  EXPECT_EQ(list.Categories().Length(), 2);
  const std::int64_t written = cKVNobject::GetPosition();
  cEVENT e(&list.Schema());
  EXPECT_TRUE(list.SetCategory(e, "work"));
  // The event keeps the spelling it was given, although the list's category is written "Work".
  // Since that category exists already, the journal position does not move.
  EXPECT_EQ(e.Get(9), "work");
  EXPECT_EQ(cKVNobject::GetPosition(), written);
}

}  // namespace
