// The searches by command id the ribbon's run-time changes rest on, and the
// small changes made through them.
#include "kvnpro/shell/ui/ribbon/RibbonButtons.h"
#include "kvnpro/shell/ui/ribbon/tests/RibbonTestSupport.h"

namespace kvn::test {
namespace {

namespace helper = kvn::shell::RibbonContentHelper;

// Uses the fixture as it stands; the name just groups these tests.
class RibbonWalks : public ProgramRibbonTest {};

TEST_F(RibbonWalks, ElementsAreFoundByIdInEveryPanelOfEveryCategory) {
  // "Shape Fill" stands in TIMESCALE and in eight FORMAT tabs.
  std::vector<std::string> tabs;
  // The callback gets the element together with the category and panel it stands in, so the test
  // can check that the three belong together.
  helper::ForEachElementWithID(bar.get(), 13889, [&](afx::RibbonCategory& c, afx::RibbonPanel& p, afx::RibbonElement& e) {
    EXPECT_EQ(e.Id(), 13889u);
    EXPECT_EQ(e.Panel(), &p);
    tabs.push_back(c.Name());
  });
  // One TIMESCALE entry plus eight FORMAT ones makes 9. The front entry also pins the order, since
  // TIMESCALE has to be reported first.
  ASSERT_EQ(tabs.size(), 9u);
  EXPECT_EQ(tabs.front(), "TIMESCALE");
  // Its twins are the other eight; none for an element alone.
  afx::RibbonElement* first = bar->FindAllById(13889).front();
  int twins = 0;
  helper::ForEachTwin(*first, [&](afx::RibbonElement& e) {
    EXPECT_NE(&e, first);
    ++twins;
  });
  // The element asked about is left out of its own twins, so the 9 found above give 8 here.
  EXPECT_EQ(twins, 8);
  twins = 0;
  helper::ForEachTwin(*bar->FindAllById(13291).front(), [&](afx::RibbonElement&) { ++twins; });
  EXPECT_EQ(twins, 0);
  // A null bar is accepted and the callback must not run; if it did, ADD_FAILURE would fail the
  // test.
  helper::ForEachElementWithID(nullptr, 13889, [](afx::RibbonCategory&, afx::RibbonPanel&, afx::RibbonElement&) {
    ADD_FAILURE() << "no bar, no elements";
  });
}

TEST_F(RibbonWalks, AnUpdateRequestKnowsTheElementItComesFrom) {
  afx::RibbonElement* seen = nullptr;
  afx::CCmdTarget probe;
  // The router lists extraTargets ahead of the take-all target, so this probe comes first in the
  // chain for 13291.
  probe.Commands().OnUpdate(13291, [&](afx::CCmdUI& ui) {
    seen = helper::GetRibbonButtonFromCmdUI(bar.get(), ui);
    ui.Enable(true);
  });
  extraTargets.push_back(&probe);
  ShowBar();
  Activate(3);
  EXPECT_EQ(seen, bar->Category(3)->FindById(13291));
  // Outside an update there is none.
  EXPECT_EQ(helper::GetRibbonButtonFromCmdUI(bar.get(), afx::CCmdUI(13291)), nullptr);
}

TEST_F(RibbonWalks, TheChronologyColumnsButtonHidesInItsPlace) {
  afx::RibbonElement* columns = bar->FindAllById(15209).front();
  afx::RibbonElement* after = bar->FindAllById(15299).front();  // before it in the panel
  bar->RecalcLayout();
  Activate(3);
  // The place is recorded after layout with the category active, so that it can be compared with
  // the one after hiding.
  const QRect place = columns->Rect();
  helper::ShowChronologyColumnsButton(bar.get(), false);
  EXPECT_FALSE(columns->IsVisible());
  // Without a fresh layout the old rectangle would remain in any case, and the comparison below
  // would prove nothing.
  bar->RecalcLayout();
  EXPECT_EQ(columns->Rect(), place);
  EXPECT_FALSE(after->Rect().isEmpty());
  helper::ShowChronologyColumnsButton(bar.get(), true);
  EXPECT_TRUE(columns->IsVisible());
}

TEST_F(RibbonWalks, SortByIsAddedOnceToTheFirstPanelAndAMenuButtonCanBeMadePlainAgain) {
  afx::RibbonCategory* insert = bar->Category(2);
  helper::AddSortByButton(*insert);
  helper::AddSortByButton(*insert);
  afx::RibbonPanel& panel = *insert->Panels().front();
  int found = 0;
  // The comparison counts as 0 or 1, so the sum is the number of elements with this id; the second
  // AddSortByButton call must not raise it to 2.
  for (const auto& e : panel.Elements()) found += e->Id() == 15622;
  EXPECT_EQ(found, 1);
  afx::RibbonElement* sort = insert->FindById(15622);
  EXPECT_TRUE(sort->AlwaysLarge());
  EXPECT_FALSE(sort->DefaultCommand());

  afx::RibbonElement* select = bar->Category(1)->FindById(14209);
  ASSERT_TRUE(select->HasMenu());
  // The reset has to do both: drop the menu and give the button back its own default command.
  helper::ResetRibbonMenuButton(*select);
  EXPECT_FALSE(select->HasMenu());
  EXPECT_TRUE(select->DefaultCommand());
}

}  // namespace
}  // namespace kvn::test
