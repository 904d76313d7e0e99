#include <gtest/gtest.h>

#include "kvnlib/charts/CReportEngine.h"
#include "kvnpro/shell/CVelmarDoc.h"
#include "kvnpro/tests/shell/DocumentFixture.h"

using kvn::shell::CVelmarDoc;
using kvn::shell::DocumentChange;

namespace {
class ChartManagement : public kvn::test::DocumentFixture {
 protected:
  std::vector<std::string> Names() const {
    std::vector<std::string> names;
    const CChartStack& charts = doc->Events().Charts();
    for (int i = 1; i < charts.Length(); ++i) names.push_back(charts[i].GetName());
    return names;
  }
};
}  // namespace

TEST_F(ChartManagement, AddedChartsAreNamedPerKindAndUndoable) {
  doc->BeginTransaction();
  doc->AddEvent(MakeEvent("Event", "1 Jan 2000"));
  std::vector<DocumentChange> seen;
  doc->Changes().Connect([&](const DocumentChange& c) { seen.push_back(c); });
  EXPECT_EQ(doc->AddChart(KvnTypes::KVN_RT_TIMELINE), 1);
  EXPECT_EQ(doc->AddChart(KvnTypes::KVN_RT_FLAG_CHART), 2);
  EXPECT_EQ(doc->AddChart(KvnTypes::KVN_RT_TIMELINE), 3);
  EXPECT_EQ(Names(), (std::vector<std::string>{"Bar Chart 1", "Flag Chart 1", "Bar Chart 2"}));
  ASSERT_FALSE(seen.empty());
  EXPECT_EQ(seen.back().hint, DocumentChange::ChartAdded);
  EXPECT_EQ(seen.back().indices, std::vector<long>{3});
  EXPECT_EQ(doc->Events().Charts().GetSlideCount(), 3);
  ASSERT_TRUE(doc->ActivateChart(2));
  EXPECT_EQ(doc->GetActiveChartIndex(), 2);
  EXPECT_EQ(doc->GetActiveChartContainer()->GetChartType(), KvnTypes::KVN_RT_FLAG_CHART);

  ASSERT_TRUE(doc->Undo());
  EXPECT_EQ(doc->GetChartCount(), 3);
  ASSERT_TRUE(doc->Redo());
  EXPECT_EQ(doc->GetChartCount(), 4);
  EXPECT_EQ(Names().back(), "Bar Chart 2");
  // A name already taken is skipped.
  doc->Events().Charts()[1].SetName("Bar Chart 3");
  EXPECT_EQ(doc->AddChart(KvnTypes::KVN_RT_TIMELINE), 4);
  EXPECT_EQ(Names().back(), "Bar Chart 4");
}

TEST_F(ChartManagement, DuplicateDeleteAndLimits) {
  ASSERT_EQ(doc->AddChart(KvnTypes::KVN_RT_TIMELINE), 1);
  ASSERT_EQ(doc->AddChart(KvnTypes::KVN_RT_CHRONOLOGY), 2);
  const int copy = doc->DuplicateChart(1);
  ASSERT_EQ(copy, 3);
  EXPECT_EQ(Names().back(), "Copy of Bar Chart 1");
  const CChartStack& charts = doc->Events().Charts();
  EXPECT_EQ(charts.GetSlideIndex(&charts[3]), 1);  // right after its source's slide
  EXPECT_EQ(doc->DuplicateChart(0), -1);
  EXPECT_FALSE(doc->DeleteChart(0));
  EXPECT_FALSE(doc->DeleteChart(9));
  ASSERT_TRUE(doc->DeleteChart(2));
  EXPECT_EQ(Names(), (std::vector<std::string>{"Bar Chart 1", "Copy of Bar Chart 1"}));
  ASSERT_TRUE(doc->Undo());
  EXPECT_EQ(Names().size(), 3u);
  EXPECT_TRUE(doc->MoveSlide(0, 3));
  EXPECT_FALSE(doc->MoveSlide(0, 4));
  EXPECT_FALSE(doc->MoveSlide(1, 1));
  while (doc->GetChartCount() < CVelmarDoc::kMaxChartStack) ASSERT_GT(doc->AddChart(KvnTypes::KVN_RT_TIMELINE), 0);
  kvn::ClearRecordedMessages();
  EXPECT_EQ(doc->AddChart(KvnTypes::KVN_RT_TIMELINE), -1);
  ASSERT_EQ(kvn::RecordedMessages().size(), 1u);
  EXPECT_EQ(kvn::RecordedMessages()[0].text, "Maximum number of Bookmarks has been reached.");
}

TEST_F(ChartManagement, ZoomChangesAreOneUndoStep) {
  ASSERT_EQ(doc->AddChart(KvnTypes::KVN_RT_TIMELINE), 1);
  ASSERT_TRUE(doc->ActivateChart(1));
  doc->SetActiveChartZoom(false, 2.0f, true);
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
  const long step = doc->BeginChartChange();
  ASSERT_GE(step, 0);
  engine->SetUserStartDate(!before);
  EXPECT_EQ(doc->EndChartChange(), 0);
  ASSERT_TRUE(doc->Undo());
  EXPECT_EQ(doc->GetActiveChartContainer()->GetActiveChart()->IsUserStartDate(), before);
  ASSERT_TRUE(doc->Redo());
  EXPECT_EQ(doc->GetActiveChartContainer()->GetActiveChart()->IsUserStartDate(), !before);
}
