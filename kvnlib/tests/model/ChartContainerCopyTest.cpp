// A chart copied into a slot that held a chart of another kind (as a chart
// is made the working chart): the copy's engine works on the slot's graphic
// events in their new kind. A project chart's copy builds its table rows
// while it is copied; built on the slot's old graphic events, the rows
// pointed at bars the copy then freed.
#include <gtest/gtest.h>

#include "kvnlib/charts/CReportEngine.h"
#include "kvnlib/charts/ChartPublishing.h"
#include "kvnlib/model/CGraphicEvs.h"
#include "kvnlib/objects/CGProjectEvent.h"
#include "kvnlib/tests/datafile/ChartComparison.h"
#include "kvnlib/tests/datafile/DocumentFixture.h"
#include "testsupport/GoldenImage.h"
#include "testsupport/LibraryFixture.h"

namespace {

class ChartContainerCopy : public kvn::test::LibraryFixture {};

TEST_F(ChartContainerCopy, EveryKindCopiedOverAnotherDrawsAsItself) {
  const KvnTypes::KVN_REPORT_TYPES kinds[] = {KvnTypes::KVN_RT_TIMELINE, KvnTypes::KVN_RT_PROJECT_CHART,
                                              KvnTypes::KVN_RT_FLAG_CHART, KvnTypes::KVN_RT_CHRONOLOGY};
  kvntest::Document d;
  d.AddWorkingChart();  // slot 0 holds a bar timeline
  for (auto kind : kinds) d.events.Charts().Add(kind, -1);
  for (int i = 0; i < 6; ++i) {
    cEVENT event(&d.events.Schema());
    event.set_start_date(kvntest::Dates(BIGDATE(2000 + i, 3, 1)), true);
    if (i % 2) event.set_end_date(kvntest::Dates(BIGDATE(2001 + i, 6, 1)), true);
    event.Set(4, ("Task " + std::to_string(i)).c_str());
    d.events.Insert(event, -1);
    for (int c = 0; c < d.events[i].GraphicEventSetCount(); ++c) d.events[i].SetUseable(c, EV_IS_USEABLE);
  }
  CChartStack& charts = d.events.Charts();
  // Each chart in turn goes into the working slot, over the kind before it.
  for (int n = 2; n <= 4; ++n) {
    SCOPED_TRACE(n);
    // A chronology settles at its second layout (a few pixels taller than
    // its first): the stored chart is drawn as it stands after that.
    kvntest::Picture(LayoutChartAsVector(d.events, n), *charts[n].GetActiveChart());
    const auto stored = kvntest::Picture(LayoutChartAsVector(d.events, n), *charts[n].GetActiveChart());
    ASSERT_TRUE(stored);
    charts[0] = charts[n];
    ASSERT_EQ(charts[0].GetChartType(), charts[n].GetChartType());
    for (int i = 0; i < d.events.Length(); ++i) {
      CGraphicEvs* set = d.events[i].GetGraphicEventSet(0);
      ASSERT_NE(set, nullptr);
      EXPECT_EQ(set->GetReportType(), charts[n].GetChartType()) << i;
    }
    const auto working = kvntest::Picture(LayoutChartAsVector(d.events, 0), *charts[0].GetActiveChart());
    ASSERT_TRUE(working);
    EXPECT_TRUE(kvn::test::ImagesMatch(*stored, *working));
  }
}

}  // namespace
