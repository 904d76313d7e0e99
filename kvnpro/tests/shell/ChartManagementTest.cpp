/*
 * Exercises the document's charts: adding, copying, renaming, deleting, reordering, laying out and
 * publishing them, with undo and redo. Index 0 of the stack is the working chart and stored charts
 * start at 1, while slides have an order of their own that starts at 0. Activating a stored chart
 * makes it the one worked on, so several tests compare the stored chart with the working copy, as
 * an edit or undo has to reach both. Names and counts build up within a test, so the order of its
 * steps matters.
 */
#include <gtest/gtest.h>

#include "kvnlib/charts/CReportEngine.h"
#include "kvnlib/objects/CGTodayLine.h"
#include "kvnpro/shell/AppFolders.h"
#include "kvnpro/shell/CVelmarDoc.h"
#include "kvnpro/shell/ProfileFile.h"
#include "kvnpro/shell/SlideMoveRecord.h"
#include "kvnpro/tests/shell/DocumentFixture.h"

using kvn::shell::CVelmarDoc;
using kvn::shell::DocumentChange;

namespace {
class ChartManagement : public kvn::test::DocumentFixture {
 protected:
  // Gives the names of the stored charts in stack order. The working chart at 0 is left out, so
  // the first name belongs to chart 1 and the list is one shorter than the stack.
  std::vector<std::string> Names() const {
    std::vector<std::string> names;
    const CChartStack& charts = doc->Events().Charts();
    for (int i = 1; i < charts.Length(); ++i) names.push_back(charts[i].GetName());
    return names;
  }
};
}  // namespace

TEST_F(ChartManagement, AddedChartsAreNamedPerKindAndUndoable) {
  ASSERT_GE(doc->AddEvent(MakeEvent("Event", "1 Jan 2000")), 0);
  std::vector<DocumentChange> seen;
  doc->Changes().Connect([&](const DocumentChange& c) { seen.push_back(c); });
  EXPECT_EQ(doc->AddChart(KvnTypes::KVN_RT_TIMELINE), 1);
  EXPECT_EQ(doc->AddChart(KvnTypes::KVN_RT_FLAG_CHART), 2);
  EXPECT_EQ(doc->AddChart(KvnTypes::KVN_RT_TIMELINE), 3);
  // Numbers run per kind: the third chart is the second bar chart, hence "Bar Chart 2".
  EXPECT_EQ(Names(), (std::vector<std::string>{"Bar Chart 1", "Flag Chart 1", "Bar Chart 2"}));
  // Only the flag chart is marked as an added flag chart.
  for (int i = 1; i <= 3; ++i)
    EXPECT_EQ(doc->Events().Charts()[i].GetActiveChart()->IsAddedFlagChart(), i == 2) << i;
  ASSERT_FALSE(seen.empty());
  EXPECT_EQ(seen.back().hint, DocumentChange::ChartAdded);
  EXPECT_EQ(seen.back().indices, std::vector<long>{3});
  EXPECT_EQ(doc->Events().Charts().GetSlideCount(), 3);
  ASSERT_TRUE(doc->ActivateChart(2));
  EXPECT_EQ(doc->GetActiveChartIndex(), 2);
  EXPECT_EQ(doc->GetActiveChartContainer()->GetChartType(), KvnTypes::KVN_RT_FLAG_CHART);

  ASSERT_TRUE(doc->Undo());
  // The undo takes back the last added chart, not the activation before it, so activating leaves
  // no undo step. The count includes the working chart: four before, three now.
  EXPECT_EQ(doc->GetChartCount(), 3);
  ASSERT_TRUE(doc->Redo());
  EXPECT_EQ(doc->GetChartCount(), 4);
  EXPECT_EQ(Names().back(), "Bar Chart 2");
  // A name already taken is skipped.
  doc->Events().Charts()[1].SetName("Bar Chart 3");
  // With two bar charts present the next number is 3, which chart 1 now holds, so the new chart
  // gets 4. "Bar Chart 1" is free again but is not reused.
  EXPECT_EQ(doc->AddChart(KvnTypes::KVN_RT_TIMELINE), 4);
  EXPECT_EQ(Names().back(), "Bar Chart 4");
}

