// Publishing the document's charts as PDF on its page settings: the
// defaults of a new document, fitting and pages from the preferences, the
// chart's own paper and orientation, page numbers of a chronology, the
// largest page readers take, the set-up's say, and a chart that is put
// back exactly as it was.
#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <regex>
#include <sstream>
#include <sys/wait.h>

#include "Penrune/VectorQueue.h"
#include "Penrune/VectorQueueWriter.h"
#include "kvnlib/charts/CReportEngine.h"
#include "kvnlib/model/CGBaseEvent.h"
#include "kvnlib/model/CGraphicEvs.h"
#include "kvnlib/model/CChartStack.h"
#include "kvnpro/shell/AppFolders.h"
#include "kvnpro/shell/CAppOptions.h"
#include "kvnpro/tests/shell/DocumentFixture.h"

namespace {

namespace fs = std::filesystem;

// The example timeline's charts.
enum ExampleChart { kBar = 1, kFlag = 2, kVertical = 3, kProject = 4, kChronology = 5 };

std::string PdfToolOutput(const std::string& command) {
  std::string out;
  if (FILE* p = ::popen((command + " 2>&1").c_str(), "r")) {
    std::array<char, 4096> buffer;
    std::size_t n;
    while ((n = std::fread(buffer.data(), 1, buffer.size(), p)) > 0) out.append(buffer.data(), n);
    ::pclose(p);
  }
  return out;
}

// "Pages" and each page's size in points ("612 x 792").
struct PdfPages {
  int count = 0;
  std::vector<std::string> sizes;
};

PdfPages PagesOf(const std::string& pdf) {
  PdfPages pages;
  const std::string info = PdfToolOutput("pdfinfo -f 1 -l 100000 '" + pdf + "'");
  std::smatch m;
  if (std::regex_search(info, m, std::regex("Pages: +([0-9]+)"))) pages.count = std::stoi(m[1]);
  static const std::regex size("Page +[0-9]+ size: +([0-9.]+ x [0-9.]+) pts");
  for (auto it = std::sregex_iterator(info.begin(), info.end(), size); it != std::sregex_iterator(); ++it)
    pages.sizes.push_back((*it)[1]);
  return pages;
}

std::string PageText(const std::string& pdf, int page) {
  return PdfToolOutput("pdftotext -enc UTF-8 -f " + std::to_string(page) + " -l " + std::to_string(page) + " '" + pdf +
                 "' -");
}

// Where two drawings' texts part, and the lines there.
::testing::AssertionResult SameDrawing(const std::string& a, const std::string& b) {
  if (a == b) return ::testing::AssertionSuccess();
  std::istringstream x(a), y(b);
  std::string lx, ly;
  for (int line = 1;; ++line) {
    const bool gx = bool(std::getline(x, lx)), gy = bool(std::getline(y, ly));
    if (!gx || !gy || lx != ly)
      return ::testing::AssertionFailure() << "the drawings part at line " << line << ":\n  " << lx << "\n  " << ly;
  }
}

std::string DrawingText(CReportEngine& engine) {
  std::ostringstream out;
  Penrune::VectorQueueWriter writer;
  auto q = engine.asVector();
  if (!q || writer.init(q.get()) != 0 || writer.write(out) != 0) return {};
  return out.str();
}

class DocumentPdf : public kvn::test::DocumentFixture {
 protected:
  void SetUp() override {
    DocumentFixture::SetUp();
    // The writer is loaded from the program's folder, which the test's
    // environment moved: it gets the one just built.
    fs::create_symlink(std::string(KVN_BINARY_DIR) + "/bin/libfolarium.so", env.Root() + "/program/libfolarium.so");
    ASSERT_EQ(doc->OnOpenDocument(std::string(KVN_SOURCE_DIR) + "/examples/historical_events.kvn4"), 1);
    ASSERT_FALSE(PdfToolOutput("command -v pdfinfo pdftotext").empty()) << "poppler-utils is needed";
  }
  std::string Publish(int chart, const std::string& name) {
    const std::string pdf = m_scratch.file(name);
    std::string error;
    EXPECT_EQ(doc->PublishPdf(chart, pdf, false, error), 0) << error;
    return pdf;
  }
  static void FitToOnePage(bool on) {
    ASSERT_TRUE(CAppOptions::WritePrintFitOnePage(kvn::shell::GetSettingsIniPath(), on));
  }
  CReportEngine& Engine(int chart) {
    CReportEngine* engine = doc->LayOutChart(chart);
    EXPECT_NE(engine, nullptr);
    return *engine;
  }
};

}  // namespace

