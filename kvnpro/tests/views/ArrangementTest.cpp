// The arrangements of the bar, flag and vertical views, their undo steps
// and the Auto Arrange menus they build on the ribbon.
#include <vector>

#include "kvnlib/charts/CReportEngine.h"
#include "kvnlib/model/CGBaseEvent.h"
#include "kvnpro/tests/views/ViewFixture.h"
#include "kvnpro/views/CFlagChartView.h"
#include "kvnpro/views/CTimeLineView.h"
#include "kvnpro/views/CVerticalChartView.h"
#include "kvnpro/views/ChartAccess.h"
#include "kvnpro/views/ViewCommands.h"

namespace {

using namespace kvn::views;

// Where every laid-out event of the chart stands.
std::vector<CTRect<double>> Places(CReportEngine& engine) {
  std::vector<CTRect<double>> out;
  for (int i = 0; i < engine.GevLength(); ++i) {
    // Events without a made object are skipped, so the result can be shorter than GevLength and
    // its indexes need not match event indexes.
    if (CGBaseEvent* gev = engine.MadeGev(i)) out.push_back(gev->bounds());
  }
  return out;
}

// Compares rectangles pairwise in event order, so equal places in another order count as
// different. The tolerance of 1e-9 absorbs rounding from a new layout. Two empty lists are equal.
bool SamePlaces(const std::vector<CTRect<double>>& a, const std::vector<CTRect<double>>& b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (std::fabs(a[i].left - b[i].left) > 1e-9 || std::fabs(a[i].top - b[i].top) > 1e-9 ||
        std::fabs(a[i].right - b[i].right) > 1e-9 || std::fabs(a[i].bottom - b[i].bottom) > 1e-9)
      return false;
  }
  return true;
}

// Headings are kept in the result; they appear as id 0.
std::vector<afx::CommandId> MenuIds(const kvn::test::FakeMenuButton& button) {
  std::vector<afx::CommandId> ids;
  for (const auto& [id, text] : button.items) ids.push_back(id);
  return ids;
}

// Gives each test twelve events and a ribbon with an Auto Arrange button, but no chart: each test
// adds the chart type it needs before it shows a view.
class Arrangement : public kvn::test::ViewFixture {
 protected:
  void SetUp() override {
    ViewFixture::SetUp();
    AddEvents(12);
    // Indexing the map creates the button. Without an entry here the views would disable the
    // command instead of building its menu.
    host->ribbon.buttons[ID_AUTO_ARRANGE];
  }
  // Looks the engine up on each call, so no test holds on to a reference across an undo or redo.
  CReportEngine& Engine() { return *ActiveEngine(&Doc()); }
  kvn::test::FakeMenuButton& AutoArrangeButton() { return host->ribbon.buttons[ID_AUTO_ARRANGE]; }
  // The tests compare this position before and after a command to tell whether it recorded
  // anything to undo.
  std::int64_t JournalPosition() const { return cKVNobject::GetPosition(); }
  // A CCmdUI argument asks for the command's state, while nullptr runs the command. For Auto
  // Arrange, asking for the state is also what fills the button's menu.
  void UpdateMenu(afx::CView& view) {
    afx::CCmdUI ui(ID_AUTO_ARRANGE);
    view.OnCmdMsg(ID_AUTO_ARRANGE, &ui);
  }
};

TEST_F(Arrangement, BarAutoArrangeDoesNothingUntilAModeIsChosen) {
  AddActiveChart(KvnTypes::KVN_RT_TIMELINE);
  CTimeLineView& view = ShowView<CTimeLineView>(700, 500);
  view.RefreshChart();
  const auto before = Places(Engine());
  const std::int64_t position = JournalPosition();
  view.OnCmdMsg(ID_AUTO_ARRANGE, nullptr);
  // Mode -1 means that no arrangement has been chosen yet; the command must neither pick one nor
  // add an undo step.
  EXPECT_EQ(view.ArrangementMode(), -1);
  EXPECT_EQ(JournalPosition(), position);
  EXPECT_TRUE(SamePlaces(Places(Engine()), before));
}