TEST_F(ChartManagement, DuplicateDeleteAndLimits) {
  ASSERT_EQ(doc->AddChart(KvnTypes::KVN_RT_TIMELINE), 1);
  ASSERT_EQ(doc->AddChart(KvnTypes::KVN_RT_CHRONOLOGY), 2);
  const int copy = doc->DuplicateChart(1);
  // The copy goes to the end of the stack, but its slide goes next to its source's slide. From
  // here on stack order and slide order differ.
  ASSERT_EQ(copy, 3);
  EXPECT_EQ(Names().back(), "Copy of Bar Chart 1");
  const CChartStack& charts = doc->Events().Charts();
  EXPECT_EQ(charts.GetSlideIndex(&charts[3]), 1);  // right after its source's slide
  // The working chart can be neither copied nor deleted, and 9 lies beyond the stack.
  EXPECT_EQ(doc->DuplicateChart(0), -1);
  EXPECT_FALSE(doc->DeleteChart(0));
  EXPECT_FALSE(doc->DeleteChart(9));
  ASSERT_TRUE(doc->DeleteChart(2));
  // The copy has moved down from index 3 to 2, so chart indices kept from before a deletion may
  // point elsewhere.
  EXPECT_EQ(Names(), (std::vector<std::string>{"Bar Chart 1", "Copy of Bar Chart 1"}));
  ASSERT_TRUE(doc->Undo());
  EXPECT_EQ(Names().size(), 3u);
  // The second number is the gap to move to, counted before the slide is taken out. Three slides
  // have gaps 0 to 3, so 3 means the end and 4 is refused, as is a move to the slide's own place.
  EXPECT_TRUE(doc->MoveSlide(0, 3));
  EXPECT_FALSE(doc->MoveSlide(0, 4));
  EXPECT_FALSE(doc->MoveSlide(1, 1));
  while (doc->GetChartCount() < CVelmarDoc::kMaxChartStack) ASSERT_GT(doc->AddChart(KvnTypes::KVN_RT_TIMELINE), 0);
  kvn::ClearRecordedMessages();
  // The limit is compared with GetChartCount(), which includes the working chart, so one fewer
  // stored chart fits.
  EXPECT_EQ(doc->AddChart(KvnTypes::KVN_RT_TIMELINE), -1);
  ASSERT_EQ(kvn::RecordedMessages().size(), 1u);
  EXPECT_EQ(kvn::RecordedMessages()[0].text, "Maximum number of Bookmarks has been reached.");
}

TEST_F(ChartManagement, ZoomChangesAreOneUndoStep) {
  ASSERT_EQ(doc->AddChart(KvnTypes::KVN_RT_TIMELINE), 1);
  ASSERT_TRUE(doc->ActivateChart(1));
  ASSERT_TRUE(doc->SetActiveChartZoom(false, 2.0f, true));
  // The zoom must reach the stored chart as well as the working copy of it.
  EXPECT_FLOAT_EQ(doc->Events().Charts()[1].getZoom(), 2.0f);
  EXPECT_FLOAT_EQ(doc->GetActiveChartContainer()->getZoom(), 2.0f);
  ASSERT_TRUE(doc->Undo());
  EXPECT_NE(doc->Events().Charts()[1].getZoom(), 2.0f);
}

TEST_F(ChartManagement, ChartChangeBracketsMakeOneUndoStep) {
  ASSERT_EQ(doc->AddChart(KvnTypes::KVN_RT_FLAG_CHART), 1);
  ASSERT_TRUE(doc->ActivateChart(1));
  CReportEngine* engine = doc->GetActiveChartContainer()->GetActiveChart();
  ASSERT_NE(engine, nullptr);
  const bool before = engine->IsUserStartDate();
  // The engine is changed directly, so the document learns of the change only through the two
  // calls around it. Both are needed for the change to become an undo step.
  const long step = doc->BeginChartChange();
  ASSERT_GE(step, 0);
  engine->SetUserStartDate(!before);
  EXPECT_EQ(doc->EndChartChange(), 0);
  ASSERT_TRUE(doc->Undo());
  // The engine is fetched again, so the check does not depend on undo keeping the same object.
  EXPECT_EQ(doc->GetActiveChartContainer()->GetActiveChart()->IsUserStartDate(), before);
  ASSERT_TRUE(doc->Redo());
  EXPECT_EQ(doc->GetActiveChartContainer()->GetActiveChart()->IsUserStartDate(), !before);
}

