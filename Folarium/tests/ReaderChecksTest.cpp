// What PDF readers see in the files: qpdf's structural check, pdfinfo's
// version, pages and size, pdftotext's text (accents and other scripts
// included), pdffonts' embedded faces, and pdftoppm's rendering of every
// golden queue of the vector library next to the library's own picture.
#include <gtest/gtest.h>

#include <cairo.h>

#include <algorithm>
#include <filesystem>
#include <regex>

#include "PdfTestSupport.h"
#include "Penrune/BmpPainter.h"
#include "Penrune/CGdiPlus.h"
#include "Penrune/ConvertPix.h"
#include "Penrune/ImageFill.h"
#include "testsupport/GoldenImage.h"
#include "testsupport/ScratchFolder.h"

using namespace pdf_test;
using Penrune::VectorQueue;
namespace fs = std::filesystem;

namespace {

const fs::path kPenruneData = fs::path(KVN_SOURCE_DIR) / "Penrune" / "tests" / "data";

struct GoldenQueue {
  fs::path text, png, picture;
  std::string name() const { return text.stem().string(); }
};

std::vector<GoldenQueue> goldenQueues() {
  std::vector<GoldenQueue> out;
  for (const fs::path& dir : {kPenruneData / "golden", kPenruneData / "imaging" / "golden"})
    for (const auto& e : fs::directory_iterator(dir))
      if (e.path().extension() == ".txt") {
        GoldenQueue g{e.path(), fs::path(e.path()).replace_extension(".png"), {}};
        const fs::path pic = fs::path(e.path()).replace_extension(".picture");
        if (fs::exists(pic)) {
          std::string name = readFile(pic.string());
          name.erase(name.find_last_not_of(" \r\n") + 1);
          g.picture = kPenruneData / "imaging" / "pictures" / name;
        }
        out.push_back(g);
      }
  std::sort(out.begin(), out.end(), [](const GoldenQueue& a, const GoldenQueue& b) { return a.text < b.text; });
  return out;
}

void givePicture(VectorQueue& q, const std::string& bytes) {
  for (int i = 0; i < q.num_commands(); ++i) {
    const Penrune::VectorCommandPtr& c = q.command(i);
    if (auto* nested = c->asQueue()) givePicture(*nested, bytes);
    else if (auto* f = dynamic_cast<Penrune::ImageFill*>(c.get())) f->create_image_stream(bytes.data(), bytes.size());
  }
}

// The queue with every nested queue drawn plainly (copy, full opacity):
// what a PDF page shows, since the writer does not carry queue blending.
std::shared_ptr<VectorQueue> withoutBlending(VectorQueue& q) {
  auto out = std::make_shared<VectorQueue>(Penrune::ROP_COPY, 1.0f);
  for (int i = 0; i < q.num_commands(); ++i) {
    const Penrune::VectorCommandPtr& c = q.command(i);
    if (auto* nested = c->asQueue()) out->insert(withoutBlending(*nested), -1);
    else out->insert(c, -1);
  }
  return out;
}

std::shared_ptr<VectorQueue> loadGolden(const GoldenQueue& g) {
  auto q = queueFromText(readFile(g.text.string()));
  if (!g.picture.empty()) givePicture(*q, readFile(g.picture.string()));
  return q;
}

// Writes a queue on a page as large as its drawing with no margins.
int publishWhole(const std::string& out, const std::shared_ptr<VectorQueue>& q) {
  const CTRect<double> b = q->bounds();
  PdfPageSettings s{};
  s.paperId = 256;
  s.customWidth = std::max(1.0, b.right + 0.5);
  s.customHeight = std::max(1.0, b.bottom + 0.5);
  s.chartWidth = b.right;
  s.chartHeight = b.bottom;
  return publish(out, s, q);
}


class GoldenPdf : public testing::TestWithParam<GoldenQueue> {};


// Publishes the queue on a page as large as its drawing, checks the file,
// and compares its rendering with the picture at expected (blocks of 4 × 4
// pixels, see blocks()).
::testing::AssertionResult rendersLike(const std::shared_ptr<VectorQueue>& q, const std::string& expected,
                                       kvn::test::ScratchFolder& dir, const std::string& name) {
  const std::string pdf = dir.file(name + ".pdf");
  if (publishWhole(pdf, q) != PDF_OK) return ::testing::AssertionFailure() << "publishing " << name << " failed";
  if (auto checked = passesQpdfCheck(pdf); !checked) return checked;
  // The approved picture covers the drawing's bounds from their corner.
  const CRect px = Penrune::ConvertPix::InchToPix(q->bounds());
  cairo_surface_t* e = cairo_image_surface_create_from_png(expected.c_str());
  const int w = cairo_image_surface_get_width(e), h = cairo_image_surface_get_height(e);
  cairo_surface_destroy(e);
  const std::string rendered = dir.file(name + ".rendered");
  if (run("pdftoppm -r 96 -png -singlefile -x " + std::to_string(px.left) + " -y " + std::to_string(px.top) + " -W " +
          std::to_string(w) + " -H " + std::to_string(h) + " '" + pdf + "' '" + rendered + "'")
          .status != 0)
    return ::testing::AssertionFailure() << "pdftoppm failed on " << pdf;
  const auto actual = blocks(rendered + ".png", 4);
  const auto wanted = blocks(expected, 4);
  if (!actual || !wanted) return ::testing::AssertionFailure() << "unreadable pictures for " << name;
  const std::string wantedPng = dir.file(name + ".blocks.png");
  if (!Penrune::CGdiPlus::SaveImage(*wanted, wantedPng)) return ::testing::AssertionFailure() << "cannot save";
  if (kvn::test::MatchesGoldenImage(*actual, wantedPng, kRenderers)) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << name << ": the PDF's page differs from the picture";
}

// The vector library's own picture of the queue, as the canvas paints it.
std::string canvasPicture(VectorQueue& q, kvn::test::ScratchFolder& dir, const std::string& name) {
  std::unique_ptr<kvn::gdi::Bitmap> bmp;
  Penrune::BmpPainter painter(q);
  if (painter.draw(bmp, CTRect<double>()) != 1 || !bmp) return {};
  const std::string out = dir.file(name + ".expected.png");
  return Penrune::CGdiPlus::SaveImage(*bmp, out) ? out : std::string();
}

}  // namespace

