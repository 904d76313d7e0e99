// The axis's generic properties, as the style panes read and write them.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "AxisFixture.h"

namespace {

// Compares two property values by content. The kinds are matched first, so once a.AsFont() or a
// sibling gives a pointer, the same call on b can be dereferenced without a null check. Fonts and
// fills are compared by what they hold, not by address.
bool SameValue(const PropertyType& a, const PropertyType& b) {
  if (a.value.index() != b.value.index()) return false;
  if (const LOGFONTA* f = a.AsFont()) return *f == *b.AsFont();
  if (const tagFILL_STYLE* f = a.AsFill()) {
    const tagFILL_STYLE& g = *b.AsFill();
    return f->kind == g.kind && f->color1 == g.color1 && f->color2 == g.color2 && f->direction == g.direction &&
           f->bevel == g.bevel;
  }
  if (const bool* v = a.AsBool()) return *v == *b.AsBool();
  if (const std::int32_t* v = a.AsInt()) return *v == *b.AsInt();
  if (const double* v = a.AsDouble()) return *v == *b.AsDouble();
  // Reached by two unset values, which count as equal. A set value of a kind not tried above
  // counts as different, so a new kind of value needs its own branch here.
  return !a.IsSet();
}

}  // namespace

TEST_F(AxisTest, AnnouncedProperties) {
  CDeviceAxis axis;
  // These are the raw numbers of PROPERTY_TYPE, so renumbering that enum means changing this list
  // too.
  const std::vector<int> announced = {0, 5, 6, 7, 8, 18, 19, 20, 21, 30, 34, 35, 36, 47, 48, 49};
  // Running on to 60, past the last announced number 49, also catches properties announced by
  // mistake.
  for (int p = 0; p <= 60; ++p) {
    const bool expected = std::find(announced.begin(), announced.end(), p) != announced.end();
    EXPECT_EQ(axis.HasProperty(static_cast<PROPERTY_TYPE>(p)), expected) << p;
  }
}

// Every value the axis handles comes back as it was set, the two silent
// flags included although they are not announced.
TEST_F(AxisTest, PropertiesComeBackAsSet) {
  // The bevel is left alone here. A fill that is set takes over the bevel of the fill before it,
  // so this case also relies on the look's fill having the default bevel.
  tagFILL_STYLE gradient;
  gradient.kind = CFillStyle::GRADIENT;
  gradient.color1 = RGB(1, 2, 3);
  gradient.color2 = RGB(4, 5, 6);
  gradient.direction = 4;
  const struct {
    PROPERTY_TYPE type;
    PropertyType value;
  } cases[] = {
      {PROP_AXIS_GREATER_FONT, PropertyType::FromFont(&static_cast<const LOGFONTA&>(Font("Arial", 14, 700)))},
      {PROP_AXIS_GREATER_COLOR, PropertyType::Color(RGB(200, 0, 0))},
      {PROP_AXIS_LESSER_FONT, PropertyType::FromFont(&static_cast<const LOGFONTA&>(Font("Times New Roman", 7, 400)))},
      {PROP_AXIS_LESSER_COLOR, PropertyType::Color(RGB(0, 200, 0))},
      {PROP_LINE_WIDTH, PropertyType::Double(0.05)},
      {PROP_LINE_STYLE, PropertyType::Int(CPenStyle::DOT)},
      {PROP_LINE_COLOR, PropertyType::Color(RGB(0, 0, 200))},
      {PROP_SHAPE, PropertyType::Color(RGB(9, 9, 9))},
      {PROP_FILL_FLAG, PropertyType::Bool(true)},
      {PROP_SHADOW_DIRECTION, PropertyType::Int(6)},
      {PROP_FILL, PropertyType::FromFill(&gradient)},
      {PROP_AXIS_MAJOR_TICS, PropertyType::Color(RGB(7, 7, 7))},
      {PROP_AXIS_MINOR_TICS, PropertyType::Color(RGB(8, 8, 8))},
      {PROP_AXIS_MINOR_TICS_VISIBLE, PropertyType::Bool(false)},
      {PROP_AXIS_OUTER_SILENT, PropertyType::Bool(true)},
      {PROP_AXIS_SILENT, PropertyType::Bool(true)},
  };
  for (const auto& c : cases) {
    // A new axis for each case, so that no value set by an earlier case can affect this one.
    CDeviceAxis axis;
    ApplyLook(axis);
    axis.SetProperty(c.type, c.value);
    EXPECT_TRUE(SameValue(axis.GetProperty(c.type), c.value)) << c.type;
  }
}

