/*
 * Drives the set-up dialog through its controls, as a user would, and checks the labels, the
 * recorded messages and the record afterwards. Most tests build a record with Letter or Custom,
 * open a dialog on it, change controls and then call accept or reject. SameRecord tells whether a
 * refused or cancelled dialog left the record alone, and Measurer stands in for the caller's chart
 * measuring. The last tests run the exported entry points, compare both forms with stored pictures
 * and look at what the built libraries link to.
 */
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>
#include <gtest/gtest.h>

#include <cstring>

#include "Folarium/setup/CPrintSetupDlg.h"
#include "Folarium/setup/PdfSetupEntry.h"
#include "platform/win/MessageBoxService.h"
#include "testsupport/qt/QtTestApp.h"

using Folarium::CPrintSetupDlg;
using Form = CPrintSetupDlg::Form;

namespace {

class PrintSetupDialogTest : public kvn::test::QtWidgetTest {
 protected:
  void SetUp() override {
    // The dialog copies the default locale when it is constructed, so this has to be set before a
    // test makes one. The expected texts, such as "15.00", depend on the decimal point.
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    kvn::ClearRecordedMessages();
  }
  void TearDown() override { QLocale::setDefault(QLocale::system()); }

  // Returns the texts as one vector, so a comparison also catches a second or missing message.
  static std::vector<std::string> Messages() {
    std::vector<std::string> texts;
    for (const kvn::RecordedMessage& m : kvn::RecordedMessages()) texts.push_back(m.text);
    return texts;
  }
};

// Letter portrait, half-inch margins, a 15 x 9 inch chart, inches.
PdfPageSettings Letter() {
  // Empty braces zero the fields not set below: portrait, no fit, no centring, no custom size and
  // a null callback.
  PdfPageSettings s{};
  s.paperId = 1;
  s.inches = 1;
  s.leftMargin = s.topMargin = s.rightMargin = s.bottomMargin = 0.5;
  s.chartWidth = 15;
  s.chartHeight = 9;
  s.pageNumbers = 1;
  return s;
}

PdfPageSettings Custom(double w, double h) {
  PdfPageSettings s = Letter();
  s.paperId = 256;
  s.customPaper = 1;
  s.customWidth = w;
  s.customHeight = h;
  return s;
}

// setText does not emit editingFinished, which Qt sends when the user presses Enter or leaves the
// field, so it is emitted by hand. Tests that call setText alone leave the entry for accept to
// deal with.
void Type(QLineEdit* edit, const QString& text) {
  edit->setText(text);
  Q_EMIT edit->editingFinished();
}

// Compares field by field, because padding bytes could differ between equal records. Exact
// equality suits the doubles, as an untouched value keeps its bits. A field added to the record
// must be added here too, or a change to it goes unnoticed.
bool SameRecord(const PdfPageSettings& a, const PdfPageSettings& b) {
  return a.landscape == b.landscape && a.paperId == b.paperId && a.customPaper == b.customPaper &&
         a.inches == b.inches && a.customWidth == b.customWidth && a.customHeight == b.customHeight &&
         a.leftMargin == b.leftMargin && a.topMargin == b.topMargin && a.rightMargin == b.rightMargin &&
         a.bottomMargin == b.bottomMargin && a.centerVertically == b.centerVertically &&
         a.centerHorizontally == b.centerHorizontally && a.fitToOnePage == b.fitToOnePage &&
         a.chartWidth == b.chartWidth && a.chartHeight == b.chartHeight && a.pageNumbers == b.pageNumbers &&
         a.remeasure == b.remeasure && a.remeasureContext == b.remeasureContext && a.headerWidth == b.headerWidth &&
         a.headerHeight == b.headerHeight;
}

int SelectPaper(CPrintSetupDlg& dialog, const char* name) {
  // findText gives -1 for a name that is not in the list, and setCurrentIndex(-1) then clears the
  // selection, so a misspelt name shows up only in the checks that follow.
  const int index = dialog.PaperList()->findText(name);
  dialog.PaperList()->setCurrentIndex(index);
  return index;
}

// What a re-measure was handed, and the size it answers.
struct Measurer {
  int calls = 0;
  PdfPageSettings seen{};
  static void Measure(PdfPageSettings* s, void* context) {
    auto* self = static_cast<Measurer*>(context);
    ++self->calls;
    // Copied before the answer is written, so seen holds exactly what the dialog handed over.
    self->seen = *s;
    // The width depends on the orientation, so a label still showing 6 after a switch to landscape
    // reveals a missing re-measure.
    s->chartWidth = s->landscape ? 20 : 6;
    s->chartHeight = 4;
  }
};

}  // namespace

