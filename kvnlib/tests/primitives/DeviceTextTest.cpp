// The device text: line counting, wrapping and fitting, the box its lines
// cover, its vector drawing (font commands, clip, line positions by
// alignment), the node height it needs, and its journal record.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "PrimitivesSupport.h"
#include "Penrune/ConvertPix.h"
#include "Penrune/FontCommands.h"
#include "Penrune/TextCommand.h"
#include "Penrune/TextInfo.h"
#include "Penrune/TextOut.h"
#include "kvnlib/primitives/CDeviceNode.h"
#include "kvnlib/primitives/CDeviceText.h"
#include "kvnlib/primitives/TextWrapCache.h"
#include "kvnlib/tests/model/JournalFixture.h"
#include "platform/win/LogFont.h"

using prims_test::Names;
using prims_test::NewQueue;
using prims_test::Points;
using prims_test::TextOf;

namespace {

constexpr double kTextPixel = 1.0 / 96;

LOGFONTA Font(const char* face, int points) {
  LOGFONTA f{};
  f.lfHeight = points;
  f.lfWeight = 400;
  SetLogFontFaceName(f, face);
  return f;
}

class DeviceTextTest : public JournalTest {
 protected:
  static void Style(CDeviceText& text, DIRECTION alignment = DIR_LEFT) {
    const LOGFONTA font = Font("Liberation Sans", 12);
    text.SetFont(&font);
    text.SetColor(RGB(0, 0, 128));
    text.SetAlignment(alignment);
  }

  // The MoveTo points that place the lines (after the clip path).
  static std::vector<CTPoint<double>> LineStarts(Penrune::VectorQueue& q) {
    std::vector<CTPoint<double>> starts;
    const auto names = Names(q);
    const auto points = Points(q);
    // The clip path holds the first five points.
    for (std::size_t i = 5; i < points.size(); ++i) starts.push_back(points[i]);
    return starts;
  }
};

// A wrap's answer (its line count, rectangle and lines) is the expected one,
// bit for bit.
template <class Lines, class ExpectedLines>
void ExpectSameWrap(int count, const CTRect<double>& r, const Lines& lines, int expectedCount,
                    const CTRect<double>& expected, const ExpectedLines& expectedLines) {
  EXPECT_EQ(count, expectedCount);
  EXPECT_EQ(r.left, expected.left);
  EXPECT_EQ(r.top, expected.top);
  EXPECT_EQ(r.right, expected.right);
  EXPECT_EQ(r.bottom, expected.bottom);
  ASSERT_EQ(lines.Length(), expectedLines.Length());
  for (int k = 0; k < lines.Length(); ++k) {
    EXPECT_EQ(lines[k].First(), expectedLines[k].First());
    EXPECT_EQ(lines[k].Last(), expectedLines[k].Last());
    EXPECT_EQ(lines[k].Width(), expectedLines[k].Width());
    EXPECT_EQ(lines[k].Height(), expectedLines[k].Height());
  }
}

}  // namespace

TEST_F(DeviceTextTest, MinimumLineCountCountsLines) {
  const std::pair<const char*, int> cases[] = {
      {"", 1},       {"a", 1},           {"a\r\nb", 2},       {"a\nb\n", 2},       {"a\r\nb\r\nc", 3},
      {"a\rb", 2},   {"a\r\n\r\nb", 2},  {"\r\na", 1},        {"\n\n", 1},         {"one line only", 1},
  };
  for (auto [text, lines] : cases) {
    CDeviceText t;
    t.SetText(text);
    EXPECT_EQ(t.GetMinLineCount(), lines) << "[" << text << "]";
  }
}

