/*
 * Drives the options dialog against a settings file and checks both what its pages show and what
 * OK writes. Most tests write an APP section, build the dialog, call Init to read the file, work
 * the controls, call accept and then read the file again. Others go through RunOptionsDialog, with
 * a timer that acts on the modal dialog, to cover the answers 0, 1 and -1. Message boxes are
 * recorded or answered by the shared test support, and the last test compares each page with a
 * stored picture.
 */
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTabBar>
#include <QTest>
#include <QTimer>

#include <filesystem>

#include "kvnpro/shell/ProfileFile.h"
#include "kvnpro/shell/ui/dialogs/CAppOptionsDlg.h"
#include "kvnpro/shell/ui/dialogs/CPropPagePrefChart.h"
#include "kvnpro/shell/ui/dialogs/CPropPagePrefDate.h"
#include "kvnpro/shell/ui/dialogs/CPropPagePrefGeneral.h"
#include "kvnpro/shell/ui/dialogs/CPropPagePrefPaths.h"
#include "kvnpro/shell/ui/dialogs/CPropPagePrefPresent.h"
#include "kvnpro/shell/ui/dialogs/tests/DialogTestSupport.h"
#include "platform/afx/controls/CTabCtrlEx.h"

using namespace kvn::ui;
using kvn::shell::GetProfileString;

namespace {

// The helpers read the settings file rather than the dialog's record, so they show what was really
// written.
class OptionsDialogTest : public kvn::test::DialogTest {
 protected:
  // The fallback text tells a key that is absent from one that is there with an empty value.
  std::string App(const char* key) const { return GetProfileString(ini, "APP", key, "<missing>"); }
  // The APP section as the file holds it, key by key.
  std::vector<std::pair<std::string, std::string>> AppSection(const std::string& path) const {
    // The pairs stay in the order the document lists its keys, so comparing two sections compares
    // that order too.
    const kvn::shell::ProfileDocument doc = kvn::shell::LoadProfile(path);
    std::vector<std::pair<std::string, std::string>> keys;
    for (const std::string& key : doc.Keys("APP")) keys.emplace_back(key, doc.Get("APP", key).value_or(""));
    return keys;
  }
};

}  // namespace

// Each template has to select its own entry, and OK must write the template back, not the text
// shown for it.
TEST_F(OptionsDialogTest, TimeFormsAreShownByTemplateAndWrittenBackUnchanged) {
  struct Case {
    const char* stored;
    const char* shown;
  } cases[] = {
      {"%#I(:)%M( )%p", "12:00 PM"},
      {"%#I(:)%M(:)%S( )%p", "12:00:00 PM"},
      {"%H(:)%M(:)%S", "24:00:00"},
      {"", "No Time"},
  };
  for (const Case& c : cases) {
    WriteIni(std::string("[APP]\nVER=20\nCHART_TIME_FORMAT=") + c.stored + "\n");
    CAppOptionsDlg dialog(kOptionsAllPages, {});
    ASSERT_TRUE(dialog.Init());
    // An empty value takes the default on reading; the test writes it in the record.
    if (!*c.stored) {
      CAppOptions empty = dialog.Record();
      empty.ChartTimeFormat.clear();
      // Only the page sees the empty format. The dialog's own record is unchanged, so the empty
      // value in the file can only come from the page's Store.
      dialog.Date()->Show(empty);
    }
    EXPECT_EQ(dialog.Date()->TimeForms()->currentText().toStdString(), c.shown) << c.stored;
    dialog.accept();
    EXPECT_EQ(App("CHART_TIME_FORMAT"), c.stored) << c.stored;
  }
}

TEST_F(OptionsDialogTest, ValuesWithoutAnEntryShowNoSelectionAndAreKept) {
  // Highlight 7 matches none of the data 2, 1 and 0, so the list has no selection and Store leaves
  // the 7 in the record. Unit 3 does have an entry and serves as the contrast.
  WriteIni("[APP]\nVER=20\nCHART_HIGHLIGHT=7\nTIMESCALE_UNIT=3\nCHART_DATE_FORMAT=%Y( )%b\n");
  CAppOptionsDlg dialog(kOptionsAllPages, {});
  ASSERT_TRUE(dialog.Init());
  EXPECT_EQ(dialog.Presentation()->Highlight()->currentIndex(), -1);
  EXPECT_EQ(dialog.Chart()->DefaultTimescale()->currentText(), "Months");
  EXPECT_EQ(dialog.Date()->DateForms()->currentIndex(), -1);
  dialog.accept();
  EXPECT_EQ(App("CHART_HIGHLIGHT"), "7");
  EXPECT_EQ(App("TIMESCALE_UNIT"), "3");
  EXPECT_EQ(App("CHART_DATE_FORMAT"), "%Y( )%b");
}

