/*
 * Checks how a field schema and the records of texts bound to it stay in step. A CEventRecordDesc
 * holds field descriptors in id order, and adding or erasing one of them reaches the CEventRecords
 * bound to it, which hold one text per field. The tests edit a schema and then look at its
 * lookups, its listeners and the bound records; the last ones write a schema and a record as
 * journal images and read them into another pair. Ids for new user fields come from a counter
 * shared by the whole process, so a test that expects certain numbers from it sets it first.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "JournalFixture.h"
#include "kvnlib/model/CColumnMap.h"
#include "kvnlib/model/CEventRecord.h"
#include "kvnlib/model/CEventRecordDesc.h"
#include "kvnlib/model/FieldPart.h"

namespace {

// The descriptor made here is freed on return, so the schema has to hold a copy of its own. Add
// also returns true when the id is already present, so this passes without adding anything. The
// ASSERT leaves only this helper, not the test that called it.
void AddField(CEventRecordDesc& desc, const char* name, std::uint32_t id) {
  std::unique_ptr<CEventFieldDesc> field(CEventFieldDesc::Create(name, id));
  ASSERT_TRUE(desc.Add(*field));
}

// The default schema of an event list.
void AddDefaults(CEventRecordDesc& desc) {
  // The order here is not id order (8, 13, 4, 14 ...), which lets the order test see that the
  // schema sorts. Fields 8 and 13 have no name and can be found by id only.
  const std::pair<const char*, std::uint32_t> defaults[] = {
      {"", 8},         {"", 13},     {"Event", 4}, {"Start", 14},  {"End", 15}, {"Duration", 16},
      {"Category", 9}, {"Place", 5}, {"Notes", 6}, {"Source", 7}, {"ID", 19}};
  for (const auto& [name, id] : defaults) AddField(desc, name, id);
}

// Walks the iterator rather than asking FieldIds(), so the cached list can be compared with it.
std::vector<std::uint32_t> Ids(const CEventRecordDesc& desc) {
  std::vector<std::uint32_t> ids;
  for (auto it = desc.Begin(); it != desc.End(); ++it) ids.push_back((*it)->Uid());
  return ids;
}

// Id 0 makes Create draw the next number from the counter, while a given id is used as it is.
// After the reset A gets 256 and B 257; C brings its own 300, which does not move the counter, so
// the next is 258.
TEST(FieldDesc, UserFieldIdsComeFromTheProcessCounter) {
  CEventFieldDesc::reset_NextUid(0);
  std::unique_ptr<CEventFieldDesc> a(CEventFieldDesc::Create("A", 0));
  std::unique_ptr<CEventFieldDesc> b(CEventFieldDesc::Create("B", 0));
  std::unique_ptr<CEventFieldDesc> c(CEventFieldDesc::Create("C", 300));
  EXPECT_EQ(a->Uid(), 256u);
  EXPECT_EQ(b->Uid(), 257u);
  EXPECT_EQ(c->Uid(), 300u);
  EXPECT_EQ(CEventFieldDesc::get_NextUid(), 258u);
}

// The argument is the last id in use, and the next one is that plus one but at least 256. 10 would
// give 11 and is raised to 256; 0xFFFFFFFF plus one wraps to 0 and is raised as well.
TEST(FieldDesc, ResetNextUidWrapsAndNeverGoesBelow256) {
  const std::pair<std::uint32_t, std::uint32_t> cases[] = {{0xFFFFFFFFu, 256}, {10, 256}, {256, 257}, {300, 301}};
  for (const auto& [last, next] : cases) {
    CEventFieldDesc::reset_NextUid(last);
    EXPECT_EQ(CEventFieldDesc::get_NextUid(), next) << last;
  }
}

// The constructor keeps id 0 as the date field, unlike Create, which takes 0 as a request for a
// new id.
TEST(FieldDesc, KindsFollowFromIdAndName) {
  for (std::uint32_t id : {4u, 5u, 6u, 7u, 8u, 9u, 13u, 19u, 256u}) {
    EXPECT_TRUE(CEventFieldDesc("Text", id).IsString()) << id;
  }
  for (std::uint32_t id : {0u, 1u, 2u, 3u, 14u, 15u, 16u}) {
    EXPECT_FALSE(CEventFieldDesc("x", id).IsString()) << id;
  }
  // The name alone makes an id field, in whatever case, and such a field no longer counts as a
  // string. Field 19 under another name, as in the first loop, is a string.
  EXPECT_TRUE(CEventFieldDesc("iD", 300).IsId());
  EXPECT_FALSE(CEventFieldDesc("iD", 300).IsString());
  EXPECT_TRUE(CEventFieldDesc("", 0).IsDate());
  EXPECT_TRUE(CEventFieldDesc("", 3).IsTime());
  EXPECT_TRUE(CEventFieldDesc("", 15).IsDateTime());
  EXPECT_TRUE(CEventFieldDesc("", 16).IsDuration());
}

TEST(FieldSchema, AddKeepsIdOrderAndIgnoresAPresentId) {
  CEventRecordDesc desc;
  AddDefaults(desc);
  EXPECT_EQ(Ids(desc), (std::vector<std::uint32_t>{4, 5, 6, 7, 8, 9, 13, 14, 15, 16, 19}));
  int added = 0;
  desc.ConnectAdded([&](CEventFieldDesc*) { ++added; });
  // Adding a present id succeeds but changes nothing: the listener is not called and the old name
  // stays.
  AddField(desc, "Other name", 4);
  EXPECT_EQ(added, 0);
  EXPECT_STREQ(desc[4u]->Name(), "Event");
}

TEST(FieldSchema, IdFieldIsFoundWithoutCaseButNamesAreExact) {
  CEventRecordDesc desc;
  AddField(desc, "Id", 300);
  ASSERT_NE(desc.GetIdField(), nullptr);
  EXPECT_EQ(desc.GetIdField()->Uid(), 300u);
  // The id field was found above although it is spelled "Id", but a lookup by name compares case.
  EXPECT_EQ(desc["id"], nullptr);
  EXPECT_NE(desc["Id"], nullptr);
}

TEST(FieldSchema, EraseReportsWhetherItErased) {
  CEventRecordDesc desc;
  AddField(desc, "ID", 19);
  // Two fields now carry the name "ID"; the one with id 19 is the schema's id field until it is
  // erased.
  AddField(desc, "ID", 400);
  std::vector<std::uint32_t> erased;
  // The listener reads the descriptor it is handed, so an erased field must still be alive while
  // listeners are called.
  desc.ConnectErased([&](CEventFieldDesc* f) { erased.push_back(f->Uid()); });

  auto it = desc.Find(19);
  EXPECT_TRUE(desc.Erase(it));
  EXPECT_EQ(erased, std::vector<std::uint32_t>{19});
  // Erasing the id field clears it even with another "ID" field left.
  EXPECT_EQ(desc.GetIdField(), nullptr);
  // Neither the end nor the result of a failed Find refers to a field, so Erase returns false for
  // both.
  auto end = desc.End();
  EXPECT_FALSE(desc.Erase(end));
  auto missing = desc.Find(19);
  EXPECT_FALSE(desc.Erase(missing));
  // A rename anywhere finds the id field again.
  desc.UpdateName(desc[400u], "ID");
  // Field 400 already had this name, so it is the UpdateName call itself, not a changed text, that
  // makes the schema look for its id field again.
  ASSERT_NE(desc.GetIdField(), nullptr);
  EXPECT_EQ(desc.GetIdField()->Uid(), 400u);
}

// Stepping past either end leaves the iterator where it is: before the first field it stays on
// 300, after the end it stays at the end, where it yields a null pointer. Iterators without a
// schema equal each other but no position in a schema.
TEST(FieldSchema, IteratorStopsAtBothEnds) {
  CEventRecordDesc desc;
  AddField(desc, "a", 300);
  AddField(desc, "b", 301);
  auto it = desc.End();
  --it;
  EXPECT_EQ((*it)->Uid(), 301u);
  auto begin = desc.Begin();
  --begin;
  EXPECT_EQ((*begin)->Uid(), 300u);
  auto end = desc.End();
  ++end;
  EXPECT_TRUE(end == desc.End());
  EXPECT_EQ(*end, nullptr);
  CEventRecordDesc::Iterator none1, none2;
  EXPECT_TRUE(none1 == none2);
  EXPECT_FALSE(none1 == desc.Begin());
}

// An empty schema is contained in any other. "Title" matches although its ids are 4 and 700; the
// unnamed field 8 matches by id, and the unnamed 13 has no partner, so the last check fails.
TEST(FieldSchema, HasAllMatchesNamedFieldsByNameAndUnnamedOnesById) {
  CEventRecordDesc mine, other;
  AddField(mine, "Title", 4);
  AddField(mine, "", 8);
  EXPECT_TRUE(mine.HasAll(other));
  AddField(other, "Title", 700);
  AddField(other, "", 8);
  EXPECT_TRUE(mine.HasAll(other));
  AddField(other, "", 13);
  EXPECT_FALSE(mine.HasAll(other));
}

TEST(FieldSchema, AssignmentCopiesFieldsNamesAndIdField) {
  CEventRecordDesc a, b;
  AddDefaults(a);
  AddField(b, "Stale", 500);
  b = a;
  EXPECT_TRUE(a == b);
  EXPECT_EQ(b[500u], nullptr);
  ASSERT_NE(b.GetIdField(), nullptr);
  // The descriptors are copied, not shared: the id field and the name index of b must point to its
  // own descriptors, or they would dangle once a is gone.
  EXPECT_NE(b.GetIdField(), a.GetIdField());
  EXPECT_EQ(b["Place"], b[5u]);
  b.UpdateName(b[5u], "Location");
  EXPECT_TRUE(a != b);
}

// The largest default id is 19, which would give 20, so the lower bound of 256 applies. With field
// 300 present the next id is 301.
TEST(FieldSchema, NextFieldUidFollowsTheLargestId) {
  CEventRecordDesc desc;
  AddDefaults(desc);
  desc.Reset_NextFieldUid();
  EXPECT_EQ(CEventFieldDesc::get_NextUid(), 256u);
  AddField(desc, "Late", 300);
  desc.Reset_NextFieldUid();
  EXPECT_EQ(CEventFieldDesc::get_NextUid(), 301u);
}

// A column whose id is present renames that field, and one whose id is missing adds a field. Only
// the added one is reported, and the old name "Event" must leave the name lookup.
TEST(FieldSchema, FollowsAColumnMap) {
  CEventRecordDesc desc;
  AddField(desc, "Event", 4);
  std::vector<std::uint32_t> added;
  desc.ConnectAdded([&](CEventFieldDesc* f) { added.push_back(f->Uid()); });
  CColumnMap columns;
  columns[4].m_strName = "Title";
  columns[4].m_nProperty = 4;
  columns[300].m_strName = "Ship";
  columns[300].m_nProperty = 300;
  desc.SyncToColumns(columns);
  EXPECT_STREQ(desc[4u]->Name(), "Title");
  EXPECT_EQ(desc["Event"], nullptr);
  EXPECT_EQ(added, std::vector<std::uint32_t>{300});
}

// The cached id list a binding record reads must match a fresh walk of the
// schema after every kind of edit; a record bound from the list must hold
// exactly those ids too.
TEST(FieldSchema, CachedFieldIdsFollowEveryEdit) {
  // The fixed seed gives the same edits on each run, so the step and kind in a failure message
  // lead back to the same place.
  std::mt19937 random(17);
  auto pick = [&](std::uint32_t n) { return static_cast<std::uint32_t>(random() % n); };
  // Ids from the built-in range and user ids, few enough to repeat.
  const std::uint32_t idPool[] = {0, 1, 4, 5, 8, 9, 13, 14, 15, 16, 19, 256, 257, 300, 301, 4000, 0xFFFFFFF0u};
  const std::uint32_t poolSize = static_cast<std::uint32_t>(std::size(idPool));
  CEventRecordDesc schemas[3];
  AddDefaults(schemas[1]);
  CEventRecord held(&schemas[0]);
  auto check = [&](const CEventRecordDesc& desc, int step, int kind) {
    EXPECT_EQ(desc.FieldIds(), Ids(desc)) << "step " << step << " kind " << kind;
    EXPECT_EQ(desc.FieldIds().size(), desc.Count());
    // A record bound just now takes its ids from the cached list, so a stale cache shows here as
    // missing or extra values. The cast is needed because binding links the record into the
    // schema.
    CEventRecord fresh(const_cast<CEventRecordDesc*>(&desc));
    std::vector<std::uint32_t> bound;
    for (const CEventFieldValue& value : fresh) bound.push_back(value.m_Uid);
    EXPECT_EQ(bound, Ids(desc)) << "step " << step << " kind " << kind;
  };
  for (int step = 0; step < 400; ++step) {
    CEventRecordDesc& desc = schemas[pick(3)];
    const int kind = static_cast<int>(pick(10));
    switch (kind) {
      case 0:
      case 1: {  // add, the id maybe present already
        // When the pool gives 0, Create draws an id from the process counter instead, so the
        // schema can also gain ids that the pool does not list.
        std::unique_ptr<CEventFieldDesc> field(
            CEventFieldDesc::Create(("F" + std::to_string(step)).c_str(), idPool[pick(poolSize)]));
        EXPECT_TRUE(desc.Add(*field));
        break;
      }
      case 2: {  // erase a field, maybe a missing one, or at the end
        // Both the end and a missing id are allowed here; Erase then returns false and the ids
        // must stay as they were.
        auto it = pick(4) == 0 ? desc.End() : desc.Find(idPool[pick(poolSize)]);
        desc.Erase(it);
        break;
      }
      case 3: {  // rename
        CEventFieldDesc* field = desc[idPool[pick(poolSize)]];
        if (field != nullptr) desc.UpdateName(field, pick(2) == 0 ? "id" : "Renamed");
        break;
      }
      case 4:  // clear, rarely
        if (pick(4) == 0) desc.Clear();
        break;
      case 5:  // assignment, the schema itself included
        // One time in three the source is the schema itself, which must come through with its
        // fields intact.
        desc = schemas[pick(3)];
        break;
      case 6: {  // copy
        CEventRecordDesc copy(desc);
        // The copy is checked while it lives; the check after the switch then covers the schema it
        // was made from.
        check(copy, step, kind);
        break;
      }
      case 7:
      case 8: {  // an image in another order, exact or adding only
        // Zero to five entries in random order, possibly with the same id twice, so the schema has
        // to sort and merge them itself.
        std::vector<CEventRecordDesc::ImageEntry> image;
        const std::uint32_t count = pick(6);
        for (std::uint32_t i = 0; i < count; ++i) image.emplace_back(idPool[pick(poolSize)], "I" + std::to_string(i));
        desc.ApplyImage(image, kind == 8);
        break;
      }
      // Only kind 9 comes here. The one column renames its field if the id is present and adds it
      // otherwise.
      default: {  // columns added and renamed
        CColumnMap columns;
        const std::uint32_t id = idPool[pick(poolSize)];
        columns[id].m_strName = "Column";
        columns[id].m_nProperty = id;
        desc.SyncToColumns(columns);
        break;
      }
    }
    check(desc, step, kind);
    // A record bound elsewhere that moves here holds this schema's ids.
    if (held.GetEventRecordDesc() != &desc && pick(3) == 0) {
      // The schema left behind may have had other ids, and none of them may remain in the record.
      held.Rebind(&desc);
      std::vector<std::uint32_t> heldIds;
      for (const CEventFieldValue& value : held) heldIds.push_back(value.m_Uid);
      EXPECT_EQ(heldIds, Ids(desc)) << "step " << step;
    }
  }
}

TEST(FieldPartTest, DefaultsOrderAndEquality) {
  FieldPart def;
  EXPECT_EQ(def.m_LeadIn, " - ");
  EXPECT_EQ(def.m_Uid, 4u);
  EXPECT_EQ(def.m_Kind, 0);
  // With equal lead-ins and ids the kind decides the order, so -1 comes before 0. Lead-ins that
  // differ only in length already make two parts unequal.
  EXPECT_TRUE(FieldPart(" ", 4, -1) < FieldPart(" ", 4, 0));
  EXPECT_FALSE(FieldPart(" ", 4, 0) == FieldPart("  ", 4, 0));
  EXPECT_TRUE(FieldPart(" ", 14, 1) == FieldPart(" ", 14, 1));
}

// ---------------------------------------------------------------- records

TEST(EventRecord, BindingGivesOneEmptyValuePerField) {
  CEventRecordDesc desc;
  AddDefaults(desc);
  CEventRecord record(&desc);
  EXPECT_EQ(record.Count(), 11u);
  for (std::uint32_t id : {4u, 5u, 6u, 7u, 8u, 9u, 13u, 14u, 15u, 16u, 19u}) {
    ASSERT_NE(record.GetValue(id), nullptr) << id;
    EXPECT_STREQ(record.GetValue(id), "");
  }
  // A missing field gives a null pointer and an empty one gives "". IsEmpty is true for both, so
  // it cannot tell them apart.
  EXPECT_EQ(record.GetValue(300u), nullptr);
  EXPECT_TRUE(record.IsEmpty(300u));
  EXPECT_TRUE(record.IsEmpty(4u));
}

// Values are found by id whether the ids run without gaps (where a value
// stands at its id's distance from the first) or not: each id gives its
// own text, an id between, below or past the fields gives none, also
// after a field is erased from the middle of a run.
TEST(EventRecord, EachIdFindsItsOwnValueAcrossGaps) {
  CEventRecordDesc desc;
  AddDefaults(desc);
  AddField(desc, "Ship", 300);
  AddField(desc, "Crew", 301);
  CEventRecord record(&desc);
  // Gives each id a text of its own (5 gets "35") and then probes 0 to 309, which covers the gaps
  // as well as ids below 4 and above 301. A value taken from a neighbour shows up as the wrong
  // number.
  auto check = [&](const std::vector<std::uint32_t>& present) {
    for (std::uint32_t id : present) ASSERT_TRUE(record.SetValue(id, std::to_string(id * 7))) << id;
    for (std::uint32_t id = 0; id < 310; ++id) {
      const bool held = std::find(present.begin(), present.end(), id) != present.end();
      const char* value = record.GetValue(id);
      if (held) {
        ASSERT_NE(value, nullptr) << id;
        EXPECT_EQ(std::string(value), std::to_string(id * 7)) << id;
      } else {
        EXPECT_EQ(value, nullptr) << id;
      }
    }
  };
  check({4, 5, 6, 7, 8, 9, 13, 14, 15, 16, 19, 300, 301});
  // Without 6 the run starts 4, 5, 7, 8, so 7 stands at index 2. Its distance from 4 is 3, where 8
  // now stands, so a lookup that still trusted the distance would return the text of 8.
  auto it = desc.Find(6);
  ASSERT_TRUE(desc.Erase(it));
  check({4, 5, 7, 8, 9, 13, 14, 15, 16, 19, 300, 301});
}

TEST(EventRecord, FollowsFieldsAddedAndErased) {
  CEventRecordDesc desc;
  AddDefaults(desc);
  CEventRecord record(&desc);
  // A record takes texts only for fields of its schema. Once the field is added, the bound record
  // has an empty value for it without any call on the record.
  EXPECT_FALSE(record.SetValue(300u, "x"));
  AddField(desc, "Ship", 300);
  ASSERT_NE(record.GetValue(300u), nullptr);
  EXPECT_STREQ(record.GetValue(300u), "");
  EXPECT_TRUE(record.SetValue(300u, "Endeavour"));
  auto it = desc.Find(300);
  ASSERT_TRUE(desc.Erase(it));
  EXPECT_FALSE(record.Exists(300u));
  EXPECT_EQ(record.GetValue(300u), nullptr);
}

TEST(EventRecord, RebindingKeepsOrDropsTexts) {
  CEventRecordDesc a, b;
  AddDefaults(a);
  AddDefaults(b);
  CEventRecord record(&a);
  record.SetValue(4u, "Title");
  // Init with the schema already bound keeps the texts. Another schema drops them even though its
  // ids are the same, and null leaves a record with no values at all.
  record.Init(&a);
  EXPECT_STREQ(record.GetValue(4u), "Title");
  record.Init(&b);
  EXPECT_STREQ(record.GetValue(4u), "");
  record.Init(nullptr);
  EXPECT_EQ(record.Count(), 0u);
  EXPECT_EQ(record.GetEventRecordDesc(), nullptr);
}

TEST(EventRecord, AssignmentRebindsToTheSourceSchema) {
  CEventRecordDesc a, b;
  AddDefaults(a);
  AddDefaults(b);
  CEventRecord source(&a), target(&b);
  source.SetValue(5u, "Paris");
  target = source;
  EXPECT_EQ(target.GetEventRecordDesc(), &a);
  EXPECT_STREQ(target.GetValue(5u), "Paris");
  // The target now follows a, not b.
  AddField(a, "Ship", 300);
  EXPECT_TRUE(target.Exists(300u));
  AddField(b, "Boat", 301);
  EXPECT_FALSE(target.Exists(301u));
}

TEST(EventRecord, SchemaClearAssignAndDestroyNeverLeaveADanglingDescriptor) {
  auto desc = std::make_unique<CEventRecordDesc>();
  AddDefaults(*desc);
  AddField(*desc, "id", 300);
  CEventRecord record(desc.get());
  record.SetValue(300u, "42");
  EXPECT_TRUE(record.IsId(300u));

  desc->Clear();  // descriptors deleted; the record keeps its texts
  // Texts belong to the record and outlive the descriptors. Names and kinds are looked up in the
  // schema, so they turn to "" and false when the descriptor is gone.
  EXPECT_STREQ(record.GetValue(300u), "42");
  EXPECT_FALSE(record.IsId(300u));
  EXPECT_EQ(record.GetName(300u), "");

  CEventRecordDesc other;
  AddDefaults(other);
  *desc = other;  // descriptors replaced
  // The new fields do not include 300, yet its text stays in the record, while the name of field 4
  // comes from the new descriptors.
  EXPECT_STREQ(record.GetValue(300u), "42");
  EXPECT_EQ(record.GetName(4u), "Event");

  // Declared first, the schema would normally be destroyed after the record; the reset forces the
  // other order. Unlike Init(nullptr), this unbinds the record but leaves its texts.
  desc.reset();  // the schema goes first: the record lets go of it
  EXPECT_EQ(record.GetEventRecordDesc(), nullptr);
  EXPECT_STREQ(record.GetValue(300u), "42");
  EXPECT_FALSE(record.IsId(300u));
}

TEST(EventRecord, ManyRecordsBindAndUnbindCheaply) {
  CEventRecordDesc desc;
  AddDefaults(desc);
  std::vector<std::unique_ptr<CEventRecord>> records;
  for (int i = 0; i < 1000; ++i) records.push_back(std::make_unique<CEventRecord>(&desc));
  // Unlinks every second record from among its neighbours; the 500 left must still hear of the new
  // field.
  for (int i = 0; i < 1000; i += 2) records[i].reset();
  AddField(desc, "Ship", 300);
  for (const auto& r : records) {
    if (r) {
      EXPECT_TRUE(r->Exists(300u));
    }
  }
}

// The schema links its bound records: unbinding the first, the last or a
// middle one (by destruction, rebinding or assignment) keeps the others
// told, and records are told before the schema's other listeners.
TEST(EventRecord, BoundRecordsStayLinkedAndAreToldFirst) {
  CEventRecordDesc desc, other;
  AddDefaults(desc);
  AddDefaults(other);
  std::vector<std::unique_ptr<CEventRecord>> records;
  for (int i = 0; i < 6; ++i) records.push_back(std::make_unique<CEventRecord>(&desc));
  EXPECT_EQ(desc.BoundRecordCount(), 6u);
  records[0].reset();            // the first
  records[5]->Init(&other);      // the last, to another schema
  *records[2] = CEventRecord(&other);  // a middle one, by assignment
  records[3]->Init(nullptr);     // a middle one, unbound
  // Records 1 and 4 remain here, while 5 and 2 are bound to the other schema. The temporary
  // assigned from was bound there too, but it unlinked itself when it was destroyed, so the count
  // is 2 and not 3.
  EXPECT_EQ(desc.BoundRecordCount(), 2u);
  EXPECT_EQ(other.BoundRecordCount(), 2u);
  std::vector<bool> seenByListener;
  desc.ConnectAdded([&](CEventFieldDesc* f) {
    // Runs inside the notification: Exists is true here only if the records got their new value
    // before the listener was called.
    for (int i : {1, 4}) seenByListener.push_back(records[i]->Exists(f->Uid()));
  });
  AddField(desc, "Ship", 300);
  EXPECT_EQ(seenByListener, std::vector<bool>({true, true}));
  for (int i = 1; i < 6; ++i) EXPECT_EQ(records[i]->Exists(300u), i == 1 || i == 4) << i;
  auto it = desc.Find(300);
  ASSERT_TRUE(desc.Erase(it));
  EXPECT_FALSE(records[1]->Exists(300u));
  EXPECT_FALSE(records[4]->Exists(300u));
  // Bound again after all that, a record is told like the others.
  records[3]->Init(&desc);
  AddField(desc, "Boat", 301);
  for (int i : {1, 3, 4}) EXPECT_TRUE(records[i]->Exists(301u)) << i;
  EXPECT_FALSE(records[5]->Exists(301u));
}

// ---------------------------------------------------------------- journal images

class SchemaJournal : public JournalTest {};

// An object whose record carries one schema image and one record image.
class ImageCarrier : public cKVNobject {
 public:
  // Borrows both pointers, so the schema and the record must outlive the carrier.
  ImageCarrier(CEventRecordDesc* d, CEventRecord* r) : cKVNobject(7, true), desc(d), record(r) {}
  bool jwrite(JOURNAL_OPERATIONS op) override {
    if (!startWrite(op, 0xFFFF)) return false;
    // The schema image goes first and the record image second. If either fails, the started
    // journal record is abandoned, so no half-written one is left behind.
    if (!desc->jwrite(op) || !record->jwrite(op)) {
      abandonWrite();
      return false;
    }
    return endWrite();
  }
  // Reads in the order written, so the fields an image adds exist before the record's texts
  // arrive. A schema image that fails stops the chain before the record is touched.
  bool jread(JOURNAL_OPERATIONS& op) override { return desc->jread(op) && record->jread(op) && endRead(); }
  CEventRecordDesc* desc;
  CEventRecord* record;
};

TEST_F(SchemaJournal, ImagesRoundTripAndAddMissingFields) {
  CEventRecordDesc desc;
  AddDefaults(desc);
  AddField(desc, "Ship", 300);
  CEventRecord record(&desc);
  record.SetValue(300u, "Beagle");
  record.SetValue(4u, "Voyage");
  ImageCarrier writer(&desc, &record);
  writer.jstartTransaction();
  ASSERT_TRUE(writer.jwrite(JOURNAL_OPERATIONS::ChangeAfter));

  CEventRecordDesc target;
  AddDefaults(target);
  // Differs from the written schema in two ways: field 4 has another name and 300 is missing.
  // Reading must restore the name and report 300 alone as added, since the other fields are
  // already there.
  target.UpdateName(target[4u], "Renamed");
  CEventRecord targetRecord(&target);
  std::vector<std::uint32_t> added;
  target.ConnectAdded([&](CEventFieldDesc* f) { added.push_back(f->Uid()); });
  ImageCarrier reader(&target, &targetRecord);
  ASSERT_TRUE(reader.rewind());
  JOURNAL_OPERATIONS op;
  std::uint16_t type;
  ASSERT_TRUE(reader.startRead(op, type));
  ASSERT_TRUE(reader.jread(op));
  EXPECT_EQ(added, std::vector<std::uint32_t>{300});
  EXPECT_STREQ(target[4u]->Name(), "Event");
  EXPECT_STREQ(targetRecord.GetValue(300u), "Beagle");
  EXPECT_STREQ(targetRecord.GetValue(4u), "Voyage");
}

// The patch overwrites the field count in the schema image. Its offset, 26, depends on what is
// written ahead of that count, so a change to that layout has to change the offset too.
TEST_F(SchemaJournal, AnImageCutShortChangesNothing) {
  CEventRecordDesc desc;
  AddField(desc, "Ship", 300);
  AddField(desc, "Boat", 301);
  CEventRecord record(&desc);
  ImageCarrier writer(&desc, &record);
  writer.jstartTransaction();
  ASSERT_TRUE(writer.jwrite(JOURNAL_OPERATIONS::ChangeAfter));
  // Claim more fields than the record holds.
  Patch(26, LE32(1000));

  CEventRecordDesc target;
  CEventRecord targetRecord(&target);
  ImageCarrier reader(&target, &targetRecord);
  ASSERT_TRUE(reader.rewind());
  JOURNAL_OPERATIONS op;
  std::uint16_t type;
  ASSERT_TRUE(reader.startRead(op, type));
  // The data ends long before 1000 fields. The two real ones could be read, but the target stays
  // empty, so an image has to be read in full before any of it is applied.
  EXPECT_FALSE(reader.jread(op));
  EXPECT_EQ(target.Count(), 0u);
}

}  // namespace
