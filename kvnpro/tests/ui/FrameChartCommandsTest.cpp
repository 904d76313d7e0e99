// The main frame's commands for the timescale, categories, options and
// the web links, and its status bar figures (printing: PrintingTest.cpp).
#include <QComboBox>
#include <QDialog>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>


#include "kvnlib/charts/CReportEngine.h"
#include "kvnlib/foundation/DateSettings.h"
#include "kvnpro/shell/CAppOptions.h"
#include "kvnpro/shell/ui/dialogs/CAppOptionsDlg.h"
#include "kvnpro/shell/ui/dialogs/CDateRangeDialog.h"
#include "kvnpro/shell/ui/dialogs/CTimescaleDateDialog.h"
#include "kvnpro/shell/ui/dialogs/NameDialogs.h"
#include "kvnpro/shell/ui/ribbon/CKvnRibbonBar.h"
#include "kvnpro/tests/ui/ChartFrameFixture.h"
#include "kvnpro/views/CTimeLineView.h"
#include "kvnpro/views/ViewCommands.h"
#include "platform/win/ShellOpen.h"
#include "testsupport/RecordingLauncher.h"

namespace {

using Commands = kvn::shell::MainFrameChartCommands;

// Records opened addresses in `launcher` instead of starting a browser, and answers modal dialogs
// from code. An answer must be queued with WhenDialog or NameCategories before the Run that brings
// the dialog up, because Run does not return while the dialog is open.
class FrameCommands : public kvn::test::ChartFrameFixture {
 protected:
  void SetUp() override {
    ChartFrameFixture::SetUp();
    kvn::SetShellLauncher(&launcher);
  }
  void TearDown() override {
    // The launcher is a member of this fixture, so the global pointer to it must be cleared before
    // the fixture goes.
    kvn::SetShellLauncher(nullptr);
    ChartFrameFixture::TearDown();
  }
  // Looks the chart up anew on each call, so that a test sees the current one after an undo
  // instead of a kept reference.
  CReportEngine& Engine() { return *Stack()[0].GetActiveChart(); }
  // Runs steps on the dialog of the kind once it is up.
  template <class Dialog>
  static void WhenDialog(std::function<void(Dialog&)> steps) {
    WhenModal([steps](QWidget& modal) {
      auto* dialog = dynamic_cast<Dialog*>(&modal);
      if (!dialog) {
        ADD_FAILURE() << "another dialog came up";
        // Closes the unexpected dialog; left open, it would block the test for good.
        if (auto* other = qobject_cast<QDialog*>(&modal)) other->reject();
        return;
      }
      steps(*dialog);
    });
  }
  // Answers the category name dialogs that come up, in turn.
  void NameCategories(std::vector<std::string> names) {
    // Ends the chain: with no names left, no further dialog is awaited.
    if (names.empty()) return;
    WhenDialog<kvn::ui::CCategoryNewRename>([this, names](kvn::ui::CCategoryNewRename& d) mutable {
      const std::string name = names.front();
      names.erase(names.begin());
      // This marker plays Cancel, and names after it are dropped.
      if (name == "<cancel>") {
        d.reject();
        return;
      }
      d.Edit()->setText(QString::fromStdString(name));
      // The next answer is queued before accept(), because a refused name brings the dialog up
      // again within the same command.
      NameCategories(names);
      d.accept();
    });
  }
  // The positions in this list are the numbers SetChosenCategory takes, with the unassigned
  // category's empty name at 0.
  std::vector<std::string> Categories() {
    ARRAY<std::string> names;
    Doc().Events().GetCategories(names);
    std::vector<std::string> out;
    for (int i = 0; i < names.Length(); ++i) out.push_back(names[i]);
    return out;
  }