// Letter less half-inch margins leaves 7.5 x 10, so a 15 x 9 chart needs two pages across and one
// down. Fitting scales it by 7.5 / 15 = 0.5, giving 7.50 x 4.50. Centimetres change the text (15 *
// 2.54 = 38.10) but not the page count. Custom 30 x 30 leaves 29 x 29, enough for one page.
TEST_F(PrintSetupDialogTest, OutputInformationGivesTheChartSizeAndThePageCount) {
  struct Case {
    const char* name;
    PdfPageSettings record;
    bool fit, centimetres;
    const char* dimensions;
    const char* pages;
  } cases[] = {
      {"15 x 9 on 7.5 x 10 without fit", Letter(), false, false, "15.00 x 9.00 inches", "2 x 1 pages"},
      {"fitted onto one page", Letter(), true, false, "7.50 x 4.50 inches", "1 page"},
      {"in centimetres", Letter(), false, true, "38.10 x 22.86 cm", "2 x 1 pages"},
      {"a chart that fits", Custom(30, 30), false, false, "15.00 x 9.00 inches", "1 page"},
  };
  for (Case& c : cases) {
    c.record.fitToOnePage = c.fit;
    c.record.inches = !c.centimetres;
    CPrintSetupDlg dialog(c.record, Form::PrintSetup);
    EXPECT_EQ(dialog.DimensionsLabel()->text().toStdString(), c.dimensions) << c.name;
    EXPECT_EQ(dialog.PagesLabel()->text().toStdString(), c.pages) << c.name;
  }
}

// The whole text has to be a number, but it may have decimals: " 12.5 " passes with its blanks,
// "12abc" does not. The upper limit holds in inches, after conversion: 508 cm comes to just under
// 200 and passes, while 509 cm is about 200.39 and fails. "1,5" fails because the comma is no
// decimal sign in the US locale.
TEST_F(PrintSetupDialogTest, CustomSizeMustBeAboveZeroAndAtMost200InchesAndAWholeNumber) {
  struct Case {
    const char* text;
    bool centimetres;
    bool accepted;
    double inches;
  } cases[] = {
      {"200", false, true, 200},           {"200.01", false, false, 0},
      {"508", true, true, 508 * 0.393700787}, {"509", true, false, 0},
      {"0", false, false, 0},              {"-3", false, false, 0},
      {"12abc", false, false, 0},          {"", false, false, 0},
      {" 12.5 ", false, true, 12.5},       {"1,5", false, false, 0},
  };
  for (const Case& c : cases) {
    PdfPageSettings record = Custom(20, 10);
    record.inches = !c.centimetres;
    const PdfPageSettings before = record;
    CPrintSetupDlg dialog(record, Form::PrintSetup);
    dialog.CustomWidthEdit()->setText(c.text);
    // Cleared just before accept, so the checks below count only what OK reports.
    kvn::ClearRecordedMessages();
    dialog.accept();
    // A new QDialog has the result Rejected, so a refused accept still reads as Rejected here.
    EXPECT_EQ(dialog.result() == QDialog::Accepted, c.accepted) << c.text;
    if (c.accepted) {
      EXPECT_NEAR(record.customWidth, c.inches, 1e-9) << c.text;
      EXPECT_TRUE(Messages().empty()) << c.text;
    } else {
      EXPECT_TRUE(SameRecord(record, before)) << c.text;
      EXPECT_EQ(Messages(), std::vector<std::string>{CPrintSetupDlg::kCustomSizeMessage}) << c.text;
      EXPECT_EQ(kvn::RecordedMessages().front().caption, "Print Setup - Error");
    }
  }
}

