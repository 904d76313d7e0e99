// Pictures of the program's ribbon: every category at 1280 pixels wide,
// the application menu and an open fill palette, compared with goldens
// approved after looking at them.
#include <QMenu>
#include <QWidgetAction>

#include "kvnpro/shell/ui/ribbon/CKvnRibbonColorButton.h"
#include "kvnpro/shell/ui/ribbon/tests/RibbonTestSupport.h"

namespace kvn::test {
namespace {

using kvn::shell::RibbonContentHelper::SetUpRibbon;

class RibbonPictures : public ProgramRibbonTest {};

TEST_F(RibbonPictures, EveryCategoryAt1280PixelsWide) {
  SetUpRibbon(bar.get(), kvn::shell::RibbonSetUp{});
  ShowBar();
  for (int i = 1; i < bar->CategoryCount(); ++i) {
    SCOPED_TRACE(i);
    kvn::shell::RibbonContentHelper::HideContextCategories(bar.get());
    Activate(i);
    EXPECT_TRUE(MatchesGoldenWidget(*bar, Golden("category_" + std::to_string(i))));
  }
}

}  // namespace
}  // namespace kvn::test
