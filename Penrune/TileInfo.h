#pragma once
// Cutting an area into a grid of tiles of one image: TileInfo lays the grid
// out, TileIterator hands out the tiles column by column, top to bottom
// within a column, in whole device pixels.
//
// A tile is at least one pixel each way, and a grid never holds more than
// kMaxTiles tiles: a finer grid is coarsened, its cells enlarged with their
// shape kept.
#include "platform/gdiplus/CRect.h"

namespace Penrune {

class TileInfo {
 public:
  static constexpr double kMaxTiles = 16384;

  // The tile's size in pixels and the directions it repeats in.
  TileInfo(double tileWidth, double tileHeight, bool tileHorizontally, bool tileVertically);
  virtual ~TileInfo() = default;

  // Lays the grid out over an area of width × height pixels. A direction
  // that does not repeat spans the area; when only one direction repeats,
  // the tile keeps its shape across the other.
  void layout(double width, double height);

  double cellWidth() const { return m_cellWidth; }
  double cellHeight() const { return m_cellHeight; }
  // Fractional counts: a fraction means one more tile reaching beyond.
  double columns() const { return m_columns; }
  double rows() const { return m_rows; }
  bool tilesHorizontally() const { return m_horizontal; }
  bool tilesVertically() const { return m_vertical; }

 private:
  double m_tileWidth, m_tileHeight;
  double m_widthToHeight, m_heightToWidth;
  bool m_horizontal, m_vertical;
  double m_cellWidth = 0, m_cellHeight = 0, m_columns = 0, m_rows = 0;
};

class TileIterator {
 public:
  TileIterator(const TileInfo& info, const RECT& area);
  virtual ~TileIterator() = default;

  // The first tile, or null when the grid has none.
  const RECT* first();
  // The next tile, or null when the grid is exhausted.
  const RECT* next();

 private:
  const RECT* make();

  const TileInfo& m_info;
  RECT m_area;
  double m_column = 0, m_row = 0;
  RECT m_tile{};
  double m_carryX = 0, m_carryY = 0;
};

}  // namespace Penrune
