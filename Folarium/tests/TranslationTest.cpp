// The page pre-pass and the translation of commands into content text.
#include <gtest/gtest.h>

#include <cmath>
#include <optional>

#include "Folarium/PdfConverter.h"
#include "Folarium/PdfQueuePrepass.h"
#include "Folarium/PdfTranslator.h"
#include "Folarium/TranslatorStates.h"
#include "Folarium/WriterCommands.h"
#include "PdfTestSupport.h"
#include "Penrune/ColorCommands.h"
#include "Penrune/GradientFills.h"
#include "Penrune/ImageFill.h"
#include "Penrune/PaintCommands.h"
#include "Penrune/PathCommands.h"
#include "Penrune/PenCommands.h"
#include "Penrune/TextCommand.h"

using namespace Folarium;
using Penrune::VectorQueue;

namespace {

// The names of the commands the pre-pass writes for a page.
std::string prepared(const std::shared_ptr<VectorQueue>& page) {
  PdfQueuePrepass p;
  p.reset(page);
  p.run();
  std::string names;
  for (const auto& c : p.commands()) {
    if (!names.empty()) names += ' ';
    names += c->commandNameAsStr();
  }
  return names;
}

// The content stream of a Letter page drawn from the queue.
std::string contentOf(const std::shared_ptr<VectorQueue>& page) {
  PdfQueuePrepass p;
  p.reset(page);
  p.run();
  PdfTranslator t;
  t.setVersion("1.6");
  t.setPageGrid(1, 1);
  t.setPageSize(8.5, 11);
  const auto prepared = p.result();
  t.setQueue(prepared.get());
  t.selectPage(0, 0);
  t.translate();
  return std::string(t.document().currentContent().view());
}

std::string contentOf(const std::string& text) { return contentOf(pdf_test::queueFromText(text)); }

std::size_t count(const std::string& s, const std::string& what) {
  std::size_t n = 0;
  for (std::size_t p = s.find(what); p != std::string::npos; p = s.find(what, p + 1)) ++n;
  return n;
}

}  // namespace

TEST(Prepass, RewritesQueuesIntoBracketsAndRepeatsThePath) {
  struct Case {
    const char* queue;
    const char* expected;
  };
  const Case cases[] = {
      {"", "Push Pop"},
      {"VectorQueue\n\tMoveTo x 0 y 0 \n\tLineTo x 1 y 1 \n\tFill \n", "Push Push Push MoveTo LineTo Fill Pop Pop Pop"},
      {"MoveTo x 0 y 0 \nLineTo x 1 y 1 \nFill \nStroke \nClearPath \nStroke \n",
       "Push MoveTo LineTo Fill MoveTo LineTo Stroke Stroke Pop"},
      // A nested queue's blend is not carried: the same as a plain one.
      {"VectorQueue rop 3 opacity 0.5 \n\tFill \n", "Push Push Push Fill Pop Pop Pop"},
      // Path commands that nothing paints are dropped.
      {"MoveTo x 0 y 0 \nLineTo x 1 y 1 \n", "Push Pop"},
      {"MoveTo x 1 y 1 \nText x 0 y 0 text a \n", "Push MoveTo NoOp Text Pop"},
      {"SetRGB r 1 g 0 b 0 \nMoveTo x 0 y 0 \nLineTo x 1 y 0 \nLineTo x 1 y 1 \nLinearGradientFill x1 0 y1 0 x2 1 y2 0 \n",
       "Push SetRGB Push MoveTo LineTo LineTo NoOp LinearGradientFill MoveTo LineTo LineTo Fill Pop Pop"},
  };
  for (const Case& c : cases) EXPECT_EQ(prepared(pdf_test::queueFromText(c.queue)), c.expected) << c.queue;
}

