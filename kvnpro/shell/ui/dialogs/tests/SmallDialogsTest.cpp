/*
 * Drives the small modal dialogs in two ways. Some tests build a dialog and call accept on it
 * directly. Others go through a Run function, which holds the test until the dialog closes, so
 * WhenShown has to queue the user's steps beforehand. Those tests expect 0 on OK and, where they
 * also cancel, 1 with the caller's value left as it was. Complaints about bad input are read back
 * from the recorded messages, which one test clears between two attempts.
 */
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QTimer>

#include "kvnpro/shell/ui/dialogs/CDateRangeDialog.h"
#include "kvnpro/shell/ui/dialogs/CDlgWindows.h"
#include "kvnpro/shell/ui/dialogs/CPublishImageSizeDlg.h"
#include "kvnpro/shell/ui/dialogs/CTimescaleDateDialog.h"
#include "kvnpro/shell/ui/dialogs/NameDialogs.h"
#include "kvnpro/shell/ui/dialogs/tests/DialogTestSupport.h"

using namespace kvn::ui;

namespace {

class SmallDialogsTest : public kvn::test::DialogTest {};

// Runs the test's steps on the modal dialog once it is up. Steps that
// leave it open fail the test instead of hanging it.
template <class Dialog, class Steps>
void WhenShown(Steps steps) {
  // A zero timer fires only once an event loop runs, so WhenShown must be called before the Run
  // function that opens the dialog. The steps are captured by copy because WhenShown has returned
  // by then. Whatever the steps themselves capture by reference must live until Run returns.
  QTimer::singleShot(0, [steps] {
    auto* dialog = dynamic_cast<Dialog*>(QApplication::activeModalWidget());
    // A dialog of another kind is rejected here so that its modal loop ends and the test can go on
    // to report the failure.
    if (!dialog) {
      ADD_FAILURE() << "no dialog of the expected kind is open";
      if (auto* other = qobject_cast<QDialog*>(QApplication::activeModalWidget())) other->reject();
      return;
    }
    QCoreApplication::processEvents();  // laid out and painted once
    steps(*dialog);
    // Accepting or rejecting hides a dialog, so one that is still visible was never finished by
    // the steps.
    if (dialog->isVisible()) {
      ADD_FAILURE() << "the steps left the dialog open";
      dialog->reject();
    }
  });
}

// Only the byte counts vary between tests; the pixel dimensions are fixed. A full count of 0 means
// the original size is not on offer.
ImageSizeChoices Sizes(std::uint64_t full, std::uint64_t medium, std::uint64_t small) {
  ImageSizeChoices s;
  s.full = {4000, 3000, full};
  s.medium = {2000, 1500, medium};
  s.small = {1000, 750, small};
  return s;
}

}  // namespace

// The count is divided by 1024 per unit and shown with one decimal: 1536 / 1024 gives 1.5 KB.
// Kilobytes are the smallest unit, so 1023 bytes round up to 1.0 KB, and 0 gives an empty text.
TEST_F(SmallDialogsTest, FileSizesAreToldInTheLargestFittingUnit) {
  struct Case {
    std::uint64_t bytes;
    const char* text;
  } cases[] = {
      {0, ""},
      {1536, "1.5 KB"},
      {1023, "1.0 KB"},
      {5ull * 1024 * 1024, "5.0 MB"},
      {3ull << 30, "3.0 GB"},
      {2ull << 40, "2.0 TB"},  // beyond gigabytes the count goes on
  };
  for (const Case& c : cases) EXPECT_EQ(CPublishImageSizeDlg::SizeText(c.bytes).toStdString(), c.text) << c.bytes;
}

TEST_F(SmallDialogsTest, APictureTooLargeForItsFullSizeOffersOnlyTheOthers) {
  // With a full count of 0 the first option is disabled and loses its size in brackets, and the
  // check mark falls to Medium. The description also drops its sentence about the current size.
  CPublishImageSizeDlg dialog(Sizes(0, 5ull * 1024 * 1024, 1536), 0);
  EXPECT_FALSE(dialog.Option(0)->isEnabled());
  EXPECT_EQ(dialog.Option(0)->text(), "Original");
  EXPECT_EQ(dialog.Option(1)->text(), "Medium (5.0 MB)");
  EXPECT_TRUE(dialog.Option(1)->isChecked());
  EXPECT_FALSE(dialog.Note()->isHidden());
  EXPECT_EQ(dialog.Description()->text(), "You can reduce its size by scaling the image to one of the sizes below.");
  dialog.Option(2)->setChecked(true);
  dialog.accept();
  EXPECT_EQ(dialog.Choice(), 2);

  // The options are numbered 0 to 2, so 7 can't come from the dialog. Reading 0 afterwards proves
  // that OK wrote the choice, and reading 7 after the cancel proves that nothing was written.
  int choice = 7;
  WhenShown<CPublishImageSizeDlg>([](CPublishImageSizeDlg& d) {
    EXPECT_TRUE(d.Note()->isHidden());
    EXPECT_EQ(d.Description()->text(),
              "This image is 1.5 KB. You can reduce its size by scaling the image to one of the sizes below.");
    d.OkButton()->click();
  });
  EXPECT_EQ(RunPublishImageSizeDialog(nullptr, Sizes(1536, 1024, 512), choice), 0);
  EXPECT_EQ(choice, 0);
  WhenShown<CPublishImageSizeDlg>([](CPublishImageSizeDlg& d) { d.reject(); });
  choice = 7;
  EXPECT_EQ(RunPublishImageSizeDialog(nullptr, Sizes(1536, 1024, 512), choice), 1);
  EXPECT_EQ(choice, 7);
}