TEST_F(OptionsDialogTest, TheUnitListSpellsMinutesAndStoresTheUnitOfTheEntry) {
  CAppOptionsDlg dialog(kOptionsPageChart, {});
  ASSERT_TRUE(dialog.Init());
  QComboBox* units = dialog.Chart()->DefaultTimescale();
  ASSERT_EQ(units->count(), 9);
  EXPECT_EQ(units->itemText(7), "Minutes");
  // The entry is picked by its text, and what must reach the file is the unit number attached to
  // it, here 6.
  units->setCurrentIndex(units->findText("Hours"));
  dialog.accept();
  EXPECT_EQ(App("TIMESCALE_UNIT"), "6");
}

TEST_F(OptionsDialogTest, AnOlderThemeKindFindsItsNewerFileInTheThemeList) {
  const std::string folder = env.Root() + "/themes/";
  std::filesystem::create_directories(folder);
  // Both kinds of the Ocean file exist on disk, so the older path in the settings is still a valid
  // file.
  for (const char* name : {"Ocean.thm", "Ocean.thm4", "Forest.thm4", "Recent.thm4", "Default.thm4"})
    std::ofstream(folder + name) << "theme";
  WriteIni("[APP]\nVER=20\nDEFAULT_THEME=" + folder + "Ocean.thm\n");
  OptionsDialogContext context;
  // The list names only the newer Ocean file, so the stored path equals no entry and has to be
  // matched across the two endings. The flags left out for Forest and Ocean are false, which makes
  // these two the ones on offer.
  context.themes = {{"Built-in", folder + "Default.thm4", true, false},
                    {"Recent", folder + "Recent.thm4", false, true},
                    {"Forest", folder + "Forest.thm4"},
                    {"Ocean", folder + "Ocean.thm4"}};
  CAppOptionsDlg dialog(kOptionsPageChart, context);
  ASSERT_TRUE(dialog.Init());
  QComboBox* themes = dialog.Chart()->DefaultTheme();
  // The default and the recently used entries are not offered.
  ASSERT_EQ(themes->count(), 2);
  EXPECT_EQ(themes->currentText(), "Ocean");
  dialog.accept();
  // OK replaces the older path in the settings with the one of the entry found.
  EXPECT_EQ(App("DEFAULT_THEME"), folder + "Ocean.thm4");
}

TEST_F(OptionsDialogTest, TheTwoLabelBoxesActAsOneChoice) {
  WriteIni("[APP]\nVER=20\nEVENTS_ARE_TASKS=1\n");
  CAppOptionsDlg dialog(kOptionsAllPages, {});
  ASSERT_TRUE(dialog.Init());
  CPropPagePrefGeneral* general = dialog.General();
  ASSERT_TRUE(general->LabelAsTasks()->isChecked());
  EXPECT_FALSE(general->LabelAsEvents()->isChecked());
  // The chart page words its event choices as tasks.
  EXPECT_EQ(dialog.Chart()->CreateChartWith()->itemText(0), "all tasks");
  // The click on one box has to clear the other, as with radio buttons.
  general->LabelAsEvents()->click();
  EXPECT_FALSE(general->LabelAsTasks()->isChecked());
  general->LabelAsEvents()->click();  // clicking the checked one keeps it
  EXPECT_TRUE(general->LabelAsEvents()->isChecked());
  dialog.accept();
  EXPECT_EQ(App("EVENTS_ARE_TASKS"), "0");
}