TEST(Prepass, ClipsThatNarrowAreWrittenAsTheirPaths) {
  // The page is 2 × 2 inches; an intersecting clip of a rectangle inside.
  const std::string page =
      "MoveTo x 0 y 0 \nLineTo x 2 y 0 \nLineTo x 2 y 2 \nLineTo x 0 y 2 \nClosePath \nFill \nClearPath \n"
      "SetRGB r 1 g 0 b 0 \n";
  const std::string clip = "MoveTo x 0.5 y 0.5 \nLineTo x 1 y 0.5 \nLineTo x 1 y 1 \nLineTo x 0.5 y 1 \nClip clip_mode 1 \n";
  EXPECT_EQ(prepared(pdf_test::queueFromText(page + clip)),
            "Push MoveTo LineTo LineTo LineTo ClosePath Fill SetRGB MoveTo LineTo LineTo LineTo Clip Pop");
  const std::string c = contentOf(page + clip);
  EXPECT_NE(c.find("1.000000 0.000000 0.000000 rg\n36.000000 756.000000 m\n72.000000 756.000000 l\n"
                   "72.000000 720.000000 l\n36.000000 720.000000 l\nW* n\n"),
            std::string::npos)
      << c;
  EXPECT_EQ(c.find("Q\n"), c.rfind("Q\n")) << c;  // only the page's own level closes
  // A curved clip keeps its curves.
  const std::string round =
      "MoveTo x 1.5 y 1 \nCurveTo x1 1.5 y1 1.276 x2 1.276 y2 1.5 x3 1 y3 1.5 \nClosePath \nClip clip_mode 1 \n";
  EXPECT_NE(contentOf(page + round).find(" c\nh\nW* n\n"), std::string::npos);
  // Exclusion: a rectangle around the page's whole drawing with the path,
  // by the alternate rule, leaves what is outside the path.
  const std::string exclude =
      "MoveTo x 0.5 y 0.5 \nLineTo x 1 y 0.5 \nLineTo x 1 y 1 \nLineTo x 0.5 y 1 \nClip clip_mode 4 \n";
  const std::string x = contentOf(page + exclude);
  EXPECT_NE(x.find("-72.000000 864.000000 m\n216.000000 864.000000 l\n216.000000 576.000000 l\n"
                   "-72.000000 576.000000 l\nh\n36.000000 756.000000 m\n"),
            std::string::npos)
      << x;
  EXPECT_NE(x.find("36.000000 720.000000 l\nW* n\n"), std::string::npos) << x;
  // Excluding nothing changes nothing.
  EXPECT_EQ(contentOf(page + "Clip clip_mode 4 \n").find("W"), std::string::npos);
  // A clip that meets nothing hides everything: an empty clip, not none.
  const std::string e = contentOf(page + "Clip clip_mode 1 \n");
  EXPECT_NE(e.find("0.000000 0.000000 m\n0.000000 0.000000 l\nh\nW* n\n"), std::string::npos) << e;
}

TEST(Prepass, ClipsThatWidenReopenTheLevel) {
  const std::string page =
      "MoveTo x 0 y 0 \nLineTo x 2 y 0 \nLineTo x 2 y 2 \nLineTo x 0 y 2 \nClosePath \nFill \nClearPath \n"
      "SetRGB r 1 g 0 b 0 \n";
  const std::string clip = "MoveTo x 0.5 y 0.5 \nLineTo x 1 y 0.5 \nLineTo x 1 y 1 \nLineTo x 0.5 y 1 \nClip clip_mode 1 \n";
  // A union of two disjoint rectangles: the level is closed, its colour set
  // again, and the clip is the two rectangles.
  const std::string second =
      "MoveTo x 1.5 y 1.5 \nLineTo x 1.9 y 1.5 \nLineTo x 1.9 y 1.9 \nLineTo x 1.5 y 1.9 \nClip clip_mode 2 \n";
  const std::string u = contentOf(page + clip + second);
  const std::size_t reopened = u.find("Q\n1.000000 0.000000 0.000000 RG\n1.000000 0.000000 0.000000 rg\nq\n");
  ASSERT_NE(reopened, std::string::npos) << u;
  EXPECT_EQ(count(u.substr(reopened), " m\n"), 2u) << u;
  EXPECT_NE(u.find("36.000000 756.000000 m\n72.000000 756.000000 l\n72.000000 720.000000 l\n36.000000 720.000000 l\nh\n"
                   "108.000000 684.000000 m\n136.500000 684.000000 l\n"),
            std::string::npos)
      << u;
  // Exclusive or of overlapping rectangles leaves their overlap out.
  const std::string overlap =
      "MoveTo x 0.75 y 0.75 \nLineTo x 1.5 y 0.75 \nLineTo x 1.5 y 1.5 \nLineTo x 0.75 y 1.5 \nClip clip_mode 3 \n";
  const std::string o = contentOf(page + clip + overlap);
  EXPECT_EQ(count(o.substr(o.find("Q\n")), " m\n"), 4u) << o;
  // A replace clip is the new path alone, not its intersection.
  const std::string replace =
      "MoveTo x 1.5 y 1.5 \nLineTo x 1.9 y 1.5 \nLineTo x 1.9 y 1.9 \nLineTo x 1.5 y 1.9 \nClip clip_mode 5 \n";
  const std::string r = contentOf(page + clip + replace);
  const std::size_t q = r.find("q\n", r.find("Q\n"));
  ASSERT_NE(q, std::string::npos) << r;
  EXPECT_EQ(r.substr(q, 25), "q\n108.000000 684.000000 m") << r;
}