// The page is 8.5 x 11. Both pair cases meet the limit exactly, 4 + 4.5 = 8.5 and 5 + 6 = 11, so
// margins that leave no room at all are already refused. A left margin of 8.5 also breaks the pair
// rule with its neighbour's 0.5, yet the single-margin message is expected, so that check has to
// come first.
TEST_F(PrintSetupDialogTest, MarginsAreNumbersOfZeroOrMoreThatLeaveRoomOnThePage) {
  struct Case {
    const char* name;
    const char* left;
    const char* top;
    const char* right;
    const char* bottom;
    const char* message;  // null: accepted
  } cases[] = {
      {"zero margins", "0", "0", "0", "0", nullptr},
      {"not a number", "abc", "0.5", "0.5", "0.5", CPrintSetupDlg::kMarginsNotNumbers},
      {"trailing junk", "0.5", "1in", "0.5", "0.5", CPrintSetupDlg::kMarginsNotNumbers},
      {"negative", "0.5", "-1", "0.5", "0.5", CPrintSetupDlg::kMarginsNegative},
      {"left as wide as the page", "8.5", "0.5", "0.5", "0.5", CPrintSetupDlg::kMarginWidth},
      {"bottom as high as the page", "0.5", "0.5", "0.5", "11", CPrintSetupDlg::kMarginHeight},
      {"left and right fill the width", "4", "0.5", "4.5", "0.5", CPrintSetupDlg::kMarginsTogetherWidth},
      {"top and bottom exceed the height", "0.5", "5", "0.5", "6", CPrintSetupDlg::kMarginsTogetherHeight},
  };
  for (const Case& c : cases) {
    PdfPageSettings record = Letter();
    const PdfPageSettings before = record;
    CPrintSetupDlg dialog(record, Form::PrintSetup);
    // Same order as the index of MarginEdit: left, top, right, bottom.
    const char* texts[] = {c.left, c.top, c.right, c.bottom};
    for (int side = 0; side < 4; ++side) dialog.MarginEdit(side)->setText(texts[side]);
    kvn::ClearRecordedMessages();
    dialog.accept();
    if (!c.message) {
      EXPECT_EQ(dialog.result(), QDialog::Accepted) << c.name;
      // The record started at 0.5, so a zero shows that the typed value was stored.
      EXPECT_EQ(record.leftMargin, 0) << c.name;
      EXPECT_TRUE(Messages().empty()) << c.name;
    } else {
      EXPECT_NE(dialog.result(), QDialog::Accepted) << c.name;
      EXPECT_EQ(Messages(), std::vector<std::string>{c.message}) << c.name;
      EXPECT_TRUE(SameRecord(record, before)) << c.name;
    }
  }
}

TEST_F(PrintSetupDialogTest, CancelLeavesTheRecordAsItWas) {
  PdfPageSettings record = Letter();
  const PdfPageSettings before = record;
  CPrintSetupDlg dialog(record, Form::PrintSetup);
  Type(dialog.MarginEdit(0), "1.25");
  dialog.CustomWidthEdit()->setText("0");  // also a field that would fail
  dialog.LandscapeButton()->click();
  // Rejecting runs no checks: the zero width above must not bring up a message or keep the dialog
  // open.
  dialog.reject();
  EXPECT_EQ(dialog.result(), QDialog::Rejected);
  EXPECT_TRUE(SameRecord(record, before));
  EXPECT_TRUE(Messages().empty());
}

TEST_F(PrintSetupDialogTest, OkStoresTheChoicesAndLeavesTheRestOfTheRecord) {
  PdfPageSettings record = Letter();
  Measurer measurer;
  record.remeasure = &Measurer::Measure;
  record.remeasureContext = &measurer;
  // A value other than zero, so that overwriting the band size would show.
  record.headerWidth = 3;
  CPrintSetupDlg dialog(record, Form::PrintSetup);
  dialog.LandscapeButton()->click();
  SelectPaper(dialog, "A4");
  dialog.CentimetresButton()->click();
  // Switching the unit rewrites the fields: 0.5 inch becomes 1.27 cm.
  EXPECT_EQ(dialog.MarginEdit(0)->text(), "1.27");
  Type(dialog.MarginEdit(1), "2.54");
  dialog.CentreBox()->click();
  dialog.accept();
  ASSERT_EQ(dialog.result(), QDialog::Accepted);
  EXPECT_EQ(record.landscape, 1);
  EXPECT_EQ(record.paperId, 9);
  EXPECT_EQ(record.inches, 0);
  // Typed as 2.54 cm and stored in inches. The factor 0.393700787 is rounded, so the result falls
  // just short of 1 and needs a tolerance.
  EXPECT_NEAR(record.topMargin, 1.0, 1e-6);
  EXPECT_NEAR(record.leftMargin, 0.5, 1e-6);
  EXPECT_EQ(record.centerVertically, 1);
  EXPECT_EQ(record.centerHorizontally, 1);
  // A paper of the table keeps no custom size; the measured size, the
  // page numbers, the band and the callback are the caller's.
  EXPECT_EQ(record.customWidth, 0);
  // Measure answers 20 for landscape, yet 15 stays: the callback works on another record, and
  // Store does not write the chart size.
  EXPECT_EQ(record.chartWidth, 15);
  EXPECT_EQ(record.pageNumbers, 1);
  EXPECT_EQ(record.headerWidth, 3);
  EXPECT_EQ(record.remeasureContext, &measurer);
}

