/*
 * Covers the map from event properties to table columns: names, places, widths, the links that tie
 * hidden columns to others, and the journal record of the whole map. The tests build small maps
 * through one helper and then ask for places or change single fields. The journal tests write one
 * map and read the record into another that already holds a column, which shows whether reading
 * replaces the contents or leaves them alone.
 */
#include <gtest/gtest.h>

#include <climits>
#include <vector>

#include "JournalFixture.h"
#include "kvnlib/model/CColumnMap.h"
#include "kvnlib/base/KvnTypes.h"

namespace {

// Makes the entry if the property is new and stores the same number as key and as m_nProperty.
CColumnMapColumn& Column(CColumnMap& map, int property, const char* name, int place, bool shown = true) {
  CColumnMapColumn& c = map[property];
  c.m_nProperty = property;
  c.m_strName = name;
  c.m_nColumn = place;
  c.m_bShown = shown ? 1 : 0;
  return c;
}

TEST(EventPropertyNames, ConvertBothWays) {
  EXPECT_EQ(KvnTypes::EventPropertyToString(12), "EVENT_PROP_12");
  EXPECT_EQ(KvnTypes::EventPropertyToString(0), "EVENT_PROP_0");
  EXPECT_EQ(KvnTypes::EventPropertyToString(-5), "");
  // The prefix is matched without case and the number is read as far as it goes: no digits give 0,
  // "7x" gives 7, and a space and a sign are accepted. A missing prefix gives -1.
  const std::pair<const char*, int> cases[] = {
      {"EVENT_PROP_12", 12}, {"event_prop_12", 12}, {"EVENT_PROP_", 0},
      {"EVENT_PROP_7x", 7},  {"PROP_7", -1},        {"EVENT_PROP_ -3", -3}};
  for (const auto& [text, id] : cases) EXPECT_EQ(KvnTypes::StringToEventProperty(text), id) << text;
}

TEST(ColumnMapColumns, VisibilityNeedsAPlace) {
  CColumnMap map;
  CColumnMapColumn& c = Column(map, 4, "Event", CColumnMapColumn::kNoPlace);
  EXPECT_FALSE(c.isVisible());
  // Counted as visible here although isVisible says no for want of a place. Below, INT_MIN means a
  // column without a place and -1 a property that is not in the map.
  EXPECT_EQ(map.num_visible(), 1);
  EXPECT_EQ(map.GetColNumFromProperty(4), INT_MIN);
  EXPECT_EQ(map.GetColNumFromProperty(5), -1);
  c.m_nColumn = 2;
  EXPECT_TRUE(c.isVisible());
  EXPECT_EQ(map.GetPropertyFromColNum(2), 4);
}

TEST(ColumnMapColumns, WidthConversions) {
  CColumnMapColumn c;
  // A small value is a share of the table and a large one a width: 0.25 of 800 is 200, and 200 of
  // 800 is 0.25. A value already in the wanted form, or a table width of 0, leaves it unchanged.
  c.m_fWidth = 0.25f;
  EXPECT_FLOAT_EQ(c.convert_col_ratio_to_width(800), 200.0f);
  EXPECT_FLOAT_EQ(c.convert_col_width_to_ratio(800), 0.25f);
  EXPECT_FLOAT_EQ(c.convert_col_ratio_to_width(0), 0.25f);
  c.m_fWidth = 200.0f;
  EXPECT_FLOAT_EQ(c.convert_col_width_to_ratio(800), 0.25f);
  EXPECT_FLOAT_EQ(c.convert_col_ratio_to_width(800), 200.0f);
  c.m_fWidth = 0.0f;
  // With no width set, the fraction decides: 0.1 of 1000 is 100. At 2000 the result is 160, not
  // 200, so it does not grow in step.
  c.m_fScreenFraction = 0.1f;
  EXPECT_FLOAT_EQ(c.compute_width(1000.0f), 100.0f);
  EXPECT_FLOAT_EQ(c.compute_width(2000.0f), 160.0f);
  c.m_nSortOrder = 1;
  c.flipOrder();
  EXPECT_EQ(c.m_nSortOrder, 2);
}

TEST(ColumnMapLinks, WhereAndAfterFollowTheChains) {
  CColumnMap map;
  Column(map, 4, "Event", 0);
  Column(map, 20, "Hidden", 5, false).m_nAfter = 4;
  Column(map, 30, "Also hidden", 6, false).m_nAfter = 20;
  EXPECT_EQ(map.GetWhere(4), 0);
  // Followed back from 30 to 20 to 4, the first shown column, which stands at place 0. GetAfter
  // goes the other way and ends at 30.
  EXPECT_EQ(map.GetWhere(30), 0);
  EXPECT_EQ(map.GetAfter(4), 30);
  EXPECT_EQ(map.GetAfter(30), 30);
  map[20].m_nAfter = 30;  // a loop
  EXPECT_EQ(map.GetAfter(20), -1);
  map[40].m_nProperty = 40;
  map[40].m_nAfter = 40;  // hidden, after itself
  EXPECT_EQ(map.GetWhere(40), -1);
  EXPECT_EQ(map.GetWhere(99), -1);
}

TEST(ColumnMapPlaces, ReindexMovesOnlyPlacedColumnsFromThePlace) {
  CColumnMap map;
  Column(map, 4, "a", 1);
  Column(map, 5, "b", 3);
  Column(map, 6, "c", 5);
  Column(map, 7, "d", CColumnMapColumn::kNoPlace);
  // Places from 3 on go up by 1, so 3 becomes 4 and 5 becomes 6. The column without a place must
  // not be shifted, or it would seem to have one.
  map.rreindex(3, 1);
  EXPECT_EQ(map[4].m_nColumn, 1);
  EXPECT_EQ(map[5].m_nColumn, 4);
  EXPECT_EQ(map[6].m_nColumn, 6);
  EXPECT_EQ(map[7].m_nColumn, CColumnMapColumn::kNoPlace);
}

TEST(ColumnMapCompare, FlattenAndEquality) {
  CColumnMap map;
  Column(map, 4, "Cat", 0);
  Column(map, 5, "bat", 1);
  Column(map, 6, "Ant", 2);
  std::vector<CColumnMapColumn> flat;
  map.flatten(flat);
  ASSERT_EQ(flat.size(), 3u);
  // Sorted by name without case; otherwise "bat" would come after "Cat".
  EXPECT_EQ(flat[0].m_strName, "Ant");
  EXPECT_EQ(flat[1].m_strName, "bat");
  EXPECT_EQ(flat[2].m_strName, "Cat");

  CColumnMap other(map);
  // Place and width do not count for IsEqual, but the case of a name does.
  other[4].m_nColumn = 9;
  other[4].m_fWidth = 99.0f;
  EXPECT_TRUE(map.IsEqual(other));
  EXPECT_FALSE(map.CompareOrder(other));
  other[5].m_strName = "Bat";
  EXPECT_FALSE(map.IsEqual(other));
}

TEST(ColumnMapCopy, AssignmentKeepsTheReferenceWidth) {
  CColumnMap a, b;
  Column(a, 4, "Event", 0);
  a.m_nSortProperty = 4;
  a.m_nReferenceWidth = 1000;
  b.m_nReferenceWidth = 500;
  b = a;
  EXPECT_EQ(b.m_nSortProperty, 4);
  EXPECT_EQ(b.m_nReferenceWidth, 500);
  EXPECT_EQ(b.size(), 1u);
}

class ColumnMapJournal : public JournalTest {};

TEST_F(ColumnMapJournal, RecordRoundTripsEveryColumn) {
  CColumnMap map;
  CColumnMapColumn& c = Column(map, 4, "Event", 2);
  c.m_fWidth = 120.5f;
  c.m_bMultiLine = 1;
  c.m_nSortOrder = 2;
  c.m_nAfter = 19;
  Column(map, 300, "Ship", 3);
  map.m_nSortProperty = 300;
  map.m_nReserved = 7;
  map.m_strDateTimeFormat = "%Y";
  map.jstartTransaction();
  ASSERT_TRUE(map.jwrite(JOURNAL_OPERATIONS::ChangeBefore));

  CColumnMap read;
  // Must be gone after reading, as the record replaces the whole map.
  Column(read, 9, "Gone", 0);
  ASSERT_TRUE(read.rewind());
  JOURNAL_OPERATIONS op = JOURNAL_OPERATIONS::ChangeAfter;
  ASSERT_TRUE(read.jread(op));
  ASSERT_EQ(read.size(), 2u);
  EXPECT_EQ(read.count(9), 0u);
  EXPECT_EQ(read[4].m_strName, "Event");
  EXPECT_EQ(read[4].m_nColumn, 2);
  EXPECT_FLOAT_EQ(read[4].m_fWidth, 120.5f);
  EXPECT_EQ(read[4].m_bMultiLine, 1);
  EXPECT_EQ(read[4].m_nSortOrder, 2);
  EXPECT_EQ(read[4].m_nAfter, 19);
  EXPECT_EQ(read.m_nSortProperty, 300);
  EXPECT_EQ(read.m_nReserved, 7);
  EXPECT_EQ(read.m_strDateTimeFormat, "%Y");
}

TEST_F(ColumnMapJournal, ACutRecordLeavesTheMapAlone) {
  CColumnMap map;
  Column(map, 4, "Event", 2);
  map.jstartTransaction();
  ASSERT_TRUE(map.jwrite(JOURNAL_OPERATIONS::ChangeBefore));
  // The record now claims 50 columns but holds one, so reading must fail before the map is
  // touched.
  Patch(26 + 13, LE32(50));  // the column count

  CColumnMap read;
  Column(read, 9, "Kept", 0);
  ASSERT_TRUE(read.rewind());
  JOURNAL_OPERATIONS op = JOURNAL_OPERATIONS::ChangeAfter;
  EXPECT_FALSE(read.jread(op));
  ASSERT_EQ(read.size(), 1u);
  EXPECT_EQ(read[9].m_strName, "Kept");
}

}  // namespace
