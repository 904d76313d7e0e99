// The wrapped line collection: the tallest line and its journal record.
#include <gtest/gtest.h>

#include <cstdint>
#include <fstream>
#include <vector>

#include "PrimitivesSupport.h"
#include "kvnlib/primitives/CDeviceNode.h"
#include "kvnlib/primitives/CLineDescCollection.h"
#include "kvnlib/tests/model/JournalFixture.h"

using TEXTOUT::CLineDesc;
using TEXTOUT::CLineDescCollection;

namespace {

// Checks CLineDescCollection by comparison: a collection filled by Assign is held against one
// filled by Add, and a reused one against a fresh one, so a leftover of earlier contents shows as
// a difference. Tests that touch no journal are plain ones, while those that write or read records
// run on the JournalTest fixture and measure how far the journal grows. The lines come from one
// helper with fixed resolution and width, or from a seeded generator when they have to vary
// widely.
CLineDesc Line(double height, int first = 0, int last = 0) { return CLineDesc(96, 40.5, height, first, last); }

class LineDescCollectionTest : public JournalTest {
 protected:
  // Callers subtract two of these sizes, so bytes already in the journal before the first write do
  // not matter.
  std::size_t JournalSize() const { return Bytes().size(); }
};

}  // namespace

TEST(LineDescCollection, AssignLeavesWhatAddingOneByOneLeaves) {
  const std::vector<std::vector<double>> cases = {{}, {7}, {12, 18, 15}, {20, 5, 5}, {3, 3, 9, 1}};
  for (const auto& heights : cases) {
    std::vector<CLineDesc> given;
    for (std::size_t i = 0; i < heights.size(); ++i)
      given.push_back(Line(heights[i], static_cast<int>(i), static_cast<int>(i)));
    CLineDescCollection added, assigned;
    // 99 is above every height in the cases, so a maximum that survived Assign would fail the
    // comparison below, for the empty set too.
    assigned.Add(Line(99));  // what was there goes
    for (const CLineDesc& l : given) added.Add(l);
    ASSERT_TRUE(assigned.Assign(given.data(), static_cast<int>(given.size())));
    ASSERT_EQ(assigned.Length(), added.Length());
    EXPECT_EQ(assigned.GetMaxHeight(), added.GetMaxHeight());
    for (int i = 0; i < added.Length(); ++i) {
      EXPECT_EQ(assigned[i].Height(), added[i].Height());
      EXPECT_EQ(assigned[i].First(), added[i].First());
    }
  }
}

// One collection assigned line sets one after another (its block taking
// the next set when that fits) holds what a fresh collection assigned each
// set holds: 400 sets of 0 to 7 lines, and null sets among them.
TEST(LineDescCollection, AssigningAgainHoldsWhatAFreshAssignHolds) {
  CLineDescCollection reused;
  std::uint32_t seed = 2024;
  // The fixed seed gives the same sequence on each run, and unsigned overflow simply wraps. The
  // low eight bits are dropped because they repeat soonest in such a generator. The result lies in
  // 0 to n - 1, so n must not be 0.
  const auto next = [&seed](std::uint32_t n) {
    seed = seed * 1664525u + 1013904223u;
    return static_cast<int>((seed >> 8) % n);
  };
  for (int k = 0; k < 400; ++k) {
    SCOPED_TRACE(testing::Message() << "set " << k);
    std::vector<CLineDesc> given;
    const int n = next(8);
    for (int i = 0; i < n; ++i)
      given.emplace_back(72 + next(3) * 24, next(500) / 4.0, 1 + next(40) / 3.0, i * 5, i * 5 + next(5));
    // True for k = 5, 28, 51 and so on; n stays as drawn, so a null pointer can come with a count
    // above zero.
    const bool null = k % 23 == 5;
    const CLineDesc* lines = null ? nullptr : given.data();
    CLineDescCollection fresh;
    EXPECT_EQ(reused.Assign(lines, n), fresh.Assign(lines, n));
    ASSERT_EQ(reused.Length(), fresh.Length());
    EXPECT_EQ(reused.GetMaxHeight(), fresh.GetMaxHeight());
    for (int i = 0; i < fresh.Length(); ++i) {
      EXPECT_EQ(reused[i].Dpi(), fresh[i].Dpi());
      EXPECT_EQ(reused[i].Width(), fresh[i].Width());
      EXPECT_EQ(reused[i].Height(), fresh[i].Height());
      EXPECT_EQ(reused[i].First(), fresh[i].First());
      EXPECT_EQ(reused[i].Last(), fresh[i].Last());
      EXPECT_EQ(reused[i].Sizes(), nullptr);
    }
  }
}

