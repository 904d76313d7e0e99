// Pictures of the program's ribbon: every category at 1280 pixels wide,
// the SHARE tab without a slide program, the key tips, the application
// menu, an open fill palette and a shape palette made narrower, compared with goldens approved after
// looking at them.
#include <QMenu>

#include "kvnpro/shell/ui/ribbon/CKvnRibbonColorButton.h"
#include "platform/afx/ribbon/RibbonGallery.h"
#include "platform/afx/ribbon/RibbonPopups.h"
#include "kvnpro/shell/ui/ribbon/tests/RibbonTestSupport.h"

namespace kvn::test {
namespace {

namespace helper = kvn::shell::RibbonContentHelper;

// Runs the ribbon's set-up with its default settings before the bar is shown, so the pictures have
// the galleries with their cells in them.
class RibbonPictures : public ProgramRibbonTest {
 protected:
  void SetUp() override {
    ProgramRibbonTest::SetUp();
    helper::SetUpRibbon(bar.get(), kvn::shell::RibbonSetUp{});
    ShowBar();
  }
};

TEST_F(RibbonPictures, EveryCategoryAt1280PixelsWide) {
  // The goldens were taken at this width; at another one each comparison would fail for a reason
  // that has nothing to do with the category.
  ASSERT_EQ(bar->width(), 1280);
  // Category 0, "File", is left out. The goldens are named by category index, so a category put in
  // between shifts the names of all that follow it.
  for (int i = 1; i < bar->CategoryCount(); ++i) {
    SCOPED_TRACE(i);
    // Contextual tabs shown in an earlier round would still be in the next picture, so they are
    // hidden before each one.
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
  // Level 1 puts the letters on the tabs, level 2 on the elements of the category that is open.
  bar->ShowKeyTips(1);
  EXPECT_TRUE(MatchesGoldenWidget(*bar, Golden("key_tips_tabs")));
  bar->ShowKeyTips(2);
  EXPECT_TRUE(MatchesGoldenWidget(*bar, Golden("key_tips_home")));
  bar->HideKeyTips();
}

TEST_F(RibbonPictures, TheApplicationMenuWithItsRecentFiles) {
  // Fixed names replace the machine's own recent files, so the picture is the same everywhere. In
  // menu texts a single & underlines the next character and && shows one ampersand.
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
  // The last argument keeps the gradient as a swatch of its own instead of splitting it into its
  // two colours.
  helper::FillColorPalette(*fill,
                           std::vector<CFillStyle>{CFillStyle(RGB(31, 73, 125)), CFillStyle(RGB(79, 129, 189)),
                                                   CFillStyle(RGB(192, 80, 77)), CFillStyle(RGB(155, 187, 89)),
                                                   CFillStyle(RGB(128, 100, 162)), gradient},
                           true);
  // Chosen before the menu opens, so the palette is drawn with a choice already made.
  fill->SetChosenFill(CFillStyle(RGB(192, 80, 77)));
  const QRect arrow = bar->PanelArea()->ToArea(fill->ArrowRect().translated(fill->Rect().topLeft()));
  QTest::mouseClick(bar->PanelArea(), Qt::LeftButton, {}, arrow.center());
  QMenu* menu = OpenMenu();
  ASSERT_NE(menu, nullptr);
  EXPECT_TRUE(MatchesGoldenWidget(*menu, Golden("fill_palette")));
}

TEST_F(RibbonPictures, AShapePaletteDraggedNarrowerScrollsItsCells) {
  Activate(9);
  auto* shapes = dynamic_cast<afx::RibbonGallery*>(bar->Category(9)->FindById(15234));
  ASSERT_NE(shapes, nullptr);
  ASSERT_TRUE(shapes->MenuResizable());
  // A click on scroll button 2 opens the whole palette as a menu.
  const QRect whole = bar->PanelArea()->ToArea(shapes->ScrollButtonRect(2).translated(shapes->Rect().topLeft()));
  QTest::mouseClick(bar->PanelArea(), Qt::LeftButton, {}, whole.center());
  QMenu* menu = OpenMenu();
  ASSERT_NE(menu, nullptr);
  auto* frame = menu->findChild<afx::RibbonResizablePalette*>();
  ASSERT_NE(frame, nullptr);
  const QSize step = frame->View()->CellStep();
  // The size is reckoned from the cell step, so the test holds for other cell sizes. With steps of
  // 40 by 40 it asks for 150 by 100: three columns and two rows, with a few pixels over.
  frame->ResizeTo(QSize(3 * step.width() + 30, 2 * step.height() + 20));
  EXPECT_EQ(frame->View()->Columns(), 3);
  EXPECT_TRUE(MatchesGoldenWidget(*menu, Golden("shape_palette_narrowed")));
}

}  // namespace
}  // namespace kvn::test
