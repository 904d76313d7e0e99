// publishPDF and the page set-up: page sizes, the page grid, fitting,
// centring, page numbers, refusals and the safe replacement of the file.
#include <gtest/gtest.h>

#include <cairo.h>
#include <dlfcn.h>

#include <cmath>
#include <filesystem>
#include <regex>

#include "Folarium/PdfPageSettings.h"
#include "PdfTestSupport.h"
#include "Penrune/ColorCommands.h"
#include "Penrune/PaintCommands.h"
#include "Penrune/PathCommands.h"
#include "testsupport/ScratchFolder.h"

using namespace pdf_test;
using Penrune::VectorQueue;
namespace fs = std::filesystem;

namespace {

// A chart that is one filled rectangle from (0, 0) to (w, h).
std::shared_ptr<VectorQueue> block(double w, double h, double r = 0.2, double g = 0.4, double b = 0.8) {
  // The colour is set before the outline and Fill comes last, so a caller's later commands paint
  // over this rectangle. The default colour turns into bytes 51, 102 and 204, which a rendered
  // page shows as 0x3366CC.
  auto q = std::make_shared<VectorQueue>();
  q->insert(std::make_shared<Penrune::SetRGB>(r, g, b), -1);
  q->insert(std::make_shared<Penrune::MoveTo>(0, 0), -1);
  q->insert(std::make_shared<Penrune::LineTo>(w, 0), -1);
  q->insert(std::make_shared<Penrune::LineTo>(w, h), -1);
  q->insert(std::make_shared<Penrune::LineTo>(0, h), -1);
  q->insert(std::make_shared<Penrune::ClosePath>(), -1);
  q->insert(std::make_shared<Penrune::Fill>(), -1);
  return q;
}

// Takes the first /Count entry from the raw bytes of the file, so it needs a page tree that is
// written uncompressed. A missing file or entry gives -1, which matches no expected count.
int pageCount(const std::string& pdf) {
  std::smatch m;
  const std::string f = readFile(pdf);
  static const std::regex count("/Count ([0-9]+)");
  return std::regex_search(f, m, count) ? std::stoi(m[1]) : -1;
}

// The colour of a pixel of a page rendered at 72 pixels per inch.
struct Rendered {
  // Owned by this object and released in the destructor. For a bad file cairo hands back an error
  // surface rather than null, so destroying it is still valid, but ok() has to be checked before
  // at() reads pixels.
  cairo_surface_t* s = nullptr;
  explicit Rendered(const std::string& png) : s(cairo_image_surface_create_from_png(png.c_str())) {}
  ~Rendered() { cairo_surface_destroy(s); }
  bool ok() const { return cairo_surface_status(s) == CAIRO_STATUS_SUCCESS; }
  std::uint32_t at(int x, int y) const {
    // The stride counts bytes, so the row is found through the byte pointer before the cast to
    // 32-bit pixels. The mask drops the top byte, leaving 0xRRGGBB whether or not the picture
    // carries alpha. The coordinates are not checked against the picture's size.
    const auto* row = cairo_image_surface_get_data(s) + std::size_t(y) * cairo_image_surface_get_stride(s);
    return reinterpret_cast<const std::uint32_t*>(row)[x] & 0xFFFFFF;
  }
};

}  // namespace

