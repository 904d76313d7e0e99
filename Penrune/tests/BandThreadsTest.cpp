// Bands painted on several threads: the same pixels, bands and file bytes
// as painting on one, for a table of generated tall drawings; stopping and
// failing part way.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <random>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "Penrune/BandPlayback.h"
#include "Penrune/BmpPainter.h"
#include "TestSupport.h"
#include "platform/gdiplus/PngStreamWriter.h"

using namespace Penrune;
using kvn::gdi::Bitmap;

namespace {

std::string Num(double v) { return std::to_string(v); }

std::string BoxPath(double l, double t, double r, double b, const std::string& indent = "") {
  return indent + "MoveTo x " + Num(l) + " y " + Num(t) + " \n" + indent + "LineTo x " + Num(r) + " y " + Num(t) +
         " \n" + indent + "LineTo x " + Num(r) + " y " + Num(b) + " \n" + indent + "LineTo x " + Num(l) + " y " +
         Num(b) + " \n" + indent + "ClosePath \n";
}

// A tall drawing made from the seed: strokes, translucent boxes, curves,
// text in several faces, queues that blend, queues without an area, clips,
// a queue of many children (played from a band table), gradients and, in
// some, a path gradient somewhere down the page (from its band on, the
// picture is painted whole).
std::string ThreadTestDrawing(unsigned seed) {
  std::mt19937 rng(seed);
  const auto uniform = [&](double lo, double hi) { return std::uniform_real_distribution<double>(lo, hi)(rng); };
  const auto pick = [&](int n) { return int(rng() % unsigned(n)); };
  const double width = uniform(1.0, 3.0), height = uniform(3.0, 10.0);
  std::string text = BoxPath(0, 0, width, height) + "ClearPath \n";
  const int items = 8 + pick(40);
  for (int i = 0; i < items; ++i) {
    const double x = uniform(0, width * 0.8), y = uniform(0, height * 0.95);
    const double w = uniform(0.05, width - x), h = uniform(0.02, 1.5);
    switch (pick(9)) {
      case 0:
        text += "MoveTo x " + Num(x) + " y " + Num(y) + " \nLineTo x " + Num(x + w) + " y " + Num(y + h) +
                " \nLineTo x " + Num(x) + " y " + Num(y + 2 * h) + " \nSetLineWidth width " + Num(uniform(0, 0.08)) +
                " \nSetLineStyle style " + std::to_string(pick(5)) + " \nSetLineCap style " + std::to_string(pick(3)) +
                " \nSetRGB r " + Num(uniform(0, 1)) + " g 0.2 b 0.4 \nStroke \nClearPath \n";
        break;
      case 1:
        text += BoxPath(x, y, x + w, y + h) + "SetARGB a " + Num(uniform(0.2, 1)) + " r 0.9 g " + Num(uniform(0, 1)) +
                " b 0.1 \nFill \nClearPath \n";
        break;
      case 2:
        text += "MoveTo x " + Num(x) + " y " + Num(y) + " \nCurveTo x1 " + Num(x + w) + " y1 " + Num(y) + " x2 " +
                Num(x) + " y2 " + Num(y + h) + " x3 " + Num(x + w) + " y3 " + Num(y + h) +
                " \nSetLineWidth width 0.02 \nSetRGB r 0 g 0 b 0.6 \nStroke \nClearPath \n";
        break;
      case 3: {
        static const char* const kFaces[] = {"Arial", "DejaVu Sans", "Liberation Serif", "Carlito"};
        text += std::string("SetFontFace face ") + kFaces[pick(4)] + " \nSetFontHeight height " +
                Num(uniform(0.08, 0.5)) + " \nSetFontItalic italic " + std::string(pick(2) ? "true" : "false") +
                " \nSetRGB r 0 g 0 b 0 \nText x " + Num(x) + " y " + Num(y) + " text Line_" + std::to_string(i) +
                "_of_" + std::to_string(seed) + " \n";
        break;
      }
      case 4:  // a queue that blends with what lies beneath
        text += "VectorQueue rop " + std::to_string(1 + pick(3)) + " opacity " + Num(uniform(0.3, 1)) + " \n" +
                BoxPath(x, y, x + w, y + h, "\t") + "\tSetRGB r 0.2 g 0.7 b " + Num(uniform(0, 1)) +
                " \n\tFill \n\tClearPath \n";
        break;
      case 5:  // a queue without an area: never culled, measured each time
        text += "VectorQueue rop 0 opacity 1 \n\tMoveTo x " + Num(x) + " y " + Num(y) +
                " \n\tSetRGB r 1 g 0 b 0 \n\tClearPath \n";
        break;
      case 6:  // drawn inside a clip, which is then dropped again
        text += "VectorQueue rop 0 opacity 1 \n" + BoxPath(x, y, x + w / 2, y + h, "\t") + "\tClip clip_mode 1 \n" +
                BoxPath(x, y, x + w, y + h, "\t") + "\tSetRGB r 0.5 g 0 b 0.5 \n\tFill \n\tClearPath \n";
        break;
      case 7: {  // many small children: played from a band table
        text += "VectorQueue rop 0 opacity 1 \n";
        for (int k = 0; k < 70; ++k) {
          const double cy = uniform(0, height), cx = uniform(0, width * 0.9);
          text += "\tVectorQueue rop 0 opacity 1 \n" + BoxPath(cx, cy, cx + 0.1, cy + 0.05, "\t\t") +
                  "\t\tSetRGB r 0 g " + Num(uniform(0, 1)) + " b 0 \n\t\tFill \n\t\tClearPath \n";
        }
        break;
      }
      default:
        if (pick(6) == 0) {  // a fill whose pixels depend on the painted area
          text += BoxPath(x, y, x + w, y + h) +
                  "SetRGB r 1 g 0 b 0 \nSetRGB r 0 g 0 b 1 \nRadialGradientFill center-x " + Num(w / 2) +
                  " center-y " + Num(h / 2) + " focus-x 0 focus-y 0 \nClearPath \n";
        } else if (pick(3) == 0) {
          text += BoxPath(x, y, x + w, y + h) + "SetRGB r 1 g 0 b 0 \nSetRGB r 0 g 0 b 1 \nLinearGradientFill x1 " +
                  Num(x) + " y1 0 x2 " + Num(x + w) + " y2 0 \nClearPath \n";
        } else {
          text += BoxPath(x, y, x + w, y + h) + "SetRGB r 0.3 g 0.3 b 0.3 \nSetLineWidth width 0.01 \nStroke \nClearPath \n";
        }
        break;
    }
  }
  return text;
}

// The colour bytes of every pixel of the bands drawBands hands out (the
// fourth byte of an opaque bitmap means nothing), checking that they come
// in order.
int PaintedRows(BmpPainter& painter, int bandRows, int threads, std::vector<std::uint32_t>& pixels, int& w, int& h) {
  long long width = 0, height = 0;
  if (!painter.pictureSize(CTRect<double>(), width, height)) return -1;
  w = int(width), h = int(height);
  pixels.assign(std::size_t(w) * std::size_t(h), 0x1234567u);
  int next = 0;
  const int code = painter.drawBands(
      CTRect<double>(), bandRows,
      [&](const Bitmap& picture, int top, int rows) {
        EXPECT_EQ(top, next);
        EXPECT_LE(rows, bandRows);
        next = top + rows;
        for (int y = top; y < top + rows; ++y) {
          const std::uint8_t* row = picture.Bits() + std::size_t(y - top) * std::size_t(picture.Stride());
          for (int x = 0; x < w; ++x) {
            std::uint32_t v;
            std::memcpy(&v, row + std::size_t(x) * 4, 4);
            pixels[std::size_t(y) * std::size_t(w) + std::size_t(x)] = v & 0xFFFFFFu;
          }
        }
        return true;
      },
      threads);
  EXPECT_EQ(next, code == 1 ? h : next);
  return code;
}

// The PNG file of the bands painted on that many threads.
std::vector<std::uint8_t> PngOfBands(BmpPainter& painter, int bandRows, int threads) {
  long long width = 0, height = 0;
  EXPECT_TRUE(painter.pictureSize(CTRect<double>(), width, height));
  std::vector<std::uint8_t> file;
  kvn::gdi::PngStreamWriter png(int(width), int(height), false, 96, 96, [&](const std::uint8_t* data, std::size_t size) {
    file.insert(file.end(), data, data + size);
    return true;
  });
  const int code = painter.drawBands(
      CTRect<double>(), bandRows, [&](const Bitmap& band, int, int rows) { return png.AddRows(band, 0, rows); },
      threads);
  EXPECT_EQ(code, 1);
  EXPECT_TRUE(png.Finish());
  return file;
}

}  // namespace

