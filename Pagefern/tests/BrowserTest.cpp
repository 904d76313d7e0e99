// A page of a chart opened in a browser looks like the chart itself: the
// tiles carry the drawing, the HTML texts land where the chart draws them.
// Needs headless Chromium; skipped (with a message) where it is missing.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "Pagefern/HTMLDocument.h"
#include "Pagefern/tests/ChartBuilder.h"
#include "Pagefern/tests/RunTool.h"
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <string_view>
#include <vector>

#include "Penrune/CGdiPlus.h"
#include "platform/gdiplus/Bitmap.h"
#include "platform/gdiplus/ImageDecoder.h"
#include "testsupport/GoldenImage.h"
#include "testsupport/ScratchFolder.h"
#include "Penrune/BmpPainter.h"
#include "Penrune/CGdiPlus.h"

using namespace Pagefern;
using namespace pagetest;
namespace fs = std::filesystem;

namespace {

std::string FindChromium() {
  for (const char* name : {"chromium", "chromium-browser", "google-chrome"}) {
    auto [rc, out] = kvntest::RunTool({"sh", "-c", std::string("command -v ") + name});
    if (rc == 0 && !out.empty()) return out.substr(0, out.find('\n'));
  }
  return {};
}

// A chart of 4 x 2.5 inches: bands, boxes and labels in three styles.
ChartBuilder GoldenChart() {
  ChartBuilder chart;
  chart.rect(0, 0, 4, 2.5, 0xFFFFFF);
  chart.rect(0, 1.2, 4, 1.3, 0x404040);
  chart.rect(0.3, 0.3, 1.6, 0.9, 0xE0C080);
  chart.rect(2.2, 1.6, 3.7, 2.2, 0x80C0E0);
  TextStyle plain, bold, red;
  bold.weight = 700;
  red.rgb = 0x0000C0;
  chart.text(L"Wright Flyer 1903", 0.4, 0.45, plain);
  chart.text(L"Jet age", 2.3, 1.75, bold);
  chart.text(L"Moon landing", 2.3, 0.5, red);
  return chart;
}

TEST(BrowserPage, ThePageLooksLikeTheChart) {
  const std::string chromium = FindChromium();
  if (chromium.empty()) GTEST_SKIP() << "headless Chromium is not installed (Debian package chromium)";
  kvn::test::ScratchFolder scratch("browser");
  ChartBuilder chart = GoldenChart();

  // The chart's own bitmap, texts included.
  std::unique_ptr<kvn::gdi::Bitmap> own;
  Penrune::BmpPainter painter(*chart.q);
  ASSERT_EQ(painter.draw(own, chart.q->bounds()), 1);
  const std::string ownPng = scratch.file("chart.png");
  ASSERT_TRUE(Penrune::CGdiPlus::SaveImage(*own, ownPng));

  Path path(scratch.file("page.html").c_str());
  HTMLDocument doc(path, "Flight", chart.q.get());
  ASSERT_EQ(doc.save("png"), 1);
  const std::string shot = scratch.file("shot.png");
  auto [rc, out] = kvntest::RunTool(
      {chromium, "--headless", "--no-sandbox", "--disable-gpu", "--disable-quic", "--no-first-run",
       "--disable-background-networking", "--disable-component-update", "--disable-sync", "--hide-scrollbars",
       "--force-device-scale-factor=1", "--user-data-dir=" + scratch.file("profile"), "--screenshot=" + shot,
       "--window-size=" + std::to_string(own->GetWidth()) + "," + std::to_string(own->GetHeight()),
       "file://" + scratch.file("page.html")},
      true);
  ASSERT_TRUE(fs::exists(shot)) << rc << ": " << out;
  if (const char* keep = std::getenv("KVN_KEEP_BROWSER_SHOT")) {
    fs::copy_file(shot, fs::path(keep) / "shot.png", fs::copy_options::overwrite_existing);
    fs::copy_file(ownPng, fs::path(keep) / "chart.png", fs::copy_options::overwrite_existing);
  }
  // Glyphs are rasterised by two engines: edges differ, shapes and places
  // must not.
  EXPECT_TRUE(kvn::test::MatchesGoldenImage(shot, ownPng, kvn::test::ImageTolerance{96, 0.01}));
  // And the texts are really there: without them the difference grows.
  ChartBuilder bare = GoldenChart();
  for (int i = 0; i < bare.q->num_commands(); ++i)
    if (auto* t = dynamic_cast<Penrune::Text*>(bare.q->command(i).get())) t->setText(static_cast<const char*>(""));
  std::unique_ptr<kvn::gdi::Bitmap> blank;
  Penrune::BmpPainter barePainter(*bare.q);
  ASSERT_EQ(barePainter.draw(blank, bare.q->bounds()), 1);
  const auto shown = kvn::test::LoadPicture(shot);
  ASSERT_TRUE(shown);
  EXPECT_FALSE(kvn::test::ImagesMatch(*shown, *blank, {96, 0.002}));
}

}  // namespace