TEST(Prepass, ANestedQueuesClipEndsWithIt) {
  const std::string page =
      "MoveTo x 0 y 0 \nLineTo x 2 y 0 \nLineTo x 2 y 2 \nLineTo x 0 y 2 \nClosePath \nFill \nClearPath \n"
      "VectorQueue\n\tMoveTo x 0.5 y 0.5 \n\tLineTo x 1 y 0.5 \n\tLineTo x 1 y 1 \n\tLineTo x 0.5 y 1 \n\tClip clip_mode 1 \n"
      "MoveTo x 0 y 0 \nLineTo x 2 y 0 \nLineTo x 2 y 2 \nLineTo x 0 y 2 \nClip clip_mode 1 \n";
  const std::string c = contentOf(page);
  // The outer clip covers the whole page again: one rectangle of 2 inches.
  EXPECT_NE(c.rfind("0.000000 792.000000 m\n144.000000 792.000000 l\n144.000000 648.000000 l"), std::string::npos) << c;
}

TEST(Prepass, RadialGradientBecomesAnImageUnderTheClip) {
  const std::string circle =
      "MoveTo x 1.5 y 1 \nCurveTo x1 1.5 y1 1.276 x2 1.276 y2 1.5 x3 1 y3 1.5 \n"
      "CurveTo x1 0.724 y1 1.5 x2 0.5 y2 1.276 x3 0.5 y3 1 \nCurveTo x1 0.5 y1 0.724 x2 0.724 y2 0.5 x3 1 y3 0.5 \n"
      "CurveTo x1 1.276 y1 0.5 x2 1.5 y2 0.724 x3 1.5 y3 1 \nClosePath \n";
  EXPECT_EQ(prepared(pdf_test::queueFromText("SetRGB r 1 g 1 b 1 \nSetRGB r 0 g 0 b 1 \n" + circle +
                                             "RadialGradientFill center-x 0.5 center-y 0.5 focus-x 0 focus-y 0 \n")),
            "Push SetRGB SetRGB Push MoveTo CurveTo CurveTo CurveTo CurveTo ClosePath Clip ImageFill Pop Pop");
  EXPECT_EQ(prepared(pdf_test::queueFromText("SetARGB a 0.5 r 1 g 1 b 1 \nSetRGB r 0 g 0 b 1 \n" + circle +
                                             "RadialGradientFill center-x 0.5 center-y 0.5 focus-x 0 focus-y 0 \n")),
            "Push SetARGB SetRGB Push MoveTo CurveTo CurveTo CurveTo CurveTo ClosePath Clip SetARGB AlphaMask "
            "ImageFill Pop Pop");
}

