/*
 * Checks a category list on its own: names pooled without regard to case, change notices, sorting,
 * equality, copying, and its journal records. Names lists the names by position, so order counts
 * as well as content. The journal tests mark categories dirty, start a transaction and write a
 * record; ReadLast then replays it on the same or another list, possibly as a different operation
 * than it was written for. Replay works by position, so the target needs categories at the
 * recorded places.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <type_traits>
#include <vector>

#include "JournalFixture.h"
#include "kvnlib/model/CCategoryList.h"

namespace {

std::vector<std::string> Names(const CCategoryList& list) {
  std::vector<std::string> names;
  for (int i = 0; i < list.Length(); ++i) names.push_back(list[i].GetName());
  return names;
}

TEST(CategoryList, NamesDifferingInCaseAreOneCategory) {
  CCategoryList list;
  list.Init();
  // Init leaves one category with an empty name at index 0, so added ones start at 1.
  EXPECT_EQ(Names(list), std::vector<std::string>{""});
  list.Add(CCategory("work"), -1);
  list.Add(CCategory("Work"), -1);
  // The first spelling stays; the later "Work" adds nothing and renames nothing.
  EXPECT_EQ(Names(list), (std::vector<std::string>{"", "work"}));
  EXPECT_TRUE(list.Find(CCategory("WORK")).IsValid());
}

// The pool is not reachable around the list, and each change through the
// list is told once; marking a category for the journal changes nothing.
TEST(CategoryList, EveryChangeIsToldAndThePoolIsNotReachedAround) {
  static_assert(!std::is_convertible_v<CCategoryList*, CAttributePool<CCategory>*>,
                "a category changed through the pool would change without a notice");
  CCategoryList other;
  other.Init();
  other.Add(CCategory("Elsewhere"), -1);
  const struct {
    const char* what;
    std::function<void(CCategoryList&)> change;
    bool told;
  } cases[] = {
      {"add", [](CCategoryList& l) { l.Add(CCategory("New"), -1); }, true},
      {"add an equal name", [](CCategoryList& l) { l.Add(CCategory("WORK"), -1); }, false},
      {"add as read from a file", [](CCategoryList& l) { l.AddNew(CCategory("Read"), -1); }, true},
      {"rename", [](CCategoryList& l) { l.Replace(1, CCategory("Play")); }, true},
      {"rename outside the list", [](CCategoryList& l) { l.Replace(9, CCategory("Play")); }, false},
      {"remove", [](CCategoryList& l) { EXPECT_TRUE(l.RemoveCategory(1)); }, true},
      {"remove outside the list", [](CCategoryList& l) { EXPECT_FALSE(l.RemoveCategory(9)); }, false},
      {"copy", [&other](CCategoryList& l) { l.Copy(other); }, true},
      {"mark for the journal", [](CCategoryList& l) { l.MarkDirty(l.GetPermanentID(1)); }, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    CCategoryList list;
    list.Init();
    list.Add(CCategory("work"), -1);
    kvn::model::ModelChangeLog log;
    // Attached after the set-up, so adding "work" at index 1 is not counted; index 9 in the cases
    // lies outside the list.
    list.SetChangeLog(&log);
    c.change(list);
    const std::vector<kvn::model::ModelChange> told = log.Take();
    // An assertion rather than an expectation, because told[0] below would otherwise be read from
    // an empty vector.
    ASSERT_EQ(told.size(), c.told ? 1u : 0u);
    if (c.told) {
      EXPECT_EQ(told[0].kind, kvn::model::ModelChange::Kind::CategoriesChanged);
    }
  }
}

TEST(CategoryList, FlattenSortsWithoutCase) {
  CCategoryList list;
  list.Init();
  list.Add(CCategory("beta"), -1);
  list.Add(CCategory("Alpha"), -1);
  std::vector<CCategory> flat;
  list.flatten(flat);
  ASSERT_EQ(flat.size(), 3u);
  EXPECT_EQ(flat[0].GetName(), "");
  EXPECT_EQ(flat[1].GetName(), "Alpha");
  EXPECT_EQ(flat[2].GetName(), "beta");
}

TEST(CategoryList, EqualityIgnoresCaseButNotOrder) {
  CCategoryList a, b, c;
  for (const char* n : {"A", "b"}) a.Add(CCategory(n), -1);
  for (const char* n : {"a", "B"}) b.Add(CCategory(n), -1);
  for (const char* n : {"b", "A"}) c.Add(CCategory(n), -1);
  EXPECT_TRUE(a == b);
  EXPECT_TRUE(a != c);
}

TEST(CategoryList, ACopyHasCategoriesOfItsOwn) {
  CCategoryList a;
  a.Add(CCategory("Old"), -1);
  CCategoryList b(a);
  CCategoryList c;
  c.Add(CCategory("Other"), -1);
  c = a;
  // An element is changed by taking a copy, altering it and putting it back with Replace, which is
  // what sends the notice.
  CCategory renamed = b[0];
  renamed.SetName("New");
  b.Replace(0, renamed);
  c.Add(CCategory("Extra"), -1);
  EXPECT_EQ(Names(a), std::vector<std::string>{"Old"});
  EXPECT_EQ(Names(b), std::vector<std::string>{"New"});
  EXPECT_EQ(Names(c), (std::vector<std::string>{"Old", "Extra"}));
}

class CategoryJournal : public JournalTest {
 protected:
  // startRead must take the record's head before jread can read its body. The operation found
  // there is ignored in favour of the given one, so a record written as Add can be applied as
  // Delete.
  bool ReadLast(CCategoryList& list, JOURNAL_OPERATIONS applied) {
    if (!list.rewind()) return false;
    JOURNAL_OPERATIONS op;
    std::uint16_t type;
    if (!list.startRead(op, type)) return false;
    return list.jread(applied);
  }
};

TEST_F(CategoryJournal, CleanListWritesOnlyACount) {
  CCategoryList list;
  list.Init();
  list.jstartTransaction();
  ASSERT_TRUE(list.jwrite(JOURNAL_OPERATIONS::ChangeAfter));
  std::string b = Bytes();
  ASSERT_EQ(b.size(), 34u);
  // With nothing marked dirty the count at offset 26 is 0 and no category is written.
  EXPECT_EQ(U32(b, 26), 0u);
}

TEST_F(CategoryJournal, ColoursRoundTrip) {
  CCategoryList list;
  list.Init();
  list.Add(CCategory("Plain"), -1);
  CCategory black("Black");
  // Black is colour 0, which must stay distinct from no colour at all, a null pointer.
  COLORREF zero = 0;
  black.set_color(&zero);
  list.Add(black, -1);
  list.MarkDirty(list.GetPermanentID(1));
  list.MarkDirty(list.GetPermanentID(2));
  list.jstartTransaction();
  ASSERT_TRUE(list.jwrite(JOURNAL_OPERATIONS::ChangeAfter));

  CCategoryList target;
  target.Init();
  target.Add(CCategory("x"), -1);
  target.Add(CCategory("y"), -1);
  COLORREF red = 0xFF;
  CCategory coloured = target[1];
  // The read has to remove this colour, since the record has none for "Plain".
  coloured.set_color(&red);
  target.Replace(1, coloured);
  ASSERT_TRUE(ReadLast(target, JOURNAL_OPERATIONS::ChangeAfter));
  EXPECT_EQ(Names(target), (std::vector<std::string>{"", "Plain", "Black"}));
  EXPECT_EQ(target[1].get_color(), nullptr);
  ASSERT_NE(target[2].get_color(), nullptr);
  EXPECT_EQ(*target[2].get_color(), 0u);
}

TEST_F(CategoryJournal, DeleteOfSeveralCategoriesRemovesExactlyThose) {
  CCategoryList list;
  list.Init();
  for (const char* n : {"a", "b", "c", "d"}) list.Add(CCategory(n), -1);
  list.MarkDirty(list.GetPermanentID(1));
  list.MarkDirty(list.GetPermanentID(3));
  list.jstartTransaction();
  ASSERT_TRUE(list.jwrite(JOURNAL_OPERATIONS::Add));
  ASSERT_TRUE(ReadLast(list, JOURNAL_OPERATIONS::Delete));
  // Positions 1 and 3 are meant as they were at writing. Deleting "a" first would move "c" to 2
  // and "d" to 3, so a second deletion at 3 would remove "d" in place of "c".
  EXPECT_EQ(Names(list), (std::vector<std::string>{"", "b", "d"}));
  ASSERT_TRUE(ReadLast(list, JOURNAL_OPERATIONS::Add));
  // Here the lower position has to come first: with "a" back at 1, position 3 lies between "b" and
  // "d". Inserting "c" at 3 before that would put it after "d".
  EXPECT_EQ(Names(list), (std::vector<std::string>{"", "a", "b", "c", "d"}));
}

TEST_F(CategoryJournal, ChangesOfMissingCategoriesFail) {
  CCategoryList list;
  list.Init();
  list.Add(CCategory("a"), -1);
  list.Add(CCategory("b"), -1);
  list.MarkDirty(list.GetPermanentID(2));
  list.jstartTransaction();
  ASSERT_TRUE(list.jwrite(JOURNAL_OPERATIONS::ChangeAfter));
  CCategoryList shorter;
  shorter.Init();
  // The record names position 2, but shorter has just position 0; the call fails and adds nothing.
  EXPECT_FALSE(ReadLast(shorter, JOURNAL_OPERATIONS::ChangeBefore));
  EXPECT_EQ(Names(shorter), std::vector<std::string>{""});
}

}  // namespace

namespace {

TEST(CategoryList, LettersBeyondAsciiArePooledWithoutCase) {
  CCategoryList list;
  list.Add(CCategory("\xC3\x89t\xC3\xA9"), -1);  // "Été"
  list.Add(CCategory("\xC3\xA9t\xC3\xA9"), -1);  // "été"
  // The names differ in their second byte, 0x89 against 0xA9, so folding ASCII letters alone would
  // leave two entries.
  EXPECT_EQ(list.Length(), 1);
  EXPECT_TRUE(list.Find(CCategory("\xC3\x89T\xC3\x89")).IsValid());
}

}  // namespace
