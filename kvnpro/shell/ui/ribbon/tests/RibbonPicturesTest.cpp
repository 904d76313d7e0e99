// Pictures of the program's ribbon: every category at 1280 pixels wide,
// the SHARE tab without a slide program, the key tips, the application
// menu and an open fill palette, compared with goldens approved after
// looking at them.
#include <QMenu>

#include "kvnpro/shell/ui/ribbon/CKvnRibbonColorButton.h"
#include "kvnpro/shell/ui/ribbon/tests/RibbonTestSupport.h"

namespace kvn::test {
namespace {

namespace helper = kvn::shell::RibbonContentHelper;

class RibbonPictures : public ProgramRibbonTest {
 protected:
  void SetUp() override {
    ProgramRibbonTest::SetUp();
    helper::SetUpRibbon(bar.get(), kvn::shell::RibbonSetUp{});
    ShowBar();
  }
};

TEST_F(RibbonPictures, EveryCategoryAt1280PixelsWide) {
  ASSERT_EQ(bar->width(), 1280);
  for (int i = 1; i < bar->CategoryCount(); ++i) {
    SCOPED_TRACE(i);
    helper::HideContextCategories(bar.get());
    Activate(i);
    // Every category fits the width: nothing to scroll.
    EXPECT_LE(bar->ActiveCategory()->LaidOutWidth(), bar->width()) << bar->ActiveCategory()->Name();
    EXPECT_TRUE(MatchesGoldenWidget(*bar, Golden("category_" + std::to_string(i))));
  }
}

TEST_F(RibbonPictures, TheShareTabWithoutASlideProgram) {
  // No slide program takes charts (version 0, as for 11 and older).
  EXPECT_TRUE(bar->FindAllById(16002).empty());
  Activate(6);
  EXPECT_TRUE(MatchesGoldenWidget(*bar, Golden("share_without_slide_program")));
}

TEST_F(RibbonPictures, KeyTipsShowTheLettersOfTabsAndThenOfElements) {
  bar->ShowKeyTips(1);
  EXPECT_TRUE(MatchesGoldenWidget(*bar, Golden("key_tips_tabs")));
  bar->ShowKeyTips(2);
  EXPECT_TRUE(MatchesGoldenWidget(*bar, Golden("key_tips_home")));
  bar->HideKeyTips();
}

TEST_F(RibbonPictures, TheApplicationMenuWithItsRecentFiles) {
  bar->SetRecentFileSource([]() {
    return std::vector<std::string>{"&1 /home/ada/Projects/Launch plan.kvn4", "&2 /home/ada/History.kvn4",
                                    "&3 /.../timelines/R&&D roadmap.kvn4"};
  });
  QTest::mouseClick(bar.get(), Qt::LeftButton, {}, bar->ApplicationButtonRect().center());
  QMenu* menu = OpenMenu();
  ASSERT_NE(menu, nullptr);
  EXPECT_TRUE(MatchesGoldenWidget(*menu, Golden("application_menu")));
}

TEST_F(RibbonPictures, AFillPaletteWithThemeAndStandardColours) {
  Activate(9);
  auto* fill = dynamic_cast<kvn::shell::CKvnRibbonColorButton*>(bar->Category(9)->FindById(13889));
  ASSERT_NE(fill, nullptr);
  CFillStyle gradient;
  gradient.SetKind(CFillStyle::GRADIENT);
  gradient.SetColor1(RGB(255, 255, 255));
  gradient.SetColor2(RGB(79, 129, 189));
  gradient.SetGradientDirection(1);
  helper::FillColorPalette(*fill,
                           std::vector<CFillStyle>{CFillStyle(RGB(31, 73, 125)), CFillStyle(RGB(79, 129, 189)),
                                                   CFillStyle(RGB(192, 80, 77)), CFillStyle(RGB(155, 187, 89)),
                                                   CFillStyle(RGB(128, 100, 162)), gradient},
                           true);
  fill->SetChosenFill(CFillStyle(RGB(192, 80, 77)));
  const QRect arrow = bar->PanelArea()->ToArea(fill->ArrowRect().translated(fill->Rect().topLeft()));
  QTest::mouseClick(bar->PanelArea(), Qt::LeftButton, {}, arrow.center());
  QMenu* menu = OpenMenu();
  ASSERT_NE(menu, nullptr);
  EXPECT_TRUE(MatchesGoldenWidget(*menu, Golden("fill_palette")));
}

}  // namespace
}  // namespace kvn::test