TEST(Prepass, TheRasterOfATranslucentRadialGradientHoldsItsColours) {
  const std::string circle =
      "MoveTo x 1.5 y 1 \nCurveTo x1 1.5 y1 1.276 x2 1.276 y2 1.5 x3 1 y3 1.5 \n"
      "CurveTo x1 0.724 y1 1.5 x2 0.5 y2 1.276 x3 0.5 y3 1 \nCurveTo x1 0.5 y1 0.724 x2 0.724 y2 0.5 x3 1 y3 0.5 \n"
      "CurveTo x1 1.276 y1 0.5 x2 1.5 y2 0.724 x3 1.5 y3 1 \nClosePath \n";
  PdfQueuePrepass p;
  p.reset(pdf_test::queueFromText("SetARGB a 1 r 1 g 0 b 0 \nSetARGB a 1 r 0 g 0 b 1 \n" + circle +
                                  "RadialGradientFill center-x 0.5 center-y 0.5 focus-x 0 focus-y 0 \n"));
  p.run();
  const kvn::gdi::Bitmap* colours = nullptr;
  const kvn::gdi::Bitmap* mask = nullptr;
  for (const auto& command : p.commands()) {
    auto* c = command.get();
    if (auto* m = dynamic_cast<AlphaMask*>(c)) mask = m->image();
    else if (auto* f = dynamic_cast<Penrune::ImageFill*>(c)) colours = f->image();
  }
  ASSERT_NE(colours, nullptr);
  ASSERT_NE(mask, nullptr);
  ASSERT_EQ(colours->GetWidth(), 96);
  ASSERT_EQ(colours->GetHeight(), 96);
  // Inside the circle the mask is opaque and the colours are the drawn
  // gradient's, between red and blue; the corners lie outside the circle.
  EXPECT_EQ(mask->GetPixel(48, 48).GetR(), 255);
  EXPECT_EQ(mask->GetPixel(1, 1).GetR(), 0);
  const kvn::gdi::Color centre = colours->GetPixel(48, 48), edge = colours->GetPixel(48, 2);
  EXPECT_EQ(centre.GetG(), 0);
  EXPECT_GT(int(centre.GetR()) + centre.GetB(), 200);
  EXPECT_NE(centre.GetR(), edge.GetR());
}

TEST(Translation, CoordinatesWidthsAndDashes) {
  const std::string c = contentOf("MoveTo x 1 y 1 \nLineTo x 0 y 11 \nStroke \n");
  EXPECT_NE(c.find("72.000000 720.000000 m\n0.000000 0.000000 l\nS\n"), std::string::npos) << c;
  struct Case {
    const char* queue;
    const char* expected;
  };
  const Case cases[] = {
      {"SetLineWidth width 0.013888888889 \n", "0.950882 w\n"},
      {"SetLineWidth width 0.013888888889 \nSetLineStyle style 1 \n", "[2.05 1] -0.2 d\n"},
      // 2.1 points lies between the table's classes: the pen's own pattern.
      {"SetLineWidth width 0.029166666667 \nSetLineStyle style 2 \n", "[1.997 1.997] 0 d\n"},
      {"SetLineStyle style 1 \n", "[2.05 1] -0.2 d\n"},  // no width yet: the first class
      {"SetLineWidth width 0.034722222222 \nSetLineStyle style 4 \n", "[6.5 2.5 2.1 2.5 2.1 2.5] 0.6 d\n"},
      {"SetLineStyle style 0 \n", "[] 0 d\n"},
      {"SetLineStyle style 7 \n", "[] 0 d\n"},
      {"SetLineCap style 5 \n", "0 J\n"},
      {"SetLineJoin style 1 \n", "1 j\n"},
  };
  for (const Case& k : cases) EXPECT_NE(contentOf(k.queue).find(k.expected), std::string::npos) << k.queue;
}

TEST(Translation, AColourWithoutAlphaMakesTheColourOpaqueAgain) {
  const std::string c = contentOf(
      "SetARGB a 0.5 r 1 g 0 b 0 \nMoveTo x 0 y 0 \nLineTo x 1 y 0 \nLineTo x 1 y 1 \nFill \n"
      "SetRGB r 0 g 0 b 1 \nMoveTo x 0 y 0 \nLineTo x 1 y 0 \nLineTo x 1 y 1 \nFill \n");
  const std::size_t half = c.find("/ExtGState0 gs");
  const std::size_t blue = c.find("0.000000 0.000000 1.000000 rg");
  const std::size_t opaque = c.find("/ExtGState1 gs");
  ASSERT_NE(half, std::string::npos) << c;
  ASSERT_NE(opaque, std::string::npos) << c;
  EXPECT_LT(half, blue);
  EXPECT_GT(opaque, blue);
  // Without any alpha before, no graphics state is written.
  EXPECT_EQ(contentOf("SetRGB r 0 g 0 b 1 \n").find(" gs"), std::string::npos);
}

