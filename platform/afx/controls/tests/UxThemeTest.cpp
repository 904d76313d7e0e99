/*
 * Checks the theme wrapper with and without a style, and how a check box on a property page gets
 * its background. Theme calls answer with number codes: 0 for success, 1 when nothing is themed
 * and 2 for a part the class does not know. Results are judged by pixels read back from an image
 * or a grabbed page.
 */
#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QStyle>
#include <QVBoxLayout>
#include <gtest/gtest.h>

#include "platform/afx/controls/CPropertyPageUx.h"
#include "platform/afx/controls/CUxTheme.h"
#include "testsupport/qt/QtTestApp.h"

using namespace afx;

namespace {

class UxThemeTest : public kvn::test::QtWidgetTest {};

// A page whose background is unmistakable, so that a control showing it
// through can be told from one painting its own.
class GreenPage : public CPropertyPageUx {
 public:
  explicit GreenPage(const CUxTheme& theme) : CPropertyPageUx("Page", theme) {
    QPalette p = palette();
    p.setColor(QPalette::Window, QColor(0, 200, 0));
    setPalette(p);
  }
};

}  // namespace

TEST_F(UxThemeTest, WithoutAStyleEveryCallAnswersNotThemed) {
  // A null style stands for an unthemed system: opening gives an empty handle, and drawing must
  // leave the white image untouched.
  const CUxTheme none(nullptr);
  EXPECT_FALSE(none.IsAvailable());
  QWidget w;
  ThemeHandle h = none.OpenThemeData(&w, "Tab");
  EXPECT_FALSE(h);
  EXPECT_EQ(none.CloseThemeData(h), 1);
  QImage image(10, 10, QImage::Format_ARGB32);
  image.fill(Qt::white);
  QPainter painter(&image);
  EXPECT_EQ(none.DrawThemeBackground(h, painter, kTabPartBody, 1, QRect(0, 0, 10, 10)), 1);
  painter.end();
  EXPECT_EQ(image.pixelColor(5, 5), QColor(Qt::white));
}

TEST_F(UxThemeTest, TheFirstKnownClassOfTheListIsOpened) {
  const CUxTheme theme;
  ASSERT_TRUE(theme.IsAvailable());
  QWidget w;
  // The list is tried from left to right: the unknown Spin is skipped and Tab wins over Button,
  // though both are known.
  ThemeHandle h = theme.OpenThemeData(&w, "Spin;Tab;Button");
  ASSERT_TRUE(h);
  EXPECT_EQ(h.cls, ThemeHandle::Class::Tab);
  EXPECT_FALSE(theme.OpenThemeData(&w, "Spin;Toolbar"));
  QImage image(20, 20, QImage::Format_ARGB32);
  image.fill(Qt::white);
  QPainter painter(&image);
  EXPECT_EQ(theme.DrawThemeBackground(h, painter, kTabPartBody, 1, QRect(0, 0, 20, 20)), 0);
  EXPECT_EQ(theme.DrawThemeBackground(h, painter, 77, 1, QRect(0, 0, 20, 20)), 2);
  painter.end();
  EXPECT_EQ(image.pixelColor(10, 10), w.palette().color(QPalette::Window));
  // Closing also empties the handle passed in, so it cannot be used again by mistake.
  EXPECT_EQ(theme.CloseThemeData(h), 0);
  EXPECT_FALSE(h);
}

TEST_F(UxThemeTest, CheckBoxShowsThePageWhenThemedAndItsOwnBackgroundOtherwise) {
  struct Case {
    const char* name;
    QStyle* style;
    QColor expected;
  } cases[] = {
      {"themed", QApplication::style(), QColor(0, 200, 0)},
      {"plain", nullptr, QColor(250, 250, 250)},
  };
  for (const Case& c : cases) {
    GreenPage page{CUxTheme(c.style)};
    auto* layout = new QVBoxLayout(&page);
    auto* box = new QCheckBox("Gridlines", &page);
    // The box gets a window colour unlike the page's green, so the grabbed pixel tells whose
    // background was painted.
    QPalette own = box->palette();
    own.setColor(QPalette::Window, QColor(250, 250, 250));
    box->setPalette(own);
    auto* edit = new QLineEdit(&page);
    layout->addWidget(box);
    layout->addWidget(edit);
    page.resize(200, 80);
    page.show();
    QCoreApplication::processEvents();
    const QImage shot = page.grab().toImage();
    // A point of the check box right of its text: background only.
    const QPoint blank = box->geometry().topRight() + QPoint(-2, box->height() / 2);
    EXPECT_EQ(shot.pixelColor(blank), c.expected) << c.name;
    // An edit field gets no themed background with or without a style; it keeps its own.
    EXPECT_FALSE(ThemedCtlColor(edit, CUxTheme(c.style))) << c.name;
  }
  EXPECT_FALSE(ThemedCtlColor(nullptr, CUxTheme()));
}
