/*
 * Exercises the step from the wizard's columns to an import assignment. Columns with a field box
 * text and sample cells go into CollectAssignment together with a field table, and the resulting
 * map from field name to column numbers is compared or handed on to AsksAboutDuration. Further
 * tests cover the field text proposed for a source's title and the source kind told by a path. The
 * tests share only constant samples and two small builders.
 */
#include "Gathermere/core/ColumnAssignment.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace gathermere {
namespace {

// The first token is the count of the nine that follow; a smaller count would drop the last fields
// from the table.
FieldTable DefaultFields() {
  return ReadFieldTable({"9", "4:Event", "5:Place", "6:Notes", "7:Source", "9:Category", "14:Start", "15:End",
                         "16:Duration", "19:ID"});
}

// Pairs a field box's text with the column's cells. The cells may be left out where a test does
// not depend on what they look like.
MappedColumn Column(const char* text, std::vector<std::string> cells = {}) { return {text, std::move(cells)}; }

// Each sample is a title followed by two cells, and only the cells tell a date from a time.
const std::vector<std::string> kDates = {"Start", "2011/05/01", "2011/05/02"};
const std::vector<std::string> kMonths = {"Start", "1 May 2011", "2 May 2011"};
const std::vector<std::string> kTimes = {"Start time", "10:30", "11:45"};
const std::vector<std::string> kClock = {"Start time", "10 AM", "2 PM"};
const std::vector<std::string> kPlain = {"Start", "x", "y"};

// The order of the numbers matters, because the job joins a field's columns in that order: the
// date must come before the time. With times in column 0 and dates in column 1 the expected list
// is therefore {1, 0}.
TEST(ColumnAssignment, TwoStartColumnsGiveTheDateToTheOneThatLooksLikeIt) {
  struct Case {
    const char* what;
    std::vector<std::vector<std::string>> cells;
    std::vector<int> start;
  };
  const std::vector<Case> cases = {
      {"slashes, then times", {kDates, kTimes}, {0, 1}},
      {"times, then slashes", {kTimes, kDates}, {1, 0}},
      {"month names, then AM and PM", {kMonths, kClock}, {0, 1}},
      {"AM and PM, then month names", {kClock, kMonths}, {1, 0}},
      {"one column alone", {kDates}, {0}},
      // Nothing tells: both columns stay, in their order (never the
      // category text in their place).
      {"nothing tells", {kPlain, kPlain}, {0, 1}},
      {"a third is ignored", {kDates, kTimes, kDates}, {0, 1}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::vector<MappedColumn> columns;
    for (const auto& cells : c.cells) columns.push_back(Column("Start", cells));
    const CImportJob::FieldMap assignment = CollectAssignment(columns, DefaultFields(), false);
    // However many columns say "Start", they share one entry; a third one is dropped and gives no
    // entry of its own.
    ASSERT_EQ(assignment.size(), 1u);
    EXPECT_EQ(assignment.at("Start"), c.start);
  }
}

TEST(ColumnAssignment, CollectsColumnsByTheirFieldBoxes) {
  const std::vector<MappedColumn> columns = {
      Column("Event"), Column("IGNORE THIS COLUMN"), Column("select field..."), Column("End", kDates),
      Column("Notes"), Column("Notes"),  Column(""), Column("Category"), Column("My own field"), Column("ignore this column"),
  };
  // The numbers are positions in the list above, counted from 0 with the skipped columns included.
  // Columns 1, 2, 6 and 9 give nothing: two are ignored, one still asks for a field and one is
  // empty. The two "Notes" columns gather under one name as {4, 5}.
  EXPECT_EQ(CollectAssignment(columns, DefaultFields(), false),
            (CImportJob::FieldMap{{"Event", {0}}, {"End", {3}}, {"Notes", {4, 5}}, {"Category", {7}},
                                  {"My own field", {8}}}));
  // The category text applies: the column set to the category adds
  // nothing, the text fills the field.
  EXPECT_EQ(CollectAssignment(columns, DefaultFields(), true),
            (CImportJob::FieldMap{{"Event", {0}}, {"End", {3}}, {"Notes", {4, 5}}, {"Category", {-1}},
                                  {"My own field", {8}}}));
  // Boxes that name no field leave the map empty rather than holding entries without columns.
  EXPECT_TRUE(CollectAssignment({Column("Select Field..."), Column("IGNORE THIS COLUMN")}, DefaultFields(), false)
                  .empty());
}

TEST(ColumnAssignment, RenamedFieldsKeepTheirColumns) {
  // The document calls its start "Begins" and its end "Ends".
  const FieldTable fields = ReadFieldTable({"4", "4:Event", "14:Begins", "15:Ends", "16:Length"});
  // The date and time ordering follows id 14 and not the word "Start": column 0 holds times and
  // column 1 dates, so "Begins" gets {1, 0}.
  const std::vector<MappedColumn> columns = {Column("Begins", kTimes), Column("Begins", kDates), Column("Ends", kDates),
                                             Column("Length")};
  const CImportJob::FieldMap assignment = CollectAssignment(columns, fields, false);
  EXPECT_EQ(assignment, (CImportJob::FieldMap{{"Begins", {1, 0}}, {"Ends", {2}}, {"Length", {3}}}));
  EXPECT_TRUE(AsksAboutDuration(assignment, fields));
  // A column that says "Start" in such a document is a field of its own.
  EXPECT_EQ(CollectAssignment({Column("Start", kDates)}, fields, false), (CImportJob::FieldMap{{"Start", {0}}}));
}

// The question is due only when all three fields have an entry; each of the other cases lacks one
// of them.
TEST(ColumnAssignment, StartEndAndDurationTogetherAskAboutTheDuration) {
  const FieldTable fields = DefaultFields();
  struct Case {
    CImportJob::FieldMap assignment;
    bool asks;
  };
  const Case cases[] = {
      {{{"Start", {0}}, {"End", {1}}, {"Duration", {2}}}, true},
      {{{"Start", {0}}, {"Duration", {2}}}, false},
      {{{"Start", {0}}, {"End", {1}}}, false},
      {{{"End", {1}}, {"Duration", {2}}, {"Event", {3}}}, false},
  };
  for (const Case& c : cases) EXPECT_EQ(AsksAboutDuration(c.assignment, fields), c.asks);
}

TEST(ColumnAssignment, TitlesProposeFields) {
  // Ids 5, 6 and 19 are left out on purpose: a title whose field the table does not name falls
  // back to its own text, as "19:ID" gives "ID".
  const FieldTable fields = ReadFieldTable({"5", "4:Title", "9:Kind", "14:Start", "15:End", "16:Duration"});
  struct Case {
    SourceKind kind;
    const char* title;
    const char* proposed;
  };
  // A timeline's duration is proposed as ignored, while a project's goes to a field of its own.
  // That special name depends on the title as well as the id: "Work time" under the same id keeps
  // its own text. Delimited titles are left whole, even when they look like an id and a name.
  const Case cases[] = {
      {kTimelineSource, "4:Event", "Title"},
      {kTimelineSource, "9:Category", "Kind"},
      {kTimelineSource, "16:Duration", "IGNORE THIS COLUMN"},
      {kTimelineSource, "19:ID", "ID"},
      {kTimelineSource, "21:Cost&#:58;A&amp;B", "Cost:A&B"},
      {kTimelineSource, "no colon", "no colon"},
      {kProjectSource, "188743694:Name", "Title"},
      {kProjectSource, "188743695:Notes", "Notes"},
      {kProjectSource, "188743715:Start", "Start"},
      {kProjectSource, "188744966:Finish", "End"},
      {kProjectSource, "188743709:Duration", "Duration (MS Project)"},
      {kProjectSource, "188743709:Work time", "Work time"},
      {kProjectSource, "188743731:Cost", "Cost"},
      {kDelimitedSource, "4:Event", "4:Event"},
  };
  for (const Case& c : cases) EXPECT_EQ(ProposedFieldText(c.kind, c.title, fields), c.proposed) << c.title;
  // For display the id is dropped and the name unescaped, but a delimited title may hold a colon
  // of its own and is shown unchanged.
  EXPECT_EQ(ShownTitleText(kProjectSource, "188743731:Cost&#:58;A&amp;B"), "Cost:A&B");
  EXPECT_EQ(ShownTitleText(kDelimitedSource, "4:Event"), "4:Event");
}

TEST(ColumnAssignment, SourceKindsIgnoreLetterCase) {
  // The last path has its only dot in a folder name, so it must not be taken for a timeline.
  const std::pair<const char*, SourceKind> kinds[] = {
      {"/d/a.csv", kDelimitedSource}, {"/d/a.CSV", kDelimitedSource}, {"/d/a.txt", kDelimitedSource},
      {"/d/a.kvn4", kTimelineSource}, {"/d/a.KVN4", kTimelineSource}, {"/d/a.Kvnp", kTimelineSource},
      {"/d/a.kvn", kTimelineSource},  {"/d/a.mpp", kProjectSource},   {"/d/a.XML", kProjectSource},
      {"/d.kvn4/a", kDelimitedSource},
  };
  for (const auto& [path, kind] : kinds) EXPECT_EQ(SourceKindForPath(path), kind) << path;
  EXPECT_TRUE(IsCommaSeparatedPath("/d/A.CSV"));
  EXPECT_FALSE(IsCommaSeparatedPath("/d/a.txt"));
}

}  // namespace
}  // namespace gathermere
