// Balloons and delayed tips: where a balloon opens beside its anchor, how
// wide it is, what its check box and clicks do, and how the show and hide
// delays cancel each other.
#include <QApplication>
#include <QCheckBox>
#include <QMouseEvent>
#include <QTest>
#include <QWidget>

#include <memory>

#include "kvnpro/views/balloons/CChartTipWindow.h"
#include "kvnpro/views/balloons/CPopupWindow.h"
#include "kvnpro/views/balloons/CTipWindow.h"
#include "testsupport/qt/QtTestApp.h"

namespace {

using kvn::views::CChartTipWindow;
using kvn::views::CPopupWindow;
using kvn::views::CTipWindow;

// Shows an 800 by 600 owner window and opens balloons and tips over it. ShowAt and ShowAfter take
// the anchor in screen coordinates, so tests write it in the owner's client coordinates and
// convert it with OnScreen; PlacedRect and PointerTip answer in client coordinates again.
// MakeBalloon gives a created balloon with its text set but not yet shown. Tips with delays run on
// timers, so their test has to let the event loop run, while the others call the window or send it
// mouse events directly. The owner belongs to the fixture and outlives the balloons made in a test
// body.
class Balloon : public kvn::test::QtWidgetTest {
 protected:
  void SetUp() override {
    owner = std::make_unique<QWidget>();
    owner->setGeometry(100, 100, 800, 600);
    owner->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(owner.get()));
  }
  // A rectangle of the owner's client area on the screen.
  QRect OnScreen(const QRect& r) const { return QRect(owner->mapToGlobal(r.topLeft()), r.size()); }
  std::unique_ptr<CPopupWindow> MakeBalloon(const std::string& text) {
    auto b = std::make_unique<CPopupWindow>();
    // EXPECT rather than ASSERT, because a fatal assertion returns without a value and cannot be
    // used in a function that returns one.
    EXPECT_TRUE(b->CreatePopup("PopupWindow", owner.get(), QRect(), 7));
    b->SetText(text);
    return b;
  }
  std::unique_ptr<QWidget> owner;
};

// The usual place is right of the anchor and above it; each direction flips on its own when the
// owner lacks room there. The pointer touches the anchor's edge and the balloon reaches 10 pixels
// back past it: for the anchor at x 300, 20 wide, the tip is at 320 and the balloon starts at 310.
TEST_F(Balloon, OpensBesideItsAnchorWhereThereIsRoom) {
  struct Case {
    const char* where;
    QRect anchor;  // owner client coordinates
    bool toLeft;
    bool below;
  } cases[] = {
      {"middle low: right and above", QRect(300, 500, 20, 20), false, false},
      {"near the right edge: left", QRect(760, 500, 20, 20), true, false},
      {"near the top: below", QRect(300, 10, 20, 20), false, true},
      {"top right corner: left and below", QRect(770, 5, 20, 20), true, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.where);
    auto b = MakeBalloon("A balloon with a few words in it.");
    ASSERT_TRUE(b->ShowAt(OnScreen(c.anchor)));
    const QRect placed = b->PlacedRect();
    if (c.toLeft) {
      EXPECT_EQ(b->PointerTip().x(), c.anchor.left());
      // Only an upper limit, unlike the exact check on the other side: for the anchor at 760 the
      // right edge may not pass 770.
      EXPECT_LE(placed.right(), c.anchor.left() + 10);
    } else {
      EXPECT_EQ(b->PointerTip().x(), c.anchor.left() + c.anchor.width());
      EXPECT_EQ(placed.left(), c.anchor.left() + c.anchor.width() - 10);
    }
    if (c.below) {
      EXPECT_FALSE(b->PointerAtBottom());
      // Below, the balloon starts where the anchor ends: 10 + 20 = 30 for the third case. Above,
      // its lower edge meets the anchor's top, 500 for the first.
      EXPECT_EQ(placed.top(), c.anchor.top() + c.anchor.height());
    } else {
      EXPECT_TRUE(b->PointerAtBottom());
      EXPECT_EQ(placed.top() + placed.height(), c.anchor.top());
    }
    // Inside the owner, and where it says on the screen.
    EXPECT_TRUE(QRect(QPoint(0, 0), owner->size()).contains(placed)) << placed.x() << "," << placed.y();
    // The balloon's own geometry is in screen coordinates, so the client position has to be mapped
    // before comparing.
    EXPECT_EQ(b->geometry().topLeft(), owner->mapToGlobal(placed.topLeft()));
  }
}

