// Grid lines and crop boxes: defaults, sizes and bounds, the commands they
// draw (text form) and a drawing where a crop box clips what follows it.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "Penrune/BmpPainter.h"
#include "Penrune/ColorCommands.h"
#include "Penrune/ConvertPix.h"
#include "Penrune/PaintCommands.h"
#include "Penrune/PathCommands.h"
#include "Penrune/VectorQueue.h"
#include "Penrune/VectorQueueWriter.h"
#include "kvnlib/objects/GCropBox.h"
#include "kvnlib/objects/GGridLine.h"
#include "testsupport/GoldenImage.h"
#include "testsupport/GoldenText.h"

namespace {

std::string GridLineData(const std::string& name) { return std::string(KVN_TEST_DATA_DIR) + "/" + name; }

// The writer only gets the queue's address, so the queue must outlive the call. Callers pass
// *line.asVector() directly, and whatever temporary that returns lives until the end of the full
// expression, after the text has been copied out.
std::string GridLineQueueText(Penrune::VectorQueue& queue) {
  std::ostringstream out;
  Penrune::VectorQueueWriter writer;
  writer.init(&queue);
  writer.write(out);
  return out.str();
}

}  // namespace

TEST(GridLines, DefaultsSizesAndBounds) {
  GGridLine line;
  // Three equal bytes say nothing about channel order; the setColor check further down does that.
  EXPECT_EQ(line.getColor(), 0xC0C0C0u);
  EXPECT_EQ(line.getLineStyle(), 1.0);
  EXPECT_DOUBLE_EQ(line.getWidth(), Penrune::ConvertPix::PixelAsInches().cx);
  EXPECT_EQ(line.getType(), KvnTypes::KVN_GRID_LINE);
  EXPECT_FALSE(line.jwrite(JOURNAL_OPERATIONS::ChangeAfter));

  // Each line is resized to width 0.02 and length 3, and the length runs from the start point
  // along the line's own direction. The first row ends at x = 1 + 3 = 4, and the third, built to y
  // = 4, ends at y = 2 + 3 = 5. In these rows the bounds move left and right out by half the
  // width, 0.01, while top and bottom stay at the ends.
  struct Case {
    const char* what;
    GGridLine line;
    CTPoint<double> end;
    CTRect<double> bounds;
  } cases[] = {
      {"horizontal: length along x", GGridLine(1, 2, 4, 2), {4, 2}, {0.99, 2, 4.01, 2}},
      {"vertical: length along y", GGridLine(1, 2, 1, 5), {1, 5}, {0.99, 2, 1.01, 5}},
      {"vertical, lengthened", GGridLine(1, 2, 1, 4), {1, 5}, {0.99, 2, 1.01, 5}},
  };
  for (Case& c : cases) {
    c.line.SetSize(0.02, 3, false);
    EXPECT_EQ(c.line.end().x, c.end.x) << c.what;
    EXPECT_EQ(c.line.end().y, c.end.y) << c.what;
    const CTRect<double> b = c.line.bounds();
    // The ends are whole numbers and compare exactly; 0.99 and 1.01 have no exact binary form, so
    // the bounds get a rounding allowance.
    EXPECT_DOUBLE_EQ(b.left, c.bounds.left) << c.what;
    EXPECT_DOUBLE_EQ(b.top, c.bounds.top) << c.what;
    EXPECT_DOUBLE_EQ(b.right, c.bounds.right) << c.what;
    EXPECT_DOUBLE_EQ(b.bottom, c.bounds.bottom) << c.what;
  }

  // A line built from a pen takes its style and width from it, and without a colour argument its
  // colour is 0, not the default grey.
  GGridLine pen(0, 0, 1, 1, CPenStyle(CPenStyle::DOT, 0.03));
  EXPECT_EQ(pen.getColor(), 0u);
  EXPECT_EQ(pen.getLineStyle(), 2.0);
  EXPECT_EQ(pen.getWidth(), 0.03);
  pen.setColor(0x1FF, 0x22, 0x33);  // each from its low byte
  // Red sits in the lowest byte: 0xFF + (0x22 << 8) + (0x33 << 16).
  EXPECT_EQ(pen.getColor(), 0x3322FFu);
  GGridLine copy(pen);
  EXPECT_EQ(copy.getColor(), 0x3322FFu);
  EXPECT_NE(copy.getId(), pen.getId());
  copy.Offset(1, 2);
  EXPECT_EQ(copy.start().x, 1);
  EXPECT_EQ(copy.end().y, 3);
  // Clearing resets the colour as well as the ends, here from x = 2 back to 0.
  copy.Clear();
  EXPECT_EQ(copy.end().x, 0);
  EXPECT_EQ(copy.getColor(), 0xC0C0C0u);
}

