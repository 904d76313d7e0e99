// The program's ribbon on a real X server: each tab clicked with the mouse
// from outside the program (xdotool), each category photographed from the
// server's screen, as offscreen, and compared with approved goldens. Runs
// under xvfb-run (CTest label xvfb); skipped without a display.
#include <QGuiApplication>
#include <QPixmap>
#include <QScreen>

#include <chrono>
#include <cstdlib>
#include <string>

#include "kvnpro/shell/ui/ribbon/tests/RibbonTestSupport.h"

namespace kvn::test {
namespace {

namespace helper = kvn::shell::RibbonContentHelper;

bool HaveDisplay() {
  const char* display = std::getenv("DISPLAY");
  return display && *display;
}

class RibbonUnderX : public ProgramRibbonTest {
 public:
  static void SetUpTestSuite() {
    // The application is made here first: on the X server when there is one.
    if (HaveDisplay()) ::setenv("QT_QPA_PLATFORM", "xcb", 1);
    ProgramRibbonTest::SetUpTestSuite();
  }

 protected:
  void SetUp() override {
    if (!HaveDisplay()) GTEST_SKIP() << "needs an X server: run under xvfb-run (label xvfb)";
    if (std::system("command -v xdotool > /dev/null 2>&1") != 0) GTEST_SKIP() << "xdotool is not installed";
    ProgramRibbonTest::SetUp();
    helper::SetUpRibbon(bar.get(), kvn::shell::RibbonSetUp{});
    bar->setWindowFlag(Qt::FramelessWindowHint);
    bar->move(0, 0);
    ShowBar();
    QTest::qWait(100);
  }
  // A click at a point of the bar, made by the X server's mouse.
  void ClickFromOutside(const QPoint& barPoint) {
    const QPoint screen = bar->mapToGlobal(barPoint);
    const std::string command = "xdotool mousemove " + std::to_string(screen.x()) + " " +
                                std::to_string(screen.y()) + " click 1";
    ASSERT_EQ(std::system(command.c_str()), 0);
  }
  bool WaitForCategory(int index) {
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(3);
    while (bar->ActiveCategoryIndex() != index && std::chrono::steady_clock::now() < until) QTest::qWait(20);
    return bar->ActiveCategoryIndex() == index;
  }
  // What the X server shows where the bar is.
  QImage Photograph() {
    QTest::qWait(60);
    const QPoint at = bar->mapToGlobal(QPoint(0, 0));
    return QGuiApplication::primaryScreen()->grabWindow(0, at.x(), at.y(), bar->width(), bar->height()).toImage();
  }
};

TEST_F(RibbonUnderX, EveryCategoryClickedAndPhotographedOnTheServer) {
  for (int i = 1; i < bar->CategoryCount(); ++i) {
    SCOPED_TRACE(i);
    helper::HideContextCategories(bar.get());
    afx::RibbonCategory* category = bar->Category(i);
    // A FORMAT tab shows for a selected chart object: here it is shown.
    if (category->ContextId()) bar->ShowContext(category->ContextId(), true);
    bar->SetActiveCategory(i == 1 ? 2 : 1);
    QTest::qWait(30);
    // The tab's lower half: the mouse moves there, stays out of the panels.
    ClickFromOutside(bar->TabRect(i).center());
    ASSERT_TRUE(WaitForCategory(i));
    // Away from the ribbon, so that nothing is drawn hot.
    ClickFromOutside(QPoint(bar->width() - 400, 8));
    EXPECT_TRUE(MatchesGoldenQImage(Photograph(), Golden("xvfb_category_" + std::to_string(i))));
  }
}

}  // namespace
}  // namespace kvn::test
