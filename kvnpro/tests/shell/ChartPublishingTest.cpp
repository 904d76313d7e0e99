#include "kvnpro/shell/ChartPublishing.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <vector>

#include "Penrune/VectorQueue.h"
#include "Penrune/VectorQueueReader.h"
#include "WriteLimit.h"
#include "platform/gdiplus/Bitmap.h"
#include "platform/gdiplus/ImageDecoder.h"
#include "testsupport/GoldenImage.h"
#include "testsupport/ScratchFolder.h"

using kvn::gdi::Bitmap;
using kvn::gdi::Color;
using namespace kvn::shell;

namespace {

// A 2 × 1 inch chart with a red square at (0.5, 0.25)–(1, 0.75).
ChartDrawing RedSquareChart() {
  auto q = std::make_shared<Penrune::VectorQueue>();
  std::istringstream in(
      "MoveTo x 0.5 y 0.25 \nLineTo x 1 y 0.25 \nLineTo x 1 y 0.75 \nLineTo x 0.5 y 0.75 \n"
      "SetRGB r 1 g 0 b 0 \nFill \n");
  Penrune::VectorQueueReader reader(q.get());
  EXPECT_EQ(reader.read(in), 0);
  return {q, CTRect<double>(0, 0, 2, 1)};
}

std::string ReadAll(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

const Color kRed(255, 255, 0, 0), kWhite(255, 255, 255, 255);

}  // namespace

TEST(ChartPublishing, PaintsAtEachOfferedScaleWithoutChangingTheChartsOwnDrawing) {
  ChartDrawing chart = RedSquareChart();
  const CTRect<double> before = chart.queue->bounds();
  struct Case {
    double scale;
    int width, height;
  } cases[] = {{1.0, 192, 96}, {0.75, 144, 72}, {0.5, 96, 48}, {1.0, 192, 96}};
  for (const Case& c : cases) {
    std::unique_ptr<Bitmap> bmp;
    ASSERT_EQ(RenderDrawingToBitmap(chart, c.scale, bmp), kPublishOk) << c.scale;
    EXPECT_EQ(bmp->GetWidth(), c.width) << c.scale;
    EXPECT_EQ(bmp->GetHeight(), c.height) << c.scale;
    // The square's centre, scaled with the chart, stays red; the corner white.
    EXPECT_EQ(bmp->GetPixel(int(72 * c.scale), int(48 * c.scale)), kRed) << c.scale;
    EXPECT_EQ(bmp->GetPixel(2, 2), kWhite) << c.scale;
    // Measuring three sizes in a row must not shrink the cached drawing.
    EXPECT_EQ(chart.queue->bounds().right, before.right) << c.scale;
    EXPECT_EQ(chart.queue->bounds().bottom, before.bottom) << c.scale;
  }
}

TEST(ChartPublishing, NothingToPaintAndTooBigAreRefused) {
  std::unique_ptr<Bitmap> bmp;
  EXPECT_EQ(RenderDrawingToBitmap(ChartDrawing{}, 1.0, bmp), kPublishNothing);
  ChartDrawing chart = RedSquareChart();
  EXPECT_EQ(RenderDrawingToBitmap(chart, 0.0, bmp), kPublishNothing);
  // Too many pixels to paint whole, or wider than the painter paints (a
  // tall narrow chart under the pixel cap is painted through its rows).
  struct Case {
    CTRect<double> bounds;
    bool tooBig;
  };
  const Case cases[] = {{CTRect<double>(0, 0, 300, 300), true},   // 28,800 pixels a side
                        {CTRect<double>(0, 0, 2, 400), false},    // 192 × 38,400 pixels
                        {CTRect<double>(0, 0, 400, 2), true},     // 38,400 pixels wide
                        {CTRect<double>(0, 0, 2, 300), false}};   // 192 × 28,800 pixels
  for (const Case& c : cases) {
    EXPECT_EQ(IsTooBigForPicture(c.bounds, 1.0), c.tooBig) << c.bounds.right << " x " << c.bounds.bottom;
    chart.bounds = c.bounds;
    if (c.tooBig) {
      EXPECT_EQ(RenderDrawingToBitmap(chart, 1.0, bmp), kPublishTooBig) << c.bounds.right;
      EXPECT_EQ(bmp, nullptr);
    }
  }
  EXPECT_FALSE(IsTooBigForPicture(CTRect<double>(0, 0, 400, 2), 0.5));
  EXPECT_EQ(PublishResultMessage(kPublishTooBig),
            "Timeline is too big to be published to file.  Reduce the size of the timeline before trying again.");
}

TEST(ChartPublishing, EachPictureFormatIsWrittenAndReadsBack) {
  kvn::test::ScratchFolder folder("publish");
  ChartDrawing chart = RedSquareChart();
  for (const char* name : {"chart.png", "chart.jpg", "chart.JPEG", "chart.bmp", "chart.gif", "chart.tif"}) {
    const std::string path = folder.file(name);
    ASSERT_EQ(PublishDrawingPicture(chart, path, 1.0), kPublishOk) << name;
    std::unique_ptr<Bitmap> back = kvn::test::LoadPicture(path);
    ASSERT_TRUE(back) << name;
    EXPECT_EQ(back->GetWidth(), 192) << name;
    EXPECT_EQ(back->GetHeight(), 96) << name;
    const Color c = back->GetPixel(72, 48);
    EXPECT_GT(c.GetR(), 240) << name;
    EXPECT_LT(c.GetG(), 16) << name;
  }
  int w = 0, h = 0;
  std::uint64_t bytes = 0;
  ASSERT_EQ(MeasureEncodedImage(chart, "png", 0.5, w, h, bytes), kPublishOk);
  EXPECT_EQ(w, 96);
  EXPECT_EQ(h, 48);
  EXPECT_GT(bytes, 0u);
}

TEST(ChartPublishing, AFailedWriteLeavesThePreviousPictureWhole) {
  kvn::test::ScratchFolder folder("publish");
  ChartDrawing chart = RedSquareChart();
  const std::string path = folder.file("chart.bmp");
  {
    std::ofstream old(path, std::ios::binary);
    old << "previous picture";
  }
  // A bitmap of 192 × 96 at 32 bits needs far more than 1,000 bytes.
  const bool published = kvn::test::RunWithFileSizeLimit(1000, [&] {
    return PublishDrawingPicture(chart, path, 1.0) == kPublishOk;
  });
  EXPECT_FALSE(published);
  EXPECT_EQ(ReadAll(path), "previous picture");

  EXPECT_EQ(PublishDrawingPicture(chart, folder.file("chart.xyz"), 1.0), kPublishCannotWrite);
  EXPECT_EQ(PublishDrawingPicture(chart, folder.file("missing/chart.png"), 1.0), kPublishCannotWrite);
}

TEST(ChartPublishing, ChartFileNamesKeepTheFolderAndExtension) {
  struct Case {
    const char* path;
    const char* name;
    const char* expected;
  } cases[] = {
      {"/home/ann/pics/old.png", "Bar Chart 1", "/home/ann/pics/Bar Chart 1.png"},
      {"/home/ann/pics/old.png", "a/b:c", "/home/ann/pics/a_b_c.png"},
      {"/home/ann/pics/old.jpg", "..", "/home/ann/pics/_.jpg"},
      {"/home/ann/pics/old.gif", "", "/home/ann/pics/Untitled.gif"},
  };
  for (const Case& c : cases) EXPECT_EQ(MakeChartFileName(c.path, c.name), c.expected) << c.name;
}

TEST(ChartPublishing, PublishesByExtensionAndSaysWhatFailed) {
  kvn::test::ScratchFolder folder("publish");
  ChartDrawing chart = RedSquareChart();
  std::string error;

  ASSERT_TRUE(PublishDrawing(chart, folder.file("chart.png"), "Chart", error)) << error;

  ASSERT_TRUE(PublishDrawing(chart, folder.file("chart.html"), "A & B", error)) << error;
  const std::string page = ReadAll(folder.file("chart.html"));
  EXPECT_NE(page.find("A &amp; B"), std::string::npos);

  ASSERT_TRUE(PublishDrawing(chart, folder.file("chart.pdf"), "Chart", error)) << error;
  const std::string pdf = ReadAll(folder.file("chart.pdf"));
  ASSERT_GT(pdf.size(), 8u);
  EXPECT_EQ(pdf.substr(0, 5), "%PDF-");
  // One page of the chart's size: 2 × 1 inches.
  EXPECT_NE(pdf.find("/MediaBox [0.000000 0.000000 144.000000 72.000000]"), std::string::npos);

  struct Failure {
    std::string path;
    const char* says;
  } failures[] = {
      {folder.file("chart.xyz"), "unknown publishing format"},
      {folder.file("missing/chart.png"), "could not be written"},
      {folder.file("missing/chart.pdf"), "could not be written"},
  };
  for (const Failure& f : failures) {
    EXPECT_FALSE(PublishDrawing(chart, f.path, "Chart", error)) << f.path;
    EXPECT_NE(error.find(f.says), std::string::npos) << f.path << ": " << error;
  }
  EXPECT_FALSE(PublishDrawing(ChartDrawing{}, folder.file("empty.png"), "Chart", error));
  EXPECT_EQ(error, "There is no chart to publish.");
}

// Every output replaces a link planted at its path and leaves what the
// link pointed at alone; one that cannot be written says why and where,
// and leaves nothing beside.
TEST(ChartPublishing, OutputsReplaceLinksAtTheirPathsAndSayWhatFailed) {
  kvn::test::ScratchFolder folder("publish");
  ChartDrawing chart = RedSquareChart();
  const std::string victim = folder.file("victim.txt");
  std::ofstream(victim) << "keep me";
  for (const char* name : {"a.png", "a.jpg", "a.bmp", "a.gif", "a.tif", "a.pdf", "a.html"}) {
    SCOPED_TRACE(name);
    const std::string path = folder.file(name);
    std::filesystem::create_symlink(victim, path);
    std::string error;
    ASSERT_TRUE(PublishDrawing(chart, path, "Chart", error)) << error;
    EXPECT_FALSE(std::filesystem::is_symlink(path));
    EXPECT_GT(std::filesystem::file_size(path), 7u);
    EXPECT_EQ(ReadAll(victim), "keep me");

    // A folder in the way: the message names the path and the reason.
    const std::string taken = folder.file(std::string("taken-") + name);
    std::filesystem::create_directory(taken);
    EXPECT_FALSE(PublishDrawing(chart, taken, "Chart", error));
    if (std::string(name) != "a.pdf") {
      EXPECT_NE(error.find("taken-"), std::string::npos) << error;
      EXPECT_NE(error.find("folder"), std::string::npos) << error;
    }
    EXPECT_TRUE(std::filesystem::is_empty(taken));
  }
  for (const auto& entry : std::filesystem::directory_iterator(folder.path()))
    EXPECT_NE(entry.path().filename().string()[0], '.') << "left beside: " << entry.path();
}

// A tall chart's PNG file is painted and encoded band by band: it holds
// exactly the pixels of the whole painted picture, at each scale.
TEST(ChartPublishing, APngFileHoldsThePixelsOfTheWholePicture) {
  // 3 × 40 inches of slanted strokes, translucent boxes and text, so that
  // bands cut through lines, fills and letters.
  std::string text;
  for (int i = 0; i < 40; ++i) {
    const std::string y = std::to_string(i), y2 = std::to_string(i + 0.8);
    text += "MoveTo x 0.2 y " + y + " \nLineTo x 2.7 y " + y2 + " \nSetLineWidth width 0.03 \nSetRGB r 0.1 g 0.3 b " +
            std::to_string(i / 40.0) + " \nStroke \nClearPath \n";
    text += "MoveTo x 1 y " + y + ".3 \nLineTo x 2 y " + y + ".3 \nLineTo x 2 y " + y2 + " \nLineTo x 1 y " + y2 +
            " \nClosePath \nSetARGB a 0.5 r 0.9 g 0.2 b 0.1 \nFill \nClearPath \n";
    text += "SetFontFace face Arial \nSetFontHeight height 0.4 \nSetRGB r 0 g 0 b 0 \nText x 0.3 y " + y +
            ".5 text Event_" + y + " \n";
  }
  auto q = std::make_shared<Penrune::VectorQueue>();
  std::istringstream in(text);
  Penrune::VectorQueueReader reader(q.get());
  ASSERT_EQ(reader.read(in), 0) << reader.errorText();
  const ChartDrawing chart{q, CTRect<double>(0, 0, 3, 40)};
  kvn::test::ScratchFolder folder("publish-bands");
  for (double scale : {1.0, 0.7}) {
    std::unique_ptr<Bitmap> whole;
    ASSERT_EQ(RenderDrawingToBitmap(chart, scale, whole), kPublishOk);
    const std::string path = folder.file("tall.png");
    ASSERT_EQ(PublishDrawingPicture(chart, path, scale), kPublishOk);
    std::unique_ptr<Bitmap> published = kvn::test::LoadPicture(path);
    ASSERT_TRUE(published);
    ASSERT_EQ(published->GetWidth(), whole->GetWidth());
    ASSERT_EQ(published->GetHeight(), whole->GetHeight());
    int differing = 0;
    for (int y = 0; y < whole->GetHeight(); ++y)
      for (int x = 0; x < whole->GetWidth(); ++x) differing += published->GetPixel(x, y) != whole->GetPixel(x, y);
    EXPECT_EQ(differing, 0) << scale;
  }
}

namespace {

// A picture as the publisher wrote it, read back whatever its height.
std::unique_ptr<Bitmap> LoadTallPicture(const std::string& path) {
  const std::string bytes = ReadAll(path);
  kvn::gdi::ImageLimits limits;
  limits.maxSide = kvn::gdi::Bitmap::kMaxPixelSide;
  limits.maxPixels = std::uint64_t(1) << 30;
  return kvn::gdi::DecodeImage(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size(), limits);
}

}  // namespace

// Pictures taller than a drawing surface may be (32,767 pixels) are
// published in every format that holds them: PNG in bands, the others
// painted whole through views of their rows. A narrow chart 40,320
// pixels tall with a red bar at the top, the middle and the bottom reads
// back with its bars where they were drawn.
TEST(ChartPublishing, PicturesTallerThanADrawingSurfaceArePublishedInEveryFormat) {
  auto q = std::make_shared<Penrune::VectorQueue>();
  std::string text;
  for (double y : {0.0, 210.0, 419.75}) {
    const std::string top = std::to_string(y), bottom = std::to_string(y + 0.25);
    text += "MoveTo x 0.25 y " + top + " \nLineTo x 0.75 y " + top + " \nLineTo x 0.75 y " + bottom +
            " \nLineTo x 0.25 y " + bottom + " \nClosePath \nSetRGB r 1 g 0 b 0 \nFill \nClearPath \n";
  }
  std::istringstream in(text);
  Penrune::VectorQueueReader reader(q.get());
  ASSERT_EQ(reader.read(in), 0);
  const ChartDrawing chart{q, CTRect<double>(0, 0, 1, 420)};  // 96 × 40,320 pixels
  kvn::test::ScratchFolder folder("publish-tall");
  for (const char* name : {"tall.png", "tall.jpg", "tall.gif", "tall.bmp", "tall.tif"}) {
    SCOPED_TRACE(name);
    const std::string path = folder.file(name);
    std::string error;
    ASSERT_TRUE(PublishDrawing(chart, path, "Tall", error)) << error;
    const std::unique_ptr<Bitmap> back = LoadTallPicture(path);
    ASSERT_TRUE(back);
    EXPECT_EQ(back->GetWidth(), 96);
    ASSERT_EQ(back->GetHeight(), 40320);
    for (int y : {12, 20172, 40308}) {
      const Color c = back->GetPixel(48, y);
      EXPECT_GT(c.GetR(), 200) << y;
      EXPECT_LT(c.GetG(), 60) << y;
      const int beside = y < 40000 ? y + 40 : y - 40;
      EXPECT_GT(back->GetPixel(48, beside).GetG(), 200) << beside << ": white beside the bar";
    }
  }
}

// A picture too large for its format says how large it would be, which
// limit it passes and which format would take it; the size is known from
// the layout, so nothing is painted for the refusal.
TEST(ChartPublishing, APictureTooLargeForItsFormatSaysWhatWouldTakeIt) {
  const auto inches = [](double w, double h) { return CTRect<double>(0, 0, w / 96, h / 96); };
  struct Case {
    CTRect<double> bounds;
    const char* extension;
    std::vector<const char*> says;  // empty: the format takes it
  };
  const Case cases[] = {
      {inches(1100, 544600), "png", {}},
      {inches(1100, 544600), ".JPG",
       {"1,100 × 544,600 pixels (599.1 million)", "a JPEG picture is at most 65,500 pixels a side",
        "Publish it as PNG"}},
      {inches(1100, 544600), "bmp",
       {"a BMP picture is painted whole, in memory, with at most 100 million pixels", "Publish it as PNG"}},
      {inches(1000, 60000), "jpg", {}},
      {inches(1000, 60000), "gif", {}},
      {inches(1000, 60000), "tif", {}},
      {inches(1000, 65600), "jpg", {"at most 65,500 pixels a side", "Publish it as PNG"}},
      {inches(1000, 150000), "tiff", {"150,000 pixels (150.0 million)", "Publish it as PNG"}},
      {inches(720, 5677717), "png", {"720 × 5,677,717 pixels (4,088.0 million)"}},
      {inches(150, 40000), "jpg", {}},
      {inches(1500, 70000), "gif", {"(105.0 million)", "GIF picture is at most 65,535 pixels a side"}},
      {inches(1100, 5446000), "png",
       {"Timeline is too big to be published to file.", "1,100 × 5,446,000 pixels",
        "a PNG picture is painted with at most 1,000 million pixels", "Publish it as a PDF document"}},
      {inches(40000, 100), "png", {"pictures are painted at most 32,767 pixels wide", "as a PDF document"}},
      {inches(100, 9000000), "png", {"pictures are painted at most 8,000,000 pixels tall", "as a PDF document"}},
      {inches(100, 8000000), "png", {}},
      {inches(40000, 100), "html", {}},
  };
  for (const Case& c : cases) {
    const std::string problem = PictureSizeProblem(c.bounds, 1.0, c.extension);
    SCOPED_TRACE(std::string(c.extension) + ": " + problem);
    EXPECT_EQ(problem.empty(), c.says.empty());
    for (const char* part : c.says) EXPECT_NE(problem.find(part), std::string::npos) << part;
  }
  // The scale counts: half the size fits.
  EXPECT_EQ(PictureSizeProblem(inches(1000, 120000), 0.5, "jpg"), "");

  // Publishing says so, and leaves no file.
  kvn::test::ScratchFolder folder("publish-limits");
  ChartDrawing chart = RedSquareChart();
  chart.bounds = inches(1000, 65600);
  std::string error;
  EXPECT_FALSE(PublishDrawing(chart, folder.file("tall.jpg"), "Chart", error));
  EXPECT_NE(error.find("65,500 pixels a side"), std::string::npos) << error;
  EXPECT_FALSE(std::ifstream(folder.file("tall.jpg")).good());
}
