#pragma once
// Cuts a chart into image tiles of at most 2560 screen pixels a side and
// writes them into the page's "<name>_files" folder. Works on its own copy
// of the chart, whose texts it blanks (the page writes them as HTML text).
#include <memory>
#include <string>
#include <vector>

#include "Pagefern/ChartImage.h"
#include "Pagefern/Path.h"
#include "Penrune/VectorQueue.h"
#include "kvnlib/foundation/WorkProgress.h"

namespace Pagefern {

class ChartImageGenerator {
 public:
  // The largest side of a tile in screen pixels.
  static constexpr double kMaxTilePixels = 2560;
  // More tiles than this make no page (a chart of absurd bounds).
  static constexpr double kMaxTiles = 65536;

  ChartImageGenerator(const Path& tilePath, const Penrune::VectorQueue& chart, ChartImage::ChartText textMode);
  virtual ~ChartImageGenerator() = default;
  ChartImageGenerator(const ChartImageGenerator&) = delete;
  ChartImageGenerator& operator=(const ChartImageGenerator&) = delete;

  // Writes the tiles in order into the folder (the new tile folder that
  // the page's folder will be replaced by), stopping at the first that
  // fails: 1, or that tile's result (0). A chart with no tiles (absurd
  // bounds) gives 0; a cancelled progress kCancelled.
  static constexpr int kCancelled = -2;
  int save(const char* extension, const std::string& folder, const kvn::WorkProgress& progress = {});
  // The tile folder of the page ("<page folder>/<name>_files").
  std::string folderPath() const;
  // Whether a file of that name can be a tile of this page (of any
  // format), or a temporary file left while one was written.
  bool isTileFileName(const std::string& name) const;

  void iteratorReset() { m_iterator = 0; }
  bool iteratorFinished() const { return m_iterator >= m_tiles.size(); }
  // The next tile, or null when finished.
  ChartImage* next();

  // For every tile the page's folder followed by its relative path (the
  // folder alone when it was not written).
  std::vector<std::string> getImagePaths() const;
  std::size_t tileCount() const { return m_tiles.size(); }
  const ChartImage& tile(std::size_t i) const { return *m_tiles[i]; }
  Penrune::VectorQueue& chart() { return *m_chart; }

 private:
  void dropText();
  void splitImage();

  Path m_tilePath;
  std::unique_ptr<Penrune::VectorQueue> m_chart;
  ChartImage::ChartText m_textMode;
  std::size_t m_iterator = 0;
  int m_tileCounter = 0;
  std::vector<std::unique_ptr<ChartImage>> m_tiles;
  double m_maxTileWidth, m_maxTileHeight;
};

}  // namespace Pagefern