TEST_F(PrintSetupDialogTest, ReMeasuringHandsTheChoicesOverAndShowsTheNewSize) {
  PdfPageSettings record = Letter();
  Measurer measurer;
  record.remeasure = &Measurer::Measure;
  record.remeasureContext = &measurer;
  CPrintSetupDlg dialog(record, Form::PrintSetup);
  // The constructor has to measure at least once; how often it does so is left open.
  EXPECT_GE(measurer.calls, 1);
  EXPECT_EQ(dialog.DimensionsLabel()->text(), "6.00 x 4.00 inches");
  dialog.LandscapeButton()->click();
  // The callback sees the dialog's choices and none of the measured values.
  EXPECT_EQ(measurer.seen.landscape, 1);
  EXPECT_EQ(measurer.seen.paperId, 1);
  EXPECT_EQ(measurer.seen.chartWidth, 0);
  EXPECT_EQ(measurer.seen.pageNumbers, 0);
  EXPECT_EQ(measurer.seen.remeasure, nullptr);
  EXPECT_DOUBLE_EQ(measurer.seen.leftMargin, 0.5);
  EXPECT_EQ(dialog.DimensionsLabel()->text(), "20.00 x 4.00 inches");
  // Landscape Letter less its margins is 10 x 7.5, so a width of 20 fills two pages exactly and
  // must not round up to a third.
  EXPECT_EQ(dialog.PagesLabel()->text(), "2 x 1 pages");
}

TEST_F(PrintSetupDialogTest, CustomSizeIsEditableOnlyForTheCustomPaperAndStartsAtTheChartSize) {
  PdfPageSettings record = Letter();
  CPrintSetupDlg dialog(record, Form::PrintSetup);
  EXPECT_TRUE(dialog.CustomWidthEdit()->isReadOnly());
  EXPECT_EQ(dialog.CustomWidthEdit()->text(), "0.00");
  SelectPaper(dialog, "Custom");
  EXPECT_FALSE(dialog.CustomWidthEdit()->isReadOnly());
  EXPECT_EQ(dialog.CustomWidthEdit()->text(), "16.00");   // 15 + 0.5 + 0.5
  EXPECT_EQ(dialog.CustomHeightEdit()->text(), "10.00");  // 9 + 0.5 + 0.5
  // The page of 16 x 10 less the margins is exactly the 15 x 9 chart, so an exact fit has to count
  // as one page.
  EXPECT_EQ(dialog.PagesLabel()->text(), "1 page");
  SelectPaper(dialog, "Legal");
  EXPECT_TRUE(dialog.CustomHeightEdit()->isReadOnly());
  // The list is sorted by name.
  EXPECT_EQ(dialog.PaperList()->itemText(0), "10x11");
  EXPECT_EQ(dialog.PaperList()->count(), 41);
}