TEST_F(DeviceTextTest, WrapsIntoLinesAndKeepsAWidthThatBarelyChanged) {
  CDeviceText text;
  Style(text);
  text.SetText("alpha beta gamma delta epsilon zeta");
  const CTRect<double> wide(1, 1, 9, 1);
  text.PrepareRect(&wide, 0);
  EXPECT_EQ(text.GetLines().Length(), 1);
  EXPECT_LT(text.right, 9);  // the width of the line, not the room given
  EXPECT_NEAR(text.bottom - text.top, text.LineHeight(), 1e-9);

  // Wrapped into exactly the width it took: the right edge stays.
  const double used = text.right - text.left;
  CTRect<double> again(1, 1, 1 + used + 0.01, 1);
  CDeviceText::WordWrap(text.GetExpandedText().c_str(), text.GetFont(), false, 0, &again, nullptr, true);
  EXPECT_DOUBLE_EQ(again.right, 1 + used + 0.01);

  const CTRect<double> narrow(0, 0, 0.9, 0);
  text.PrepareRect(&narrow, 0);
  EXPECT_GE(text.GetLines().Length(), 3);
  EXPECT_NEAR(text.bottom - text.top, text.GetLines().Length() * text.LineHeight(), 1e-6);
  // The lines cover the text from start to end, in order.
  const auto& lines = text.GetLines();
  EXPECT_EQ(lines[0].First(), 0);
  EXPECT_EQ(lines[lines.Length() - 1].Last(), static_cast<int>(text.GetText().size()) - 1);
  for (int i = 1; i < lines.Length(); ++i) EXPECT_GT(lines[i].First(), lines[i - 1].Last());
}

TEST_F(DeviceTextTest, TooManyLinesWrapAgainAsWideAsAllOfThem) {
  CDeviceText text;
  Style(text);
  text.SetText("one two three four");
  CTRect<double> r(0, 0, 0.01, 0);  // every word on a line of its own
  TEXTOUT::CLineDescCollection lines;
  CDeviceText::WordWrap(text.GetText().c_str(), text.GetFont(), false, 0, &r, &lines, true);
  ASSERT_EQ(lines.Length(), 4);
  const double oneWide = r.right - r.left;

  CTRect<double> limited(0, 0, 0.01, 0);
  CDeviceText::WordWrap(text.GetText().c_str(), text.GetFont(), false, 2, &limited, &lines, true);
  EXPECT_LE(lines.Length(), 2);
  EXPECT_GT(limited.right - limited.left, oneWide);
  EXPECT_LE(limited.right - limited.left, 4 * oneWide + 1e-9);
}

TEST_F(DeviceTextTest, FitTest) {
  CDeviceText text;
  Style(text);
  text.SetText("fits or not");
  const CTRect<double> room(0, 0, 5, 2);
  text.PrepareRect(&room, 0);
  const CTRect<double> r(text.left, text.top, text.right, text.bottom);
  struct Case {
    const char* what;
    CTRect<double> rect;
    bool checkHeight, rewrap;
    int maxLines;
    bool fits;
  };
  const double w = r.right - r.left, h = r.bottom - r.top;
  const Case cases[] = {
      {"its own box", r, true, false, 0, true},
      {"narrower by less than a pixel", {0, 0, w - kTextPixel / 2, h}, true, false, 0, true},
      {"narrower by a pixel", {0, 0, w - 1.01 * kTextPixel, h}, true, false, 0, false},
      {"lower by a pixel, height checked", {0, 0, w, h - 1.01 * kTextPixel}, true, false, 0, false},
      {"lower by a pixel, height not checked", {0, 0, w, h - 1.01 * kTextPixel}, false, false, 0, true},
      {"rewrap ignores the height", {0, 0, w, 0.01}, true, true, 0, true},
      {"rewrap into two lines, one allowed", {0, 0, w * 0.7, 1}, false, true, 1, false},
      {"rewrap into two lines, two allowed", {0, 0, w * 0.7, 1}, false, true, 2, true},
  };
  for (const Case& c : cases)
    EXPECT_EQ(text.CanFitInRect(c.rect, c.checkHeight, c.rewrap, c.maxLines, false), c.fits) << c.what;
  CDeviceText empty;
  Style(empty);
  EXPECT_FALSE(empty.CanFitInRect(room, false, false, 0, false));  // an empty box fits nowhere
}