TEST(BandThreads, GeneratedDrawingsPaintTheSameOnAnyNumberOfThreads) {
  static const int kBandRows[] = {9, 24, 41, 97};
  int paintedWhole = 0;  // drawings whose bands met a path gradient
  for (unsigned seed = 1; seed <= 200; ++seed) {
    SCOPED_TRACE(testing::Message() << "seed " << seed);
    auto q = penrune_test::queueFromText(ThreadTestDrawing(seed));
    BmpPainter painter(*q);
    const int bandRows = kBandRows[seed % 4], threads = 2 + int(seed % 3);
    std::vector<std::uint32_t> one, several;
    int w1 = 0, h1 = 0, w2 = 0, h2 = 0;
    {
      BandPlayback noted;  // counts the area-dependent fills the bands meet
      ASSERT_EQ(PaintedRows(painter, bandRows, 1, one, w1, h1), 1);
      paintedWhole += noted.AreaDependentFills() > 0;
    }
    ASSERT_EQ(PaintedRows(painter, bandRows, threads, several, w2, h2), 1);
    ASSERT_EQ(w1, w2);
    ASSERT_EQ(h1, h2);
    std::size_t differing = 0, first = 0;
    for (std::size_t i = 0; i < one.size(); ++i) {
      if (one[i] == several[i]) continue;
      if (differing++ == 0) first = i;
    }
    EXPECT_EQ(differing, 0u) << "first at " << first % std::size_t(w1) << ", " << first / std::size_t(w1) << " ("
                             << bandRows << " rows a band, " << threads << " threads)";
  }
  // Both ways of painting are in the table.
  EXPECT_GT(paintedWhole, 10);
  EXPECT_LT(paintedWhole, 190);
}