TEST(PageSettings, PageWidthAndHeight) {
  struct Case {
    int paper;
    bool landscape;
    double w, h;
  };
  // Landscape swaps the sides of Letter, but a custom page (256) keeps its 20 × 10 as given. The
  // custom sides are set for the named papers too and must not affect them. An unknown code yields
  // -1 for both sides.
  const Case cases[] = {{1, false, 8.5, 11}, {1, true, 11, 8.5}, {9, false, 8.268, 11.69},
                        {256, false, 20, 10}, {256, true, 20, 10}, {999, false, -1, -1}, {999, true, -1, -1}};
  for (const Case& c : cases) {
    PdfPageSettings s{};
    s.paperId = c.paper;
    s.landscape = c.landscape;
    s.customWidth = 20, s.customHeight = 10;
    double w = 0, h = 0;
    getPageWidthAndHeight(&s, &w, &h);
    EXPECT_DOUBLE_EQ(w, c.w) << c.paper;
    EXPECT_DOUBLE_EQ(h, c.h) << c.paper;
  }
  PdfPageSettings s{};
  s.paperId = 1;
  double w = 5;
  // With one output pointer missing, the other must not be written either: w keeps its 5 although
  // its own pointer is valid.
  getPageWidthAndHeight(&s, &w, nullptr);
  getPageWidthAndHeight(nullptr, &w, &w);
  EXPECT_EQ(w, 5);  // untouched
  ASSERT_EQ(Folarium::paperSizesCount(), 41);
  // Index 40 is the last of the 41 entries, so this pins the custom paper to the end of the table.
  // A code that is absent from the table is looked up as null, not as a default paper.
  EXPECT_EQ(Folarium::paperSizes()[40].code, 256);
  EXPECT_EQ(Folarium::findPaper(19), nullptr);
}

TEST(PageSettings, RefusedRecordsLeaveTheRecordAlone) {
  PdfPageSettings record = letter(10, 5);
  struct Case {
    std::function<void(PdfPageSettings&)> edit;
    int code;
  };
  // The margins 4.25 + 4.25 use up exactly the 8.5 inches of Letter, so a printable width of zero
  // is refused as well as a negative one. NaN needs its own case because ordinary comparisons with
  // it are false.
  const Case cases[] = {
      {[](PdfPageSettings& s) { s.leftMargin = s.topMargin = s.rightMargin = s.bottomMargin = -1; }, PDF_NO_PRINTABLE_AREA},
      {[](PdfPageSettings& s) { s.paperId = -1; }, PDF_BAD_PAGE_SIZE},
      {[](PdfPageSettings& s) { s.paperId = 256, s.customWidth = 0, s.customHeight = 10; }, PDF_BAD_PAGE_SIZE},
      {[](PdfPageSettings& s) { s.leftMargin = 4.25, s.rightMargin = 4.25; }, PDF_NO_PRINTABLE_AREA},
      {[](PdfPageSettings& s) { s.topMargin = std::nan(""); }, PDF_NO_PRINTABLE_AREA},
  };
  for (const Case& c : cases) {
    // Each case edits a fresh copy, so one bad value cannot hide behind another. The two fields
    // checked below are among those the cases change, and they must still hold the values from
    // letter().
    PdfPageSettings edited = record;
    c.edit(edited);
    EXPECT_EQ(applyPdfPageSettings(&record, &edited), c.code);
    EXPECT_EQ(record.leftMargin, 0.5);
    EXPECT_EQ(record.paperId, 1);
  }
  // The counterpart of the refusals: a valid edited copy is carried over into the record.
  PdfPageSettings good = record;
  good.landscape = 1;
  EXPECT_EQ(applyPdfPageSettings(&record, &good), PDF_OK);
  EXPECT_EQ(record.landscape, 1);
}

TEST(Publish, PageGridFollowsTheHundredthRule) {
  kvn::test::ScratchFolder dir("grid");
  struct Case {
    double chartWidth;
    int pages;
  };
  // W = 7.5 on Letter with half-inch margins.
  const Case cases[] = {{15, 2}, {15.0375, 2} /* x = 2.005 */, {15.05, 2}, {15.1, 3}, {17.25, 3} /* x = 2.3 */, {7, 1}};
  // The height of 9 fits the 10 printable inches, so there is one row and the page count equals
  // the number of columns. An overrun below a hundredth of a page adds no column: 15.05 / 7.5 =
  // 2.0067 stays at 2, while 15.1 / 7.5 = 2.0133 needs 3.
  for (const Case& c : cases) {
    const std::string out = dir.file("grid.pdf");
    ASSERT_EQ(publish(out, letter(c.chartWidth, 9), block(c.chartWidth, 9)), PDF_OK);
    EXPECT_EQ(pageCount(out), c.pages) << c.chartWidth;
  }
}