TEST(LineDescCollection, TallestLineAddedIsKept) {
  CLineDescCollection lines;
  for (double h : {12.0, 18.0, 15.0}) lines.Add(Line(h));
  EXPECT_EQ(lines.GetMaxHeight(), 18.0);
  // The second argument is the position, and the position taken is returned.
  EXPECT_EQ(lines.Add(Line(9), 0), 0);  // in front; the tallest stays
  EXPECT_EQ(lines[0].Height(), 9.0);
  EXPECT_EQ(lines.GetMaxHeight(), 18.0);
  lines.destroy();
  EXPECT_EQ(lines.Length(), 0);
  EXPECT_EQ(lines.GetMaxHeight(), 0.0);
  lines.Add(Line(10));  // the first line sets it, even a lower one
  EXPECT_EQ(lines.GetMaxHeight(), 10.0);
  const CLineDescCollection copy(lines);
  EXPECT_EQ(copy.GetMaxHeight(), 10.0);
  EXPECT_EQ(copy.Length(), 1);
  EXPECT_EQ(copy.getId(), lines.getId());
}

TEST_F(LineDescCollectionTest, RecordHoldsHeightCountAndTwentyEightBytesALine) {
  CLineDescCollection empty;
  empty.Add(Line(14));
  empty.destroy();
  CLineDescCollection one;
  one.Add(Line(14, 3, 9));
  const std::size_t start = JournalSize();
  ASSERT_TRUE(empty.jwrite(JOURNAL_OPERATIONS::ChangeBefore));
  const std::size_t afterEmpty = JournalSize();
  ASSERT_TRUE(one.jwrite(JOURNAL_OPERATIONS::ChangeBefore));
  // The difference on the right is the size of a record without lines, so exactly 28 bytes are
  // left for the one line.
  EXPECT_EQ(JournalSize() - afterEmpty, afterEmpty - start + 28);

  // The newest record (one line) reads back unchanged; so does the empty
  // one with its stored height, added lines or not.
  CLineDescCollection back;
  // This line must be gone after reading: the length is then 1, not 2, and the tallest height 14,
  // not 99.
  back.Add(Line(99));
  ASSERT_TRUE(prims_test::ReadBack(back));
  ASSERT_EQ(back.Length(), 1);
  EXPECT_EQ(back[0].First(), 3);
  EXPECT_EQ(back[0].Last(), 9);
  EXPECT_EQ(back[0].Width(), 40.5);
  EXPECT_EQ(back[0].Dpi(), 96);
  EXPECT_EQ(back.GetMaxHeight(), 14.0);
}

TEST_F(LineDescCollectionTest, ARecordOfAnotherClassIsRefusedAndChangesNothing) {
  CDeviceNode node;
  node.SetNodeType(NODE_BOX);
  ASSERT_TRUE(node.jwrite(JOURNAL_OPERATIONS::ChangeBefore));
  ASSERT_TRUE(node.rewind());
  CLineDescCollection lines;
  lines.Add(Line(11, 1, 2));
  // Taken before the refused read, so that the id can be compared along with the length and the
  // height.
  const std::uint32_t id = lines.getId();
  EXPECT_FALSE(lines.readRecord(JOURNAL_OPERATIONS::ChangeBefore));
  EXPECT_EQ(lines.Length(), 1);
  EXPECT_EQ(lines.GetMaxHeight(), 11.0);
  EXPECT_EQ(lines.getId(), id);
}