TEST_F(DeviceTextTest, MeasuresWithAndWithoutFont) {
  CDeviceText bare;
  EXPECT_EQ(bare.LineHeight(), 0.25);
  EXPECT_EQ(bare.SpaceSize().cx, 0);
  CDeviceText text;
  Style(text);
  EXPECT_GT(text.LineHeight(), 12.0 / 72);  // above the font's size, below twice it
  EXPECT_LT(text.LineHeight(), 24.0 / 72);
  EXPECT_GT(text.SpaceSize().cx, 0);
}

TEST_F(DeviceTextTest, AlignmentPlacesLinesAndTheirBox) {
  struct Case {
    DIRECTION alignment;
    double offset;  // of the line in the free width
  };
  for (const Case& c : {Case{DIR_LEFT, 0}, Case{DIR_NONE, 0}, Case{DIR_RIGHT, 1}, Case{DIR_CENTER, 0.5}}) {
    CDeviceText text;
    Style(text, c.alignment);
    text.SetText("Centre");
    const CTRect<double> r(1, 1, 4, 2);
    text.PrepareRect(&r, 0);
    text.SetRect(1, 1, 4, 2);  // more room than the line needs
    const double w = Penrune::ConvertPix::PixToInch(text.GetLines()[0].Width(), Penrune::AXIS_X);
    const double x = 1 + c.offset * (3 - w);
    auto q = text.asVector(false);
    const auto starts = LineStarts(*q);
    ASSERT_EQ(starts.size(), 1u) << c.alignment;
    EXPECT_NEAR(starts[0].x, x, 1e-9) << c.alignment;
    const CTRect<double> box = text.GetTextRect();
    EXPECT_NEAR(box.left, x - 2 * kTextPixel, 1e-9) << c.alignment;
    EXPECT_NEAR(box.right, x + w + 2 * kTextPixel, 1e-9) << c.alignment;
  }
  // A text without alignment looks like a left-aligned one and compares so.
  CDeviceTextProperties none, left, centre;
  none.SetAlignment(DIR_NONE);
  left.SetAlignment(DIR_LEFT);
  centre.SetAlignment(DIR_CENTER);
  EXPECT_TRUE(none == left);
  EXPECT_FALSE(none == centre);
}

TEST_F(DeviceTextTest, LinesAreCentredVerticallyButNeverAboveTheTop) {
  CDeviceText text;
  Style(text);
  text.SetText("one\ntwo\nthree");
  const CTRect<double> r(0, 0, 3, 0);
  text.PrepareRect(&r, 0);
  ASSERT_EQ(text.GetLines().Length(), 3);
  const double h = text.LineHeight();
  struct Case {
    double height, first;
  };
  for (const Case& c : {Case{1.0, (1.0 - 3 * h) / 2}, Case{0.3, 0.0}}) {
    text.SetRect(0, 0, 3, c.height);
    const auto starts = LineStarts(*text.asVector(false));
    ASSERT_EQ(starts.size(), 3u);
    for (int i = 0; i < 3; ++i) EXPECT_NEAR(starts[i].y, c.first + i * h, 1e-9) << c.height;
  }
}

TEST_F(DeviceTextTest, FontCommandsAndClip) {
  CDeviceText text;
  LOGFONTA font = Font("", 10);
  font.lfItalic = 1;
  text.SetFont(&font);
  const unsigned long alt = RGB(200, 0, 0);
  text.SetColor(RGB(0, 0, 200));
  text.SetAltColor(&alt);
  text.SetText("x");
  text.PrepareRect(nullptr, 0);
  auto q = text.asVector(false);
  const auto names = Names(*q);
  const std::vector<std::string> head(names.begin(), names.begin() + 10);
  EXPECT_EQ(head, (std::vector<std::string>{"SetRGB", "SetFontFace", "SetFontEscapement", "SetFontHeight",
                                            "SetFontItalic", "SetFontOrientation", "SetFontStrikeOut",
                                            "SetFontUnderline", "SetFontWeight", "SetFontWidth"}));
  EXPECT_EQ(names.back(), "ClearPath");
  const std::string form = TextOf(*q);
  EXPECT_NE(form.find("Arial"), std::string::npos);  // an empty face name
  EXPECT_NE(form.find("Clip"), std::string::npos);
  // The alternate colour wins.
  EXPECT_EQ(form.find("SetRGB"), form.find("SetRGB r 0.784314"));

  CDeviceText none;
  EXPECT_EQ(none.asVector(false)->num_commands(), 0);  // no text, nothing drawn
  none.SetText("plain");
  none.PrepareRect(nullptr, 0);
  EXPECT_EQ(Names(*none.asVector(false)).front(), "MoveTo");  // no colour, no font: clip first
}

