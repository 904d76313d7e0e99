/*
 * Tests the page-based tab control, the tab bar with unselectable tabs and the search for the next
 * or previous tab stop. Pages are plain widgets whose window title becomes the tab's text; a
 * helper builds them with a combo box that can take the focus. Tests that move the focus first
 * show the dialog and wait until its window is active, because the focus widget is defined only
 * there. The tab stop search reads the current focus, so each check sets it just before the call.
 */
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QVBoxLayout>
#include <gtest/gtest.h>

#include "platform/afx/controls/CCustomTabCtrl.h"
#include "platform/afx/controls/CTabCtrlEx.h"
#include "platform/afx/controls/TabStops.h"
#include "testsupport/qt/QtTestApp.h"

using afx::CCustomTabCtrl;
using afx::CTabCtrlEx;
using afx::FindAdjacentTabStop;

namespace {

class TabControlsTest : public kvn::test::QtWidgetTest {};

// The page starts without a parent; AddPage() takes it into the tab control. When field is given,
// it receives the combo box so that a test can put the focus inside the page.
QWidget* MakePage(const QString& title, QWidget** field = nullptr) {
  auto* page = new QWidget;
  page->setWindowTitle(title);
  auto* layout = new QVBoxLayout(page);
  auto* combo = new QComboBox(page);
  combo->addItems({"one", "two", "three"});
  layout->addWidget(combo);
  if (field) *field = combo;
  return page;
}

// The ASSERT needs a function returning void, and its failure leaves just this helper, not the
// calling test.
void ShowActive(QWidget& w) {
  w.show();
  w.activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&w));
}

}  // namespace

TEST_F(TabControlsTest, PagesBecomeTabsAndOnlyOneIsShown) {
  QWidget dialog;
  auto* tabs = new CTabCtrlEx(&dialog);
  QWidget* general = MakePage("General");
  QWidget* dates = MakePage("Date");
  EXPECT_EQ(tabs->AddPage(general), 0);
  EXPECT_EQ(tabs->AddPage(dates), 1);
  EXPECT_EQ(tabs->Titles(), QStringList({"General", "Date"}));
  // Adding pages selects none of them: until SetActivePage() is called there is no active page.
  EXPECT_EQ(tabs->GetActivePage(), nullptr);
  tabs->resize(300, 200);
  dialog.show();
  tabs->SetActivePage(1);
  EXPECT_EQ(tabs->GetActivePage(), dates);
  EXPECT_TRUE(dates->isVisible());
  EXPECT_FALSE(general->isVisible());
  tabs->SetActivePage(7);  // out of range: the first page
  EXPECT_EQ(tabs->GetActiveIndex(), 0);
  tabs->SetActivePageByWindow(dates);
  EXPECT_EQ(tabs->GetActiveIndex(), 1);
  // A widget that is not one of the pages is treated like an index out of range and selects the
  // first page.
  QWidget stranger;
  tabs->SetActivePageByWindow(&stranger);
  EXPECT_EQ(tabs->GetActiveIndex(), 0);
  EXPECT_EQ(tabs->GetPage(2), nullptr);
  // A click on a tab shows its page.
  tabs->tabBar()->setCurrentIndex(1);
  EXPECT_EQ(tabs->GetActivePage(), dates);

  tabs->RemoveAllPages();
  EXPECT_EQ(tabs->GetPageCount(), 0);
  EXPECT_EQ(tabs->count(), 0);
  EXPECT_EQ(tabs->GetActiveIndex(), -1);
  // The pages are handed back to the dialog, hidden.
  EXPECT_EQ(dates->parentWidget(), &dialog);
  EXPECT_FALSE(dates->isVisible());
}

TEST_F(TabControlsTest, CtrlPageKeysWrapFromTheLastPageToTheFirstAndBack) {
  QWidget dialog;
  auto* layout = new QVBoxLayout(&dialog);
  auto* tabs = new CTabCtrlEx(&dialog);
  layout->addWidget(tabs);
  QWidget* field = nullptr;
  // Only page C hands out its combo box, the one on the last page, from which Page Down must wrap.
  for (const char* title : {"A", "B", "C"}) tabs->AddPage(MakePage(title, title[0] == 'C' ? &field : nullptr));
  ShowActive(dialog);
  tabs->SetActivePage(2);
  // The focus sits in a drop list, which would take Page Down for itself.
  field->setFocus();
  ASSERT_EQ(QApplication::focusWidget(), field);
  // The index goes from 2 to 0. The combo box must still stand at 0 afterwards, which shows that
  // the key was taken before the focused widget could use it.
  QTest::keyClick(field, Qt::Key_PageDown, Qt::ControlModifier);
  EXPECT_EQ(tabs->GetActiveIndex(), 0);
  EXPECT_EQ(static_cast<QComboBox*>(field)->currentIndex(), 0);
  // Page Up wraps the other way, from 0 to 2, and the next press is an ordinary step from 2 to 1.
  QTest::keyClick(tabs->GetActivePage(), Qt::Key_PageUp, Qt::ControlModifier);
  EXPECT_EQ(tabs->GetActiveIndex(), 2);
  QTest::keyClick(tabs->GetActivePage(), Qt::Key_PageUp, Qt::ControlModifier);
  EXPECT_EQ(tabs->GetActiveIndex(), 1);
}

