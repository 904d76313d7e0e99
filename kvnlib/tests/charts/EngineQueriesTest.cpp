// The engine's small services: unit and date-quality mapping, events by
// date, the automation collections, the minor-axis switch as one undo step,
// dirty marks of object groups, text boxes attached at a point, and the
// comparisons used by sorts.
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <set>
#include <vector>

#include "ChartFixture.h"
#include "kvnlib/charts/CGFlagChart.h"
#include "kvnlib/model/CGBaseEvent.h"
#include "kvnlib/model/CGraphicEvs.h"
#include "kvnlib/objects/CGAnnotation.h"

namespace {

// Asks the chart engine small questions and compares the answers with ones the tests work out
// themselves. Tests that need events add them to the fixture's shared list before taking the bar
// chart, because the answers come from the events the chart holds at that moment. Tests about
// dirty marks, undo records or resets first bring the chart to a known state, so that a change can
// only come from the call being checked. Where a result may take more than one form, the test
// states the rule that each form must keep.
class EngineQueries : public ChartTest {
 protected:
  // Keeps the order and any repeats of the input, so the result can be compared as a sequence.
  // Field 4 holds the title the tests pass to Add. No pointer in the list may be null.
  std::vector<std::string> Titles(const std::vector<CGBaseEvent*>& events) {
    std::vector<std::string> out;
    for (CGBaseEvent* e : events) out.push_back(e->GetEvent()->Get(4));
    return out;
  }
};

TEST_F(EngineQueries, DateQualitiesAndUnitsMapBothWays) {
  const struct {
    BIGDATE::DATE_QUAL quality;
    DATETIME_UNIT_TYPES unit;
  } table[] = {{BIGDATE::DAY, DTU_DAYS},
               {BIGDATE::MONTH, DTU_MONTHS},
               {BIGDATE::YEAR, DTU_YEARS},
               {BIGDATE::QUARTER, DTU_QUARTERS},
               {BIGDATE::WEEK, DTU_WEEKS}};
  // Checking each row in both directions shows that the five pairs are one to one.
  for (const auto& row : table) {
    EXPECT_EQ(CReportEngine::BigDateTypeToUnitType(row.quality), row.unit) << row.quality;
    EXPECT_EQ(CReportEngine::UnitTypeToBigDateType(row.unit), row.quality) << row.unit;
  }
  // 9 cannot be one of the five qualities above, since each of those gives a unit of its own; an
  // unlisted value falls back to DTU_NONE.
  EXPECT_EQ(CReportEngine::BigDateTypeToUnitType(static_cast<BIGDATE::DATE_QUAL>(9)), DTU_NONE);
  // All four units give the same 7, so the original unit cannot be recovered from it.
  for (DATETIME_UNIT_TYPES unit : {DTU_NONE, DTU_HOURS, DTU_MINUTES, DTU_SECONDS})
    EXPECT_EQ(CReportEngine::UnitTypeToBigDateType(unit), 7) << unit;
  EXPECT_EQ(Bar().GetMinPrecision(), DTU_YEARS);
}

TEST_F(EngineQueries, EventsByDateAreTheUsableOnesMeetingTheWindowInOrder) {
  Add("Early", Date(1900, 3, 1), Date(1905, 1, 1));
  Add("Middle", Date(1950, 6, 1));
  Add("Long", Date(1800, 1, 1), Date(2000, 1, 1));
  cEVENT& hidden = Add("Hidden", Date(1951, 1, 1));
  Add("Late", Date(2020, 1, 1));
  CGTimeLine& chart = LaidOutBar();
  // The event is made unusable after the chart is laid out, so the usable list has to be reset
  // before the query. Its date, 1951, lies inside the window, so only its usability can keep it
  // out.
  hidden.SetUseable(0, EV_NOT_USEABLE);
  chart.ResetBrosList();
  std::vector<CGBaseEvent*> events;
  // Meeting the window is enough: Early (1900 to 1905) crosses its start, Long (1800 to 2000)
  // encloses it and Middle (1950) lies within. Late (2020) starts after 1960 and is left out.
  ASSERT_TRUE(chart.GetEventsByDate(Date(1904), Date(1960), events));
  std::set<std::string> titles;
  for (const std::string& t : Titles(events)) titles.insert(t);
  EXPECT_EQ(titles, (std::set<std::string>{"Early", "Middle", "Long"}));
  // In usable-event order, whatever that order is.
  std::vector<std::string> usable;
  for (int i = 0; i < chart.BrosLength(); ++i) {
    const std::string t = chart.GetBros(i)->GetEvent()->Get(4);
    if (titles.count(t)) usable.push_back(t);
  }
  // The set above ignores order and repeats; this comparison catches both.
  EXPECT_EQ(Titles(events), usable);
  // A window nothing meets empties the list.
  EXPECT_FALSE(chart.GetEventsByDate(Date(1600), Date(1700), events));
  // The vector still held three events from the first query, so being empty now shows that a
  // failed query clears it.
  EXPECT_TRUE(events.empty());
}

TEST_F(EngineQueries, AutomationCollectionsSplitAllChartObjects) {
  Add("One", Date(1900), Date(1910));
  Add("Two", Date(1950));
  CGTimeLine& chart = LaidOutBar();
  CReportEngine::ObjectList all, automated, horizontalAuto, verticalAuto, notPositional, notHorizontal;
  chart.getChartObjects(all);
  chart.getPositionallyAutomatedChartObjects(automated);
  chart.getHorizontallyAutomatedChartObjects(horizontalAuto);
  chart.getVerticallyAutomatedChartObjects(verticalAuto);
  chart.getPositionallyNonAutomatedChartObjects(notPositional);
  chart.getHorizontallyNonAutomatedChartObjects(notHorizontal);
  // Horizontal first, then vertical, each object once: the bar chart
  // automates its background both ways.
  CReportEngine::ObjectList joined = horizontalAuto;
  for (CChartObject* o : verticalAuto)
    if (std::find(joined.begin(), joined.end(), o) == joined.end()) joined.push_back(o);
  EXPECT_EQ(automated, joined);
  EXPECT_EQ(automated, CReportEngine::ObjectList{&chart.GetBackground()});
  // Complements keep the drawing order and leave out exactly the automated.
  const std::set<CChartObject*> autoSet(automated.begin(), automated.end());
  CReportEngine::ObjectList expected;
  for (CChartObject* o : all)
    if (!autoSet.count(o)) expected.push_back(o);
  EXPECT_EQ(notPositional, expected);
  const std::set<CChartObject*> hSet(horizontalAuto.begin(), horizontalAuto.end());
  expected.clear();
  for (CChartObject* o : all)
    if (!hSet.count(o)) expected.push_back(o);
  EXPECT_EQ(notHorizontal, expected);

  std::map<CChartObject*, TimescaleSpan> spans;
  chart.GetAllChartObjectTimespans(spans, true);
  // The map has one entry per object, so the list is reduced to distinct objects before the sizes
  // are compared.
  EXPECT_EQ(spans.size(), std::set<CChartObject*>(all.begin(), all.end()).size());
  for (const auto& [object, span] : spans) EXPECT_FALSE(span.valid);
}

TEST_F(EngineQueries, MinorAxisSwitchIsOneUndoStepAndReadsBack) {
  CGTimeLine& chart = Bar();
  for (bool show : {false, true}) {
    const int before = Records();
    chart.ShowMinorAxis(show);
    EXPECT_EQ(Records() - before, 2);
    const PropertyType value = chart.GetMainAxis().GetProperty(PROP_AXIS_MINOR_TICS_VISIBLE);
    // AsBool gives a pointer, so it must be checked before the next line reads through it.
    ASSERT_NE(value.AsBool(), nullptr);
    EXPECT_EQ(*value.AsBool(), show);
    EXPECT_FALSE(chart.GetMainAxis().IsDirty());
  }
}

TEST_F(EngineQueries, DirtyMarksReachTheirGroupOnly) {
  Add("One", Date(1900), Date(1910));
  CGTimeLine& chart = LaidOutBar();
  chart.AddAnnotation(CGAnnotation());
  // Clears marks left by the layout and the new annotation, which would otherwise let the checks
  // below pass without SetAxisDirty.
  chart.ClearDirty();
  chart.SetAxisDirty(true);
  EXPECT_TRUE(chart.GetMainAxis().IsDirty());
  EXPECT_TRUE(chart.GetLegend().IsDirty());
  EXPECT_TRUE(chart.Annotations()[0]->IsDirty());
  EXPECT_FALSE(chart.GetTitle().IsDirty());
  // Connectors belong to flag and vertical charts: a bar's events stay.
  chart.ClearDirty();
  chart.SetConnectorsDirty(true);
  EXPECT_FALSE(chart.Gev(0)->IsDirty());

  // A flag chart over the same list marks them.
  CGFlagChart flag;
  flag.SetEventArray(&list_, false);
  // Stops here if the flag chart took no events from the shared list, since Gev(0) is used next.
  ASSERT_GT(flag.GevLength(), 0);
  ASSERT_NE(flag.Gev(0), nullptr);
  flag.SetConnectorsDirty(true);
  EXPECT_TRUE(flag.Gev(0)->IsDirty());
}

TEST_F(EngineQueries, HeadingsClearAndAutoArrangeResets) {
  CGTimeLine& chart = Bar();
  chart.GetTitle().Text().SetText("Title");
  chart.GetFooter().Text().SetText("Footer");
  chart.ClearHeaders();
  EXPECT_FALSE(chart.GetTitle().Text().HasText());
  EXPECT_TRUE(chart.GetFooter().Text().HasText());
  chart.ClearFooters();
  EXPECT_FALSE(chart.GetFooter().Text().HasText());

  chart.AddAnnotation(CGAnnotation());
  // Switched off first, so that the reset has something to undo.
  chart.Annotations()[0]->SetAutoArrange(false);
  chart.ResetTextsAutoArrange();
  EXPECT_TRUE(chart.Annotations()[0]->CanAutoArrange());
}

TEST_F(EngineQueries, AttachedTextBoxStartsAtThePointAnInchWideOrWider) {
  CGTimeLine& chart = Bar();
  const struct {
    const char* text;
    bool wider;
  } table[] = {{"Short", false}, {"Averyveryverylongwordthatcannotwrapanywhereatallinaninch", true}};
  for (const auto& row : table) {
    CGAnnotation box;
    // The box comes in at the origin and 2 wide. Neither survives attaching: the point replaces
    // its corner, and the short text ends up exactly 1 wide.
    DressChartBox(box, CTRect<double>(0, 0, 2, 0.3), RGB(255, 255, 255), row.text);
    const int index = chart.AttachAnnotation(CTPoint<double>(1.5, 2.25), box);
    ASSERT_GE(index, 0) << row.text;
    const CGAnnotation& added = *chart.Annotations()[index];
    EXPECT_DOUBLE_EQ(added.left, 1.5);
    EXPECT_DOUBLE_EQ(added.top, 2.25);
    if (row.wider)
      EXPECT_GT(added.Width(), 1.0) << row.text;
    else
      EXPECT_DOUBLE_EQ(added.Width(), 1.0) << row.text;
    EXPECT_GT(added.Height(), 0.0);
    // The node rectangle must follow the new bounds, not keep the ones the box arrived with.
    EXPECT_EQ(static_cast<const CTRect<double>&>(added.Node()), added.bounds());
  }
}

TEST_F(EngineQueries, ComparisonsAreThreeWay) {
  CGAnnotation a, b;
  const struct {
    const char *left, *right;
    int expected;
  } table[] = {{"apple", "APPLE", 0}, {"apple", "Banana", -1}, {"cherry", "banana", 1}, {"", "a", -1}};
  // The first row gives 0, so case is ignored; an empty text sorts before any other.
  for (const auto& row : table) {
    a.Text().SetText(row.left);
    b.Text().SetText(row.right);
    EXPECT_EQ(CReportEngine::ComparePtrAnnotation(&a, &b), row.expected) << row.left << " / " << row.right;
  }
  // Far apart values whose difference does not fit a long.
  const long low = LONG_MIN, high = LONG_MAX, zero = 0;
  const long *pl = &low, *ph = &high, *pz = &zero;
  // The arguments are addresses of pointers, as a sort over an array of pointers passes them.
  // Subtracting LONG_MAX from LONG_MIN would overflow, so the sign must come from comparing.
  EXPECT_EQ(CReportEngine::CompareLongs(&pl, &ph), -1);
  EXPECT_EQ(CReportEngine::CompareLongs(&ph, &pl), 1);
  EXPECT_EQ(CReportEngine::CompareLongs(&pz, &pz), 0);
}

TEST_F(EngineQueries, ApproximateDateRangeWidensToAUnitRangeOrLeavesTheDates) {
  Add("One", Date(1900), Date(1910));
  Add("Two", Date(1950));
  CGTimeLine& chart = LaidOutBar();
  tagBIGDATETIME start(BIGDATE(1903, 5, 17)), end(BIGDATE(1947, 2, 3));
  // The call changes its arguments in place, so the originals are kept for comparison.
  const tagBIGDATETIME s0 = start, e0 = end;
  if (chart.ApproximateDateRange(start, end)) {
    // On success the range may only grow: the start moves earlier or stays, and the end moves
    // later or stays.
    EXPECT_LE(start, s0);
    EXPECT_GE(end, e0);
  } else {
    EXPECT_EQ(start, s0);
    EXPECT_EQ(end, e0);
  }
  // The chart's own axis is untouched either way.
  tagBIGDATETIME us, ue, us2, ue2;
  // The axis range is read on both sides of a call made with fresh copies, as start and end may
  // already have been widened.
  chart.GetMainAxis().GetUnitRange(&us, &ue);
  tagBIGDATETIME a = s0, b = e0;
  chart.ApproximateDateRange(a, b);
  chart.GetMainAxis().GetUnitRange(&us2, &ue2);
  EXPECT_EQ(us, us2);
  EXPECT_EQ(ue, ue2);
}

}  // namespace