namespace {

// Writes one number to the APP section of the settings. A failed ASSERT leaves only this helper,
// not the test that called it.
void SetPreference(const char* key, long value) {
  ASSERT_TRUE(kvn::shell::WriteProfileInt(kvn::shell::GetSettingsIniPath(), "APP", key, value));
}

}  // namespace

TEST_F(ChartManagement, NewChartsTakeThePreferencesAndArePreparedButNotActivated) {
  ASSERT_GE(doc->AddEvent(MakeEvent("First", "1 Jan 2000")), 0);
  ASSERT_GE(doc->AddEvent(MakeEvent("Second", "1 Jan 2010")), 0);
  // The preferences are written before any chart is added, because a chart takes them when it is
  // made.
  SetPreference("SHOW_LEGEND", 0);
  SetPreference("SHOW_BORDERS", 1);
  SetPreference("SHOW_ATTACHMENTS", 0);
  SetPreference("ENFORCE_MIN_EVENT_WIDTH", 0);
  SetPreference("TIMESCALE_UNIT", 3);
  SetPreference("SHOW_TODAYBAR", 1);
  struct Case {
    int kind;
    bool landscape;
  };
  const Case cases[] = {{KvnTypes::KVN_RT_TIMELINE, true},
                        {KvnTypes::KVN_RT_CHRONOLOGY, false},
                        {KvnTypes::KVN_RT_FLAG_CHART, true},
                        {KvnTypes::KVN_RT_PROJECT_CHART, true},
                        {KvnTypes::KVN_RT_VERTICAL_CHART, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.kind);
    const int index = doc->AddChart(c.kind);
    ASSERT_GT(index, 0);
    // Adding a chart prepares it but leaves the active chart as it was.
    EXPECT_NE(doc->GetActiveChartIndex(), index);
    CReportEngine* engine = doc->Events().Charts()[index].GetActiveChart();
    ASSERT_NE(engine, nullptr);
    EXPECT_FALSE(engine->GetLegend().isVisible());
    EXPECT_TRUE(engine->GetBorder());
    EXPECT_FALSE(engine->GetShowAttachments());
    EXPECT_FALSE(engine->GetWideBars());
    EXPECT_TRUE(engine->GetTodayLine().isVisible());
    EXPECT_EQ(engine->GetPageOrientationLandscape(), c.landscape);
    if (c.kind != KvnTypes::KVN_RT_CHRONOLOGY) {
      // A fixed unit pins both ends of the range to the same value and turns the automatic choice
      // off. The chronology is left out of this check.
      EXPECT_EQ(engine->GetMainAxis().GetMinUnitResolution(), 3);
      EXPECT_EQ(engine->GetMainAxis().GetMaxUnitResolution(), 3);
      EXPECT_FALSE(engine->GetMainAxis().GetAutomaticTimescale());
    }
  }
  // The bar timeline was laid out for display when it was made.
  CReportEngine* bar = doc->Events().Charts()[1].GetActiveChart();
  // Chart 1 is the first case of the table, the bar timeline. It was never activated, so its
  // layout comes from AddChart.
  EXPECT_TRUE(bar->is_initialized());
  EXPECT_GT(bar->bounds().Width(), 0);

  // Without a fixed unit the axis chooses from years to seconds. (Without
  // events the layout leaves the range as the preferences set it; the flag
  // chart's automatic breaks are taken by its first layout.)
  SetPreference("TIMESCALE_UNIT", 0);
  ASSERT_TRUE(doc->DeleteEvents({0, 1}));
  for (int kind : {KvnTypes::KVN_RT_TIMELINE, KvnTypes::KVN_RT_FLAG_CHART}) {
    CReportEngine* engine = doc->Events().Charts()[doc->AddChart(kind)].GetActiveChart();
    EXPECT_TRUE(engine->GetMainAxis().GetAutomaticTimescale());
    EXPECT_EQ(engine->GetMainAxis().GetMinUnitResolution(), DTU_YEARS);
    EXPECT_EQ(engine->GetMainAxis().GetMaxUnitResolution(), DTU_SECONDS);
  }
}