TEST_F(Arrangement, BarArrangementsAreModesAndOneUndoStepEach) {
  AddActiveChart(KvnTypes::KVN_RT_TIMELINE);
  CTimeLineView& view = ShowView<CTimeLineView>(700, 500);
  view.RefreshChart();
  struct Case {
    afx::CommandId id;
    int mode;
  };
  // The mode numbers don't follow the menu: All Events has 0 by id, 1 by date and 4 compact, and
  // the categories have 3, 2 and 5.
  for (const Case& c : {Case{CTimeLineView::ID_ALL_BY_DATE, 1}, Case{CTimeLineView::ID_CATEGORY_BY_DATE, 2},
                        Case{CTimeLineView::ID_ALL_COMPACT, 4}, Case{CTimeLineView::ID_CATEGORY_COMPACT, 5},
                        Case{CTimeLineView::ID_ALL_BY_ID, 0}, Case{CTimeLineView::ID_CATEGORY_BY_ID, 3}}) {
    // Taken anew in each round, because a round ends with its redo and the next one starts from
    // that arrangement.
    const auto before = Places(Engine());
    view.OnCmdMsg(c.id, nullptr);
    EXPECT_EQ(view.ArrangementMode(), c.mode);
    afx::CCmdUI ui(c.id);
    view.OnCmdMsg(c.id, &ui);
    EXPECT_EQ(ui.Check(), 1) << c.id;
    // One undo gives the layout back, options and all.
    const auto after = Places(Engine());
    ASSERT_TRUE(Doc().Undo()) << c.id;
    // The engine is fetched again after the undo, and the whole layout is compared, not only the
    // mode.
    EXPECT_TRUE(SamePlaces(Places(*ActiveEngine(&Doc())), before)) << c.id;
    ASSERT_TRUE(Doc().Redo()) << c.id;
    EXPECT_TRUE(SamePlaces(Places(*ActiveEngine(&Doc())), after)) << c.id;
  }
}

TEST_F(Arrangement, BarAutoArrangeAppliesTheChosenModeAgainAsOneStep) {
  AddActiveChart(KvnTypes::KVN_RT_TIMELINE);
  CTimeLineView& view = ShowView<CTimeLineView>(700, 500);
  view.RefreshChart();
  // Two different modes are applied first, so that the undo at the end can tell a step of Auto
  // Arrange from the step before it.
  view.OnCmdMsg(CTimeLineView::ID_CATEGORY_BY_DATE, nullptr);
  view.OnCmdMsg(CTimeLineView::ID_CATEGORY_COMPACT, nullptr);
  EXPECT_EQ(view.ArrangementMode(), 5);
  const auto compact = Places(Engine());
  const std::int64_t position = JournalPosition();
  view.OnCmdMsg(ID_AUTO_ARRANGE, nullptr);
  EXPECT_EQ(view.ArrangementMode(), 5);
  // A step is recorded even though the layout comes out the same.
  EXPECT_GT(JournalPosition(), position);
  EXPECT_TRUE(SamePlaces(Places(Engine()), compact));
  // This undo takes back only the repeated arrangement, so the compact layout stays. Had Auto
  // Arrange recorded nothing, the undo would have gone back to the layout by date.
  ASSERT_TRUE(Doc().Undo());
  EXPECT_TRUE(SamePlaces(Places(*ActiveEngine(&Doc())), compact));
}

TEST_F(Arrangement, TheBarMenuOffersTheIdEntriesWhileTheIdColumnIsShown) {
  AddActiveChart(KvnTypes::KVN_RT_TIMELINE);
  CTimeLineView& view = ShowView<CTimeLineView>(700, 500);
  auto& id = Doc().ColumnMap()[19];
  // Two headings with two entries each make 6 items, and an id entry in each group makes 8. The
  // third round checks that the entries go away again when the column is hidden.
  for (const auto& [shown, count] : {std::pair{false, 6}, std::pair{true, 8}, std::pair{false, 6}}) {
    id.m_bShown = shown;
    UpdateMenu(view);
    EXPECT_EQ(AutoArrangeButton().SubItemCount(), count) << shown;
    EXPECT_EQ(AutoArrangeButton().text, "Auto Arrange");
    EXPECT_EQ(AutoArrangeButton().items[0], std::make_pair(afx::CommandId(0), std::string("All Events")));
  }
  EXPECT_EQ(MenuIds(AutoArrangeButton()),
            (std::vector<afx::CommandId>{0, CTimeLineView::ID_ALL_BY_DATE, CTimeLineView::ID_ALL_COMPACT, 0,
                                         CTimeLineView::ID_CATEGORY_BY_DATE, CTimeLineView::ID_CATEGORY_COMPACT}));
  // The same menu again is left as it is.
  const int resets = AutoArrangeButton().resets;
  // Menu updates can come often, so an unchanged menu must not be torn down; the reset counter
  // shows that it wasn't.
  UpdateMenu(view);
  EXPECT_EQ(AutoArrangeButton().resets, resets);
  // Without the button the command is disabled.
  host->ribbon.buttons.clear();
  afx::CCmdUI ui(ID_AUTO_ARRANGE);
  view.OnCmdMsg(ID_AUTO_ARRANGE, &ui);
  EXPECT_FALSE(ui.Enabled());
}

