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

namespace {

// LoadThemeForChart without the message: the text that would be shown goes
// to error.
std::unique_ptr<CTheme> ReadThemeForChart(const std::string& path, const CReportEngine* engine,
                                          CategoryFills* fills, std::string& error) {
  std::string file = path;
  std::string unpacked;
  if (IsThemePackagePath(path)) {
    unpacked = MakeTempFilePathForExt("thm4", false);
    kvnpack::CThmPackage package(GetAppTempFolder().c_str());
    std::string packageError;
    if (package.UnPack(path.c_str(), unpacked.c_str(), PackageThemeTypes(engine), 0, packageError) != 0) {
      std::remove(unpacked.c_str());
      error = packageError.empty() ? "Selected theme file cannot be found." : packageError;
      return nullptr;
    }
    file = unpacked;
  }
  auto theme = std::make_unique<CTheme>();
  std::string readError;
  const int read = theme->Read(file, fills, readError);
  if (!unpacked.empty()) std::remove(unpacked.c_str());
  if (read < 1) {
    // A theme that is there but cannot be read says why: the user can do
    // something about a damaged file or one of a newer program.
    error = !FileExists(path) || readError.empty() ? std::string("Selected theme file cannot be found.")
                                                    : "Selected theme file cannot be read: " + readError;
    return nullptr;
  }
  theme->TurnOffNonApplicableDefaults();
  theme->LockAllStyles(true);
  theme->FixForChart(engine ? static_cast<KvnTypes::KVN_REPORT_TYPES>(engine->GetID()) : KvnTypes::KVN_RT_TIMELINE);
  return theme;
}

bool IsThemeFile(const std::string& path) { return CAppOptions::ThemeFileIsUsable(path); }

}  // namespace

std::unique_ptr<CTheme> LoadThemeForChart(const std::string& path, const CReportEngine* engine,
                                          CategoryFills* fills) {
  std::string error;
  std::unique_ptr<CTheme> theme = ReadThemeForChart(path, engine, fills, error);
  if (!theme) ShowThemeError(error);
  return theme;
}

std::unique_ptr<CTheme> LoadDefaultThemeForChart(const CReportEngine* engine, CategoryFills* fills) {
  const std::string path = CAppOptions::ReadDefaultTheme(GetSettingsIniPath());
  if (!IsThemeFile(path)) return nullptr;
  std::string error;
  if (std::unique_ptr<CTheme> theme = ReadThemeForChart(path, engine, fills, error)) return theme;
  // The settings file may name a theme that is no longer a theme (another
  // installation's, since damaged): the program's own default theme serves
  // instead, and only when that fails too is the user told.
  const std::string builtIn = CAppOptions::DefaultThemePath();
  if (builtIn != path && IsThemeFile(builtIn)) {
    std::string builtInError;
    if (std::unique_ptr<CTheme> theme = ReadThemeForChart(builtIn, engine, fills, builtInError)) return theme;
  }
  ShowThemeError(error);
  return nullptr;
}

}  // namespace kvn::shell
