#include "kvnpro/shell/ChartThemes.h"

#include <cstdio>
#include <vector>

#include "kvnlib/charts/CReportEngine.h"
#include "kvnpack/CThmPackage.h"
#include "kvnpro/shell/AppFolders.h"
#include "kvnpro/shell/AppGlobals.h"
#include "kvnpro/shell/CAppOptions.h"
#include "platform/win/MessageBoxService.h"

namespace kvn::shell {

namespace {

// The kinds asked of a theme package after the chart's own.
std::vector<std::string> PackageThemeTypes(const CReportEngine* engine) {
  std::vector<std::string> wanted;
  const unsigned kind = engine ? unsigned(engine->GetID()) : unsigned(KvnTypes::KVN_RT_CHRONOLOGY);
  if (engine) {
    const std::string own = CReportEngine::ChartTypeToString(kind);
    if (!own.empty()) wanted.push_back(own);
  }
  switch (kind) {
    case KvnTypes::KVN_RT_FLAG_CHART: wanted.insert(wanted.end(), {"Vertical", "Bar", "Project"}); break;
    case KvnTypes::KVN_RT_VERTICAL_CHART: wanted.insert(wanted.end(), {"Flag", "Bar", "Project"}); break;
    case KvnTypes::KVN_RT_TIMELINE: wanted.insert(wanted.end(), {"Project", "Flag", "Vertical"}); break;
    case KvnTypes::KVN_RT_PROJECT_CHART: wanted.insert(wanted.end(), {"Bar", "Flag", "Vertical"}); break;
    default: wanted.insert(wanted.end(), {"Flag", "Vertical", "Bar", "Project"}); break;
  }
  return wanted;
}

bool IsThemePackagePath(const std::string& path) {
  const std::size_t dot = path.rfind('.');
  if (dot == std::string::npos) return false;
  std::string ext = path.substr(dot);
  for (char& c : ext) c = char(std::tolower(static_cast<unsigned char>(c)));
  return ext == ".thms";
}

void ShowThemeError(const std::string& text) { kvn::ShowMessageBox(text, GetApplicationName(), MB_OK | MB_ICONERROR); }

}  // namespace

std::unique_ptr<CTheme> LoadThemeForChart(const std::string& path, const CReportEngine* engine,
                                          CategoryFills* fills) {
  std::string file = path;
  std::string unpacked;
  if (IsThemePackagePath(path)) {
    unpacked = MakeTempFilePathForExt("thm4", false);
    kvnpack::CThmPackage package(GetAppTempFolder().c_str());
    std::string error;
    if (package.UnPack(path.c_str(), unpacked.c_str(), PackageThemeTypes(engine), 0, error) != 0) {
      std::remove(unpacked.c_str());
      ShowThemeError(error.empty() ? "Selected theme file cannot be found." : error);
      return nullptr;
    }
    file = unpacked;
  }
  auto theme = std::make_unique<CTheme>();
  std::string error;
  const int read = theme->Read(file, fills, error);
  if (!unpacked.empty()) std::remove(unpacked.c_str());
  if (read < 1) {
    ShowThemeError("Selected theme file cannot be found.");
    return nullptr;
  }
  theme->TurnOffNonApplicableDefaults();
  theme->LockAllStyles(true);
  theme->FixForChart(engine ? static_cast<KvnTypes::KVN_REPORT_TYPES>(engine->GetID()) : KvnTypes::KVN_RT_TIMELINE);
  return theme;
}

std::unique_ptr<CTheme> LoadDefaultThemeForChart(const CReportEngine* engine, CategoryFills* fills) {
  const std::string path = CAppOptions::ReadDefaultTheme(GetSettingsIniPath());
  if (path.empty() || !FileExists(path) || FolderExists(path)) return nullptr;
  return LoadThemeForChart(path, engine, fills);
}

}  // namespace kvn::shell
