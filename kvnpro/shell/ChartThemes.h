#pragma once
// Themes read for a chart: a theme file or a theme package fitted to the
// chart's kind, and the program's default theme (DEFAULT_THEME of the
// settings file).
#include <memory>
#include <string>

#include "kvnlib/themes/CTheme.h"

class CReportEngine;

namespace kvn::shell {

// The theme at path for the chart (null engine: any kind). A theme package
// (".thms") gives the theme of the chart's own kind, else of the kinds that
// resemble it most, in a fixed order. The theme's defaults that do not
// apply are turned off, every style is locked and the theme is fitted to
// the chart's kind. Category fills the file holds go to fills when given.
// Null when it cannot be read, after the message "Selected theme file
// cannot be found." (or the package's own error text).
//
// Missing font faces are left as they are: they are substituted when text
// is drawn, so a theme saved again keeps the faces it named.
std::unique_ptr<CTheme> LoadThemeForChart(const std::string& path, const CReportEngine* engine,
                                          CategoryFills* fills);
// The theme DEFAULT_THEME names, read as LoadThemeForChart does; null when
// that file does not exist. When it exists but cannot be read as a theme,
// the program's own default theme is read instead; the message comes only
// when that fails too.
std::unique_ptr<CTheme> LoadDefaultThemeForChart(const CReportEngine* engine, CategoryFills* fills);

}  // namespace kvn::shell
