// Text boxes, titles and footers: the back and where the text goes, the
// drawing (text form and picture), splitting a wrapped cell at a height,
// the generic properties with their undo images, and the journal image.
#include <gtest/gtest.h>

#include <memory>
#include <sstream>
#include <string>

#include "Penrune/BmpPainter.h"
#include "Penrune/VectorQueue.h"
#include "Penrune/VectorQueueWriter.h"
#include "kvnlib/objects/CGAnnotation.h"
#include "kvnlib/objects/CGBackground.h"
#include "kvnlib/objects/CGEVENT.h"
#include "kvnlib/objects/CGTodayLine.h"
#include "platform/gdiplus/Bitmap.h"
#include "platform/gdiplus/DeviceContext.h"
#include "platform/win/LogFont.h"
#include "testsupport/GoldenImage.h"
#include "testsupport/GoldenText.h"
#include "testsupport/LibraryFixture.h"

namespace {

std::string TextBoxData(const std::string& name) { return std::string(KVN_TEST_DATA_DIR) + "/" + name; }

// The writer takes its queue through init, so init has to come before write. The text is gathered
// in a string stream and returned, which lets one drawing be compared with a golden file or with
// another drawing.
std::string TextBoxQueueText(Penrune::VectorQueue& queue) {
  std::ostringstream out;
  Penrune::VectorQueueWriter writer;
  writer.init(&queue);
  writer.write(out);
  return out.str();
}

// The point size goes into lfHeight as given, with no sign change or conversion to pixels. The
// structure is zeroed first, so the fields not set here have a defined value.
LOGFONTA Arial(int points) {
  LOGFONTA font{};
  font.lfHeight = points;
  font.lfWeight = 400;
  SetLogFontFaceName(font, "Arial");
  return font;
}

// Two values of the scalar kinds are the same kind and value.
bool SameScalar(const PropertyType& a, const PropertyType& b) {
  // A pair is compared only when the same accessor answers on both sides. Two unset values
  // therefore count as different, and so do two fonts, which is why callers check IsSet and AsFont
  // before asking. Doubles are compared exactly, so this suits values stored and read back, not
  // computed ones.
  if (a.AsInt() && b.AsInt()) return *a.AsInt() == *b.AsInt();
  if (a.AsDouble() && b.AsDouble()) return *a.AsDouble() == *b.AsDouble();
  if (a.AsBool() && b.AsBool()) return *a.AsBool() == *b.AsBool();
  return false;
}

// Dress sets only the look and the text. The rectangle, wrapping and alignment stay with each
// test, because a box may be dressed before or after it gets its place.
class TextBoxes : public kvn::test::LibraryFixture {
 protected:
  // A rounded box with a pale fill and a dark outline around an Arial
  // 10-point text.
  static void Dress(CGAnnotation& box, const char* text) {
    const LOGFONTA font = Arial(10);
    box.Text().SetFont(&font);
    box.Text().SetColor(RGB(20, 30, 90));
    box.Text().SetText(text);
    box.Node().SetNodeType(NODE_ROUNDED7);
    const unsigned long outline = RGB(40, 60, 120);
    box.Node().SetFgColor(&outline);
    // Lengths are in inches here, so a pen of 1.5 points is 1.5 / 72, about 0.021.
    const CPenStyle pen(CPenStyle::SOLID, 1.5 / 72);
    box.Node().SetFgStyle(&pen);
    CFillStyle fill;
    fill.SetKind(CFillStyle::SOLID);
    fill.SetColor1(RGB(230, 238, 250));
    box.Node().SetFill(&fill, false);
  }
};

}  // namespace

