// The vertical chart's flag texts: a layout reads what the texts take from
// the chart and its axis once for all its flags; every flag's captions are
// those it makes with the chart's and the axis's settings read for it
// alone, over layouts of dates absolute and relative, 12 and 24 hours and
// documents of different spans.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>

#include "FlagChartFixture.h"

namespace {

class VerticalFlagTexts : public FlagChartTest {};

TEST_F(VerticalFlagTexts, EveryFlagShowsTheCaptionsItsOwnReadingOfTheSettingsGives) {
  CGVerticalChart& chart = Vertical();
  chart.SetEventArray(&list_, false);
  chart.Init(nullptr, CReportEngine::GetDefaultChartSize(), CReportEngine::GetDefaultChartSize());
  // Documents of growing spans: days, months, years, decades.
  const int spans[] = {3, 60, 900, 9000};
  int layouts = 0, compared = 0, changedByMode = 0;
  for (int s = 0; s < 4; ++s) {
    for (int i = 0; i < 8; ++i) {
      const int offset = (i * 7919) % spans[s];
      const std::int64_t first = BIGDATE(2001, 1, 1).GetDayNumber() + offset;
      BIGDATE day = BIGDATE::FromDayNumber(first);
      const CFuzzyDateTime start(&day, nullptr, nullptr, nullptr);
      day = BIGDATE::FromDayNumber(first + 1 + i % 4);
      const CFuzzyDateTime end(&day, nullptr, nullptr, nullptr);
      Add(("Event " + std::to_string(list_.Length())).c_str(), start, i % 5 == 2 ? CFuzzyDateTime() : end);
    }
    for (int c = 0; c < 40; ++c) {
      SCOPED_TRACE(testing::Message() << "span " << spans[s] << ", layout " << c);
      chart.SetRelativeEvents((c & 1) != 0);
      chart.SetUse24Hour((c & 2) != 0);
      chart.SetDescendingEventOrder((c & 4) != 0);
      chart.GetPage().set_margins(CTRect<double>(0.5, 0.25 + 0.1 * (c % 5), 0.5, 0.5));
      if (c % 3 == 0) chart.Reshuffle();
      else chart.Create(true);
      ++layouts;
      const CDeviceAxis& axis = chart.GetMainAxis();
      for (int i = 0; i < list_.Length(); ++i) {
        CGFlagEvent& flag = FlagOf(i, kVertical);
        if (!flag.isVisible()) continue;
        const std::string head = flag.Head().Text().GetText(), body = flag.Body().Text().GetText();
        flag.SetMilitaryTimeMode(chart.GetUse24Hour(), std::max(axis.GetMaxUnitResolution(), DTU_MINUTES));
        flag.SetRelativeDateMode(chart.GetRelativeEvents(), axis.GetStartDate(), axis.GetPrimaryUnitType());
        flag.BuildCaptions();
        EXPECT_EQ(flag.Head().Text().GetText(), head) << "event " << i;
        EXPECT_EQ(flag.Body().Text().GetText(), body) << "event " << i;
        ++compared;
        // The same flag with the other date mode shows other captions (so
        // the comparison above sees the settings).
        flag.SetRelativeDateMode(!chart.GetRelativeEvents(), axis.GetStartDate(), axis.GetPrimaryUnitType());
        flag.BuildCaptions();
        if (flag.Head().Text().GetText() != head || flag.Body().Text().GetText() != body) ++changedByMode;
      }
    }
  }
  EXPECT_EQ(layouts, 160);
  EXPECT_GT(compared, 160 * 8);
  EXPECT_GT(changedByMode, compared / 2);
}

}  // namespace
