// Bar captions follow the chart's time modes (24-hour clock, dates relative
// to the axis start) at the first layout and after edits, and captions drawn
// outside their bars take a colour that reads against the background.
#include <gtest/gtest.h>

#include <string>

#include "ChartFixture.h"
#include "kvnlib/model/CGraphicEvs.h"
#include "kvnlib/model/FieldPart.h"
#include "kvnlib/objects/CGEVENT.h"

namespace {

class BarCaptions : public ChartTest {
 protected:
  // An afternoon event whose caption shows its title and start.
  CGEVENT& AfternoonEvent() {
    cEVENT& e = Add("Launch", Date(1999, 7, 14));
    EXPECT_TRUE(e.Set(14, "14 Jul 1999 2:30 PM"));
    CGEVENT& bar = *e.GetGraphicEventSet(0)->BarEv();
    bar.SetCaptionParts({FieldPart("", 4, 0), FieldPart(" ", 14, 0)});
    return bar;
  }
  static std::string Caption(const CGEVENT& bar) { return bar.Caption().GetText(); }
};

TEST_F(BarCaptions, TimeModesReachCaptionsAtLayoutAndAfterEdits) {
  CGEVENT& bar = AfternoonEvent();
  Add("Other", Date(2001, 1, 1));
  LaidOutBar();
  const std::string absolute = Caption(bar);
  EXPECT_NE(absolute.find("Jul 14 1999 2:30 PM"), std::string::npos) << absolute;
  EXPECT_FALSE(bar.GetMilitaryTimeMode());
  EXPECT_FALSE(bar.GetRelativeDateMode());

  // Switched after the layout: the refit after an edit shows the modes.
  Bar().SetUse24Hour(true);
  Bar().SetRelativeEvents(true);
  Bar().SizeEventsAndAnnotations();
  const std::string relative = Caption(bar);
  EXPECT_NE(relative, absolute);
  EXPECT_EQ(relative.find("Jul 14 1999"), std::string::npos) << relative;
  EXPECT_TRUE(bar.GetMilitaryTimeMode());
  EXPECT_TRUE(bar.GetRelativeDateMode());
  EXPECT_EQ(bar.GetReferenceDate(), Bar().GetMainAxis().GetStartDate());
  // The caption was laid out again for its new text.
  EXPECT_GT(bar.Caption().Width(), 0.0);
  EXPECT_GT(bar.Caption().GetLines().Length(), 0);

  // A fresh layout in these modes builds the same caption from the start.
  Bar().Create(true);
  EXPECT_EQ(Caption(bar), relative);
  Bar().SetRelativeEvents(false);
  Bar().Create(true);
  EXPECT_EQ(Caption(bar), absolute);
}

TEST_F(BarCaptions, OutsideCaptionsReadAgainstTheBackground) {
  // A milestone's caption sits beside its symbol, outside the node.
  Add("Outside", Date(1950, 1, 1));
  Add("Span", Date(1900, 1, 1), Date(2000, 1, 1));
  CGTimeLine& chart = LaidOutBar();
  CGEVENT* outside = list_[0].GetGraphicEventSet(0)->BarEv();
  CGEVENT* span = list_[1].GetGraphicEventSet(0)->BarEv();
  ASSERT_LT(outside->Caption().left, outside->Caption().right);
  ASSERT_FALSE(outside->Caption().left >= outside->Node().left && outside->Caption().right <= outside->Node().right);
  const unsigned long black = RGB(0, 0, 0), white = RGB(255, 255, 255);
  outside->Caption().SetColor(black);
  span->Caption().SetColor(black);

  const struct {
    const char* name;
    CFillStyle fill;
    bool altered;  // the outside caption takes another colour
  } table[] = {
      {"white", CFillStyle(white), false},
      {"black", CFillStyle(black), true},
      {"navy", CFillStyle(RGB(0, 0, 60)), true},
  };
  for (const auto& row : table) {
    chart.GetBackground().SetFillEx(&row.fill);
    chart.SizeEventsAndAnnotations();
    const unsigned long* alt = outside->Caption().GetAltColor();
    if (row.altered) {
      ASSERT_NE(alt, nullptr) << row.name;
      EXPECT_NE(*alt, black) << row.name;
      EXPECT_EQ(*alt, CReportEngine::GetFgColor(row.fill.GetColor1(), black)) << row.name;
    } else {
      EXPECT_EQ(alt, nullptr) << row.name;
    }
    // A caption inside its bar is never altered.
    if (span->Caption().left >= span->Node().left && span->Caption().right <= span->Node().right) {
      EXPECT_EQ(span->Caption().GetAltColor(), nullptr) << row.name;
    }
  }
  // Over a picture every caption keeps its own colour.
  CFillStyle picture(black);
  picture.SetKind(CFillStyle::IMAGE);
  chart.GetBackground().SetFillEx(&picture);
  chart.SizeEventsAndAnnotations();
  EXPECT_EQ(outside->Caption().GetAltColor(), nullptr);
}

TEST_F(BarCaptions, VisibleColourFollowsTheFillKind) {
  const unsigned long fg = RGB(20, 20, 20);
  CFillStyle solid(RGB(10, 10, 10));
  CFillStyle gradient(RGB(0, 0, 0));
  gradient.SetKind(CFillStyle::GRADIENT);
  gradient.SetColor2(RGB(30, 30, 30));
  CFillStyle picture(RGB(0, 0, 0));
  picture.SetKind(CFillStyle::IMAGE);
  EXPECT_EQ(CGTimeLine::calcVisibleColor(fg, &solid), CReportEngine::GetFgColor(RGB(10, 10, 10), fg));
  EXPECT_EQ(CGTimeLine::calcVisibleColor(fg, &gradient),
            CReportEngine::GetFgColor(RGB(0, 0, 0), RGB(30, 30, 30), fg));
  EXPECT_EQ(CGTimeLine::calcVisibleColor(fg, &picture),
            CReportEngine::GetFgColor(0x808080ul, 0x808080ul, 0x808080ul, fg));
  EXPECT_EQ(CGTimeLine::calcVisibleColor(fg, nullptr), CReportEngine::GetFgColor(0xFFFFFFul, fg));
  // Dark text over a dark fill becomes something else; over white it stays.
  EXPECT_NE(CGTimeLine::calcVisibleColor(fg, &solid), fg);
  CFillStyle white(RGB(255, 255, 255));
  EXPECT_EQ(CGTimeLine::calcVisibleColor(fg, &white), fg);
}

}  // namespace
