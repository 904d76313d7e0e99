/*
 * Checks how image fills place, scale, tile, copy and serialise their picture. Most painting tests
 * use a picture that is red on the left and blue on the right, so one sampled pixel tells which
 * part of the image landed there. The box path comes first in the queue and the fill last, because
 * the fill paints into the path built before it. Positions are written as device pixels and
 * divided by 96 to give the inches that the commands take. The picture reaches a fill either as
 * encoded bytes, decoded on first use, or as a bitmap.
 */
#include <gtest/gtest.h>

#include "InkSupport.h"
#include "Penrune/ImageFill.h"
#include "Penrune/PaintCommands.h"
#include "Penrune/PathCommands.h"
#include "Penrune/VectorCommandFactory.h"
#include "TestSupport.h"
#include "platform/gdiplus/ImageCodecs.h"

using namespace Penrune;
using kvn::gdi::Bitmap;
using kvn::gdi::Color;
using penrune_test::near;
using penrune_test::Surface;

namespace {

const Color kRed(255, 0, 0), kBlue(0, 0, 255);

// A picture of w × h pixels: left half red, right half blue.
std::unique_ptr<Bitmap> halves(int w, int h) {
  // Integer division sets the border: a width of 20 makes columns 0 to 9 red and 10 to 19 blue.
  auto b = std::make_unique<Bitmap>(w, h, kvn::gdi::PixelFormat::RGB32);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) b->SetPixel(x, y, x < w / 2 ? kRed : kBlue);
  return b;
}

std::vector<std::uint8_t> png(const Bitmap& b) {
  std::vector<std::uint8_t> bytes;
  // A failed encoding is recorded but does not stop the caller, which then works with whatever
  // bytes there are.
  EXPECT_TRUE(kvn::gdi::EncodeImage(b, "image/png", {}, bytes));
  return bytes;
}

// A rectangle path (device pixels at 96 per inch) and the fill.
VectorQueue boxWith(double l, double t, double r, double b, const VectorCommandPtr& fill) {
  VectorQueue q;
  // Position -1 appends, so the commands stay in the order in which they are inserted.
  q.insert(std::make_shared<MoveTo>(l / 96, t / 96), -1);
  q.insert(std::make_shared<LineTo>(r / 96, t / 96), -1);
  q.insert(std::make_shared<LineTo>(r / 96, b / 96), -1);
  q.insert(std::make_shared<LineTo>(l / 96, b / 96), -1);
  q.insert(std::make_shared<ClosePath>(), -1);
  q.insert(fill, -1);
  return q;
}

CTRect<double> inches(double l, double t, double r, double b) { return CTRect<double>(l / 96, t / 96, r / 96, b / 96); }

}  // namespace

TEST(ImageFill, PaintsIntoThePathsBox) {
  const auto picture = halves(20, 10);
  const auto bytes = png(*picture);
  auto fill =
      std::make_shared<ImageFill>(bytes.data(), bytes.size(), inches(0, 0, 40, 20), CTSize<double>(0, 0), false);
  EXPECT_EQ(fill->image(), nullptr);  // decoded on first use
  Surface s(100, 60);
  // The box is 40 × 20 pixels from (10, 10), so the image doubles in size and its colours meet at
  // x 30. The probes at 15 and 45 lie either side of that border, while x 55 and y 35 lie just
  // outside the box.
  VectorQueue q = boxWith(10, 10, 50, 30, fill);
  EXPECT_EQ(penrune_test::play(s, q), 0);
  ASSERT_NE(fill->image(), nullptr);
  EXPECT_TRUE(near(s.at(15, 20), 255, 0, 0));
  EXPECT_TRUE(near(s.at(45, 20), 0, 0, 255));
  EXPECT_TRUE(near(s.at(55, 20), 255, 255, 255));
  EXPECT_TRUE(near(s.at(15, 35), 255, 255, 255));
}

TEST(ImageFill, ABoxSmallerThanTheImageSizeGetsThatSize) {
  const auto picture = halves(20, 10);
  auto fill = std::make_shared<ImageFill>(*picture, inches(0, 0, 40, 20), CTSize<double>(60 / 96.0, 30 / 96.0), false);
  Surface s(100, 60);
  VectorQueue q = boxWith(10, 10, 30, 20, fill);  // 20 × 10: smaller than 60 × 30
  EXPECT_EQ(penrune_test::play(s, q), 0);
  // Painted at 60 × 30 from the box's corner, but only inside the box.
  EXPECT_TRUE(near(s.at(25, 15), 255, 0, 0));  // x 15 of 60: still the red half
  // At 60 pixels wide the red half would reach x 40, so white at x 35 shows that the box, ending
  // at x 30, cuts the image off.
  EXPECT_TRUE(near(s.at(35, 15), 255, 255, 255));
}