TEST_F(DeviceTextTest, DrawingTheSameTextAgainReusesItsCommandsAndAnyChangeDrawsAfresh) {
  // Wrapped into a two-inch area, then given the whole width back so that
  // the alignment shows.
  auto make = [](CDeviceText& t) {
    Style(t);
    t.SetText("Harvest festival");
    CTRect<double> area(1, 1, 3, 2);
    t.PrepareRect(&area, 0);
    t.right = 3;
  };
  CDeviceText text;
  make(text);
  const std::string first = TextOf(*text.asVector(false));
  auto sameCommands = [&] {
    auto a = text.asVector(false);
    auto b = text.asVector(false);
    return a->num_commands() == b->num_commands() && a->num_commands() > 0 && a->command(0) == b->command(0) &&
           a->command(a->num_commands() - 1) == b->command(b->num_commands() - 1);
  };
  EXPECT_TRUE(sameCommands());
  EXPECT_EQ(TextOf(*text.asVector(false)), first);

  // Each change draws what a fresh text would draw.
  const unsigned long red = RGB(200, 0, 0);
  const LOGFONTA bigger = Font("Liberation Sans", 14);
  const std::vector<std::pair<const char*, std::function<void(CDeviceText&)>>> changes = {
      {"moved", [](CDeviceText& t) { t.OffsetRect(0.5, 0.25); }},
      {"text", [](CDeviceText& t) { t.SetText("Harvest fair"); t.PrepareRect(nullptr, 0); }},
      {"colour", [](CDeviceText& t) { t.SetColor(RGB(0, 128, 0)); }},
      {"alternate colour", [&](CDeviceText& t) { t.SetAltColor(&red); }},
      {"font", [&](CDeviceText& t) { t.SetFont(&bigger); }},
      {"alignment", [](CDeviceText& t) { t.SetAlignment(DIR_RIGHT); }},
      {"lines", [](CDeviceText& t) { CTRect<double> narrow(1, 1, 1.6, 3); t.PrepareRect(&narrow, 0); }},
  };
  for (const auto& [what, change] : changes) {
    SCOPED_TRACE(what);
    CDeviceText changed;
    make(changed);
    (void)changed.asVector(false);  // drawn once as it was
    change(changed);
    CDeviceText fresh(changed);  // a copy draws from scratch
    const std::string redrawn = TextOf(*changed.asVector(false));
    EXPECT_EQ(redrawn, TextOf(*fresh.asVector(false)));
    EXPECT_NE(redrawn, first);
  }
}

TEST_F(DeviceTextTest, NodeHeightForTheWrappedText) {
  CDeviceNode node;
  node.SetRect(0, 0, 2, 0.2);
  node.SetNodeType(NODE_BOX);
  CDeviceText text;
  Style(text);
  text.SetText("one two three four five six seven eight nine ten");
  text.WrapToNode(node, 0, false);
  const int n = text.GetLines().Length();
  ASSERT_GE(n, 2);
  const double h = text.LineHeight(), pad = 6 * kTextPixel;
  EXPECT_NEAR(node.ComputeRequiredHeight(text, 0, 0), n * h + pad, 1e-9);
  EXPECT_NEAR(node.ComputeRequiredHeight(text, n + 2, 0), (n + 2) * h + pad, 1e-9);
  EXPECT_NEAR(node.ComputeRequiredHeight(text, 0, 1), h + pad, 1e-9);
  node.SetHeightToDevTextHeight(text, 0, 0);
  EXPECT_NEAR(node.bottom - node.top, n * h + pad + kTextPixel, 1e-9);
  // Wrapped into the node's inner area, the text stays inside it.
  const CTRect<double> inner = node.GetInnerTextArea();
  EXPECT_GE(text.left, inner.left - 1e-9);
  EXPECT_LE(text.right, inner.right + 1e-9);
  text.WrapToNode(node, 0, true);
  EXPECT_NEAR(text.right, inner.right, 1e-9);  // grown to the area's width
  CDeviceText empty;
  EXPECT_NEAR(node.ComputeRequiredHeight(empty, 0, 0), 0.25, 1e-12);  // never below one line
}