// Four is the General bit alone.
TEST_F(OptionsDialogTest, AMaskOfFourShowsGeneralAloneAndOkStillWritesEveryKey) {
  WriteIni("[APP]\nVER=20\nCHART_HIGHLIGHT=1\nUSE_BCE=1\nFOOTER_TEXT=Mine\n");
  CAppOptionsDlg dialog(kOptionsPageGeneral, {});
  ASSERT_TRUE(dialog.Init());
  EXPECT_EQ(dialog.Tabs()->GetPageCount(), 1);
  EXPECT_EQ(dialog.Tabs()->tabText(0), "General");
  // A page outside the mask is not built, and its accessor gives null.
  EXPECT_EQ(dialog.Chart(), nullptr);
  dialog.General()->OpenLastUsedFile()->setChecked(true);
  dialog.accept();
  EXPECT_EQ(App("OPEN_LAST_USED_FILE"), "1");
  // No page shows these three, so their values must have come through the record read by Init.
  EXPECT_EQ(App("CHART_HIGHLIGHT"), "1");
  EXPECT_EQ(App("USE_BCE"), "1");
  EXPECT_EQ(App("FOOTER_TEXT"), "Mine");
  // These keys were not in the file before; finding them now shows that the whole record was
  // written and not just the changed key.
  for (const char* key : {"TIMESCALE_UNIT", "PRINT_MARGIN_BOTTOM", "CHART_DATE_FORMAT", "SHOW_LEGEND"})
    EXPECT_NE(App(key), "<missing>") << key;
}

TEST_F(OptionsDialogTest, OkWithoutChangesWritesBackWhatWasRead) {
  // 12 December: "%d/%m/%Y" and "%m/%d/%Y" write today alike, and the era
  // word is the second entry.
  const BIGDATE december{2023, 12, 12};
  // With this day both forms read 12/12/2023, so the entries cannot be told apart by text.
  BIGDATE::SetFixedToday(&december);
  WriteIni(
      "[APP]\nVER=20\nUSE_BCE=1\nCHART_DATE_FORMAT=%m(/)%d(/)%Y( )%e( )%_\nDATE_FORMAT=%b( )%d( )%Y\n"
      "CHART_TIME_FORMAT=%H(:)%M\nEVENT_STEP_ORDER=1\nCREATE_CHART_WITH=0\nSHOW_CONNECTOR_RANGE=1\n"
      "EVENTS_ARE_TASKS=1\nCHART_HIGHLIGHT=0\n");
  // The same file read and written without the dialog, for comparison.
  const std::string plain = env.Root() + "/plain.ini";
  // The copy is made before the dialog writes, so both runs start from the same content.
  std::filesystem::copy_file(ini, plain);
  CAppOptions read;
  read.ReadAll(plain);
  ASSERT_TRUE(CAppOptions::WriteAll(plain, read));

  CAppOptionsDlg dialog(kOptionsAllPages, {});
  ASSERT_TRUE(dialog.Init());
  QComboBox* dates = dialog.Date()->DateForms();
  EXPECT_EQ(dates->itemText(1), dates->itemText(2));
  // Entry 1 has the same text, so only a match on the stored template can select entry 2.
  EXPECT_EQ(dates->currentIndex(), 2);
  EXPECT_EQ(dialog.Date()->EraWord()->currentText(), "BCE");
  dialog.accept();
  // The fixed day is static state and would otherwise carry over into later tests.
  BIGDATE::SetFixedToday(nullptr);
  EXPECT_EQ(App("USE_BCE"), "1");
  EXPECT_EQ(App("CHART_DATE_FORMAT"), "%m(/)%d(/)%Y( )%e( )%_");
  // The file had no "( )%e" at the end. The plain copy must come out equal below, so this addition
  // belongs to reading and writing the record and not to the dialog.
  EXPECT_EQ(App("DATE_FORMAT"), "%b( )%d( )%Y( )%e");
  EXPECT_EQ(AppSection(ini), AppSection(plain));
}

