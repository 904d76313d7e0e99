// The generic properties of a box: each code read and written through the
// look, pens built from the other field, and values of the wrong kind.
#include <gtest/gtest.h>

#include "kvnlib/primitives/NodeGenericProperties.h"
#include "testsupport/LibraryFixture.h"

namespace {
class NodeGenericPropertiesTest : public kvn::test::LibraryFixture {};
}  // namespace

TEST_F(NodeGenericPropertiesTest, PenFieldsKeepTheirCompanion) {
  CDeviceNodePropertiesEx look;
  EXPECT_FALSE(GetNodeProperty(look, PROP_LINE_WIDTH).IsSet());  // no pen yet

  // A style alone: a new pen of that style and the default width.
  ASSERT_TRUE(SetNodeProperty(look, PROP_LINE_STYLE, PropertyType::Int(CPenStyle::DASH)));
  EXPECT_EQ(look.GetFgStyle()->Style(), static_cast<std::uint32_t>(CPenStyle::DASH));
  EXPECT_DOUBLE_EQ(look.GetFgStyle()->StoredWidth(), 1.0 / 72);
  // A width keeps the style.
  ASSERT_TRUE(SetNodeProperty(look, PROP_LINE_WIDTH, PropertyType::Double(0.05)));
  EXPECT_EQ(*GetNodeProperty(look, PROP_LINE_STYLE).AsInt(), CPenStyle::DASH);
  EXPECT_DOUBLE_EQ(*GetNodeProperty(look, PROP_LINE_WIDTH).AsDouble(), 0.05);
  // A style keeps the width, even the no-line style.
  ASSERT_TRUE(SetNodeProperty(look, PROP_LINE_STYLE, PropertyType::Int(CPenStyle::NULL_PEN)));
  EXPECT_DOUBLE_EQ(*GetNodeProperty(look, PROP_LINE_WIDTH).AsDouble(), 0.05);

  // A value of another kind changes nothing.
  EXPECT_FALSE(SetNodeProperty(look, PROP_LINE_WIDTH, PropertyType::Int(3)));
  EXPECT_FALSE(SetNodeProperty(look, PROP_LINE_WIDTH, PropertyType()));
  EXPECT_DOUBLE_EQ(look.GetFgStyle()->StoredWidth(), 0.05);
}

TEST_F(NodeGenericPropertiesTest, EachCodeRoundTrips) {
  tagFILL_STYLE gradient;
  gradient.kind = CFillStyle::GRADIENT;
  gradient.color1 = 0x0000FF;
  gradient.color2 = 0x00FF00;
  gradient.direction = 4;
  struct Case {
    PROPERTY_TYPE type;
    PropertyType value;
  };
  const Case cases[] = {
      {PROP_LINE_COLOR, PropertyType::Color(0x123456)},
      {PROP_SHAPE, PropertyType::Int(NODE_DIAMOND)},
      {PROP_SHADOW_DIRECTION, PropertyType::Int(DIR_BOTTOM | DIR_RIGHT)},
      {PROP_FILL, PropertyType::FromFill(&gradient)},
  };
  for (const Case& c : cases) {
    CDeviceNodePropertiesEx look;
    EXPECT_TRUE(IsNodeProperty(c.type));
    ASSERT_TRUE(SetNodeProperty(look, c.type, c.value)) << c.type;
    const PropertyType back = GetNodeProperty(look, c.type);
    ASSERT_TRUE(back.IsSet()) << c.type;
    if (c.value.AsInt()) {
      ASSERT_NE(back.AsInt(), nullptr) << c.type;
      EXPECT_EQ(*back.AsInt(), *c.value.AsInt()) << c.type;
    }
    if (c.value.AsFill()) {
      ASSERT_NE(back.AsFill(), nullptr);
      EXPECT_EQ(back.AsFill()->kind, gradient.kind);
      EXPECT_EQ(back.AsFill()->color2, gradient.color2);
    }
  }
  CDeviceNodePropertiesEx plain;
  EXPECT_EQ(*GetNodeProperty(plain, PROP_SHADOW_DIRECTION).AsInt(), 0);  // no shadow
  EXPECT_FALSE(IsNodeProperty(PROP_TEXT_FONT));
  EXPECT_FALSE(SetNodeProperty(plain, PROP_TEXT_FONT, PropertyType::Int(1)));
}

TEST_F(NodeGenericPropertiesTest, BevelFlagChangesOnlyTheFillsLastByte) {
  CDeviceNodePropertiesEx look;
  EXPECT_FALSE(SetNodeProperty(look, PROP_FILL_FLAG, PropertyType::Bool(true)));  // no fill to change
  const CFillStyle red(0x0000FFul);
  look.SetFill(&red);
  ASSERT_TRUE(SetNodeProperty(look, PROP_FILL_FLAG, PropertyType::Bool(true)));
  EXPECT_EQ(look.GetFill()->GetBevel(), 1);
  EXPECT_EQ(look.GetFill()->GetColor1(), 0x0000FFu);
  EXPECT_EQ(look.GetFill()->GetKind(), CFillStyle::SOLID);
  EXPECT_TRUE(*GetNodeProperty(look, PROP_FILL_FLAG).AsBool());
}