TEST_F(Arrangement, FlagAutoArrangeBeforeAnyModeMaintainsSizesOldestFirst) {
  AddActiveChart(KvnTypes::KVN_RT_FLAG_CHART);
  CFlagChartView& view = ShowView<CFlagChartView>(700, 500);
  view.RefreshChart();
  const std::int64_t position = JournalPosition();
  view.OnCmdMsg(ID_AUTO_ARRANGE, nullptr);
  // Unlike the bar view, the flag view arranges and records a step with no mode chosen, but the
  // mode stays -1. That is why neither size entry is checked below.
  EXPECT_EQ(view.FlagSizeMode(), -1);
  EXPECT_FALSE(view.ResetFlagSize());
  EXPECT_FALSE(Engine().IsDescendingEventOrder());
  EXPECT_GT(JournalPosition(), position);
  afx::CCmdUI maintain(ID_FLAG_SIZE_MAINTAIN), reset(ID_FLAG_SIZE_RESET);
  view.OnCmdMsg(ID_FLAG_SIZE_MAINTAIN, &maintain);
  view.OnCmdMsg(ID_FLAG_SIZE_RESET, &reset);
  EXPECT_EQ(maintain.Check(), 0);
  EXPECT_EQ(reset.Check(), 0);
  view.OnCmdMsg(ID_FLAG_SIZE_RESET, nullptr);
  // The same CCmdUI is asked again after the command has run, and now the entry is checked.
  view.OnCmdMsg(ID_FLAG_SIZE_RESET, &reset);
  EXPECT_EQ(reset.Check(), 1);
}

TEST_F(Arrangement, AFlagSizeChangeIsOneUndoStep) {
  AddActiveChart(KvnTypes::KVN_RT_FLAG_CHART);
  CFlagChartView& view = ShowView<CFlagChartView>(700, 500);
  view.RefreshChart();
  // A flag the user placed by hand: resetting the sizes arranges it again.
  CGBaseEvent* moved = nullptr;
  // Stops at the first event that has a made object.
  for (int i = 0; i < Engine().GevLength() && !moved; ++i) moved = Engine().MadeGev(i);
  ASSERT_NE(moved, nullptr);
  moved->Offset(2.0, 1.0);
  // Marks the flag as placed by hand before the refresh, so that the layout captured next includes
  // the move.
  moved->SetAutoArrange(false);
  view.RefreshChart();
  const auto placed = Places(Engine());
  view.OnCmdMsg(ID_FLAG_SIZE_RESET, nullptr);
  const auto reset = Places(*ActiveEngine(&Doc()));
  // If the reset left the moved flag alone, the undo and redo checks below would prove nothing.
  EXPECT_FALSE(SamePlaces(reset, placed));
  ASSERT_TRUE(Doc().Undo());
  // The undo has to bring back the position set by hand, not the arranged one.
  EXPECT_TRUE(SamePlaces(Places(*ActiveEngine(&Doc())), placed));
  ASSERT_TRUE(Doc().Redo());
  EXPECT_TRUE(SamePlaces(Places(*ActiveEngine(&Doc())), reset));
}

