/*
 * Keeps a chart engine's table of category fills in step with a category list and recolours its
 * entries from a given set of fills. RefreshCategories settles which names the table holds;
 * RefreshCategoryColors works only on names already there, so new categories must be brought in
 * first.
 */
#include "kvnpro/shell/ChartCategories.h"

#include <string>
#include <vector>

#include "kvnlib/charts/CReportEngine.h"
#include "kvnlib/model/CCategoryList.h"

namespace kvn::shell {

void ClearCategoryFills(CReportEngine& engine) {
  // The names are copied first, because removing entries would disturb a walk over the same table.
  std::vector<std::string> names;
  for (const auto& entry : engine.CategoryFills()) names.push_back(entry.first);
  for (const std::string& name : names) engine.RemoveCategoryFill(name);
}

// A table of A and B against a list of B and C loses A, keeps B's fill and gains C.
void RefreshCategories(CReportEngine& engine, const CCategoryList& categories) {
  std::vector<std::string> gone;
  for (const auto& [name, fill] : engine.CategoryFills()) {
    const CCategory probe(name.c_str());
    if (categories.Seek(probe) == nullptr) gone.push_back(name);
  }
  for (const std::string& name : gone) engine.RemoveCategoryFill(name);
  for (int i = 0; i < categories.Length(); ++i) {
    const std::string& name = categories[i].GetName();
    if (!engine.FindCategoryFill(name)) engine.MakeCategoryFill(name) = CFillStyle();
  }
}

void RefreshCategoryColors(CReportEngine& engine, const CategoryFills* fills, bool onlyUnset) {
  if (!fills) return;
  std::vector<std::string> names;
  for (const auto& [name, fill] : engine.CategoryFills())
    if (!onlyUnset || fill.GetKind() == CFillStyle::NONE) names.push_back(name);
  for (const std::string& name : names) {
    const auto given = fills->find(name);
    if (given != fills->end()) engine.MakeCategoryFill(name) = given->second;
  }
}

}  // namespace kvn::shell
