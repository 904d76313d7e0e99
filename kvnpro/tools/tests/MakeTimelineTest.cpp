// The kvntimeline tool as scripts run it: the charts it dresses (events of
// chosen years, title, footer, legend, themes, breaks, text boxes,
// pictures) are in the saved file when it is opened again, and what it
// cannot do it refuses with a message and a non-zero status.
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "kvnlib/charts/CReportEngine.h"
#include "kvnlib/model/CChartStack.h"
#include "kvnlib/objects/CGAnnotation.h"
#include "kvnlib/primitives/CGImage.h"
#include "kvnlib/themes/StyleClasses.h"
#include "kvnpro/tests/shell/DocumentFixture.h"
#include "platform/gdiplus/Bitmap.h"
#include "platform/gdiplus/FileRangeStream.h"

namespace {

// The outcome of one run of a program. The status stays -1 until the program is known to have
// exited by itself, so a run that never got that far equals none of the statuses the tests expect.
struct ToolRun {
  int status = -1;
  std::string err;
};

// Runs a program of the build with the arguments (already quoted).
ToolRun RunTool(const std::string& program, const std::string& arguments, const std::string& folder) {
  // Each run in a folder writes the same file, and the shell's redirection empties it first, so
  // the text read back belongs to the latest run alone.
  const std::string err = folder + "/tool.err";
  // The command goes through the shell, which is why paths and texts with spaces must arrive
  // quoted. Standard output is dropped and only the messages on standard error are kept.
  const std::string command =
      std::string(KVN_BINARY_DIR) + "/bin/" + program + " " + arguments + " >/dev/null 2>'" + err + "'";
  ToolRun run;
  const int raw = std::system(command.c_str());
  // system() returns a wait status, not an exit code: a tool that exits with 2 has to be unpacked
  // by WEXITSTATUS before it compares equal to 2.
  run.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
  std::ifstream in(err);
  run.err.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  return run;
}

// Single quotes keep the shell from splitting or expanding the path. The path itself must hold no
// single quote, since that would end the quoting early.
std::string Quoted(const std::string& path) { return "'" + path + "'"; }

// Gives each test a small event file and a picture in the scratch folder, and a path where the
// tool is to write its timeline. The tool runs as a separate process, so the tests see its work
// only by opening that file in doc.
class MakeTimeline : public kvn::test::DocumentFixture {
 protected:
  void SetUp() override {
    DocumentFixture::SetUp();
    // Two clusters of events two centuries apart, and one long before.
    std::ofstream(csv) << "Early,1500,,Trade\n"
                          "Alpha,1800,1803,War\n"
                          "Beta,1805,,Trade\n"
                          "Gamma,1810,1812,War\n"
                          "Delta,1990,,Trade\n"
                          "Epsilon,1995,1999,War\n"
                          "Zeta,2000,,Trade\n";
    // The tool is given a copy in the scratch folder, so a test can tell this path from the one
    // the picture has after the timeline is reopened.
    std::filesystem::copy_file(std::string(KVN_SOURCE_DIR) + "/examples/hourglass.png", picture);
  }

  // Looks the chart up in doc on every call, so it gives the charts of the file opened last. Index
  // n must exist: the tests check the number of charts first.
  CReportEngine& Chart(int n) { return *doc->Events().Charts()[n].GetActiveChart(); }
  // Whether an event is shown is kept per chart on the event itself, so the same seven events can
  // give a different count for each n.
  int ShownEvents(int n) {
    int count = 0;
    for (int i = 0; i < doc->Events().Length(); ++i) count += doc->Events()[i].GetUseable(n) == EV_IS_USEABLE;
    return count;
  }

