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
#include "kvnlib/foundation/WorkProgress.h"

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

  // Writes the tiles with the extension into a new tile folder and the
  // page into a new file, then puts both in place of the old ones
  // together: a page is never shown with another publish's tiles, and a
  // smaller chart leaves no tiles of a larger one behind. 1 when all were
  // written; 0 when anything could not be (failure() says what), and then
  // the old page and tiles are as they were and nothing new is left. A
  // link at the page's path is replaced; a tile folder that is a link, or
  // one that holds files other than tiles of this page, is refused. May be
  // called again. The progress follows the tiles; a cancelled save answers
  // -2 (HTML_CANCELLED) and changes nothing.
  int save(const char* extension, kvn::WorkProgress progress = {});
  // What the last save could not do; empty after a success.
  const std::string& failure() const { return m_failure; }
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
  std::string m_failure;
};

}  // namespace Pagefern
