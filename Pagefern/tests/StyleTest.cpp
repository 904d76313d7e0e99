// Text styles as CSS: one declaration per style command, class names,
// rules and the order that lets equal styles share a class.
#include <gtest/gtest.h>

#include "Pagefern/CSSClassDef.h"
#include "Pagefern/CSSProperty.h"
#include "Penrune/ColorCommands.h"
#include "Penrune/FontCommands.h"
#include "Penrune/PathCommands.h"

using namespace Pagefern;
using namespace Penrune;

namespace {

// Turns a missing property into the text "(none)", so that one table can hold commands with and
// without a CSS declaration.
std::string TextOf(VectorCommandPtr c) {
  auto p = CSSPropertyFactory::create(c);
  return p ? p->getText() : "(none)";
}

}  // namespace

TEST(CssProperties, DeclarationsOfTheStyleCommands) {
  // The SetRGB row pins the byte order: the lowest byte is red, so 0x00563412 gives red 12, green
  // 34 and blue 56. The last row requires the factory to accept a null command and return no
  // property.
  struct Case {
    VectorCommandPtr command;
    std::string text;
  } cases[] = {
      {std::make_shared<SetRGB>(0x00563412ul), "color: #123456;"},
      {std::make_shared<SetFontFace>("Liberation Serif"), "font-family: \"Liberation Serif\";"},
      {std::make_shared<SetFontHeight>(12), "font-size: 12.0pt;"},
      {std::make_shared<SetFontHeight>(10), "font-size: 9.5pt;"},
      {std::make_shared<SetFontItalic>(0), "font-style: normal;"},
      {std::make_shared<SetFontItalic>(1), "font-style: italic;"},
      {std::make_shared<SetFontWeight>(700), "font-weight: 700;"},
      {std::make_shared<SetFontUnderline>(1), "text-decoration: underline;"},
      {std::make_shared<SetFontUnderline>(0), "text-decoration: none;"},
      {std::make_shared<SetFontStrikeOut>(1), "text-decoration: line-through;"},
      {std::make_shared<SetARGB>(0.5, 1, 0, 0), "(none)"},
      {std::make_shared<SetFontWidth>(3), "(none)"},
      {std::make_shared<MoveTo>(1, 1), "(none)"},
      {nullptr, "(none)"},
  };
  // EXPECT_EQ carries on after a mismatch, so one run reports every wrong row.
  for (const Case& c : cases) EXPECT_EQ(TextOf(c.command), c.text);
}

TEST(CssClasses, NamesRulesAndReplacedDeclarations) {
  // Numbers appear in upper-case hexadecimal without padding: 26 is 1 × 16 + 10, hence x1A.
  struct Case {
    int number;
    const char* name;
  } names[] = {{0, "x0"}, {9, "x9"}, {10, "xA"}, {26, "x1A"}, {4095, "xFFF"}};
  for (const Case& c : names) EXPECT_EQ(CSSClassDef(c.number).getClassName(), c.name);

  // The weight is added before the colour, yet the rule expected below lists the colour first:
  // output order is not the order of adding.
  CSSClassDef def(3);
  def.add(CSSFontWeight(std::make_shared<SetFontWeight>(400)));
  def.add(CSSColor(std::make_shared<SetRGB>(0x0000FFul)));
  // Strike-out comes before underline in the walk: underline decides.
  def.add(CSSTextDecoration(std::make_shared<SetFontStrikeOut>(1), false));
  def.add(CSSTextDecoration(std::make_shared<SetFontUnderline>(1), true));
  EXPECT_EQ(def.build(),
            ".x3 {\n\tcolor: #FF0000;\n\tfont-weight: 400;\n\ttext-decoration: underline;\n\tposition: absolute;\n}");
  // Four adds leave three properties, because both decorations end up as one text-decoration
  // declaration; the position line in the built text is not counted.
  EXPECT_EQ(def.getProperties().size(), 3u);
}

TEST(CssClasses, OrderByCountThenDeclarationsIgnoringCase) {
  // With 0 points the font size is left out, giving a definition of one declaration instead of
  // two.
  auto make = [](int n, const char* face, double points) {
    auto def = std::make_unique<CSSClassDef>(n);
    def->add(CSSFontFamily(std::make_shared<SetFontFace>(face)));
    if (points > 0) def->add(CSSFontSize(std::make_shared<SetFontHeight>(points)));
    def->build();
    return def;
  };
  auto arial = make(0, "Arial", 12), upper = make(1, "ARIAL", 12), times = make(2, "Times", 12),
       fewer = make(3, "Zapf", 0), smaller = make(4, "Arial", 10);
  EXPECT_EQ(CSSClassDef::compare(*arial, *upper), 0) << "face names differing in case are one style";
  EXPECT_LT(CSSClassDef::compare(*arial, *times), 0);
  EXPECT_GT(CSSClassDef::compare(*times, *arial), 0);
  // By name Zapf would sort after Arial; one declaration against two must still put it first.
  EXPECT_LT(CSSClassDef::compare(*fewer, *arial), 0) << "fewer declarations first, whatever they say";
  // Sizes 10 and 12 must not count as one style; which of them sorts first is left open.
  EXPECT_NE(CSSClassDef::compare(*smaller, *arial), 0);
}