TEST_F(DocumentPdf, ANewDocumentsSettingsFitEveryChartOntoOnePageOfItsPaper) {
  // The preferences of a fresh installation fit and centre; the paper is
  // the chart's (Letter in the fixed English (United States) locale), in the
  // chart's orientation.
  for (const int chart : {kBar, kFlag, kVertical, kProject, kChronology}) {
    const bool landscape = Engine(chart).GetPage().landscape();
    const std::string pdf = Publish(chart, "fit" + std::to_string(chart) + ".pdf");
    const PdfPages pages = PagesOf(pdf);
    EXPECT_EQ(pages.count, 1) << chart;
    ASSERT_EQ(pages.sizes.size(), 1u) << chart;
    EXPECT_EQ(pages.sizes[0], landscape ? "792 x 612" : "612 x 792") << chart;
    EXPECT_EQ(doc->PdfSettings().fitToOnePage, 1);
    EXPECT_EQ(doc->PdfSettings().centerHorizontally, 1);
    // Only a chronology is numbered.
    const std::string text = PageText(pdf, 1);
    EXPECT_EQ(std::regex_search(text, std::regex("(^|\n)1\n")), chart == kChronology) << chart << "\n" << text;
  }
}

TEST_F(DocumentPdf, WithoutFittingChartsAreCutIntoPagesOfTheirPaper) {
  FitToOnePage(false);
  struct Case {
    int chart;
    std::uint32_t paper;
    bool landscape;
    const char* size;
  };
  const Case cases[] = {
      {kChronology, 1, false, "612 x 792"},  {kChronology, 9, true, "841.68 x 595.296"},
      {kVertical, 9, false, "595.296 x 841.68"}, {kBar, 1, true, "792 x 612"},
  };
  for (const Case& c : cases) {
    CReportEngine& engine = Engine(c.chart);
    engine.GetPage().set_paper_def(*get_paper_def(c.paper));
    engine.GetPage().set_landscape(c.landscape);
    const std::string pdf = Publish(c.chart, "pages.pdf");
    const PdfPages pages = PagesOf(pdf);
    EXPECT_GT(pages.count, 1) << c.chart << " on " << c.paper;
    ASSERT_EQ(int(pages.sizes.size()), pages.count);
    for (const std::string& s : pages.sizes) EXPECT_EQ(s, c.size) << c.chart << " on " << c.paper;
    // A chronology's pages carry their numbers; every page has the chart's
    // text on it.
    for (int page = 1; page <= pages.count; ++page) {
      const std::string text = PageText(pdf, page);
      EXPECT_GT(text.size(), 20u) << c.chart << " page " << page;
      if (c.chart == kChronology) {
        EXPECT_TRUE(std::regex_search(text, std::regex("(^|\n)" + std::to_string(page) + "\n"))) << page << "\n"
                                                                                                   << text;
      }
    }
  }
}

TEST_F(DocumentPdf, PublishingPutsTheChartBackAsItWas) {
  FitToOnePage(false);
  for (const int chart : {kVertical, kChronology}) {
    if (chart == kVertical) {
      // A flag the user placed by hand: laying the chart out for pages
      // arranges every flag anew, and the flag must come back.
      EVENT_ARRAY& events = doc->Events();
      for (int i = 0; i < events.Length(); ++i) {
        CGraphicEvs* set = events[i].GetGraphicEventSet(chart);
        if (set && set->IsGevMade() && set->Gev()->CanAutoArrange()) {
          set->Gev()->SetAutoArrange(false);
          set->Gev()->Offset(0.4, 0.3);
          break;
        }
      }
    }
    // (A vertical chart read from a file settles at its second layout.)
    Engine(chart);
    CReportEngine& laidOut = Engine(chart);
    const CChartPage page = laidOut.GetPage();
    const std::string before = DrawingText(laidOut);
    ASSERT_FALSE(before.empty());
    Publish(chart, "back.pdf");
    // As the windows would draw it next, without laying it out again.
    EXPECT_TRUE(laidOut.GetPage() == page) << chart;
    EXPECT_TRUE(SameDrawing(DrawingText(laidOut), before)) << chart;
    // And as laid out again.
    EXPECT_TRUE(SameDrawing(DrawingText(Engine(chart)), before)) << chart;
  }
}