TEST_F(ChartManagement, InitializeAndPrepareLayOutChartsWhereTheyAreStored) {
  ASSERT_GE(doc->AddEvent(MakeEvent("First", "1 Jan 2000")), 0);
  ASSERT_EQ(doc->AddChart(KvnTypes::KVN_RT_TIMELINE), 1);
  ASSERT_EQ(doc->AddChart(KvnTypes::KVN_RT_CHRONOLOGY), 2);
  ASSERT_EQ(doc->AddChart(KvnTypes::KVN_RT_TIMELINE), 3);
  ASSERT_TRUE(doc->ActivateChart(2));
  CChartStack& charts = doc->Events().Charts();
  // Kept to show later that laying out a stored chart does not pass through the working chart and
  // replace it.
  const std::string workingName = charts[0].GetName();
  const int workingKind = charts[0].GetChartType();
  // Takes back the signs of a layout, both the mark and the bounds. A width above zero afterwards
  // can then only come from a new layout.
  auto forget = [&](int n) {
    CReportEngine* engine = charts[n].GetActiveChart();
    engine->set_is_initialized(false);
    engine->set_bounds(CTRect<double>());
  };
  forget(1);
  forget(3);
  EXPECT_FALSE(doc->InitializeChart(-1));
  // Four charts have indices 0 to 3, so 4 is one past the end.
  EXPECT_FALSE(doc->InitializeChart(4));
  ASSERT_TRUE(doc->InitializeChart(3));
  EXPECT_TRUE(charts[3].GetActiveChart()->is_initialized());
  EXPECT_GT(charts[3].GetActiveChart()->bounds().Width(), 0);
  EXPECT_FALSE(charts[1].GetActiveChart()->is_initialized());
  EXPECT_EQ(doc->GetChartCount(), 4);
  EXPECT_EQ(charts[0].GetName(), workingName);
  EXPECT_EQ(static_cast<int>(charts[0].GetChartType()), workingKind);

  // Only the kind asked for is prepared again; kind 5 means all.
  forget(3);
  doc->PrepareCharts(0, 0, KvnTypes::KVN_RT_CHRONOLOGY);
  EXPECT_FALSE(charts[1].GetActiveChart()->is_initialized());
  EXPECT_FALSE(charts[3].GetActiveChart()->is_initialized());
  doc->PrepareCharts(0, 0, 5);
  EXPECT_TRUE(charts[1].GetActiveChart()->is_initialized());
  EXPECT_TRUE(charts[3].GetActiveChart()->is_initialized());
  EXPECT_EQ(doc->GetChartCount(), 4);
}

TEST_F(ChartManagement, RenamingIsOneUndoStepAndReachesTheWorkingChart) {
  ASSERT_EQ(doc->AddChart(KvnTypes::KVN_RT_TIMELINE), 1);
  ASSERT_EQ(doc->AddChart(KvnTypes::KVN_RT_FLAG_CHART), 2);
  ASSERT_TRUE(doc->ActivateChart(1));
  std::vector<DocumentChange> seen;
  doc->Changes().Connect([&](const DocumentChange& c) { seen.push_back(c); });
  EXPECT_FALSE(doc->RenameChart(0, "Working"));
  EXPECT_FALSE(doc->RenameChart(3, "Nowhere"));
  EXPECT_FALSE(doc->RenameChart(1, ""));
  // The working chart, an index past the end and an empty name are all refused before any listener
  // is told.
  EXPECT_TRUE(seen.empty());
  ASSERT_TRUE(doc->RenameChart(1, "Overview"));
  EXPECT_EQ(Names(), (std::vector<std::string>{"Overview", "Flag Chart 1"}));
  EXPECT_EQ(doc->GetActiveChartContainer()->GetName(), "Overview");
  ASSERT_EQ(seen.size(), 1u);
  EXPECT_EQ(seen[0].hint, DocumentChange::ChartRenamed);
  EXPECT_EQ(seen[0].indices, std::vector<long>{1});
  ASSERT_TRUE(doc->RenameChart(2, "Details"));
  ASSERT_TRUE(doc->Undo());
  EXPECT_EQ(Names(), (std::vector<std::string>{"Overview", "Flag Chart 1"}));
  ASSERT_TRUE(doc->Undo());
  EXPECT_EQ(Names(), (std::vector<std::string>{"Bar Chart 1", "Flag Chart 1"}));
  // The working copy of the active chart follows the undo, so committing it
  // does not bring the undone name back.
  EXPECT_EQ(doc->GetActiveChartContainer()->GetName(), "Bar Chart 1");
  doc->CommitWorkingChart();
  EXPECT_EQ(Names().front(), "Bar Chart 1");
  ASSERT_TRUE(doc->Redo());
  ASSERT_TRUE(doc->Redo());
  // Both renames can still be redone after the commit, so committing the working chart did not cut
  // off the redo steps.
  EXPECT_EQ(Names(), (std::vector<std::string>{"Overview", "Details"}));
}