TEST(ImageFill, KeepingTheShapeCentresTheImage) {
  const auto picture = halves(20, 10);  // 2:1
  auto fill = std::make_shared<ImageFill>(*picture, inches(0, 0, 40, 40), CTSize<double>(0, 0), true);
  Surface s(60, 60);
  // A 2:1 image in a 40 × 40 box becomes 40 × 20, which leaves 20 rows to share equally above and
  // below. Ink edges are inclusive, hence 49 and 39 rather than 50 and 40.
  VectorQueue q = boxWith(10, 10, 50, 50, fill);
  EXPECT_EQ(penrune_test::play(s, q), 0);
  const auto ink = ink_support::inkOf(s.bmp);
  EXPECT_EQ(ink.left, 10);
  EXPECT_EQ(ink.right, 49);
  EXPECT_EQ(ink.top, 20);  // bands of 10 above and below
  EXPECT_EQ(ink.bottom, 39);
}

TEST(TiledImageFill, RepeatsTheImage) {
  const auto picture = halves(20, 10);
  // Only horizontally, over a box of 300 × 100 with a tile of 100 × 50:
  // tiles 200 × 100, keeping the tile's shape and spanning the height.
  auto horizontal =
      std::make_shared<TiledImageFill>(*picture, inches(0, 0, 100, 50), CTSize<double>(0, 0), true, false, false);
  Surface s(320, 120);
  VectorQueue q = boxWith(0, 0, 300, 100, horizontal);
  EXPECT_EQ(penrune_test::play(s, q), 0);
  // Each tile is red for 100 pixels, then blue for 100. Pixel 250 is 50 into the second tile and
  // so red again; that tile's blue half would begin at 300, where the box ends.
  EXPECT_TRUE(near(s.at(50, 50), 255, 0, 0));
  EXPECT_TRUE(near(s.at(150, 50), 0, 0, 255));
  EXPECT_TRUE(near(s.at(250, 50), 255, 0, 0));  // the second tile, cut at the box
  EXPECT_TRUE(near(s.at(305, 50), 255, 255, 255));

  // Both ways with a 20 × 10 tile.
  auto both = std::make_shared<TiledImageFill>(*picture, inches(0, 0, 20, 10), CTSize<double>(0, 0), true, true, false);
  Surface t(60, 40);
  VectorQueue q2 = boxWith(0, 0, 40, 20, both);
  EXPECT_EQ(penrune_test::play(t, q2), 0);
  // Red covers x 0 to 9 and 20 to 29, blue the ten columns after each. Probing the blue at y 13
  // also reaches the second row of tiles, so a fill that repeated only sideways would fail here.
  for (int x : {2, 22}) {
    EXPECT_TRUE(near(t.at(x, 3), 255, 0, 0)) << x;
    EXPECT_TRUE(near(t.at(x + 10, 13), 0, 0, 255)) << x;
  }
  EXPECT_TRUE(near(t.at(45, 5), 255, 255, 255));
}

TEST(TiledImageFill, DegenerateTilesAndBoxesFinish) {
  const auto picture = halves(4, 4);
  // A fill rectangle of no size: one-pixel tiles, capped in number.
  auto zero = std::make_shared<TiledImageFill>(*picture, CTRect<double>(), CTSize<double>(), true, true, false);
  // One-pixel tiles over this box would take 160,000 paints, which is why the number is capped.
  // The check below therefore asks only for some ink, not for a covered box.
  Surface s(400, 400);
  VectorQueue q = boxWith(0, 0, 400, 400, zero);
  EXPECT_EQ(penrune_test::play(s, q), 0);
  EXPECT_FALSE(ink_support::inkOf(s.bmp).empty());
  // No path: nothing to fill.
  Surface e(10, 10);
  VectorQueue only;
  // The same fill object serves in a second queue, this time with no path before it; playing it
  // still reports success.
  only.insert(zero, -1);
  EXPECT_EQ(penrune_test::play(e, only), 0);
  EXPECT_TRUE(ink_support::inkOf(e.bmp).empty());
}

TEST(ImageFill, WithoutAnImageNothingIsPainted) {
  auto empty = std::make_shared<ImageFill>();
  Surface s(20, 20);
  // The fill is applied directly to a canvas so that its own result, -1, can be checked.
  VectorCanvas c;
  c.m_pDC = &s.dc;
  EXPECT_EQ(empty->applyToCanvas(&c), -1);
  // Bytes that are no image are accepted by the constructor; the failure shows only once the fill
  // is used, and the loaded image then stays null.
  const std::uint8_t junk[] = {1, 2, 3, 4, 5};
  auto bad =
      std::make_shared<TiledImageFill>(junk, sizeof junk, inches(0, 0, 5, 5), CTSize<double>(), true, true, false);
  EXPECT_EQ(bad->applyToCanvas(&c), -1);
  EXPECT_EQ(bad->getLoadedImage(), nullptr);
}