TEST_P(GoldenPdf, RendersLikeTheVectorLibrary) {
  ASSERT_TRUE(haveTool("qpdf"));
  ASSERT_TRUE(haveTool("pdftoppm"));
  const GoldenQueue& g = GetParam();
  kvn::test::ScratchFolder dir(g.name());
  auto q = loadGolden(g);
  std::string expected = g.png.string();
  if (readFile(g.text.string()).find(" rop ") != std::string::npos) {
    // Blending of nested queues does not reach the PDF: compare with the
    // library's picture of the same queue drawn without it.
    expected = canvasPicture(*withoutBlending(*q), dir, "plain");
    ASSERT_FALSE(expected.empty());
  }
  EXPECT_TRUE(rendersLike(q, expected, dir, g.name()));
}

INSTANTIATE_TEST_SUITE_P(VectorLibraryGoldens, GoldenPdf, testing::ValuesIn(goldenQueues()),
                         [](const testing::TestParamInfo<GoldenQueue>& i) {
                           std::string n = i.param.name();
                           std::replace(n.begin(), n.end(), '-', '_');
                           return n;
                         });

TEST(GoldenPdfCheck, AWrongPageFailsTheComparison) {
  // The same drawing with its colours changed must not pass for the
  // approved picture: the comparison sees colours, shapes and places.
  ASSERT_TRUE(haveTool("pdftoppm"));
  kvn::test::ScratchFolder dir("negative");
  const fs::path golden = kPenruneData / "golden" / "colours";
  // Every red channel becomes 0.5.
  const std::string text =
      std::regex_replace(readFile(golden.string() + ".txt"), std::regex("SetRGB r [0-9.]+"), "SetRGB r 0.500000");
  auto q = queueFromText(text);
  const std::string pdf = dir.file("wrong.pdf");
  ASSERT_EQ(publishWhole(pdf, q), PDF_OK);
  const CRect px = Penrune::ConvertPix::InchToPix(q->bounds());
  const auto wanted = blocks(golden.string() + ".png", 4);
  ASSERT_TRUE(wanted);
  ASSERT_EQ(run("pdftoppm -r 96 -png -singlefile -x " + std::to_string(px.left) + " -y " + std::to_string(px.top) +
                " -W " + std::to_string(wanted->GetWidth() * 4) + " -H " + std::to_string(wanted->GetHeight() * 4) +
                " '" + pdf + "' '" + dir.file("wrong") + "'")
                .status,
            0);
  const auto actual = blocks(dir.file("wrong.png"), 4);
  ASSERT_TRUE(actual);
  const std::string wantedPng = dir.file("colours.blocks.png");
  ASSERT_TRUE(Penrune::CGdiPlus::SaveImage(*wanted, wantedPng));
  if (std::getenv("KVN_APPROVE_GOLDENS")) GTEST_SKIP() << "approval run";
  EXPECT_FALSE(kvn::test::MatchesGoldenImage(*actual, wantedPng, kRenderers));
}

