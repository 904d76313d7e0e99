// Draws the sample charts of the new-chart chooser with the program's own
// chart engines and writes them as PNG files into a folder (res/ of the
// source tree; the pictures there are made by this tool and committed):
//   kvnchartsamples FOLDER
// newchart-bar.png, newchart-flag.png, newchart-vertical.png,
// newchart-chronology.png and newchart-gantt.png, 262 × 240 pixels each:
// a few events of a small project laid out as each kind of chart, the upper
// left of the chart scaled into the picture.
//
// The settings are read from a private scratch folder, so that a
// developer's own preferences never change the pictures.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <memory>
#include <string>

#include "Penrune/BmpPainter.h"
#include "Penrune/CGdiPlus.h"
#include "kvnlib/charts/CReportEngine.h"
#include "kvnlib/model/CChartStack.h"
#include "kvnpro/shell/CVelmarDoc.h"
#include "kvnpro/shell/ShellSession.h"
#include "platform/gdiplus/Bitmap.h"
#include "platform/win/LocaleSource.h"

namespace {

struct SampleEvent {
  const char* title;
  const char* start;
  const char* end;
  const char* category;
};
const SampleEvent kSampleEvents[] = {
    {"Plan", "3 Jan 2022", "28 Feb 2022", "Design"},
    {"Survey", "1 Feb 2022", "15 Apr 2022", "Design"},
    {"Prototype", "1 Apr 2022", "30 Jun 2022", "Build"},
    {"Review", "15 Jul 2022", "", "Design"},
    {"Build", "1 Aug 2022", "30 Nov 2022", "Build"},
    {"Test", "1 Oct 2022", "15 Dec 2022", "Build"},
    {"Launch", "1 Feb 2023", "", "Launch"},
};

struct SamplePicture {
  int kind;
  const char* file;
  const char* title;
};
const SamplePicture kSamplePictures[] = {
    {KvnTypes::KVN_RT_TIMELINE, "newchart-bar.png", "Bar Chart"},
    {KvnTypes::KVN_RT_FLAG_CHART, "newchart-flag.png", "Flag Chart"},
    {KvnTypes::KVN_RT_VERTICAL_CHART, "newchart-vertical.png", "Vertical Chart"},
    {KvnTypes::KVN_RT_CHRONOLOGY, "newchart-chronology.png", "Chronology"},
    {KvnTypes::KVN_RT_PROJECT_CHART, "newchart-gantt.png", "Gantt Chart"},
};

constexpr int kWidth = 262, kHeight = 240;

bool WritePicture(CReportEngine& engine, const std::string& path) {
  std::shared_ptr<Penrune::VectorQueue> queue = engine.asVector();
  if (!queue) return false;
  // The upper left of the chart, at most six inches of its width, in the
  // picture's proportions; scaled down into the picture.
  const CTRect<double> b = queue->bounds();
  const double w = std::min(b.right - b.left, 6.0), h = w * kHeight / kWidth;
  std::unique_ptr<kvn::gdi::Bitmap> part;
  Penrune::BmpPainter painter(*queue);
  if (painter.draw(part, CTRect<double>(b.left, b.top, b.left + w, b.top + h)) != 1 || !part) return false;
  std::unique_ptr<kvn::gdi::Bitmap> picture = Penrune::CGdiPlus::ResizeClone(*part, kWidth, kHeight);
  return picture && Penrune::CGdiPlus::SaveImage(*picture, path);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::cerr << "usage: kvnchartsamples FOLDER\n";
    return 2;
  }
  const std::filesystem::path folder = argv[1];
  std::filesystem::create_directories(folder);
  const std::filesystem::path scratch = std::filesystem::temp_directory_path() / "kvnchartsamples-settings";
  std::filesystem::create_directories(scratch);
  ::setenv("XDG_CONFIG_HOME", scratch.c_str(), 1);
  kvn::SetLocaleSource(&kvn::EnglishUnitedStatesLocale());
  int status = 0;
  {
    kvn::shell::ShellSession session(std::cerr, "kvnchartsamples");
    if (!session.OpenJournal()) return 1;
    kvn::shell::CVelmarDoc doc;
    doc.OnNewDocument();
    for (const SampleEvent& e : kSampleEvents) {
      cEVENT event(&doc.Events().Schema(), doc.Events().Charts());
      event.Set(4, e.title);
      event.Set(14, e.start);
      if (*e.end) event.Set(15, e.end);
      event.Set(9, e.category);
      if (doc.AddEvent(event) < 0) {
        std::cerr << "kvnchartsamples: an event was refused\n";
        return 1;
      }
    }
    for (const SamplePicture& p : kSamplePictures) {
      const int index = doc.AddChart(p.kind);
      // Titled by its kind and without a footer.
      if (CReportEngine* made = index > 0 ? doc.Events().Charts()[index].GetActiveChart() : nullptr) {
        made->GetTitle().Text().SetText(p.title);
        made->GetFooter().Show(false);
      }
      CReportEngine* engine = index > 0 ? doc.LayOutChart(index) : nullptr;
      const std::string path = (folder / p.file).string();
      if (!engine || !WritePicture(*engine, path)) {
        std::cerr << "kvnchartsamples: " << path << " could not be made\n";
        status = 1;
        continue;
      }
      std::cout << path << "\n";
    }
  }
  std::filesystem::remove_all(scratch);
  kvn::SetLocaleSource(nullptr);
  return status;
}
