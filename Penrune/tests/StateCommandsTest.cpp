/*
 * Exercises the commands that change pen and font state, mostly by applying them to a canvas and
 * reading the pen or the font description back. Lengths are converted from inches or points to
 * pixels at 96 per inch and divided by the canvas aspect, so the expected numbers depend on the
 * aspect a test sets up. Other tests check how constructors reduce a value, which values a queue's
 * scaling changes, and that a nested queue's settings end with it.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "Penrune/FontCommands.h"
#include "Penrune/PenCommands.h"
#include "Penrune/VectorCanvas.h"
#include "TestSupport.h"

using namespace Penrune;
using kvn::gdi::DashStyle;
using kvn::gdi::LineCap;
using kvn::gdi::LineJoin;

namespace {

// A canvas whose drawing is shown at the given aspect (bounds 1 inch, a
// destination 96 / aspect pixels wide).
VectorCanvas canvasAt(double aspect) {
  VectorCanvas c;
  c.set_bounds(CTRect<double>(0, 0, 1, 1));
  // Bounds of one inch are 96 screen pixels, so aspect 0.5 needs a side of 192 and aspect 2 a side
  // of 48. The cast drops fractions, so an aspect that doesn't divide 96 evenly is only
  // approximated.
  const LONG side = LONG(96 / aspect);
  const CRect dest(0, 0, side, side);
  c.set_dest_rect(&dest);
  return c;
}

}  // namespace

TEST(PenCommands, WidthIsWholeScreenPixelsOverTheAspect) {
  VectorCanvas c;
  SetLineWidth(0.004).applyToCanvas(&c);  // 0.384 pixels: the thinnest line
  EXPECT_FLOAT_EQ(c.pen().GetWidth(), 0);
  VectorCanvas half = canvasAt(0.5);
  // 1/96 inch is one pixel, and 1 / 0.5 = 2. The miter limit below takes the same route: 0.5 inch
  // is 48 pixels, and 48 / 0.5 = 96.
  SetLineWidth(1.0 / 96).applyToCanvas(&half);
  EXPECT_FLOAT_EQ(half.pen().GetWidth(), 2);
  SetMiterLimit(0.5).applyToCanvas(&half);
  EXPECT_FLOAT_EQ(half.pen().GetMiterLimit(), 96);
}

TEST(PenCommands, StylesCapsAndJoins) {
  VectorCanvas c;
  SetLineStyle(2.7).applyToCanvas(&c);
  EXPECT_EQ(c.pen().GetDashStyle(), DashStyle::Dot);
  // Dot must already be set here: on a fresh pen, ignoring 5 and -1 could not be told from
  // resetting to the default.
  SetLineStyle(5).applyToCanvas(&c);
  SetLineStyle(-1).applyToCanvas(&c);
  EXPECT_EQ(c.pen().GetDashStyle(), DashStyle::Dot);
  SetLineCap(1.5).applyToCanvas(&c);
  EXPECT_EQ(c.pen().GetStartCap(), LineCap::Flat);
  SetLineCap(2).applyToCanvas(&c);
  EXPECT_EQ(c.pen().GetStartCap(), LineCap::Square);
  EXPECT_EQ(c.pen().GetEndCap(), LineCap::Square);
  EXPECT_EQ(c.pen().GetDashCap(), LineCap::Flat);
  SetLineJoin(2).applyToCanvas(&c);
  EXPECT_EQ(c.pen().GetLineJoin(), LineJoin::Bevel);
  SetLineJoin(1).applyToCanvas(&c);
  EXPECT_EQ(c.pen().GetLineJoin(), LineJoin::Round);
  // Round was set just before, so an unknown join falls back to Miter, unlike an unknown dash
  // style, which leaves the pen as it was.
  SetLineJoin(7).applyToCanvas(&c);
  EXPECT_EQ(c.pen().GetLineJoin(), LineJoin::Miter);
}

TEST(FontCommands, FieldsOfTheFontDescription) {
  VectorCanvas c = canvasAt(2.0);
  SetFontHeight(9).applyToCanvas(&c);  // 12 pixels at half size
  EXPECT_EQ(c.logfont().lfHeight, -6);
  // The width comes out positive, while the height is negative because LOGFONT reads a negative
  // height as character height without internal leading.
  SetFontWidth(9).applyToCanvas(&c);
  EXPECT_EQ(c.logfont().lfWidth, 6);
  SetFontWeight(700).applyToCanvas(&c);
  EXPECT_EQ(c.logfont().lfWeight, 700);
  // The flags test for nonzero instead of converting to an integer, which would turn 0.5 into 0.
  // NaN differs from 0 and so counts as on.
  SetFontItalic(0.5).applyToCanvas(&c);
  EXPECT_EQ(c.logfont().lfItalic, 1);
  SetFontItalic(0).applyToCanvas(&c);
  EXPECT_EQ(c.logfont().lfItalic, 0);
  SetFontUnderline(-1).applyToCanvas(&c);
  EXPECT_EQ(c.logfont().lfUnderline, 1);
  SetFontStrikeOut(std::nan("")).applyToCanvas(&c);
  EXPECT_EQ(c.logfont().lfStrikeOut, 1);
  // LOGFONT angles are tenths of a degree, cut toward zero: 45.06 gives 450.6 and then 450, and
  // -0.05 gives -0.5 and then 0.
  SetFontEscapement(45.06).applyToCanvas(&c);
  EXPECT_EQ(c.logfont().lfEscapement, 450);
  SetFontOrientation(-0.05).applyToCanvas(&c);
  EXPECT_EQ(c.logfont().lfOrientation, 0);
  SetFontPitchAndFamily(34).applyToCanvas(&c);
  EXPECT_EQ(c.logfont().lfPitchAndFamily, 34);
  EXPECT_EQ(SetFontPitchAndFamily(34).getValue(), "34");
}

TEST(FontCommands, ValueConstructorsReduce) {
  // The weight is a remainder by 1001 that keeps its sign: 1001 leaves 0, 1500 leaves 499 and -100
  // stays.
  EXPECT_DOUBLE_EQ(SetFontWeight(1001).getValue(), 0);
  EXPECT_DOUBLE_EQ(SetFontWeight(1500).getValue(), 499);
  EXPECT_DOUBLE_EQ(SetFontWeight(-100).getValue(), -100);
  const std::string forty(40, 'a');
  EXPECT_EQ(SetFontFace(forty.c_str()).getValue(), std::string(31, 'a'));
  // A name is cut at a character boundary: 15 two-byte letters and a 'b'.
  std::string wide;
  for (int i = 0; i < 15; ++i) wide += "\xC3\xA9";
  wide += "bb";
  EXPECT_EQ(SetFontFace(wide.c_str()).getValue().size(), 31u);
  std::string longWide;
  // Sixteen letters take 32 bytes. A cut at 31 would split the last letter, so the whole letter
  // goes and 30 bytes remain.
  for (int i = 0; i < 16; ++i) longWide += "\xC3\xA9";
  EXPECT_EQ(SetFontFace(longWide.c_str()).getValue().size(), 30u);
  VectorCanvas c;
  SetFontFace(forty.c_str()).applyToCanvas(&c);
  EXPECT_EQ(std::strlen(c.logfont().lfFaceName), 31u);
}

TEST(StateCommands, ScalingReachesOnlyLengths) {
  VectorQueue q;
  auto width = std::make_shared<SetLineWidth>(0.1);
  auto miter = std::make_shared<SetMiterLimit>(1);
  auto height = std::make_shared<SetFontHeight>(10);
  auto fwidth = std::make_shared<SetFontWidth>(10);
  auto weight = std::make_shared<SetFontWeight>(400);
  auto escapement = std::make_shared<SetFontEscapement>(30);
  // The list type is spelled out because the pointers have different types, from which a braced
  // list cannot deduce a common one. The queue shares these objects, so the checks below can read
  // them directly.
  for (VectorCommandPtr c : std::initializer_list<VectorCommandPtr>{width, miter, height, fwidth, weight, escapement})
    q.insert(c, -1);
  q.scale(2, 3);
  // Pen lengths take the factor 3, here both the y factor and the larger one. Font height follows
  // y (10 * 3) and font width follows x (10 * 2).
  EXPECT_DOUBLE_EQ(width->getWidth(), 0.3);
  EXPECT_DOUBLE_EQ(miter->getMiterLimit(), 3);
  EXPECT_DOUBLE_EQ(height->getValue(), 30);
  EXPECT_DOUBLE_EQ(fwidth->getValue(), 20);
  EXPECT_DOUBLE_EQ(weight->getValue(), 400);
  EXPECT_DOUBLE_EQ(escapement->getValue(), 30);
  q.translate(1, 1);
  q.rotate(1);
  EXPECT_DOUBLE_EQ(width->getWidth(), 0.3);
}

TEST(StateCommands, SettingsInsideANestedQueueEndWithIt) {
  auto q = penrune_test::queueFromText(
      "SetFontHeight height 9 \nVectorQueue\n\tSetFontHeight height 18 \n\tSetLineWidth width 0.5 \n");
  VectorCanvas c;
  q->applyToCanvas(&c);
  // The queue's own state is popped too; replay the children one by one.
  for (int i = 0; i < q->num_commands(); ++i) q->applyStackItemToCanvas(q->command(i).get(), &c);
  // 9 points are 12 pixels at aspect 1. Had the nested settings leaked, the height would be -24
  // and the pen 48 wide.
  EXPECT_EQ(c.logfont().lfHeight, -12);
  EXPECT_FLOAT_EQ(c.pen().GetWidth(), 0);
}
