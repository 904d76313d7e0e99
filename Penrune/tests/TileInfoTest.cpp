#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "Penrune/TileInfo.h"

using namespace Penrune;

namespace {

std::vector<CRect> tilesOf(const TileInfo& info, const CRect& area) {
  std::vector<CRect> out;
  TileIterator it(info, area);
  for (const RECT* t = it.first(); t; t = it.next()) out.emplace_back(*t);
  return out;
}

}  // namespace

TEST(TileInfo, GridsOverAnArea) {
  struct Case {
    double tileW, tileH;
    bool horizontal, vertical;
    double areaW, areaH;
    double cellW, cellH, columns, rows;
  };
  const Case cases[] = {
      {100, 100, true, true, 250, 100, 100, 100, 2.5, 1},
      // Only one way: the tile spans the other way and keeps its shape.
      {100, 50, true, false, 300, 100, 200, 100, 1.5, 1},
      {100, 50, false, true, 300, 100, 300, 150, 1, 100 / 150.0},
      {100, 50, false, false, 300, 100, 300, 100, 1, 1},
  };
  for (const Case& c : cases) {
    TileInfo info(c.tileW, c.tileH, c.horizontal, c.vertical);
    info.layout(c.areaW, c.areaH);
    EXPECT_DOUBLE_EQ(info.cellWidth(), c.cellW);
    EXPECT_DOUBLE_EQ(info.cellHeight(), c.cellH);
    EXPECT_DOUBLE_EQ(info.columns(), c.columns);
    EXPECT_DOUBLE_EQ(info.rows(), c.rows);
  }
}

TEST(TileIterator, ColumnsTopToBottomWithTheLastReachingBeyond) {
  TileInfo info(100, 100, true, true);
  info.layout(250, 100);
  const auto tiles = tilesOf(info, CRect(10, 20, 260, 120));
  ASSERT_EQ(tiles.size(), 3u);
  EXPECT_EQ(tiles[0], CRect(10, 20, 110, 120));
  EXPECT_EQ(tiles[2], CRect(210, 20, 310, 120));  // 50 beyond the area

  TileInfo two(10, 10, true, true);
  two.layout(20, 20);
  const auto grid = tilesOf(two, CRect(0, 0, 20, 20));
  ASSERT_EQ(grid.size(), 4u);
  EXPECT_EQ(grid[1], CRect(0, 10, 10, 20));  // second tile: same column, next row
  EXPECT_EQ(grid[2], CRect(10, 0, 20, 10));

  // Fractional cells carry their lost fractions into later tiles.
  TileInfo third(100 / 3.0, 100 / 3.0, true, true);
  third.layout(100, 100);
  const auto thirds = tilesOf(third, CRect(0, 0, 100, 100));
  EXPECT_EQ(thirds.size(), 9u);
  EXPECT_EQ(thirds[0], CRect(0, 0, 33, 33));
  EXPECT_EQ(thirds[1].top, 33);
  EXPECT_EQ(thirds[2].bottom, 100);
}

TEST(TileIterator, DegenerateSizesStayBounded) {
  // A zero or tiny tile counts one pixel; a zero area has no tiles.
  TileInfo zero(0, 0, true, true);
  zero.layout(10, 5);
  EXPECT_DOUBLE_EQ(zero.cellWidth(), 1);
  EXPECT_EQ(tilesOf(zero, CRect(0, 0, 10, 5)).size(), 50u);
  TileInfo nan(std::nan(""), -3, true, true);
  nan.layout(4, 4);
  EXPECT_EQ(tilesOf(nan, CRect(0, 0, 4, 4)).size(), 16u);
  TileInfo some(10, 10, true, true);
  some.layout(0, 100);
  EXPECT_TRUE(tilesOf(some, CRect(0, 0, 0, 100)).empty());
  some.layout(100, 0);
  EXPECT_TRUE(tilesOf(some, CRect(0, 0, 100, 0)).empty());

  // One-pixel tiles over a large area: the grid is coarsened to the cap,
  // its cells kept square, and still covers the area.
  TileInfo fine(1, 1, true, true);
  fine.layout(5000, 3000);
  EXPECT_LE(std::ceil(fine.columns()) * std::ceil(fine.rows()), TileInfo::kMaxTiles);
  EXPECT_DOUBLE_EQ(fine.cellWidth(), fine.cellHeight());
  const auto tiles = tilesOf(fine, CRect(0, 0, 5000, 3000));
  EXPECT_LE(tiles.size(), std::size_t(TileInfo::kMaxTiles));
  EXPECT_GE(tiles.back().right, 5000);
  EXPECT_GE(tiles.back().bottom, 3000);
}
