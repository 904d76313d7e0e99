// The live theme preview of the themes menu, with a view that records what
// it is asked to show.
#include <QMenu>

#include "kvnpro/shell/ui/ribbon/CRibbonThemeButton.h"
#include "kvnpro/shell/ui/ribbon/RibbonButtons.h"
#include "kvnpro/shell/ui/ribbon/tests/RibbonTestSupport.h"

namespace kvn::test {
namespace {

namespace helper = kvn::shell::RibbonContentHelper;
using kvn::shell::CRibbonThemeButton;

// The preview source hands out a QObject pointer, so the view derives from QObject as well as from
// the preview interface. It logs theme paths in the order they were started, and "?" for an item
// that is not a theme.
class PreviewView : public QObject, public kvn::shell::ThemePreviewTarget {
 public:
  void StartThemePreview(const afx::RibbonElement& item) override {
    auto* theme = dynamic_cast<const kvn::shell::CRibbonThemeItem*>(&item);
    started.push_back(theme ? theme->ThemePath() : std::string("?"));
  }
  void EndThemePreview() override { ++ended; }
  std::vector<std::string> started;
  int ended = 0;
};

class ThemePreview : public ProgramRibbonTest {
 protected:
  // The theme list is filled and the preview source set before the popup opens. The five themes,
  // paths t0 to t4, are reached in the tests by ids 3000 to 3004, so 3001 is t1.
  void SetUp() override {
    ProgramRibbonTest::SetUp();
    std::vector<kvn::shell::RibbonThemeEntry> themes;
    for (int i = 0; i < 5; ++i) themes.push_back({"Theme " + std::to_string(i), "t" + std::to_string(i), false, false});
    helper::UpdateThemeMenus(bar.get(), themes, {});
    active = &first;
    // The lambda reads the active member at each call, so a test can switch views halfway by
    // assigning to it.
    CRibbonThemeButton::SetPreviewTargetSource([this]() -> QObject* { return active; });
    ShowBar();
    Activate(3);
    button = dynamic_cast<CRibbonThemeButton*>(bar->Category(3)->FindById(15305));
    ASSERT_NE(button, nullptr);
    bar->OpenPopup(*button, bar->mapToGlobal(QPoint(0, 40)));
    menu = OpenMenu();
    ASSERT_NE(menu, nullptr);
  }
  // The source is static and its lambda holds this fixture, so it is cleared before the fixture
  // goes.
  void TearDown() override {
    CRibbonThemeButton::SetPreviewTargetSource({});
    ProgramRibbonTest::TearDown();
  }
  // Highlights an entry as the mouse would, then waits with the event loop running so that timers
  // can fire.
  void Rest(afx::CommandId id, int ms) {
    QAction* a = MenuEntry(menu, id);
    ASSERT_NE(a, nullptr);
    menu->setActiveAction(a);
    QTest::qWait(ms);
  }
  static constexpr int kTick = CRibbonThemeButton::kRestMs;

  PreviewView first, second;
  QObject* active = nullptr;
  CRibbonThemeButton* button = nullptr;
  QMenu* menu = nullptr;
};

TEST_F(ThemePreview, RestingOnAThemeForATickPreviewsIt) {
  // The 80 ms beyond the tick leave room for the timer to be delivered late.
  Rest(3001, kTick + 80);
  EXPECT_EQ(first.started, std::vector<std::string>{"t1"});
  EXPECT_EQ(button->PreviewedThemeId(), 3001u);
  // Resting longer shows it once.
  QTest::qWait(kTick);
  EXPECT_EQ(first.started.size(), 1u);
}

TEST_F(ThemePreview, MovingQuicklyPreviewsOnlyTheThemeTheMouseRestsOn) {
  // Two stays of a quarter tick end before a full tick has passed on either theme; the third lasts
  // longer than one, so t4 alone is started.
  Rest(3000, kTick / 4);
  Rest(3002, kTick / 4);
  Rest(3004, kTick + 80);
  EXPECT_EQ(first.started, std::vector<std::string>{"t4"});
}

TEST_F(ThemePreview, ClosingTheMenuEndsThePreviewInTheViewThatStartedIt) {
  Rest(3001, kTick + 80);
  ASSERT_EQ(first.started.size(), 1u);
  // Another view became active meanwhile: the first one ends what it showed.
  active = &second;
  bar->CloseMenus();
  EXPECT_EQ(first.ended, 1);
  EXPECT_EQ(second.ended, 0);
  EXPECT_EQ(button->PreviewedThemeId(), 0u);
  EXPECT_TRUE(second.started.empty());
}

TEST_F(ThemePreview, LeavingTheThemesAndLosingTheButtonEndThePreview) {
  Rest(3002, kTick + 80);
  ASSERT_EQ(first.started.size(), 1u);
  menu->setActiveAction(nullptr);
  // The button is told directly that nothing is highlighted, and the end is awaited for more than
  // a tick.
  button->OnMenuHighlight(nullptr);
  QTest::qWait(kTick + 80);
  EXPECT_EQ(first.ended, 1);
  Rest(3003, kTick + 80);
  ASSERT_EQ(first.started.size(), 2u);
  bar->CloseMenus();
  EXPECT_EQ(first.ended, 2);
  // A preview under way ends when the ribbon goes.
  bar->OpenPopup(*button, bar->mapToGlobal(QPoint(0, 40)));
  // The popup was opened anew, so the menu pointer that Rest uses is fetched again.
  menu = OpenMenu();
  Rest(3001, kTick + 80);
  ASSERT_EQ(first.started.size(), 3u);
  // The button goes with the ribbon and must end its preview on the way. TearDown checks for a
  // null bar, so resetting it here is allowed.
  bar.reset();
  EXPECT_EQ(first.ended, 3);
}

TEST_F(ThemePreview, WithoutAViewNothingIsPreviewed) {
  active = nullptr;
  Rest(3001, kTick + 80);
  EXPECT_EQ(button->PreviewedThemeId(), 0u);
  bar->CloseMenus();
  // Nothing was started, so closing the menu has nothing to end.
  EXPECT_EQ(first.ended, 0);
}

}  // namespace
}  // namespace kvn::test