// Checks when a box has a visible back and where updateShape puts its text for each alignment. The
// expected positions come from the node's inner text area, so they follow the padding of the
// rounded shape instead of fixed numbers.
TEST_F(TextBoxes, BackAndTextPlacement) {
  CGAnnotation bare;
  bare.SetRect(1, 1, 3, 2);
  bare.Text().SetText("plain");
  EXPECT_FALSE(bare.IsBackVisible());
  bare.Node().SetNodeType(NODE_BOX);  // a shape alone draws no back
  EXPECT_FALSE(bare.IsBackVisible());
  // With no back to pad it, the text takes the box's own rectangle, here from 1 on the left to 2
  // at the bottom.
  bare.UpdateVisibleText();
  EXPECT_EQ(bare.Text().left, 1);
  EXPECT_EQ(bare.Text().bottom, 2);
  // A box without a visible back still hands out a queue. It is empty rather than null, so the
  // result can be dereferenced.
  auto hull = bare.getHull();
  EXPECT_EQ(hull->num_commands(), 0);

  CGAnnotation box;
  box.SetRect(1, 1, 4, 2.5);
  Dress(box, "Short");
  EXPECT_TRUE(box.IsBackVisible());
  // WrapText returns the area the text needs, starting at the box's left edge. One short word
  // needs less than the 3 units of width available, so the right edge falls short of 4.
  const CTRect<double> needed = box.WrapText();
  EXPECT_EQ(needed.left, 1);
  EXPECT_LT(needed.right, 4);
  const CTRect<double> inner = box.Node().GetInnerTextArea();
  // The size is read after WrapText, since wrapping fixes the text's extent. Every expected
  // position below is built from it.
  const double w = box.Text().Width(), h = box.Text().Height();
  struct Case {
    DIRECTION horizontal, vertical;
    double left, top;
  } cases[] = {
      {DIR_CENTER, DIR_CENTER, inner.left + (inner.Width() - w) / 2, inner.top + (inner.Height() - h) / 2},
      {DIR_LEFT, DIR_TOP, inner.left, inner.top},
      {DIR_RIGHT, DIR_BOTTOM, inner.right - w, inner.bottom - h},
  };
  for (const Case& c : cases) {
    // The text is moved by updateShape, not checked right after SetAlignment. The same box runs
    // through all the cases, so each result must depend on the new alignment alone and not on
    // where the last case left the text. The width must not change on the way.
    box.SetAlignment(c.horizontal, c.vertical);
    box.updateShape();
    EXPECT_NEAR(box.Text().left, c.left, 1e-12) << c.horizontal;
    EXPECT_NEAR(box.Text().top, c.top, 1e-12) << c.vertical;
    EXPECT_NEAR(box.Text().Width(), w, 1e-12);
  }
  // The calculated size is the text plus the padding on both sides, not the size of the box, which
  // is larger here.
  const CTRect<double> pad = box.Node().GetInnerTextPadding();
  EXPECT_NEAR(box.GetCalculatedWidth(), w + pad.left + pad.right, 1e-12);
  EXPECT_NEAR(box.GetCalculatedHeight(), h + pad.top + pad.bottom, 1e-12);

  // A text wider than its area keeps its left edge on the area's.
  box.Text().SetRect(0, 0, 10, h);
  // Plain centring would start the text outside the box: even with the full box width of 3, the
  // shift is (3 - 10) / 2 = -3.5. The shift must be held at zero, so the overflow goes to the
  // right.
  box.SetAlignment(DIR_CENTER, DIR_CENTER);
  box.updateShape();
  EXPECT_EQ(box.Text().left, inner.left);
}

// Compares the text form of each box by itself, then paints both from one shared page. A
// difference in the text file points to the drawing commands, while one in the picture alone
// points to the painting.
TEST_F(TextBoxes, DrawnAsApproved) {
  CGAnnotation box;
  box.SetRect(0.25, 0.25, 2.25, 1.25);
  Dress(box, "Quarterly review of the northern line extension");
  CTRect<double> needed = box.WrapText();
  box.SetAlignment(DIR_LEFT, DIR_CENTER);
  CGTitle title;
  title.SetRect(2.5, 0.25, 4.5, 0.75);
  const LOGFONTA big = Arial(14);
  title.Text().SetFont(&big);
  title.Text().SetText("Timeline 2026");
  title.WrapText();
  auto page = std::make_shared<Penrune::VectorQueue>();
  auto first = box.asVector();
  auto second = title.asVector();
  page->insert(first, -1);
  page->insert(second, -1);
  // The caches are cleared once both drawings are in, before the painter reads the page.
  page->clearCaches();
  EXPECT_TRUE(kvn::test::MatchesGoldenText("text box\n" + TextBoxQueueText(*first) + "title\n" + TextBoxQueueText(*second),
                                           TextBoxData("pics/text_boxes.txt")));
  std::unique_ptr<kvn::gdi::Bitmap> bmp;
  Penrune::BmpPainter painter(*page);
  // The painted part leaves a margin of 0.25 past the title's right edge at 4.5 and the text box's
  // bottom at 1.25. A failed draw must stop the test, because the bitmap is dereferenced next.
  ASSERT_EQ(painter.draw(bmp, CTRect<double>(0, 0, 4.75, 1.5)), 1);
  EXPECT_TRUE(kvn::test::MatchesGoldenImage(*bmp, TextBoxData("pics/text_boxes.png"), {8, 0.004}));
  // The sentence, once wrapped, must still fit above the bottom of its box.
  EXPECT_LE(needed.bottom, 1.25);
}

