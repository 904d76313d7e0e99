// A project chart's layout lists its usable events once: the refresh of
// the shown events within the layout keeps the list made at its start.
// Over a few hundred varied task lists (dates shared by many tasks, so
// that their order goes by the tasks' places; bars moved by hand; order
// descending or not; a date frame; tasks hidden since the last layout;
// a first layout),
// the layout's list holds the tasks in the order a list made afresh from
// the places they had before the layout gives, with a row for each.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "ProjectChartFixture.h"
#include "kvnlib/charts/CProjectChart.h"

namespace {

class ProjectListOnce : public ProjectChartTest, public ::testing::WithParamInterface<int> {
 protected:
  // The events of the chart's list, by title, in its order.
  std::vector<std::string> Listed() {
    std::vector<std::string> titles;
    UseableEvents& listed = Chart().GetUseableEvents();
    for (int i = 0; i < listed.Length(); ++i) titles.push_back(listed[i]->Get(4));
    return titles;
  }
};

TEST_P(ProjectListOnce, TheLayoutKeepsTheListItsStartMade) {
  const int c = GetParam();
  cKVNobjectDisableJournal quiet;
  // Tasks on few distinct dates: most share their start and end with
  // others.
  const int n = 4 + c % 13;
  const int years = 1 + c % 3;
  for (int i = 0; i < n; ++i) {
    const std::string title = "T" + std::to_string(i);
    const std::int64_t year = 2000 + (i * (c % 5 + 1)) % years;
    const CFuzzyDateTime end = (i + c) % 3 == 0 ? CFuzzyDateTime() : Date(year + (i + c) % 2, 6, 1);
    Add(title.c_str(), Date(year, 1 + (c % 4 == 0 ? i % 2 : 0), 1), end);
  }
  CProjectChart& chart = Chart();
  chart.SetEventArray(&list_, false);
  chart.Init(nullptr, CReportEngine::GetDefaultChartSize(), CReportEngine::GetDefaultChartSize());
  chart.SetDescendingEventOrder(c % 2 == 1);
  if (c % 7 == 3) {
    tagBIGDATETIME from(BIGDATE(2000, 0, 0)), to(BIGDATE(2001, 0, 0));
    chart.SetReqStartDate(from);
    chart.SetReqEndDate(to);
    chart.SetUserStartDate(true);
    chart.SetUserEndDate(c % 3 != 0);
  }
  if (c % 6 != 5) chart.Create(true);

  // Bars moved by hand, some onto the places of others, so that tasks on
  // the same dates change their order.
  for (int i = 0; i < n; ++i) {
    if ((i * 7 + c) % 4 != 0) continue;
    CGBaseEvent* gev = chart.Gev(i);
    ASSERT_NE(gev, nullptr);
    const double dy = (i % 2 == 0 ? -1.0 : 1.0) * 0.25 * (1 + (i + c) % 5);
    gev->Offset(0.0625 * ((i + c) % 3), dy);
  }
  // Tasks hidden since the last layout (not shown here).
  if (c % 5 == 2)
    for (int i = 0; i < n; i += 3) list_[i].SetUseable(1, EV_NOT_USEABLE);

  // The list made afresh, outside a layout, from the places before it.
  chart.RefreshVisibleEvents();
  const std::vector<std::string> expected = Listed();
  ASSERT_FALSE(expected.empty());

  const std::uint64_t resets = chart.BrosResets();
  chart.Create(true);
  // The list is made once.
  EXPECT_EQ(chart.BrosResets(), resets + 1);
  EXPECT_EQ(Listed(), expected);
  // A row for each listed task.
  std::vector<std::string> rows;
  for (CGBaseEvent* gev : chart.GetOrderedEvents()) {
    ASSERT_NE(gev->GetEvent(), nullptr);
    rows.push_back(gev->GetEvent()->Get(4));
  }
  std::vector<std::string> listed = expected;
  std::sort(rows.begin(), rows.end());
  std::sort(listed.begin(), listed.end());
  EXPECT_EQ(rows, listed);
}

INSTANTIATE_TEST_SUITE_P(VariedTasks, ProjectListOnce, ::testing::Range(0, 300));

}  // namespace
