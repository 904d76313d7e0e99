#pragma once
// The selected cells of a grid: blocks of cells (a column range by a row
// range each), in the order they were made, with the block the user is
// extending last. Nothing is kept per cell or per row, so selecting every
// row of a large grid is one block.
#include <vector>

namespace grid {

struct GridBlock {
  int startCol = 0;
  long startRow = 0;
  int endCol = 0;
  long endRow = 0;
  // The same block with start <= end in both directions.
  GridBlock Normalized() const;
  bool Contains(int col, long row) const;
  long RowCount() const { return Normalized().endRow - Normalized().startRow + 1; }
};

class GridSelection {
 public:
  void Clear() { m_blocks.clear(); }
  bool Empty() const { return m_blocks.empty(); }
  // A new block; becomes the one extended.
  void AddBlock(int startCol, long startRow, int endCol, long endRow);
  // Moves the far corner of the last block (none: starts one at the corner).
  void ExtendLast(int endCol, long endRow);
  // The last block spans these columns (its rows stay).
  void SetLastColumns(int startCol, int endCol);
  const std::vector<GridBlock>& Blocks() const { return m_blocks; }
  bool Contains(int col, long row) const;
  // More than one cell is selected.
  bool IsMultiCell() const;
  // The number of distinct rows that hold selected cells, and their range;
  // false when nothing is selected.
  bool RowRange(long& first, long& last) const;
  // The selected columns of a row, ascending, each once.
  std::vector<int> ColumnsInRow(long row, int columnCount) const;
  // The rows that hold selected cells, each once, in the order of the
  // blocks (a row of several blocks where its first block names it).
  std::vector<long> Rows() const;
  // Keeps the blocks inside a grid of that size; blocks wholly outside go.
  void Clip(int columnCount, long rowCount);

 private:
  std::vector<GridBlock> m_blocks;
};

}  // namespace grid
