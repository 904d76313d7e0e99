#include "kvnpro/shell/ui/SplashScreen.h"

#include <QElapsedTimer>
#include <QTest>

#include "kvnpro/shell/AppFolders.h"
#include "kvnpro/tests/ui/UiFixture.h"

namespace {

using kvn::shell::CSplash;
class SplashScreen : public kvn::test::QtWidgetTest {};

std::string SplashPicture() { return kvn::shell::GetResourcePath("splash.png"); }

// How long after the frame exists the splash is gone; -1 when it stays.
qint64 TimeToClose(QPointer<CSplash>& splash, bool& frameExists) {
  frameExists = true;
  QElapsedTimer clock;
  clock.start();
  while (splash && splash->isVisible() && clock.elapsed() < 2000) QTest::qWait(5);
  return splash && splash->isVisible() ? -1 : clock.elapsed();
}

TEST_F(SplashScreen, WithoutItsPictureThereIsNoSplash) {
  EXPECT_EQ(CSplash::Start("/no/such/folder/splash.png", "text", "v4", nullptr), nullptr);
  QPointer<CSplash> none;
  CSplash::Close(none);  // a close request for a splash that is gone does nothing
}

TEST_F(SplashScreen, TheDotsCountOneToFourThenNone) {
  QPointer<CSplash> splash = CSplash::Start(SplashPicture(), "Kavelin Pro v4", "v4.0.8.0", nullptr, -1);
  ASSERT_NE(splash, nullptr);
  EXPECT_EQ(splash->DotCount(), 0);
  std::vector<int> counts;
  for (int i = 0; i < 6; ++i) {
    splash->Tick();
    counts.push_back(splash->DotCount());
  }
  EXPECT_EQ(counts, (std::vector<int>{1, 2, 3, 4, 0, 1}));
  splash->Tick();
  splash->Tick();  // three dots, as approved
  EXPECT_TRUE(kvn::test::MatchesGoldenWidget(*splash, kvn::test::UiGolden("splash.png")));
  CSplash::Close(splash);
  EXPECT_EQ(splash, nullptr);
}

TEST_F(SplashScreen, TheSplashWaitsForTheFrameThenClosesWithinAPoll) {
  bool frameExists = false;
  QPointer<CSplash> splash =
      CSplash::Start(SplashPicture(), "", "", [&frameExists]() { return frameExists; }, 200);
  ASSERT_NE(splash, nullptr);
  QTest::qWait(450);  // the close delay has passed, no frame yet
  ASSERT_TRUE(splash && splash->isVisible());
  const qint64 closed = TimeToClose(splash, frameExists);
  ASSERT_GE(closed, 0);
  // One poll is 100 ms; the rest is a busy machine's slack.
  EXPECT_LT(closed, 100 + 60);
}

// The start-up held for twelve seconds at the real close delay of ten.
TEST(SplashHeldStartUp, TheSplashStaysUntilTheFrameExistsThenClosesWithinAPoll) {
  kvn::test::QtTestApp();
  bool frameExists = false;
  QPointer<CSplash> splash = CSplash::Start(SplashPicture(), "", "", [&frameExists]() { return frameExists; });
  ASSERT_NE(splash, nullptr);
  QTest::qWait(12000);
  ASSERT_TRUE(splash && splash->isVisible());
  const qint64 closed = TimeToClose(splash, frameExists);
  ASSERT_GE(closed, 0);
  EXPECT_LT(closed, 100 + 60);
}

}  // namespace