// Split takes a height on the page and shares out whole lines: a line goes to the upper box only
// if it ends above the cut. Text, lines and height must all add up to the original cell again,
// whichever side gets them.
TEST_F(TextBoxes, SplittingAThreeLineCell) {
  // A cell wrapped into three lines, then moved down the page as a table
  // row is: its text rectangle keeps its distance from the box's top.
  CGAnnotation cell;
  cell.SetRect(0, 0, 1.2, 2);
  Dress(cell, "one two three four five six seven eight nine");
  cell.WrapText();
  ASSERT_EQ(cell.Text().GetLines().Length(), 3);
  const double lh = cell.Text().LineHeight();
  // Measured while the box's top is 0, so this page position is also the distance from the box's
  // top to its first line. It is used in that second sense once the cell has moved.
  const double textTop = cell.Text().top;
  ASSERT_GT(textTop, 0);  // the node's padding: a height used as a bottom would show
  cell.Offset(0, 5);
  // The top of the first line on the page after the move by 5. Line n ends at base + n * lh, which
  // is how the cuts below are chosen.
  const double base = 5 + textTop;
  const std::string whole = cell.Text().GetExpandedText();

  struct Case {
    const char* what;
    // A page coordinate, not a distance from the cell's top. A cut at base + 2.2 * lh lies inside
    // the third line, so two lines stay above and the third goes below whole.
    double y;
    int upperLines, lowerLines;
  } cases[] = {
      {"above the first line", base + 0.5 * lh, 0, 3},
      {"after one line", base + 1.5 * lh, 1, 2},
      {"after two lines", base + 2.2 * lh, 2, 1},
      {"below the last line", 6.9, 3, 0},
  };
  // The source cell is split afresh in each round, so Split must leave it unchanged when neither
  // target is the cell itself.
  for (const Case& c : cases) {
    CGAnnotation upper, lower;
    cell.Split(c.y, upper, lower);
    EXPECT_EQ(upper.Text().GetLines().Length(), c.upperLines) << c.what;
    EXPECT_EQ(lower.Text().GetLines().Length(), c.lowerLines) << c.what;
    EXPECT_EQ(upper.Text().GetExpandedText() + lower.Text().GetExpandedText(), whole) << c.what;
    EXPECT_EQ(upper.top, 5) << c.what;
    EXPECT_DOUBLE_EQ(lower.top, upper.bottom) << c.what;  // lower starts where upper ends
    // When one side gets no lines, the other keeps the full height of the cell and the empty one
    // has height zero. The cut itself then plays no part in the heights.
    if (c.upperLines == 0) {
      EXPECT_EQ(upper.Height(), 0) << c.what;
      EXPECT_EQ(lower.Height(), cell.Height()) << c.what;
    } else if (c.lowerLines == 0) {
      EXPECT_EQ(lower.Height(), 0) << c.what;
      EXPECT_EQ(upper.Height(), cell.Height()) << c.what;
    } else {
      // The upper height ends at the last line kept, not at the cut. The padding above the text
      // counts once: for two lines it is 2 * lh + textTop. The lower box gets the rest, so the two
      // heights sum to the cell's.
      const double h = c.upperLines * lh + textTop;
      EXPECT_NEAR(upper.Height(), h, 1e-12) << c.what;
      EXPECT_NEAR(lower.Height(), cell.Height() - h, 1e-12) << c.what;
      // The upper text ends after its lines, measured from its own top.
      EXPECT_NEAR(upper.Text().bottom, textTop + c.upperLines * lh, 1e-12) << c.what;
      // The node has its own rectangle, which must shrink with the box or the back would be drawn
      // at the old height.
      EXPECT_NEAR(upper.Node().bottom, upper.bottom, 1e-12) << c.what;
      // The lower lines count from the start of the lower text.
      EXPECT_EQ(lower.Text().GetLines()[0].First(), 0) << c.what;
    }
  }
  // The box may split into itself.
  CGAnnotation self(cell), rest;
  // Source and upper target are the same object here, so Split has to take what the lower part
  // needs before it cuts the upper one down. One line stays and two move to the rest.
  self.Split(base + 1.5 * lh, self, rest);
  EXPECT_EQ(self.Text().GetLines().Length(), 1);
  EXPECT_EQ(rest.Text().GetLines().Length(), 2);
}