  kvn::test::RecordingLauncher launcher;
};

TEST_F(FrameCommands, TimescaleOptionsRebuildTheAxisOnOkAsOneStep) {
  AddEvents(10, 1900, 5);
  AddChart(KvnTypes::KVN_RT_TIMELINE);
  ASSERT_TRUE(Enabled(Commands::ID_TIMESCALE_OPTIONS));
  const DATETIME_UNIT_TYPES before = Engine().GetMainAxis().GetPrimaryUnitType();
  // Kept to compare identities: the same drawing means the view was not rebuilt, another one means
  // it was.
  const auto drawing = Tabs().GetBarView()->GetVectorQueue();
  // Cancel: nothing changes.
  WhenDialog<kvn::ui::CTimescaleDateDialog>([](kvn::ui::CTimescaleDateDialog& d) { d.reject(); });
  Run(Commands::ID_TIMESCALE_OPTIONS);
  EXPECT_EQ(Engine().GetMainAxis().GetPrimaryUnitType(), before);
  EXPECT_EQ(Tabs().GetBarView()->GetVectorQueue(), drawing);
  // OK with months: the axis takes them, one undo step, the chart redrawn.
  WhenDialog<kvn::ui::CTimescaleDateDialog>([](kvn::ui::CTimescaleDateDialog& d) {
    QComboBox* units = d.Page()->UnitList();
    // The unit picked is years, found by its text so that the order of the list does not matter.
    units->setCurrentIndex(units->findText("Years"));
    d.OkButton()->click();
  });
  Run(Commands::ID_TIMESCALE_OPTIONS);
  // Lets queued work run, so that the view has its new drawing before it is compared.
  Settle();
  EXPECT_EQ(Engine().GetMainAxis().GetMaxUnitResolution(), DTU_YEARS);
  // Picking a unit by hand turns the automatic timescale off, and the undo below must turn it on
  // again.
  EXPECT_FALSE(Engine().GetMainAxis().GetAutomaticTimescale());
  EXPECT_TRUE(Doc().IsModified());
  // The layout refresh: the view shows the new drawing.
  EXPECT_NE(Tabs().GetBarView()->GetVectorQueue(), drawing);
  ASSERT_TRUE(Doc().Undo());
  EXPECT_TRUE(Stack()[0].GetActiveChart()->GetMainAxis().GetAutomaticTimescale());
}

TEST_F(FrameCommands, AnExcessiveTimescaleIsRefusedWithItsMessage) {
  AddEvents(10, 1000, 90);
  AddChart(KvnTypes::KVN_RT_TIMELINE);
  const auto drawing = Tabs().GetBarView()->GetVectorQueue();
  // Seconds over the span of these events would need far too many marks, so the command must show
  // its message and leave the unit as it was.
  Run(Commands::ID_TIMESCALE_SECONDS);
  Settle();
  ASSERT_EQ(messages.shown.size(), 1u);
  EXPECT_NE(messages.shown[0].text.find("excessively large timeline"), std::string::npos);
  EXPECT_NE(Engine().GetMainAxis().GetMaxUnitResolution(), DTU_SECONDS);
  // The layout refresh runs all the same.
  EXPECT_NE(Tabs().GetBarView()->GetVectorQueue(), drawing);
}

TEST_F(FrameCommands, EachTimescaleUnitIsOneUndoStepAndAutoScaleShowsTheAutomaticAxis) {
  AddEvents(10, 1900, 5);
  AddChart(KvnTypes::KVN_RT_TIMELINE);
  // Asks the router for the command's state as a menu would; the result is 1 when checked and 0
  // when not.
  auto checked = [this](afx::CommandId id) {
    afx::CCmdUI ui(id);
    frame->Router().Update(ui);
    return ui.Check();
  };
  EXPECT_EQ(checked(Commands::ID_TIMESCALE_AUTO), 1);
  for (afx::CommandId id : {afx::CommandId(12955), afx::CommandId(12957)}) {  // years, months
    Run(id);
    // The unit commands follow ID_TIMESCALE_AUTO in the order of the unit values, so the
    // difference of the ids is the unit. A command or unit inserted between them would break this.
    const int unit = static_cast<int>(id - Commands::ID_TIMESCALE_AUTO);
    EXPECT_EQ(Engine().GetMainAxis().GetMaxUnitResolution(), unit);
    EXPECT_EQ(checked(id), 1);
    EXPECT_EQ(checked(Commands::ID_TIMESCALE_AUTO), 0);
  }
  // The loop made two steps, so the first undo goes from months back to years and the second from
  // years back to automatic.
  ASSERT_TRUE(Doc().Undo());
  EXPECT_EQ(Stack()[0].GetActiveChart()->GetMainAxis().GetMaxUnitResolution(), DTU_YEARS);
  ASSERT_TRUE(Doc().Undo());
  EXPECT_EQ(checked(Commands::ID_TIMESCALE_AUTO), 1);
}

TEST_F(FrameCommands, CategoriesAreMadeRenamedAndDeletedAsOneStepEach) {
  AddEvents(4);
  // Counts the change signals, to show that refused names send none.
  QSignalSpy changed(document.get(), &kvn::shell::CVelmarDocument::CategoriesChanged);
  const std::vector<std::string> start = Categories();
  ASSERT_EQ(start, (std::vector<std::string>{"", "Politics", "Science"}));
  // A blank name, then one that exists, then a new one.
  NameCategories({"  ", "science", "Sport"});
  Run(Commands::ID_NEW_CATEGORY);
  ASSERT_EQ(messages.shown.size(), 2u);
  EXPECT_EQ(messages.shown[1].text, "Category already exists.");
  EXPECT_EQ(Categories(), (std::vector<std::string>{"", "Politics", "Science", "Sport"}));
  EXPECT_EQ(changed.count(), 1);
  // The chosen item is renamed, not one highlighted before.
  frame->ChartCommands().SetChosenCategory(3);
  NameCategories({"Athletics"});
  Run(Commands::ID_RENAME_CATEGORY);
  // The list is kept sorted, so the renamed category moves from 3 to 1. Later numbers refer to
  // this new order.
  EXPECT_EQ(Categories(), (std::vector<std::string>{"", "Athletics", "Politics", "Science"}));
  NameCategories({"Politics"});
  // Number 1 is now Athletics, and renaming it to the existing Politics must change nothing.
  frame->ChartCommands().SetChosenCategory(1);
  Run(Commands::ID_RENAME_CATEGORY);
  EXPECT_EQ(messages.shown.back().text, "Category already exists.");
  EXPECT_EQ(Categories(), (std::vector<std::string>{"", "Athletics", "Politics", "Science"}));
  // Item 0, the unassigned category, never changes.
  frame->ChartCommands().SetChosenCategory(0);
  // The count must stay the same: for item 0 neither command shows a message, not even the
  // question before deleting.
  const std::size_t shown = messages.shown.size();
  Run(Commands::ID_RENAME_CATEGORY);
  Run(Commands::ID_DELETE_CATEGORY);
  EXPECT_EQ(messages.shown.size(), shown);
  frame->ChartCommands().SetChosenCategory(2);
  // The answer to the confirmation has to be set before the command asks for it.
  messages.answers = {IDOK};
  Run(Commands::ID_DELETE_CATEGORY);
  EXPECT_EQ(messages.shown.back().text, "Delete \"Politics\"?");
  EXPECT_EQ(messages.shown.back().caption, "Delete Category");
  EXPECT_EQ(Categories(), (std::vector<std::string>{"", "Athletics", "Science"}));
  // Event 1 was in Politics; deleting the category moves the event to the unassigned one, and the
  // undo below puts it back.
  EXPECT_EQ(Doc().Events()[1].GetCategory().GetName(), "");
  // Each was one step.
  ASSERT_TRUE(Doc().Undo());
  EXPECT_EQ(Categories(), (std::vector<std::string>{"", "Athletics", "Politics", "Science"}));
  EXPECT_EQ(Doc().Events()[1].GetCategory().GetName(), "Politics");
  ASSERT_TRUE(Doc().Undo());
  EXPECT_EQ(Categories(), (std::vector<std::string>{"", "Politics", "Science", "Sport"}));
  // The third undo removes Sport. Delete, rename and create were one step each, and the refused
  // attempts left none, or the list would not be back at its start here.
  ASSERT_TRUE(Doc().Undo());
  EXPECT_EQ(Categories(), start);
}

TEST_F(FrameCommands, TheRibbonsCategoryEntriesActOnTheirOwnCategory) {
  AddEvents(4);
  NameCategories({"Art"});
  Run(Commands::ID_NEW_CATEGORY);
  ASSERT_EQ(Categories(), (std::vector<std::string>{"", "Art", "Politics", "Science"}));
  kvn::shell::CKvnRibbonBar* bar = frame->RibbonBar();
  ASSERT_NE(bar, nullptr);
  // The "Rename..." or "Delete..." entry under the named category's button.
  auto entry = [&](afx::CommandId id, const std::string& name) -> afx::RibbonElement* {
    // The same command id occurs once under each category's button, so the parent button tells the
    // entries apart.
    for (afx::RibbonElement* e : bar->FindAllById(id)) {
      const afx::RibbonElement* button = e->Parent();
      // The button's data is the category's number. Zero or less is not a category that can be
      // changed, and a number past the end would read outside the list.
      if (!button || button->Data() <= 0 || button->Data() >= Doc().Events().Categories().Length()) continue;
      if (Doc().Events().Categories()[static_cast<int>(button->Data())].GetName() == name) return e;
    }
    return nullptr;
  };
  // Something else was chosen before: the entry clicked decides.
  frame->ChartCommands().SetChosenCategory(1);
  afx::RibbonElement* rename = entry(Commands::ID_RENAME_CATEGORY, "Science");
  ASSERT_NE(rename, nullptr);
  NameCategories({"Physics"});
  EXPECT_TRUE(bar->Execute(*rename));
  EXPECT_EQ(Categories(), (std::vector<std::string>{"", "Art", "Physics", "Politics"}));
  // The entry is looked up after the rename, because the order has changed: Physics now has number
  // 2 and Politics has moved from 2 to 3.
  afx::RibbonElement* remove = entry(Commands::ID_DELETE_CATEGORY, "Politics");
  ASSERT_NE(remove, nullptr);
  messages.answers = {IDOK};
  EXPECT_TRUE(bar->Execute(*remove));
  EXPECT_EQ(messages.shown.back().text, "Delete \"Politics\"?");
  EXPECT_EQ(Categories(), (std::vector<std::string>{"", "Art", "Physics"}));
}

TEST_F(FrameCommands, OptionsApplyTheDateSettingsToTheChartShown) {
  AddEvents(4);
  AddChart(KvnTypes::KVN_RT_TIMELINE);
  // Taken before the command, as the test needs only to see the count rise, not by how much.
  const int rebuilds = Tabs().GetBarView()->RebuildCount();
  CAppOptions prefs;
  // The stored options are read first, so that writing them back changes the date format and
  // leaves the rest as it was.
  prefs.ReadAll(Ini());
  prefs.ChartDateFormat = "%Y( )%b( )%d( )%e";
  ASSERT_TRUE(CAppOptions::WriteAll(Ini(), prefs));
  // OK is pressed with nothing edited: the format comes from the stored options, and accepting the
  // dialog must apply it to the library and the chart.
  WhenDialog<kvn::ui::CAppOptionsDlg>([](kvn::ui::CAppOptionsDlg& d) { d.OkButton()->click(); });
  Run(Commands::ID_OPTIONS);
  EXPECT_EQ(GetDllDateFormat(), "%Y( )%b( )%d( )%e");
  EXPECT_GT(Tabs().GetBarView()->RebuildCount(), rebuilds);
}

TEST_F(FrameCommands, TheSupportAddressEncodesItsValuesAndTheLinksOpenTheSite) {
  // Spaces in the values must become %20, while the separators between the parameters stay as they
  // are.
  const std::string address = Commands::SupportPortalAddress("Linux 6.1", "Kavelin Pro v4", "4.0.1");
  EXPECT_EQ(address, std::string(Commands::kProductSite) +
                         "index.php?p=support&OS=Linux%206.1&Product=Kavelin%20Pro%20v4&Version=4.0.1");
  // A value cannot add to the query or end it.
  EXPECT_EQ(Commands::SupportPortalAddress("a&b=c#d", "", "").substr(std::string(Commands::kProductSite).size()),
            "index.php?p=support&OS=a%26b%3Dc%23d&Product=&Version=");
  Run(Commands::ID_SUPPORT_PORTAL);
  Run(Commands::ID_ONLINE_HELP);
  Run(Commands::ID_TUTORIAL_PRESENT);
  // Stops here if a call is missing, since the lines below index all three. The address is the
  // second item of each call.
  ASSERT_EQ(launcher.calls.size(), 3u);
  // The system's name differs between machines, so only the start of the address is compared.
  EXPECT_EQ(launcher.calls[0][1].rfind(std::string(Commands::kProductSite) + "index.php?p=support&OS=", 0), 0u);
  EXPECT_EQ(launcher.calls[1][1], std::string(Commands::kProductSite) + "online-help/?v=ver.4&l=en");
  EXPECT_EQ(launcher.calls[2][1], std::string(Commands::kProductSite) + "tutorial/tour3.html");
}

TEST_F(FrameCommands, TheBarViewFillsTheRibbonsAutoArrangeMenu) {
  AddEvents(4);
  AddChart(KvnTypes::KVN_RT_TIMELINE);
  kvn::shell::CKvnRibbonBar* bar = frame->RibbonBar();
  ASSERT_NE(bar, nullptr);
  afx::RibbonElement* button = nullptr;
  for (int i = 0; i < bar->CategoryCount() && !button; ++i) {
    if (afx::RibbonElement* e = bar->Category(i)->FindById(kvn::views::ID_AUTO_ARRANGE)) {
      // The button's category has to be the active one before the update below fills its menu.
      ASSERT_TRUE(bar->SetActiveCategory(i));
      button = e;
    }
  }
  ASSERT_NE(button, nullptr);
  // Runs the pending command updates, through which the view puts its entries under the button.
  frame->Updates().RunNow();
  // The arrangements of the bar view: two headings and their entries.
  ASSERT_EQ(button->SubItems().size(), 6u);
  // A heading has id 0, so it cannot run a command; the entry after it has a real one.
  EXPECT_EQ(button->SubItems()[0]->Id(), 0u);
  EXPECT_EQ(button->SubItems()[0]->Text(), "All Events");
  EXPECT_EQ(button->SubItems()[1]->Id(), kvn::views::CTimeLineView::ID_ALL_BY_DATE);
  EXPECT_TRUE(frame->Router().IsEnabled(kvn::views::ID_AUTO_ARRANGE));
}

TEST_F(FrameCommands, TheStatusBarCountsTheEventsShownAndTheRange) {
  AddEvents(6, 1900, 10);
  // The chooser: every usable event.
  frame->Updates().RunNow();
  EXPECT_EQ(frame->StatusBar()->ElementText(kvn::shell::kStatusEventCount).toStdString(), "Displaying 6 of 6 events");
  AddChart(KvnTypes::KVN_RT_TIMELINE);
  // The chart's own events, and its date range.
  Doc().Events()[0].SetUseable(Doc().GetActiveChartIndex(), EV_NOT_USEABLE);
  // Usability is stored for each chart number, so the event is switched off for the shown chart
  // above and for number 0 here. The count then drops to 5 while the total stays 6.
  Doc().Events()[0].SetUseable(0, EV_NOT_USEABLE);
  Tabs().GetBarView()->RefreshChart();
  frame->Updates().RunNow();
  EXPECT_EQ(frame->StatusBar()->ElementText(kvn::shell::kStatusEventCount).toStdString(), "Displaying 5 of 6 events");
  const std::string range = frame->StatusBar()->ElementText(kvn::shell::kStatusDateRange).toStdString();
  EXPECT_EQ(range.rfind("From ", 0), 0u) << range;
  EXPECT_NE(range.find(" to "), std::string::npos) << range;
  // No icon means that the range was not set by the user.
  EXPECT_TRUE(frame->StatusBar()->DateRangePane()->icon().isNull());
  // A start set by the user shows the range icon.
  tagBIGDATETIME start, end;
  start.SetDate(BIGDATE(1890, 1, 1));
  // Only the first flag is true, so only the start is requested and `end` can stay unset.
  Engine().SetReqStartEndDate(true, false, start, end);
  // The pane takes the new range when the updates run, not when the engine is changed.
  frame->Updates().RunNow();
  EXPECT_FALSE(frame->StatusBar()->DateRangePane()->icon().isNull());
}

}  // namespace