TEST_F(DeviceTextTest, JournalRoundTrip) {
  struct Case {
    bool journalText;
  };
  for (const Case& c : {Case{true}, Case{false}}) {
    CDeviceText text(false, c.journalText);
    Style(text, DIR_RIGHT);
    text.SetText("written\nback");
    const CTRect<double> r(0.5, 0.5, 3, 1);
    text.PrepareRect(&r, 0);
    text.set_allow_break_word(true);
    const unsigned long alt = 0x123456;
    text.SetAltColor(&alt);
    ASSERT_TRUE(text.jwrite(JOURNAL_OPERATIONS::ChangeBefore));

    CDeviceText back(false, c.journalText);
    back.SetText("kept when the text is not journaled");
    ASSERT_TRUE(prims_test::ReadBack(back)) << c.journalText;
    EXPECT_EQ(back.GetText(), c.journalText ? "written\nback" : "kept when the text is not journaled");
    EXPECT_TRUE(static_cast<const CDeviceTextProperties&>(back) == text);
    EXPECT_EQ(back.GetAltColor(), text.GetAltColor());
    EXPECT_TRUE(back.allow_break_word());
    EXPECT_EQ(back.right, text.right);
    ASSERT_EQ(back.GetLines().Length(), 2);
    EXPECT_EQ(back.GetLines().GetMaxHeight(), text.GetLines().GetMaxHeight());
    EXPECT_EQ(back.GetLines()[1].First(), text.GetLines()[1].First());
    EXPECT_EQ(back.GetLines()[1].Width(), text.GetLines()[1].Width());
    if (c.journalText) {
      EXPECT_EQ(TextOf(*back.asVector(false)), TextOf(*text.asVector(false)));
    }
  }
}

TEST_F(DeviceTextTest, TextsAsApproved) {
  auto page = NewQueue();
  const char* body = "Wrapped text in a node: several words that take more than one line.";
  struct Box {
    DIRECTION alignment;
    const char* text;
    NODE_TYPE type;
  };
  const Box boxes[] = {
      {DIR_LEFT, body, NODE_BOX},        {DIR_CENTER, body, NODE_ROUNDED7},   {DIR_RIGHT, body, NODE_BEVEL_60_90},
      {DIR_NONE, "No alignment\nis left", NODE_BOX}, {DIR_CENTER, "First\r\nSecond\r\nThird", NODE_DOUBLE_ARROW},
      {DIR_LEFT, "Clipped: this text is far too long for its little box", NODE_TRAIL_ARROW},
  };
  for (std::size_t i = 0; i < std::size(boxes); ++i) {
    const double x = 0.15 + static_cast<double>(i % 3) * 2.0, y = 0.15 + static_cast<double>(i / 3) * 1.0;
    CDeviceNode node;
    node.SetRect(x, y, x + 1.8, y + 0.8);
    node.SetNodeType(boxes[i].type);
    const unsigned long grey = RGB(90, 90, 90);
    const CPenStyle pen(0, 1.0 / 96);
    const CFillStyle fill(RGB(235, 240, 250));
    node.SetFgColor(&grey);
    node.SetFgStyle(&pen);
    node.SetFill(&fill, false);
    CDeviceText text;
    Style(text, boxes[i].alignment);
    text.SetText(boxes[i].text);
    text.WrapToNode(node, 0, true);
    // Each box draws into a queue of its own, as chart objects do, so the
    // text's clip ends with it.
    auto box = NewQueue();
    node.asVector(box, 0);
    text.asVector(box, false);
    page->insert(box, -1);
  }
  prims_test::ExpectGolden(*page, "device_texts", CTRect<double>(0, 0, 6.2, 2.2));
}

