// Lets chart objects, which sit below the style classes, ask whether the
// style they hand out is complete.
#include <memory>

#include "kvnlib/model/CChartObject.h"
#include "kvnlib/themes/CGBaseObjectStyle.h"

namespace {

bool IsCompleteAndDestroy(CGBaseObjectStyle* owned) {
  const std::unique_ptr<CGBaseObjectStyle> style(owned);
  return style && style->IsComplete();
}

[[maybe_unused]] const bool g_completenessTestInstalled = (CChartObject::SetStyleCompletenessTest(&IsCompleteAndDestroy), true);

}  // namespace
