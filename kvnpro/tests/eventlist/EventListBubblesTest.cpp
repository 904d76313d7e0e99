// The help bubbles of the event grid: the column bubble below a heading
// and the cell bubble below a date cell with its "Don't show again" box.
#include <QCheckBox>

#include "kvnpro/shell/AppFolders.h"
#include "kvnpro/shell/CAppOptions.h"
#include "kvnpro/tests/eventlist/EventListFixture.h"
#include "kvnpro/views/eventlist/NextStepBubbles.h"

namespace {

using eventlisttest::EventListFixture;
using kvn::views::NextStepBubbles;

// Loads two events into the grid, shows the view and opens help bubbles over it through
// NextStepBubbles, which holds one bubble at a time. Column bubbles are modal and have a close
// box; cell bubbles have neither, but carry the check box whose tick is stored in the settings
// file at `ini`. Two NextStepBubbles made with the same path therefore share that choice. The view
// must be exposed first, as the tests compare screen positions and click in the grid.
class EventListBubbles : public EventListFixture {
 protected:
  void SetUp() override {
    EventListFixture::SetUp();
    LoadEvents({{"Alpha", "2001"}, {"Bravo", "2002"}});
    view->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(view.get()));
    ini = kvn::shell::GetSettingsIniPath();
  }
  std::string ini;
};

TEST_F(EventListBubbles, HelpTextsFollowTheColumnAndTheWording) {
  const CColumnMap& map = Doc().ColumnMap();
  const std::string start = NextStepBubbles::ColumnHelpText(map, Col(14), false);
  // rfind with position 0 can match only at the start, so this checks how the text begins.
  EXPECT_EQ(start.rfind("Enter a START date and/or time for this event.", 0), 0u) << start;
  EXPECT_NE(start.find("1000 BC"), std::string::npos);
  EXPECT_EQ(NextStepBubbles::ColumnHelpText(map, Col(8), false).rfind("Check this box", 0), 0u);
  const std::string tasks = NextStepBubbles::ColumnHelpText(map, Col(4), true);
  EXPECT_NE(tasks.find("of the task as you wish"), std::string::npos) << tasks;
  // A column number outside the map gives an empty text, not an error.
  EXPECT_EQ(NextStepBubbles::ColumnHelpText(map, 99, false), "");
}

TEST_F(EventListBubbles, AColumnBubbleHasACloseBoxAndClosesOnAnyClick) {
  NextStepBubbles bubbles(ini);
  ASSERT_TRUE(bubbles.ShowColumnBubble(Grid(), Col(4), false));
  kvn::views::CChartTipWindow* bubble = bubbles.Bubble();
  ASSERT_NE(bubble, nullptr);
  EXPECT_TRUE(bubble->HasCloseBox());
  EXPECT_TRUE(bubble->IsModal());
  EXPECT_EQ(bubble->CheckBox(), nullptr);
  // Below the heading, pointing at its middle.
  const QRect heading = Grid().GetCellRect(Col(4), grid::CUGCtrl::kHeadingRow);
  // The heading's rectangle is relative to the cell window and the pointer tip to the grid, so
  // both are mapped to the screen before they are compared, with 2 pixels allowed for rounding.
  const QPoint middle = Grid().CellWindow()->mapToGlobal(heading.center());
  EXPECT_FALSE(bubble->PointerAtBottom());
  EXPECT_NEAR(Grid().mapToGlobal(bubble->PointerTip()).x(), middle.x(), 2);
  QTest::mouseClick(bubble, Qt::LeftButton, {}, bubble->TextRect().center());
  EXPECT_FALSE(bubbles.IsVisible());
  // A new bubble replaces the last.
  ASSERT_TRUE(bubbles.ShowColumnBubble(Grid(), Col(14), false));
  ASSERT_TRUE(bubbles.ShowColumnBubble(Grid(), Col(15), false));
  EXPECT_EQ(bubbles.Bubble()->Text().rfind("[Optional] Enter an END date", 0), 0u);
}

TEST_F(EventListBubbles, ACellBubbleTickedDontShowAgainNeverShowsAgainAlsoAfterARestart) {
  {
    NextStepBubbles bubbles(ini);
    // Needs a settings file without an earlier tick, otherwise no cell bubble would open below.
    ASSERT_TRUE(bubbles.CellBubblesEnabled());
    ASSERT_TRUE(bubbles.ShowCellBubble(Grid(), Col(14), 0, false));
    kvn::views::CChartTipWindow* bubble = bubbles.Bubble();
    EXPECT_FALSE(bubble->HasCloseBox());
    EXPECT_FALSE(bubble->IsModal());
    ASSERT_NE(bubble->CheckBox(), nullptr);
    EXPECT_EQ(bubble->CheckBoxLabel(), "Don't show again");
    const QRect block = bubble->CheckBoxBlock();
    QTest::mouseClick(bubble, Qt::LeftButton, {}, QPoint(block.left() + block.width() / 2, block.center().y()));
    // The tick takes effect at once: further cell bubbles are refused, while the one being ticked
    // stays open.
    EXPECT_TRUE(bubble->IsChecked());
    EXPECT_TRUE(bubbles.IsVisible());
    EXPECT_FALSE(bubbles.CellBubblesEnabled());
    EXPECT_FALSE(bubbles.ShowCellBubble(Grid(), Col(14), 1, false));
    // Column bubbles still show.
    EXPECT_TRUE(bubbles.ShowColumnBubble(Grid(), Col(14), false));
  }
  EXPECT_FALSE(CAppOptions::ReadShowDateTip(ini));
  // A second object reading the same file stands for the restart, so the choice must have been
  // written and not only remembered.
  NextStepBubbles restarted(ini);
  EXPECT_FALSE(restarted.CellBubblesEnabled());
  EXPECT_FALSE(restarted.ShowCellBubble(Grid(), Col(14), 0, false));
}

TEST_F(EventListBubbles, TheGridAsksTheViewsBubbles) {
  NextStepBubbles bubbles(ini);
  view->SetBubbles(&bubbles);
  // The "?" marker of the Start heading opens its help.
  const QRect heading = Grid().GetCellRect(Col(14), grid::CUGCtrl::kHeadingRow);
  const QPoint marker = grid::CUGExtendedType::MarkerBox(heading).center();
  QTest::mouseClick(Grid().CellWindow(), Qt::LeftButton, {}, marker);
  EXPECT_TRUE(bubbles.IsVisible());
  EXPECT_TRUE(bubbles.Bubble()->HasCloseBox());
  // A delay of 0 hides at once, without the event loop running in between.
  bubbles.HideAfter(0);
  EXPECT_FALSE(bubbles.IsVisible());
  // The view keeps a plain pointer to the local `bubbles` and outlives it, so it is detached
  // before the test returns.
  view->SetBubbles(nullptr);
}

}  // namespace