// A remembered wrap gives exactly what wrapping in place gives (lines and
// rectangle, to the last bit), wherever the rectangle lies; a change of
// width, font or breaking rule is a wrap of its own.
TEST_F(DeviceTextTest, RememberedWrapsEqualFreshWrapsWhereverTheRectangleLies) {
  const LOGFONTA font = Font("Liberation Sans", 10);
  const LOGFONTA bold = [&] { LOGFONTA f = font; f.lfWeight = 700; return f; }();
  const char* text = "Founding of the Abbey of Cluny in Burgundy, Sept. 910";
  struct Case {
    CTRect<double> rect;
    const LOGFONTA* font;
    bool breakWords;
  };
  const std::vector<Case> cases = {
      {{0, 0, 1.5, 0}, &font, false},          {{3.1234567, 9.87654321, 4.6234567, 9.9}, &font, false},
      {{-2.7182818, 1e3 / 7, -1.2182818, 0}, &font, false}, {{1, 1, 1.2, 1}, &font, true},
      {{1, 1, 1.2, 1}, &font, false},          {{5.55, 0.3, 7.05, 0.3}, &bold, false},
      {{0.1, 0.2, 20, 0.2}, &font, false},
  };
  // In place, by the text layer itself.
  auto fresh = [&](const Case& c, CTRect<double>& r, TEXTOUT::CLineDescArray& lines) {
    Penrune::TextInfo info(*c.font);
    CTRect<double> pixels;
    Penrune::ConvertPix::InchToPix(c.rect, pixels);
    TEXTOUT::word_wrap(info.initializeDC(), text, static_cast<long>(std::strlen(text)), pixels, true, c.breakWords,
                       &lines, true);
    info.restoreDC();
    r = c.rect;
    r.bottom = r.top + Penrune::ConvertPix::PixToInch(pixels.bottom - pixels.top, Penrune::AXIS_Y);
    r.right = r.left + Penrune::ConvertPix::PixToInch(pixels.right - pixels.left, Penrune::AXIS_X);
  };
  TextWrapCache::Instance().Clear();
  for (int pass = 0; pass < 2; ++pass) {  // the first wraps, the second finds
    for (std::size_t i = 0; i < cases.size(); ++i) {
      SCOPED_TRACE(testing::Message() << "case " << i << " pass " << pass);
      const Case& c = cases[i];
      CTRect<double> expected;
      TEXTOUT::CLineDescArray expectedLines;
      fresh(c, expected, expectedLines);
      CTRect<double> r = c.rect;
      TEXTOUT::CLineDescCollection lines;
      // maxLines 0 and a width kept by the slack rule both stay out of the
      // way: compare against the raw wrap with the same final steps.
      const int n = CDeviceText::WordWrap(text, c.font, c.breakWords, 0, &r, &lines, true);
      if (std::fabs(expected.Width() - c.rect.Width()) < 0.015) expected.right = c.rect.right;
      expected = expected.AbsSize();
      ExpectSameWrap(n, r, lines, expectedLines.Length(), expected, expectedLines);
    }
    // Every case is a wrap of its own except the two places of the same
    // width and font (1.5 inches at two origins may round apart; at most
    // one entry per case).
    EXPECT_LE(TextWrapCache::Instance().Size(), cases.size());
    EXPECT_GE(TextWrapCache::Instance().Size(), cases.size() - 2);
  }
}