// Uses the journal's penetration point as a measure of writing: it grows when SetProperty records
// a change and stands still while journaling is suppressed. The cases run on one box, so later
// settings are laid over earlier ones.
TEST_F(TextBoxes, PropertiesJournalEveryChange) {
  CGAnnotation box;
  Dress(box, "Styled");
  struct Case {
    PROPERTY_TYPE property;
    PropertyType value;
  } cases[] = {
      {PROP_LINE_WIDTH, PropertyType::Double(0.05)},
      {PROP_LINE_STYLE, PropertyType::Int(CPenStyle::DOT)},
      {PROP_LINE_COLOR, PropertyType::Color(RGB(1, 2, 3))},
      {PROP_SHAPE, PropertyType::Int(NODE_CIRCLE)},
      {PROP_SHADOW_DIRECTION, PropertyType::Int(DIR_RIGHT | DIR_BOTTOM)},
      {PROP_TEXT_ALIGNMENT, PropertyType::Int(DIR_RIGHT)},
      {PROP_VISIBLE, PropertyType::Bool(false)},
      {PROP_FILL_FLAG, PropertyType::Bool(true)},
  };
  for (const Case& c : cases) {
    const std::int64_t before = cKVNobject::GetPenetrationPoint();
    box.SetProperty(c.property, c.value);
    EXPECT_GT(cKVNobject::GetPenetrationPoint(), before) << c.property;
    EXPECT_TRUE(SameScalar(box.GetProperty(c.property), c.value)) << c.property;
  }
  // The pen keeps the companion value.
  EXPECT_EQ(*box.GetProperty(PROP_LINE_WIDTH).AsDouble(), 0.05);
  // A property it does not handle still leaves its two images.
  const std::int64_t before = cKVNobject::GetPenetrationPoint();
  box.SetProperty(PROP_AXIS_SILENT, PropertyType::Bool(true));
  EXPECT_GT(cKVNobject::GetPenetrationPoint(), before);
  EXPECT_FALSE(box.GetProperty(PROP_AXIS_SILENT).IsSet());
  // Inside a journaled operation it writes nothing of its own.
  box.SetJournalingSuppressed(true);
  const std::int64_t quiet = cKVNobject::GetPenetrationPoint();
  box.SetProperty(PROP_LINE_COLOR, PropertyType::Color(RGB(9, 9, 9)));
  EXPECT_EQ(cKVNobject::GetPenetrationPoint(), quiet);

  EXPECT_TRUE(box.HasProperty(PROP_FILL));
  // HasProperty is narrower than SetProperty and GetProperty: visibility was set and read back
  // above, yet it is not reported.
  EXPECT_FALSE(box.HasProperty(PROP_VISIBLE));  // handled, not reported
  CGAnnotation bare;
  // A box without a pen answers a width of 0.0, a set value that can be dereferenced, whereas its
  // colour and shape come back unset and must be checked with IsSet first.
  EXPECT_EQ(*bare.GetProperty(PROP_LINE_WIDTH).AsDouble(), 0.0);
  EXPECT_FALSE(bare.GetProperty(PROP_LINE_COLOR).IsSet());
  EXPECT_FALSE(bare.GetProperty(PROP_SHAPE).IsSet());
}

