// The working chart as the windows reach it: lent to the working slot (not
// copied) and given back, laid out once for any number of changes and
// without reading a file, reached by kind, with its slide and its styles;
// and the chart objects placed by hand, found above a line and deleted as
// one step.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "Penrune/VectorQueue.h"
#include "kvnlib/charts/CChronology.h"
#include "kvnlib/charts/CGFlagChart.h"
#include "kvnlib/charts/CGTimeLine.h"
#include "kvnlib/charts/CGVerticalChart.h"
#include "kvnlib/charts/CProjectChart.h"
#include "kvnlib/charts/CReportEngine.h"
#include "kvnlib/primitives/CGImage.h"
#include "kvnpro/shell/AppFolders.h"
#include "kvnpro/shell/ProfileFile.h"
#include "kvnpro/tests/shell/DocumentFixture.h"

namespace {

using kvn::model::ModelChange;
using kvn::shell::DocumentChange;

class WorkingChart : public kvn::test::DocumentFixture {
 protected:
  void SetUp() override {
    DocumentFixture::SetUp();
    for (int i = 0; i < 6; ++i)
      ASSERT_GE(doc->AddEvent(MakeEvent(("Event " + std::to_string(i)).c_str(), ("1 Jan " + std::to_string(2000 + i)).c_str(),
                                        ("1 Jun " + std::to_string(2001 + i)).c_str())),
                0);
    for (int kind : {KvnTypes::KVN_RT_TIMELINE, KvnTypes::KVN_RT_FLAG_CHART, KvnTypes::KVN_RT_CHRONOLOGY,
                     KvnTypes::KVN_RT_PROJECT_CHART, KvnTypes::KVN_RT_VERTICAL_CHART})
      ASSERT_GT(doc->AddChart(kind), 0);
    doc->Changes().Connect([this](const DocumentChange& c) { seen.push_back(c); });
  }
  std::vector<DocumentChange> seen;
};

}  // namespace

TEST_F(WorkingChart, AChartIsLentToTheWorkingSlotAndComesBackWithWhatWasDoneToIt) {
  CChartStack& charts = doc->Events().Charts();
  ASSERT_TRUE(doc->ActivateChart(2));
  ASSERT_EQ(seen.size(), 1u);
  EXPECT_EQ(seen[0].hint, DocumentChange::ActiveChartChanged);
  ASSERT_EQ(seen[0].changes.size(), 1u);
  EXPECT_EQ(seen[0].changes[0], (ModelChange{ModelChange::Kind::ActiveChartChanged, 0, 0, 2, {}}));
  // The stored place answers for the chart and offers no engine of its
  // own meanwhile: the working slot has it.
  EXPECT_TRUE(charts[2].IsLent());
  EXPECT_EQ(charts[2].GetChartType(), KvnTypes::KVN_RT_FLAG_CHART);
  EXPECT_EQ(charts[2].GetName(), doc->GetActiveChartContainer()->GetName());
  EXPECT_EQ(charts[2].GetActiveChart(), nullptr);
  EXPECT_EQ(doc->ChartAt(2), doc->GetActiveChartContainer());
  CReportEngine* flag = doc->GetActiveReportEngine();
  ASSERT_NE(flag, nullptr);
  ASSERT_TRUE(doc->EditChartSettings([](CReportEngine& e) {
    e.ShowBorder(true);
    return true;
  }));
  // Activating the chart shown changes nothing and tells nothing.
  seen.clear();
  ASSERT_TRUE(doc->ActivateChart(2));
  EXPECT_TRUE(seen.empty());
  // Another chart: the first goes back with its border, its engine the same.
  ASSERT_TRUE(doc->ActivateChart(1));
  EXPECT_FALSE(charts[2].IsLent());
  EXPECT_EQ(charts[2].GetActiveChart(), flag);
  EXPECT_TRUE(flag->GetBorder());
  EXPECT_TRUE(charts[1].IsLent());
  EXPECT_NE(doc->GetBarChart(), nullptr);
  // None active: every chart is where it is stored.
  doc->ClearActiveChartIndex();
  EXPECT_EQ(doc->GetActiveChartIndex(), -1);
  for (int i = 1; i < charts.Length(); ++i) EXPECT_FALSE(charts[i].IsLent()) << i;
  EXPECT_FALSE(doc->ActivateChart(0)) << "slot 0 is never a stored chart";
  EXPECT_FALSE(doc->ActivateChart(charts.Length()));
}

TEST_F(WorkingChart, TheEnginesOfEachKindSlidesAndStylesAreReachedThroughTheDocument) {
  struct Case {
    int index;
    bool bar, flag, chronology, project, vertical;
  } cases[] = {{1, true, false, false, false, false},
               {2, false, true, false, false, false},
               {3, false, false, true, false, false},
               {4, false, false, false, true, false},
               {5, false, false, false, false, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.index);
    ASSERT_TRUE(doc->ActivateChart(c.index));
    EXPECT_EQ(doc->GetBarChart() != nullptr, c.bar);
    EXPECT_EQ(doc->GetFlagChart() != nullptr, c.flag);
    EXPECT_EQ(doc->GetChronology() != nullptr, c.chronology);
    EXPECT_EQ(doc->GetProjectChart() != nullptr, c.project);
    EXPECT_EQ(doc->GetVerticalChart() != nullptr, c.vertical);
    ASSERT_NE(doc->GetActiveChartStyles(), nullptr);
    EXPECT_EQ(doc->GetActiveChartStyles(), &doc->GetActiveReportEngine()->GetTheme());
    EXPECT_EQ(doc->GetActiveSlideIndex(), c.index - 1);
    ASSERT_NE(doc->GetActiveSlide(), nullptr);
    EXPECT_EQ(doc->GetActiveSlide()->GetChartView(), &doc->Events().Charts()[c.index]);
    doc->RememberNonChronologyChart();
    EXPECT_EQ(doc->GetLastNonChronologyIndex(), c.chronology ? 2 : c.index);
  }
  EXPECT_EQ(doc->GetFirstSlideChartIndex(), 1);
  ASSERT_TRUE(doc->MoveSlide(0, 5));
  EXPECT_EQ(doc->GetFirstSlideChartIndex(), 2);
  doc->ClearActiveChartIndex();
  EXPECT_EQ(doc->GetActiveReportEngine() == nullptr || doc->GetActiveSlideIndex() == -1, true);
  EXPECT_EQ(doc->GetActiveSlide(), nullptr);
  doc->SetDocumentFolder("/somewhere/timeline.kvn4");
  EXPECT_EQ(doc->GetDocumentFolder(), "/somewhere/timeline.kvn4");
}