namespace {

// Texts of every kind a chart wraps: empty, line breaks alone, blanks,
// long and short words, breaking characters, UTF-8, macros.
std::vector<std::string> VariedDeviceTexts() {
  const std::vector<std::string> parts = {
      "",        "\r\n",  "\n",         "\r",          " ",          "  ",         "Battle",     "of",
      "Hastings", "1066", "-",          ",",           "; ",         "?",          "/",          "\\",
      "Ünïcödé", "日本語", "\xC3",       "\xE9t\xE9",   "@TODAY",     "@",          "@@KVNWRAP",  "x@y",
      "Supercalifragilisticexpialidocious", "a-b-c-d-e-f", "\t", "Jan. 1, 2020 – Dec. 31, 2021"};
  std::vector<std::string> texts = {"", "\r\n", "\n\n\r", "\r\r", " ", "\r\n \r\n"};
  std::uint32_t seed = 12345;
  const auto next = [&seed](std::uint32_t n) {
    seed = seed * 1664525u + 1013904223u;
    return (seed >> 8) % n;
  };
  while (texts.size() < 320) {
    std::string text;
    const std::uint32_t words = next(12);
    for (std::uint32_t w = 0; w < words; ++w) {
      text += parts[next(static_cast<std::uint32_t>(parts.size()))];
      if (next(3) != 0) text += ' ';
    }
    texts.push_back(text);
  }
  return texts;
}

const char* DeviceTextMacroValue(const char*, void* user) { return static_cast<const char*>(user); }

}  // namespace

// Wrapping takes the remembered wrap, or no measuring at all for a text of
// line breaks alone; either way the lines and rectangle are those the text
// layer gives in place, for every text, font, width and breaking rule.
TEST_F(DeviceTextTest, WrapsOfVariedTextsEqualTheTextLayersOwn) {
  const std::vector<LOGFONTA> fonts = {Font("Liberation Sans", 10), Font("Liberation Serif", 14),
                                       [] { LOGFONTA f = Font("Liberation Sans", 8); f.lfWeight = 700; f.lfItalic = 1; return f; }()};
  const std::vector<double> widths = {0, 0.05, 0.4, 1.25, 3.0};
  const std::vector<std::string> texts = VariedDeviceTexts();
  TextWrapCache::Instance().Clear();
  for (int pass = 0; pass < 2; ++pass) {  // the first wraps, the second finds
    for (std::size_t i = 0; i < texts.size(); ++i) {
      const std::string& text = texts[i];
      const LOGFONTA& font = fonts[(i / 8) % fonts.size()];  // runs in one font, then another
      const double width = widths[(i / fonts.size() + static_cast<std::size_t>(pass)) % widths.size()];
      const bool breakWords = (i / 7) % 2 == 1;
      const bool trim = i % 5 != 0;
      SCOPED_TRACE(testing::Message() << "text " << i << " pass " << pass << " '" << text << "'");
      const CTRect<double> start(0.5, 0.25, 0.5 + width, 0.25);
      CTRect<double> pixels;
      Penrune::ConvertPix::InchToPix(start, pixels);
      const double pixelWidth = pixels.right - pixels.left;
      CTRect<double> origin(0, 0, pixelWidth, 0);
      TEXTOUT::CLineDescArray expectedLines;
      Penrune::TextInfo info(font);
      const int expectedCount = TEXTOUT::word_wrap(info.initializeDC(), text.c_str(), static_cast<long>(text.size()),
                                                   origin, true, breakWords, &expectedLines, trim);
      info.restoreDC();
      CTRect<double> expected = start;
      expected.bottom = expected.top + Penrune::ConvertPix::PixToInch(origin.bottom, Penrune::AXIS_Y);
      expected.right = expected.left + Penrune::ConvertPix::PixToInch(origin.right, Penrune::AXIS_X);
      if (std::fabs(expected.Width() - start.Width()) < 0.015) expected.right = start.right;
      expected = expected.AbsSize();

      CTRect<double> r = start;
      TEXTOUT::CLineDescCollection lines;
      const int n = CDeviceText::WordWrap(text.c_str(), &font, breakWords, 0, &r, &lines, trim);
      ExpectSameWrap(n, r, lines, expectedCount, expected, expectedLines);
    }
  }
}