namespace {

// A queue of text lines, one per entry, in the given face.
std::shared_ptr<VectorQueue> textLines(const std::vector<std::string>& lines, const std::string& face) {
  std::string q = "SetFontFace face " + face + " \nSetFontHeight height 12.000000 \nSetRGB r 0 g 0 b 0 \n";
  double y = 0.5;
  for (const std::string& line : lines) {
    q += "MoveTo x 0.500000 y " + std::to_string(y) + " \nText x 0.000000 y 0.000000 text " + line + " \n";
    y += 0.4;
  }
  return queueFromText(q);
}

}  // namespace

TEST(ReaderChecks, EveryCharacterComesBackFromTextExtraction) {
  ASSERT_TRUE(haveTool("pdftotext"));
  ASSERT_TRUE(haveTool("pdffonts"));
  kvn::test::ScratchFolder dir("text");
  const std::vector<std::string> lines = {
      "Grüße, Zürich — 2024 (café, naïve, Øresund, Łódź)",
      "Ελληνικά: Αθήνα",
      "Кириллица: Москва",
      "Symbols: € £ ¥ © ° ± × ÷ → ✓",
      "Ligatures stay letters: office fluffy",
  };
  const std::string pdf = dir.file("text.pdf");
  ASSERT_EQ(publish(pdf, letter(6, 3), textLines(lines, "Arial")), PDF_OK);
  EXPECT_TRUE(passesQpdfCheck(pdf));
  const std::string extracted = run("pdftotext -enc UTF-8 '" + pdf + "' -").out;
  for (const std::string& line : lines) EXPECT_NE(extracted.find(line), std::string::npos) << line << "\n" << extracted;

  // The faces are embedded subsets with a Unicode map: the sans face of
  // "Arial", and a fallback face for what it lacks.
  const std::string fonts = run("pdffonts '" + pdf + "'").out;
  EXPECT_NE(fonts.find("+LiberationSans"), std::string::npos) << fonts;
  std::istringstream rows(fonts);
  int faces = 0;
  for (std::string row; std::getline(rows, row);) {
    if (row.find('+') == std::string::npos) continue;
    ++faces;
    EXPECT_NE(row.find("CID TrueType      Identity-H       yes yes yes"), std::string::npos) << row;
  }
  EXPECT_GE(faces, 1);
}

TEST(ReaderChecks, RightToLeftScriptsKeepTheirCharacters) {
  ASSERT_TRUE(haveTool("pdftotext"));
  kvn::test::ScratchFolder dir("rtl");
  const std::string pdf = dir.file("rtl.pdf");
  ASSERT_EQ(publish(pdf, letter(6, 2), textLines({"עברית", "שלום"}, "DejaVu\\sSans")), PDF_OK);
  EXPECT_TRUE(passesQpdfCheck(pdf));
  const std::string extracted = run("pdftotext -enc UTF-8 '" + pdf + "' -").out;
  // Extraction may give the letters in visual order; each must be there.
  for (const char* letters : {"ע", "ב", "ר", "י", "ת", "ש", "ל", "ו", "ם"})
    EXPECT_NE(extracted.find(letters), std::string::npos) << letters << "\n" << extracted;
}