TEST_F(TextBoxes, TitlesAndFooters) {
  struct Case {
    const char* name;
    // Held by value as the base class, so a title or footer is copied into a plain CGAnnotation.
    // The name and the answers below must therefore come from data copied with the box, not from
    // overrides in the derived class.
    CGAnnotation box;
    int offset, size;
  } cases[] = {
      {"CGAnnotation", CGAnnotation(), 15, 15},
      {"CGTitle", CGTitle(), 12, 14},
      {"CGFooter", CGFooter(), 12, 15},
  };
  for (Case& c : cases) {
    EXPECT_STREQ(c.box.whoAmI(), c.name);
    EXPECT_EQ(c.box.CanOffset(), c.offset) << c.name;
    EXPECT_EQ(c.box.CanSize(), c.size) << c.name;
  }
  CGTitle title;
  title.Text().SetText("Keep me");
  title.Text().SetRect(0.1, 0.1, 0.9, 0.3);
  // Assigning a rectangle changes the title's own bounds but leaves its text rectangle alone,
  // unlike the plain annotation below.
  title = CTRect<double>(0, 0, 5, 1);
  EXPECT_EQ(title.Text().left, 0.1);  // neither rewrapped nor moved
  EXPECT_EQ(title.right, 5);
  CGAnnotation plain;
  plain = CTRect<double>(1, 1, 2, 2);
  EXPECT_EQ(plain.Text().left, 1);  // the text takes the box
}

// The order is fixed: jstartTransaction comes before jwrite, and reading goes rewind, startRead,
// then jread with the operation startRead gave. The reading box starts blank, so what it holds
// afterwards came from the journal.
TEST_F(TextBoxes, JournalRoundTrip) {
  CGAnnotation box;
  box.SetRect(0.5, 0.5, 2, 1.5);
  Dress(box, "Round trip");
  const CShadow shadow = CShadow::GetStandardShadow(DIR_RIGHT | DIR_BOTTOM);
  box.SetShadow(&shadow);
  box.WrapText();
  box.jstartTransaction();
  ASSERT_TRUE(box.jwrite(JOURNAL_OPERATIONS::ChangeAfter));
  CGAnnotation read;
  ASSERT_TRUE(read.rewind());
  JOURNAL_OPERATIONS op;
  std::uint16_t type;
  ASSERT_TRUE(read.startRead(op, type));
  EXPECT_EQ(type, KvnTypes::KVN_ANNOTATION);
  ASSERT_TRUE(read.jread(op));
  EXPECT_EQ(read.bounds().right, 2);
  EXPECT_EQ(read.Text().GetText(), "Round trip");
  // The wrapped lines must come back along with the text, as the reading box is never wrapped
  // again.
  EXPECT_EQ(read.Text().GetLines().Length(), box.Text().GetLines().Length());
  ASSERT_NE(read.GetShadow(), nullptr);
  EXPECT_EQ(read.GetShadow()->GetDirection(), DIR_RIGHT | DIR_BOTTOM);
  EXPECT_EQ(*read.Node().GetNodeType(), NODE_ROUNDED7);
  EXPECT_EQ(read.Node().GetFillColor(), RGB(230, 238, 250));
}

// Both objects keep their place apart from the usual bounds: the today line in its node, the
// background in its destination rectangle. Their bounds therefore stay at zero even when they have
// something to draw.
TEST_F(TextBoxes, TodayLineAndBackground) {
  CGTodayLine today;
  EXPECT_EQ(*today.Node().GetNodeType(), NODE_TODAY_LINE);
  EXPECT_FALSE(today.isVisible());
  // The result is null here, not an empty queue as for a bare annotation, so callers must check
  // it. Once the node has a height and the line is visible, there are commands to draw.
  EXPECT_EQ(today.asVector(), nullptr);  // no height yet
  today.Node().SetRect(1, 0.5, 1.1, 2);
  today.SetProperty(PROP_VISIBLE, PropertyType::Bool(true));
  EXPECT_TRUE(*today.GetProperty(PROP_VISIBLE).AsBool());
  auto line = today.asVector();
  ASSERT_NE(line, nullptr);
  EXPECT_GT(line->num_commands(), 0);
  EXPECT_EQ(today.bounds().right, 0);
  today.jstartTransaction();
  ASSERT_TRUE(today.jwrite(JOURNAL_OPERATIONS::ChangeAfter));
  CGTodayLine back;
  JOURNAL_OPERATIONS op;
  std::uint16_t type;
  ASSERT_TRUE(back.rewind());
  ASSERT_TRUE(back.startRead(op, type));
  ASSERT_TRUE(back.jread(op));
  EXPECT_EQ(back.Node().bottom, 2);

  CGBackground background;
  background.set_dest_rect(CTRect<double>(0, 0, 3, 2));
  background.Offset(5, 5);
  EXPECT_EQ(background.bounds().right, 0);
  // HasProperty says that the property applies, not that a value exists: the font is reported but
  // comes back unset.
  EXPECT_TRUE(background.HasProperty(PROP_TEXT_FONT));
  EXPECT_FALSE(background.GetProperty(PROP_TEXT_FONT).IsSet());
  tagFILL_STYLE blue{};
  blue.kind = CFillStyle::SOLID;
  blue.color1 = RGB(0, 0, 200);
  const std::int64_t before = cKVNobject::GetPenetrationPoint();
  background.SetProperty(PROP_FILL, PropertyType::FromFill(&blue));
  EXPECT_GT(cKVNobject::GetPenetrationPoint(), before);
  EXPECT_EQ(background.GetProperty(PROP_FILL).AsFill()->color1, RGB(0, 0, 200));
  background.Clear();
  EXPECT_EQ(background.GetFill(), nullptr);
}