TEST_F(OptionsDialogTest, ChangedMonthDayOrderIsWrittenInItsPlainForm) {
  WriteIni("[APP]\nVER=20\nDATE_FORMAT=%b( )%d( )%Y( )%e\n");
  CAppOptionsDlg dialog(kOptionsPageDate, {});
  ASSERT_TRUE(dialog.Init());
  QComboBox* order = dialog.Date()->MonthDayOrder();
  // The stored form has the month first and ends in an era part; the list shows just the order.
  EXPECT_EQ(order->currentText(), "MM DD");
  order->setCurrentIndex(order->findText("DD MM"));
  dialog.Date()->EraWord()->setCurrentIndex(1);
  dialog.accept();
  // Day and month have changed places and the era part is gone, while the era word goes to its own
  // key.
  EXPECT_EQ(App("DATE_FORMAT"), "%d( )%b( )%Y");
  EXPECT_EQ(App("USE_BCE"), "1");
}

TEST_F(OptionsDialogTest, ResetAsksAndShowsTheDefaultsOnlyOnYes) {
  // Both values differ from the defaults, step through on and highlight "None", so a reset can be
  // seen in the controls.
  WriteIni("[APP]\nVER=20\nCHART_STEP=0\nCHART_HIGHLIGHT=0\n");
  CAppOptionsDlg dialog(kOptionsAllPages, {});
  ASSERT_TRUE(dialog.Init());
  CPropPagePrefPresent* present = dialog.Presentation();
  {
    // The object installs itself as the message box service and its destructor removes it.
    // Separate blocks keep the two from overlapping, as the end of one would also remove the
    // other.
    kvn::test::AnsweringMessageBoxes no(IDNO);
    present->ResetButton()->click();
    EXPECT_EQ(no.texts, std::vector<std::string>{"Reset to the default presentation settings?"});
    // After No the box still shows the 0 from the file.
    EXPECT_FALSE(present->StepThrough()->isChecked());
  }
  {
    kvn::test::AnsweringMessageBoxes yes(IDYES);
    present->ResetButton()->click();
    EXPECT_TRUE(present->StepThrough()->isChecked());
    EXPECT_EQ(present->Highlight()->currentText(), "None");
    // The date page resets without asking.
    dialog.Date()->EraWord()->setCurrentIndex(1);
    dialog.Date()->ResetButton()->click();
    // The count is still the one question of the Presentation page, so the date page asked
    // nothing.
    EXPECT_EQ(yes.texts.size(), 1u);
    EXPECT_EQ(dialog.Date()->EraWord()->currentText(), "BC");
  }
}

TEST_F(OptionsDialogTest, BrowseReplacesTheFolderOnlyWhenOneIsChosen) {
  std::vector<std::pair<std::string, std::string>> asked;
  std::optional<std::string> answer = "/data/pictures";
  OptionsDialogContext context;
  // The answer is captured by reference, so changing the variable later changes what the next
  // click gets.
  context.chooseFolder = [&](QWidget*, const std::string& title, const std::string& start) {
    asked.emplace_back(title, start);
    return answer;
  };
  WriteIni("[APP]\nVER=20\nPICTURE_PATH=/nowhere/pics\n");
  CAppOptionsDlg dialog(kOptionsPageLocations, context);
  ASSERT_TRUE(dialog.Init());
  // Index 1 is the picture folder's button, as the title below confirms.
  dialog.Paths()->BrowseButton(1)->click();
  ASSERT_EQ(asked.size(), 1u);
  EXPECT_EQ(asked[0].first, "Picture Folder Browse...");
  // The chooser is started with the text in the edit, taken as it stands.
  EXPECT_EQ(asked[0].second, "/nowhere/pics");
  EXPECT_EQ(dialog.Paths()->PictureFolder()->text(), "/data/pictures");
  // An empty optional stands for a cancelled chooser, and the edit must keep the folder chosen
  // before.
  answer.reset();
  dialog.Paths()->BrowseButton(1)->click();
  EXPECT_EQ(dialog.Paths()->PictureFolder()->text(), "/data/pictures");
}

