// The axis's look as a timescale style, its fill, shadow and borders.
#include <gtest/gtest.h>

#include <memory>

#include "AxisFixture.h"
#include "kvnlib/themes/StyleClasses.h"

namespace {

std::unique_ptr<CGBaseObjectStyle> StyleOf(const CDeviceAxis& axis) {
  return std::unique_ptr<CGBaseObjectStyle>(axis.GetStyle());
}

}  // namespace

TEST_F(AxisTest, StyleCarriesTheLookBothWays) {
  CDeviceAxis axis;
  ApplyLook(axis);
  const CShadow shadow = CShadow::GetStandardShadow(10);
  axis.SetShadow(&shadow);
  axis.SetBorderVisibility(3);
  axis.IsSilent.Set(true, true);
  auto style = StyleOf(axis);
  ASSERT_TRUE(style);
  const CDeviceAxisStyle* timescale = CDeviceAxisStyle::FromStyle(style.get());
  ASSERT_NE(timescale, nullptr);
  EXPECT_STREQ(style->whoAmI(), "CDeviceAxisStyle");
  EXPECT_EQ(timescale->Get().Body(), axis.GetBodyProperties());
  EXPECT_EQ(timescale->Get().MajorTic().CompareAll(axis.GetMajorTic()), 0);
  EXPECT_EQ(*timescale->Get().Axis().GetGreaterFontColor(), RGB(0, 0, 0));

  // A fresh axis takes all of it, the silent flag into its zone word too.
  CDeviceAxis other;
  EXPECT_FALSE(SameLook(other, axis));
  other.SetStyle(style.get());
  EXPECT_TRUE(SameLook(other, axis));
  EXPECT_TRUE(other.IsZoneFlagSet(CDeviceAxis::FLAG_SILENT));
  EXPECT_FALSE(other.IsZoneFlagSet(CDeviceAxis::FLAG_OUTER_SILENT));
  ASSERT_NE(other.getShadow(), nullptr);
  EXPECT_EQ(other.getShadow()->GetDirection(), 10);

  // Clearing drops the shadow, the borders, the zone word and the tic and
  // body looks; the label fonts stay.
  other.Clear();
  EXPECT_EQ(other.getShadow(), nullptr);
  EXPECT_FALSE(other.IsBorderVisible(15));
  EXPECT_FALSE(other.IsSilent.Get());
  EXPECT_EQ(other.GetMajorTic().GetPenStyle(), nullptr);
  EXPECT_EQ(other.GetFill(), nullptr);
  EXPECT_NE(other.GetGreaterFont(), nullptr);
}

TEST_F(AxisTest, StylesOfOtherTypesAndNullAreIgnored) {
  CDeviceAxis axis;
  ApplyLook(axis);
  CDeviceAxis before(axis);
  CGEventStyle bar;
  const CFillStyle red(RGB(255, 0, 0));
  bar.Get().Node().SetFill(&red);
  axis.SetStyle(&bar);
  axis.SetStyle(nullptr);
  EXPECT_TRUE(SameLook(axis, before));
}

TEST_F(AxisTest, StyleIsCompleteOnlyWithEveryValue) {
  CDeviceAxis axis;
  EXPECT_FALSE(axis.IsStyleComplete());  // a cleared axis has no fonts, colours or body
  ApplyLook(axis);
  EXPECT_TRUE(axis.IsStyleComplete());
  // A visible tic needs a pen; a hidden one does not.
  axis.GetMinorTic().SetPenStyle(nullptr);
  EXPECT_FALSE(axis.IsStyleComplete());
  axis.GetMinorTic().SetVisibility(false);
  EXPECT_TRUE(axis.IsStyleComplete());
  axis.SetLesserFontColor(nullptr);
  EXPECT_FALSE(axis.IsStyleComplete());
}

TEST_F(AxisTest, VerticalStyleDrawsTicsInTheBodyOutline) {
  CDeviceAxis axis;
  ApplyLook(axis);
  axis.SetVertical(true);
  auto style = StyleOf(axis);
  const CDeviceAxisStyle* timescale = CDeviceAxisStyle::FromStyle(style.get());
  ASSERT_NE(timescale, nullptr);
  // The style of a vertical timescale is adapted, the axis is not.
  EXPECT_EQ(*timescale->Get().MajorTic().GetFGColor(), RGB(80, 96, 120));
  EXPECT_NEAR(timescale->Get().MajorTic().GetHeight(), 9.0 / 72, 1e-12);
  EXPECT_EQ(*axis.GetMajorTic().GetFGColor(), RGB(64, 64, 64));
}

TEST_F(AxisTest, FillIsTheBodysFill) {
  CDeviceAxis axis;
  EXPECT_EQ(axis.GetFillStyle(false), nullptr);
  CFillStyle gradient(RGB(10, 20, 30));
  gradient.SetKind(CFillStyle::GRADIENT);
  gradient.SetColor2(RGB(40, 50, 60));
  axis.SetFillStyle(gradient, true);
  ASSERT_NE(axis.GetFillStyle(false), nullptr);
  EXPECT_EQ(axis.GetFillStyle(true)->GetColor2(), RGB(40, 50, 60));
  EXPECT_EQ(axis.GetBodyProperties().GetFill(), axis.GetFill());
}

TEST_F(AxisTest, BorderVisibilityByDirection) {
  struct Case {
    std::uint32_t bits;
    unsigned dir;
    bool visible;
  } cases[] = {{0, 15, false}, {1, 1, true}, {1, 2, false}, {6, 4, true}, {6, 9, false}, {8, 12, true},
               {0x1F, 16, false}};  // bits above the four borders are not kept
  for (const Case& c : cases) {
    CDeviceAxis axis;
    axis.SetBorderVisibility(c.bits);
    EXPECT_EQ(axis.IsBorderVisible(c.dir), c.visible) << c.bits << " " << c.dir;
  }
}
