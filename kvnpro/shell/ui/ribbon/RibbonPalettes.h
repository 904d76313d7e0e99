#pragma once
// The pictures of the shape, line, shadow and bevel galleries, drawn once
// per process by the chart objects' own drawing (device nodes, connectors,
// shadows) and the picture painter, so that every cell shows exactly what
// choosing it will draw. Cells are in the galleries' order, which the
// chart views' handlers map to their values.
#include <QImage>

#include <vector>

namespace kvn::shell {

// Palette resources by their numbers.
enum RibbonPalette : int {
  kShadowPalette = 506,
  kConnectorStylePalette = 526,
  kFlagShapePalette = 527,
  kBarShapePalette = 528,
  kLineWidthPalette = 533,
  kLineStylePalette = 534,
  kBevelPalette = 535,
  kShapePalette = 536,
  kMilestonePalette = 537,
  kSmallShapePalette = 544,
};

// The cells' values, in cell order.
extern const int kBarShapeCells[8];        // node types
extern const int kSmallShapeCells[4];      // node types
extern const int kMilestoneCells[6];       // node types
extern const int kFlagShapeCells[9];       // flag shape codes
extern const int kConnectorStyleCells[12]; // connector shape codes
extern const double kLineWidthCells[9];    // inches
extern const int kLineStyleCells[6];       // pen style codes
extern const int kShadowCells[9];          // shadow directions

// The cell width of a palette in pixels (its cells' height follows from
// the palette), and its cells; no cells for a number that names none.
int PaletteCellWidth(int palette);
// Drawn on first use and kept for the process.
const std::vector<QImage>& RenderPalette(int palette);
// Drawn anew each time (what RenderPalette keeps).
std::vector<QImage> DrawPalette(int palette);

}  // namespace kvn::shell
