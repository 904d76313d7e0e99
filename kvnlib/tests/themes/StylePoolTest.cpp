/*
 * Checks that a style pool keeps its styles unique by content, picks and moves the default,
 * refuses certain removals, keeps ids on their styles and replays its journal. Pool(n) fills a
 * pool with text boxes coloured 1 to n, and Colors reads them back in order, so one list of
 * numbers shows both content and position. The journal tests mark styles dirty, write them between
 * startWrite and endWrite, rewind, and replay the record through a second owner into another pool.
 */
#include <gtest/gtest.h>

#include "kvnlib/tests/themes/SampleStyles.h"
#include "kvnlib/themes/CStylePool.h"
#include "testsupport/LibraryFixture.h"

using namespace themes_test;

namespace {

class StylePoolTest : public kvn::test::LibraryFixture {
 protected:
  // A pool of text-box styles told apart by their fill colours 1..n.
  CStylePool Pool(int n) {
    // Type 2 is the text box, the same number SampleStyle gets below.
    CStylePool pool(2);
    // The sample is destroyed at the end of the statement, so the pool has to hold a copy of its
    // own.
    for (int i = 1; i <= n; ++i) pool.Add(SampleStyle(2, static_cast<unsigned long>(i)).get());
    return pool;
  }
  // The position must exist and its style must be a text box with a fill, as nothing is checked on
  // the way to the colour.
  static unsigned long ColorAt(const CStylePool& pool, int i) {
    return CGAnnotationStyle::FromStyle(pool.At(i))->Get().Node().GetFill()->GetColor1();
  }
  static std::vector<unsigned long> Colors(const CStylePool& pool) {
    std::vector<unsigned long> colors;
    for (int i = 0; i < pool.Length(); ++i) colors.push_back(ColorAt(pool, i));
    return colors;
  }
};

TEST_F(StylePoolTest, StylesAreUniqueByContent) {
  CStylePool pool = Pool(2);
  auto same = SampleStyle(2, 1);
  // Lock and default flags are not part of the content. Add therefore finds the pooled style of
  // colour 1 and returns its id instead of growing the pool.
  same->SetLock(true);
  same->SetDefault(true);
  const StyleID id = pool.Add(same.get());
  EXPECT_EQ(pool.Length(), 2);
  EXPECT_EQ(pool.PositionOf(id), 0);
  EXPECT_FALSE(pool.At(0)->IsLocked());  // the pooled style stays as it was
  EXPECT_EQ(pool.PositionOf(pool.Find(same.get())), 0);
  EXPECT_FALSE(pool.Find(SampleStyle(2, 9).get()).IsValid());
  // A copy of a pool collapses equal styles: inserted apart, they merge.
  CStylePool copy(pool);
  EXPECT_EQ(Colors(copy), (std::vector<unsigned long>{1, 2}));
  EXPECT_NE(copy.At(0), pool.At(0));  // the copy owns its own styles
  // Assigning a pool to itself must not empty it before copying.
  copy = copy;
  EXPECT_EQ(copy.Length(), 2);
}

TEST_F(StylePoolTest, DefaultStyleRules) {
  CStylePool pool = Pool(4);
  // No default flag: the last style; skipping it, the one before.
  EXPECT_EQ(pool.GetDefaultStyleIndex(), 3);
  StyleList skip = {pool.At(3)};
  EXPECT_EQ(pool.GetDefaultStyleIndex(&skip), 2);
  // A skipped flagged default gives the last style not skipped.
  pool.SetDefault(pool[1]);
  EXPECT_EQ(pool.GetDefaultStyleIndex(), 1);
  skip = {pool.At(1)};
  EXPECT_EQ(pool.GetDefaultStyleIndex(&skip), 3);
  // An equal style in the list counts as the pooled one.
  auto equal = SampleStyle(2, 4);
  skip = {equal.get()};
  EXPECT_EQ(pool.GetDefaultStyleIndex(&skip), 1);
  skip = {pool.At(0), pool.At(1), pool.At(2), pool.At(3)};
  EXPECT_EQ(pool.GetDefaultStyleIndex(&skip), -1);
  EXPECT_EQ(pool.GetDefaultStyle(&skip), nullptr);
  // Moving the flag clears the old one; setting it again keeps it.
  pool.SetDefault(pool.At(2));
  EXPECT_FALSE(pool.At(1)->IsDefault());
  pool.SetDefault(pool[2]);
  EXPECT_TRUE(pool.At(2)->IsDefault());
  // An id that names nothing leaves the default where it was, at 2.
  pool.SetDefault(StyleID());
  EXPECT_EQ(pool.GetDefaultStyleIndex(), 2);
  EXPECT_EQ(CStylePool(2).GetDefaultStyleIndex(), -1);
}

TEST_F(StylePoolTest, RemoveSparesLockedAndDefaultStyles) {
  CStylePool pool = Pool(3);
  pool.SetDefault(pool[0]);
  pool.At(1)->SetLock(true);
  // Remove changes the id it is given: a refusal leaves it valid, a removal makes it invalid. That
  // is why the ids are kept in variables.
  StyleID first = pool[0], second = pool[1], third = pool[2];
  EXPECT_FALSE(pool.Remove(first));
  EXPECT_FALSE(pool.Remove(second));
  EXPECT_TRUE(first.IsValid());
  EXPECT_TRUE(pool.Remove(third));
  EXPECT_FALSE(third.IsValid());
  // With the flag moved to the second style, the first loses its protection and can go. The second
  // is unlocked next but would still be spared as the default.
  pool.SetDefault(pool[1]);
  pool.At(1)->SetLock(false);
  EXPECT_TRUE(pool.Remove(first));
  EXPECT_EQ(Colors(pool), (std::vector<unsigned long>{2}));
  // An id of another pool names nothing here.
  CStylePool other = Pool(2);
  StyleID foreign = other[0];
  EXPECT_EQ(pool[foreign], nullptr);
  EXPECT_FALSE(pool.Remove(foreign));
  EXPECT_EQ(other.Length(), 2);
}

TEST_F(StylePoolTest, MoveKeepsIdsOnTheirStyles) {
  struct Case {
    // The target is the position in front of which the style lands, counted before the move.
    // Moving 0 to 2 puts colour 1 before colour 3, giving 2, 1, 3, 4; a target of -1 means the
    // end, and moving 2 to 2 changes nothing.
    long from, to;
    std::vector<unsigned long> expected;
  };
  const Case cases[] = {
      {0, 2, {2, 1, 3, 4}}, {3, 0, {4, 1, 2, 3}}, {1, -1, {1, 3, 4, 2}}, {2, 2, {1, 2, 3, 4}},
  };
  for (const Case& c : cases) {
    CStylePool pool = Pool(4);
    std::vector<StyleID> ids;
    for (int i = 0; i < 4; ++i) ids.push_back(pool[i]);
    EXPECT_GE(pool.Move(c.from, c.to), 0);
    EXPECT_EQ(Colors(pool), c.expected) << c.from << " to " << c.to;
    // The ids were taken before the move, so the id from position i must still lead to colour i +
    // 1 wherever that style is now.
    for (int i = 0; i < 4; ++i) EXPECT_EQ(ColorAt(pool, pool.PositionOf(ids[static_cast<std::size_t>(i)])), static_cast<unsigned long>(i + 1));
  }
  CStylePool pool = Pool(2);
  // A source position outside the pool is refused with -1.
  EXPECT_EQ(pool.Move(5, 0), -1);
  EXPECT_EQ(pool.Move(-1, 0), -1);
}

// A journal owner that writes one record of pool sections.
class PoolOwner : public cKVNobject {
 public:
  PoolOwner() : cKVNobject(KvnTypes::KVN_THEME, true) {}
};

TEST_F(StylePoolTest, JournalReplaysChangesAdditionsAndDeletions) {
  CStylePool pool = Pool(3);
  PoolOwner owner;
  // A change: style 1 becomes colour 7.
  CGAnnotationStyle* changed = CGAnnotationStyle::FromStyle(pool.At(1));
  const CFillStyle seven = Solid(7);
  changed->Get().Node().SetFill(&seven);
  // The style was edited in place, behind the pool's back. The dirty flag is what puts it into the
  // record; the two clean styles stay out, so the replay reports a single change.
  changed->SetDirty(true);
  ASSERT_TRUE(owner.startWrite(JOURNAL_OPERATIONS::ChangeAfter));
  ASSERT_TRUE(pool.jwrite(owner, JOURNAL_OPERATIONS::ChangeAfter));
  ASSERT_TRUE(owner.endWrite());

  // Replay into a pool where style 1 still has colour 2.
  CStylePool replay = Pool(3);
  ASSERT_TRUE(owner.rewind());
  JOURNAL_OPERATIONS op{};
  std::uint16_t type = 0;
  PoolOwner reader;
  ASSERT_TRUE(reader.startRead(op, type));
  // before receives the replaced styles, which now belong to the test and are deleted at the end.
  // after receives pointers to styles the pool still owns, which must not be deleted.
  std::vector<CGBaseObjectStyle*> before;
  std::vector<const CGBaseObjectStyle*> after;
  ASSERT_TRUE(replay.jread(reader, op, before, after));
  ASSERT_TRUE(reader.endRead());
  EXPECT_EQ(Colors(replay), (std::vector<unsigned long>{1, 7, 3}));
  ASSERT_EQ(before.size(), 1u);
  ASSERT_EQ(after.size(), 1u);
  EXPECT_EQ(CGAnnotationStyle::FromStyle(before[0])->Get().Node().GetFill()->GetColor1(), 2u);
  EXPECT_EQ(after[0], replay.At(1));
  for (auto* s : before) delete s;
}

// Replaying a section onto a pool where it does not fit.
TEST_F(StylePoolTest, JournalReplayChecksPositionsAndCopesWithEmptyPools) {
  PoolOwner owner;
  CStylePool source = Pool(3);
  for (int i = 0; i < 3; ++i) source.At(i)->SetDirty(true);
  ASSERT_TRUE(owner.startWrite(JOURNAL_OPERATIONS::Add));
  ASSERT_TRUE(source.jwrite(owner, JOURNAL_OPERATIONS::Add));
  ASSERT_TRUE(owner.endWrite());
  ASSERT_TRUE(owner.rewind());
  // The journal position belongs to the class and not to one owner. Saving it lets each case below
  // read the same record again with a new reader.
  const std::int64_t record = cKVNobject::GetPosition();

  struct Target {
    const char* what;
    JOURNAL_OPERATIONS op;
    int styles;  // the pool replayed into: colours 1..n
    bool result;
    std::vector<unsigned long> expected;
  };
  // The record holds positions 0 to 2 and was written as an addition, but each case replays it
  // under its own operation. With one style in the pool, a change fits position 0 and fails at
  // position 1, so the result is false and colour 1 stays.
  const Target targets[] = {
      {"add to an empty pool", JOURNAL_OPERATIONS::Add, 0, true, {1, 2, 3}},
      {"change past the end", JOURNAL_OPERATIONS::ChangeAfter, 1, false, {1}},
      {"delete from an empty pool", JOURNAL_OPERATIONS::Delete, 0, true, {}},
      {"change to the same content", JOURNAL_OPERATIONS::ChangeBefore, 3, true, {1, 2, 3}},
      {"unknown operation", static_cast<JOURNAL_OPERATIONS>(9), 2, false, {1, 2}},
  };
  for (const Target& t : targets) {
    SCOPED_TRACE(t.what);
    CStylePool pool = Pool(t.styles);
    // Each case starts at the beginning of the record, however far the previous replay read.
    ASSERT_TRUE(cKVNobject::SetPosition(record));
    PoolOwner reader;
    JOURNAL_OPERATIONS op{};
    std::uint16_t type = 0;
    ASSERT_TRUE(reader.startRead(op, type));
    std::vector<CGBaseObjectStyle*> before;
    std::vector<const CGBaseObjectStyle*> after;
    // The operation comes from the table; the one startRead found in the record is not used.
    EXPECT_EQ(pool.jread(reader, t.op, before, after), t.result);
    EXPECT_EQ(Colors(pool), t.expected);
    for (const CGBaseObjectStyle* s : after) {
      // Entries may be null. The others must be found in the pool by content.
      if (s) {
        EXPECT_GE(pool.PositionOf(pool.Find(s)), 0);
      }
    }
    for (auto* s : before) delete s;
  }
}

TEST_F(StylePoolTest, JournalReplayMergesStylesItMadeEqual) {
  // The record changes position 1 to the content of position 0.
  PoolOwner owner;
  CStylePool source = Pool(2);
  const CFillStyle one = Solid(1);
  // Editing in place gives the source two equal styles, which Add would have merged. Only the
  // second is marked dirty, so the record holds position 1 alone.
  CGAnnotationStyle::FromStyle(source.At(1))->Get().Node().SetFill(&one);
  source.At(1)->SetDirty(true);
  source.At(1)->SetDefault(true);
  ASSERT_TRUE(owner.startWrite(JOURNAL_OPERATIONS::ChangeAfter));
  ASSERT_TRUE(source.jwrite(owner, JOURNAL_OPERATIONS::ChangeAfter));
  ASSERT_TRUE(owner.endWrite());
  ASSERT_TRUE(owner.rewind());

  CStylePool target = Pool(2);
  PoolOwner reader;
  JOURNAL_OPERATIONS op{};
  std::uint16_t type = 0;
  ASSERT_TRUE(reader.startRead(op, type));
  std::vector<CGBaseObjectStyle*> before;
  std::vector<const CGBaseObjectStyle*> after;
  ASSERT_TRUE(target.jread(reader, op, before, after));
  EXPECT_TRUE(reader.endRead());
  // Colour 2 at position 1 becomes colour 1, which position 0 already has, so the replay folds the
  // two into one.
  EXPECT_EQ(Colors(target), (std::vector<unsigned long>{1}));
  ASSERT_EQ(after.size(), 1u);
  // The pointer handed back must name the surviving style and not the one that was merged away.
  EXPECT_EQ(after[0], target.At(0));
  EXPECT_TRUE(target.At(0)->IsDefault());  // the merged style keeps the flag
  for (auto* s : before) delete s;
}

}  // namespace
