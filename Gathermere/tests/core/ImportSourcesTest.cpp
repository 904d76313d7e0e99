// The timeline and project readers, and their rows through the job into
// the main program's importer.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Gathermere/core/CImportJob.h"
#include "Gathermere/core/ColumnAssignment.h"
#include "Gathermere/tests/core/WizardTestFiles.h"
#include "kvnlib/datafile/DocumentFileParts.h"
#include "kvnlib/exchange/EventImporter.h"
#include "kvnlib/model/CEventFieldDesc.h"
#include "kvnlib/model/EVENT_ARRAY.h"
#include "platform/project/tests/ProjectTestFiles.h"
#include "testsupport/LibraryFixture.h"

namespace gathermere {
namespace {

using Rows = std::vector<CImportJob::Row>;

// Takes a source the whole way: ReadAll collects its rows, ProposedAssignment maps the titles to
// fields, the job writes the result file, and Imported reads that file back into events.
class ImportSourcesTest : public kvn::test::LibraryFixture {
 protected:
  // The limit counts rows after the titles, so a limit of 1 returns two rows. A failed read is
  // reported as a test failure, and the rows gathered so far are still returned.
  Rows ReadAll(CImportJob& job, long limit = CImportJob::kAllRows) {
    Rows rows;
    const JobOutcome read = job.ReadRows(limit, [&rows](CImportJob::Row& row) {
      rows.push_back(row);
      return true;
    });
    EXPECT_TRUE(read) << read.message;
    return rows;
  }

  // The assignment the page proposes from the source's titles.
  static CImportJob::FieldMap ProposedAssignment(const CImportJob& job, const Rows& rows, const FieldTable& fields) {
    std::vector<MappedColumn> columns;
    // Row 0 holds the titles; at() throws if nothing was read, where an index would be undefined.
    // The cells are left empty, so columns are assigned by title alone.
    for (const std::string& title : rows.at(0)) columns.push_back({ProposedFieldText(job.sourceKind, title, fields), {}});
    return CollectAssignment(columns, fields, false);
  }

  // The returned reference is to the fixture's own array, which the next call clears and fills
  // again.
  EVENT_ARRAY& Imported(const std::string& path) {
    m_imported.Clear();
    EventImporter importer(path.c_str(), Scratch().file("errors.txt").c_str());
    EXPECT_TRUE(importer.import(nullptr, 0, &m_imported));
    return m_imported;
  }

  // A missing field gives a marker with its name instead of following a null pointer, so the
  // failed comparison tells which field was not there.
  static std::string Field(const EVENT_ARRAY& events, int event, const char* name) {
    const CEventFieldDesc* field = events.Schema()[name];
    return field ? events[event].Get(static_cast<int>(field->Uid())) : "<no field " + std::string(name) + ">";
  }