TEST(BandThreads, APngFileHasTheSameBytesOnAnyNumberOfThreads) {
  // A tall chart-like drawing: 300 rows of boxes and captions.
  std::string text = BoxPath(0, 0, 3, 60) + "ClearPath \nSetFontFace face Arial \nSetFontHeight height 0.15 \n";
  for (int i = 0; i < 300; ++i) {
    const double y = 0.2 * i;
    text += BoxPath(0.1 + 0.005 * (i % 97), y, 1.5 + 0.01 * (i % 31), y + 0.15) + "SetRGB r 0.2 g 0.4 b " +
            Num((i % 7) / 7.0) + " \nFill \nClearPath \nSetRGB r 0 g 0 b 0 \nText x 2 y " + Num(y) + " text Event_" +
            std::to_string(i) + " \n";
  }
  auto q = penrune_test::queueFromText(text);
  BmpPainter painter(*q);
  const std::vector<std::uint8_t> one = PngOfBands(painter, 64, 1);
  ASSERT_GT(one.size(), 1000u);
  for (int threads : {2, 4}) EXPECT_TRUE(PngOfBands(painter, 64, threads) == one) << threads << " threads";
}

TEST(BandThreads, AReceiverThatStopsStopsThePainting) {
  auto q = penrune_test::queueFromText(ThreadTestDrawing(7));
  BmpPainter painter(*q);
  for (int threads : {2, 4}) {
    int bands = 0;
    EXPECT_EQ(painter.drawBands(CTRect<double>(), 8, [&](const Bitmap&, int, int) { return ++bands < 5; }, threads),
              0);
    EXPECT_EQ(bands, 5);
  }
}

TEST(BandThreads, AReceiverThatThrowsLeavesNoThreadBehind) {
  auto q = penrune_test::queueFromText(ThreadTestDrawing(11));
  BmpPainter painter(*q);
  int bands = 0;
  EXPECT_THROW(painter.drawBands(
                   CTRect<double>(), 8,
                   [&](const Bitmap&, int, int) -> bool {
                     if (++bands == 3) throw std::runtime_error("full");
                     return true;
                   },
                   4),
               std::runtime_error);
  EXPECT_EQ(bands, 3);
  // The painter works as before afterwards.
  std::vector<std::uint32_t> pixels;
  int w = 0, h = 0;
  EXPECT_EQ(PaintedRows(painter, 8, 4, pixels, w, h), 1);
}

TEST(BandThreads, SmallPicturesArePaintedOnOneThread) {
  EXPECT_EQ(BmpPainter::BandThreadsFor(300, 200, 64), 1);
  // A tall picture: as many as the machine has cores, at most four.
  const int cores = int(std::max(1u, std::thread::hardware_concurrency()));
  EXPECT_EQ(BmpPainter::BandThreadsFor(969, 23585, 270), std::min(cores, 4));
  EXPECT_EQ(BmpPainter::BandThreadsFor(2000, 3000, 1000), std::min(cores, 3));  // three bands
  EXPECT_EQ(BmpPainter::BandThreadsFor(4000, 1000, 4096), 1);  // one band
  EXPECT_EQ(BmpPainter::BandThreadsFor(0, 1000, 16), 1);
}
