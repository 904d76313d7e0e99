// Where the ribbon puts its elements: large ones over the panel's height,
// small ones three to a column, justified columns, hidden elements, and a
// category wider than the bar.
#include "platform/afx/ribbon/RibbonLayout.h"
#include "platform/afx/ribbon/tests/RibbonTestBar.h"

namespace kvn::test {
namespace {

using RibbonLayout = RibbonWidgetTest;

// Keeps its place while hidden.
class PlaceKeepingButton : public afx::RibbonButton {
 public:
  using afx::RibbonButton::RibbonButton;
  bool KeepsPlaceWhenHidden() const override { return true; }
};

TEST_F(RibbonLayout, LargeElementsTakeThePanelsHeightAndSmallOnesStackInColumns) {
  const afx::RibbonMetrics& m = bar->Metrics();
  EXPECT_EQ(paste->Rect().height(), m.contentHeight);
  EXPECT_EQ(cut->Rect().height(), m.rowHeight);
  // Cut and Copy share a column, under each other, as wide as each other
  // (the panel justifies its columns).
  EXPECT_EQ(cut->Rect().left(), copy->Rect().left());
  EXPECT_EQ(copy->Rect().top(), cut->Rect().bottom() + 1);
  EXPECT_EQ(cut->Rect().width(), copy->Rect().width());
  EXPECT_GT(cut->Rect().left(), paste->Rect().right());
  // Without justification each element keeps its own width.
  EXPECT_NE(check->Rect().width(), group->Rect().width());
  // A group's buttons stand in its row.
  for (const auto& item : group->SubItems()) EXPECT_TRUE(group->Rect().contains(item->Rect()));
  // Panels stand side by side and hold their elements.
  const auto& panels = bar->Category(1)->Panels();
  EXPECT_LT(panels[0]->Rect().right(), panels[1]->Rect().left());
  EXPECT_TRUE(panels[0]->Rect().contains(paste->Rect()));
}

TEST_F(RibbonLayout, AHiddenElementLeavesItsPlaceOnlyWhenItKeepsIt) {
  afx::RibbonPanel* panel = bar->Category(1)->Panels()[0].get();
  afx::RibbonElement* keeper = panel->Add(std::make_unique<PlaceKeepingButton>(7, "Keeper"));
  afx::RibbonElement* after = panel->Add(std::make_unique<afx::RibbonButton>(8, "After"));
  auto layOut = [&]() {
    bar->RecalcLayout();
    return after->Rect();
  };
  const QRect shown = layOut();
  keeper->SetVisible(false);
  EXPECT_EQ(layOut(), shown);
  EXPECT_EQ(Area().ElementAt(Area().ToArea(keeper->Rect()).center()), nullptr);
  // An ordinary element gives its place up.
  copy->SetVisible(false);
  bar->RecalcLayout();
  EXPECT_TRUE(copy->Rect().isEmpty());
}

TEST_F(RibbonLayout, ALargeTextTakesTwoLinesWhenThatMakesItNarrower) {
  const QFontMetrics fm(bar->font());
  EXPECT_EQ(afx::LargeTextLines("Start Presentation", fm, false),
            (QStringList{"Start", "Presentation"}));
  EXPECT_EQ(afx::LargeTextLines("Paste", fm, false), QStringList{"Paste"});
  EXPECT_TRUE(afx::LargeTextLines("", fm, true).isEmpty());
}

TEST_F(RibbonLayout, ACategoryWiderThanTheBarScrollsToTheElementInFocus) {
  bar->resize(160, bar->height());
  bar->RecalcLayout();
  ASSERT_FALSE(Area().ScrollButtonRect(false).isEmpty());
  EXPECT_TRUE(Area().ScrollButtonRect(true).isEmpty());
  QTest::mouseClick(&Area(), Qt::LeftButton, {}, Area().ScrollButtonRect(false).center());
  EXPECT_GT(Area().ScrollX(), 0);
  // What is shown is hit where it is shown.
  const QRect shown = Area().ToArea(group->Rect());
  if (shown.left() >= 0 && shown.right() < Area().width()) {
    EXPECT_EQ(Area().ElementAt(Area().ToArea(group->SubItems()[0]->Rect()).center()), group->SubItems()[0].get());
  }
  Area().EnsureVisible(paste->Rect());
  EXPECT_EQ(Area().ScrollX(), 0);
  // Another category starts at its beginning.
  Area().ScrollBy(100);
  bar->SetActiveCategory(2);
  EXPECT_EQ(Area().ScrollX(), 0);
}

}  // namespace
}  // namespace kvn::test