TEST(Publish, FitToOnePageScalesAndCentres) {
  ASSERT_TRUE(haveTool("pdftoppm"));
  kvn::test::ScratchFolder dir("fit");
  struct Case {
    const char* name;
    double w, h;
    bool centre;
    // Where the chart lies, in points from the page's top-left corner.
    double left, top, right, bottom;
  };
  // The expected edges are inches times 72. For "wide" the top is (0.5 + 4.0625) × 72 = 328.5 and
  // the bottom lies 1.875 × 72 = 135 points lower, at 463.5.
  const Case cases[] = {
      // s = 0.375: 7.5 × 1.875 inches, moved down by 4.0625 inches.
      {"wide", 20, 5, true, 36, 328.5, 576, 463.5},
      // A small chart is enlarged to the printable width (s = 3.75).
      {"small", 2, 1, false, 36, 36, 576, 306},
  };
  for (const Case& c : cases) {
    PdfPageSettings s = letter(c.w, c.h);
    s.fitToOnePage = 1;
    s.centerVertically = c.centre;
    const std::string out = dir.file(std::string(c.name) + ".pdf");
    ASSERT_EQ(publish(out, s, block(c.w, c.h)), PDF_OK);
    EXPECT_EQ(pageCount(out), 1);
    // With -singlefile the picture's name gets no page number, only ".png", which is the name
    // opened below. At 72 pixels per inch one pixel is one point, so the table's edges serve as
    // pixel positions.
    ASSERT_EQ(run("pdftoppm -r 72 -png -singlefile '" + out + "' '" + dir.file(c.name) + "'").status, 0);
    Rendered r(dir.file(std::string(c.name) + ".png"));
    ASSERT_TRUE(r.ok());
    const std::uint32_t blue = 0x3366CC, white = 0xFFFFFF;
    // The samples lie three pixels to either side of an edge, in the middle of the side, so that
    // anti-aliased edge pixels and rounding of the half points do not matter.
    const int midX = int((c.left + c.right) / 2), midY = int((c.top + c.bottom) / 2);
    EXPECT_EQ(r.at(midX, int(c.top) + 3), blue) << c.name;
    EXPECT_EQ(r.at(midX, int(c.bottom) - 3), blue) << c.name;
    EXPECT_EQ(r.at(int(c.left) + 3, midY), blue) << c.name;
    EXPECT_EQ(r.at(int(c.right) - 3, midY), blue) << c.name;
    // Only the centred chart has blank printable space above it; the other one starts at the top
    // margin, at 36 points.
    if (c.top > 40) {
      EXPECT_EQ(r.at(midX, int(c.top) - 3), white) << c.name;
    }
    EXPECT_EQ(r.at(midX, int(c.bottom) + 3), white) << c.name;
  }
}

TEST(Publish, PageSizesOrientationAndPrintableArea) {
  if (!haveTool("pdfinfo")) FAIL() << "pdfinfo is needed";
  kvn::test::ScratchFolder dir("sizes");
  struct Case {
    int paper;
    bool landscape;
    double cw, ch;
    const char* size;
  };
  // The sizes follow from 72 points per inch, for example 8.268 × 72 = 595.296 and 11.69 × 72 =
  // 841.68 for paper 9.
  const Case cases[] = {{1, false, 8.5, 11, "612 x 792 pts (letter)"},
                        {1, true, 11, 8.5, "792 x 612 pts (letter)"},
                        {9, false, 8.268, 11.69, "595.296 x 841.68 pts"},
                        {256, false, 20, 10, "1440 x 720 pts"}};
  for (const Case& c : cases) {
    PdfPageSettings s = letter(3, 3);
    s.paperId = c.paper;
    s.landscape = c.landscape;
    s.customWidth = c.cw, s.customHeight = c.ch;
    const std::string out = dir.file("size.pdf");
    ASSERT_EQ(publish(out, s, block(3, 3)), PDF_OK);
    // Only the start of the field is compared, since pdfinfo may add a paper name after the
    // numbers.
    EXPECT_EQ(pdfinfoField(out, "Page size").rfind(c.size, 0), 0u) << pdfinfoField(out, "Page size");
    EXPECT_EQ(pdfinfoField(out, "PDF version"), "1.6");
  }
}