TEST(ReaderChecks, InfoReportsVersionPagesAndSize) {
  ASSERT_TRUE(haveTool("pdfinfo"));
  kvn::test::ScratchFolder dir("info");
  struct Case {
    const char* queue;
    PdfPageSettings settings;
    const char* pages;
    const char* size;
  };
  PdfPageSettings wide = letter(16, 12);
  wide.landscape = 1;
  PdfPageSettings custom = letter(3, 3);
  custom.paperId = 256, custom.customWidth = 5, custom.customHeight = 4;
  custom.pageNumbers = 1;
  const Case cases[] = {
      {"MoveTo x 0 y 0 \nLineTo x 16 y 12 \nStroke \n", wide, "4", "792 x 612 pts (letter)"},
      {"MoveTo x 0 y 0 \nLineTo x 3 y 3 \nStroke \n", custom, "1", "360 x 288 pts"},
  };
  for (const Case& c : cases) {
    const std::string pdf = dir.file("info.pdf");
    ASSERT_EQ(publish(pdf, c.settings, queueFromText(c.queue)), PDF_OK);
    EXPECT_TRUE(passesQpdfCheck(pdf));
    EXPECT_EQ(pdfinfoField(pdf, "PDF version"), "1.6");
    EXPECT_EQ(pdfinfoField(pdf, "Pages"), c.pages);
    EXPECT_EQ(pdfinfoField(pdf, "Page size").rfind(c.size, 0), 0u) << pdfinfoField(pdf, "Page size");
  }
}

TEST(ReaderChecks, TheToolWritesAQueueFileAsPdf) {
  ASSERT_TRUE(haveTool("qpdf"));
  kvn::test::ScratchFolder dir("tool");
  const std::string tool = std::string(KVN_BINARY_DIR) + "/bin/queue2pdf";
  const std::string pdf = dir.file("tool.pdf");
  const ToolResult ok = run("'" + tool + "' '" + (kPenruneData / "golden" / "gradients.txt").string() + "' '" + pdf +
                            "' --landscape --fit --center-h --center-v --page-numbers");
  ASSERT_EQ(ok.status, 0) << ok.out;
  EXPECT_TRUE(passesQpdfCheck(pdf));
  EXPECT_EQ(pdfinfoField(pdf, "Pages"), "1");
  const ToolResult bad = run("'" + tool + "' '" + (kPenruneData / "golden" / "gradients.txt").string() + "' '" + pdf +
                             "' --custom 0x5");
  EXPECT_EQ(bad.status, 1);
  EXPECT_NE(bad.out.find("code -3"), std::string::npos) << bad.out;
  EXPECT_EQ(run("'" + tool + "' only-one-file").status, 2);
}

namespace {

// A white page with the lines of text, for comparing with the canvas.
std::shared_ptr<VectorQueue> textOnWhite(const std::vector<std::string>& lines, double width) {
  auto q = queueFromText("SetRGB r 1 g 1 b 1 \nMoveTo x 0 y 0 \nLineTo x " + std::to_string(width) +
                         " y 0 \nLineTo x " + std::to_string(width) + " y " + std::to_string(0.4 * lines.size() + 0.4) +
                         " \nLineTo x 0 y " + std::to_string(0.4 * lines.size() + 0.4) + " \nClosePath \nFill \nClearPath \n");
  q->insert(textLines(lines, "Arial"), -1);
  return q;
}

}  // namespace

TEST(ReaderChecks, SubsetsHoldOnlyTheGlyphsUsed) {
  // A large face (the CJK faces hold 65,535 glyphs) costs what its glyphs
  // used cost, not what the face holds.
  ASSERT_TRUE(haveTool("pdftotext"));
  ASSERT_TRUE(haveTool("pdffonts"));
  kvn::test::ScratchFolder dir("subsets");
  struct Case {
    const char* name;
    std::vector<std::string> lines;
  };
  const Case cases[] = {
      {"latin", {"Plain Latin text, 2024"}},
      {"one_syllable", {"Plain Latin text, 2024", "한"}},
      {"korean", {"Plain Latin text, 2024", "한국어 텍스트와 서울"}},
      {"symbols", {"Plain Latin text, 2024", "Snow ☃ plane ✈ knight ♞ glass ⌛"}},
  };
  std::uintmax_t latin = 0;
  for (const Case& c : cases) {
    const std::string pdf = dir.file(std::string(c.name) + ".pdf");
    ASSERT_EQ(publish(pdf, letter(6, 2), textLines(c.lines, "Arial")), PDF_OK) << c.name;
    EXPECT_TRUE(passesQpdfCheck(pdf));
    const std::string text = run("pdftotext -enc UTF-8 '" + pdf + "' -").out;
    for (const std::string& line : c.lines) EXPECT_NE(text.find(line), std::string::npos) << c.name << "\n" << text;
    const std::uintmax_t size = fs::file_size(pdf);
    if (latin == 0) latin = size;
    // A few kilobytes a face and a few hundred bytes a glyph.
    EXPECT_LT(size, latin + 12000) << c.name;
  }
  const std::string fonts = run("pdffonts '" + dir.file("korean.pdf") + "'").out;
  EXPECT_NE(fonts.find("CID Type 0C       Identity-H       yes yes yes"), std::string::npos) << fonts;
  // And the glyphs are drawn, as the canvas draws them.
  auto q = textOnWhite({"Subset 한국어 ☃ text"}, 4);
  const std::string expected = canvasPicture(*q, dir, "drawn");
  ASSERT_FALSE(expected.empty());
  EXPECT_TRUE(rendersLike(q, expected, dir, "drawn"));
}

