// Timescale commands on a bar timeline whose new scale may label the top
// axis in another number of rows: inserting a break, deleting one and
// lengthening the axis leave every bar and caption below the axis, move the
// bottom axis and the legend with them, and undo as one step that puts
// every place back.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>

#include "ChartFixture.h"
#include "kvnlib/model/CGraphicEvs.h"
#include "kvnlib/objects/CGEVENT.h"

namespace bar_axis_growth {

constexpr double kEps = 1e-9;

class BarAxisGrowth : public ChartTest {
 protected:
  // Two clusters of yearly events twenty years apart, laid out at the
  // default size: a plain yearly axis with an empty gap to cut.
  CGTimeLine& Chart() {
    for (int i = 0; i < 4; ++i) {
      Add(("Early " + std::to_string(i)).c_str(), Date(1990 + i, 3, 1), Date(1990 + i, 9, 1), "Early");
      Add(("Late " + std::to_string(i)).c_str(), Date(2010 + i, 3, 1), Date(2010 + i, 9, 1), "Late");
    }
    return LaidOutBar();
  }

  // Steps back over the newest whole-chart step by reading its before-image.
  void UndoChartStep() {
    CGTimeLine& chart = Bar();
    ASSERT_TRUE(chart.rewind());
    ASSERT_TRUE(chart.rewind());
    JOURNAL_OPERATIONS op;
    std::uint16_t type;
    ASSERT_TRUE(chart.startRead(op, type));
    ASSERT_EQ(op, JOURNAL_OPERATIONS::ChangeBefore);
    ASSERT_TRUE(chart.jread(op));
  }
};

const tagBIGDATETIME kGap(BIGDATE(2000, 6, 1));

struct Command {
  const char* name;
  std::function<void(CGTimeLine&)> prepare;  // unjournalled
  std::function<bool(CGTimeLine&)> run;
  bool rowsChange;     // the new scale labels the axis in another number of rows
  bool keepsTicSpan;   // the plain stretches keep their scale
};

// In this order: each case starts from the axis the one before left after
// its undo, with any break taken out (a layout keeps the axis's length).
const Command kCommands[] = {
    // Twice the length: a finer unit, labelled in two rows.
    {"expand", [](CGTimeLine&) {}, [](CGTimeLine& c) { c.Expand(10.0); return true; }, true, false},
    {"insert a break", [](CGTimeLine&) {}, [](CGTimeLine& c) { return c.InsertBreak(kGap, false, false); }, false,
     false},
    {"delete a break", [](CGTimeLine& c) { c.InsertBreak(kGap, false, false); },
     [](CGTimeLine& c) { return c.DeleteBreak(kGap, false, false); }, false, false},
    // Shortening the axis by the span cut out: the rest keeps its scale.
    {"insert a break, shortening", [](CGTimeLine&) {}, [](CGTimeLine& c) { return c.InsertBreak(kGap, true, false); },
     false, true},
    {"delete a break, lengthening", [](CGTimeLine& c) { c.InsertBreak(kGap, true, false); },
     [](CGTimeLine& c) { return c.DeleteBreak(kGap, true, false); }, false, true},
};

TEST_F(BarAxisGrowth, WhatLiesBelowTheAxisFollowsItsHeightAndUndoPutsItBack) {
  CGTimeLine& chart = Chart();
  CDeviceAxis& axis = chart.GetMainAxis();
  for (const Command& command : kCommands) {
    SCOPED_TRACE(command.name);
    {
      // From the plain axis again (an undone deletion put its break back).
      cKVNobjectDisableJournal quiet;
      chart.DeleteBreak(kGap, false, false);
      chart.Create(true);
      command.prepare(chart);
    }
    const auto before = BarPlaces();
    const double gapBelowAxis = chart.GetLegend().top - chart.GetSecondAxis().bottom;
    const int records = Records();
    const double ticSpan = axis.GetTicSpanLength();
    ASSERT_TRUE(command.run(chart));
    EXPECT_GT(axis.GetLength(), 1.0);
    if (command.keepsTicSpan) {
      EXPECT_NEAR(axis.GetTicSpanLength(), ticSpan, 1e-6);
    }
    // The rectangle the axis's label rows take now.
    const double labelled = axis.top + axis.GetWidth();
    EXPECT_NEAR(axis.bottom, labelled, kEps);
    EXPECT_EQ(std::abs(labelled - before.at("axis").bottom) > 1e-6, command.rowsChange);

    for (int i = 0; i < list_.Length(); ++i) {
      CGEVENT* bar = list_[i].GetGraphicEventSet(0)->BarEv();
      const std::string title = list_[i].Get(4);
      EXPECT_GE(bar->Node().top, labelled + 0.075 - 1e-6) << title;
      EXPECT_GE(bar->Caption().top, labelled - kEps) << title;
      EXPECT_LE(bar->Node().bottom, chart.GetSecondAxis().top + kEps) << title;
    }
    EXPECT_NEAR(chart.GetLegend().top - chart.GetSecondAxis().bottom, gapBelowAxis, 1e-6)
        << "the legend keeps its distance from the bottom axis";

    ASSERT_NO_FATAL_FAILURE(UndoChartStep());
    // One step: the before-image read, its after-image next, nothing more.
    EXPECT_TRUE(chart.advance());
    EXPECT_FALSE(chart.advance());
    EXPECT_EQ(Records(), records + 2);
    for (const auto& [name, rect] : BarPlaces()) {
      const CTRect<double>& old = before.at(name);
      EXPECT_NEAR(rect.left, old.left, kEps) << name;
      EXPECT_NEAR(rect.top, old.top, kEps) << name;
      EXPECT_NEAR(rect.right, old.right, kEps) << name;
      EXPECT_NEAR(rect.bottom, old.bottom, kEps) << name;
    }
  }
}

}  // namespace bar_axis_growth