  // These initialisers need m_scratch, which works because a base class is constructed before the
  // members of the derived class.
  const std::string csv = m_scratch.file("events.csv");
  const std::string picture = m_scratch.file("badge.png");
  const std::string timeline = m_scratch.file("dressed.kvn4");
};

// Makes two charts in one run, each with its own dressing, and reopens the file. Checking both
// charts shows that an option lands on the chart it follows and does not leak into the other.
TEST_F(MakeTimeline, DressedChartsReopenWithTheirObjects) {
  // A theme file whose title is red, for the second chart.
  const std::string themeFile = m_scratch.file("red.thm4");
  // SetColor is handed the address of the colour, hence a named variable, which also serves for
  // the comparison at the end of the test.
  const unsigned long red = RGB(200, 20, 20);
  {
    CTheme theme;
    CReportEngine::BuildDefaultTheme(theme);
    // The title style is edited in place inside the theme's own pool, so the Write below saves the
    // red title without the style being put back.
    CGTitleStyle* title = CGTitleStyle::FromStyle(theme.Pool(6).GetDefaultStyle());
    ASSERT_NE(title, nullptr);
    title->Get().Text().SetColor(&red);
    std::string error;
    ASSERT_GT(theme.Write(themeFile, nullptr, error), 0) << error;
  }
  // Options after a --chart belong to that chart until the next --chart. The event file and the
  // timeline to write come last, in that order.
  const ToolRun run = RunTool(
      "kvntimeline",
      "--chart bar --events 1800 2000 --title 'Two clusters' --footer 'Drawn by the test' --legend --tint 2E6DA4"
      " --break 1900 --text-box -0.3,0.8,2,0.5 'A note' --picture " + Quoted(picture) + " 0.2,0.8,0.6,0.6"
      " --chart flag --name Flags --theme " + Quoted(themeFile) + " --text-box 0.5,-0.5,1.5,0.4 'Another note' " +
          Quoted(csv) + " " + Quoted(timeline),
      m_scratch.path());
  ASSERT_EQ(run.status, 0) << run.err;

  std::string message;
  ASSERT_EQ(doc->OpenTimelineFile(timeline, message), 1) << message;
  CChartStack& charts = doc->Events().Charts();
  // Chart 0 is there besides the two asked for, so the charts of the command line are numbered
  // from 1.
  ASSERT_EQ(charts.Length(), 3);
  EXPECT_EQ(charts[1].GetChartType(), KvnTypes::KVN_RT_TIMELINE);
  EXPECT_EQ(charts[2].GetChartType(), KvnTypes::KVN_RT_FLAG_CHART);
  EXPECT_EQ(charts[1].GetName(), "Bar Chart 1") << "the chart named by default keeps the first default name";
  EXPECT_EQ(charts[2].GetName(), "Flags");
  EXPECT_EQ(ShownEvents(1), 6) << "the event of 1500 is not shown in the bar chart";
  EXPECT_EQ(ShownEvents(2), 7);

  CReportEngine& bar = Chart(1);
  EXPECT_EQ(bar.GetTitle().Text().GetText(), "Two clusters");
  EXPECT_EQ(bar.GetFooter().Text().GetText(), "Drawn by the test");
  EXPECT_TRUE(bar.GetFooter().IsVisible());
  EXPECT_TRUE(bar.GetLegend().IsVisible());
  // 1900 lies in the gap between Gamma, which ends in 1812, and Delta in 1990, so one break span
  // is expected.
  EXPECT_EQ(bar.GetMainAxis().GetNumBreakSpans(), 1) << "the empty stretch holding 1900 is cut out";
  // The tint: the title on a pale box of the colour.
  const CFillStyle* titleFill = bar.GetTitle().Node().GetFill();
  ASSERT_NE(titleFill, nullptr);
  // The tint 2E6DA4 is (46, 109, 164). Keeping 15% of its distance from white gives 255 - 0.15 *
  // 209 = 223.65, or 224, for red, and likewise 233 and 241.
  EXPECT_EQ(titleFill->GetColor1(), RGB(224, 233, 241));
  ASSERT_EQ(bar.Annotations().size(), 1u);
  const CGAnnotation& note = *bar.Annotations()[0];
  EXPECT_EQ(note.Text().GetText(), "A note");
  // The last two numbers of --text-box -0.3,0.8,2,0.5 are the width and the height.
  EXPECT_NEAR(note.Width(), 2.0, 1e-9);
  EXPECT_NEAR(note.Height(), 0.5, 1e-9);
  EXPECT_NE(note.GetFill(), nullptr) << "the text box takes the theme's text box look";
  ASSERT_EQ(bar.Pictures().size(), 1u);
  const CGImage& image = *bar.Pictures()[0];
  const CFillStyle* fill = image.Node().GetFill();
  ASSERT_NE(fill, nullptr);
  // A picture has no image member of its own to ask here: it is drawn as an image fill on its
  // node.
  EXPECT_EQ(fill->GetKind(), CFillStyle::IMAGE);
  EXPECT_EQ(fill->GetTileMode(), 0) << "stretched over its box";
  // Embedded: the picture read back is the extracted copy, and it decodes.
  const std::string extracted = fill->GetImagePath().file_path();
  EXPECT_NE(extracted, picture);
  const auto decoded = kvn::gdi::DecodeImageFile(extracted, 0, 0);
  ASSERT_NE(decoded, nullptr) << extracted;
  // The pixel width of the example picture. Replacing examples/hourglass.png with one of another
  // size means changing this number too.
  EXPECT_EQ(decoded->GetWidth(), 186);

  CReportEngine& flags = Chart(2);
  EXPECT_EQ(flags.GetTitle().Text().GetColor(), static_cast<COLORREF>(red)) << "the theme file's title look";
  ASSERT_EQ(flags.Annotations().size(), 1u);
  EXPECT_EQ(flags.Annotations()[0]->Text().GetText(), "Another note");
  // The --picture option stood under the bar chart, so the flag chart must have none.
  EXPECT_TRUE(flags.Pictures().empty());
}

// Runs one faulty command line after another and checks the status, the message and that no
// timeline was written.
TEST_F(MakeTimeline, RefusesWhatItCannotDo) {
  const std::string out = Quoted(timeline);
  const std::string in = Quoted(csv);
  struct Case {
    std::string arguments;
    // 2 is expected where the command line alone is wrong, such as a box of no width or a span
    // that runs backwards. 1 is expected where the fault shows only against the data or a file,
    // such as a break at 1805, the year of Beta.
    int status;
    std::string mentions;
  } cases[] = {
      {"--title T --chart bar " + in + " " + out, 2, "--title"},
      {"--chart bar --tint 12345 " + in + " " + out, 2, "--tint 12345"},
      {"--chart bar --text-box 1,1,0,1 x " + in + " " + out, 2, "--text-box 1,1,0,1"},
      {"--chart bar --picture " + Quoted(picture) + " 1,1,1 " + in + " " + out, 2, "--picture"},
      {"--chart bar --events 1900 1800 " + in + " " + out, 2, "--events 1900 1800"},
      {"--chart bar --break 1805 " + in + " " + out, 1, "--break 1805"},
      {"--chart bar --picture " + in + " 1,1,1,1 " + in + " " + out, 1, "not a picture file"},
      {"--chart bar --theme " + Quoted(m_scratch.file("none.thm4")) + " " + in + " " + out, 1, "not a theme file"},
  };
  EXPECT_EQ(RunTool("kvntimeline", "--help", m_scratch.path()).status, 0);
  for (const Case& c : cases) {
    const ToolRun run = RunTool("kvntimeline", c.arguments, m_scratch.path());
    EXPECT_EQ(run.status, c.status) << c.arguments << "\n" << run.err;
    EXPECT_NE(run.err.find(c.mentions), std::string::npos) << c.arguments << "\n" << run.err;
    // All cases name the same output path, so a file left behind by one case would make the later
    // ones fail as well.
    EXPECT_FALSE(std::filesystem::exists(timeline)) << c.arguments;
  }
}

// The example timeline holds a chart of each kind after chart 0, dressed,
// and the main program publishes every one of them.
class ExampleTimeline : public kvn::test::DocumentFixture {
 protected:
  // What a reader of the example sees of each chart, one line each: what
  // the script asks for, not what the engines make of it (the breaks an
  // automatic break cuts may change as the engines do).
  std::string Summary(const std::string& path) {
    std::string message;
    // The failure is returned as text, so a comparison of two summaries fails and prints the
    // reason.
    if (doc->OpenTimelineFile(path, message) != 1) return "cannot open: " + message;
    std::string text;
    CChartStack& charts = doc->Events().Charts();
    // Starts at 1 to pass over chart 0, which is not one of the dressed charts.
    for (int c = 1; c < charts.Length(); ++c) {
      CReportEngine& chart = *charts[c].GetActiveChart();
      int shown = 0;
      for (int i = 0; i < doc->Events().Length(); ++i) shown += doc->Events()[i].GetUseable(c) == EV_IS_USEABLE;
      text += std::to_string(charts[c].GetChartType()) + " " + charts[c].GetName() + " | " +
              chart.GetTitle().Text().GetText() + " | events " + std::to_string(shown) + " text boxes " +
              std::to_string(chart.Annotations().size()) + " pictures " + std::to_string(chart.Pictures().size()) +
              (chart.GetLegend().IsVisible() ? " legend" : "") + (chart.GetFooter().IsVisible() ? " footer" : "") +
              "\n";
    }
    return text;
  }

