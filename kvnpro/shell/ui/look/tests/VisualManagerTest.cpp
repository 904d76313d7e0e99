// The program's look: the application button, the context captions, the
// tabs with their curved sides and the "+ New Chart" tab, and the shades it
// draws with.
#include <QApplication>
#include <QDockWidget>
#include <QHBoxLayout>
#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QStyleOptionTab>
#include <QTabBar>
#include <QTest>
#include <QToolButton>
#include <gtest/gtest.h>

#include "kvnpro/shell/ui/look/CKVNVisualManager.h"
#include "kvnpro/shell/ui/look/ColorLightness.h"
#include "testsupport/qt/QtTestApp.h"

namespace kvn::test {
namespace {

using kvn::shell::CKVNVisualManager;

// Gives each test its own look over Fusion and a small canvas to draw on. Most tests paint in an
// inner block, so that the painter has ended before the pixels are read.
class VisualManager : public QtWidgetTest {
 protected:
  // A new QImage holds undefined pixels, so the fill is what lets a test tell painted pixels from
  // those left alone.
  QImage Canvas(const QColor& fill = Qt::white) {
    QImage image(80, 40, QImage::Format_ARGB32);
    image.fill(fill);
    return image;
  }
  CKVNVisualManager look;
};

// Black raised by 0.25 gives 0.25 * 255 = 63.75, cut to 63. White cannot rise by 0.15, so the step
// is taken downwards: 0.85 * 255 = 216.75, cut to 216.
TEST(ColorLightness, LightnessRisesByTheStepOrFallsWhenItWouldPassWhite) {
  using kvn::shell::AdjustColorLightness;
  EXPECT_EQ(AdjustColorLightness(QColor(0, 0, 0), 0.25), QColor(63, 63, 63));
  EXPECT_EQ(AdjustColorLightness(QColor(255, 255, 255), 0.15), QColor(216, 216, 216));
  const QColor orange(246, 180, 92);
  const QColor darker = AdjustColorLightness(orange, -0.25);
  EXPECT_LT(darker.lightness(), orange.lightness());
  EXPECT_GT(darker.red(), darker.green());
  EXPECT_GT(darker.green(), darker.blue());
  // An invalid colour must come back invalid and not as black, since callers use it to mean "no
  // colour".
  EXPECT_FALSE(AdjustColorLightness(QColor(), 0.1).isValid());
}

// The rectangle covers x 10 to 59 and y 5 to 28, so (35, 17) lies in the middle of the face, while
// (10, 5) and (59, 6) lie in the corners.
TEST_F(VisualManager, TheApplicationButtonIsRedAndBrighterWhenHighlighted) {
  for (bool hot : {false, true}) {
    QImage image = Canvas();
    {
      QPainter p(&image);
      look.DrawApplicationButton(p, QRect(10, 5, 50, 24), hot, QPalette());
    }
    EXPECT_EQ(image.pixelColor(35, 17), hot ? QColor(189, 1, 37) : QColor(174, 0, 34));
    // The outline, and the cut corners left as they were.
    EXPECT_EQ(image.pixelColor(11, 17), QColor(151, 8, 36));
    EXPECT_EQ(image.pixelColor(10, 5), QColor(Qt::white));
    EXPECT_EQ(image.pixelColor(59, 6), QColor(Qt::white));
  }
}

// The rectangle covers x 10 to 69, but the caption's dark side lines are expected at x 12 and 66;
// x 11 is inside the rectangle and must still show the background.
TEST_F(VisualManager, AContextCaptionIsItsColourUnderADarkerBandAndAContextWithoutColourDrawsNothing) {
  QImage untouched = Canvas(QColor(200, 210, 220));
  QImage image = untouched;
  QPalette pal;
  {
    QPainter p(&image);
    // An invalid context colour must leave the canvas alone and still return a usable text colour,
    // the palette's WindowText.
    EXPECT_EQ(look.DrawContextCaption(p, QRect(10, 0, 60, 24), QColor(), pal), pal.color(QPalette::WindowText));
  }
  EXPECT_EQ(image, untouched);
  const QColor orange(246, 180, 92);
  {
    QPainter p(&image);
    look.DrawContextCaption(p, QRect(10, 0, 60, 24), orange, pal);
  }
  const QColor dark = kvn::shell::AdjustColorLightness(orange, -0.25);
  EXPECT_EQ(image.pixelColor(30, 12), orange);
  EXPECT_EQ(image.pixelColor(30, 1), dark);
  EXPECT_EQ(image.pixelColor(12, 12), dark);
  EXPECT_EQ(image.pixelColor(66, 12), dark);
  EXPECT_EQ(image.pixelColor(11, 12), QColor(200, 210, 220));
}

// With a height of 21 each side is 10.5 wide. For a tab above its content the left side runs from
// (10.5, 1) to the wider bottom edge at (0, 20); for one below, it runs from the wider top edge at
// (0, 0) to (10.5, 19).
TEST_F(VisualManager, TabSidesAreBezierCurvesThatLeaveTheWiderEdgeSmoothly) {
  const QRect r(0, 0, 81, 21);  // half the height: 10.5
  const QPainterPath above = CKVNVisualManager::TabShape(r, true);
  // An ASSERT, because elementAt must not be called past the end of the path.
  ASSERT_GE(above.elementCount(), 8);
  const double h = 10.5;
  EXPECT_EQ(QPointF(above.elementAt(0)), QPointF(h, 1));
  // Both control points a third of the way from the start, at its height.
  EXPECT_EQ(QPointF(above.elementAt(1)), QPointF(h - h / 3, 1));
  EXPECT_EQ(QPointF(above.elementAt(2)), QPointF(h - h / 3, 1));
  EXPECT_EQ(QPointF(above.elementAt(3)), QPointF(0, 20));
  const QPainterPath below = CKVNVisualManager::TabShape(r, false);
  EXPECT_EQ(QPointF(below.elementAt(0)), QPointF(0, 0));
  EXPECT_EQ(QPointF(below.elementAt(3)), QPointF(h, 19));
}

// Only the letter case may vary: the space after the plus is required, and a longer label such as
// "+ New Chart 2" is an ordinary tab.
TEST_F(VisualManager, TheNewChartTabIsKnownInAnyLetterCase) {
  for (const char* yes : {"+ New Chart", "+ new chart", "+ NEW CHART"}) EXPECT_TRUE(CKVNVisualManager::IsNewChartLabel(yes));
  for (const char* no : {"New Chart", "+New Chart", "+ New Chart 2"}) EXPECT_FALSE(CKVNVisualManager::IsNewChartLabel(no));
}

TEST_F(VisualManager, AnInactiveTabsLabelIsLighterUnlessTheTabHasAColourOfItsOwn) {
  QTabBar tabs;
  // Draws one label and returns its darkest pixel. The option's palette carries the tab's own
  // colour, and an invalid one leaves the bar's WindowText in place.
  auto label = [&](bool active, const QColor& own) {
    QImage image = Canvas();
    QStyleOptionTab tab;
    // This fills the rectangle, state and palette from the bar, so the test's own values have to
    // be set after it.
    tab.initFrom(&tabs);
    tab.rect = image.rect();
    tab.text = "Label";
    tab.shape = QTabBar::RoundedNorth;
    tab.state = QStyle::State_Enabled | (active ? QStyle::State_Selected : QStyle::State_None);
    if (own.isValid()) tab.palette.setColor(QPalette::WindowText, own);
    {
      QPainter p(&image);
      look.drawControl(QStyle::CE_TabBarTabLabel, &tab, &p, &tabs);
    }
    // The label's darkest pixel is its colour.
    QColor darkest = Qt::white;
    for (int y = 0; y < image.height(); ++y)
      for (int x = 0; x < image.width(); ++x)
        if (qGray(image.pixel(x, y)) < qGray(darkest.rgb())) darkest = image.pixelColor(x, y);
    return darkest;
  };
  // Text is smoothed at its edges: its colour within a few steps.
  auto near = [](const QColor& a, const QColor& b) {
    return std::abs(a.red() - b.red()) <= 8 && std::abs(a.green() - b.green()) <= 8 && std::abs(a.blue() - b.blue()) <= 8;
  };
  // The lighter shade must differ from the normal one by more than 25 grey levels. A drawn colour
  // within 8 of both could bridge at most 16, so the checks below cannot pass for the wrong shade.
  const QColor normal = tabs.palette().color(QPalette::WindowText);
  const QColor lighter = kvn::shell::AdjustColorLightness(normal, 0.15);
  ASSERT_GT(qGray(lighter.rgb()), qGray(normal.rgb()) + 25);
  EXPECT_TRUE(near(label(true, {}), normal));
  EXPECT_TRUE(near(label(false, {}), lighter));
  EXPECT_TRUE(near(label(false, QColor(200, 0, 0)), QColor(200, 0, 0)));
}

// The two buttons are set up alike and differ only in where they stand: one inside a dock's title
// bar widget, the other without a parent.
TEST_F(VisualManager, PaneCaptionButtonsLightUpOnlyWhenHotOrPushedAndEnabled) {
  QDockWidget dock;
  auto* title = new QWidget;
  auto* pin = new QToolButton(title);
  pin->setAutoRaise(true);
  (new QHBoxLayout(title))->addWidget(pin);
  // The dock takes over the title widget, and the title owns its button and layout, so nothing
  // here is deleted by hand.
  dock.setTitleBarWidget(title);
  QToolButton loose;
  loose.setAutoRaise(true);
  EXPECT_TRUE(CKVNVisualManager::IsPaneCaptionButton(pin));
  EXPECT_FALSE(CKVNVisualManager::IsPaneCaptionButton(&loose));
  EXPECT_FALSE(CKVNVisualManager::IsPaneCaptionButton(nullptr));

  const QColor background(240, 240, 240);
  const QColor hot(255, 231, 162), pressed(252, 199, 120);
  const QColor frame = pin->palette().color(QPalette::Dark);
  struct Case {
    QStyle::State state;
    QColor inside;  // what the button's middle shows (no icon is set)
    bool framed;
  };
  using S = QStyle::StateFlag;
  // Hot or pushed alone gives the light fill, and both together the stronger one; a checked button
  // (State_On) counts as pushed. In the last case only the option lacks State_Enabled while the
  // button itself is enabled, so the drawing has to go by the option.
  const Case cases[] = {
      {S::State_Enabled, background, false},
      {S::State_Enabled | S::State_MouseOver, hot, true},
      {S::State_Enabled | S::State_Sunken, hot, true},
      {S::State_Enabled | S::State_Sunken | S::State_MouseOver, pressed, true},
      {S::State_Enabled | S::State_On | S::State_MouseOver, pressed, true},
      {S::State_MouseOver | S::State_Sunken, background, false},  // disabled
  };
  for (const Case& c : cases) {
    QImage image(20, 20, QImage::Format_ARGB32);
    image.fill(background);
    QStyleOptionToolButton option;
    option.initFrom(pin);
    option.rect = image.rect();
    // Replaces the state that initFrom read from the real button, which would otherwise be the
    // same in every case.
    option.state = c.state;
    {
      QPainter p(&image);
      look.drawComplexControl(QStyle::CC_ToolButton, &option, &p, pin);
    }
    // The middle shows the fill, and x 0 the frame on the left edge. The state is printed on
    // failure to tell which case it was.
    EXPECT_EQ(image.pixel(10, 10), c.inside.rgb()) << int(c.state);
    EXPECT_EQ(image.pixel(0, 10), (c.framed ? frame : background).rgb()) << int(c.state);
  }
}

TEST_F(VisualManager, ATabCloseButtonGetsARoundHighlightWhenHot) {
  for (bool hot : {false, true}) {
    QImage image(24, 24, QImage::Format_ARGB32);
    image.fill(Qt::white);
    QStyleOption option;
    option.rect = image.rect();
    option.state = QStyle::State_Enabled | (hot ? QStyle::State_MouseOver : QStyle::State_None);
    {
      QPainter p(&image);
      // No widget is passed, so the button must be drawn from the option alone.
      look.drawPrimitive(QStyle::PE_IndicatorTabClose, &option, &p);
    }
    // Inside the circle, above the cross; the corner is never painted.
    EXPECT_EQ(image.pixelColor(12, 6), hot ? QColor(255, 231, 162) : QColor(Qt::white));
    EXPECT_EQ(image.pixelColor(1, 1), QColor(Qt::white));
    // The cross is drawn either way, black.
    EXPECT_LT(qGray(image.pixel(13, 12)), 100);
  }
}

TEST_F(VisualManager, TheChartTabStripLooksAsApproved) {
  QTabBar tabs;
  // A widget does not own the style it is given. The bar is destroyed at the end of the test body,
  // before the fixture's look, so the style outlives it.
  tabs.setStyle(&look);
  tabs.setDocumentMode(true);
  tabs.setTabsClosable(false);
  for (const char* name : {"Events", "Bar Chart 1", "Flag Chart", "+ New Chart"}) tabs.addTab(name);
  // An active tab with neighbours on both sides puts its two curved edges against inactive tabs in
  // the picture.
  tabs.setCurrentIndex(1);
  // The picture's size follows from the tabs alone, so a change of label font or tab width also
  // shows up against the golden image.
  tabs.resize(tabs.sizeHint());
  tabs.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&tabs));
  EXPECT_TRUE(MatchesGoldenWidget(tabs, std::string(KVN_TEST_DATA_DIR) + "/goldens/chart_tabs.png"));
}

}  // namespace
}  // namespace kvn::test