TEST_F(AxisTest, PropertiesKeepTheirCompanions) {
  CDeviceAxis axis;
  // Without a pen a width makes a solid pen and a style a pen one point wide.
  axis.SetProperty(PROP_LINE_WIDTH, PropertyType::Double(0.1));
  ASSERT_NE(axis.GetBodyProperties().GetFgStyle(), nullptr);
  EXPECT_EQ(axis.GetBodyProperties().GetFgStyle()->Style(), CPenStyle::SOLID);
  axis.SetProperty(PROP_LINE_STYLE, PropertyType::Int(CPenStyle::DASH));
  // Changing only the style must leave the width of the existing pen at 0.1.
  EXPECT_EQ(*axis.GetProperty(PROP_LINE_WIDTH).AsDouble(), 0.1);
  CDeviceAxis fresh;
  EXPECT_FALSE(fresh.GetProperty(PROP_LINE_WIDTH).IsSet());
  fresh.SetProperty(PROP_LINE_STYLE, PropertyType::Int(CPenStyle::DOT));
  // Lengths are in inches and a point is 1/72 inch, so the width reads as about 0.0139.
  EXPECT_DOUBLE_EQ(*fresh.GetProperty(PROP_LINE_WIDTH).AsDouble(), 1.0 / 72);

  // A new fill keeps the flag byte of the old one.
  axis.SetProperty(PROP_FILL_FLAG, PropertyType::Bool(true));
  tagFILL_STYLE solid;
  solid.kind = CFillStyle::SOLID;
  solid.color1 = RGB(10, 10, 10);
  axis.SetProperty(PROP_FILL, PropertyType::FromFill(&solid));
  // The 1 comes from the fill flag set before; the solid fill never set a bevel itself.
  EXPECT_EQ(axis.GetFill()->GetBevel(), 1);
  EXPECT_EQ(axis.GetFill()->GetColor1(), RGB(10, 10, 10));

  // No shadow reads as direction 0; the silent flag reaches the properties.
  EXPECT_EQ(*fresh.GetProperty(PROP_SHADOW_DIRECTION).AsInt(), 0);
  fresh.SetProperty(PROP_AXIS_SILENT, PropertyType::Bool(true));
  EXPECT_TRUE(fresh.IsSilent.Get());
  EXPECT_TRUE(fresh.IsZoneFlagSet(CDeviceAxis::FLAG_SILENT));
}

TEST_F(AxisTest, ValuesOfAnotherKindOrPropertiesNotHandledChangeNothing) {
  CDeviceAxis axis;
  ApplyLook(axis);
  // Copied after the look is applied, as the state that every refused call below must leave
  // intact.
  const CDeviceAxis before(axis);
  axis.SetProperty(PROP_AXIS_GREATER_FONT, PropertyType::Int(3));
  // A width must come as a double: the integer 3 is refused, not converted to 3.0.
  axis.SetProperty(PROP_LINE_WIDTH, PropertyType::Int(3));
  axis.SetProperty(PROP_FILL, PropertyType::Color(RGB(1, 1, 1)));
  axis.SetProperty(PROP_AXIS_MINOR_TICS_VISIBLE, PropertyType());
  // Here the value is a proper font, but the axis does not handle the property.
  axis.SetProperty(PROP_TEXT_FONT, PropertyType::FromFont(&static_cast<const LOGFONTA&>(Font("Arial", 20, 400))));
  EXPECT_TRUE(SameLook(axis, before));
  EXPECT_FALSE(axis.GetProperty(PROP_TEXT_FONT).IsSet());
  EXPECT_FALSE(axis.GetProperty(PROP_MARK).IsSet());
}