TEST_F(Arrangement, TheVerticalOrderCommandsKeepFlagSizesMaintained) {
  AddActiveChart(KvnTypes::KVN_RT_VERTICAL_CHART);
  CVerticalChartView& view = ShowView<CVerticalChartView>(700, 500);
  view.RefreshChart();
  struct Case {
    afx::CommandId id;
    int mode;
    bool descending;
  };
  // The mode combines two choices: add 1 for reset sizes and 2 for newest first. The order
  // commands drop the reset part: Newest First after mode 1 gives 2, not 3, and Oldest First after
  // mode 3 gives 0, not 1.
  for (const Case& c : {Case{ID_FLAG_SIZE_RESET, 1, false}, Case{ID_ORDER_NEWEST_FIRST, 2, true},
                        Case{ID_FLAG_SIZE_RESET_NEWEST, 3, true}, Case{ID_ORDER_OLDEST_FIRST, 0, false},
                        Case{ID_FLAG_SIZE_MAINTAIN_NEWEST, 2, true}}) {
    view.OnCmdMsg(c.id, nullptr);
    EXPECT_EQ(view.FlagSizeMode(), c.mode) << c.id;
    EXPECT_EQ(Engine().IsDescendingEventOrder(), c.descending) << c.id;
  }
  // Auto Arrange keeps the order the chart has.
  view.OnCmdMsg(ID_FLAG_SIZE_RESET_NEWEST, nullptr);
  view.OnCmdMsg(ID_AUTO_ARRANGE, nullptr);
  EXPECT_EQ(view.FlagSizeMode(), 3);
  afx::CCmdUI newest(ID_ORDER_NEWEST_FIRST), resetNewest(ID_FLAG_SIZE_RESET_NEWEST), reset(ID_FLAG_SIZE_RESET);
  view.OnCmdMsg(ID_ORDER_NEWEST_FIRST, &newest);
  view.OnCmdMsg(ID_FLAG_SIZE_RESET_NEWEST, &resetNewest);
  view.OnCmdMsg(ID_FLAG_SIZE_RESET, &reset);
  // Order and size are checked separately: mode 3 ticks both Newest First and its reset entry,
  // while the plain reset entry belongs to mode 1 alone.
  EXPECT_EQ(newest.Check(), 1);
  EXPECT_EQ(resetNewest.Check(), 1);
  EXPECT_EQ(reset.Check(), 0);
}

TEST_F(Arrangement, SwitchingBetweenFlagAndVerticalViewsRebuildsTheMenu) {
  AddActiveChart(KvnTypes::KVN_RT_FLAG_CHART);
  CFlagChartView& flag = ShowView<CFlagChartView>(400, 300);
  CVerticalChartView& vertical = ShowView<CVerticalChartView>(400, 300);
  auto& button = AutoArrangeButton();
  const std::vector<afx::CommandId> flagMenu{0, ID_FLAG_SIZE_MAINTAIN, ID_FLAG_SIZE_RESET};
  const std::vector<afx::CommandId> verticalMenu{
      0, ID_FLAG_SIZE_MAINTAIN, ID_FLAG_SIZE_RESET, 0, ID_FLAG_SIZE_MAINTAIN_NEWEST, ID_FLAG_SIZE_RESET_NEWEST};
  UpdateMenu(flag);
  EXPECT_EQ(MenuIds(button), flagMenu);
  EXPECT_EQ(button.items[0].second, "Flag Size");
  UpdateMenu(flag);
  // Filling the empty button and asking again for the same menu both do without a reset.
  EXPECT_EQ(button.resets, 0);
  UpdateMenu(vertical);
  EXPECT_EQ(MenuIds(button), verticalMenu);
  EXPECT_EQ(button.items[3].second, "Newest First");
  // Both views share one button, so each change of view costs exactly one reset, also on the way
  // back.
  EXPECT_EQ(button.resets, 1);
  UpdateMenu(flag);
  EXPECT_EQ(MenuIds(button), flagMenu);
  EXPECT_EQ(button.resets, 2);
}

TEST_F(Arrangement, TheVerticalViewHasNoDurationBreakOrTickCommands) {
  AddActiveChart(KvnTypes::KVN_RT_VERTICAL_CHART);
  CVerticalChartView& view = ShowView<CVerticalChartView>(400, 300);
  for (afx::CommandId id : {afx::CommandId(ID_SHOW_DURATION), afx::CommandId(15215), afx::CommandId(14016),
                            afx::CommandId(14017), afx::CommandId(14018), afx::CommandId(14022),
                            afx::CommandId(14023), afx::CommandId(14024)}) {
    afx::CCmdUI ui(id);
    // The view must answer for the command and disable it; a command it did not handle would
    // return false here.
    ASSERT_TRUE(view.OnCmdMsg(id, &ui)) << id;
    EXPECT_FALSE(ui.Enabled()) << id;
  }
  // A flag chart's view offers Show Duration.
  Doc().ActivateChart(Doc().AddChart(KvnTypes::KVN_RT_FLAG_CHART));
  CFlagChartView& flag = ShowView<CFlagChartView>(400, 300);
  afx::CCmdUI ui(ID_SHOW_DURATION);
  flag.OnCmdMsg(ID_SHOW_DURATION, &ui);
  EXPECT_TRUE(ui.Enabled());
}

}  // namespace