TEST_F(ChartManagement, SlideMovesAreUndoneAndDamagedMovesChangeNothing) {
  for (int i = 0; i < 3; ++i) ASSERT_GT(doc->AddChart(KvnTypes::KVN_RT_TIMELINE), 0);
  CChartStack& charts = doc->Events().Charts();
  // Writes the slide order as the stack index of each slide's chart, one digit per slide. "231"
  // means chart 2 comes first and chart 1 last.
  auto order = [&] {
    std::string text;
    for (int i = 0; i < charts.GetSlideCount(); ++i) text += std::to_string(charts.IndexOf(charts.GetSlide(i)->GetChartView()));
    return text;
  };
  ASSERT_EQ(order(), "123");
  ASSERT_TRUE(doc->MoveSlide(0, 3));  // to the end
  EXPECT_EQ(order(), "231");
  ASSERT_TRUE(doc->Undo());
  EXPECT_EQ(order(), "123");
  ASSERT_TRUE(doc->Redo());
  EXPECT_EQ(order(), "231");

  // A move record naming slides the stack does not have fails whole: no
  // slide moves and the journal stays where it was.
  kvn::shell::SlideMoveRecord damaged;
  // The record is written into the journal by hand, as if a slide had moved from 7 to 40, although
  // only slides 0 to 2 exist. Undo meets it as the latest step.
  damaged.setJournal(charts.jstartTransaction());
  ASSERT_TRUE(damaged.WriteMove(JOURNAL_OPERATIONS::ChangeBefore, 7, 7));
  ASSERT_TRUE(damaged.WriteMove(JOURNAL_OPERATIONS::ChangeAfter, 7, 40));
  // Read after the record is written, because writing moves the position as well. The failed undo
  // must come back to exactly this point.
  const std::int64_t position = cKVNobject::GetPosition();
  EXPECT_FALSE(doc->Undo());
  EXPECT_EQ(order(), "231");
  EXPECT_EQ(cKVNobject::GetPosition(), position);
}

TEST_F(ChartManagement, AStoredChartPublishedWhereItIsDrawsAsTheWorkingChartWould) {
  ASSERT_GE(doc->AddEvent(MakeEvent("First", "1 Jan 2000")), 0);
  ASSERT_GE(doc->AddEvent(MakeEvent("Second", "1 Jan 2010", "1 Jan 2012")), 0);
  ASSERT_EQ(doc->AddChart(KvnTypes::KVN_RT_TIMELINE), 1);
  ASSERT_EQ(doc->AddChart(KvnTypes::KVN_RT_FLAG_CHART), 2);
  const std::string inPlace = m_scratch.file("in place.png"), working = m_scratch.file("working.png");
  std::string error;
  // The stored chart is published first, while no chart is active. After ActivateChart(2) the
  // working chart would already hold it, and the comparison would show nothing.
  ASSERT_TRUE(doc->PublishChart(2, inPlace, error)) << error;
  EXPECT_EQ(doc->GetActiveChartIndex(), -1) << "publishing activates nothing";
  ASSERT_TRUE(doc->ActivateChart(2));
  ASSERT_TRUE(doc->PublishWorkingChart(working, error)) << error;
  const std::string bytes = ReadBytes(inPlace);
  // Without this check two empty results would count as equal pictures.
  EXPECT_FALSE(bytes.empty());
  EXPECT_EQ(bytes, ReadBytes(working));
  for (int missing : {-1, 3}) {
    // Cleared on each round, so a message from the round before cannot satisfy the check.
    error.clear();
    EXPECT_FALSE(doc->PublishChart(missing, m_scratch.file("none.png"), error)) << missing;
    EXPECT_FALSE(error.empty()) << missing;
  }
}
