// The schema of the timeline data file checked against its known totals and
// the field lists that files of version 408 hold.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <set>

#include "kvnlib/records/CDataRecord.h"
#include "kvnlib/records/CDataRecordTemplate.h"
#include "kvnlib/records/RecordSchema.h"

namespace {

// The ids a record of the type stores at the version, in stored order.
std::vector<std::uint32_t> StoredIds(std::uint16_t type, std::uint32_t version) {
  // Built on the first call and kept for the later ones, since VersionRules alone calls this for
  // 152 versions in a row.
  static const auto templates = BuildRecordTemplates();
  std::vector<std::uint32_t> ids;
  for (const auto& tmpl : templates) {
    // A type that no template has yields an empty list, the same answer as a type that stores
    // nothing at this version.
    if (tmpl->m_type != type) continue;
    for (const __CField& f : tmpl->m_fields)
      if (f.IsStoredIn(version)) ids.push_back(f.m_id);
  }
  return ids;
}

// Both ends are included, so Range(43, 55) gives 13 ids, and a first above last gives none. A last
// of the largest uint32 would never end the loop, because id wraps to 0.
std::vector<std::uint32_t> Range(std::uint32_t first, std::uint32_t last) {
  std::vector<std::uint32_t> ids;
  for (std::uint32_t id = first; id <= last; ++id) ids.push_back(id);
  return ids;
}

TEST(RecordSchemaTest, Totals) {
  const auto fields = RecordSchemaFields();
  std::set<std::uint16_t> types;
  // Sets, because ids and first versions repeat across types: field 14, for one, belongs to types
  // 1 and 12. That is why 786 fields have only 699 distinct ids.
  std::set<std::uint32_t> ids, firsts;
  int retired = 0;
  for (const FieldDef& f : fields) {
    types.insert(f.type);
    ids.insert(f.id);
    firsts.insert(f.first);
    // A field is retired when its last version lies before the current one; a last equal to the
    // current version still counts as live.
    if (f.last < kCurrentFileVersion) ++retired;
  }
  EXPECT_EQ(types.size(), 62u);
  EXPECT_EQ(fields.size(), 786u);
  EXPECT_EQ(ids.size(), 699u);
  EXPECT_EQ(retired, 83);
  EXPECT_EQ(firsts.size(), 111u);
  EXPECT_EQ(*firsts.begin(), 258u);
  EXPECT_EQ(*firsts.rbegin(), 407u);
  EXPECT_EQ(*ids.begin(), 1u);
  EXPECT_EQ(*ids.rbegin(), 807u);
}

TEST(RecordSchemaTest, TypeNumbersAndNames) {
  std::vector<std::uint16_t> expected = {1, 2, 3};
  // The runs add up to 3 + 21 + 26 + 2 + 10 = 62 types, the total checked above.
  for (std::uint16_t t = 5; t <= 25; ++t) expected.push_back(t);
  for (std::uint16_t t = 32; t <= 57; ++t) expected.push_back(t);
  for (std::uint16_t t : {64, 65}) expected.push_back(t);
  for (std::uint16_t t = 1026; t <= 1035; ++t) expected.push_back(t);
  std::vector<std::uint16_t> types;
  for (const RecordTypeDef& t : RecordSchemaTypes()) types.push_back(t.type);
  // Vectors compare in order, so the schema must also list its types by ascending number.
  EXPECT_EQ(types, expected);
  EXPECT_STREQ(RecordTypeName(1), "event record");
  EXPECT_STREQ(RecordTypeName(2), "header record");
  // 4 and 1025 each lie in a gap just below a run of known types.
  EXPECT_EQ(RecordTypeName(4), nullptr);
  EXPECT_EQ(RecordTypeName(1025), nullptr);
}

TEST(RecordSchemaTest, FieldCountsPerTypeWithRetiredOnes) {
  // type: fields (retired)
  const std::map<std::uint16_t, std::pair<int, int>> counts = {
      {1, {29, 12}}, {2, {32, 0}}, {9, {30, 6}},  {11, {22, 22}}, {13, {59, 10}}, {19, {18, 3}},
      {21, {13, 5}}, {35, {6, 5}}, {40, {36, 5}}, {43, {40, 1}},  {65, {53, 0}},  {1033, {33, 0}}};
  for (const auto& [type, expected] : counts) {
    int all = 0, retired = 0;
    // The first number includes the retired fields: type 1 has 29 with 12 retired, which leaves
    // the 17 ids expected at version 408 below.
    for (const FieldDef& f : RecordTypeFields(type)) {
      ++all;
      if (f.last < kCurrentFileVersion) ++retired;
    }
    EXPECT_EQ(std::make_pair(all, retired), expected) << "type " << type;
  }
}

TEST(RecordSchemaTest, FieldListsOfVersion408Records) {
  EXPECT_EQ(StoredIds(1, 408),
            (std::vector<std::uint32_t>{13, 14, 15, 17, 18, 20, 97, 98, 181, 182, 192, 277, 295, 309, 614, 659, 660}));
  // 13 ids from the range and 11 single ones make 24, type 9's 30 fields less its 6 retired.
  std::vector<std::uint32_t> options = Range(43, 55);
  for (std::uint32_t id : {57, 59, 61, 65, 66, 67, 68, 69, 70, 170, 171}) options.push_back(id);
  EXPECT_EQ(StoredIds(9, 408), options);
  EXPECT_EQ(StoredIds(12, 408), (std::vector<std::uint32_t>{14, 15, 17, 18, 20, 99, 100, 202, 212, 312, 605, 617}));
  EXPECT_EQ(StoredIds(5, 408), (std::vector<std::uint32_t>{9, 216}));
  // Between 300 and 408 this type loses fields 10 and 42 and gains 216.
  EXPECT_EQ(StoredIds(5, 300), (std::vector<std::uint32_t>{9, 10, 42}));
  EXPECT_EQ(StoredIds(10, 408), (std::vector<std::uint32_t>{73, 75}));
  const auto barChart = StoredIds(13, 408);
  for (std::uint32_t retired : {106, 107, 108, 112, 126, 129, 130, 131, 176, 177})
    EXPECT_EQ(std::count(barChart.begin(), barChart.end(), retired), 0) << retired;
}

TEST(RecordSchemaTest, VersionRules) {
  for (std::uint32_t v = 258; v <= 409; ++v) {
    const auto ids = StoredIds(19, v);
    EXPECT_EQ(std::count(ids.begin(), ids.end(), 5u) + std::count(ids.begin(), ids.end(), 6u), 0) << v;
  }
  // Both sides of the boundary are checked: these twelve types store nothing at 344 and something
  // from 345.
  for (std::uint16_t type = 44; type <= 55; ++type) {
    EXPECT_TRUE(StoredIds(type, 344).empty()) << type;
    EXPECT_FALSE(StoredIds(type, 345).empty()) << type;
  }
  EXPECT_TRUE(StoredIds(11, 408).empty()) << "record type 11 has only retired fields";
  // 258 is the lowest first version in the schema, so 257 is the last version without fields.
  EXPECT_EQ(StoredIds(2, 257), std::vector<std::uint32_t>{}) << "the header record of 257 holds no field";
  EXPECT_EQ(StoredIds(2, 258), std::vector<std::uint32_t>{7});
}

TEST(RecordSchemaTest, ChainAnchorsAreUint32FieldsOfKnownTypes) {
  for (const ChainLink& link : RecordSchemaChainLinks()) {
    SCOPED_TRACE(std::to_string(link.owner) + "/" + std::to_string(link.field));
    const auto fields = RecordTypeFields(link.owner);
    auto it = std::find_if(fields.begin(), fields.end(), [&](const FieldDef& f) { return f.id == link.field; });
    // Must be an ASSERT, as the next line dereferences the iterator.
    ASSERT_NE(it, fields.end());
    EXPECT_EQ(it->kind, FieldKind::UInt32);
    EXPECT_NE(RecordTypeName(link.target), nullptr);
  }
}

TEST(RecordSchemaTest, TemplatesAreSortedAndHoldUnsetValues) {
  const auto templates = BuildRecordTemplates();
  ASSERT_EQ(templates.size(), 62u);
  std::size_t total = 0;
  for (const auto& tmpl : templates) {
    total += tmpl->m_fields.size();
    // StoredIds keeps this order, and the field lists above are compared in ascending order.
    EXPECT_TRUE(std::is_sorted(tmpl->m_fields.begin(), tmpl->m_fields.end(),
                               [](const __CField& a, const __CField& b) { return a.m_id < b.m_id; }));
    for (const __CField& f : tmpl->m_fields) EXPECT_NE(f.GetValue(), nullptr);
  }
  // Equal to the schema's own field count, so no field was dropped or doubled on the way into the
  // templates.
  EXPECT_EQ(total, 786u);
}

}  // namespace