TEST(Translation, PathsFollowTheCanvasFigureRules) {
  // A MoveTo inside an open figure joins it; after ClosePath it starts anew.
  const std::string c = contentOf(
      "MoveTo x 0 y 0 \nLineTo x 1 y 0 \nMoveTo x 1 y 1 \nLineTo x 0 y 1 \nClosePath \nMoveTo x 2 y 2 \nLineTo x 3 y 2 \n"
      "Stroke \n");
  EXPECT_NE(c.find("0.000000 792.000000 m\n72.000000 792.000000 l\n72.000000 720.000000 l\n0.000000 720.000000 l\nh\n"
                   "144.000000 648.000000 m\n216.000000 648.000000 l\nS\n"),
            std::string::npos)
      << c;
  // A LineTo without a MoveTo starts at the current point; painting with no
  // path writes nothing.
  const std::string d = contentOf("LineTo x 1 y 1 \nStroke \n");
  EXPECT_NE(d.find("0.000000 792.000000 m\n72.000000 720.000000 l\nS\n"), std::string::npos) << d;
  EXPECT_EQ(contentOf("Fill \nStroke \n").find_first_of("fS"), std::string::npos);
}

TEST(Translation, TextWithoutPathOrMoveToIsStillValid) {
  // No MoveTo at all: the text stands at the page's corner, and no "n"
  // without a path is written.
  const std::string c = contentOf("SetFontFace face Arial \nSetFontHeight height 12 \nText x 0 y 0 text Hello \n");
  EXPECT_EQ(c.find("n\n"), std::string::npos) << c;
  EXPECT_NE(c.find("] TJ\nET\n"), std::string::npos) << c;
  // An empty text writes nothing; a face that does not exist falls back.
  auto empty = std::make_shared<VectorQueue>();
  empty->insert(std::make_shared<Penrune::MoveTo>(1, 1), -1);
  empty->insert(std::make_shared<Penrune::Text>(L""), -1);
  empty->insert(std::make_shared<Penrune::Text>(), -1);
  EXPECT_EQ(contentOf(empty).find("BT"), std::string::npos);
  EXPECT_NE(contentOf("SetFontFace face NoSuchFaceAnywhere \nSetFontHeight height 12 \nMoveTo x 1 y 1 \n"
                      "Text x 0 y 0 text Fallback \n")
                .find("BT\n/Font0 12.000000 Tf\n"),
            std::string::npos);
}

TEST(Translation, GradientAfterAClipFindsItsColours) {
  const std::string page =
      "MoveTo x 0 y 0 \nLineTo x 3 y 0 \nLineTo x 3 y 3 \nLineTo x 0 y 3 \nClosePath \nFill \nClearPath \n"
      "VectorQueue\n\tSetRGB r 1 g 0 b 0 \n\tSetRGB r 0 g 0 b 1 \n"
      "\tMoveTo x 0 y 0 \n\tLineTo x 2 y 0 \n\tLineTo x 2 y 2 \n\tLineTo x 0 y 2 \n\tClip clip_mode 1 \n"
      "\tMoveTo x 0 y 0 \n\tLineTo x 1 y 0 \n\tLineTo x 1 y 1 \n\tLineTo x 0 y 1 \n\tClosePath \n"
      "\tLinearGradientFill x1 0 y1 0 x2 1 y2 0 \n";
  const std::string c = contentOf(page);
  EXPECT_NE(c.find("/Pat0 scn"), std::string::npos) << c;
  // And through the converter: the page is written, not lost.
  PdfConverter conv;
  Penrune::PageGrid grid{{pdf_test::queueFromText(page)}};
  ASSERT_EQ(conv.setupPages(grid, 8.5f, 11, 0, 0, 0, 0), 0);
  std::ostringstream out;
  EXPECT_EQ(conv.writeStream(out), 0) << conv.lastError();
  EXPECT_NE(out.str().find("/ShadingType 2"), std::string::npos);
}