TEST_F(SmallDialogsTest, TheUnitChosenIsStoredWithTheAutomaticChoice) {
  struct Case {
    const char* entry;
    int unit;
    bool automatic;
  } cases[] = {{"Hours", 6, false}, {"Auto Scale", 0, true}, {"Years", 1, false}, {"Seconds", 8, false}};
  // Each round starts from unit 3, which the list must show as "Months", so every expected result
  // is a real change. "Auto Scale" is stored as unit 0 together with the automatic flag, while the
  // named units clear that flag.
  for (const Case& c : cases) {
    DateRangeChoice choice;
    choice.unit = 3;
    choice.automaticUnit = false;
    WhenShown<CTimescaleDateDialog>([&c](CTimescaleDateDialog& d) {
      QComboBox* units = d.Page()->UnitList();
      EXPECT_EQ(units->currentText(), "Months");
      units->setCurrentIndex(units->findText(c.entry));
      d.Page()->LabelList()->setCurrentIndex(1);
      d.OkButton()->click();
    });
    ASSERT_EQ(RunTimescaleDialog(nullptr, choice), 0) << c.entry;
    EXPECT_EQ(choice.unit, c.unit) << c.entry;
    EXPECT_EQ(choice.automaticUnit, c.automatic) << c.entry;
    EXPECT_TRUE(choice.numericLabels);
  }
}

TEST_F(SmallDialogsTest, TypedDatesAreCheckedOnOkAndOnlyWhereTheyAreShown) {
  DateRangeChoice choice;
  CTimescaleDateDialog dialog(choice);
  CDateRangeDialog* page = dialog.Page();
  EXPECT_TRUE(page->StartEdit()->isHidden());
  page->StartList()->setCurrentIndex(1);
  // Qt emits activated only when a user picks an entry, not on setCurrentIndex, so the test has to
  // send it for the page to show or hide its edit.
  Q_EMIT page->StartList()->activated(1);
  EXPECT_FALSE(page->StartEdit()->isHidden());
  page->StartEdit()->setText("31 Foo 1865");
  dialog.accept();
  // No month is called "Foo", so accept reports one message and leaves the result as it was.
  EXPECT_NE(dialog.result(), QDialog::Accepted);
  EXPECT_EQ(Messages().size(), 1u);
  // Back to "My First Event": the hidden text is not in the way.
  page->StartList()->setCurrentIndex(0);
  Q_EMIT page->StartList()->activated(0);
  // Drops the message from the refused date, so that the check below sees only what the second
  // accept reports.
  kvn::ClearRecordedMessages();
  dialog.accept();
  EXPECT_EQ(dialog.result(), QDialog::Accepted);
  EXPECT_TRUE(Messages().empty());
  EXPECT_TRUE(page->Choice().startAutomatic);

  // A valid date becomes the start.
  CTimescaleDateDialog second(choice);
  second.Page()->StartList()->setCurrentIndex(1);
  Q_EMIT second.Page()->StartList()->activated(1);
  second.Page()->StartEdit()->setText("12 Mar 1865");
  second.Page()->EndList()->setCurrentIndex(1);
  Q_EMIT second.Page()->EndList()->activated(1);
  // A year on its own is accepted as a date; only the year is compared afterwards.
  second.Page()->EndEdit()->setText("1870");
  second.accept();
  ASSERT_EQ(second.result(), QDialog::Accepted);
  const DateRangeChoice& read = second.Page()->Choice();
  EXPECT_FALSE(read.startAutomatic);
  EXPECT_EQ(read.startDate.date, (BIGDATE{1865, 3, 12}));
  EXPECT_EQ(read.endDate.date.year, 1870);
  // The date written back into the edit is the date read.
  EXPECT_EQ(second.Page()->StartEdit()->text(), "12 Mar 1865");
}