TEST_F(DocumentPdf, SilentPublishingIsOnePageOfTheChartsSizeAndNoPageIsLargerThanReadersTake) {
  for (const int chart : {kBar, kChronology}) {
    const CTRect<double> b = Engine(chart).bounds();
    const std::string pdf = m_scratch.file("silent.pdf");
    std::string error;
    ASSERT_EQ(doc->PublishPdf(chart, pdf, true, error), 0) << error;
    const PdfPages pages = PagesOf(pdf);
    ASSERT_GE(pages.count, 1);
    double w = 0, h = 0;
    ASSERT_EQ(std::sscanf(pages.sizes[0].c_str(), "%lf x %lf", &w, &h), 2);
    EXPECT_NEAR(w, std::min(b.Width() * 72, 14400.0), 0.5) << chart;
    EXPECT_NEAR(h, std::min(b.Height() * 72, 14400.0), 0.5) << chart;
    EXPECT_EQ(pages.count, int(std::ceil(b.Height() * 72 / 14400 - 0.01))) << chart;
  }
  // A chart taller than 200 inches: pages of at most 14,400 points.
  CReportEngine& chronology = Engine(kChronology);
  chronology.GetPage().set_paper_def(*get_paper_def(256));
  chronology.GetPage().set_custom_size(CTSize<double>(8, 400));
  FitToOnePage(false);
  const PdfPages tall = PagesOf(Publish(kChronology, "tall.pdf"));
  ASSERT_GE(tall.count, 1);
  for (const std::string& s : tall.sizes) {
    double w = 0, h = 0;
    ASSERT_EQ(std::sscanf(s.c_str(), "%lf x %lf", &w, &h), 2);
    EXPECT_LE(h, 14400.0);
    EXPECT_LE(w, 14400.0);
  }
}

TEST_F(DocumentPdf, TheSetUpEditsTheSettingsOrEndsThePublishing) {
  const std::string pdf = m_scratch.file("setup.pdf");
  std::string error;
  // Cancelled: nothing is written, and the set-up's answer comes back.
  EXPECT_EQ(doc->PublishPdf(kVertical, pdf, false, error, [](PdfPageSettings&) { return 1; }), 1);
  EXPECT_FALSE(fs::exists(pdf));
  // The set-up's choices are used and three of them kept in the
  // preferences.
  const int status = doc->PublishPdf(kVertical, pdf, false, error, [](PdfPageSettings& s) {
    s.landscape = 1;
    s.fitToOnePage = 0;
    s.inches = 0;
    return 0;
  });
  ASSERT_EQ(status, 0) << error;
  const PdfPages pages = PagesOf(pdf);
  ASSERT_GE(pages.count, 1);
  EXPECT_EQ(pages.sizes[0], "792 x 612");
  CAppOptions prefs;
  prefs.ReadAll(kvn::shell::GetSettingsIniPath());
  EXPECT_EQ(prefs.PrintFitOnePage, 0);
  EXPECT_EQ(prefs.PrintInches, 0);
  // The callback the dialog calls lived no longer than the publishing.
  EXPECT_EQ(doc->PdfSettings().remeasure, nullptr);
}

TEST_F(DocumentPdf, AnHtmlPageIsTitledWithTheChartsTitle) {
  for (const int chart : {kBar, kChronology}) {
    const std::string title = Engine(chart).GetTitle().Text().GetExpandedText();
    ASSERT_FALSE(title.empty());
    const std::string page = m_scratch.file("page" + std::to_string(chart) + ".html");
    std::string error;
    ASSERT_TRUE(doc->PublishChart(chart, page, error)) << error;
    const std::string html = ReadBytes(page);
    const std::size_t open = html.find("<title>"), close = html.find("</title>");
    ASSERT_NE(open, std::string::npos);
    EXPECT_EQ(html.substr(open + 7, close - open - 7), title) << "chart name: " << doc->Events().Charts()[chart].GetName();
  }
}