TEST_F(Balloon, IsThreeAndAQuarterInchesWideOrItsOwnersWidth) {
  auto wide = MakeBalloon("Short.");
  EXPECT_EQ(wide->MaxTextWidth(), 312);  // 3.25 inches at 96 dots per inch
  // Even a single short word gets the full text width, with a margin on both sides; the width does
  // not shrink to fit the text.
  EXPECT_EQ(wide->width(), 312 + 2 * CPopupWindow::kMargin);
  auto longer = MakeBalloon(std::string(400, 'w') + " and more words to wrap over several lines");
  EXPECT_EQ(longer->MaxTextWidth(), 312);
  EXPECT_GT(longer->height(), wide->height());

  // The limit is the smaller of 312 and the owner's width, so a 200 pixel owner gives 200. That is
  // the text alone; with margins the balloon would be wider than its owner, which is why ShowAt
  // has to bring it back to 200 or less.
  owner->resize(200, 300);
  auto narrow = MakeBalloon("Short.");
  EXPECT_EQ(narrow->MaxTextWidth(), 200);
  // Shown, it is kept inside its owner's width.
  ASSERT_TRUE(narrow->ShowAt(OnScreen(QRect(90, 200, 10, 10))));
  EXPECT_LE(narrow->PlacedRect().width(), 200);
  EXPECT_GE(narrow->PlacedRect().left(), 0);
}

// Emptying the text closes a balloon that is open, and ShowAt then returns false instead of
// opening an empty frame.
TEST_F(Balloon, AnEmptyTextHidesIt) {
  auto b = MakeBalloon("Something to say.");
  ASSERT_TRUE(b->ShowAt(OnScreen(QRect(300, 300, 10, 10))));
  b->SetText("");
  EXPECT_FALSE(b->isVisible());
  // Nothing to say is never shown.
  EXPECT_FALSE(b->ShowAt(OnScreen(QRect(310, 300, 10, 10))));
}

TEST_F(Balloon, ItsCheckBoxLabelTogglesTheBoxAndKeepsTheBalloonOpen) {
  auto b = MakeBalloon("Help on the dates.");
  std::vector<bool> told;
  b->SetCheckBoxLabel("Don't show again");
  b->SetCheckBoxCallback([&](bool checked) { told.push_back(checked); });
  ASSERT_NE(b->CheckBox(), nullptr);
  ASSERT_TRUE(b->ShowAt(OnScreen(QRect(300, 300, 10, 10))));
  const QRect block = b->CheckBoxBlock();
  ASSERT_FALSE(block.isEmpty());
  EXPECT_TRUE(b->TextRect().bottom() < block.top());
  // 20 pixels past the box's width, so the click falls on the label. It is sent to the balloon,
  // not to the check box, and the balloon itself has to pass it on as a toggle.
  const QPoint label(block.left() + b->CheckBox()->width() + 20, block.center().y());
  QTest::mouseClick(b.get(), Qt::LeftButton, {}, label);
  EXPECT_TRUE(b->IsChecked());
  EXPECT_TRUE(b->isVisible());
  QTest::mouseClick(b.get(), Qt::LeftButton, {}, label);
  EXPECT_FALSE(b->IsChecked());
  // The callback receives the new state, once per toggle.
  EXPECT_EQ(told, (std::vector<bool>{true, false}));
  // A click on the text closes it.
  QTest::mouseClick(b.get(), Qt::LeftButton, {}, b->TextRect().center());
  EXPECT_FALSE(b->isVisible());
  // An empty label takes the box away.
  b->SetCheckBoxLabel("");
  EXPECT_EQ(b->CheckBox(), nullptr);
  EXPECT_TRUE(b->CheckBoxBlock().isEmpty());
}