// A text's expansion is the macro parser's expansion of it, for texts with
// and without the prefix, known and unknown macros, and with unknown
// macros left alone or replaced.
TEST_F(DeviceTextTest, ExpansionOfVariedTextsEqualsTheParsersOwn) {
  const CSzFuncParser saved = CDeviceText::FuncParser;
  CDeviceText::FuncParser.AddSzFunction("TODAY", &DeviceTextMacroValue, const_cast<char*>("18 Dec 2026"));
  const std::vector<std::string> texts = VariedDeviceTexts();
  for (int round = 0; round < 2; ++round) {
    if (round == 1) CDeviceText::FuncParser.AddSzFunction("", &DeviceTextMacroValue, const_cast<char*>("?"));
    CDeviceText expanding(true, true);
    CDeviceText plain(false, true);
    for (std::size_t i = 0; i < texts.size(); ++i) {
      SCOPED_TRACE(testing::Message() << "text " << i << " round " << round << " '" << texts[i] << "'");
      expanding.SetText(texts[i].c_str());
      EXPECT_EQ(expanding.GetText(), texts[i]);
      EXPECT_EQ(expanding.GetExpandedText(), CDeviceText::FuncParser.Expand(texts[i]));
      plain.SetText(texts[i].c_str());
      EXPECT_EQ(plain.GetExpandedText(), texts[i]);
    }
  }
  CDeviceText::FuncParser = saved;
}

// Each drawn line is the wide form of its stretch of the text, whether
// the line is the whole text (drawn from the text's own wide form) or only
// some of it, for 320 varied texts wrapped in several widths.
TEST_F(DeviceTextTest, DrawnLinesAreTheirStretchesOfTheText) {
  const std::vector<std::string> texts = VariedDeviceTexts();
  const std::vector<double> widths = {0.05, 0.4, 1.25, 6.0};
  int whole = 0, broken = 0;
  for (std::size_t i = 0; i < texts.size(); ++i) {
    for (double width : widths) {
      SCOPED_TRACE(testing::Message() << "text " << i << " width " << width << " '" << texts[i] << "'");
      CDeviceText text;
      Style(text);
      text.SetText(texts[i].c_str());
      const CTRect<double> r(0.5, 0.25, 0.5 + width, 0.25);
      text.PrepareRect(&r, 0);
      const std::wstring wide = TEXTOUT::Char2WChar(text.GetExpandedText().c_str(), -1);
      std::vector<std::wstring> expected;
      for (int k = 0; k < text.GetLines().Length(); ++k) {
        const int first = std::max(text.GetLines()[k].First(), 0);
        const int last = std::min(text.GetLines()[k].Last(), static_cast<int>(wide.size()) - 1);
        if (last < first) continue;
        expected.push_back(wide.substr(static_cast<std::size_t>(first), static_cast<std::size_t>(last - first + 1)));
        (expected.back().size() == wide.size() ? whole : broken) += 1;
      }
      auto q = text.asVector(false);
      std::vector<std::wstring> drawn;
      for (int k = 0; k < q->num_commands(); ++k)
        if (auto* t = dynamic_cast<Penrune::Text*>(q->command(k).get()))
          drawn.push_back(t->text() ? *t->text() : std::wstring());
      EXPECT_EQ(drawn, expected);
    }
  }
  // Both kinds of line were drawn many times.
  EXPECT_GT(whole, 200);
  EXPECT_GT(broken, 200);
}

// A text handed over whole reads as the same text set from its C string:
// the text and its expansion, with and without macros, for 320 varied
// texts and texts with a NUL inside.
TEST_F(DeviceTextTest, ATextHandedOverReadsAsItsCString) {
  std::vector<std::string> texts = VariedDeviceTexts();
  for (std::size_t i = 0; i < 40; ++i) {
    std::string withNul = texts[i * 7 % texts.size()];
    withNul.insert(withNul.size() / 2, 1, '\0');
    withNul += "after";
    texts.push_back(withNul);
  }
  texts.push_back(std::string(1, '\0'));
  for (bool expand : {false, true}) {
    for (std::size_t i = 0; i < texts.size(); ++i) {
      SCOPED_TRACE(testing::Message() << "text " << i << " expand " << expand);
      CDeviceText fromCString(expand, true), handedOver(expand, true);
      handedOver.SetText("what was there before");
      fromCString.SetText(texts[i].c_str());
      handedOver.SetText(std::string(texts[i]));
      EXPECT_EQ(handedOver.GetText(), fromCString.GetText());
      EXPECT_EQ(handedOver.GetExpandedText(), fromCString.GetExpandedText());
      EXPECT_EQ(handedOver.HasText(), fromCString.HasText());
    }
  }
}