TEST(ReaderChecks, CharactersNoFaceHoldsAreDrawnAsTheCanvasDrawsThemAndKeptInTheText) {
  ASSERT_TRUE(haveTool("pdftotext"));
  ASSERT_TRUE(haveTool("fc-list"));
  // Two pictographs that none of the faces the program installs holds.
  if (!run("fc-list ':charset=1f680 1fae0'").out.empty()) GTEST_SKIP() << "an installed face holds U+1F680 and U+1FAE0";
  kvn::test::ScratchFolder dir("missing");
  const std::string line = "Launch 🚀 then 🫠 done";
  auto q = textOnWhite({line}, 4);
  const std::string pdf = dir.file("missing.pdf");
  ASSERT_EQ(publishWhole(pdf, q), PDF_OK);
  EXPECT_NE(run("pdftotext -enc UTF-8 '" + pdf + "' -").out.find(line), std::string::npos);
  // The canvas shows a box with the character's code; so does the page.
  const std::string expected = canvasPicture(*q, dir, "boxes");
  ASSERT_FALSE(expected.empty());
  EXPECT_TRUE(rendersLike(q, expected, dir, "boxes"));
}

TEST(ReaderChecks, AChartFittedOntoAPageLooksLikeTheCanvasAtThatScale) {
  // Fitting scales the page's content: shapes, pictures, tiles, gradients
  // (whose patterns lie in the page's own space) and text alike.
  ASSERT_TRUE(haveTool("pdftoppm"));
  kvn::test::ScratchFolder dir("fitted");
  for (const char* name : {"gradients", "fill-png", "clips", "text-fonts"}) {
    const auto all = goldenQueues();
    const auto g = std::find_if(all.begin(), all.end(), [&](const GoldenQueue& q) { return q.name() == name; });
    ASSERT_NE(g, all.end()) << name;
    auto q = loadGolden(*g);
    const CTRect<double> b = q->bounds();
    PdfPageSettings s = letter(b.right, b.bottom);
    s.fitToOnePage = 1;
    const double scale = std::min(7.5 / b.right, 10.0 / b.bottom);
    const std::string pdf = dir.file(std::string(name) + ".pdf");
    ASSERT_EQ(publish(pdf, s, q), PDF_OK) << name;
    EXPECT_TRUE(passesQpdfCheck(pdf));
    // The canvas's picture of the chart scaled as the page scales it.
    auto scaled = std::make_shared<VectorQueue>(*q);
    scaled->scale(scale, scale);
    const std::string expected = canvasPicture(*scaled, dir, name);
    ASSERT_FALSE(expected.empty()) << name;
    const CRect px = Penrune::ConvertPix::InchToPix(scaled->bounds());
    cairo_surface_t* e = cairo_image_surface_create_from_png(expected.c_str());
    const int w = cairo_image_surface_get_width(e), h = cairo_image_surface_get_height(e);
    cairo_surface_destroy(e);
    const std::string rendered = dir.file(std::string(name) + ".rendered");
    ASSERT_EQ(run("pdftoppm -r 96 -png -singlefile -x " + std::to_string(48 + px.left) + " -y " +
                  std::to_string(48 + px.top) + " -W " + std::to_string(w) + " -H " + std::to_string(h) + " '" + pdf +
                  "' '" + rendered + "'")
                  .status,
              0);
    const auto actual = blocks(rendered + ".png", 4);
    const auto wanted = blocks(expected, 4);
    ASSERT_TRUE(actual && wanted);
    const std::string wantedPng = dir.file(std::string(name) + ".blocks.png");
    ASSERT_TRUE(Penrune::CGdiPlus::SaveImage(*wanted, wantedPng));
    EXPECT_TRUE(kvn::test::MatchesGoldenImage(*actual, wantedPng, kRenderers)) << name;
  }
}