// At 96 dots per inch the 192 by 96 bitmap is a page of 2 by 1. The background covers all of it,
// so it must be drawn first or it would hide the other two.
TEST_F(TextBoxes, DrawingStraightOntoADeviceContext) {
  // A background over the whole picture, a text box and a bar drawn onto a
  // 96-dpi context, each where it lies.
  kvn::gdi::Bitmap bitmap(192, 96, kvn::gdi::PixelFormat::ARGB32);
  kvn::gdi::DeviceContext dc(&bitmap);
  const CRect target(0, 0, 192, 96);

  CGBackground background;
  const CFillStyle grey(RGB(200, 200, 200));
  background.SetFill(&grey);
  background.set_dest_rect(CTRect<double>(0, 0, 2, 1));
  background.Draw(&dc, CTRect<double>(), CTRect<double>(0, 0, 2, 1));

  CGAnnotation box;
  box.SetRect(0.25, 0.25, 0.75, 0.75);
  box.Node().SetNodeType(NODE_BOX);
  const CFillStyle green(RGB(0, 160, 0));
  box.SetFill(&green);
  box.Draw(&dc, nullptr, &target);

  CGEVENT bar;
  bar.Node().SetRect(1.0, 0.25, 1.75, 0.75);
  bar.Node().SetNodeType(NODE_BOX);
  const CFillStyle blue(RGB(0, 0, 180));
  bar.Node().SetFill(&blue, false);
  bar.DrawAll(target, &dc);

  // Pixel 48 is 0.5 inch, the middle of the box from 0.25 to 0.75. Pixel 132 is 1.375, the middle
  // of the bar from 1.0 to 1.75. Pixel 90 is about 0.94, in the gap where only the background
  // shows.
  EXPECT_EQ(bitmap.GetPixel(48, 48).ToCOLORREF(), RGB(0, 160, 0));
  EXPECT_EQ(bitmap.GetPixel(132, 48).ToCOLORREF(), RGB(0, 0, 180));
  EXPECT_EQ(bitmap.GetPixel(10, 90).ToCOLORREF(), RGB(200, 200, 200));
  EXPECT_EQ(bitmap.GetPixel(90, 48).ToCOLORREF(), RGB(200, 200, 200)) << "between the two";
}

TEST_F(TextBoxes, ABackgroundHandsOutItsPictureOnlyForAPictureFill) {
  CGBackground background;
  EXPECT_EQ(background.GetImage(), nullptr);
  const CFillStyle solid(RGB(1, 2, 3));
  background.SetFill(&solid);
  EXPECT_EQ(background.GetImage(), nullptr);
  CFillStyle picture;
  picture.SetKind(CFillStyle::IMAGE);
  background.SetFill(&picture);
  // The addresses are compared, so the picture handed out must be the node's own object and not a
  // copy. No picture is loaded; the kind of the fill alone decides.
  EXPECT_EQ(background.GetImage(), &background.Node().GetBgImage());
}

