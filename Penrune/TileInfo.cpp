/*
 * Splits an area into a grid whose column and row counts may be fractional, then walks it as
 * whole-pixel rectangles. The layout must run before the iteration, since the iterator reads cell
 * size and counts through a reference to the grid object, which has to outlive it. An area without
 * a usable size leaves the counts at zero, and the walk ends at once.
 */
#include "Penrune/TileInfo.h"

#include <algorithm>
#include <cmath>

namespace Penrune {

namespace {

// A length of at least one pixel (a length that is not a number counts 1).
double atLeastOne(double v) { return std::isfinite(v) ? std::max(v, 1.0) : 1.0; }

}  // namespace

TileInfo::TileInfo(double tileWidth, double tileHeight, bool tileHorizontally, bool tileVertically)
    : m_tileWidth(atLeastOne(tileWidth)),
      m_tileHeight(atLeastOne(tileHeight)),
      m_widthToHeight(m_tileWidth / m_tileHeight),
      m_heightToWidth(m_tileHeight / m_tileWidth),
      m_horizontal(tileHorizontally),
      m_vertical(tileVertically) {}

void TileInfo::layout(double width, double height) {
  m_cellWidth = m_cellHeight = m_columns = m_rows = 0;
  if (!(width > 0) || !(height > 0) || !std::isfinite(width) || !std::isfinite(height)) return;
  m_cellWidth = m_horizontal ? m_tileWidth : width;
  m_cellHeight = m_vertical ? m_tileHeight : height;
  // The direction that does not repeat follows the other by the tile's proportions: a 100 × 50
  // tile repeated only vertically over a width of 300 gets cells 300 × 150.
  if (m_vertical && !m_horizontal) m_cellHeight = m_cellWidth * m_heightToWidth;
  if (m_horizontal && !m_vertical) m_cellWidth = m_cellHeight * m_widthToHeight;
  m_cellWidth = atLeastOne(m_cellWidth);
  m_cellHeight = atLeastOne(m_cellHeight);
  m_columns = width / m_cellWidth;
  m_rows = height / m_cellHeight;
  // Too fine a grid: enlarge the cells, shape kept, until it fits the cap.
  for (int i = 0; i < 8 && std::ceil(m_columns) * std::ceil(m_rows) > kMaxTiles; ++i) {
    // The square root spreads the excess over both directions, and the extra 1% absorbs rounding
    // up. For 1000 × 1000 cells of one pixel it gives about 7.89, hence 127 × 127 = 16129 tiles.
    const double grow = std::sqrt(std::ceil(m_columns) * std::ceil(m_rows) / kMaxTiles) * 1.01;
    m_cellWidth *= grow, m_cellHeight *= grow;
    m_columns = width / m_cellWidth;
    m_rows = height / m_cellHeight;
  }
}

TileIterator::TileIterator(const TileInfo& info, const RECT& area) : m_info(info), m_area(area) {}

const RECT* TileIterator::first() {
  m_column = m_row = 0;
  m_carryX = m_carryY = 0;
  return make();
}

const RECT* TileIterator::next() {
  m_row += 1;
  // With 2.5 rows the indices 0, 1 and 2 pass, so the partial last row is visited too.
  if (m_row >= m_info.rows()) {
    m_row = 0;
    m_column += 1;
  }
  return make();
}

const RECT* TileIterator::make() {
  if (m_column >= m_info.columns() || m_info.rows() <= 0) return nullptr;
  const double cw = m_info.cellWidth(), ch = m_info.cellHeight();
  m_tile.left = LONG(std::trunc(m_column * cw + m_area.left));
  m_tile.top = LONG(std::trunc(m_row * ch + m_area.top));
  m_tile.right = LONG(std::trunc(m_tile.left + cw + m_carryX));
  m_tile.bottom = LONG(std::trunc(m_tile.top + ch + m_carryY));
  // The fractions lost to whole pixels so far are carried into later tiles.
  m_carryX += cw - (m_tile.right - m_tile.left);
  m_carryY += ch - (m_tile.bottom - m_tile.top);
  // The same member is refilled for each tile, so a caller must copy a rectangle it wants to keep.
  return &m_tile;
}

}  // namespace Penrune