  EVENT_ARRAY m_imported{100, 10};
};

const FieldTable kDocumentFields = ReadFieldTable({"9", "4:Event", "5:Place", "6:Notes", "7:Source", "9:Category",
                                                   "14:Start", "15:End", "16:Duration", "19:ID"});

TEST_F(ImportSourcesTest, ATimelineGivesTitlesByIdAndItsEventsTexts) {
  DocumentFileParts timeline;
  timeline.events.Charts().Add(KvnTypes::KVN_RT_TIMELINE, -1);
  timeline.events.Categories().Init();
  // The name holds a colon and an ampersand, both of which have to be escaped in a title of the
  // form id, colon, name.
  timeline.events.Schema().Add(CEventFieldDesc("Cost:A&B", 21));
  for (const char* title : {"Launch", "Landing"}) {
    cEVENT event(&timeline.events.Schema());
    event.Set(4, title);
    event.Set(14, "16 Jul 1969");
    event.Set(21, "355 M$");
    timeline.events.Insert(event, -1);
  }
  // The grid shows Start before Event; the other fields follow in the
  // schema's order.
  for (auto [id, place, name] : {std::tuple{14, 0, "Start"}, std::tuple{4, 1, "Event"}}) {
    // Only two columns get a place. The expected titles therefore begin with 14 and 4, and the
    // remaining fields follow.
    CColumnMapColumn& column = timeline.columns[id];
    column.m_nProperty = id;
    column.m_nColumn = place;
    column.m_bShown = 1;
    column.m_strName = name;
  }
  // The extension is in capitals, so the kind found below also depends on letter case being
  // ignored.
  const std::string path = Scratch().file("Apollo.KVN4");
  ASSERT_EQ(timeline.Write(path), 0);

  CImportJob job;
  job.sourcePath = path;
  job.sourceKind = SourceKindForPath(path);
  ASSERT_EQ(job.sourceKind, kTimelineSource);
  const Rows rows = ReadAll(job);
  // The read itself sets this flag. The job relies on it to leave the title row out of the
  // entries, which is why three rows later give two events.
  EXPECT_TRUE(job.headerRows);
  ASSERT_EQ(rows.size(), 3u);
  EXPECT_EQ(rows[0], (CImportJob::Row{"14:Start", "4:Event", "5:Place", "6:Notes", "7:Source", "9:Category", "15:End",
                                      "16:Duration", "19:ID", "21:Cost&#:58;A&amp;B"}));
  ASSERT_EQ(rows[1].size(), rows[0].size());
  EXPECT_EQ(rows[1][1], "Launch");
  EXPECT_EQ(rows[2][1], "Landing");
  EXPECT_EQ(rows[1][9], "355 M$");
  EXPECT_EQ(ReadAll(job, 1).size(), 2u);

  job.fieldMap = ProposedAssignment(job, rows, kDocumentFields);
  // A timeline's "16:Duration" is proposed as ignored, so the field must not appear in the map.
  EXPECT_EQ(job.fieldMap.count("Duration"), 0u);
  // Column 9 is the tenth title, "21:Cost&#:58;A&amp;B", with its id removed and its name
  // unescaped.
  EXPECT_EQ(job.fieldMap.at("Cost:A&B"), std::vector<int>{9});
  job.outputPath = Scratch().file("result.xml");
  ASSERT_TRUE(job.WriteResultFile());
  EVENT_ARRAY& events = Imported(job.outputPath);
  ASSERT_EQ(events.Length(), 2);
  EXPECT_EQ(events[1].Get(4), "Landing");
  EXPECT_EQ(Field(events, 1, "Cost:A&B"), "355 M$");
  // Asks only that the start arrived, since the importer may hold the date in a form other than
  // "16 Jul 1969".
  EXPECT_NE(events[0].Get(14), "");
}

TEST_F(ImportSourcesTest, AProjectXmlFileGoesThroughTheJobIntoEvents) {
  CImportJob job;
  job.sourcePath = kvn::test::WriteTextFile(Scratch().file("plan.xml"), kvn::test::SmallPlanXml());
  job.sourceKind = SourceKindForPath(job.sourcePath);
  ASSERT_EQ(job.sourceKind, kProjectSource);
  const Rows rows = ReadAll(job);
  EXPECT_TRUE(job.headerRows);
  // One title row and five rows of the plan, the blank one included; the five come back as five
  // events further down.
  ASSERT_EQ(rows.size(), 6u);
  EXPECT_EQ(rows[0][0], "188743694:Name");
  EXPECT_EQ(rows[0][5], "188743731:Cost&#:58;A&amp;B");
  EXPECT_EQ(rows[2], (CImportJob::Row{"Review", "0 days", "2011-05-09T08:00:00", "", "", "", "", ""}));
  // The blank line's cells are empty.
  EXPECT_EQ(rows[3], CImportJob::Row(8, ""));
  EXPECT_EQ(ReadAll(job, 2).size(), 3u);

  job.fieldMap = ProposedAssignment(job, rows, kDocumentFields);
  // The project's duration text goes to a field of its own, taken from column 1, and not to the
  // document's Duration.
  EXPECT_EQ(job.fieldMap.at("Duration (MS Project)"), std::vector<int>{1});
  job.outputPath = Scratch().file("result.xml");
  ASSERT_TRUE(job.WriteResultFile());
  EVENT_ARRAY& events = Imported(job.outputPath);
  // The blank line is an entry of empty fields, as any row of empty cells.
  ASSERT_EQ(events.Length(), 5);
  EXPECT_EQ(events[2].Get(4), "");
  EXPECT_EQ(events[0].Get(4), "Design");
  EXPECT_EQ(events[0].Get(6), "First <draft>");
  EXPECT_FALSE(events[0].user_start_date().IsWhollyEmpty());
  EXPECT_FALSE(events[0].user_end_date().IsWhollyEmpty());
  EXPECT_EQ(Field(events, 0, "Duration (MS Project)"), "5 days");
  EXPECT_EQ(Field(events, 0, "Cost:A&B"), "1200");
  EXPECT_EQ(events[1].Get(4), "Review");
  // The row for "Review" has text only in its name, duration and start cells, so no end date may
  // be made up for it.
  EXPECT_TRUE(events[1].user_end_date().IsWhollyEmpty());
  // Index 3 is the row after the blank one, which keeps its place as event 2.
  EXPECT_EQ(Field(events, 3, "Text2"), "Team B");
}

TEST_F(ImportSourcesTest, ABinaryProjectFileIsRefusedWithTheXmlRoute) {
  CImportJob job;
  job.sourcePath = gathermere::test::WriteBytes(
      Scratch().file("plan.mpp"), std::string("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", 8) + std::string(100, '\0'));
  // The extension alone makes this a project source, so the refusal comes only when the job reads
  // the file.
  job.sourceKind = SourceKindForPath(job.sourcePath);
  const JobOutcome read = job.ReadPreview();
  EXPECT_FALSE(read);
  EXPECT_NE(read.message.find("Save it as XML"), std::string::npos) << read.message;
  // The flag is set for a project source even though the read failed.
  EXPECT_TRUE(job.headerRows);
}

}  // namespace
}  // namespace gathermere