// A fill can be set and read through several calls: SetFillStyle, GetFill, GetFillStyle and the
// fill property. They must all reach the same fill, or drawing and journaling would disagree about
// the colour.
TEST_F(TextBoxes, ABackgroundDrawsAndJournalsTheFillItIsGiven) {
  // The fill set as a chart object's fill is the one drawn...
  CGBackground background;
  background.set_dest_rect(CTRect<double>(0, 0, 1, 1));
  background.SetFillStyle(CFillStyle(RGB(200, 0, 0)), false);
  EXPECT_EQ(background.GetFillStyle(false)->GetColor1(), RGB(200, 0, 0));
  ASSERT_NE(background.GetFill(), nullptr);
  EXPECT_EQ(background.GetFill()->GetColor1(), RGB(200, 0, 0));
  kvn::gdi::Bitmap bitmap(96, 96, kvn::gdi::PixelFormat::ARGB32);
  kvn::gdi::DeviceContext dc(&bitmap);
  background.Draw(&dc, CTRect<double>(), CTRect<double>(0, 0, 1, 1));
  EXPECT_EQ(bitmap.GetPixel(48, 48).ToCOLORREF(), RGB(200, 0, 0));

  // ...and the one a journal image brings back, also through the generic
  // property that answers the fill.
  CGBackground blue;
  // Kept in a named variable because the property is built from its address.
  const tagFILL_STYLE blueFill = CFillStyle(RGB(0, 0, 200)).Indirect();
  blue.SetProperty(PROP_FILL, PropertyType::FromFill(&blueFill));
  blue.jstartTransaction();
  ASSERT_TRUE(blue.jwrite(JOURNAL_OPERATIONS::ChangeAfter));
  // The background is still red at this point, so reading the blue image must replace a fill
  // already there, not merely fill in a blank.
  ASSERT_TRUE(background.rewind());
  JOURNAL_OPERATIONS op;
  std::uint16_t type = 0;
  ASSERT_TRUE(background.startRead(op, type));
  ASSERT_TRUE(background.jread(op));
  EXPECT_EQ(background.GetFillStyle(false)->GetColor1(), RGB(0, 0, 200));
  EXPECT_EQ(background.GetProperty(PROP_FILL).AsFill()->color1, RGB(0, 0, 200));
}

// A table row's boxes are made as one array: small arrays from the chart
// objects' arena, large ones from the heap; each box starts blank and is
// destroyed with its array.
TEST(TextBoxArrays, ArraysOfBoxesAreMadeBlankAndFreedWhole) {
  for (int n : {1, 4, 12}) {
    std::unique_ptr<CGAnnotation[]> boxes(new CGAnnotation[static_cast<std::size_t>(n)]);
    for (int i = 0; i < n; ++i) {
      // Checked before the text is written. Earlier rounds left "cell" in arrays since freed, so a
      // block used again without proper construction could show up here.
      EXPECT_TRUE(boxes[static_cast<std::size_t>(i)].Text().GetText().empty()) << n;
      boxes[static_cast<std::size_t>(i)].Text().SetText("cell");
    }
    EXPECT_EQ(boxes[static_cast<std::size_t>(n - 1)].Text().GetText(), "cell");
  }
}

