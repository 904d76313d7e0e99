// The project chart's rows and bars after a first layout of a few hundred
// varied tasks: every row shows what a row built afresh from its event
// shows on the final axis (the layout's second build of the rows takes
// the texts its first build made), and every bar without a fill of its own
// has its category's fill.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "ProjectChartFixture.h"
#include "kvnlib/charts/CProjectChart.h"
#include "kvnlib/objects/CGProjectEvent.h"

namespace {

class ProjectRowTexts : public ProjectChartTest {
 protected:
  // Tasks with ids, titles short and long (some cut to fit), categories
  // differing only in case and none, dates over decades with and without
  // ends, some with times of day.
  void VariedTasks(int n) {
    const char* categories[] = {"Work", "work", "WORK", "", "Plan", "Review board", "plan"};
    for (int i = 0; i < n; ++i) {
      std::string title = "Task " + std::to_string(i);
      if (i % 5 == 0) title += " with a title long enough to be cut where its column ends, and more";
      if (i % 11 == 0) title = "Caf\xc3\xa9 " + std::to_string(i * 37);
      const int year = 1990 + (i * 7) % 40, month = 1 + (i * 5) % 12, day = 1 + (i * 3) % 27;
      CFuzzyDateTime start = Date(year, month, day);
      if (i % 4 == 1) {
        BIGDATE d(year, static_cast<std::uint8_t>(month), static_cast<std::uint8_t>(day));
        BIGTIME t;
        t.Set(i % 24, i % 60, 0, 0);
        start = CFuzzyDateTime(&d, &t, nullptr, nullptr);
      }
      const CFuzzyDateTime end = i % 6 == 0 ? CFuzzyDateTime() : Date(year + i % 3, 1 + (month + i) % 12, day);
      cEVENT& e = Add(title.c_str(), start, end, categories[i % 7]);
      cKVNobjectDisableJournal quiet;
      e.Set(19, std::to_string((i * 7919) % 1000).c_str());
    }
  }

  CProjectChart& LaidOut(bool relative, bool rowNumbers) {
    cKVNobjectDisableJournal quiet;
    CProjectChart& chart = Chart();
    chart.SetEventArray(&list_, false);
    chart.Init(nullptr, CReportEngine::GetDefaultChartSize(), CReportEngine::GetDefaultChartSize());
    chart.SetRelativeEvents(relative);
    if (rowNumbers) {
      chart.Create(true);
      chart.ShowRowNumber(true);
    }
    chart.Create(true);
    return chart;
  }

  // Every row against a row built afresh from its event, with the date
  // reference, unit and finest unit the layout takes from the final axis.
  void ExpectRowsAsBuiltAfresh(CProjectChart& chart, bool someCut) {
    const CDeviceAxis& axis = chart.GetMainAxis();
    const int rounding = axis.get_rounding_algorithm();
    const tagBIGDATETIME reference = axis.TicToDate(rounding == 2 || rounding == 3 ? 1.0 : 0.0);
    const int resolution = std::max(static_cast<int>(axis.GetMaxUnitResolution()), static_cast<int>(DTU_MINUTES));
    long number = 1;
    int cut = 0;
    for (CGBaseEvent* gev : chart.GetOrderedEvents()) {
      auto* task = dynamic_cast<CGProjectEvent*>(gev);
      ASSERT_NE(task, nullptr);
      ASSERT_NE(task->GetEvent(), nullptr);
      const CGGridRow& row = task->row();
      CGGridRow fresh;
      fresh.Look() = row.Look();
      fresh.SetDateFormat(row.GetDateFormat());
      fresh.Build(chart.columns(), *task->GetEvent(), number, chart.GetRelativeEvents(), &reference,
                  axis.GetPrimaryUnitType(), false, resolution);
      ++number;
      ASSERT_EQ(row.annotations().Length(), fresh.annotations().Length());
      const CTRect<double> at = row.bounds(), origin = fresh.bounds();
      for (int i = 0; i < row.annotations().Length(); ++i) {
        SCOPED_TRACE(testing::Message() << "row " << number - 1 << ", cell " << i);
        const CGAnnotation& a = row.annotations()[i];
        const CGAnnotation& b = fresh.annotations()[i];
        EXPECT_EQ(a.Text().GetText(), b.Text().GetText());
        EXPECT_EQ(a.Text().GetLines().Length(), b.Text().GetLines().Length());
        EXPECT_NEAR(a.left - at.left, b.left - origin.left, 1e-9);
        EXPECT_NEAR(a.right - at.left, b.right - origin.left, 1e-9);
        EXPECT_NEAR(a.Text().Width(), b.Text().Width(), 1e-9);
        EXPECT_NEAR(a.Text().left - a.left, b.Text().left - b.left, 1e-9);
        // The layout adds the row padding below the cells.
        EXPECT_NEAR(a.Height(), b.Height() + CProjectChart::kRowPadding, 1e-9);
        const std::string& text = a.Text().GetText();
        if (text.size() >= 3 && text.compare(text.size() - 3, 3, "...") == 0) ++cut;
      }
    }
    if (someCut) {
      EXPECT_GT(cut, 10) << "long titles are cut";
      EXPECT_GT(number, 250);
    }
  }

  // A bar without a fill of its own takes its category's.
  void ExpectCategoryFills(CProjectChart& chart) {
    int checked = 0;
    for (CGBaseEvent* gev : chart.GetOrderedEvents()) {
      auto* task = dynamic_cast<CGProjectEvent*>(gev);
      ASSERT_NE(task, nullptr);
      const CFillStyle* fill = task->bar().Node().GetFill();
      ASSERT_NE(fill, nullptr);
      const CFillStyle* category = chart.CategoryFillOrDefault(task->GetEvent()->Get(9));
      ASSERT_NE(category, nullptr);
      EXPECT_TRUE(*fill == *category) << task->GetEvent()->Get(9);
      ++checked;
    }
    EXPECT_GT(checked, 250);
  }
};

TEST_F(ProjectRowTexts, RowsShowWhatARowBuiltAfreshShows) {
  VariedTasks(300);
  CProjectChart& chart = LaidOut(false, false);
  ExpectRowsAsBuiltAfresh(chart, true);
  ExpectCategoryFills(chart);
}

TEST_F(ProjectRowTexts, RowsWithRelativeDatesAndRowNumbersShowWhatARowBuiltAfreshShows) {
  VariedTasks(300);
  CProjectChart& chart = LaidOut(true, true);
  ASSERT_TRUE(chart.IsRowNumberVisible());
  ExpectRowsAsBuiltAfresh(chart, true);
  ExpectCategoryFills(chart);
}

TEST_F(ProjectRowTexts, ALaterLayoutShowsTheEventsAsTheyAreNow) {
  // The texts of one layout are not taken into the next: an edited title
  // shows at the next layout.
  VariedTasks(40);
  CProjectChart& chart = LaidOut(false, false);
  {
    cKVNobjectDisableJournal quiet;
    for (int i = 0; i < list_.Length(); ++i) list_[i].Set(4, ("Renamed " + std::to_string(i)).c_str());
  }
  chart.Create(true);
  EXPECT_GT(chart.GetOrderedEvents().size(), 30u);
  for (CGBaseEvent* gev : chart.GetOrderedEvents()) {
    auto* task = dynamic_cast<CGProjectEvent*>(gev);
    ASSERT_NE(task, nullptr);
    EXPECT_EQ(task->row().annotations()[1].Text().GetText().rfind("Renamed ", 0), 0u);
  }
  ExpectRowsAsBuiltAfresh(chart, false);
}

}  // namespace
