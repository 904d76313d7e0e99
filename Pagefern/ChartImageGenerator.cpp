/*
 * Prepares a private chart and cuts it into tiles on construction; saving renders them later, in
 * the same order. All tiles point at that one chart, and the tiles handed out by next stay owned
 * by the generator, so neither may be used after it is destroyed.
 */
#include "Pagefern/ChartImageGenerator.h"

#include <cmath>
#include <string_view>

#include "Penrune/ConvertPix.h"
#include "Penrune/TextCommand.h"

namespace Pagefern {

using Penrune::AXIS_X;
using Penrune::AXIS_Y;
using Penrune::ConvertPix;

// The pixel limit is converted to inches here because the chart's bounds are in inches. Texts are
// dropped before splitting, so the bounds are taken from the chart as it will be drawn.
ChartImageGenerator::ChartImageGenerator(const Path& tilePath, const Penrune::VectorQueue& chart,
                                         ChartImage::ChartText textMode)
    : m_tilePath(tilePath),
      m_chart(std::make_unique<Penrune::VectorQueue>(chart)),
      m_textMode(textMode),
      m_maxTileWidth(ConvertPix::PixToInch(kMaxTilePixels, AXIS_X)),
      m_maxTileHeight(ConvertPix::PixToInch(kMaxTilePixels, AXIS_Y)) {
  m_chart->resetIteratorIndex();
  dropText();
  splitImage();
}

void ChartImageGenerator::dropText() {
  if (m_textMode != ChartImage::NO_TEXT) return;
  // The walk uses the position stored in the queue itself, hence the reset once it is done.
  for (Penrune::VectorCommandPtr c = m_chart->iteratorFirst(); c; c = m_chart->iteratorNext())
    if (auto* text = dynamic_cast<Penrune::Text*>(c.get())) text->setText(static_cast<const char*>(""));
  m_chart->resetIteratorIndex();
}

void ChartImageGenerator::splitImage() {
  const CTRect<double> bounds = m_chart->bounds();
  const double width = bounds.Width(), height = bounds.Height();
  // A side of exactly the limit still fits. A chart that fits both ways becomes one tile with the
  // chart's own bounds, without rounding.
  if (!(width > m_maxTileWidth) && !(height > m_maxTileHeight)) {
    m_tiles.push_back(std::make_unique<ChartImage>(m_tileCounter++, m_tilePath, m_chart.get(), bounds));
    return;
  }
  double pixelWidth = 0, pixelHeight = 0, maxPixelWidth = 0, maxPixelHeight = 0;
  ConvertPix::InchToPix(AXIS_X, width, pixelWidth);
  ConvertPix::InchToPix(AXIS_Y, height, pixelHeight);
  ConvertPix::InchToPix(AXIS_X, m_maxTileWidth, maxPixelWidth);
  ConvertPix::InchToPix(AXIS_Y, m_maxTileHeight, maxPixelHeight);
  // A chart of 6000 by 3000 pixels with a limit of 2560 gives 3 columns (2.34 rounded up) and 2
  // rows (1.17 rounded up), so six tiles.
  const double columns = std::max(1.0, std::ceil(std::ceil(pixelWidth) / std::ceil(maxPixelWidth)));
  const double rows = std::max(1.0, std::ceil(std::ceil(pixelHeight) / std::ceil(maxPixelHeight)));
  // Tested while the counts are still doubles, since huge ones would not fit the int loops below.
  // Returning here leaves no tiles, which save reports as 0.
  if (!std::isfinite(columns * rows) || columns * rows > kMaxTiles) return;

  double tileWidthPixels = 0, tileHeightPixels = 0;
  ConvertPix::InchToPix(AXIS_X, width / columns, tileWidthPixels);
  ConvertPix::InchToPix(AXIS_Y, height / rows, tileHeightPixels);
  // Tiles are rounded up to whole pixels so that neighbours meet on a pixel edge. 7000 pixels in 3
  // columns give 2334 each, and the last column reaches 2 pixels past the bounds.
  const double tileWidth = ConvertPix::PixToInch(std::ceil(tileWidthPixels), AXIS_X);
  const double tileHeight = ConvertPix::PixToInch(std::ceil(tileHeightPixels), AXIS_Y);
  // Numbers run row by row: with 3 columns, tile 4 is the second tile of the second row.
  for (int r = 0; r < int(rows); ++r)
    for (int c = 0; c < int(columns); ++c) {
      const double left = bounds.left + c * tileWidth, top = bounds.top + r * tileHeight;
      m_tiles.push_back(std::make_unique<ChartImage>(m_tileCounter++, m_tilePath, m_chart.get(),
                                                     CTRect<double>(left, top, left + tileWidth, top + tileHeight)));
    }
}

int ChartImageGenerator::save(const char* extension, const std::string& folder, const kvn::WorkProgress& progress) {
  if (m_tiles.empty()) return 0;
  for (std::size_t i = 0; i < m_tiles.size(); ++i) {
    // Asked before each tile, so four tiles report 0, 0.25, 0.5 and 0.75. Tiles already written
    // stay in the folder after a cancel or a failure.
    if (progress.Report(double(i) / double(m_tiles.size()))) return kCancelled;
    int rc = m_tiles[i]->save(extension, folder);
    if (rc != 1) return rc;
  }
  return 1;
}

std::string ChartImageGenerator::folderPath() const {
  std::string base = m_tilePath.GetBasePath();
  while (base.size() > 1 && base.back() == '/') base.pop_back();
  return base;
}

bool ChartImageGenerator::isTileFileName(const std::string& name) const {
  // "<name><number>.<extension>", or a hidden temporary of one.
  std::string_view rest = name;
  if (!rest.empty() && rest.front() == '.') rest.remove_prefix(1);
  const std::string& base = m_tilePath.GetFilename();
  // For the base "page", the names "page.jpg", "page12.png" and ".page3.png.tmp" match, while
  // "pages.png" and "page12" do not. An empty base matches nothing, as otherwise any file named by
  // a number would pass.
  if (base.empty() || rest.substr(0, base.size()) != base) return false;
  rest.remove_prefix(base.size());
  while (!rest.empty() && rest.front() >= '0' && rest.front() <= '9') rest.remove_prefix(1);
  return rest.size() > 1 && rest.front() == '.';
}

ChartImage* ChartImageGenerator::next() { return iteratorFinished() ? nullptr : m_tiles[m_iterator++].get(); }

std::vector<std::string> ChartImageGenerator::getImagePaths() const {
  std::vector<std::string> paths;
  // The page's folder: the tile folder's parent.
  Path page = m_tilePath;
  std::vector<std::string> folders = page.getFolderList();
  std::string base = m_tilePath.GetBasePath();
  // Cuts off the last folder and one slash: "/out/page_files/" becomes "/out/", to which each
  // tile's source adds "page_files/" and its file name again.
  if (!folders.empty()) base.resize(base.size() - folders.back().size() - 1);
  for (const auto& tile : m_tiles) paths.push_back(base + tile->getSource());
  return paths;
}

}  // namespace Pagefern
