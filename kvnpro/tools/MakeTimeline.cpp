// kvntimeline: makes a saved timeline from an event file the way a user of
// the program would (import into a new document, add charts, dress them,
// save), so that scripts, examples and benchmarks can publish charts of
// every kind with `kvnpro -publish OUT -chart N FILE.kvn4`.
//
//   kvntimeline [--columns LIST] [--years FIRST LAST] CHART ... EVENTS OUT.kvn4
//
// CHART is `--chart KIND[:compact]` followed by the options that dress
// that chart (`kvntimeline --help` lists them). KIND is bar, chronology,
// flag, project or vertical; the charts are numbered from 1 in the order
// given. ":compact"
// stacks a bar chart's events compactly instead of as a staircase. --years
// gives every chart a requested time range (1 January of FIRST to 31
// December of LAST), as the timescale options would: a shorter axis with the
// events inside it.
#include <sys/stat.h>

#include <cctype>
#include <cstdint>
#include <cstdlib>
#include <iostream>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "kvnlib/charts/CGTimeLine.h"
#include "kvnlib/charts/CReportEngine.h"
#include "kvnlib/foundation/tagBIGDATETIME.h"
#include "kvnlib/model/CGBaseEvent.h"
#include "kvnlib/model/CChartStack.h"
#include "kvnlib/objects/CGAnnotation.h"
#include "kvnlib/primitives/CGImage.h"
#include "kvnlib/themes/StyleClasses.h"
#include "kvnpro/shell/CVelmarDoc.h"
#include "kvnpro/shell/ChartThemes.h"
#include "kvnpro/shell/KvnCommandLine.h"
#include "kvnpro/shell/ShellSession.h"
#include "platform/gdiplus/Bitmap.h"
#include "platform/gdiplus/FileRangeStream.h"
#include "tools/cli/ToolCommandLine.h"