TEST(Converter, ResultCodes) {
  PdfConverter empty;
  Penrune::PageGrid none;
  EXPECT_EQ(empty.setupPages(none, 8.5f, 11, 0, 0, 0, 0), 1);
  std::ostringstream out;
  EXPECT_EQ(empty.writeStream(out), 1);  // no page grid was set

  PdfConverter negative;
  Penrune::PageGrid one{{std::make_shared<VectorQueue>()}};
  EXPECT_EQ(negative.setupPages(one, -1, 11, 0, 0, 0, 0), 2);
  PdfConverter margins;
  EXPECT_EQ(margins.setupPages(one, 8.5f, 11, 9, 0, 0, 0), 3);

  // A command no translator knows ends the page with code 4.
  struct Strange : Penrune::ClearPath {
    std::string commandNameAsStr() const override { return "Strange"; }
  };
  auto page = std::make_shared<VectorQueue>();
  page->insert(std::make_shared<Penrune::SetRGB>(1, 0, 0), -1);
  page->insert(std::make_shared<Penrune::RadialGradientFill>(), -1);  // without a path: dropped
  PdfConverter fine;
  Penrune::PageGrid g{{page}};
  ASSERT_EQ(fine.setupPages(g, 8.5f, 11, 0, 0, 0, 0), 0);
  std::ostringstream ok;
  EXPECT_EQ(fine.writeStream(ok), 0) << fine.lastError();

  PdfTranslator t;
  Strange s;
  EXPECT_THROW(t.selectState(&s), std::exception);
  t.setPageGrid(1, 1);
  t.setPageSize(8.5, 11);
  EXPECT_NO_THROW(t.selectState(std::make_shared<Penrune::Fill>().get()));
}

TEST(Converter, PagesThatHoldMoreThanADocumentMayAreRefused) {
  // Four pages of about 1,400 bytes of content each.
  Penrune::PageGrid grid(2);
  for (auto& row : grid)
    for (int c = 0; c < 2; ++c) {
      auto q = std::make_shared<VectorQueue>();
      for (int i = 0; i < 50; ++i) {
        q->insert(std::make_shared<Penrune::MoveTo>(i * 0.1, 1), -1);
        q->insert(std::make_shared<Penrune::LineTo>(i * 0.1, 2), -1);
        q->insert(std::make_shared<Penrune::Stroke>(), -1);
        q->insert(std::make_shared<Penrune::ClearPath>(), -1);
      }
      row.push_back(q);
    }
  for (const auto& [limit, expected] : {std::pair{std::size_t(100000), 0}, std::pair{std::size_t(3000), 9}}) {
    PdfConverter conv;
    conv.setMaxContent(limit);
    ASSERT_EQ(conv.setupPages(grid, 8.5f, 11, 0, 0, 0, 0), 0);
    std::ostringstream out;
    EXPECT_EQ(conv.writeStream(out), expected) << limit;
    // Refused before anything is written.
    EXPECT_EQ(out.str().empty(), expected != 0) << limit;
  }
}

TEST(Converter, PagesAreTranslatedRowByRow) {
  Penrune::PageGrid grid(2);
  for (int r = 0; r < 2; ++r)
    for (int c = 0; c < 3; ++c) {
      auto q = std::make_shared<VectorQueue>();
      q->insert(std::make_shared<Penrune::SetLineWidth>((r * 3 + c + 1) / 72.0 / 0.950882), -1);
      grid[std::size_t(r)].push_back(q);
    }
  PdfConverter conv;
  ASSERT_EQ(conv.setupPages(grid, 8.5f, 11, 0, 0, 0, 0), 0);
  std::ostringstream out;
  ASSERT_EQ(conv.writeStream(out), 0);
  const std::string f = out.str();
  std::size_t last = 0;
  for (int k = 1; k <= 6; ++k) {
    const std::size_t at = f.find(std::to_string(k) + ".000000 w");
    ASSERT_NE(at, std::string::npos) << k;
    EXPECT_GT(at, last);
    last = at;
  }
}

