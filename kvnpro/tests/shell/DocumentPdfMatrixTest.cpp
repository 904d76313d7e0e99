// Every chart kind of the example timeline published as PDF on Letter and
// A4, portrait and landscape, fitted and cut into pages, and read back as
// readers read it: the file checks out (qpdf), its pages have the paper's
// size and none is larger than readers take (pdfinfo), its faces are
// embedded subsets with Unicode maps (pdffonts), its text comes back
// (pdftotext), a chronology's pages are numbered, and each page rendered
// (pdftoppm) shows what the canvas paints for that part of the chart.
//
// CI runs a few cases; KVN_PDF_MATRIX=1 runs all forty, and
// KVN_PDF_MATRIX_KEEP=FOLDER keeps each case's PDF, its rendered pages and
// the canvas's pictures there to be looked at.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <regex>

#include "Folarium/tests/PdfTestSupport.h"
#include "Penrune/BmpPainter.h"
#include "Penrune/CGdiPlus.h"
#include "Penrune/ConvertPix.h"
#include "Penrune/VectorQueue.h"
#include "kvnlib/charts/CReportEngine.h"
#include "kvnlib/model/CChartStack.h"
#include "kvnpro/shell/AppFolders.h"
#include "kvnpro/shell/CAppOptions.h"
#include "kvnpro/shell/ChartPdfSettings.h"
#include "kvnpro/shell/ChartRendering.h"
#include "kvnpro/tests/shell/DocumentFixture.h"

namespace {

namespace fs = std::filesystem;
using pdf_test::run;

struct MatrixCase {
  int chart;  // of the example timeline: 1 bar, 2 flag, 3 vertical, 4 project, 5 chronology
  std::uint32_t paper;  // 1 Letter, 9 A4
  bool landscape;
  bool fit;
  std::string name() const {
    static const char* kinds[] = {"", "bar", "flag", "vertical", "project", "chronology"};
    return std::string(kinds[chart]) + (paper == 1 ? "_letter" : "_a4") + (landscape ? "_landscape" : "_portrait") +
           (fit ? "_fit" : "_pages");
  }
};

std::vector<MatrixCase> MatrixCases() {
  std::vector<MatrixCase> all;
  if (std::getenv("KVN_PDF_MATRIX")) {
    for (int chart = 1; chart <= 5; ++chart)
      for (const std::uint32_t paper : {1u, 9u})
        for (const bool landscape : {false, true})
          for (const bool fit : {true, false}) all.push_back({chart, paper, landscape, fit});
    return all;
  }
  return {{5, 1, false, false}, {3, 9, true, true}, {1, 1, true, false}, {4, 9, false, true}, {2, 9, false, false}};
}

// The page's size in points as pdfinfo writes it.
std::string PaperSize(std::uint32_t paper, bool landscape) {
  const char* w = paper == 1 ? "612" : "595.296";
  const char* h = paper == 1 ? "792" : "841.68";
  return landscape ? std::string(h) + " x " + w : std::string(w) + " x " + h;
}

class DocumentPdfMatrix : public kvn::test::DocumentFixture, public ::testing::WithParamInterface<MatrixCase> {
 protected:
  void SetUp() override {
    DocumentFixture::SetUp();
    fs::create_symlink(std::string(KVN_BINARY_DIR) + "/bin/libfolarium.so", env.Root() + "/program/libfolarium.so");
    ASSERT_EQ(doc->OnOpenDocument(std::string(KVN_SOURCE_DIR) + "/examples/historical_events.kvn4"), 1);
    for (const char* tool : {"qpdf", "pdfinfo", "pdffonts", "pdftotext", "pdftoppm"}) ASSERT_TRUE(pdf_test::haveTool(tool));
  }
  // Keeps a file of the case when asked to.
  void Keep(const std::string& file, const std::string& as) {
    if (const char* keep = std::getenv("KVN_PDF_MATRIX_KEEP")) {
      fs::create_directories(keep);
      fs::copy_file(file, fs::path(keep) / (GetParam().name() + "_" + as), fs::copy_options::overwrite_existing);
    }
  }
};

}  // namespace

