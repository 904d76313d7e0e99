/*
 * Checks how a text command measures, places, colours, stores and copies its text. Most tests play
 * a queue onto a white bitmap and compare the inked area, or the command's own rectangle, with
 * widths worked out from Arial's units of 2048 to the em. The measurement is made during playback
 * from the font then set on the canvas, so the rectangle has no width until the command has been
 * played. The last tests cover text conversion, the parameter codes and the round trip through the
 * text form.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "InkSupport.h"
#include "Penrune/FontCommands.h"
#include "Penrune/PathCommands.h"
#include "Penrune/TextCommand.h"
#include "Penrune/VectorCommandFactory.h"
#include "TestSupport.h"

using namespace Penrune;
using ink_support::inkOf;
using penrune_test::Surface;

namespace {

// Arial (12 points: 16 pixels), a move to (1, 1) inch and the text.
std::string scene(const char* anchor, const char* text, const char* colour = "", const char* points = "12") {
  // Font, colour and position come before the text because it draws with the state that earlier
  // commands left. The colour argument is spliced in as a line of its own, so it must bring its
  // own line end.
  return std::string("SetFontFace face Arial \nSetFontHeight height ") + points + ".000000 \n" + colour +
         "MoveTo x 1.000000 y 1.000000 \nText " + anchor + " text " + text + " \n";
}

int paramsCode(const std::string& params, Text& t) {
  // The string goes through the reader's own parser, so the codes are those a queue file would
  // give. The text object is changed in place, which lets callers see what a failed call has
  // already stored.
  ParamMap map;
  VectorQueueReader::paramStrToMap(params, map);
  return t.paramsFromStr(map);
}

}  // namespace

TEST(TextCommand, TheAnchorPlacesTheBoxAtTheCurrentPoint) {
  // 4667 is the sum of the advances H 1479, e 1139, l 455 twice and o 1139, which makes about 36.5
  // pixels.
  const double width = 16 * 4667 / 2048.0;  // "Hello" in Arial at 16 pixels
  struct Case {
    const char* anchor;
    double boxLeft, boxTop;
  };
  const double height = 16 * 2355 / 2048.0;
  // The anchor is the fraction of the box that lands on the current point, (96, 96) in pixels.
  // With x at 1 the box ends there and starts at about 59.5; with 0.5 it is centred and starts at
  // about 77.8.
  const Case cases[] = {{"x 0.000000 y 0.000000", 96, 96},
                        {"x 1.000000 y 0.000000", 96 - width, 96},
                        {"x 0.500000 y 0.500000", 96 - width / 2, 96 - height / 2}};
  for (const Case& c : cases) {
    Surface s(200, 200);
    ASSERT_EQ(penrune_test::play(s, scene(c.anchor, "Hello")), 0);
    const auto ink = inkOf(s.bmp);
    ASSERT_FALSE(ink.empty()) << c.anchor;
    // H has a left bearing of about 1.3 pixels and o a right one of 0.6.
    EXPECT_GE(ink.left, c.boxLeft) << c.anchor;
    EXPECT_LE(ink.left, c.boxLeft + 3) << c.anchor;
    EXPECT_LE(ink.right, c.boxLeft + width) << c.anchor;
    EXPECT_GE(ink.right, c.boxLeft + width - 3) << c.anchor;
    // Cap height below the ascent: the ink starts about 3 pixels down.
    EXPECT_GE(ink.top, c.boxTop + 1) << c.anchor;
    // "Hello" has no descenders, so its ink must end at the baseline, about 14.5 pixels below the
    // box top, with one pixel allowed for smoothing.
    EXPECT_LE(ink.bottom, c.boxTop + 16 * 1854 / 2048.0 + 1) << c.anchor;
  }
}

TEST(TextCommand, OnlyTheFirstLineIsDrawn) {
  auto q = penrune_test::queueFromText(scene("x 0.000000 y 0.000000", "Hi"));
  auto text = std::dynamic_pointer_cast<Text>(q->command(q->num_commands() - 1));
  ASSERT_TRUE(text);
  // The queue holds this same object, so the new text is what gets played.
  text->setText(L"Hi\nthere, a much longer second line");
  Surface s(300, 200);
  EXPECT_EQ(penrune_test::play(s, *q), 0);
  // H 1479 and i 455 make about 15.1 pixels, so the longer second line is left out of the
  // measurement as well as the drawing. The ink limits below allow just over that width and one
  // line height of about 18.4.
  EXPECT_NEAR(text->GetRect().right, 16 * (1479 + 455) / 2048.0, 1e-3);
  const auto ink = inkOf(s.bmp);
  EXPECT_LE(ink.right, 96 + 16);
  EXPECT_LE(ink.bottom, 96 + 19);
}

TEST(TextCommand, DrawsInTheLastColourMadeOpaque) {
  Surface plain(200, 200);
  // 48 points are 64 pixels, which makes the stem wide enough for the centre of the ink to be
  // fully covered.
  penrune_test::play(plain, scene("x 0.000000 y 0.000000", "I", "", "48"));
  const auto ink = inkOf(plain.bmp);
  // The stem of I: a column of fully inked pixels.
  const int x = (ink.left + ink.right) / 2, y = (ink.top + ink.bottom) / 2;
  EXPECT_TRUE(penrune_test::near(plain.at(x, y), 0, 0, 0, 60));
  Surface red(200, 200);
  penrune_test::play(
      red, scene("x 0.000000 y 0.000000", "I", "SetARGB a 0.500000 r 1.000000 g 0.000000 b 0.000000 \n", "48"));
  // The same point can be sampled because font, text and anchor are unchanged. Red blended at half
  // alpha over white would leave green and blue near 127, outside the tolerance of 60.
  EXPECT_TRUE(penrune_test::near(red.at(x, y), 255, 0, 0, 60));
}

TEST(TextCommand, TheMeasurementFollowsTheFont) {
  // One Text shared by two queues with different font heights: each
  // playback uses the measurement of its own font.
  auto text = std::make_shared<Text>(L"Hello");
  EXPECT_EQ(text->GetRect().right, 0);
  // The lambda captures the text by reference and inserts the same pointer each time, so only the
  // font height differs between the queues.
  const auto queueWith = [&](double points) {
    auto q = std::make_shared<VectorQueue>();
    q->insert(std::make_shared<SetFontFace>("Arial"), -1);
    q->insert(std::make_shared<SetFontHeight>(points), -1);
    q->insert(std::make_shared<MoveTo>(0.1, 0.1), -1);
    q->insert(text, -1);
    return q;
  };
  Surface s(300, 100);
  penrune_test::play(s, *queueWith(12));
  const double small = text->GetRect().right;
  EXPECT_NEAR(small, 16 * 4667 / 2048.0, 1e-3);
  penrune_test::play(s, *queueWith(24));
  EXPECT_NEAR(text->GetRect().right, 2 * small, 1e-3);
  penrune_test::play(s, *queueWith(12));
  // Exact equality is meant: going back to the first font must give the very same width, not one
  // left over from the 24 point playback.
  EXPECT_EQ(text->GetRect().right, small);

  // scale and setText discard the measurement; copies are unmeasured.
  text->scale(2, 2);
  EXPECT_EQ(text->GetRect().right, 0);
  // Played again so that setText has a measurement to discard; after scale there was none.
  penrune_test::play(s, *queueWith(12));
  text->setText("Hi");
  EXPECT_EQ(text->GetRect().right, 0);
  penrune_test::play(s, *queueWith(12));
  EXPECT_NEAR(text->GetRect().right, 16 * 1934 / 2048.0, 1e-3);
  // copy() keeps the text but not the measurement, whereas copy construction, tested next, keeps
  // both.
  auto copy = std::dynamic_pointer_cast<Text>(text->copy());
  EXPECT_EQ(copy->GetRect().right, 0);
  EXPECT_EQ(copy->getValue(), "Hi");
}

TEST(TextCommand, CopiesShareAMeasurementThatNeitherChanges) {
  auto text = std::make_shared<Text>(L"Hello");
  auto q = std::make_shared<VectorQueue>();
  q->insert(std::make_shared<SetFontFace>("Arial"), -1);
  q->insert(std::make_shared<SetFontHeight>(12.0), -1);
  q->insert(std::make_shared<MoveTo>(0.1, 0.1), -1);
  q->insert(text, -1);
  Surface s(300, 100);
  penrune_test::play(s, *q);
  const double measured = text->GetRect().right;
  ASSERT_GT(measured, 0);
  // The address serves as the identity of the measurement: equal pointers mean that two texts
  // share one.
  const TEXTOUT::CLineDesc* line = text->lineDesc();
  ASSERT_TRUE(line);

  // A copy made by copy construction keeps the measurement (the same one).
  Text same(*text);
  EXPECT_EQ(same.lineDesc(), line);
  EXPECT_EQ(same.GetRect().right, measured);
  // Measuring the copy in another font makes a new measurement for it
  // alone; discarding it leaves the original's.
  LOGFONTA big{};
  std::strncpy(big.lfFaceName, "Arial", LF_FACESIZE - 1);
  // 12 points gave a height of 16 pixels, so 64 is four times as large and the width must pass
  // three times the first one.
  big.lfHeight = -64;
  same.initLineDesc(big);
  EXPECT_NE(same.lineDesc(), line);
  EXPECT_GT(same.GetRect().right, 3 * measured);
  EXPECT_EQ(text->lineDesc(), line);
  EXPECT_EQ(text->GetRect().right, measured);
  same.scale(2, 2);
  EXPECT_EQ(same.lineDesc(), nullptr);
  EXPECT_EQ(same.GetRect().right, 0);
  EXPECT_EQ(text->GetRect().right, measured);
  // Assignment shares as well.
  Text assigned;
  assigned = *text;
  EXPECT_EQ(assigned.lineDesc(), line);
}

TEST(TextCommand, TextValues) {
  Text none;
  EXPECT_EQ(none.getValue(), "");
  // An empty string and a null pointer both leave no stored text, so text() is null while
  // getValue() still returns an empty string.
  none.setText("");
  EXPECT_FALSE(none.text());
  none.setText(static_cast<const char*>(nullptr));
  EXPECT_FALSE(none.text());
  Text t(L"Grüße €", CTPoint<double>(0.25, 1));
  // The literal is split because a hex escape takes in every hex digit that follows: written
  // together, the e would become part of \x9F.
  EXPECT_EQ(t.getValue(),
            "Gr\xC3\xBC\xC3\x9F"
            "e \xE2\x82\xAC");
  EXPECT_EQ(t.getAnchor(), CTPoint<double>(0.25, 1));
  // A text-less Text draws nothing; a font that cannot be made fails.
  Surface s(50, 50);
  EXPECT_EQ(penrune_test::play(s, "SetFontFace face Arial \nText x 0.000000 y 0.000000 text x \n"), 0);
  auto q = penrune_test::queueFromText("SetFontHeight height 30000.000000 \nText x 0.000000 y 0.000000 text x \n");
  VectorCanvas c;
  c.m_pDC = &s.dc;
  // The commands are applied singly to show where the failure appears: setting a height of 30000
  // points succeeds, and only the text that needs the font returns -1.
  EXPECT_EQ(q->command(0)->applyToCanvas(&c), 0);
  EXPECT_EQ(q->command(1)->applyToCanvas(&c), -1);
}

TEST(TextCommand, TextForm) {
  Text t(L"A B", CTPoint<double>(0.5, 0));
  ParamList pairs;
  t.paramsAsStr(pairs);
  ASSERT_EQ(pairs.size(), 3u);
  EXPECT_EQ(pairs[2].value, "A B");
  VectorQueue q;
  q.insert(std::make_shared<Text>(L"A B", CTPoint<double>(0.5, 0)), -1);
  q.insert(std::make_shared<Text>(L"C:\\dir\nsecond", CTPoint<double>(1, 0)), -1);
  // Backslashes and line breaks are escaped so that each command stays on one line; reading the
  // text back undoes this.
  const std::string text = penrune_test::textOf(q);
  EXPECT_EQ(text,
            "Text x 0.500000 y 0.000000 text A B \n"
            "Text x 1.000000 y 0.000000 text C:\\\\dir\\nsecond \n");
  auto back = penrune_test::queueFromText(text);
  ASSERT_EQ(back->num_commands(), 2);
  EXPECT_EQ(std::dynamic_pointer_cast<Text>(back->command(0))->getValue(), "A B");
  EXPECT_EQ(*std::dynamic_pointer_cast<Text>(back->command(1))->text(), L"C:\\dir\nsecond");

  struct Case {
    const char* params;
    int code;
  };
  // Code 1 answers a pair too many, 4 a pair too few, 5 the right number of pairs with a wrong
  // name, and 3 a value that is no number.
  const Case cases[] = {{"x 1 y 2 text a extra", 0},  // the text runs to the end of the line
                        {"x 1 y 2 z 3 text a", 1},
                        {"x 1 text a", 4},
                        {"x 1 q 2 text a", 5},
                        {"x 1 y nope text a", 3}};
  for (const Case& c : cases) {
    Text r(L"old", CTPoint<double>(7, 7));
    EXPECT_EQ(paramsCode(c.params, r), c.code) << c.params;
  }
  // A rejected value keeps what was stored before it: the text and x.
  Text r(L"old", CTPoint<double>(7, 7));
  // A nonzero code therefore does not mean an unchanged object: the anchor goes from (7, 7) to (1,
  // 7).
  EXPECT_EQ(paramsCode("x 1 y nope text new", r), 3);
  EXPECT_EQ(r.getValue(), "new");
  EXPECT_EQ(r.getAnchor(), CTPoint<double>(1, 7));
  ASSERT_TRUE(VectorCommandFactory::make("Text"));
}
