#pragma once
// A chart's category fill table following the document's categories.
#include "kvnlib/themes/CTheme.h"

class CCategoryList;
class CReportEngine;

namespace kvn::shell {

// Empties the table.
void ClearCategoryFills(CReportEngine& engine);
// The table holds exactly the list's categories: names the list lacks
// (looked up without regard to case) go, categories the table lacks (by
// exact name) come in with no fill; the fills already there stay.
void RefreshCategories(CReportEngine& engine, const CCategoryList& categories);
// For each entry, in name order, when onlyUnset is false or the entry has
// no fill: the fill of the same name in fills, when fills is given and
// holds it. (Taking the fill most of a category's events show is not
// built: nothing here asks for it.)
void RefreshCategoryColors(CReportEngine& engine, const CategoryFills* fills, bool onlyUnset);

}  // namespace kvn::shell