TEST_F(WorkingChart, ManyChangesLeadToOneLayoutThatReadsNoFileAndWritesNoOption) {
  ASSERT_TRUE(doc->ActivateChart(1));
  CReportEngine* engine = doc->LayOutIfNeeded();
  ASSERT_NE(engine, nullptr);
  EXPECT_FALSE(doc->IsLayoutPending());
  const std::string footer = doc->Options().FooterText;
  // The preferences change on disk: a layout does not look.
  ASSERT_TRUE(kvn::shell::WriteProfileString(kvn::shell::GetSettingsIniPath(), "APP", "FOOTER_TEXT", "From the file"));
  ASSERT_TRUE(doc->SetEventField(0, 4, "First"));
  ASSERT_TRUE(doc->SetEventField(1, 4, "Second"));
  ASSERT_TRUE(doc->SetEventField(2, 14, "1 Feb 2002"));
  EXPECT_TRUE(doc->IsLayoutPending());
  engine = doc->LayOutIfNeeded();
  ASSERT_NE(engine, nullptr);
  std::shared_ptr<Penrune::VectorQueue> drawing = engine->asVector();
  ASSERT_NE(drawing, nullptr);
  EXPECT_FALSE(doc->IsLayoutPending());
  // Asked again with nothing changed, nothing is laid out: the drawing
  // the engine keeps is the same one.
  EXPECT_EQ(doc->LayOutIfNeeded(), engine);
  EXPECT_EQ(engine->asVector(), drawing);
  EXPECT_EQ(doc->Options().FooterText, footer) << "a layout writes no option";
  // A zoom is the view's: nothing to lay out.
  ASSERT_TRUE(doc->SetActiveChartZoom(false, 2.0f, true));
  EXPECT_FALSE(doc->IsLayoutPending());
  // Nor is a name, which the drawing does not show.
  ASSERT_TRUE(doc->RenameChart(1, "Renamed"));
  EXPECT_FALSE(doc->IsLayoutPending());
  // The preferences read again (the options dialog closed): the next
  // layout prepares the chart from them.
  doc->ReloadPreferences();
  EXPECT_EQ(doc->Options().FooterText, "From the file");
  EXPECT_TRUE(doc->IsLayoutPending());
  ASSERT_NE(doc->LayOutIfNeeded(), nullptr);
  EXPECT_FALSE(doc->IsLayoutPending());
  // An undo asks for a layout as the edit did.
  ASSERT_TRUE(doc->Undo());  // the name
  EXPECT_FALSE(doc->IsLayoutPending());
  ASSERT_TRUE(doc->Undo());  // the zoom
  EXPECT_FALSE(doc->IsLayoutPending());
  ASSERT_TRUE(doc->Undo());  // the date
  EXPECT_TRUE(doc->IsLayoutPending());
}

TEST_F(WorkingChart, PlacedObjectsAboveALineAndPicturesDeletedAsOneStep) {
  ASSERT_TRUE(doc->ActivateChart(1));
  CReportEngine* engine = doc->LayOutIfNeeded();
  ASSERT_NE(engine, nullptr);
  for (double top : {1.0, 3.0, 5.0}) {
    CGImage picture;
    picture.SetRect(8, top, 9, top + 0.5);
    engine->AddPicture(picture);
  }
  CReportEngine::ObjectList higher;
  const CReportEngine::ObjectList none;
  const int n = engine->getVerticallyHigherNonAutomatedChartObjects(4.0, none, higher);
  EXPECT_EQ(n, static_cast<int>(higher.size()));
  std::vector<double> tops;
  for (CChartObject* o : higher)
    if (o->getType() == KvnTypes::KVN_IMAGE) tops.push_back(o->bounds().top);
  EXPECT_EQ(tops, (std::vector<double>{3.0, 1.0})) << "those above the line, highest first";
  for (CChartObject* o : higher) EXPECT_LT(o->bounds().top, 4.0);

  const std::uint32_t depth = cKVNobject::getUndoDepth();
  std::vector<CGImage*> pictures;
  for (auto& p : engine->Pictures()) pictures.push_back(p.get());
  CGImage stranger;
  pictures.push_back(&stranger);  // not the chart's: passed over
  ASSERT_TRUE(doc->DeleteChartPictures(pictures));
  EXPECT_TRUE(engine->Pictures().empty());
  EXPECT_EQ(cKVNobject::getUndoDepth(), depth + 1) << "one step for all of them";
  ASSERT_TRUE(doc->Undo());
  EXPECT_EQ(engine->Pictures().size(), 3u);
  ASSERT_TRUE(doc->Redo());
  EXPECT_TRUE(engine->Pictures().empty());
}
