// An event whose new dates leave a chart's axis makes the chart lay out
// afresh; undoing the edit must give the chart back as it was, axis
// included, while an edit inside the axis leaves the charts out of the step.
#include <gtest/gtest.h>

#include <tuple>

#include "kvnlib/charts/CReportEngine.h"
#include "kvnpro/tests/shell/DocumentFixture.h"

namespace {

class EventDateUndo : public kvn::test::DocumentFixture {
 protected:
  CReportEngine* BarChartOfThreeEvents() {
    for (const auto& [title, start, end] : {std::tuple{"one", "1 Jan 2000", "9 Jan 2000"},
                                            std::tuple{"two", "1 Mar 2000", "9 Apr 2000"},
                                            std::tuple{"three", "1 Jun 2000", "9 Jul 2000"}})
      if (doc->AddEvent(MakeEvent(title, start, end)) < 0) return nullptr;
    const int bar = doc->AddChart(KvnTypes::KVN_RT_TIMELINE);
    if (bar <= 0) return nullptr;
    CReportEngine* engine = doc->Events().Charts()[bar].GetActiveChart();
    if (!engine || !engine->Create(true)) return nullptr;
    return engine;
  }
  cEVENT Moved(int index, const char* start, const char* end) {
    cEVENT moved = doc->Events()[index];
    moved.Set(14, start);
    moved.Set(15, end);
    return moved;
  }
};

TEST_F(EventDateUndo, OutsideTheAxisIsTableOfDatesAndUserLimits) {
  CReportEngine* engine = BarChartOfThreeEvents();
  ASSERT_NE(engine, nullptr);
  struct Case {
    const char* start;
    const char* end;
    bool userStart;
    bool userEnd;
    bool outside;
  } cases[] = {
      {"2 Mar 2000", "3 Mar 2000", false, false, false},  // inside
      {"1 Jan 1900", "3 Mar 2000", false, false, true},   // starts before the axis
      {"2 Mar 2000", "1 Jan 2100", false, false, true},   // ends after it
      {"1 Jan 1900", "3 Mar 2000", true, false, false},   // the user fixed the start
      {"2 Mar 2000", "1 Jan 2100", false, true, false},   // the user fixed the end
      {"1 Jan 1900", "1 Jan 2100", true, true, false},
  };
  for (const Case& c : cases) {
    engine->SetUserStartDate(c.userStart);
    engine->SetUserEndDate(c.userEnd);
    EXPECT_EQ(kvn::shell::IsEventOutsideChartRange(*engine, Moved(1, c.start, c.end)), c.outside)
        << c.start << " .. " << c.end << " user " << c.userStart << c.userEnd;
  }
  // An event the chart does not show is never outside it.
  cEVENT hidden = Moved(1, "1 Jan 1900", "1 Jan 2100");
  engine->SetUserStartDate(false);
  engine->SetUserEndDate(false);
  engine->SetUseable(hidden, EV_NOT_USEABLE);
  EXPECT_FALSE(kvn::shell::IsEventOutsideChartRange(*engine, hidden));
}

TEST_F(EventDateUndo, UndoingADateEditThatLeftTheAxisRestoresTheChart) {
  CReportEngine* engine = BarChartOfThreeEvents();
  ASSERT_NE(engine, nullptr);
  const tagBIGDATETIME axisStart = engine->GetMainAxis().GetStartDate();
  const tagBIGDATETIME axisEnd = engine->GetMainAxis().GetEndDate();

  const std::string before = doc->Events()[1].Get(14);
  ASSERT_TRUE(doc->UpdateEvent(Moved(1, "1 Jan 1950", "9 Apr 2000"), 1, true));
  ASSERT_TRUE(engine->Create(true));  // what the chart view does on the change
  ASSERT_TRUE(engine->GetMainAxis().GetStartDate() < axisStart);
  const std::string after = doc->Events()[1].Get(14);
  ASSERT_NE(after, before);

  ASSERT_TRUE(doc->Undo());
  EXPECT_EQ(doc->Events()[1].Get(14), before);
  EXPECT_TRUE(engine->GetMainAxis().GetStartDate() == axisStart);
  EXPECT_TRUE(engine->GetMainAxis().GetEndDate() == axisEnd);
  ASSERT_TRUE(doc->Redo());
  EXPECT_EQ(doc->Events()[1].Get(14), after);
  ASSERT_TRUE(doc->Undo());
  EXPECT_EQ(doc->Events()[1].Get(14), before);
  EXPECT_TRUE(engine->GetMainAxis().GetStartDate() == axisStart);
}

}  // namespace