TEST(Publish, EveryPageStaysInsideItsMargins) {
  if (!haveTool("pdftoppm")) FAIL() << "pdftoppm is needed";
  kvn::test::ScratchFolder dir("margins");
  // A chart wider than two pages, drawn right to its edges, and a clip of
  // its own that would widen the page (replace mode).
  auto chart = block(13.9, 9.5);
  chart->insert(std::make_shared<Penrune::ClearPath>(), -1);
  chart->insert(std::make_shared<Penrune::MoveTo>(-1, -1), -1);
  chart->insert(std::make_shared<Penrune::LineTo>(20, -1), -1);
  chart->insert(std::make_shared<Penrune::LineTo>(20, 20), -1);
  chart->insert(std::make_shared<Penrune::LineTo>(-1, 20), -1);
  // Both this clip and the red fill after it reach an inch beyond the chart's top-left corner and
  // well past its other edges. If the clip replaced the page's own limits, red would show in the
  // margins.
  chart->insert(std::make_shared<Penrune::Clip>(5.0), -1);
  chart->insert(std::make_shared<Penrune::SetRGB>(1, 0, 0), -1);
  chart->insert(std::make_shared<Penrune::MoveTo>(-1, -1), -1);
  chart->insert(std::make_shared<Penrune::LineTo>(20, -1), -1);
  chart->insert(std::make_shared<Penrune::LineTo>(20, 20), -1);
  chart->insert(std::make_shared<Penrune::LineTo>(-1, 20), -1);
  chart->insert(std::make_shared<Penrune::Fill>(), -1);
  PdfPageSettings s = letter(13.9, 9.5);
  // The wider margins leave 8.5 - 1 - 0.5 = 7 inches across and 11 - 0.75 - 0.5 = 9.75 down. The
  // chart then needs 13.9 / 7 = 1.99, so two columns, and a single row.
  s.leftMargin = 1, s.topMargin = 0.75;
  const std::string out = dir.file("m.pdf");
  ASSERT_EQ(publish(out, s, chart), PDF_OK);
  ASSERT_EQ(pageCount(out), 2);
  // Without -singlefile pdftoppm numbers its pictures, which gives p-1.png and p-2.png for two
  // pages.
  ASSERT_EQ(run("pdftoppm -r 72 -png '" + out + "' '" + dir.file("p") + "'").status, 0);
  for (const char* page : {"p-1.png", "p-2.png"}) {
    Rendered r(dir.file(page));
    ASSERT_TRUE(r.ok()) << page;
    // Printable area: x 72..576, y 54..756 (points at 72 per inch).
    EXPECT_EQ(r.at(40, 400), 0xFFFFFFu) << page;   // left margin
    EXPECT_EQ(r.at(590, 400), 0xFFFFFFu) << page;  // right margin
    EXPECT_EQ(r.at(300, 30), 0xFFFFFFu) << page;   // top margin
    EXPECT_EQ(r.at(300, 780), 0xFFFFFFu) << page;  // bottom margin
    EXPECT_EQ(r.at(300, 400), 0xFF0000u) << page;  // inside
  }
}

TEST(Publish, PageNumbersRowByRow) {
  if (!haveTool("pdftotext")) FAIL() << "pdftotext is needed";
  kvn::test::ScratchFolder dir("numbers");
  // 22 / 7.5 = 2.93 and 19 / 10 = 1.9 round up to the grid of six pages.
  PdfPageSettings s = letter(22, 19);  // 3 columns, 2 rows
  s.pageNumbers = 1;
  const std::string out = dir.file("n.pdf");
  ASSERT_EQ(publish(out, s, block(22, 19)), PDF_OK);
  ASSERT_EQ(pageCount(out), 6);
  for (int page = 1; page <= 6; ++page) {
    const ToolResult t =
        run("pdftotext -f " + std::to_string(page) + " -l " + std::to_string(page) + " '" + out + "' -");
    // The chart holds no text, so the number is the first thing extracted. pdftotext ends a page
    // with a form feed, hence the cut at either a newline or a form feed.
    EXPECT_EQ(t.out.substr(0, t.out.find_first_of("\n\f")), std::to_string(page));
  }
  // The number's box ends at the right and bottom margins.
  auto page = std::make_shared<VectorQueue>();
  Folarium::buildPageNumberQueue(page, 7.5, 10, 0.5, 0.5, 12);
  ASSERT_EQ(page->num_commands(), 1);
  VectorQueue* b = page->command(0)->asQueue();
  ASSERT_NE(b, nullptr);
  // The box is a nested queue whose third command draws to its bottom-right corner, so commands
  // inserted ahead of it would break this lookup. The corner is margin plus printable size: 0.5 +
  // 7.5 = 8 and 0.5 + 10 = 10.5.
  auto* corner = dynamic_cast<Penrune::LineTo*>(b->command(2).get());
  ASSERT_NE(corner, nullptr);
  EXPECT_NEAR(corner->firstPoint()->x, 8.0, 1e-9);
  EXPECT_NEAR(corner->firstPoint()->y, 10.5, 1e-9);
}