TEST_P(DocumentPdfMatrix, ReadersFindThePagesTheSettingsAskFor) {
  const MatrixCase& c = GetParam();
  ASSERT_TRUE(CAppOptions::WritePrintFitOnePage(kvn::shell::GetSettingsIniPath(), c.fit));
  CReportEngine* engine = doc->LayOutChart(c.chart);
  ASSERT_NE(engine, nullptr);
  engine->GetPage().set_paper_def(*get_paper_def(c.paper));
  engine->GetPage().set_landscape(c.landscape);
  const std::string title = engine->GetTitle().Text().GetExpandedText();

  const std::string pdf = m_scratch.file("chart.pdf");
  std::string error;
  ASSERT_EQ(doc->PublishPdf(c.chart, pdf, false, error), 0) << error;
  Keep(pdf, "chart.pdf");
  EXPECT_TRUE(pdf_test::passesQpdfCheck(pdf));

  // Pages of the paper, in its orientation; one when fitted.
  const std::string info = run("pdfinfo -f 1 -l 10000 '" + pdf + "'").out;
  const int pages = std::stoi(pdf_test::pdfinfoField(pdf, "Pages"));
  EXPECT_TRUE(!c.fit || pages == 1) << pages;
  ASSERT_GE(pages, 1);
  int sized = 0;
  static const std::regex pageSize("Page +[0-9]+ size: +([0-9.]+ x [0-9.]+) pts");
  for (auto it = std::sregex_iterator(info.begin(), info.end(), pageSize); it != std::sregex_iterator(); ++it, ++sized)
    EXPECT_EQ((*it)[1].str(), PaperSize(c.paper, c.landscape));
  EXPECT_EQ(sized, pages);

  // Embedded subsets that give their text back.
  const std::string fonts = run("pdffonts '" + pdf + "'").out;
  std::istringstream rows(fonts);
  int faces = 0;
  for (std::string row; std::getline(rows, row);)
    if (row.find('+') != std::string::npos) {
      ++faces;
      EXPECT_NE(row.find("yes yes yes"), std::string::npos) << row;
    }
  EXPECT_GE(faces, 1) << fonts;
  std::string all = run("pdftotext -enc UTF-8 '" + pdf + "' -").out;
  std::istringstream words(title);
  for (std::string word; words >> word;) EXPECT_NE(all.find(word), std::string::npos) << word << " of " << title;

  // A chronology's pages carry their numbers.
  for (int page = 1; c.chart == 5 && page <= pages; ++page) {
    const std::string text =
        run("pdftotext -enc UTF-8 -f " + std::to_string(page) + " -l " + std::to_string(page) + " '" + pdf + "' -").out;
    EXPECT_TRUE(std::regex_search(text, std::regex("(^|\n)" + std::to_string(page) + "\n"))) << page;
  }

  // Each page shows what the canvas paints for its part of the chart: the
  // drawing the document published, from the settings it published with.
  const PdfPageSettings s = doc->PdfSettings();
  std::shared_ptr<Penrune::VectorQueue> drawing;
  CTSize<double> size;
  std::optional<kvn::shell::PdfChartLayout> layout;
  if (kvn::shell::LaysOutForPages(*engine)) {
    layout.emplace(*engine);
    drawing = layout->LayOut(s, size);
  } else {
    drawing = kvn::shell::RenderChartForOutput(*engine);
  }
  ASSERT_TRUE(drawing);
  const CTSize<double> paper = kvn::shell::PdfPageSize(s);
  const double W = paper.cx - s.leftMargin - s.rightMargin, H = paper.cy - s.topMargin - s.bottomMargin;
  double scale = 1, cw = s.chartWidth, ch = s.chartHeight;
  if (s.fitToOnePage) {
    scale = std::min(W / cw, H / ch);
    cw *= scale, ch *= scale;
    drawing = std::make_shared<Penrune::VectorQueue>(*drawing);
    drawing->scale(scale, scale);
  }
  const double areaW = s.fitToOnePage ? W : W * std::ceil(cw / W - std::fmod(cw / W, 0.01));
  const double areaH = s.fitToOnePage ? H : H * std::ceil(ch / H - std::fmod(ch / H, 0.01));
  const double cx = s.centerHorizontally ? (areaW - cw) / 2 : 0, cy = s.centerVertically ? (areaH - ch) / 2 : 0;
  const int columns = s.fitToOnePage ? 1 : int(std::lround(areaW / W));
  Penrune::BmpPainter painter(*drawing);
  for (int page = 1; page <= std::min(pages, 4); ++page) {
    const int row = (page - 1) / columns, column = (page - 1) % columns;
    // The chart's part that lands in the page's printable area.
    const CTRect<double> part(column * W - cx, row * H - cy, column * W - cx + W, row * H - cy + H);
    std::unique_ptr<kvn::gdi::Bitmap> picture;
    ASSERT_EQ(painter.draw(picture, part), 1);
    const std::string expected = m_scratch.file("canvas" + std::to_string(page) + ".png");
    ASSERT_TRUE(Penrune::CGdiPlus::SaveImage(*picture, expected));
    const std::string rendered = m_scratch.file("page" + std::to_string(page));
    ASSERT_EQ(run("pdftoppm -r 96 -png -singlefile -f " + std::to_string(page) + " -l " + std::to_string(page) +
                  " -x " + std::to_string(std::lround(s.leftMargin * 96)) + " -y " +
                  std::to_string(std::lround(s.topMargin * 96)) + " -W " + std::to_string(picture->GetWidth()) +
                  " -H " + std::to_string(picture->GetHeight()) + " '" + pdf + "' '" + rendered + "'")
                  .status,
              0);
    Keep(expected, "canvas" + std::to_string(page) + ".png");
    Keep(rendered + ".png", "page" + std::to_string(page) + ".png");
    const auto actual = pdf_test::blocks(rendered + ".png", 4);
    const auto wanted = pdf_test::blocks(expected, 4);
    ASSERT_TRUE(actual && wanted);
    const std::string wantedPng = m_scratch.file("wanted" + std::to_string(page) + ".png");
    ASSERT_TRUE(Penrune::CGdiPlus::SaveImage(*wanted, wantedPng));
    EXPECT_TRUE(kvn::test::MatchesGoldenImage(*actual, wantedPng, pdf_test::kRenderers)) << "page " << page;
  }
}

INSTANTIATE_TEST_SUITE_P(ExampleCharts, DocumentPdfMatrix, ::testing::ValuesIn(MatrixCases()),
                         [](const ::testing::TestParamInfo<MatrixCase>& i) { return i.param.name(); });