TEST_F(OptionsDialogTest, SettingsThatCannotBeReadOrAMaskWithoutPagesFailTheDialog) {
  CAppOptions untouched;
  // A value that no list entry uses, so any write to the caller's record would show at the end.
  untouched.ChartHighlight = 99;
  // No page of this issue in the mask.
  EXPECT_EQ(RunOptionsDialog(nullptr, untouched, kOptionsPageSpelling), -1);
  EXPECT_EQ(Messages(), std::vector<std::string>{"There are no options to show."});
  // A settings file larger than any real one is refused, and left alone.
  {
    // The inner block closes the stream, so everything is on disk before the size is taken.
    std::ofstream big(ini, std::ios::trunc);
    // The two lines before the filler take 13 bytes, which puts the file 13 bytes over the limit.
    big << "[APP]\nVER=20\n" << std::string(kvn::shell::ProfileDocument::kMaxFileBytes, ';');
  }
  const auto sizeBefore = std::filesystem::file_size(ini);
  // Drops the message of the first call, so that the count below covers the second alone.
  kvn::ClearRecordedMessages();
  EXPECT_EQ(RunOptionsDialog(nullptr, untouched, kOptionsAllPages), -1);
  ASSERT_EQ(Messages().size(), 1u);
  EXPECT_NE(Messages()[0].find("cannot be read"), std::string::npos);
  // An unchanged size shows that the refused file was not replaced by defaults.
  EXPECT_EQ(std::filesystem::file_size(ini), sizeBefore);
  EXPECT_EQ(untouched.ChartHighlight, 99);
}

TEST_F(OptionsDialogTest, AFailedWriteIsToldAndKeepsTheDialogOpen) {
  CAppOptionsDlg dialog(kOptionsPageGeneral, {});
  ASSERT_TRUE(dialog.Init());
  dialog.show();
  // The settings lock cannot be taken: a folder stands where its file goes.
  std::filesystem::remove(ini + ".lock");
  ASSERT_TRUE(std::filesystem::create_directory(ini + ".lock"));
  // The write fails, so accept has to return without closing the dialog.
  dialog.accept();
  EXPECT_TRUE(dialog.isVisible());
  EXPECT_NE(dialog.result(), QDialog::Accepted);
  ASSERT_EQ(Messages().size(), 1u);
  EXPECT_NE(Messages()[0].find("could not be saved"), std::string::npos);
  // With the folder gone the same dialog must be able to save, so a failed try may not leave it
  // stuck.
  std::filesystem::remove(ini + ".lock");
  dialog.accept();
  EXPECT_EQ(dialog.result(), QDialog::Accepted);
}

TEST_F(OptionsDialogTest, EnterAnywherePressesOkAndTheEntryPointAnswersZero) {
  CAppOptions options;
  // RunOptionsDialog blocks until the dialog closes, so the timer is set first and fires inside
  // the dialog's own event loop.
  QTimer::singleShot(0, [] {
    auto* dialog = dynamic_cast<CAppOptionsDlg*>(QApplication::activeModalWidget());
    if (!dialog) return;
    // Enter on the focused Reset button still means OK.
    dialog->General()->ResetButton()->setFocus();
    // If Enter pressed Reset, the reset question would turn up among the messages checked below.
    QTest::keyClick(dialog->General()->ResetButton(), Qt::Key_Return);
  });
  EXPECT_EQ(RunOptionsDialog(nullptr, options, kOptionsAllPages), 0);
  EXPECT_TRUE(Messages().empty());  // no reset question was asked
  // The file was never written by this test, so the key shows that OK saved the record.
  EXPECT_EQ(App("VER"), "20");
  EXPECT_NE(App("SHOW_WIZARD"), "<missing>");

  // Enter in the footer text, with a change: it is written.
  QTimer::singleShot(0, [] {
    auto* dialog = dynamic_cast<CAppOptionsDlg*>(QApplication::activeModalWidget());
    if (!dialog) return;
    // With all pages shown the tab order is General, File Locations, Chart, so index 2 is the
    // Chart page.
    dialog->Tabs()->SetActivePage(2);
    QLineEdit* footer = dialog->Chart()->FooterText();
    footer->setFocus();
    // The tags must come back as typed, both in the file and in the caller's record.
    footer->setText("Made by <b>us</b>");
    // The keypad's Enter is a different key code from the Return used above, and both must mean
    // OK.
    QTest::keyClick(footer, Qt::Key_Enter, Qt::KeypadModifier);
  });
  EXPECT_EQ(RunOptionsDialog(nullptr, options, kOptionsAllPages), 0);
  EXPECT_EQ(App("FOOTER_TEXT"), "Made by <b>us</b>");
  EXPECT_EQ(options.FooterText, "Made by <b>us</b>");

  // Cancel writes nothing and leaves the record.
  QTimer::singleShot(0, [] {
    auto* dialog = dynamic_cast<CAppOptionsDlg*>(QApplication::activeModalWidget());
    if (!dialog) return;
    dialog->General()->ShowWelcome()->setChecked(false);
    dialog->CancelButton()->click();
  });
  EXPECT_EQ(RunOptionsDialog(nullptr, options, kOptionsAllPages), 1);
  // The box was cleared before Cancel, yet the file still has the 1 from the earlier OK.
  EXPECT_EQ(App("SHOW_WIZARD"), "1");
}

