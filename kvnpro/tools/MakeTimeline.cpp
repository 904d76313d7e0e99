// kvntimeline: makes a saved timeline from an event file the way a user of
// the program would (import into a new document, add charts, choose their
// arrangement, save), so that scripts and benchmarks can publish charts of
// every kind with `kvnpro -publish OUT -chart N FILE.kvn4`.
//
//   kvntimeline [--columns LIST] [--years FIRST LAST] --chart KIND[:compact] ... EVENTS OUT.kvn4
//
// KIND is bar, chronology, flag, project or vertical; the charts are
// numbered from 1 in the order given. ":compact" stacks a bar chart's
// events compactly instead of as a staircase. --years gives every chart a
// requested time range (1 January of FIRST to 31 December of LAST), as the
// timescale options would: a shorter axis with the events inside it.
#include <cstdlib>
#include <iostream>
#include <string>
#include <vector>

#include "kvnlib/charts/CGTimeLine.h"
#include "kvnlib/foundation/tagBIGDATETIME.h"
#include "kvnlib/model/CGBaseEvent.h"
#include "kvnlib/model/CChartStack.h"
#include "kvnpro/shell/CVelmarDoc.h"
#include "kvnpro/shell/KvnCommandLine.h"
#include "kvnpro/shell/ShellSession.h"

namespace {

struct ChartRequest {
  int kind = 0;
  bool compact = false;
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

bool ParseYear(const char* text, std::int64_t& year) {
  char* end = nullptr;
  year = std::strtoll(text, &end, 10);
  return end != text && *end == '\0' && year != 0 && year > -1000000000 && year < 1000000000;
}

int Usage() {
  std::cerr << "usage: kvntimeline [--columns LIST] [--years FIRST LAST] "
               "--chart bar|chronology|flag|project|vertical[:compact] ... EVENTS OUT.kvn4\n";
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  std::vector<int> columns = {4, 14, 15, 9, 5, 6, 7};
  std::vector<ChartRequest> charts;
  std::vector<std::string> paths;
  std::int64_t firstYear = 0, lastYear = 0;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    if (arg == "--years" && i + 2 < argc) {
      if (!ParseYear(argv[i + 1], firstYear) || !ParseYear(argv[i + 2], lastYear) || lastYear < firstYear) {
        std::cerr << "kvntimeline: --years " << argv[i + 1] << " " << argv[i + 2] << ": not two years in order\n";
        return Usage();
      }
      i += 2;
    } else if ((arg == "--chart" || arg == "--columns") && i + 1 < argc) {
      const std::string value = argv[++i];
      ChartRequest request;
      if (arg == "--chart" && ParseChart(value, request)) {
        charts.push_back(request);
      } else if (arg != "--columns" || !kvn::shell::ParseFieldList(value, columns)) {
        std::cerr << "kvntimeline: " << arg << " " << value << ": not understood\n";
        return Usage();
      }
    } else if (!arg.empty() && arg[0] == '-') {
      return Usage();
    } else {
      paths.push_back(arg);
    }
  }
  if (paths.size() != 2 || charts.empty()) return Usage();

  kvn::shell::ShellSession session(std::cerr, "kvntimeline");
  if (!session.OpenJournal()) {
    std::cerr << "kvntimeline: the undo journal cannot be opened\n";
    return 1;
  }
  kvn::shell::CVelmarDoc doc;
  doc.OnNewDocument();
  if (!doc.ImportEventFile(paths[0], columns)) {
    std::cerr << "kvntimeline: " << paths[0] << ": the events could not be imported\n";
    return 1;
  }
  for (const ChartRequest& request : charts) {
    const int index = doc.AddChart(request.kind);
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
  }
  if (doc.SaveNativeFile(paths[1]) != 1) return 1;  // the reason is on stderr
  std::cout << paths[1] << "\n";
  return 0;
}
