#pragma once
// Builds the program's ribbon from its description (RibbonTable.h): the
// application button, the main category with the recent files, the
// quick-access commands, the contexts and every category, panel and
// element, each element made as the class its row names. The rows are
// checked as they are read: an element before any panel, a sub-item without
// its parent, a category of an unknown context are refused with a reason.
#include <QColor>

#include <span>
#include <string>

#include "kvnpro/shell/ui/ribbon/RibbonTable.h"

namespace kvn::shell {

class CKvnRibbonBar;

struct RibbonLoadResult {
  bool ok = false;
  std::string error;  // the row and what is wrong with it
  int elements = 0;   // elements made, sub-items included
};

// Fills an empty bar; dpiX decides the application button's width.
RibbonLoadResult LoadRibbon(CKvnRibbonBar& bar, std::span<const RibbonRow> rows, double dpiX = 96.0);

// The colour of a context's number (0: none).
QColor ContextColor(int number);

}  // namespace kvn::shell
