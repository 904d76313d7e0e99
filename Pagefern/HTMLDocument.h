#pragma once
// Publishing one chart as a web page: the caller's page path, the chart's
// title and its vector queue in; the page, and its tiles in the folder
// "<page name>_files" beside it, out.
#include <memory>
#include <string>
#include <vector>

#include "Pagefern/ChartImageGenerator.h"
#include "Pagefern/HTMLChart.h"
#include "Pagefern/Path.h"
#include "Penrune/VectorQueue.h"

namespace Pagefern {

class HTMLDocument {
 public:
  // The longest title kept, in characters.
  static constexpr std::size_t kMaxTitle = 260;

  // Copies the page path and the title (cut at kMaxTitle characters),
  // keeps the queue (which must outlive the document), appends the tile
  // folder to the caller's path, and lays out the tiles (nothing written).
  HTMLDocument(Path& pagePath, const char* title, Penrune::VectorQueue* chart);
  virtual ~HTMLDocument() = default;
  HTMLDocument(const HTMLDocument&) = delete;
  HTMLDocument& operator=(const HTMLDocument&) = delete;

  // Writes the tiles with the extension, then the page. 1 when all were
  // written; 0 when a tile or the page could not be (tiles written before
  // stay). May be called again.
  int save(const char* extension);
  // For every tile the full path, then the page's full path.
  std::vector<std::string> getPaths() const;

  const HTMLChart* page() const { return m_page.get(); }
  const ChartImageGenerator& tiles() const { return *m_tiles; }

 private:
  Path m_pagePath;
  std::string m_title;
  Penrune::VectorQueue* m_chart;
  std::unique_ptr<ChartImageGenerator> m_tiles;
  std::unique_ptr<HTMLChart> m_page;
};

}  // namespace Pagefern
