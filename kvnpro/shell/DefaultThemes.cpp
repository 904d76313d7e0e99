/*
 * Answers the default theme for a chart kind from a per-kind cache, loading it on the first
 * request.
 */
#include "kvnpro/shell/DefaultThemes.h"

#include "kvnlib/charts/CReportEngine.h"
#include "kvnpro/shell/ChartThemes.h"

namespace kvn::shell {

const CTheme* DefaultThemes::For(const CReportEngine* engine, CategoryFills* fills) {
  const int kind = engine ? static_cast<int>(engine->GetID()) : -1;
  auto it = m_byKind.find(kind);
  if (it == m_byKind.end()) {
    Entry entry;
    entry.theme = LoadDefaultThemeForChart(engine, &entry.fills);
    // A null theme is kept too, so a failed load is not repeated until Forget.
    it = m_byKind.emplace(kind, std::move(entry)).first;
  }
  // Names the caller already has keep their fill, since emplace does not overwrite.
  if (fills)
    for (const auto& [name, fill] : it->second.fills) fills->emplace(name, fill);
  return it->second.theme.get();
}

}  // namespace kvn::shell