TEST_F(Balloon, ItsCloseBoxLightsUnderThePointer) {
  auto b = MakeBalloon("Help on a column.");
  b->SetHasCloseBox(true);
  ASSERT_TRUE(b->ShowAt(OnScreen(QRect(300, 300, 10, 10))));
  const QRect hot = b->CloseBoxHotArea();
  EXPECT_TRUE(b->CloseBox().contains(hot));
  EXPECT_GE(b->TextRect().top(), b->CloseBox().bottom());
  auto moveTo = [&](QPoint at) {
    // The move event is built by hand and sent straight to the balloon, so the result does not
    // depend on where the real pointer is.
    QMouseEvent move(QEvent::MouseMove, at, b->mapToGlobal(at), Qt::NoButton, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(b.get(), &move);
  };
  moveTo(hot.center());
  EXPECT_TRUE(b->IsCloseBoxHot());
  moveTo(b->TextRect().center());
  EXPECT_FALSE(b->IsCloseBoxHot());
}

// Whichever delay ends first cancels the other. With a show after 80 ms and a hide after 20 ms the
// tip never opens; with a show after 20 ms and a hide after 150 ms it opens and stays, because
// showing dropped the pending hide.
TEST_F(Balloon, ATipAskedToShowAndThenHiddenIsNeverShown) {
  struct Case {
    const char* what;
    int showDelay;
    int hideDelay;  // -1: no hide asked
    bool shownAtEnd;
  } cases[] = {
      {"hidden at once", 40, 0, false},
      {"a hide that ends first", 80, 20, false},
      {"a show that ends first cancels the hide", 20, 150, true},
      {"shown without delay", 0, -1, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    CTipWindow tip;
    ASSERT_TRUE(tip.Create(owner.get(), 3025));
    tip.SetText("Event: the fall of the wall");
    int shows = 0;
    tip.ShowAfter(OnScreen(QRect(200, 300, 10, 10)), c.showDelay);
    if (c.hideDelay >= 0) tip.HideAfter(c.hideDelay);
    // Long enough for every delay of the case to run out.
    for (int waited = 0; waited < 250; waited += 10) {
      QTest::qWait(10);
      if (tip.isVisible()) ++shows;
    }
    EXPECT_EQ(tip.isVisible(), c.shownAtEnd);
    if (!c.shownAtEnd) {
      EXPECT_EQ(shows, 0);
    }
    // No timer may be left running, whichever of the two won.
    EXPECT_FALSE(tip.IsShowPending());
    EXPECT_FALSE(tip.IsHidePending());
    tip.Destroy();
    EXPECT_FALSE(tip.isVisible());
  }
}

TEST_F(Balloon, TextsAreShownAsTheyAreNeverAsMarkup) {
  // The same text drawn twice: the markup is drawn as characters, so the
  // balloon with the tags holds more ink than the one without.
  CChartTipWindow plain, tagged;
  ASSERT_TRUE(plain.Create(owner.get(), 1));
  ASSERT_TRUE(tagged.Create(owner.get(), 2));
  plain.SetText("bold");
  tagged.SetText("<b>bold</b>");
  // Counts the fully opaque, dark pixels inside the text rectangle, which leaves out the light
  // background and the frame around it.
  auto ink = [](CChartTipWindow& w) {
    const QImage img = w.grab().toImage().convertToFormat(QImage::Format_ARGB32);
    const QRect text = w.TextRect();
    long dark = 0;
    for (int y = text.top(); y <= text.bottom(); ++y)
      for (int x = text.left(); x <= text.right(); ++x)
        if (qAlpha(img.pixel(x, y)) == 255 && qGray(img.pixel(x, y)) < 160) ++dark;
    return dark;
  };
  // Drawn literally, the tagged text has 11 characters against 4. Read as markup it would be the
  // same four letters in bold, which should not double the ink; the factor of two tells these
  // apart.
  EXPECT_GT(ink(tagged), ink(plain) * 2);
}

TEST_F(Balloon, ChartTipLooksAsApproved) {
  CChartTipWindow tip;
  ASSERT_TRUE(tip.Create(owner.get(), 3025));
  tip.SetSecondText("Fall of the Berlin Wall");
  tip.SetText("9 Nov 1989\nThe border opens & crowds cross.");
  tip.SetCheckBoxLabel("Don't show again");
  tip.SetHasCloseBox(true);
  ASSERT_TRUE(tip.ShowAt(OnScreen(QRect(300, 400, 10, 10))));
  EXPECT_EQ(tip.BackgroundColour(), QColor(255, 255, 240));
  EXPECT_EQ(tip.TextColour(), QColor(60, 60, 60));
  EXPECT_EQ(tip.LargeFont().pointSize(), tip.MediumFont().pointSize() + 1);
  EXPECT_TRUE(tip.LargeBoldFont().bold());
  EXPECT_TRUE(kvn::test::MatchesGoldenWidget(tip, std::string(KVN_TEST_DATA_DIR) + "/goldens/chart_tip.png"));
}

}  // namespace