TEST(Translation, ATiledFillWithoutItsPicturePaintsNothing) {
  // The canvas paints nothing for a tiled fill whose picture is missing;
  // the path after it must not be filled in the colour in force either.
  const std::string box =
      "SetRGB r 1 g 0 b 0 \nMoveTo x 1 y 1 \nLineTo x 3 y 1 \nLineTo x 3 y 2 \nLineTo x 1 y 2 \nClosePath \n";
  for (const char* tiles : {"tile_vertically true tile_horizontally true", "tile_vertically false tile_horizontally true"}) {
    const std::string c = contentOf(box +
                                    "TiledImageFill left 0 top 0 right 0.5 bottom 0.25 width 0 height 0 bicubic false "
                                    "maintain_aspect false " +
                                    tiles + " \nClearPath \n");
    EXPECT_EQ(c.find("f"), std::string::npos) << tiles << "\n" << c;
    EXPECT_NE(c.find("h\nn\n"), std::string::npos) << tiles << "\n" << c;
  }
  // A plain fill after the bracket still fills.
  const std::string after = contentOf(box +
                                      "TiledImageFill left 0 top 0 right 0.5 bottom 0.25 width 0 height 0 bicubic false "
                                      "maintain_aspect false tile_vertically true tile_horizontally true \nFill \n");
  EXPECT_EQ(count(after, "f*\n"), 1u) << after;
}

TEST(Prepass, QueuesOutsideThePageArePassedOverInTheirOrder) {
  // 1,000 rows of 0.1 inch, each its own nested queue (a number of them
  // the pre-pass looks up through its index of where they lie), and a few
  // loose commands among them that every page keeps.
  auto rows = std::make_shared<VectorQueue>();
  for (int i = 0; i < 1000; ++i) {
    if (i % 250 == 0) rows->insert(std::make_shared<Penrune::SetLineWidth>(i / 72.0 + 1 / 72.0), -1);
    auto row = std::make_shared<VectorQueue>();
    row->insert(std::make_shared<Penrune::SetRGB>(i / 1000.0, 0, 0), -1);
    row->insert(std::make_shared<Penrune::MoveTo>(0, i * 0.1), -1);
    row->insert(std::make_shared<Penrune::LineTo>(1, i * 0.1 + 0.1), -1);
    row->insert(std::make_shared<Penrune::Stroke>(), -1);
    rows->insert(row, -1);
  }
  auto page = std::make_shared<VectorQueue>();
  page->insert(rows, -1);
  struct Case {
    std::optional<CTRect<double>> limit;
    int first, last;  // the rows written
  };
  const Case cases[] = {
      {std::nullopt, 0, 999},
      {CTRect<double>(0, 50.05, 8.5, 51.05), 500, 510},
      {CTRect<double>(0, -5, 8.5, 0.25), 0, 2},
      {CTRect<double>(2, 0, 8.5, 100), -1, -1},  // beside all rows: they are passed over whole
  };
  for (const Case& c : cases) {
    PdfQueuePrepass p;
    p.reset(page);
    p.setPageLimit(c.limit);
    p.run();
    std::vector<int> written;
    int widths = 0;
    for (const auto& command : p.commands()) {
      if (auto* rgb = dynamic_cast<Penrune::SetRGB*>(command.get())) written.push_back(int(std::lround(rgb->getRed() * 1000)));
      if (dynamic_cast<Penrune::SetLineWidth*>(command.get())) ++widths;
    }
    // The loose commands are kept on every page the rows reach.
    EXPECT_EQ(widths, c.first >= 0 ? 4 : 0);
    std::vector<int> expected;
    for (int i = c.first; c.first >= 0 && i <= c.last; ++i) expected.push_back(i);
    // A row a few pixels beyond the page's edge is kept for its edge, no
    // other; all in their order.
    if (!written.empty() && written.front() == c.first - 1) written.erase(written.begin());
    if (!written.empty() && written.back() == c.last + 1) written.pop_back();
    EXPECT_EQ(written, expected);
  }
}
