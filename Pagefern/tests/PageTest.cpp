// Pages as a reader gets them: the tile rule and tile files, the XHTML
// that xmllint accepts, styles as classes, escaped texts, and failures
// that are reported.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <regex>

#include "Pagefern/HTMLDocument.h"
#include "Pagefern/HtmlPublisher.h"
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

using namespace Pagefern;
using namespace pagetest;
namespace fs = std::filesystem;

namespace {

// Binary mode keeps the CR LF pairs that PageLayout counts. A file that cannot be opened reads as
// an empty string.
std::string ReadFile(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// The page without its carriage returns.
std::string PageText(const fs::path& p) {
  std::string s = ReadFile(p);
  // Lets the tests write expected text that spans lines with a plain \n.
  s.erase(std::remove(s.begin(), s.end(), '\r'), s.end());
  return s;
}

::testing::AssertionResult IsWellFormedXhtml(const fs::path& page) {
  // The true adds the error output to out, so a mere warning with exit status 0 still fails the
  // check below. With --nonet, xmllint does not go out to fetch the DTD that the page names.
  auto [rc, out] = kvntest::RunTool({"xmllint", "--noout", "--nonet", page.string()}, true);
  if (rc == 0 && out.empty()) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << "xmllint " << rc << ": " << out;
}

int Count(const std::string& s, const std::string& what) {
  int n = 0;
  // The search resumes one character after each match, so overlapping matches count too: "aa" is
  // found twice in "aaa".
  for (std::size_t at = s.find(what); at != std::string::npos; at = s.find(what, at + 1)) ++n;
  return n;
}

class PageTest : public ::testing::Test {
 protected:
  kvn::test::ScratchFolder scratch{"page"};
  // Members are initialised in the order they are declared, so scratch has to stay above dir.
  fs::path dir = scratch.path();

  // Answers what save returns: 1 when page and tiles are written, 0 on failure. The document gets
  // a bare pointer to the queue, which chart keeps alive for the whole call. The path is a named
  // local because the constructor changes it.
  int Publish(ChartBuilder& chart, const std::string& name, const char* title = "Chart") {
    Path path((dir / name).c_str());
    HTMLDocument doc(path, title, chart.q.get());
    return doc.save("png");
  }
};

// Each side is cut into as few equal parts as keep a part within 2560 pixels, and the part's size
// is rounded up to whole pixels. For 5121 x 2561 that is 3 columns of 5121 / 3 = 1707 and 2 rows
// of 2561 / 2 = 1280.5, so 1281, making 6 tiles. An empty chart still has one tile, of no size.
TEST_F(PageTest, ATileIsAtMost2560PixelsASide) {
  struct Case {
    double widthPixels, heightPixels;
    int tiles;
    double tileWidthPixels, tileHeightPixels;
  } cases[] = {
      {2561, 100, 2, 1281, 100},
      {2560, 2560, 1, 2560, 2560},
      {5121, 2561, 6, 1707, 1281},
      {0, 0, 1, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.widthPixels);
    ChartBuilder chart;
    // Sizes are given to the builder in inches, at 96 pixels to the inch. The zero case leaves the
    // queue without any command.
    if (c.widthPixels > 0) chart.rect(0, 0, c.widthPixels / 96, c.heightPixels / 96, 0x00FF00);
    // Only the tile geometry is asked for here, so the folder in this path need not exist.
    ChartImageGenerator tiles(Path("/x/report_files/report.html"), *chart.q, ChartImage::NO_TEXT);
    ASSERT_EQ(tiles.tileCount(), std::size_t(c.tiles));
    for (std::size_t i = 0; i < tiles.tileCount(); ++i) {
      EXPECT_NEAR(tiles.tile(i).getRect().Width() * 96, c.tileWidthPixels, 1e-6);
      EXPECT_NEAR(tiles.tile(i).getRect().Height() * 96, c.tileHeightPixels, 1e-6);
    }
    if (c.tiles == 6) {
      // With 3 columns, tile 4 is row 1, column 1 (4 = 1 * 3 + 1), so it starts one tile width
      // across and one tile height down.
      EXPECT_NEAR(tiles.tile(4).getRect().left * 96, 1707, 1e-6) << "row by row, left to right";
      EXPECT_NEAR(tiles.tile(4).getRect().top * 96, 1281, 1e-6);
    }
  }
}

TEST_F(PageTest, TilesAreNamedAfterThePageInAFolderBesideIt) {
  ChartBuilder chart;
  chart.rect(0, 0, 2561.0 / 96, 100.0 / 96, 0x0000FF);
  Path path((dir / "my report.html").c_str());
  // The constructor adds the tile folder to the Path object passed in, not to a copy, as the next
  // check shows.
  HTMLDocument doc(path, "Report", chart.q.get());
  EXPECT_EQ(path.AsString(), (dir / "my report_files" / "my report.html").string()) << "the caller's path grows";
  ASSERT_EQ(doc.save("jpg"), 1);
  // Tiles come first, in tile order, and the page last. The first tile bears the page's plain name
  // and the second gets the suffix 1. The page itself stays outside the tile folder.
  EXPECT_EQ(doc.getPaths(), (std::vector<std::string>{(dir / "my report_files/my report.jpg").string(),
                                                       (dir / "my report_files/my report1.jpg").string(),
                                                       (dir / "my report.html").string()}));
  auto tile = kvn::test::LoadPicture((dir / "my report_files/my report1.jpg").string());
  ASSERT_TRUE(tile);
  EXPECT_EQ(tile->GetWidth(), 1281);
  EXPECT_EQ(tile->GetHeight(), 100);
  const std::string page = PageText(dir / "my report.html");
  // The second tile starts where the first ends, at 1281 / 96 = 13.34375 inches. Its address is
  // relative to the page, so the folder can move together with the page, and its spaces are
  // percent-encoded.
  EXPECT_NE(page.find("<img style=\"position: absolute; top: 0.000000in; left: 13.343750in;\" "
                      "src=\"my%20report_files/my%20report1.jpg\" alt=\"\" />"),
            std::string::npos)
      << page;
  EXPECT_TRUE(IsWellFormedXhtml(dir / "my report.html"));

  // A number of two digits is appended whole to the page's name.
  ChartImage twelve(12, Path("/p/report_files/report.html"), chart.q.get(), CTRect<double>(0, 0, 1, 1));
  EXPECT_EQ(twelve.getPath().GetFilename(), "report12");
}

TEST_F(PageTest, TilesLeaveTheTextsOutButTheCallersQueueKeepsThem) {
  ChartBuilder chart;
  chart.rect(0, 0, 3, 1, 0xFFFFFF);
  TextStyle big;
  // Black 40-point letters on a white rectangle would leave pixels darker than 128 if the tile had
  // them drawn in.
  big.points = 40;
  chart.text(L"MMMMMMMM", 0.2, 0.2, big);
  ASSERT_EQ(Publish(chart, "t.html"), 1);
  auto tile = kvn::test::LoadPicture((dir / "t_files/t.png").string());
  ASSERT_TRUE(tile);
  int dark = 0;
  for (int y = 0; y < tile->GetHeight(); ++y)
    for (int x = 0; x < tile->GetWidth(); ++x) dark += tile->GetPixel(x, y).GetR() < 128;
  EXPECT_EQ(dark, 0);
  // ChartBuilder::text ends with Text and then ClearPath, so the Text command is the last but one.
  // It must still hold its value after the page has been made.
  auto text = std::dynamic_pointer_cast<Text>(chart.q->command(chart.q->num_commands() - 2));
  ASSERT_TRUE(text);
  EXPECT_EQ(text->getValue(), "MMMMMMMM");
  EXPECT_NE(PageText(dir / "t.html").find(">MMMMMMMM</div>"), std::string::npos);
}

// Each outside string lands in a different context: the title in an element, the face name in a
// CSS string inside the style sheet, the texts in the body. Each has its own escaping, so each is
// checked separately.
TEST_F(PageTest, TitlesFaceNamesAndTextsAreEscaped) {
  ChartBuilder chart;
  chart.rect(0, 0, 4, 2, 0xEEEEEE);
  TextStyle odd;
  odd.face = "A<b>&\"c\"--> é";
  chart.text(L"x < y & \"z\" — Ünïcødé 東京 50%", 0.5, 0.5, odd);
  // A bare "]]>" is not allowed in XML character data, so this text would make the page ill-formed
  // if it were copied as it stands.
  chart.text(L"]]> <!-- -->", 0.5, 1.0);
  ASSERT_EQ(Publish(chart, "e.html", "Title <i>&amp; \"quoted\" Zürich 東京"), 1);
  EXPECT_TRUE(IsWellFormedXhtml(dir / "e.html"));
  const std::string page = PageText(dir / "e.html");
  // The "&amp;" in the title is taken as literal text and its ampersand escaped again, so a reader
  // sees the five characters as given.
  EXPECT_NE(page.find("<title>Title &lt;i&gt;&amp;amp; &quot;quoted&quot; Zürich 東京</title>"), std::string::npos);
  EXPECT_NE(page.find("font-family: \"A\\3c b\\3e \\26 \\22 c\\22 \\2d \\2d \\3e  é\";"), std::string::npos) << page;
  EXPECT_NE(page.find(">x&#160;&lt;&#160;y&#160;&amp;&#160;&quot;z&quot;&#160;—&#160;Ünïcødé&#160;東京&#160;50&#37;</div>"),
            std::string::npos);
  // Reads the title back through an XML parser, which proves that the escaping loses nothing. The
  // final newline in the expected value comes from xmllint.
  auto [rc, xpath] = kvntest::RunTool(
      {"xmllint", "--nonet", "--xpath", "string(//*[local-name()='title'])", (dir / "e.html").string()});
  EXPECT_EQ(rc, 0);
  EXPECT_EQ(xpath, "Title <i>&amp; \"quoted\" Zürich 東京\n");
}

TEST_F(PageTest, OneClassPerDistinctStyleNumberedFromZeroOnEveryPage) {
  ChartBuilder chart;
  chart.rect(0, 0, 4, 3, 0xFFFFFF);
  TextStyle a, upper, bold;
  // Face names that differ only in case count as the same style.
  upper.face = "LIBERATION SANS";
  bold.weight = 700;
  chart.text(L"one", 1, 0.5, a);
  chart.text(L"two", 1, 1.0, bold);
  chart.text(L"three", 1, 1.5, upper);  // same style as "one": a number is used up
  TextStyle red;
  red.rgb = 0x0000FF;
  chart.text(L"four", 1, 2.0, red);
  // The second page comes from the same queue and must give the same numbers, so no counter may
  // carry over from one page to the next.
  for (const char* name : {"first.html", "second.html"}) {
    ASSERT_EQ(Publish(chart, name), 1);
    const std::string page = PageText(dir / name);
    // This ending closes each text style's rule, so the count is the number of distinct styles:
    // x0, x1 and x3.
    EXPECT_EQ(Count(page, "position: absolute;\n}"), 3) << page;
    // Inches become points at 72 to the inch: x = 1 gives 72pt and y = 0.5 gives 36pt.
    EXPECT_NE(page.find("<div class=\"x0\" style=\"left:72.000000pt; top:36.000000pt;\">one</div>"), std::string::npos)
        << page;
    EXPECT_NE(page.find("<div class=\"x0\" style=\"left:72.000000pt; top:108.000000pt;\">three</div>"),
              std::string::npos);
    EXPECT_NE(page.find("<div class=\"x1\""), std::string::npos);
    EXPECT_NE(page.find("<div class=\"x3\""), std::string::npos) << "x2 was used up by the duplicate";
    EXPECT_EQ(page.find("x4"), std::string::npos);
    EXPECT_TRUE(IsWellFormedXhtml(dir / name));
  }
}

TEST_F(PageTest, PageLayout) {
  ChartBuilder chart;
  chart.rect(0, 0, 2, 1, 0xFFFFFF);
  chart.text(L"edge", 0, 0.5);
  chart.text(L"right", 1.5, 0.5, {}, 1.0);
  Path path((dir / "layout.htm").c_str());
  HTMLDocument doc(path, "L", chart.q.get());
  ASSERT_EQ(doc.save("png"), 1);
  // The .htm extension given by the caller is replaced, so the page is found under .html alone.
  EXPECT_FALSE(fs::exists(dir / "layout.htm"));
  const std::string raw = ReadFile(dir / "layout.html");
  // Equal counts mean that no line feed stands without a carriage return before it.
  EXPECT_EQ(Count(raw, "\r\n"), Count(raw, "\n")) << "every line ends in CR LF";
  const std::string page = PageText(dir / "layout.html");
  EXPECT_TRUE(page.starts_with("<!DOCTYPE html PUBLIC \"-//W3C//DTD XHTML 1.1//EN\" "
                               "\"http://www.w3.org/TR/xhtml11/DTD/xhtml11.dtd\">\n<html"));
  // The box around the tiles has the chart's size, 2 x 1 inches, which is 144 x 72 points.
  EXPECT_NE(page.find("<div style=\"position: absolute; width:144.000000pt; height:72.000000pt;\">\n<img "),
            std::string::npos);
  EXPECT_NE(page.find("<div class=\"x0\">edge</div>"), std::string::npos) << "x = 0: no position";
  // A right-anchored text gets a box from 0 to its x, 1.5 * 72 = 108 points wide, and floats to
  // the right inside it. It so ends at x without the writer having to know the text's width.
  EXPECT_NE(page.find("<div class=\"x0\" style=\"left:0pt; width:108.000000pt; top:36.000000pt;\">"
                      "<div style=\"position: relative; float: right;\">right</div></div>"),
            std::string::npos)
      << page;
  EXPECT_TRUE(page.ends_with("</div>\n</body>\n</html>\n"));
}

TEST_F(PageTest, AChartWithoutTextsHasOnlyTheBodyRule) {
  ChartBuilder chart;
  chart.rect(0, 0, 1, 1, 0x123456);
  ASSERT_EQ(Publish(chart, "plain.html"), 1);
  const std::string page = PageText(dir / "plain.html");
  // The style sheet sits inside a comment, and with no text styles the body rule is all that it
  // holds.
  EXPECT_NE(page.find("<!--\nbody { margin: 0 0 0 0; }\n-->\n"), std::string::npos) << page;
  EXPECT_EQ(page.find("<div class="), std::string::npos);
  EXPECT_TRUE(IsWellFormedXhtml(dir / "plain.html"));
}

TEST_F(PageTest, LongTitlesAreCutAtACharacter) {
  ChartBuilder chart;
  chart.rect(0, 0, 1, 1, 0);
  std::string title;
  // Each é takes two bytes in UTF-8, so the 260 characters kept are 520 bytes. A limit counted in
  // bytes would keep 130 of them.
  for (int i = 0; i < 300; ++i) title += "é";
  ASSERT_EQ(Publish(chart, "long.html", title.c_str()), 1);
  std::string cut;
  for (int i = 0; i < 260; ++i) cut += "é";
  EXPECT_NE(PageText(dir / "long.html").find("<title>" + cut + "</title>"), std::string::npos);
}

TEST_F(PageTest, FailuresAreReportedAndNothingIsCut) {
  ChartBuilder chart;
  chart.rect(0, 0, 1, 1, 0xFF0000);
  // The page's own path is taken by a folder: neither page nor tiles are
  // written, and the save says so.
  fs::create_directories(dir / "taken.html");
  EXPECT_EQ(Publish(chart, "taken.html"), 0);
  EXPECT_FALSE(fs::exists(dir / "taken_files"));
  EXPECT_TRUE(fs::is_empty(dir / "taken.html"));

  // With ".png" added, the tile's name has 252 + 4 = 256 bytes, one too many.
  const std::string longName(252, 'n');
  EXPECT_EQ(Publish(chart, longName + ".html"), 0) << "a tile name past 255 bytes is refused, not cut";
  // Missing parent folders are not created for the caller; the save fails instead.
  EXPECT_EQ(Publish(chart, "missing/folder/x.html"), 0);
  // Good saves after the failed ones show that a failure does not spoil later pages in the same
  // folder.
  EXPECT_EQ(Publish(chart, "x.html"), 1);
  EXPECT_EQ(Publish(chart, "unknown.html"), 1);
  Path path((dir / "bad.html").c_str());
  HTMLDocument doc(path, "t", chart.q.get());
  EXPECT_EQ(doc.save("xyz"), 0) << "no encoder for the extension";
  EXPECT_FALSE(fs::exists(dir / "bad.html"));
  EXPECT_EQ(doc.getPaths(), (std::vector<std::string>{dir.string() + "/", (dir / "bad.html").string()}))
      << "a tile not written has no path of its own";

  ChartBuilder absurd;
  // At 96 pixels to the inch this is 960 million pixels a side, or 375,000 tiles, about 140
  // billion in all.
  absurd.rect(0, 0, 1e7, 1e7, 0);
  EXPECT_EQ(Publish(absurd, "absurd.html"), 0) << "bounds that would need billions of tiles make no page";
  EXPECT_FALSE(fs::exists(dir / "absurd.html"));
  // The test itself makes no names with a leading dot, so such an entry would be left over from a
  // save.
  for (const auto& e : fs::directory_iterator(dir)) EXPECT_NE(e.path().filename().string()[0], '.') << e.path();
}

TEST_F(PageTest, SavingTwicePlacesTheTilesBothTimes) {
  ChartBuilder chart;
  chart.rect(0, 0, 1, 1, 0xFF0000);
  Path path((dir / "twice.html").c_str());
  // One document object is saved twice. The second page must list its single tile once, neither
  // dropping it nor adding it to the first save's.
  HTMLDocument doc(path, "t", chart.q.get());
  ASSERT_EQ(doc.save("png"), 1);
  ASSERT_EQ(doc.save("png"), 1);
  EXPECT_EQ(Count(PageText(dir / "twice.html"), "<img "), 1);
}

// The limit goes by area: 5000 x 6600 is 33 million pixels and counts as very large, 5000 x 6500
// is 32.5 million and does not.
TEST_F(PageTest, PublishingAsksBeforeAVeryLargeChart) {
  struct Case {
    double w, h;
    bool large;
  } cases[] = {{5000, 6600, true}, {5000, 6500, false}, {0, 0, false}};
  for (const Case& c : cases) EXPECT_EQ(IsVeryLargeChart(CTRect<double>(0, 0, c.w / 96, c.h / 96)), c.large) << c.h;

  ChartBuilder chart;
  chart.rect(0, 0, 5000.0 / 96, 6600.0 / 96, 0);
  std::string asked;
  // The callback gets the question and its false answer stops the publishing before anything is
  // written.
  EXPECT_EQ(PublishHtml(*chart.q, "big", (dir / "big.html").string(),
                        [&](const std::string& q) {
                          asked = q;
                          return false;
                        }),
            HTML_DECLINED);
  EXPECT_EQ(asked, kVeryLargeChartQuestion);
  EXPECT_FALSE(fs::exists(dir / "big.html"));
  EXPECT_EQ(PublishResultMessage(4),
            "Timeline is too big to be published to file.  Reduce the size of the timeline before trying again.");
  EXPECT_EQ(PublishResultMessage(0), "An unkown error has occured.");
  // Success, 1, has no message to show.
  EXPECT_EQ(PublishResultMessage(1), "");

  ChartBuilder small;
  small.rect(0, 0, 1, 1, 0x00FF00);
  // Without a callback a small chart is published straight away, and its tiles are JPEG files.
  EXPECT_EQ(PublishHtml(*small.q, "small", (dir / "small.html").string()), HTML_PUBLISHED);
  EXPECT_TRUE(fs::exists(dir / "small_files/small.jpg"));
}

}  // namespace