namespace {

// A rectangle on the chart in inches. A negative left (top) places the
// box's right (bottom) edge that far in from the chart's right (bottom)
// edge, so that a box can sit in a corner of a chart of any size.
struct Placement {
  double left = 0, top = 0, width = 0, height = 0;
};

struct TextBoxRequest {
  Placement at;
  std::string text;
};

struct PictureRequest {
  std::string path;
  Placement at;
};

struct ChartRequest {
  int kind = 0;
  bool compact = false;
  std::string name, title, footer, theme;
  bool legend = false;
  bool autoBreaks = false;
  std::optional<unsigned long> tint;          // COLORREF
  std::int64_t firstYear = 0, lastYear = 0;  // the events shown (0: all)
  std::vector<std::int64_t> breaks;          // years whose empty stretch is cut out
  std::vector<TextBoxRequest> textBoxes;
  std::vector<PictureRequest> pictures;
};

bool ParseChart(const std::string& text, ChartRequest& request) {
  static const char* const kinds[] = {"bar", "chronology", "flag", "project", "vertical"};
  const std::size_t colon = text.find(':');
  const std::string name = text.substr(0, colon);
  const std::string option = colon == std::string::npos ? std::string() : text.substr(colon + 1);
  if (!option.empty() && option != "compact") return false;
  for (int k = 0; k < 5; ++k) {
    if (name == kinds[k]) {
      request.kind = k;
      request.compact = option == "compact";
      return request.kind == 0 || !request.compact;
    }
  }
  return false;
}

bool ParseYear(const std::string& text, std::int64_t& year) {
  char* end = nullptr;
  year = std::strtoll(text.c_str(), &end, 10);
  return end != text.c_str() && *end == '\0' && year != 0 && year > -100000000000 && year < 100000000000;
}

// "RRGGBB" (an optional leading '#') as a COLORREF.
bool ParseColour(std::string text, unsigned long& colour) {
  if (!text.empty() && text[0] == '#') text.erase(0, 1);
  if (text.size() != 6 || text.find_first_not_of("0123456789abcdefABCDEF") != std::string::npos) return false;
  const unsigned long rgb = std::strtoul(text.c_str(), nullptr, 16);
  colour = RGB((rgb >> 16) & 0xFF, (rgb >> 8) & 0xFF, rgb & 0xFF);
  return true;
}

// "LEFT,TOP,WIDTH,HEIGHT" in inches; the width and height above 0, every
// value within a chart's reach.
bool ParsePlacement(const std::string& text, Placement& at) {
  double values[4];
  const char* p = text.c_str();
  for (int i = 0; i < 4; ++i) {
    char* end = nullptr;
    values[i] = std::strtod(p, &end);
    if (end == p || values[i] != values[i] || values[i] < -240 || values[i] > 240) return false;
    p = end;
    if (i < 3 && *p++ != ',') return false;
  }
  if (*p != '\0' || !(values[2] > 0) || !(values[3] > 0)) return false;
  at = {values[0], values[1], values[2], values[3]};
  return true;
}

bool HasTimelineExtension(const std::string& path) {
  const std::size_t slash = path.find_last_of('/');
  const std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
  if (name.size() <= 5) return false;
  std::string extension = name.substr(name.size() - 5);
  for (char& c : extension) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return extension == ".kvn4";
}

bool IsRegularFile(const std::string& path) {
  struct stat st;
  return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

// The tool's command line; the chart options dress the chart named before
// them.
kvn::cli::ToolCommandLine MakeCommandLine() {
  kvn::cli::ToolCommandLine line(
      "kvntimeline", "[--columns LIST] [--years FIRST LAST] CHART ... EVENTS OUT.kvn4",
      "  makes a saved timeline from an event file: imported into a new document, charts added and\n"
      "  dressed, saved as OUT.kvn4\n"
      "  CHART is --chart bar|chronology|flag|project|vertical[:compact], then the options for that chart\n");
  line.Option("columns", 1, "LIST", "the event fields of the columns of a delimited file")
      .Option("years", 2, "FIRST LAST", "every chart's time range: 1 January of FIRST to 31 December of LAST")
      .Option("chart", 1, "KIND[:compact]", "adds a chart of the kind (bar charts may stack compactly)")
      .Option("name", 1, "TEXT", "the chart's name")
      .Option("events", 2, "FIRST LAST", "shows only the events that start within those years")
      .Option("title", 1, "TEXT", "the title")
      .Option("footer", 1, "TEXT", "the footer, shown")
      .Flag("legend", "shows the legend")
      .Option("theme", 1, "FILE", "applies a theme file (.thm4, .thm3, .thm, .thms)")
      .Option("tint", 1, "RRGGBB", "restyles the chart's theme around the colour")
      .Option("break", 1, "YEAR", "cuts the empty stretch of the timescale holding mid-YEAR")
      .Flag("auto-breaks", "cuts every empty stretch of the timescale")
      .Option("text-box", 2, "L,T,W,H TEXT", "a text box (inches; L or T negative: from the right or bottom)")
      .Option("picture", 2, "FILE L,T,W,H", "a picture, embedded in the saved file");
  return line;
}

// A colour mixed with white: share 0 gives the colour, 1 white.
unsigned long Lighter(unsigned long colour, double share) {
  auto mix = [&](unsigned long c) { return static_cast<unsigned long>(c + (255 - c) * share + 0.5); };
  return RGB(mix(GetRValue(colour)), mix(GetGValue(colour)), mix(GetBValue(colour)));
}

unsigned long Darker(unsigned long colour, double share) {
  auto mix = [&](unsigned long c) { return static_cast<unsigned long>(c * (1 - share) + 0.5); };
  return RGB(mix(GetRValue(colour)), mix(GetGValue(colour)), mix(GetBValue(colour)));
}

// Applies the theme as the user's theme change does. The title and
// background a chart was made with need not look like its theme's
// defaults, so the change passes them by: they take the new defaults as
// the user would give them.
void ApplyChartTheme(CReportEngine& engine, const CTheme& theme, const CategoryFills* fills) {
  engine.ApplyTheme(&theme, nullptr, fills, false);
  CTheme& applied = engine.GetTheme();
  if (const CGBaseObjectStyle* style = applied.Pool(6).GetDefaultStyle()) engine.GetTitle().SetStyle(style);
  if (const CGBaseObjectStyle* style = applied.Pool(8).GetDefaultStyle()) engine.GetBackground().SetStyle(style);
}

// The chart's theme restyled around one colour and applied as a user's
// theme change: the title in a dark shade on a pale box outlined in the
// colour, the footer in the dark shade, the timescale's band and the text
// boxes in light tints, the background barely tinted.
void ApplyTint(CReportEngine& engine, unsigned long colour) {
  CTheme theme = engine.GetTheme();
  const unsigned long dark = Darker(colour, 0.45);
  const CFillStyle pale(Lighter(colour, 0.85)), band(Lighter(colour, 0.6)), faint(Lighter(colour, 0.95)),
      boxFill(Lighter(colour, 0.9));
  const CPenStyle outline(0, 1.5 / 72.0);
  if (auto* title = CGTitleStyle::FromStyle(theme.Pool(6).GetDefaultStyle())) {
    title->Get().Text().SetColor(&dark);
    title->Get().Node().SetFill(&pale);
    title->Get().Node().SetFgColor(&colour);
    title->Get().Node().SetFgStyle(&outline);
    title->Get().Node().SetNodeType(NODE_ROUNDED7);
  }
  if (auto* footer = CGFooterStyle::FromStyle(theme.Pool(7).GetDefaultStyle())) footer->Get().Text().SetColor(&dark);
  if (auto* axis = CDeviceAxisStyle::FromStyle(theme.Pool(4).GetDefaultStyle())) axis->Get().Body().SetFill(&band);
  if (auto* box = CGAnnotationStyle::FromStyle(theme.Pool(2).GetDefaultStyle())) {
    box->Get().Text().SetColor(&dark);
    box->Get().Node().SetFill(&boxFill);
    box->Get().Node().SetFgColor(&colour);
    box->Get().Node().SetFgStyle(&outline);
    box->Get().Node().SetNodeType(NODE_ROUNDED7);
  }
  if (auto* back = CGBackgroundStyle::FromStyle(theme.Pool(8).GetDefaultStyle())) back->Get().Background().SetFill(&faint);
  ApplyChartTheme(engine, theme, nullptr);
  // The footer keeps its own look (a line of text the layout has sized) in
  // the new colour.
  engine.GetFooter().Text().SetColor(static_cast<COLORREF>(dark));
}

CTRect<double> Place(const CReportEngine& engine, const Placement& at) {
  const CTRect<double> chart = engine.bounds();
  const double left = at.left >= 0 ? chart.left + at.left : chart.right + at.left - at.width;
  const double top = at.top >= 0 ? chart.top + at.top : chart.bottom + at.top - at.height;
  return CTRect<double>(left, top, left + at.width, top + at.height);
}

// A text box in the look of the chart theme's default text box style.
void AddTextBox(CReportEngine& engine, const TextBoxRequest& request) {
  CGAnnotation box;
  if (const CGBaseObjectStyle* style = engine.GetTheme().Pool(2).GetDefaultStyle()) box.SetStyle(style);
  box.Text().SetText(request.text.c_str());
  box.Show(true);
  box = Place(engine, request.at);
  engine.AddAnnotation(box);
}

// A picture in the look of the theme's default picture style, filled with
// the picture file; saving embeds the file.
bool AddPicture(CReportEngine& engine, const PictureRequest& request) {
  const std::unique_ptr<kvn::gdi::Bitmap> decoded =
      IsRegularFile(request.path) ? kvn::gdi::DecodeImageFile(request.path, 0, 0) : nullptr;
  if (!decoded) {
    std::cerr << "kvntimeline: " << request.path << ": not a picture file\n";
    return false;
  }
  CGImage picture;
  if (const CGBaseObjectStyle* style = engine.GetTheme().Pool(3).GetDefaultStyle()) picture.SetStyle(style);
  picture = Place(engine, request.at);
  picture.SetPictureSize(decoded->GetWidth(), decoded->GetHeight());
  CFillStyle fill;
  fill.SetKind(CFillStyle::IMAGE);
  fill.SetTileMode(0);  // stretched over the picture's box, which keeps its proportions
  ImagePath path;
  path.set_file_path(request.path);
  fill.SetImagePath(path);
  picture.Node().SetFill(&fill, false);
  picture.UpdateNode();
  picture.Show(true);
  engine.AddPicture(picture);
  return true;
}

// Checks for chart index the events that start within the years (all
// events when first is 0), as the user checks them in the event grid.
void CheckEventsOfYears(EVENT_ARRAY& events, int index, std::int64_t first, std::int64_t last) {
  const tagBIGDATETIME from(BIGDATE(first == 0 ? 1 : first, 1, 1)), to(BIGDATE(last == 0 ? 1 : last, 12, 31));
  for (int i = 0; i < events.Length(); ++i) {
    const tagBIGDATETIME& start = events[i].start_date();
    events[i].SetUseable(index, first == 0 || (start >= from && start <= to) ? EV_IS_USEABLE : EV_NOT_USEABLE);
  }
}

// Adds a chart of the kind showing the events that start within the
// years. A new chart shows the events checked in the active chart, so the
// events are checked in a scratch chart that is active meanwhile: the new
// chart is laid out on its own events from the start (a chart laid out
// for every event first would keep the room it took for them).
int AddChartOfYears(kvn::shell::CVelmarDoc& doc, int scratch, const ChartRequest& request) {
  // The working copy of the scratch chart (slot 0) is committed back over
  // it before the chart is added: both are checked alike.
  doc.ActivateChart(scratch);
  CheckEventsOfYears(doc.Events(), 0, request.firstYear, request.lastYear);
  CheckEventsOfYears(doc.Events(), scratch, request.firstYear, request.lastYear);
  const int index = doc.AddChart(request.kind);
  if (index < 0) return index;
  // Settings may tell a new chart to show every event instead.
  bool same = true;
  for (int i = 0; i < doc.Events().Length() && same; ++i)
    same = doc.Events()[i].GetUseable(index) == doc.Events()[i].GetUseable(scratch);
  if (!same) {
    CheckEventsOfYears(doc.Events(), index, request.firstYear, request.lastYear);
    doc.Events().Charts()[index].GetActiveChart()->ResetBrosList();
    doc.InitializeChart(index);
  }
  return index;
}

bool DressChart(kvn::shell::CVelmarDoc& doc, int index, const ChartRequest& request) {
  CChartContainer& chart = doc.Events().Charts()[index];
  CReportEngine& engine = *chart.GetActiveChart();
  if (!request.name.empty() && !doc.RenameChart(index, request.name)) return false;
  if (!request.theme.empty()) {
    CategoryFills fills;
    std::unique_ptr<CTheme> theme = kvn::shell::LoadThemeForChart(request.theme, &engine, &fills);
    if (!theme) {
      std::cerr << "kvntimeline: " << request.theme << ": not a theme file\n";
      return false;
    }
    ApplyChartTheme(engine, *theme, &fills);
  }
  if (request.tint) ApplyTint(engine, *request.tint);
  if (!request.title.empty()) engine.GetTitle().Text().SetText(request.title.c_str());
  if (!request.footer.empty()) {
    engine.GetFooter().Text().SetText(request.footer.c_str());
    engine.GetFooter().Show(true);
  }
  if (request.legend) engine.GetLegend().SetVisible(true);
  if (request.autoBreaks || !request.breaks.empty()) {
    // Breaks are cut from the laid-out timescale, as the user cuts them
    // from the chart on the screen.
    doc.InitializeChart(index);
    if (request.autoBreaks) engine.AutoBreak();
    for (std::int64_t year : request.breaks) {
      const tagBIGDATETIME date(BIGDATE(year, 7, 1));
      if (!engine.InsertBreak(date, false, false)) {
        std::cerr << "kvntimeline: --break " << year << ": no empty stretch of the timescale holds that year\n";
        return false;
      }
    }
  }
  if (!request.textBoxes.empty() || !request.pictures.empty()) doc.InitializeChart(index);
  for (const TextBoxRequest& box : request.textBoxes) AddTextBox(engine, box);
  for (const PictureRequest& picture : request.pictures)
    if (!AddPicture(engine, picture)) return false;
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  kvn::cli::ToolCommandLine line = MakeCommandLine();
  if (auto stop = line.Parse(argc, argv, std::cout, std::cerr)) return *stop;
  std::vector<int> columns = {4, 14, 15, 9, 5, 6, 7};
  std::vector<ChartRequest> charts;
  std::int64_t firstYear = 0, lastYear = 0;
  for (const kvn::cli::ToolCommandLine::Given& given : line.Options()) {
    const std::string& option = given.name;
    const std::vector<std::string>& v = given.values;
    auto bad = [&](const std::string& what) { return line.WrongCall(std::cerr, what + ": not understood"); };
    std::string written = "--" + option;
    for (const std::string& value : v) written += " " + value;
    ChartRequest* chart = charts.empty() ? nullptr : &charts.back();
    if (option == "years") {
      if (!ParseYear(v[0], firstYear) || !ParseYear(v[1], lastYear) || lastYear < firstYear)
        return line.WrongCall(std::cerr, written + ": not two years in order");
    } else if (option == "columns") {
      if (!kvn::shell::ParseFieldList(v[0], columns)) return bad(written);
    } else if (option == "chart") {
      ChartRequest request;
      if (!ParseChart(v[0], request)) return bad(written);
      charts.push_back(request);
    } else if (!chart) {
      return line.WrongCall(std::cerr, written + ": dresses a chart, so it goes after a --chart");
    } else if (option == "name" || option == "title" || option == "footer" || option == "theme") {
      if (v[0].empty()) return bad("--" + option + " \"\"");
      (option == "name" ? chart->name : option == "title" ? chart->title : option == "footer" ? chart->footer
                                                                                              : chart->theme) = v[0];
    } else if (option == "events") {
      if (!ParseYear(v[0], chart->firstYear) || !ParseYear(v[1], chart->lastYear) ||
          chart->lastYear < chart->firstYear)
        return bad(written);
    } else if (option == "legend") {
      chart->legend = true;
    } else if (option == "auto-breaks") {
      chart->autoBreaks = true;
    } else if (option == "tint") {
      unsigned long colour = 0;
      if (!ParseColour(v[0], colour)) return bad(written);
      chart->tint = colour;
    } else if (option == "break") {
      std::int64_t year = 0;
      if (!ParseYear(v[0], year)) return bad(written);
      chart->breaks.push_back(year);
    } else if (option == "text-box") {
      TextBoxRequest box;
      if (!ParsePlacement(v[0], box.at)) return bad("--text-box " + v[0]);
      box.text = v[1];
      chart->textBoxes.push_back(box);
    } else if (option == "picture") {
      PictureRequest picture{v[0], {}};
      if (!ParsePlacement(v[1], picture.at)) return bad("--picture " + v[1]);
      chart->pictures.push_back(picture);
    }
  }
  const std::vector<std::string>& paths = line.Operands();
  if (paths.size() != 2) return line.WrongCall(std::cerr, "an event file and the timeline to write are needed");
  if (charts.empty()) return line.WrongCall(std::cerr, "no --chart given");
  // The timeline is saved under the name given, which must be a timeline
  // file's: any other would be saved beside it under another.
  if (!HasTimelineExtension(paths[1]))
    return line.WrongCall(std::cerr, paths[1] + ": the timeline to write must end in .kvn4");
  // Saving follows a link at the path (a document kept behind a link is
  // saved where it lies): the event file must not be what it reaches.
  struct stat input, output;
  if (::stat(paths[0].c_str(), &input) == 0 && ::stat(paths[1].c_str(), &output) == 0 &&
      input.st_dev == output.st_dev && input.st_ino == output.st_ino)
    return line.Failed(std::cerr, paths[1] + ": is the event file; give the timeline another name");
  if (::stat(paths[1].c_str(), &output) == 0 && S_ISDIR(output.st_mode))
    return line.Failed(std::cerr, paths[1] + ": a folder of that name is in the way");

  // A run makes one timeline and never undoes, so it keeps no undo
  // journal: a change goes in only with its undo record, and a journal
  // that cannot be written (a full disk) would refuse every change.
  kvn::shell::ShellSession session(std::cerr, "kvntimeline");
  kvn::shell::CVelmarDoc doc;
  doc.OnNewDocument();
  const bool imported = doc.ImportEventFile(paths[0], columns);
  if (!doc.LastImportRejections().empty()) std::cerr << "kvntimeline: " << paths[0] << ": " << doc.LastImportRejections();
  if (!imported) {
    const std::string& why = doc.LastImportOpenFailure();
    return line.Failed(std::cerr, paths[0] + ": the events could not be imported" + (why.empty() ? "" : ": " + why));
  }
  // With charts of chosen years, the scratch chart whose checked events
  // each new chart takes.
  bool someYears = false;
  for (const ChartRequest& request : charts) someYears = someYears || request.firstYear != 0;
  const int scratch = someYears ? doc.AddChart(0) : 0;
  const std::string scratchName = scratch > 0 ? doc.Events().Charts()[scratch].GetName() : std::string();
  std::vector<int> unnamedBars;  // took the default names after the scratch chart's
  for (const ChartRequest& request : charts) {
    const int index = scratch < 0 ? -1 : scratch > 0 ? AddChartOfYears(doc, scratch, request) : doc.AddChart(request.kind);
    if (request.kind == 0 && request.name.empty()) unnamedBars.push_back(index);
    if (index < 0) {
      std::cerr << "kvntimeline: the chart could not be added\n";
      return 1;
    }
    if (request.compact) {
      // The arrangement a user picks for a bar chart: the chart is arranged
      // afresh (its first layout froze the staircase) with the positioning
      // queued and applied; saving lays it out again.
      CGTimeLine* bar = doc.Events().Charts()[index].GetBarChart();
      bar->SetCustomLayout(false);
      for (int i = 0; i < bar->GevLength(); ++i) {
        if (CGBaseEvent* gev = bar->Gev(i)) gev->SetAutoArrange(true);
      }
      bar->SetPositionEventType(POSITION_COMPACT);
      bar->ApplyOptions();
    }
    if (firstYear != 0) {
      tagBIGDATETIME start, end;
      start.SetDate(BIGDATE(firstYear, 1, 1));
      end.SetDate(BIGDATE(lastYear, 12, 31));
      doc.Events().Charts()[index].GetActiveChart()->SetReqStartEndDate(true, true, start, end);
    }
    if (!DressChart(doc, index, request)) return 1;
  }
  if (scratch > 0) {
    if (!doc.DeleteChart(scratch)) {
      std::cerr << "kvntimeline: the scratch chart could not be deleted\n";
      return 1;
    }
    // The bar charts named by default take back the names the scratch
    // chart moved on by one, in order.
    std::string name = scratchName;
    for (int index : unnamedBars) {
      CChartContainer& chart = doc.Events().Charts()[index - 1];
      const std::string taken = chart.GetName();
      if (!doc.RenameChart(index - 1, name)) return 1;
      name = taken;
    }
    doc.ActivateChart(1);  // saved as a user leaves it: looking at the first chart
  }
  if (doc.SaveNativeFile(paths[1]) != 1) return 1;  // the reason is on stderr
  std::cout << paths[1] << "\n";
  return 0;
}
