/*
 * Checks the shared Qt test application and the way from a grabbed widget to a bitmap. The fixture
 * makes the application before the first test, so the tests can create widgets straight away.
 */
#include "testsupport/qt/QtTestApp.h"

#include <QApplication>
#include <QLabel>
#include <QScreen>
#include <QStyle>

namespace {

using kvn::test::QtWidgetTest;

TEST_F(QtWidgetTest, RunsOffscreenAtNinetySixDpiWithTheFusionStyle) {
  // Holds when QT_QPA_PLATFORM is unset, empty or "offscreen", since QtTestApp keeps a platform
  // that was asked for.
  EXPECT_EQ(QGuiApplication::platformName(), "offscreen");
  EXPECT_EQ(QApplication::style()->name().toLower(), "fusion");
  EXPECT_DOUBLE_EQ(QGuiApplication::primaryScreen()->logicalDotsPerInch(), 96.0);
  EXPECT_DOUBLE_EQ(QGuiApplication::primaryScreen()->devicePixelRatio(), 1.0);
}

TEST_F(QtWidgetTest, GrabbedWidgetBecomesTheSamePixels) {
  QLabel label;
  // Makes the label fill itself with its Window colour, so that any pixel can be sampled.
  label.setAutoFillBackground(true);
  QPalette p = label.palette();
  p.setColor(QPalette::Window, QColor(10, 200, 30));
  label.setPalette(p);
  label.resize(20, 10);
  QImage image = label.grab().toImage();
  auto bitmap = kvn::test::BitmapFromImage(image);
  ASSERT_TRUE(bitmap);
  ASSERT_EQ(bitmap->GetWidth(), 20);
  ASSERT_EQ(bitmap->GetHeight(), 10);
  kvn::gdi::Color c = bitmap->GetPixel(5, 5);
  EXPECT_EQ(c.GetR(), 10);
  EXPECT_EQ(c.GetG(), 200);
  EXPECT_EQ(c.GetB(), 30);
  // A picture differing in one channel by more than the tolerance does not match.
  QImage other = image.copy();
  // Green drops from 200 to 100 in all 200 pixels, so the small share of pixels that may differ
  // cannot hide it.
  for (int y = 0; y < 10; ++y)
    for (int x = 0; x < 20; ++x) other.setPixelColor(x, y, QColor(10, 100, 30));
  EXPECT_FALSE(kvn::test::ImagesMatch(*bitmap, *kvn::test::BitmapFromImage(other)));
}

}  // namespace
