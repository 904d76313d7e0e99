/*
 * Drives CImportJob through its file work: writing the result file, saving and loading field maps,
 * and reading the preview. A test fills in the job's public fields, calls one operation and then
 * checks the outcome, the bytes on disk and the job's state. The first job test also feeds the
 * result to EventImporter, so the writer and the main program's reader are held to the same
 * format. Paths lie in the fixture's scratch folder.
 */
#include "Gathermere/core/CImportJob.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <string>

#include "Gathermere/core/WizardStrings.h"
#include "Gathermere/core/XmlEventText.h"
#include "Gathermere/tests/core/WizardTestFiles.h"
#include "kvnlib/exchange/EventImporter.h"
#include "kvnlib/model/EVENT_ARRAY.h"
#include "testsupport/LibraryFixture.h"

namespace gathermere {
namespace {

using test::ReadBytes;
using test::WriteBytes;

// Tells only whether stat reaches the path, which is enough to show that a failed job left nothing
// there.
bool Exists(const std::string& path) {
  struct stat info {};
  return ::stat(path.c_str(), &info) == 0;
}

class ImportJobTest : public kvn::test::LibraryFixture {
 protected:
  // Writes the text as the source file but only names the result file, since the job must create
  // that itself. The field map is left for the test to fill.
  CImportJob DelimitedJob(const std::string& name, const std::string& text) {
    CImportJob job;
    job.sourcePath = WriteBytes(Scratch().file(name), text);
    job.sourceKind = kDelimitedSource;
    job.outputPath = Scratch().file("result.xml");
    return job;
  }
};

TEST(XmlEventText, EscapesAndTrims) {
  // Only the ends are trimmed: the line feed in "in\nside" stays, while a text of white space
  // alone becomes empty.
  const std::pair<const char*, const char*> cases[] = {
      {"Tom&Jerry<TV>", "Tom&amp;Jerry&lt;TV&gt;"}, {" 'a' \"b\"\n", "&apos;a&apos; &quot;b&quot;"},
      {"\t\r\n", ""}, {"R&D", "R&amp;D"}, {"in\nside", "in\nside"}};
  for (const auto& [text, escaped] : cases) EXPECT_EQ(EscapeXmlText(text), escaped) << text;
}

TEST_F(ImportJobTest, TheResultFileByteForByte) {
  // The file name holds "&", "<" and ">" because the result's first line is the source path, which
  // must be escaped too.
  CImportJob job = DelimitedJob("R&D <plan>.csv",
                                "Title,Start,Time,Notes,Kind\n"
                                "Tom&Jerry<TV>,2011-05-01,10:30 AM, first flight ,x\n"
                                ",,,,\n"
                                "Launch,1969,,\"a \"\"quoted\"\" note\",y");
  job.headerRows = true;
  // Elements come out in name order, not in the order given here. Start joins columns 1 and 2 with
  // a blank, giving "2011-05-01 10:30 AM", but "1969" with an empty time gets no trailing blank.
  // Column 7 does not exist and gives an empty element; the field without a name gives none.
  job.fieldMap = {{"Event", {0}}, {"Start", {1, 2}}, {"Notes", {3}}, {"R&D", {4}}, {"Empty", {7}},
                  {"Category", {CImportJob::kCategoryColumn}}, {"", {0}}};
  job.applyCategory = true;
  // The category text is trimmed and escaped like a cell, so it is written as "Space &amp; Sky" in
  // each entry.
  job.categoryText = " Space & Sky ";
  ASSERT_TRUE(job.WriteResultFile());
  const std::string entry = "\t<Category>Space &amp; Sky</Category>\n";
  EXPECT_EQ(ReadBytes(job.outputPath),
            EscapeXmlText(job.sourcePath) + "\n" +
                "<Entry>\n" + entry +
                "\t<Empty></Empty>\n"
                "\t<Event>Tom&amp;Jerry&lt;TV&gt;</Event>\n"
                "\t<Notes>first flight</Notes>\n"
                "\t<R&amp;D>x</R&amp;D>\n"
                "\t<Start>2011-05-01 10:30 AM</Start>\n"
                "</Entry>\n"
                "<Entry>\n" + entry +
                "\t<Empty></Empty>\n"
                "\t<Event></Event>\n"
                "\t<Notes></Notes>\n"
                "\t<R&amp;D></R&amp;D>\n"
                "\t<Start></Start>\n"
                "</Entry>\n"
                "<Entry>\n" + entry +
                "\t<Empty></Empty>\n"
                "\t<Event>Launch</Event>\n"
                "\t<Notes>a &quot;quoted&quot; note</Notes>\n"
                "\t<R&amp;D>y</R&amp;D>\n"
                "\t<Start>1969</Start>\n"
                "</Entry>\n");
  // A doubled escape would mean that some text went through the escaping twice.
  EXPECT_EQ(ReadBytes(job.outputPath).find("&amp;amp;"), std::string::npos);
  struct stat info {};
  ASSERT_EQ(::stat(job.outputPath.c_str(), &info), 0);
  // The mask drops the file type bits; what remains must be read and write for the owner alone.
  EXPECT_EQ(info.st_mode & 0777, 0600u);

  // The main program's importer reads it: the escaped texts and names come
  // back as they were.
  EVENT_ARRAY events(100, 10);
  EventImporter importer(job.outputPath.c_str(), Scratch().file("errors.txt").c_str());
  ASSERT_TRUE(importer.import(nullptr, 0, &events));
  // The row of empty cells is an entry too, with the category alone.
  ASSERT_EQ(events.Length(), 3);
  // Fields are fetched by id: 4 is the event's title, 6 its notes and 9 its category.
  EXPECT_EQ(events[0].Get(4), "Tom&Jerry<TV>");
  EXPECT_EQ(events[1].Get(4), "");
  EXPECT_EQ(events[1].Get(9), "Space & Sky");
  EXPECT_EQ(events[0].Get(9), "Space & Sky");
  // "R&D" is not a field with an id known here, so its id is looked up by name; finding it also
  // shows that the name was unescaped.
  const CEventFieldDesc* rd = events.Schema()["R&D"];
  ASSERT_NE(rd, nullptr);
  EXPECT_EQ(events[0].Get(static_cast<int>(rd->Uid())), "x");
  EXPECT_EQ(events[2].Get(6), "a \"quoted\" note");
}

TEST_F(ImportJobTest, AHeaderAloneGivesOnlyTheFirstLine) {
  CImportJob job = DelimitedJob("one.csv", "Title,Start\n");
  // With the header taken away no row is left, so no entry follows the path line.
  job.headerRows = true;
  job.fieldMap = {{"Event", {0}}};
  ASSERT_TRUE(job.WriteResultFile());
  EXPECT_EQ(ReadBytes(job.outputPath), EscapeXmlText(job.sourcePath) + "\n");
}

TEST_F(ImportJobTest, AResultThatCannotBeWrittenWholeIsNotLeftBehind) {
  struct Case {
    const char* what;
    std::string text;
    SourceKind kind;
    bool missing;
    const char* message;
  };
  const std::vector<Case> cases = {
      {"a missing source", "", kDelimitedSource, true, "No such file"},
      {"a NUL byte on line 3", std::string("a,b\nc,d\ne\0,f\n", 14), kDelimitedSource, false, "line 3 holds a NUL"},
      {"no source kind", "a,b\n", kNoSource, false, "no source file"},
      {"not a timeline", "a,b\n", kTimelineSource, false, "not a timeline"},
      {"not a project", "a,b\n", kProjectSource, false, "not a readable XML file"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    CImportJob job = DelimitedJob("source.csv", c.text);
    // The helper has already written a source, so the path is turned to a file that was never
    // made.
    if (c.missing) job.sourcePath = Scratch().file("missing.csv");
    job.sourceKind = c.kind;
    job.fieldMap = {{"Event", {0}}};
    const JobOutcome written = job.WriteResultFile();
    EXPECT_FALSE(written);
    EXPECT_NE(written.message.find(c.message), std::string::npos) << written.message;
    EXPECT_FALSE(Exists(job.outputPath));
  }
}

TEST_F(ImportJobTest, AnExistingResultFileIsNeverWrittenInto) {
  CImportJob job = DelimitedJob("source.csv", "a,b\n");
  job.fieldMap = {{"Event", {0}}};
  // The file is put there before the job runs, so creating the result has to fail and the old
  // content has to survive.
  WriteBytes(job.outputPath, "stale");
  const JobOutcome written = job.WriteResultFile();
  EXPECT_FALSE(written);
  EXPECT_NE(written.message.find("cannot be created"), std::string::npos) << written.message;
  EXPECT_EQ(ReadBytes(job.outputPath), "stale");
}

TEST_F(ImportJobTest, MapFilesRoundTrip) {
  CImportJob job;
  job.mapPath = Scratch().file("fields.map");
  // Names hold the very characters that separate a map file's parts. The comma is saved as
  // "&#44;", the line feed as "&#10;" and the ampersand as "&amp;", so each field still takes one
  // line.
  job.fieldMap = {{"Start", {1, 2}}, {"Category", {-1}}, {"A, B & C", {0}}, {"Two\nlines", {3}}, {"Event", {}}};
  ASSERT_TRUE(job.SaveMap());
  EXPECT_EQ(ReadBytes(job.mapPath),
            "A&#44; B &amp; C, 0\nCategory, -1\nEvent\nStart, 1, 2\nTwo&#10;lines, 3\n");
  // The map is emptied before loading, so what is compared afterwards can only have come from the
  // file.
  const CImportJob::FieldMap saved = job.fieldMap;
  job.fieldMap.clear();
  ASSERT_TRUE(job.LoadMap());
  // A field without columns has no comma in its line: it does not come back.
  CImportJob::FieldMap expected = saved;
  expected.erase("Event");
  EXPECT_EQ(job.fieldMap, expected);
}

TEST_F(ImportJobTest, MapFilesAsRead) {
  struct Case {
    const char* what;
    std::string text;
    bool ok;
    CImportJob::FieldMap map;
  };
  // Preset in each job: a successful load must replace it entirely, and a failed one must leave it
  // as it was.
  const CImportJob::FieldMap before = {{"Before", {9}}};
  // The value -1 stands for the category text and is the lowest accepted, so -2 spoils the whole
  // file, even after a good line. A piece without digits reads as column 0, and a line without a
  // comma is skipped.
  const std::vector<Case> cases = {
      {"a last line without a line feed", "Event, 0\nStart, 1, 2", true, {{"Event", {0}}, {"Start", {1, 2}}}},
      {"Windows line ends", "Event, 0\r\nNotes,3\r\n", true, {{"Event", {0}}, {"Notes", {3}}}},
      {"an older file's names", "R&D, 4\n", true, {{"R&D", {4}}}},
      {"a piece without digits", "Event, x\n", true, {{"Event", {0}}}},
      {"a line without a comma", "Event\nNotes, 1\n", true, {{"Notes", {1}}}},
      {"a column below -1", "Event, 0\nStart, -2\n", false, before},
      {"a column beyond an int", "Event, 99999999999\n", false, before},
      {"a NUL byte", std::string("Ev\0ent, 0\n", 10), false, before},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    CImportJob job;
    job.mapPath = WriteBytes(Scratch().file("read.map"), c.text);
    job.fieldMap = before;
    const JobOutcome loaded = job.LoadMap();
    EXPECT_EQ(static_cast<bool>(loaded), c.ok);
    if (!c.ok) {
      EXPECT_EQ(loaded.message, kBadMapFile);
    }
    EXPECT_EQ(job.fieldMap, c.map);
  }
  // A map file that does not exist loads as an empty map, while an empty path is no request to
  // load and leaves the map alone. Both count as success.
  CImportJob job;
  job.fieldMap = before;
  job.mapPath = Scratch().file("missing.map");
  EXPECT_TRUE(job.LoadMap());
  EXPECT_TRUE(job.fieldMap.empty());
  job.fieldMap = before;
  job.mapPath.clear();
  EXPECT_TRUE(job.LoadMap());
  EXPECT_EQ(job.fieldMap, before);
}

TEST_F(ImportJobTest, SavingAMapKeepsTheOldFileUntilTheNewOneIsWritten) {
  CImportJob job;
  // The folder does not exist, so this save must report failure. The later save goes over an
  // existing file and must leave none of its old line.
  job.mapPath = Scratch().file("no-folder/fields.map");
  job.fieldMap = {{"Event", {0}}};
  EXPECT_FALSE(job.SaveMap());
  job.mapPath = WriteBytes(Scratch().file("fields.map"), "Old, 1\n");
  ASSERT_TRUE(job.SaveMap());
  EXPECT_EQ(ReadBytes(job.mapPath), "Event, 0\n");
}

TEST_F(ImportJobTest, ThePreviewStopsAfterFifteenRows) {
  std::string text;
  // Forty rows are well past the limit; the fifteen kept are numbered 0 to 14.
  for (int i = 0; i < 40; ++i) text += "row " + std::to_string(i) + ",x\n";
  CImportJob job = DelimitedJob("long.csv", text);
  ASSERT_TRUE(job.ReadPreview());
  ASSERT_EQ(job.rows.size(), 15u);
  EXPECT_EQ(job.rows[14][0], "row 14");
  job.sourcePath = Scratch().file("missing.csv");
  EXPECT_FALSE(job.ReadPreview());
  // A failed preview also clears the rows, so those of the earlier source cannot be taken for the
  // new one's.
  EXPECT_TRUE(job.rows.empty());
}

}  // namespace
}  // namespace gathermere
