/*
 * Makes filled-in styles from a type number and one colour. SampleStyle gets a fresh style from
 * CTheme, finds its class through a chain of FromStyle casts and fills its parts with the small
 * helpers above it. The same arguments give the same content, so a test can build a style twice
 * and compare, while another colour gives another look. The caller owns the style returned.
 */
#pragma once
// Styles of every type with values that tell them apart, for the tests.
#include <memory>

#include "kvnlib/themes/CTheme.h"
#include "kvnlib/themes/StyleClasses.h"

namespace themes_test {

inline CFillStyle Solid(unsigned long color) { return CFillStyle(color); }

inline CFillStyle Gradient(unsigned long a, unsigned long b) {
  CFillStyle fill(a);
  fill.SetKind(CFillStyle::GRADIENT);
  // unsigned long is 64 bits wide on some platforms, so the narrowing to 32 bits is spelled out.
  fill.SetColor2(static_cast<std::uint32_t>(b));
  return fill;
}

inline LOGFONTA Font(const char* face, long height) {
  // The braces zero the fields not set below, so two fonts made from the same face and height
  // agree in each field.
  LOGFONTA font{};
  font.lfHeight = height;
  font.lfWeight = 400;
  // A face name too long for the array is cut off and still ends in a null.
  std::snprintf(font.lfFaceName, sizeof font.lfFaceName, "%s", face);
  return font;
}

// Outline colour and pen are fixed, so two nodes filled here differ in fill colour and shape
// alone.
inline void FillNode(CDeviceNodePropertiesEx& node, unsigned long color, NODE_TYPE shape = NODE_BOX) {
  const unsigned long outline = 0x202020;
  const CPenStyle pen(0, 1.0 / 72);
  const CFillStyle fill = Solid(color);
  node.SetFgColor(&outline);
  node.SetFgStyle(&pen);
  node.SetNodeType(shape);
  node.SetFill(&fill);
}

inline void FillText(CDeviceTextProperties& text, unsigned long color) {
  const LOGFONTA font = Font("Liberation Sans", 12);
  text.SetFont(&font);
  text.SetColor(&color);
  text.SetAlignment(DIR_CENTER);
}

// A complete style of the type whose colours come from color.
inline std::unique_ptr<CGBaseObjectStyle> SampleStyle(unsigned type, unsigned long color) {
  std::unique_ptr<CGBaseObjectStyle> style(CTheme::TypeToStyle(type));
  // Only the flag and project event branches use this shadow.
  const CShadow shadow = CShadow::GetStandardShadow(0);
  // FromStyle gives null for a style of another class, so control falls through to the branch that
  // fits. A type without a branch keeps the content CTheme gave it.
  if (auto* s = CGFlagEventStyle::FromStyle(style.get())) {
    const CFlagEventShape shape = CFlagEventShape::FromShape(NODE_BOX);
    s->Get().Flag().SetShape(&shape);
    s->Get().Flag().SetShadow(&shadow);
    FillNode(s->Get().HeadNode(), color);
    // The body stays white and the texts black; in a flag style the head's fill alone carries the
    // colour.
    FillNode(s->Get().BodyNode(), 0xFFFFFF);
    FillText(s->Get().HeadText(), 0);
    FillText(s->Get().BodyText(), 0);
    const CPenStyle pen(0, 2.0 / 72);
    s->Get().Connector().SetOuterPenStyle(&pen);
  } else if (auto* s = CGEventStyle::FromStyle(style.get())) {
    FillNode(s->Get().Node(), color);
    FillText(s->Get().Text(), 0);
  } else if (auto* s = CGMilestoneStyle::FromStyle(style.get())) {
    // The diamond matters: a bar event that takes this style against a milestone template turns
    // into a milestone.
    FillNode(s->Get().Node(), color, NODE_DIAMOND);
    FillText(s->Get().Text(), 0);  // a text without alignment would read back centred
  } else if (auto* s = CGProjectEventStyle::FromStyle(style.get())) {
    FillNode(s->Get().Node(), color);
    s->Get().Event().SetShadow(&shadow);
  } else if (auto* s = CGPrjMilestoneStyle::FromStyle(style.get())) {
    FillNode(s->Get().Node(), color, NODE_STAR);
  } else if (auto* s = CGAnnotationStyle::FromStyle(style.get())) {
    FillNode(s->Get().Node(), color);
    FillText(s->Get().Text(), 0);
  } else if (auto* s = CGTitleStyle::FromStyle(style.get())) {
    FillNode(s->Get().Node(), color);
    FillText(s->Get().Text(), 0);
  } else if (auto* s = CGFooterStyle::FromStyle(style.get())) {
    FillNode(s->Get().Node(), color);
    FillText(s->Get().Text(), 0);
  } else if (auto* s = CGImageStyle::FromStyle(style.get())) {
    s->Get().Frame().SetFgColor(&color);
    s->Get().Frame().SetNodeType(NODE_BOX);
    // The white level is the low byte of the colour: 0x000040 gives 0x40 and 0x3366CC gives 0xCC.
    // Colours that share a low byte share the level.
    s->Get().SetWhiteLevel(static_cast<std::uint8_t>(color & 0xFF));
  } else if (auto* s = CDeviceAxisStyle::FromStyle(style.get())) {
    FillNode(s->Get().Body(), color);
    const LOGFONTA big = Font("Liberation Serif", 14), small = Font("Liberation Serif", 10);
    const unsigned long black = 0;
    // The greater and lesser fonts differ in size and in colour, so mixing them up would show.
    s->Get().Axis().SetGreaterFont(&big);
    s->Get().Axis().SetLesserFont(&small);
    s->Get().Axis().SetGreaterFontColor(&black);
    s->Get().Axis().SetLesserFontColor(&color);
    s->Get().Axis().SetBorderVisibility(3);
  } else if (auto* s = CGLegendStyle::FromStyle(style.get())) {
    FillNode(s->Get().Box(), color);
    FillText(s->Get().LeftText(), 0);
    const CFillStyle swatch = Solid(color);
    // Each cap needs a swatch to come back unchanged from a record, since reading an empty cap
    // puts a white one in.
    s->Get().LeftCap().AddSwatch(&swatch);
    s->Get().RightCap().AddSwatch(&swatch);
  } else if (auto* s = CGBackgroundStyle::FromStyle(style.get())) {
    const CFillStyle fill = Gradient(color, 0xFFFFFF);
    s->Get().Background().SetFill(&fill);
  } else if (auto* s = CConnectorStyle::FromStyle(style.get())) {
    const CPenStyle pen(0, 1.0 / 72);
    s->Get().Connector().SetOuterPenStyle(&pen);
    s->Get().Connector().SetInnerPenStyle(&pen);
    s->Get().Connector().SetOuterPenColor(&color);
    s->Get().Connector().SetInnerPenColor(&color);
    const CConnectorShape shape;
    s->Get().Connector().SetShape(&shape);
  } else if (auto* s = CGTodayLineStyle::FromStyle(style.get())) {
    FillNode(s->Get().Node(), color, NODE_TODAY_LINE);
  } else if (auto* s = CGTableStyle::FromStyle(style.get())) {
    // The colour goes to the row fill and the header text, while the header fill is a fixed grey.
    // A mix-up of row and header therefore changes the look.
    FillNode(s->Get().RowNode(), color);
    FillNode(s->Get().HeaderNode(), 0xEEEEEE);
    FillText(s->Get().RowText(), 0);
    FillText(s->Get().HeaderText(), color);
  }
  return style;
}

}  // namespace themes_test