TEST(ImageFill, ScalingAndCopies) {
  const auto picture = halves(8, 8);
  const auto bytes = png(*picture);
  TiledImageFill fill(bytes.data(), bytes.size(), CTRect<double>(1, 2, 3, 4), CTSize<double>(0.5, 0.25), true, false,
                      true);
  fill.set_bicubic(true);
  fill.set_white_level_hint(40);
  // Scaling multiplies the image size, from 0.5 × 0.25 to 1.0 × 0.5, and is remembered as the tile
  // scale. The fill rectangle keeps its values.
  fill.scale(2, 2);
  EXPECT_EQ(fill.getSize(), CTSize<double>(1.0, 0.5));
  EXPECT_EQ(fill.rect(), CTRect<double>(1, 2, 3, 4));
  EXPECT_EQ(fill.tileScaleX(), 2.0);
  EXPECT_EQ(fill.tileScaleY(), 2.0);

  // The image is decoded before copying, so that the copy can be shown to have a bitmap of its
  // own: not null, yet a different pointer from the original's.
  ASSERT_NE(fill.getLoadedImage(), nullptr);
  auto copy = std::dynamic_pointer_cast<TiledImageFill>(fill.copy());
  ASSERT_TRUE(copy);
  EXPECT_NE(copy->image(), nullptr);
  EXPECT_NE(copy->image(), fill.image());
  EXPECT_EQ(copy->getSize(), fill.getSize());
  EXPECT_EQ(copy->tileScaleX(), 2.0);
  EXPECT_TRUE(copy->isBicubic());
  EXPECT_TRUE(copy->keepsAspect());
  EXPECT_EQ(copy->whiteLevelHint(), 40);
  EXPECT_TRUE(copy->isTiledHorizontally());
  EXPECT_FALSE(copy->isTiledVertically());
}

TEST(ImageFill, TextForm) {
  const auto picture = halves(8, 8);
  VectorQueue q;
  q.insert(std::make_shared<ImageFill>(*picture, CTRect<double>(1, 2, 3, 4), CTSize<double>(0.5, 0.25), true), -1);
  q.insert(
      std::make_shared<TiledImageFill>(*picture, CTRect<double>(0, 0, 1, 1), CTSize<double>(1, 1), true, false, false),
      -1);
  const std::string text = penrune_test::textOf(q);
  // The text names vertical tiling before horizontal, while the constructor takes horizontal
  // first. The second fill, built with true, false, false, therefore ends in tile_vertically false
  // tile_horizontally true.
  EXPECT_EQ(text,
            "ImageFill left 1.000000 top 2.000000 right 3.000000 bottom 4.000000 width 0.500000 height 0.250000 "
            "bicubic false maintain_aspect true \n"
            "TiledImageFill left 0.000000 top 0.000000 right 1.000000 bottom 1.000000 width 1.000000 height "
            "1.000000 bicubic false maintain_aspect false tile_vertically false tile_horizontally true \n");
  auto back = penrune_test::queueFromText(text);
  ASSERT_EQ(back->num_commands(), 2);
  auto fill = std::dynamic_pointer_cast<ImageFill>(back->command(0));
  ASSERT_TRUE(fill);
  EXPECT_EQ(fill->rect(), CTRect<double>(1, 2, 3, 4));
  EXPECT_TRUE(fill->keepsAspect());
  EXPECT_EQ(fill->getLoadedImage(), nullptr);  // no image in the text form
  auto tiled = std::dynamic_pointer_cast<TiledImageFill>(back->command(1));
  ASSERT_TRUE(tiled);
  EXPECT_TRUE(tiled->isTiledHorizontally());
  EXPECT_FALSE(tiled->isTiledVertically());
  // Writing the fills read back gives the same text, so a missing image does not change the text
  // form.
  EXPECT_EQ(penrune_test::textOf(*back), text);

  // The codes tell the failures apart: 1 for a parameter too many, 4 for one too few, 5 for the
  // right number with a wrong name, 3 for a value that cannot be read. ImageFill takes eight
  // parameters and TiledImageFill ten, so nine are too few for the latter. For booleans, t and f
  // are read but yes and maybe are not.
  struct Case {
    const char* name;
    const char* params;
    int code;
  };
  const Case cases[] = {
      {"ImageFill", "left 1 top 2 right 3 bottom 4 width 5 height 6 bicubic t maintain_aspect f extra 1", 1},
      {"ImageFill", "left 1 top 2 right 3 bottom 4 width 5 height 6 bicubic t", 4},
      {"ImageFill", "left 1 top 2 right 3 bottom 4 width 5 height 6 bicubic t keep f", 5},
      {"ImageFill", "left 1 top 2 right 3 bottom 4 width 5 height 6 bicubic yes maintain_aspect f", 3},
      {"ImageFill", "left x top 2 right 3 bottom 4 width 5 height 6 bicubic t maintain_aspect f", 3},
      {"TiledImageFill", "left 1 top 2 right 3 bottom 4 width 5 height 6 bicubic t maintain_aspect f tile_vertically t",
       4},
      {"TiledImageFill",
       "left 1 top 2 right 3 bottom 4 width 5 height 6 bicubic t maintain_aspect f tile_vertically t "
       "tile_horizontally maybe",
       3},
  };
  for (const Case& c : cases) {
    VectorCommandPtr cmd = VectorCommandFactory::make(c.name);
    ASSERT_TRUE(cmd) << c.name;
    // A fresh map for each case keeps parameters of an earlier one from changing the count.
    ParamMap map;
    VectorQueueReader::paramStrToMap(c.params, map);
    EXPECT_EQ(cmd->paramsFromStr(map), c.code) << c.params;
  }
}