TEST_F(PrintSetupDialogTest, PageLayoutHidesBothLowerGroupsAndMovesTheButtonsUp) {
  PdfPageSettings a = Letter(), b = Letter();
  CPrintSetupDlg full(a, Form::PrintSetup);
  CPrintSetupDlg layout(b, Form::PageLayout);
  full.show();
  layout.show();
  // Both dialogs must be shown and laid out first. Before that isVisible is false for any child,
  // so the hidden-group checks would prove nothing, and the heights would not be settled.
  QCoreApplication::processEvents();
  EXPECT_EQ(full.windowTitle(), "PDF Setup");
  EXPECT_EQ(layout.windowTitle(), "Page Layout");
  EXPECT_TRUE(full.OutputGroup()->isVisible());
  EXPECT_FALSE(layout.LayoutGroup()->isVisible());
  EXPECT_FALSE(layout.OutputGroup()->isVisible());
  const int lowered = full.height() - layout.height();
  EXPECT_GE(lowered, full.OutputGroup()->height());
  // mapTo gives the position within the dialog itself, however deeply the button is nested.
  const int okFull = full.OkButton()->mapTo(&full, QPoint(0, 0)).y();
  const int okLayout = layout.OkButton()->mapTo(&layout, QPoint(0, 0)).y();
  // The button rises by exactly the height the dialog loses, so its distance from the bottom edge
  // is the same in both forms.
  EXPECT_EQ(okFull - okLayout, lowered);
}

TEST_F(PrintSetupDialogTest, TheEntryPointsRunTheDialogModallyAndAnswerOkOrCancel) {
  EXPECT_EQ(displayPDFPrintSetup(nullptr, nullptr), -1);
  struct Case {
    PdfSetupDialogFn run;
    bool ok;
    int expected;
    const char* caption;
  } cases[] = {
      {displayPDFPrintSetup, true, 0, "PDF Setup"},
      {displayPDFPrintSetup, false, 1, "PDF Setup"},
      {displayPDFPageSetup, true, 0, "Page Layout"},
  };
  for (const Case& c : cases) {
    PdfPageSettings record = Letter();
    QString seenCaption;
    // The entry point blocks inside exec, so the user's part is queued beforehand; the dialog's
    // own event loop then runs it. The caption is copied there because the dialog no longer exists
    // once the call returns.
    QTimer::singleShot(0, [&] {
      auto* dialog = dynamic_cast<CPrintSetupDlg*>(QApplication::activeModalWidget());
      if (!dialog) return;
      seenCaption = dialog->windowTitle();
      dialog->LandscapeButton()->click();
      (c.ok ? dialog->OkButton() : dialog->CancelButton())->click();
    });
    EXPECT_EQ(c.run(&record, nullptr), c.expected) << c.caption;
    EXPECT_EQ(seenCaption.toStdString(), c.caption);
    // Landscape was clicked in each case, so only the button pressed decides whether the record
    // changes.
    EXPECT_EQ(record.landscape, c.ok ? 1 : 0) << c.caption;
  }
}

TEST_F(PrintSetupDialogTest, BothFormsLookApproved) {
  // The name picks the stored picture, for example golden/pdf_setup.png, so each form is compared
  // with its own.
  for (auto [form, name] : {std::pair{Form::PrintSetup, "pdf_setup"}, std::pair{Form::PageLayout, "page_layout"}}) {
    PdfPageSettings record = Letter();
    CPrintSetupDlg dialog(record, form);
    dialog.show();
    QCoreApplication::processEvents();
    EXPECT_TRUE(kvn::test::MatchesGoldenWidget(dialog, std::string(KVN_TEST_DATA_DIR) + "/golden/" + name + ".png"));
  }
}

// Uses ldd, which also lists indirect dependencies, so Qt pulled in through another library would
// be found too. No widget is made, hence a plain TEST without the fixture.
TEST(PdfWriterLinks, TheWriterLoadsNoQtAndTheDialogLibraryDoes) {
  const auto needs = [](const char* file) {
    QProcess ldd;
    ldd.start("ldd", {QString(KVN_BINARY_DIR) + "/bin/" + file});
    EXPECT_TRUE(ldd.waitForFinished(30000)) << file;
    return QString::fromLocal8Bit(ldd.readAllStandardOutput());
  };
  const QString writer = needs("libfolarium.so");
  // Guards the next check: if ldd failed and printed nothing, the absence of libQt6 would pass
  // without meaning anything.
  ASSERT_TRUE(writer.contains("libPenrune")) << writer.toStdString();
  EXPECT_FALSE(writer.contains("libQt6")) << writer.toStdString();
  EXPECT_TRUE(needs("libfolariumsetup.so").contains("libQt6Widgets"));
}