TEST(GridLines, CommandsAsApproved) {
  GGridLine dashed(0.5, 0.25, 0.5, 1.75);
  // With red in the low byte, 0x3050C0 is red 0xC0, green 0x50, blue 0x30.
  GGridLine solid(0.25, 1.0, 2.75, 1.0, CPenStyle(CPenStyle::SOLID, 0.02), 0x3050C0);
  GCropBox box(1, 0.5, 2, 1.5);
  GCropBox empty;
  std::string text = "grid line, default\n" + GridLineQueueText(*dashed.asVector());
  text += "grid line, solid brick red\n" + GridLineQueueText(*solid.asVector());
  text += "crop box\n" + GridLineQueueText(*box.asVector());
  text += "crop box of zero size\n" + GridLineQueueText(*empty.asVector());
  EXPECT_TRUE(kvn::test::MatchesGoldenText(text, GridLineData("pics/grid_lines.txt")));
  EXPECT_EQ(empty.asVector()->num_commands(), 6);  // still its path and the clip
}

TEST(GridLines, ARunDrawsAsEachLineDrawsItself) {
  // Dashed, solid and coloured lines, horizontal and vertical, over more
  // than two blocks: the run neither joins one line to the next nor
  // carries a pen or colour over.
  Penrune::VectorQueue alone, together;
  std::vector<GGridLine> lines;
  for (int i = 0; i < 150; ++i) {
    const double at = 0.05 + 0.0125 * i;
    if (i % 3 == 0) lines.emplace_back(at, 0.1, at, 1.9);
    else if (i % 3 == 1) lines.emplace_back(0.1, at, 2.9, at, CPenStyle(CPenStyle::SOLID, 0.01), 0xC05030);
    else lines.emplace_back(0.2, at, 2.5, at + 0.1, CPenStyle(CPenStyle::SOLID, 0.005), 0x3050C0);
  }
  {
    // The inner scope ends the run before its queue is counted and drawn, as no other call marks
    // the last line.
    GridLineRun run(together);
    for (GGridLine& line : lines) {
      alone.insert(line.asVector(), -1);
      run.Add(line);
    }
  }
  EXPECT_EQ(together.num_commands(), 3);  // blocks of 64, 64 and 22 lines
  std::unique_ptr<kvn::gdi::Bitmap> a, b;
  ASSERT_EQ(Penrune::BmpPainter(together).draw(a, CTRect<double>(0, 0, 3, 2)), 1);
  ASSERT_EQ(Penrune::BmpPainter(alone).draw(b, CTRect<double>(0, 0, 3, 2)), 1);
  EXPECT_TRUE(kvn::test::ImagesMatch(*a, *b, {0, 0.0}));
}

TEST(GridLines, DrawnWithACropBoxClippingWhatFollows) {
  // Grey dashed verticals every half inch, a solid blue horizontal, then a
  // crop box and a large orange square: only the square's part inside the
  // box shows.
  Penrune::VectorQueue page;
  for (int i = 0; i < 6; ++i) page.insert(GGridLine(0.25 + 0.5 * i, 0.1, 0.25 + 0.5 * i, 1.9).asVector(), -1);
  page.insert(GGridLine(0.1, 1.0, 2.9, 1.0, CPenStyle(CPenStyle::SOLID, 0.02), 0xC05030).asVector(), -1);
  auto clipped = std::make_shared<Penrune::VectorQueue>();
  // The box goes in ahead of the square because it clips only what comes after it.
  GCropBox(1.0, 0.5, 2.0, 1.5).AppendTo(*clipped);
  // The square reaches past the box on all four sides, so exactly the box's one inch by one inch
  // should turn orange.
  clipped->insert(std::make_shared<Penrune::MoveTo>(0.5, 0.2), -1);
  clipped->insert(std::make_shared<Penrune::LineTo>(2.6, 0.2), -1);
  clipped->insert(std::make_shared<Penrune::LineTo>(2.6, 1.8), -1);
  clipped->insert(std::make_shared<Penrune::LineTo>(0.5, 1.8), -1);
  clipped->insert(std::make_shared<Penrune::ClosePath>(), -1);
  clipped->insert(std::make_shared<Penrune::SetRGB>(1.0, 0.6, 0.1), -1);
  clipped->insert(std::make_shared<Penrune::Fill>(), -1);
  page.insert(clipped, -1);
  page.clearCaches();
  std::unique_ptr<kvn::gdi::Bitmap> bmp;
  Penrune::BmpPainter painter(page);
  ASSERT_EQ(painter.draw(bmp, CTRect<double>(0, 0, 3, 2)), 1);
  EXPECT_TRUE(kvn::test::MatchesGoldenImage(*bmp, GridLineData("pics/grid_lines.png"), {8, 0.002}));
}