TEST_F(SmallDialogsTest, ChronologiesLoseTheUnitRowAndVerticalChartsKeepOnlyTheLabels) {
  DateRangeChoice full;
  DateRangeChoice chronology;
  chronology.showUnitRow = false;
  DateRangeChoice vertical;
  vertical.labelsOnly = true;
  CTimescaleDateDialog a(full), b(chronology), c(vertical);
  // A child widget counts as visible only when its window is shown, so the dialogs must be shown
  // before isVisible or their laid-out heights mean anything.
  for (QDialog* d : {static_cast<QDialog*>(&a), static_cast<QDialog*>(&b), static_cast<QDialog*>(&c)}) d->show();
  QCoreApplication::processEvents();
  EXPECT_LT(b.height(), a.height());
  EXPECT_FALSE(b.Page()->UnitList()->isVisible());
  EXPECT_FALSE(b.Page()->LabelList()->isVisible());
  EXPECT_FALSE(c.Page()->UnitList()->isVisible());
  EXPECT_TRUE(c.Page()->LabelList()->isVisible());
  EXPECT_EQ(c.Page()->UnitLabel()->text(), "SHOW my timescale using");
  EXPECT_EQ(a.Page()->UnitLabel()->text(), "SHOW my timescale in");
  EXPECT_EQ(a.windowTitle(), "Timescale Options");
}

TEST_F(SmallDialogsTest, NameDialogsHandTheTextBackOnlyOnOk) {
  std::string name = "Battles";
  WhenShown<CCategoryNewRename>([](CCategoryNewRename& d) {
    // The markup must reach the window title as plain characters.
    EXPECT_EQ(d.windowTitle(), "Rename <b>Category</b>");
    d.Edit()->setText("Sieges & Battles");
    d.accept();
  });
  EXPECT_EQ(RunCategoryNameDialog(nullptr, "Rename <b>Category</b>", name), 0);
  EXPECT_EQ(name, "Sieges & Battles");
  WhenShown<CCategoryNewRename>([](CCategoryNewRename& d) {
    d.Edit()->setText("other");
    d.reject();
  });
  EXPECT_EQ(RunCategoryNameDialog(nullptr, "New Category", name), 1);
  EXPECT_EQ(name, "Sieges & Battles");

  std::string title = "The War Years";
  WhenShown<cEditCaptionDlg>([](cEditCaptionDlg& d) {
    // The text starts selected, ready to be typed over.
    EXPECT_EQ(d.Edit()->selectedText(), "The War Years");
    EXPECT_EQ(d.focusWidget(), d.Edit());
    // The keys replace the selected title, giving "Peace" and not the old text with "Peace" added.
    // Return then has to close the dialog as OK does, or WhenShown reports it as left open.
    QTest::keyClicks(d.Edit(), "Peace");
    QTest::keyClick(d.Edit(), Qt::Key_Return);
  });
  EXPECT_EQ(RunEditCaptionDialog(nullptr, "Chart Title", title), 0);
  EXPECT_EQ(title, "Peace");
}

TEST_F(SmallDialogsTest, TheWindowListActivatesTheChosenInstance) {
  // The second entry carries the flag for this program's own window and has angle brackets that
  // must be shown literally. The third has a 300-letter name.
  const std::vector<WindowListEntry> entries = {
      {"/home/user/Timelines/War.kvn4", 11, false},
      {"/home/user/Timelines/<Peace>.kvn4", 12, true},
      {"/home/user/" + std::string(300, 'x') + ".kvn4", 13, false},
  };
  std::vector<std::int64_t> activated;
  WhenShown<CDlgWindows>([](CDlgWindows& d) {
    EXPECT_EQ(d.List()->count(), 3);
    EXPECT_EQ(d.List()->currentRow(), 1);  // this program's own window
    EXPECT_EQ(d.List()->item(1)->text(), "/home/user/Timelines/<Peace>.kvn4");
    d.List()->setCurrentRow(0);
    // The click point is taken from the row's rectangle, which is in viewport coordinates, so the
    // events go to the viewport and not to the list itself.
    const QPoint onFirst(10, d.List()->visualItemRect(d.List()->item(0)).center().y());
    QTest::mouseClick(d.List()->viewport(), Qt::LeftButton, {}, onFirst);
    QTest::mouseDClick(d.List()->viewport(), Qt::LeftButton, {}, onFirst);
  });
  EXPECT_EQ(RunWindowListDialog(nullptr, entries, [&](const WindowListEntry& e) { activated.push_back(e.id); }), 0);
  EXPECT_EQ(activated, std::vector<std::int64_t>{11});
}

TEST_F(SmallDialogsTest, TheWindowListClosesWhenAnotherWindowIsChosen) {
  int activations = 0;
  CDlgWindows dialog({{"a.kvn4", 1, true}}, [&](const WindowListEntry&) { ++activations; });
  dialog.show();
  dialog.activateWindow();
  // Losing activation can only be observed after the dialog has really been active, so each window
  // is waited for in turn.
  ASSERT_TRUE(QTest::qWaitForWindowActive(&dialog));
  QWidget other;
  other.resize(100, 100);
  other.show();
  other.activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&other));
  EXPECT_FALSE(dialog.isVisible());
  // Closing this way counts as a cancel: the activation callback must not run.
  EXPECT_EQ(dialog.result(), QDialog::Rejected);
  EXPECT_EQ(activations, 0);
}