  // The file is read from the source tree, and the tests only open it; whatever they write goes to
  // the scratch folder.
  const std::string example = std::string(KVN_SOURCE_DIR) + "/examples/historical_events.kvn4";
};

TEST_F(ExampleTimeline, HoldsEveryKindDressedAndIsWhatItsScriptMakes) {
  // Summary leaves the example open in doc, and the checks that follow look at that same open
  // document.
  const std::string committed = Summary(example);
  CChartStack& charts = doc->Events().Charts();
  // Chart 0 and five kinds. This must stop the test on failure, because the loop below reaches
  // index 5 without asking again.
  ASSERT_EQ(charts.Length(), 6) << committed;
  const KvnTypes::KVN_REPORT_TYPES kinds[] = {KvnTypes::KVN_RT_TIMELINE, KvnTypes::KVN_RT_FLAG_CHART,
                                              KvnTypes::KVN_RT_VERTICAL_CHART, KvnTypes::KVN_RT_PROJECT_CHART,
                                              KvnTypes::KVN_RT_CHRONOLOGY};
  int breaks = 0, boxes = 0, pictures = 0;
  for (int c = 1; c < 6; ++c) {
    CReportEngine& chart = *charts[c].GetActiveChart();
    EXPECT_EQ(charts[c].GetChartType(), kinds[c - 1]) << c;
    EXPECT_TRUE(chart.GetTitle().Text().HasText()) << c;
    EXPECT_TRUE(chart.GetFooter().IsVisible()) << c;
    breaks += chart.GetMainAxis().GetNumBreakSpans();
    boxes += static_cast<int>(chart.Annotations().size());
    pictures += static_cast<int>(chart.Pictures().size());
  }
  // Lower bounds, so the example can gain decorations without a change here. The exact numbers of
  // boxes and pictures are compared through the summaries below.
  EXPECT_GE(breaks, 1) << committed;
  EXPECT_GE(boxes, 3) << committed;
  EXPECT_GE(pictures, 3) << committed;
  EXPECT_TRUE(charts[1].GetActiveChart()->GetLegend().IsVisible());

  // The script makes the same charts again (the file's bytes differ only by
  // what a save stamps into it).
  doc = std::make_unique<kvn::shell::CVelmarDoc>();
  // The document has just been replaced, so the charts reference taken above must not be used from
  // here on.
  doc->OnNewDocument();
  const std::string again = m_scratch.file("again.kvn4");
  const std::string script = std::string(KVN_SOURCE_DIR) + "/examples/make-timeline";
  // Standard error is left alone so that the script's complaints reach the test log. A raw wait
  // status of 0 means it exited normally with status 0.
  const int status = std::system(("'" + script + "' '" + KVN_BINARY_DIR + "' '" + again + "' >/dev/null").c_str());
  ASSERT_EQ(status, 0);
  EXPECT_EQ(Summary(again), committed) << "examples/historical_events.kvn4 is out of date: run examples/make-timeline";
}

// Publishes each chart in a process of its own and decodes the picture, since a status of 0 alone
// would not prove that an image was written.
TEST_F(ExampleTimeline, EveryChartPublishes) {
  for (int chart = 1; chart <= 5; ++chart) {
    const std::string target = m_scratch.file("chart" + std::to_string(chart) + ".png");
    const ToolRun run =
        RunTool("kvnpro", "-publish " + Quoted(target) + " -chart " + std::to_string(chart) + " " + Quoted(example),
                m_scratch.path());
    EXPECT_EQ(run.status, 0) << chart << "\n" << run.err;
    const auto picture = kvn::gdi::DecodeImageFile(target, 0, 0);
    ASSERT_NE(picture, nullptr) << chart;
    // The size is only a floor against an empty or tiny picture; the exact size depends on the
    // chart's layout.
    EXPECT_GT(picture->GetWidth(), 300) << chart;
    EXPECT_GT(picture->GetHeight(), 300) << chart;
  }
}

}  // namespace