TEST(Publish, RefusalsReturnCodesAndKeepTheOldFile) {
  kvn::test::ScratchFolder dir("refuse");
  const std::string out = dir.file("keep.pdf");
  { std::ofstream(out) << "old"; }
  std::shared_ptr<VectorQueue> none, header;
  PdfPageSettings s = letter(5, 5);
  EXPECT_EQ(publishPDF(out.c_str(), &s, none, header), PDF_NO_CHART);
  struct Case {
    std::function<void(PdfPageSettings&)> edit;
    int code;
  };
  // Margins of 4 + 4.5 leave no width at all, and a chart 1e9 inches wide would take over 130
  // million columns. Each refusal must come back with its own code and leave the old content in
  // place.
  const Case cases[] = {
      {[](PdfPageSettings& p) { p.paperId = 256, p.customWidth = 0, p.customHeight = 0; }, PDF_BAD_PAGE_SIZE},
      {[](PdfPageSettings& p) { p.paperId = 999; }, PDF_BAD_PAGE_SIZE},
      {[](PdfPageSettings& p) { p.leftMargin = 4, p.rightMargin = 4.5; }, PDF_NO_PRINTABLE_AREA},
      {[](PdfPageSettings& p) { p.topMargin = 11; }, PDF_NO_PRINTABLE_AREA},
      {[](PdfPageSettings& p) { p.chartWidth = 0; }, PDF_BAD_CHART_SIZE},
      {[](PdfPageSettings& p) { p.chartWidth = 1e9; }, PDF_TOO_MANY_PAGES},
  };
  for (const Case& c : cases) {
    PdfPageSettings e = s;
    c.edit(e);
    EXPECT_EQ(publish(out, e, block(5, 5)), c.code);
    EXPECT_EQ(readFile(out), "old");
  }
  // Both the path and the chart are missing here, and the missing chart is what gets reported.
  // Null settings with a chart present give the argument code instead.
  EXPECT_EQ(publishPDF(nullptr, &s, none, header), PDF_NO_CHART);
  auto chart = block(5, 5);
  EXPECT_EQ(publishPDF(out.c_str(), nullptr, chart, header), PDF_BAD_ARGUMENT);
  // A missing folder is reported, not created.
  EXPECT_EQ(publish(dir.file("no/such/folder/x.pdf"), s, block(5, 5)), PDF_CANNOT_WRITE);
  // Success replaces the file and leaves nothing else beside it.
  EXPECT_EQ(publish(out, s, block(5, 5)), PDF_OK);
  EXPECT_EQ(readFile(out).substr(0, 8), "%PDF-1.6");
  // The single remaining entry is the published file itself, so a temporary file left in the
  // folder would fail this.
  EXPECT_EQ(std::distance(fs::directory_iterator(dir.path()), fs::directory_iterator()), 1);
}

TEST(Publish, BandAsTallAsThePrintableHeightIsNoBand) {
  kvn::test::ScratchFolder dir("band");
  std::shared_ptr<VectorQueue> header = block(7.5, 10, 1, 0, 0);  // exactly H
  // The chart needs 25 / 10 = 2.5, so three pages, the same as with no header. A band that took
  // its full 10 inches would leave no height on a page for the chart.
  auto chart = block(7, 25);
  PdfPageSettings s = letter(7, 25);
  const std::string out = dir.file("band.pdf");
  ASSERT_EQ(publishPDF(out.c_str(), &s, chart, header), PDF_OK);
  EXPECT_EQ(pageCount(out), 3);
}

