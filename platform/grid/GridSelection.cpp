/*
 * Keeps a selection as a list of cell blocks and answers questions about it by walking them. A
 * block may be stored with its end before its start, as a drag up or left leaves it, so its bounds
 * are put in order on a copy before they are compared. Blocks may overlap, so the lists of rows
 * and columns drop repeats.
 */
#include "platform/grid/GridSelection.h"

#include <algorithm>
#include <unordered_set>

namespace grid {

GridBlock GridBlock::Normalized() const {
  GridBlock b = *this;
  if (b.startCol > b.endCol) std::swap(b.startCol, b.endCol);
  if (b.startRow > b.endRow) std::swap(b.startRow, b.endRow);
  return b;
}

bool GridBlock::Contains(int col, long row) const {
  const GridBlock b = Normalized();
  return col >= b.startCol && col <= b.endCol && row >= b.startRow && row <= b.endRow;
}

void GridSelection::AddBlock(int startCol, long startRow, int endCol, long endRow) {
  m_blocks.push_back({startCol, startRow, endCol, endRow});
}

void GridSelection::ExtendLast(int endCol, long endRow) {
  if (m_blocks.empty()) {
    AddBlock(endCol, endRow, endCol, endRow);
    return;
  }
  // The start corner stays as the anchor: a block begun at column 1, row 2 and extended to 0, 1
  // covers columns 0 to 1 and rows 1 to 2.
  m_blocks.back().endCol = endCol;
  m_blocks.back().endRow = endRow;
}

void GridSelection::SetLastColumns(int startCol, int endCol) {
  if (m_blocks.empty()) return;
  m_blocks.back().startCol = startCol;
  m_blocks.back().endCol = endCol;
}

bool GridSelection::Contains(int col, long row) const {
  return std::any_of(m_blocks.begin(), m_blocks.end(), [&](const GridBlock& b) { return b.Contains(col, row); });
}

bool GridSelection::IsMultiCell() const {
  if (m_blocks.size() > 1) return true;
  if (m_blocks.empty()) return false;
  const GridBlock b = m_blocks.front().Normalized();
  return b.startCol != b.endCol || b.startRow != b.endRow;
}

// The range also spans unselected rows between blocks: rows 1 to 2 and 8 to 9 give 1 to 9. On
// false, first and last are left as they were.
bool GridSelection::RowRange(long& first, long& last) const {
  if (m_blocks.empty()) return false;
  first = m_blocks.front().Normalized().startRow;
  last = m_blocks.front().Normalized().endRow;
  for (const GridBlock& raw : m_blocks) {
    const GridBlock b = raw.Normalized();
    first = std::min(first, b.startRow);
    last = std::max(last, b.endRow);
  }
  return true;
}

std::vector<int> GridSelection::ColumnsInRow(long row, int columnCount) const {
  std::vector<char> hit(static_cast<std::size_t>(std::max(columnCount, 0)), 0);
  for (const GridBlock& raw : m_blocks) {
    const GridBlock b = raw.Normalized();
    if (row < b.startRow || row > b.endRow) continue;
    for (int c = std::max(b.startCol, 0); c <= b.endCol && c < columnCount; ++c) hit[static_cast<std::size_t>(c)] = 1;
  }
  std::vector<int> cols;
  for (int c = 0; c < columnCount; ++c)
    if (hit[static_cast<std::size_t>(c)]) cols.push_back(c);
  return cols;
}

std::vector<long> GridSelection::Rows() const {
  std::vector<long> rows;
  // One block has no repeats, so a long selection needs no set. Blocks of rows 5 to 6 and 4 to 5
  // give 5, 6, 4.
  if (m_blocks.size() == 1) {
    const GridBlock b = m_blocks.front().Normalized();
    rows.reserve(static_cast<std::size_t>(b.endRow - b.startRow + 1));
    for (long r = b.startRow; r <= b.endRow; ++r) rows.push_back(r);
    return rows;
  }
  std::unordered_set<long> seen;
  for (const GridBlock& raw : m_blocks) {
    const GridBlock b = raw.Normalized();
    for (long r = b.startRow; r <= b.endRow; ++r)
      if (seen.insert(r).second) rows.push_back(r);
  }
  return rows;
}

void GridSelection::Clip(int columnCount, long rowCount) {
  std::vector<GridBlock> kept;
  for (const GridBlock& raw : m_blocks) {
    GridBlock b = raw.Normalized();
    // Tested before the limits are applied: columns 6 to 8 in a grid of 5 would become start 6,
    // end 4, and read back as columns 4 to 6.
    if (b.startCol >= columnCount || b.startRow >= rowCount || b.endCol < 0 || b.endRow < 0) continue;
    b.startCol = std::max(b.startCol, 0);
    b.startRow = std::max(b.startRow, 0L);
    b.endCol = std::min(b.endCol, columnCount - 1);
    b.endRow = std::min(b.endRow, rowCount - 1);
    kept.push_back(b);
  }
  m_blocks = std::move(kept);
}

}  // namespace grid
