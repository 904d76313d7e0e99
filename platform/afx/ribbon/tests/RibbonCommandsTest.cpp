// The ribbon's commands: what the update pass decides, what a click on a
// tab, a button, a split button's parts, a menu entry sends, and that a
// menu outliving its entries sends nothing.
#include "platform/afx/ribbon/tests/RibbonTestBar.h"

#include <QAbstractButton>

namespace kvn::test {
namespace {

using RibbonCommands = RibbonWidgetTest;

// The pass is limited to what can be seen. The counts are cleared first so that earlier passes do
// not show, and unseen ids are checked with count because [] would add them to the map.
TEST_F(RibbonCommands, TheUpdatePassDecidesOnlyTheActiveCategoryAndTheQuickAccessCommands) {
  ASSERT_EQ(bar->ActiveCategoryIndex(), 1);
  target->updates.clear();
  bar->UpdateCommandElements(*router);
  for (afx::CommandId seen : {kPaste, kCut, kCopy, kSplit, kMenu, kEmptyMenu, kCheck, kBold, kItalic, kUndo})
    EXPECT_EQ(target->updates[seen], 1) << seen;
  // Another category's elements and the entries of closed menus wait.
  for (afx::CommandId unseen : {kPicture, kGallery, kColor, kCombo, kFormat, kSplitFirst, kMenuFirst, kNew})
    EXPECT_EQ(target->updates.count(unseen), 0u) << unseen;
  // Nine commands of the active category plus kUndo from the quick access row.
  EXPECT_EQ(bar->LastPassSize(), 10);

  // A category that becomes active is decided at once.
  target->updates.clear();
  // No UpdateCommandElements call follows, so the counts below can only come from the switch
  // itself. kPaste stays at 0 because its category is no longer active.
  ASSERT_TRUE(bar->SetActiveCategory(2));
  for (afx::CommandId seen : {kPicture, kGallery, kColor, kCombo}) EXPECT_EQ(target->updates[seen], 1) << seen;
  EXPECT_EQ(target->updates.count(kPaste), 0u);
}

class RibbonUnhandled : public RibbonWidgetTest {
 protected:
  void SetUp() override {
    // Filled before the base SetUp runs, so the set is in place for everything done there.
    // kMenuFirst is in it and kMenuSecond is not, which gives the opened menu one enabled and one
    // disabled entry.
    handled = {kPaste, kMenu, kMenuFirst};
    RibbonWidgetTest::SetUp();
  }
};

TEST_F(RibbonUnhandled, AnIdWithoutHandlerIsDisabledButStaysInItsPlace) {
  EXPECT_TRUE(paste->IsEnabled());
  for (afx::RibbonElement* e : {cut, copy, split, check}) {
    EXPECT_FALSE(e->IsEnabled()) << e->Id();
    EXPECT_TRUE(e->IsVisible());
    EXPECT_FALSE(e->Rect().isEmpty());
  }
  // A click on a disabled element sends nothing.
  QTest::mouseClick(&Area(), Qt::LeftButton, {}, At(*cut));
  EXPECT_TRUE(target->ran.empty());
  // A menu's entries are decided when it opens.
  QTest::mouseClick(&Area(), Qt::LeftButton, {}, At(*menu));
  QMenu* open = OpenMenu();
  ASSERT_NE(open, nullptr);
  EXPECT_TRUE(Entry(open, kMenuFirst)->isEnabled());
  EXPECT_FALSE(Entry(open, kMenuSecond)->isEnabled());
}

TEST_F(RibbonCommands, AClickOnEachTabMakesItsCategoryActive) {
  bar->ShowContext(kContext, true);
  // Category 1 is active at the start, so this order makes each click a real change. Category 3
  // belongs to the context and has a tab only because the context was shown first.
  for (int i : {2, 3, 1}) {
    const QRect tab = bar->TabRect(i);
    ASSERT_FALSE(tab.isEmpty()) << i;
    QTest::mouseClick(bar.get(), Qt::LeftButton, {}, tab.center());
    EXPECT_EQ(bar->ActiveCategoryIndex(), i);
  }
  // The main category has no tab; a hidden context's tab is gone.
  EXPECT_TRUE(bar->TabRect(0).isEmpty());
  bar->ShowContext(kContext, false);
  EXPECT_TRUE(bar->TabRect(3).isEmpty());
  // A category whose context is hidden is refused, not just left without a tab.
  EXPECT_FALSE(bar->SetActiveCategory(3));
}

TEST_F(RibbonCommands, HidingTheActiveContextMakesAShownCategoryActive) {
  bar->ShowContext(kContext, true);
  ASSERT_TRUE(bar->SetActiveCategory(3));
  // The active category loses its tab here, so the bar has to move on to one that is still shown.
  bar->ShowContext(kContext, false);
  EXPECT_EQ(bar->ActiveCategoryIndex(), 1);
}

TEST_F(RibbonCommands, ASplitButtonsFaceRunsItsCommandAndItsArrowOpensTheMenu) {
  // The point lies a quarter of the button's height above the one At gives, on the face and clear
  // of the arrow: 15 pixels higher for a button 60 high.
  QTest::mouseClick(&Area(), Qt::LeftButton, {}, At(*split) - QPoint(0, split->Rect().height() / 4));
  EXPECT_EQ(target->ran, std::vector<afx::CommandId>{kSplit});
  EXPECT_EQ(OpenMenu(), nullptr);

  QTest::mouseClick(&Area(), Qt::LeftButton, {}, ArrowOf(*split));
  QMenu* open = OpenMenu();
  ASSERT_NE(open, nullptr);
  // Still 1 from the click on the face: opening the menu sends no command of its own.
  EXPECT_EQ(target->ran.size(), 1u);
  Entry(open, kSplitSecond)->trigger();
  ASSERT_EQ(target->ran.size(), 2u);
  EXPECT_EQ(target->ran[1], kSplitSecond);
  // The handler learns which entry sent the command.
  EXPECT_EQ(target->invoked[1], split->FindById(kSplitSecond));
}

TEST_F(RibbonCommands, AMenuButtonOpensItsMenuWhereverItIsClicked) {
  QTest::mouseClick(&Area(), Qt::LeftButton, {}, At(*menu));
  ASSERT_NE(OpenMenu(), nullptr);
  EXPECT_TRUE(target->ran.empty());
  EXPECT_EQ(bar->PopupElement(), menu);
  bar->CloseMenus();
  EXPECT_EQ(bar->PopupElement(), nullptr);
}

TEST_F(RibbonCommands, PlaceholdersNeverShowAndAMenuOfNothingElseDoesNotOpen) {
  QTest::mouseClick(&Area(), Qt::LeftButton, {}, At(*emptyMenu));
  EXPECT_EQ(OpenMenu(), nullptr);
  EXPECT_TRUE(target->ran.empty());
  // The menu does hold a sub-item, as the next line shows, but a placeholder is not found by the
  // id 0.
  EXPECT_EQ(emptyMenu->FindById(0), nullptr);
  EXPECT_FALSE(emptyMenu->SubItems().front()->SendsCommand());
}

TEST_F(RibbonCommands, AnEntryWhoseElementWentWhileItsMenuWasOpenSendsNothing) {
  QTest::mouseClick(&Area(), Qt::LeftButton, {}, At(*menu));
  QMenu* open = OpenMenu();
  ASSERT_NE(open, nullptr);
  // The action is fetched before the entries go, since it belongs to the open menu and survives
  // the element it stood for. Afterwards it has to be disabled and its trigger must send nothing.
  QAction* stale = Entry(open, kMenuFirst);
  ASSERT_NE(stale, nullptr);
  // The document rebuilt the menu meanwhile.
  menu->RemoveAllSubItems();
  stale->trigger();
  EXPECT_TRUE(target->ran.empty());
  EXPECT_FALSE(stale->isEnabled());
}

TEST_F(RibbonCommands, CheckBoxesAndTheButtonsOfARowSendTheirOwnIds) {
  QTest::mouseClick(&Area(), Qt::LeftButton, {}, At(*check));
  // The group is a row of buttons; its second one, at index 1, sends kItalic and the group adds no
  // id of its own.
  QTest::mouseClick(&Area(), Qt::LeftButton, {}, At(*group->SubItems()[1]));
  EXPECT_EQ(target->ran, (std::vector<afx::CommandId>{kCheck, kItalic}));
  // A press released elsewhere sends nothing.
  QTest::mousePress(&Area(), Qt::LeftButton, {}, At(*cut));
  // Press and release fall on different buttons, so neither kCut nor kCopy is sent and the count
  // stays at the 2 from the clicks above.
  QTest::mouseRelease(&Area(), Qt::LeftButton, {}, At(*copy));
  EXPECT_EQ(target->ran.size(), 2u);
}

TEST_F(RibbonCommands, TheQuickAccessCommandsAndTheApplicationMenuSendTheirIds) {
  QTest::mouseClick(bar.get(), Qt::LeftButton, {}, bar->QuickAccessRect(0).center());
  EXPECT_EQ(target->ran, std::vector<afx::CommandId>{kUndo});
  QTest::mouseClick(bar.get(), Qt::LeftButton, {}, bar->ApplicationButtonRect().center());
  QMenu* open = OpenMenu();
  ASSERT_NE(open, nullptr);
  // The application menu shows its commands as buttons inside a widget, not as menu actions, so
  // the entry is found by its object name, which is the command id.
  auto* item = open->findChild<QAbstractButton*>(QString::number(kNew));
  ASSERT_NE(item, nullptr);
  item->click();
  EXPECT_EQ(target->ran.back(), kNew);
  EXPECT_EQ(OpenMenu(), nullptr);
}

TEST_F(RibbonCommands, MinimisedTheCategoryOpensAsAPopupAndClosesAfterACommand) {
  // A double click on a tab minimises the bar, and a single click on a tab then opens that
  // category as a popup.
  QTest::mouseDClick(bar.get(), Qt::LeftButton, {}, bar->TabRect(1).center());
  ASSERT_TRUE(bar->IsMinimized());
  EXPECT_FALSE(Area().isVisible());
  EXPECT_LT(bar->sizeHint().height(), 80);
  QTest::mouseClick(bar.get(), Qt::LeftButton, {}, bar->TabRect(2).center());
  EXPECT_EQ(bar->ActiveCategoryIndex(), 2);
  ASSERT_TRUE(Area().isVisible());
  // The same area widget serves both states: it is a window of its own while it pops up and a
  // child of the bar's window again once the bar is restored.
  EXPECT_TRUE(Area().isWindow());
  QTest::mouseClick(&Area(), Qt::LeftButton, {}, At(*picture));
  EXPECT_EQ(target->ran, std::vector<afx::CommandId>{kPicture});
  EXPECT_FALSE(Area().isVisible());
  bar->SetMinimized(false);
  EXPECT_TRUE(Area().isVisible());
  EXPECT_FALSE(Area().isWindow());
}

}  // namespace
}  // namespace kvn::test