TEST(Publish, AFailedConversionIsReportedAndKeepsTheOldFile) {
  // A command that no translator knows stops the conversion.
  struct Unknown : Penrune::VectorCommand {
    // The overrides exist only to make the type concrete; the test relies on the converter not
    // recognising it.
    int applyToCanvas(Penrune::VectorCanvas*) override { return 0; }
    Penrune::VectorCommandPtr copy() const override { return std::make_shared<Unknown>(); }
    std::string commandNameAsStr() const override { return "Unknown"; }
    void paramsAsStr(Penrune::ParamList&) const override {}
    int paramsFromStr(const Penrune::ParamMap&) override { return 0; }
  };
  kvn::test::ScratchFolder dir("failed");
  const std::string out = dir.file("keep.pdf");
  { std::ofstream(out) << "old"; }
  auto chart = block(5, 5);
  // The unknown command follows a block that can be converted, so one bad command is enough to
  // fail the whole document.
  chart->insert(std::make_shared<Unknown>(), -1);
  EXPECT_EQ(publish(out, letter(5, 5), chart), PDF_CONVERSION_FAILED - 4);
  EXPECT_EQ(readFile(out), "old");
  EXPECT_EQ(std::distance(fs::directory_iterator(dir.path()), fs::directory_iterator()), 1);
}

TEST(Publish, TheEntryPointsAreFoundByNameInTheLoadedLibrary) {
  // As the main program finds them: the library loaded by its absolute
  // path, the functions looked up by name.
  const std::string path = std::string(KVN_BINARY_DIR) + "/bin/libfolarium.so";
  // RTLD_NOW resolves the library's undefined functions at load time, so a missing dependency
  // fails here and not at the first call. RTLD_LOCAL keeps its names out of the global scope, so
  // they are looked up through the handle.
  void* library = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
  ASSERT_NE(library, nullptr) << dlerror();
  for (const char* name : {"publishPDF", "getPageWidthAndHeight", "checkPdfPageSettings", "applyPdfPageSettings"})
    EXPECT_NE(dlsym(library, name), nullptr) << name;
  // The compiler cannot check this cast: the signature written here has to be kept equal to the
  // exported function's. The pointer must not be used after dlclose.
  auto size = reinterpret_cast<void (*)(PdfPageSettings*, double*, double*)>(dlsym(library, "getPageWidthAndHeight"));
  ASSERT_NE(size, nullptr);
  PdfPageSettings s = letter(1, 1);
  double w = 0, h = 0;
  size(&s, &w, &h);
  EXPECT_EQ(w, 8.5);
  EXPECT_EQ(h, 11.0);
  dlclose(library);
}

TEST(Publish, NoPageIsLargerThanReadersTake) {
  // ISO 32000 readers take pages of at most 14,400 points a side: a larger
  // custom page is cut into pages of that size, and fitting fits onto one.
  ASSERT_TRUE(haveTool("pdfinfo"));
  kvn::test::ScratchFolder dir("largest");
  struct Case {
    bool fit;
    const char* pages;
  };
  for (const Case& c : {Case{false, "3"}, Case{true, "1"}}) {
    // The zeroed record has no margins, so the whole page is printable. 14,400 points are 200
    // inches, and the 480-inch chart therefore takes 480 / 200 = 2.4, so three pages, or one when
    // fitted.
    PdfPageSettings s{};
    s.paperId = 256;
    s.customWidth = 20, s.customHeight = 500;
    s.chartWidth = 20, s.chartHeight = 480;
    s.fitToOnePage = c.fit;
    const std::string out = dir.file("tall.pdf");
    ASSERT_EQ(publish(out, s, block(20, 480)), PDF_OK);
    EXPECT_TRUE(passesQpdfCheck(out));
    EXPECT_EQ(pdfinfoField(out, "Pages"), c.pages);
    // Given a page range, pdfinfo prints a size line per page; 9 is simply beyond the last page
    // expected here.
    const std::string sizes = run("pdfinfo -f 1 -l 9 '" + out + "'").out;
    std::size_t found = 0;
    static const std::regex pageSize("Page +[0-9]+ size: +([^\n]*)");
    for (auto m = std::sregex_iterator(sizes.begin(), sizes.end(), pageSize); m != std::sregex_iterator(); ++m) {
      EXPECT_EQ((*m)[1].str().substr(0, 16), "1440 x 14400 pts") << sizes;
      ++found;
    }
    // Comparing the number of size lines also keeps the loop above from passing when the pattern
    // matches nothing.
    EXPECT_EQ(std::to_string(found), c.pages) << sizes;
  }
}