TEST_F(OptionsDialogTest, TabWalksThePageAndTheButtonsWrappingBothWays) {
  CAppOptionsDlg dialog(kOptionsAllPages, {});
  ASSERT_TRUE(dialog.Init());
  dialog.show();
  dialog.activateWindow();
  // Qt reports a focus widget only for an active window, so the key presses have to wait for it.
  ASSERT_TRUE(QTest::qWaitForWindowActive(&dialog));
  dialog.CancelButton()->setFocus();
  // From the last stop Tab wraps to the first, Shift+Tab goes back.
  QTest::keyClick(dialog.CancelButton(), Qt::Key_Tab);
  QWidget* first = QApplication::focusWidget();
  ASSERT_NE(first, dialog.CancelButton());
  EXPECT_TRUE(dialog.isAncestorOf(first));
  // Shift+Tab arrives in Qt as Key_Backtab with the Shift modifier.
  QTest::keyClick(first, Qt::Key_Backtab, Qt::ShiftModifier);
  EXPECT_EQ(QApplication::focusWidget(), dialog.CancelButton());
  // Tab visits the General page's boxes, never a hidden page's controls.
  std::vector<QWidget*> visited;
  // Each press goes to whichever widget has the focus then, so the walk follows the real order
  // through page and buttons.
  for (int i = 0; i < 12; ++i) {
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    visited.push_back(QApplication::focusWidget());
  }
  EXPECT_NE(std::find(visited.begin(), visited.end(), dialog.General()->LabelAsEvents()), visited.end());
  for (QWidget* w : visited) EXPECT_TRUE(w->isVisible()) << w->metaObject()->className();
  // Ctrl+PageDown from the last page shows the first.
  dialog.Tabs()->SetActivePage(dialog.Tabs()->GetPageCount() - 1);
  dialog.Presentation()->StepThrough()->setFocus();
  QTest::keyClick(dialog.Presentation()->StepThrough(), Qt::Key_PageDown, Qt::ControlModifier);
  EXPECT_EQ(dialog.Tabs()->GetActivePage(), dialog.General());
}

TEST_F(OptionsDialogTest, EachPageLooksApproved) {
  const std::string folder = env.Root() + "/themes/";
  std::filesystem::create_directories(folder);
  for (const char* name : {"Ocean.thm4", "Forest.thm4"}) std::ofstream(folder + name) << "theme";
  OptionsDialogContext context;
  // The list shows the names and not the paths, so the test's temporary folder does not appear in
  // the picture.
  context.themes = {{"Ocean Blue", folder + "Ocean.thm4"}, {"Forest", folder + "Forest.thm4"}};
  // Fixed folder names keep the File Locations page the same on every run.
  WriteIni("[APP]\nVER=20\nTIMELINE_PATH=/home/user/Timelines\nPICTURE_PATH=/home/user/Pictures\n"
           "PUBLISH_PATH=/home/user/Timelines\nDEFAULT_THEME=" + folder + "Ocean.thm4\n");
  CAppOptionsDlg dialog(kOptionsAllPages, context);
  ASSERT_TRUE(dialog.Init());
  dialog.show();
  // The names follow the tab order, because the loop uses one index for the page and its picture.
  const char* names[] = {"options_general", "options_locations", "options_chart", "options_date",
                         "options_presentation"};
  for (int page = 0; page < 5; ++page) {
    dialog.Tabs()->SetActivePage(page);
    // Lets pending layout and paint events run before the picture is taken.
    QCoreApplication::processEvents();
    // A mismatch does not stop the loop, so one run reports every page that differs.
    EXPECT_TRUE(kvn::test::MatchesGoldenWidget(dialog, Golden(names[page]))) << names[page];
  }
}