TEST_F(TabControlsTest, ATabMarkedUnselectableIgnoresTheMouse) {
  CCustomTabCtrl bar;
  bar.addTab("Open");
  bar.addTab("Locked");
  bar.addTab("Also open");
  bar.SetTabSelectable(1, false);
  bar.show();
  QCoreApplication::processEvents();
  QTest::mouseClick(&bar, Qt::LeftButton, {}, bar.tabRect(1).center());
  // QTabBar makes the first tab added the current one, so index 0 means that the click changed
  // nothing.
  EXPECT_EQ(bar.currentIndex(), 0);
  QTest::mouseClick(&bar, Qt::LeftButton, {}, bar.tabRect(2).center());
  EXPECT_EQ(bar.currentIndex(), 2);
  // Selecting another tab leaves the mark in place; it holds until SetTabSelectable() lifts it.
  EXPECT_FALSE(bar.IsTabSelectable(1));
  bar.SetTabSelectable(1, true);
  QTest::mouseClick(&bar, Qt::LeftButton, {}, bar.tabRect(1).center());
  EXPECT_EQ(bar.currentIndex(), 1);
}

TEST_F(TabControlsTest, AdjacentTabStopsWrapBothWaysAndSkipWhatCannotTakeTheFocus) {
  QWidget dialog;
  auto* layout = new QVBoxLayout(&dialog);
  auto* first = new QLineEdit(&dialog);
  auto* hidden = new QLineEdit(&dialog);
  auto* disabled = new QCheckBox("off", &dialog);
  auto* middle = new QCheckBox("on", &dialog);
  auto* noTab = new QPushButton("click only", &dialog);
  auto* last = new QPushButton("OK", &dialog);
  // Qt's focus chain follows the order in which the widgets were created, which here matches the
  // order in the layout.
  for (QWidget* w : std::initializer_list<QWidget*>{first, hidden, disabled, middle, noTab, last}) layout->addWidget(w);
  hidden->hide();
  disabled->setEnabled(false);
  noTab->setFocusPolicy(Qt::ClickFocus);
  ShowActive(dialog);

  // Each step sets its own starting focus, so the steps do not depend on one another.
  struct Step {
    QWidget* focus;
    int mode;
    QWidget* expected;
  } steps[] = {
      {first, afx::kTabStopPrevious, last},  // wraps back from the first
      {first, afx::kTabStopNext, middle},    // skips the hidden and the disabled
      {middle, afx::kTabStopNext, last},     // skips the one that takes no Tab
      {last, afx::kTabStopNext, first},      // wraps on from the last
      {last, afx::kTabStopPrevious, middle},
  };
  for (const Step& s : steps) {
    s.focus->setFocus();
    EXPECT_EQ(FindAdjacentTabStop(s.mode, &dialog), s.expected)
        << s.focus->metaObject()->className() << " mode " << s.mode;
  }
  // Without a container there is nothing to search, and the result is null.
  EXPECT_EQ(FindAdjacentTabStop(1, nullptr), nullptr);
}

TEST_F(TabControlsTest, TheTabControlAroundTheFocusIsNoCandidate) {
  QWidget dialog;
  auto* layout = new QVBoxLayout(&dialog);
  auto* tabs = new CTabCtrlEx(&dialog);
  QWidget* field = nullptr;
  tabs->AddPage(MakePage("A", &field));
  auto* ok = new QPushButton("OK", &dialog);
  layout->addWidget(tabs);
  layout->addWidget(ok);
  ShowActive(dialog);
  // The page has to be shown first, since a widget on a hidden page cannot hold the focus.
  tabs->SetActivePage(0);
  field->setFocus();
  QWidget* next = FindAdjacentTabStop(afx::kTabStopNext, &dialog);
  EXPECT_NE(next, tabs);
  EXPECT_NE(next, field);
  // Both the button and the inner tab bar are valid stops; the test fixes only that the enclosing
  // control and the focused field are not returned.
  EXPECT_TRUE(next == ok || next == tabs->tabBar()) << (next ? next->metaObject()->className() : "none");
}