namespace {

// Everything a box shows, does and records, but its journal identity.
void ExpectSameFreshBox(CGAnnotation& a, CGAnnotation& b) {
  EXPECT_EQ(a.bounds(), b.bounds());
  EXPECT_EQ(a.isVisible(), b.isVisible());
  EXPECT_EQ(a.CanAutoArrange(), b.CanAutoArrange());
  EXPECT_EQ(a.GetHorizontalAlignment(), b.GetHorizontalAlignment());
  EXPECT_EQ(a.GetVerticalAlignment(), b.GetVerticalAlignment());
  // Optional parts such as shadow, font, colours and fill are compared only for being present, as
  // each box may hold its own copy at its own address.
  EXPECT_EQ(a.GetShadow() == nullptr, b.GetShadow() == nullptr);
  const CDeviceText &s = a.Text(), &t = b.Text();
  EXPECT_EQ(CTRect<double>(s.left, s.top, s.right, s.bottom), CTRect<double>(t.left, t.top, t.right, t.bottom));
  EXPECT_EQ(s.GetText(), t.GetText());
  EXPECT_EQ(s.GetExpandedText(), t.GetExpandedText());
  EXPECT_EQ(s.GetLines().Length(), t.GetLines().Length());
  EXPECT_EQ(s.GetLines().GetMaxHeight(), t.GetLines().GetMaxHeight());
  EXPECT_EQ(s.GetFont() == nullptr, t.GetFont() == nullptr);
  EXPECT_EQ(s.CDeviceTextProperties::GetColor() == nullptr, t.CDeviceTextProperties::GetColor() == nullptr);
  EXPECT_EQ(s.GetAltColor() == nullptr, t.GetAltColor() == nullptr);
  EXPECT_EQ(s.GetAlignment(), t.GetAlignment());
  EXPECT_EQ(s.allow_break_word(), t.allow_break_word());
  EXPECT_EQ(s.IsVisible(), t.IsVisible());
  const CDeviceNode &m = a.Node(), &n = b.Node();
  EXPECT_EQ(CTRect<double>(m.left, m.top, m.right, m.bottom), CTRect<double>(n.left, n.top, n.right, n.bottom));
  EXPECT_EQ(m.GetNodeType() == nullptr, n.GetNodeType() == nullptr);
  EXPECT_EQ(m.GetFgColor() == nullptr, n.GetFgColor() == nullptr);
  EXPECT_EQ(m.GetFgStyle() == nullptr, n.GetFgStyle() == nullptr);
  EXPECT_EQ(m.GetFill() == nullptr, n.GetFill() == nullptr);
  EXPECT_EQ(m.GetShadow() == nullptr, n.GetShadow() == nullptr);
  EXPECT_EQ(m.IsMirrored(), n.IsMirrored());
  EXPECT_EQ(m.GetReserved(), n.GetReserved());
  EXPECT_EQ(m.HasImageFailed(), n.HasImageFailed());
  EXPECT_EQ(m.IsVisible(), n.IsVisible());
  EXPECT_EQ(a.IsBackVisible(), b.IsBackVisible());
  for (PROPERTY_TYPE p : {PROP_TEXT_FONT, PROP_TEXT_ALIGNMENT, PROP_TEXT_COLOR, PROP_LINE_WIDTH, PROP_LINE_STYLE,
                          PROP_LINE_COLOR, PROP_SHAPE, PROP_FILL_FLAG, PROP_SHADOW_DIRECTION, PROP_VISIBLE}) {
    const PropertyType x = a.GetProperty(p), y = b.GetProperty(p);
    EXPECT_EQ(x.IsSet(), y.IsSet()) << p;
    // SameScalar answers false for fonts, so for them the check that both are set or both unset is
    // all that is made.
    if (x.IsSet() && !x.AsFont()) {
      EXPECT_TRUE(SameScalar(x, y)) << p;
    }
  }
  // The same text wraps and draws the same in both.
  for (CGAnnotation* box : {&a, &b}) {
    box->SetRect(0.25, 0.25, 1.75, 1.0);
    box->Text().SetText("A fresh box, wrapped and drawn");
    box->WrapText();
  }
  EXPECT_EQ(a.Text().GetLines().Length(), b.Text().GetLines().Length());
  EXPECT_EQ(TextBoxQueueText(*a.asVector()), TextBoxQueueText(*b.asVector()));
}

}  // namespace

// Clear must lead back to exactly the state the constructor makes, for each of the three types and
// with macros on or off, six pairs in all. A field added to the constructor but not to Clear, or
// the reverse, shows up here if the comparison covers it.
TEST_F(TextBoxes, AFreshBoxIsAClearedOne) {
  for (std::uint16_t type : {KvnTypes::KVN_ANNOTATION, KvnTypes::KVN_TITLE, KvnTypes::KVN_FOOTER})
    for (bool expand : {true, false}) {
      SCOPED_TRACE(testing::Message() << "type " << type << ", macros " << expand);
      CGAnnotation fresh(expand, type), cleared(expand, type);
      cleared.Clear();
      ExpectSameFreshBox(fresh, cleared);
    }
  // Boxes in an array's block are fresh ones too.
  ARRAY<CGAnnotation> cells;
  // The insert must succeed before an element is touched. The middle one of the three is compared,
  // so construction has to reach past the first element of the block.
  ASSERT_GE(cells.InsertNULL(-1, 3), 0);
  CGAnnotation cleared;
  cleared.Clear();
  ExpectSameFreshBox(cells[1], cleared);
}