TEST(Publish, ClipsHoldFarDownTheChartAndOnEveryPage) {
  // Labels under clips of their own, one near the top and one 900 inches
  // down (86,400 pixels at 96 per inch), on Letter pages of 10 inches.
  ASSERT_TRUE(haveTool("pdftotext"));
  kvn::test::ScratchFolder dir("far");
  // The white block gives the chart its full height, 1000 / 10 = 100 pages, without hiding the
  // black labels drawn after it.
  auto chart = block(7, 1000, 1, 1, 1);
  for (const auto& [y, label] : {std::pair{2.0, std::string("Near the top")}, std::pair{900.25, std::string("Far down")}}) {
    // Each label gets a clip one inch high, with the text a quarter inch below the clip's top. A
    // clip misplaced far down the chart would cut the label away.
    chart->insert(pdf_test::queueFromText("MoveTo x 0.5 y " + std::to_string(y) + " \nLineTo x 5 y " +
                                          std::to_string(y) + " \nLineTo x 5 y " + std::to_string(y + 1) +
                                          " \nLineTo x 0.5 y " + std::to_string(y + 1) +
                                          " \nClip clip_mode 1 \nSetFontFace face Arial \nSetFontHeight height 12 \n"
                                          "SetRGB r 0 g 0 b 0 \nMoveTo x 1 y " +
                                          std::to_string(y + 0.25) + " \nText x 0 y 0 text " + label + " \n"),
                  -1);
  }
  const std::string out = dir.file("far.pdf");
  ASSERT_EQ(publish(out, letter(7, 1000), chart), PDF_OK);
  ASSERT_EQ(pageCount(out), 100);
  const auto page = [&](int n) {
    return run("pdftotext -f " + std::to_string(n) + " -l " + std::to_string(n) + " '" + out + "' -").out;
  };
  EXPECT_NE(page(1).find("Near the top"), std::string::npos);
  // 900.25 inches down lies on the 91st page, 0.25 inches from its top.
  EXPECT_NE(page(91).find("Far down"), std::string::npos) << page(91);
  EXPECT_EQ(page(90).find("Far down"), std::string::npos);
  // Every page is written in its own numbers, however far down the chart
  // it lies: the label's place on the 91st page is a place on that page.
  ASSERT_TRUE(haveTool("qpdf"));
  const std::string expanded = dir.file("far-qdf.pdf");
  // The --qdf form leaves streams uncompressed and marks them with the "%% Contents for page"
  // comments that the search below depends on.
  ASSERT_EQ(run("qpdf --qdf --object-streams=disable '" + out + "' '" + expanded + "'").status, 0);
  const std::string text = readFile(expanded);
  const std::size_t at = text.find("%% Contents for page 91");
  ASSERT_NE(at, std::string::npos);
  const std::string content = text.substr(at, text.find("endstream", at) - at);
  static const std::regex placed("(-?[0-9.]+) (-?[0-9.]+) Td");
  std::smatch m;
  ASSERT_TRUE(std::regex_search(content, m, placed)) << content;
  // PDF points count from the bottom-left corner. The label starts 0.5 + 1 = 1.5 inches from the
  // left, or 108 points, and 0.5 + 0.5 = 1 inch below the page's top, near 792 - 72 = 720.
  // Measured down the whole chart it would lie at 900.5 × 72 = 64,836 points, far outside these
  // limits.
  EXPECT_GT(std::stod(m[1]), 36.0);
  EXPECT_LT(std::stod(m[1]), 576.0);
  EXPECT_GT(std::stod(m[2]), 700.0);
  EXPECT_LT(std::stod(m[2]), 756.0);
}
