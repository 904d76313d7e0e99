// The vertical chart's connectors: every flag's connector, as a layout
// left it, is the connector the chart's prototype builds for that flag
// and gives it whole, over hundreds of varied layouts.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "FlagChartFixture.h"
#include "kvnlib/objects/CConnector.h"

namespace {

class VerticalConnectors : public FlagChartTest {
 protected:
  // Events over thirty years, some on the same day, titles of one to a few
  // words, a tenth without an end.
  void AddVariedEvents(int events) {
    const char* words[] = {"Audit", "Quarterly review of the accounts", "Trip", "Launch", "A title long enough to wrap",
                           "x"};
    for (int i = 0; i < events; ++i) {
      const int offset = ((i % 7 == 6 ? i - 1 : i) * 379) % 900;  // every seventh on its neighbour's day
      const int year = 1990 + offset / 30, month = 1 + offset / 25 % 12, day = 1 + offset % 25;
      std::string title = words[i % 6];
      if (i % 4 == 1) title += std::string(" ") + words[(i / 4) % 6];
      const CFuzzyDateTime end = i % 10 != 3 ? Date(year, month, day + 1 + i % 3) : CFuzzyDateTime();
      Add(title.c_str(), Date(year, month, day), end, i % 3 == 0 ? "Work" : "Travel");
    }
  }
};

// The geometry, marks, bounds and look of two connectors, exactly.
void ExpectSameVerticalConnector(const CConnector& got, const CConnector& want) {
  ASSERT_EQ(got.isBuilt(), want.isBuilt());
  ASSERT_EQ(got.m_segments.size(), want.m_segments.size());
  for (std::size_t s = 0; s < want.m_segments.size(); ++s) {
    ASSERT_EQ(got.m_segments[s].size(), want.m_segments[s].size()) << "segment " << s;
    for (std::size_t p = 0; p < want.m_segments[s].size(); ++p) {
      EXPECT_EQ(got.m_segments[s][p].x, want.m_segments[s][p].x) << "segment " << s << " point " << p;
      EXPECT_EQ(got.m_segments[s][p].y, want.m_segments[s][p].y) << "segment " << s << " point " << p;
    }
  }
  EXPECT_EQ(got.FirstMark(), want.FirstMark());
  EXPECT_EQ(got.SecondMark(), want.SecondMark());
  EXPECT_EQ(got.Junction(), want.Junction());
  const CTRect<double> a = got.AsRect(), b = want.AsRect();
  EXPECT_EQ(a.left, b.left);
  EXPECT_EQ(a.top, b.top);
  EXPECT_EQ(a.right, b.right);
  EXPECT_EQ(a.bottom, b.bottom);
  EXPECT_EQ(got.IsBeforeAxis(), want.IsBeforeAxis());
  EXPECT_EQ(got.IsVertical(), want.IsVertical());
  EXPECT_EQ(got.IsClippedAtStart(), want.IsClippedAtStart());
  EXPECT_EQ(got.IsClippedAtEnd(), want.IsClippedAtEnd());
  EXPECT_EQ(got.GetArcRadius(), want.GetArcRadius());
  EXPECT_EQ(got.Compare(want), 0);
}

// Layouts of one document on pages of several margins, in both event
// orders, with several spacings and sort fields, some events left out,
// and now and then the axis hidden (no connector at all): after each
// layout every shown flag's connector is compared with a copy of the
// prototype built for that flag (with the prototype's own build, which
// keeps no geometry of an earlier flag).
TEST_F(VerticalConnectors, EveryFlagHoldsTheConnectorThePrototypeBuildsForIt) {
  AddVariedEvents(28);
  CGVerticalChart& chart = LaidOut(Vertical());
  const double margins[] = {0.25, 0.5, 1.0, 1.75};
  const double spacings[] = {0, 0.1, 0.45};
  const int sortFields[] = {KvnTypes::EVENT_PROP_START, KvnTypes::EVENT_PROP_END, 4};
  int layouts = 0, compared = 0, withSegments = 0, hiddenAxis = 0;
  for (int c = 0; c < 300; ++c) {
    SCOPED_TRACE(testing::Message() << "layout " << c);
    const double m = margins[c % 4];
    chart.GetPage().set_margins(CTRect<double>(m, m * 0.5 + 0.25, m, m));
    chart.SetSpacing(spacings[(c / 4) % 3]);
    chart.SetSortField(sortFields[(c / 12) % 3]);
    chart.SetDescendingEventOrder(((c / 36) & 1) != 0);
    for (int i = 0; i < list_.Length(); ++i)
      list_[i].SetUseable(kVertical, (i + c) % 9 == 0 ? EV_NOT_USEABLE : EV_IS_USEABLE);
    const bool axisShown = c % 23 != 7;
    chart.GetMainAxis().Show(axisShown);
    if (!axisShown) ++hiddenAxis;
    if (c % 5 == 0) chart.Reshuffle();
    else chart.Create(true);
    ++layouts;
    for (int i = 0; i < list_.Length(); ++i) {
      CGFlagEvent& flag = FlagOf(i, kVertical);
      if (!flag.isVisible()) continue;
      CConnector want(chart.GetConnectorPrototype());
      if (axisShown) want.BuildNonDate(chart.GetMainAxis(), flag);
      else want.Clear();
      ASSERT_NO_FATAL_FAILURE(ExpectSameVerticalConnector(flag.GetConnector(), want)) << "event " << i;
      ++compared;
      if (!want.m_segments.empty()) ++withSegments;
    }
  }
  EXPECT_EQ(layouts, 300);
  EXPECT_GT(hiddenAxis, 10);
  EXPECT_GT(compared, 300 * 22);
  EXPECT_GT(withSegments, compared * 9 / 10);
}

}  // namespace
