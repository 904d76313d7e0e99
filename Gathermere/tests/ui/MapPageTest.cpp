/*
 * Drives the wizard's window inside the test process: a test puts a source into the scratch
 * folder, opens a window on it, maps columns through the field boxes and presses Import or leaves
 * another way. The outcome is read from the page, the recorded messages, the code that
 * FinishWizard returns and the bytes of result.xml. The fixture holds one window at a time, so a
 * second Open destroys the first, and a page reference taken from it must not be used afterwards.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QRadioButton>
#include <QTest>

#include "Gathermere/core/WizardStrings.h"
#include "Gathermere/core/XmlEventText.h"
#include "Gathermere/tests/ui/WizardWindowFixture.h"
#include "Gathermere/ui/CImageButton.h"
#include "Gathermere/ui/CKvnScrollWnd.h"
#include "kvnlib/datafile/DocumentFileParts.h"
#include "kvnlib/model/CEventFieldDesc.h"
#include "platform/project/tests/ProjectTestFiles.h"

namespace gathermere::test {
namespace {

using Texts = std::vector<std::string>;

// The rows carry the awkward cases: dates in two notations, characters that XML must escape, an
// empty last cell and a quoted cell with a comma in it.
const char kLaunches[] =
    "Title,Start,Start time,Notes\n"
    "Apollo 11,16 Jul 1969,13:32,Tom&Jerry<TV>\n"
    "Apollo 12,11/14/1969,16:22,\n"
    "Apollo 13,11 Apr 1970,19:13,\"Houston, we've had a problem\"\n";

// Entries of the result without line 1.
std::string Entries(const std::string& result) { return result.substr(result.find('\n') + 1); }

TEST_F(WizardWindowTest, TheMappingPageAsItOpensOnACsvFile) {
  // A blinking text cursor would make the picture depend on the moment it is taken; a flash time
  // of 0 stops the blinking.
  QApplication::setCursorFlashTime(0);
  CMapPage& page = Open(Source("launches.csv", kLaunches));
  // The scratch folder's name changes from run to run; the picture shows
  // the file's name alone.
  page.PathEdit()->setText("launches.csv");
  // Lets the events still pending after the change of text be handled before the picture is
  // compared.
  QTest::qWait(0);
  EXPECT_TRUE(kvn::test::MatchesGoldenWidget(*sheet, std::string(KVN_TEST_DATA_DIR) + "/mapping_page.png"));
}

TEST_F(WizardWindowTest, ACsvFileIsPreviewedAtOnceWithCommaATextFileWaits) {
  for (const char* name : {"launches.csv", "LAUNCHES.CSV"}) {
    SCOPED_TRACE(name);
    CMapPage& page = Open(Source(name, kLaunches));
    EXPECT_TRUE(page.IsSwitchedOn());
    EXPECT_TRUE(page.CommaButton()->isChecked());
    EXPECT_TRUE(page.HeaderBox()->isEnabled());
    ASSERT_EQ(page.FieldBoxes().size(), 4u);
    EXPECT_EQ(FieldTexts(), Texts(4, kSelectField));
    // CellText takes the column first, then the row. Row 0 is the file's title line, so Apollo 11
    // stands in row 1 and the quoted note of Apollo 13 at column 3, row 3.
    EXPECT_EQ(page.CellText(0, 1), "Apollo 11");
    EXPECT_EQ(page.CellText(3, 3), "Houston, we've had a problem");
    EXPECT_TRUE(sheet->ImportButton().isEnabled());
  }
  // The comma inside the quoted note becomes a tab as well, but the quotes keep it in one cell, so
  // Tab still gives 4 columns.
  std::string tabbed = kLaunches;
  for (char& c : tabbed)
    if (c == ',') c = '\t';
  CMapPage& page = Open(Source("launches.txt", tabbed));
  EXPECT_FALSE(page.IsSwitchedOn());
  EXPECT_TRUE(page.FieldBoxes().empty());
  EXPECT_TRUE(page.CommaButton()->isEnabled());
  EXPECT_FALSE(page.CommaButton()->isChecked());
  EXPECT_FALSE(page.TabButton()->isChecked());
  EXPECT_FALSE(sheet->ImportButton().isEnabled());
  EXPECT_FALSE(page.SaveMapButton()->isEnabled());
  page.TabButton()->click();
  EXPECT_TRUE(page.IsSwitchedOn());
  EXPECT_EQ(page.FieldBoxes().size(), 4u);
  EXPECT_TRUE(sheet->ImportButton().isEnabled());
  EXPECT_TRUE(page.SaveMapButton()->isEnabled());
  // No comma is left in the text, so splitting at commas makes each line a single cell and leaves
  // one field box.
  page.CommaButton()->click();
  EXPECT_EQ(page.FieldBoxes().size(), 1u);
}

TEST_F(WizardWindowTest, ATimelineWithAnUpperCaseExtensionIsReadAsATimeline) {
  DocumentFileParts timeline;
  timeline.events.Charts().Add(KvnTypes::KVN_RT_TIMELINE, -1);
  timeline.events.Categories().Init();
  // The name holds a colon and an ampersand, the two characters that field names on the command
  // line carry escaped; here it must arrive unchanged.
  timeline.events.Schema().Add(CEventFieldDesc("Cost:A&B", 21));
  cEVENT event(&timeline.events.Schema());
  event.Set(4, "Launch");
  event.Set(16, "3 days");
  event.Set(21, "12");
  timeline.events.Insert(event, -1);
  const std::string path = Scratch().file("APOLLO.KVN4");
  ASSERT_EQ(timeline.Write(path), 0);
  CMapPage& page = Open(path);
  ASSERT_TRUE(page.IsSwitchedOn());
  EXPECT_FALSE(page.CommaButton()->isEnabled());
  EXPECT_FALSE(page.HeaderBox()->isEnabled());
  // Titles by id: the document's own fields by the names it gives them,
  // the duration ignored (start and end make it), a field of the timeline's
  // own by its name.
  EXPECT_EQ(FieldTexts(), (Texts{"Event", "Place", "Notes", "Source", "Category", "Start", "End",
                                 "IGNORE THIS COLUMN", "ID", "Cost:A&B"}));
  // Row 0 holds the field names here, so the event's values begin in row 1.
  EXPECT_EQ(page.CellText(9, 0), "Cost:A&B");
  EXPECT_EQ(page.CellText(0, 1), "Launch");
}

TEST_F(WizardWindowTest, TwoStartColumnsGiveTheDateToTheOneWithSlashesOrMonthNames) {
  struct Case {
    const char* what;
    const char* csv;
    const char* start;
  };
  // The same cells in both column orders must give the same Start text, date before time, so the
  // order of the columns cannot be what decides.
  const Case cases[] = {
      {"date first", "Start,Start time\n16 Jul 1969,13:32\n11/14/1969,4:22 PM\n",
       "\t<Start>16 Jul 1969 13:32</Start>\n"},
      {"time first", "Start time,Start\n13:32,16 Jul 1969\n4:22 PM,11/14/1969\n",
       "\t<Start>16 Jul 1969 13:32</Start>\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    CMapPage& page = Open(Source("starts.csv", c.csv));
    SetField(0, "Start");
    SetField(1, "Start");
    // With the header box checked, the title line is left out of the entries, and the first entry
    // is the row of 16 Jul 1969.
    page.HeaderBox()->setChecked(true);
    std::string reason;
    ASSERT_EQ(Import(reason), kExitWritten) << reason;
    const std::string entries = Entries(ReadBytes(Scratch().file("result.xml")));
    EXPECT_EQ(entries.substr(0, entries.find("</Entry>")), std::string("<Entry>\n") + c.start);
    // Both cases write to the same path; without this the second could read the result of the
    // first.
    std::remove(Scratch().file("result.xml").c_str());
  }
}

TEST_F(WizardWindowTest, StartEndAndDurationTogetherAskForConfirmation) {
  const std::string csv = Source("spans.csv", "a,1 May 2011,3 May 2011,2 days\n");
  struct Case {
    std::vector<const char*> fields;
    int answer;
    bool asked;
    bool closed;
  };
  // The question comes only when Start, End and Duration are all mapped. Answering No keeps the
  // window open and writes nothing. In the last case End is ignored, so the No held ready is never
  // asked for and the import goes through.
  const Case cases[] = {
      {{"Event", "Start", "End", "Duration"}, IDNO, true, false},
      {{"Event", "Start", "End", "Duration"}, IDYES, true, true},
      {{"Event", "Start", "IGNORE THIS COLUMN", "Duration"}, IDNO, false, true},
  };
  for (const Case& c : cases) {
    AnsweringBoxes boxes(c.answer);
    // The service is handed over as a pointer to an object that lives for one pass, so each pass
    // installs its own before it opens the window.
    kvn::SetMessageBoxService(&boxes);
    Open(csv);
    for (std::size_t i = 0; i < c.fields.size(); ++i) SetField(static_cast<int>(i), c.fields[i]);
    std::string reason;
    const int code = Import(reason);
    EXPECT_EQ(boxes.texts, c.asked ? Texts{kAskDurationRecalculated} : Texts{});
    // A result id of 0 means that the window has not been closed yet; FinishWizard then reports
    // the import as cancelled.
    EXPECT_EQ(sheet->ResultId(), c.closed ? CGathermereSheet::kFinished : 0);
    EXPECT_EQ(code, c.closed ? kExitWritten : kExitCancelled);
    std::remove(Scratch().file("result.xml").c_str());
  }
}

TEST_F(WizardWindowTest, NothingMappedKeepsThePageOpen) {
  Open(Source("a.csv", kLaunches));
  // The other three boxes still show their prompt. Neither the prompt nor an ignored column counts
  // as mapped, so Import refuses although its button is enabled.
  SetField(0, "IGNORE THIS COLUMN");
  sheet->ImportButton().click();
  EXPECT_EQ(Messages(), Texts{kNeedOneMappedColumn});
  EXPECT_EQ(sheet->ResultId(), 0);
  EXPECT_TRUE(sheet->isVisible());
}

TEST_F(WizardWindowTest, ImportWritesTheXmlEventFile) {
  CMapPage& page = Open(Source("R&D launches.csv", kLaunches));
  SetField(0, "Event");
  SetField(1, "Start");
  SetField(2, "Start");
  // This name is not among the fields given to the wizard: a name typed into the box serves as a
  // field too, and its ampersand has to be escaped in the tags.
  SetField(3, "R&D");
  page.HeaderBox()->setChecked(true);
  std::string reason;
  ASSERT_EQ(Import(reason), kExitWritten) << reason;
  EXPECT_EQ(ReadBytes(Scratch().file("result.xml")),
            EscapeXmlText(Scratch().file("R&D launches.csv")) +
                "\n"
                "<Entry>\n\t<Event>Apollo 11</Event>\n\t<R&amp;D>Tom&amp;Jerry&lt;TV&gt;</R&amp;D>\n"
                "\t<Start>16 Jul 1969 13:32</Start>\n</Entry>\n"
                "<Entry>\n\t<Event>Apollo 12</Event>\n\t<R&amp;D></R&amp;D>\n"
                "\t<Start>11/14/1969 16:22</Start>\n</Entry>\n"
                "<Entry>\n\t<Event>Apollo 13</Event>\n\t<R&amp;D>Houston, we&apos;ve had a problem</R&amp;D>\n"
                "\t<Start>11 Apr 1970 19:13</Start>\n</Entry>\n");
}

TEST_F(WizardWindowTest, ACategoryTextReachesEveryEntry) {
  CMapPage& page = Open(Source("kinds.csv", "Launch,Rocket\nLanding,Lander\n"));
  SetField(0, "Event");
  // The column is mapped to Category on purpose: the text typed below must win over its Rocket and
  // Lander.
  SetField(1, "Category");
  EXPECT_FALSE(page.CategoryEdit()->isEnabled());
  page.CategoryBox()->click();
  EXPECT_TRUE(page.CategoryEdit()->isEnabled());
  page.CategoryEdit()->setText("Space");
  std::string reason;
  ASSERT_EQ(Import(reason), kExitWritten) << reason;
  // The header box was left unchecked, so the first line is an entry as well.
  EXPECT_EQ(Entries(ReadBytes(Scratch().file("result.xml"))),
            "<Entry>\n\t<Category>Space</Category>\n\t<Event>Launch</Event>\n</Entry>\n"
            "<Entry>\n\t<Category>Space</Category>\n\t<Event>Landing</Event>\n</Entry>\n");
}

TEST_F(WizardWindowTest, ASavedMapLoadsBackEqual) {
  CMapPage& page = Open(Source("launches.csv", kLaunches));
  SetField(0, "Event");
  SetField(1, "Start");
  SetField(2, "Start");
  // The comma in this name would read as a separator in the map file, so it is saved as &#44; and
  // must be turned back on loading.
  SetField(3, "Notes, remarks");
  const Texts chosen = FieldTexts();
  page.SaveMapTo(QString::fromStdString(Scratch().file("launches.map")));
  // Each line holds a field name and its columns counted from 0, in order of name. Start, chosen
  // for two columns, takes one line with both numbers.
  EXPECT_EQ(ReadBytes(Scratch().file("launches.map")), "Event, 0\nNotes&#44; remarks, 3\nStart, 1, 2\n");
  // A new window starts with the prompts only, so what shows after loading can come from nothing
  // but the map.
  Open(Source("launches.csv", kLaunches));
  EXPECT_EQ(FieldTexts(), Texts(4, kSelectField));
  sheet->Page().LoadMapFrom(QString::fromStdString(Scratch().file("launches.map")));
  EXPECT_EQ(FieldTexts(), chosen);
  EXPECT_TRUE(Messages().empty());
}

TEST_F(WizardWindowTest, AMapNamingColumnsBeyondTheGridOrTheCategoryLoadsWithoutEffectThere) {
  CMapPage& page = Open(Source("launches.csv", kLaunches));
  // The map does not name this column, and its box is empty afterwards: loading replaces the whole
  // mapping instead of adding to it.
  SetField(2, "Start");
  // The grid has columns 0 to 3, so 9 is passed over while 0 of the same line takes effect. The -1
  // after Category names no column and is accepted, and the last line needs no line end.
  page.LoadMapFrom(QString::fromStdString(WriteBytes(Scratch().file("wide.map"), "Event, 0, 9\nCategory, -1\nNotes, 3")));
  EXPECT_EQ(FieldTexts(), (Texts{"Event", "", "", "Notes"}));
  // A map that cannot be read changes nothing.
  page.LoadMapFrom(QString::fromStdString(WriteBytes(Scratch().file("bad.map"), "Event, -7\n")));
  // One message in all: the wide map loaded without complaint, and only the -7 was refused.
  EXPECT_EQ(Messages(), Texts{kBadMapFile});
  EXPECT_EQ(FieldTexts(), (Texts{"Event", "", "", "Notes"}));
}

TEST_F(WizardWindowTest, CancelTheCloseBoxAndEscapeExitWithOneWritingNothing) {
  const std::string csv = Source("launches.csv", kLaunches);
  // Each action looks up the sheet when it is called, so it acts on the window opened in its own
  // pass.
  const std::vector<std::pair<const char*, std::function<void()>>> ways = {
      {"Cancel", [this] { sheet->CancelButton().click(); }},
      {"close box", [this] { sheet->close(); }},
      {"Escape", [this] { QTest::keyClick(sheet.get(), Qt::Key_Escape); }},
  };
  for (const auto& [what, close] : ways) {
    SCOPED_TRACE(what);
    Open(csv);
    SetField(0, "Event");
    close();
    EXPECT_EQ(sheet->ResultId(), CGathermereSheet::kCancelled);
    std::string reason;
    EXPECT_EQ(FinishWizard(*sheet, reason), kExitCancelled);
    // Opening the file tells a missing result from an empty one, which ReadBytes would not.
    EXPECT_FALSE(std::ifstream(Scratch().file("result.xml")).good());
  }
}

TEST_F(WizardWindowTest, AProjectXmlFileGoesThroughTheWizard) {
  CMapPage& page = Open(kvn::test::WriteTextFile(Scratch().file("plan.xml"), kvn::test::SmallPlanXml()));
  ASSERT_TRUE(page.IsSwitchedOn());
  // The boxes come filled in from the plan's own fields, so the import below needs no mapping by
  // hand.
  EXPECT_EQ(FieldTexts(), (Texts{"Event", "Duration (MS Project)", "Start", "End", "Notes", "Cost:A&B", "Text2",
                                 "Field 188743737"}));
  EXPECT_EQ(page.CellText(0, 0), "Name");
  EXPECT_EQ(page.CellText(0, 2), "Review");
  std::string reason;
  ASSERT_EQ(Import(reason), kExitWritten) << reason;
  const std::string entries = Entries(ReadBytes(Scratch().file("result.xml")));
  // The summary line is no entry; the milestone has a start and no end.
  EXPECT_EQ(entries.substr(0, entries.find("</Entry>")),
            "<Entry>\n\t<Cost:A&amp;B>1200</Cost:A&amp;B>\n\t<Duration (MS Project)>5 days</Duration (MS Project)>\n"
            "\t<End>2011-05-06T17:00:00</End>\n\t<Event>Design</Event>\n\t<Field 188743737></Field 188743737>\n"
            "\t<Notes>First &lt;draft&gt;</Notes>\n\t<Start>2011-05-02T08:00:00</Start>\n\t<Text2></Text2>\n");
  EXPECT_NE(entries.find("\t<End></End>\n\t<Event>Review</Event>"), std::string::npos);
}

TEST_F(WizardWindowTest, UnreadableSourcesAreReportedAndLeaveTheControlsOff) {
  struct Case {
    const char* name;
    std::string bytes;
    const char* message;
  };
  const std::vector<Case> cases = {
      {"nul.csv", std::string("a,b\n\0\0\0\n", 8), "line 2 holds a NUL byte"},
      {"long.csv", std::string(2 << 20, 'x'), "a row longer than 1 MB"},
      {"plan.mpp", std::string("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", 8) + std::string(64, '\0'), "Save it as XML"},
      {"broken.kvn4", "not a timeline", "not a timeline"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Recorded messages add up from pass to pass; clearing them lets the count of 1 below speak
    // for this source alone.
    kvn::ClearRecordedMessages();
    CMapPage& page = Open(Source(c.name, c.bytes));
    EXPECT_FALSE(page.IsSwitchedOn());
    EXPECT_TRUE(page.FieldBoxes().empty());
    ASSERT_EQ(Messages().size(), 1u);
    EXPECT_NE(Messages()[0].find(c.message), std::string::npos) << Messages()[0];
  }
}

}  // namespace
}  // namespace gathermere::test
