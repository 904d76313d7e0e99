#include <gtest/gtest.h>

#include "platform/grid/GridSelection.h"

using grid::GridSelection;

TEST(GridSelection, BlocksAnsweredWhicheverCornerTheyStartFrom) {
  GridSelection s;
  EXPECT_TRUE(s.Empty());
  EXPECT_FALSE(s.IsMultiCell());
  s.AddBlock(3, 9, 1, 5);  // dragged up and to the left
  EXPECT_TRUE(s.Contains(1, 5));
  EXPECT_TRUE(s.Contains(3, 9));
  EXPECT_TRUE(s.Contains(2, 7));
  EXPECT_FALSE(s.Contains(0, 7));
  EXPECT_FALSE(s.Contains(2, 10));
  long first = 0, last = 0;
  ASSERT_TRUE(s.RowRange(first, last));
  EXPECT_EQ(first, 5);
  EXPECT_EQ(last, 9);
  EXPECT_TRUE(s.IsMultiCell());
}

TEST(GridSelection, RowsAndColumnsOfSeveralBlocks) {
  GridSelection s;
  s.AddBlock(2, 4, 2, 4);   // one cell
  EXPECT_FALSE(s.IsMultiCell());
  s.AddBlock(0, 6, 1, 3);   // rows 3..6, columns 0..1
  s.AddBlock(4, 4, 5, 4);   // row 4 again, columns 4..5
  EXPECT_TRUE(s.IsMultiCell());
  // Rows in block order, each once.
  EXPECT_EQ(s.Rows(), (std::vector<long>{4, 3, 5, 6}));
  EXPECT_EQ(s.ColumnsInRow(4, 6), (std::vector<int>{0, 1, 2, 4, 5}));
  EXPECT_EQ(s.ColumnsInRow(6, 6), (std::vector<int>{0, 1}));
  EXPECT_TRUE(s.ColumnsInRow(7, 6).empty());
  // Columns past the grid are left out.
  EXPECT_EQ(s.ColumnsInRow(4, 3), (std::vector<int>{0, 1, 2}));
}

TEST(GridSelection, ExtendingAndClipping) {
  GridSelection s;
  s.ExtendLast(2, 2);  // no block yet: one starts there
  ASSERT_EQ(s.Blocks().size(), 1u);
  s.ExtendLast(4, 8);
  EXPECT_TRUE(s.Contains(3, 5));
  s.AddBlock(7, 20, 9, 30);
  // A grid of 5 columns and 6 rows keeps the first block's part inside it
  // and drops the block that lies wholly outside.
  s.Clip(5, 6);
  ASSERT_EQ(s.Blocks().size(), 1u);
  EXPECT_TRUE(s.Contains(4, 5));
  EXPECT_FALSE(s.Contains(4, 6));
  // A selection of 100,000 rows is one block.
  GridSelection all;
  all.AddBlock(0, 0, 7, 99999);
  EXPECT_EQ(all.Blocks().size(), 1u);
  EXPECT_EQ(all.Rows().size(), 100000u);
}
