#pragma once
// Builds and writes the page: the XHTML document with the style sheet of
// the chart's text styles, the image tiles, and every text of the chart as
// a positioned block.
#include <memory>
#include <string>
#include <vector>

#include "Pagefern/CSSClassDef.h"
#include "Pagefern/ChartImage.h"
#include "Pagefern/HTMLText.h"
#include "Pagefern/Path.h"
#include "Penrune/VectorQueue.h"
#include "platform/win/FileBeside.h"

namespace Pagefern {

class HTMLChart {
 public:
  // Copies all three; the page's extension becomes "html".
  HTMLChart(Path pagePath, std::string title, const Penrune::VectorQueue& chart);
  virtual ~HTMLChart() = default;
  HTMLChart(const HTMLChart&) = delete;
  HTMLChart& operator=(const HTMLChart&) = delete;

  // Appends a tile (not owned; it must outlive the page).
  void addImage(const ChartImage* tile) { m_images.push_back(tile); }
  // Fills the texts and the classes from the chart; the class numbers
  // start at 0 for every page.
  void build();
  // The page text; empty before build.
  std::string getHTML() const;
  // Builds the page (lines ending in CR LF) and writes it into a new file
  // beside its path, synced and waiting for its rename
  // (kvn::NewFileBeside::Rename), so that the page and its tiles can
  // replace the old ones together. 0, or errno with nothing left behind;
  // ENAMETOOLONG for a path the file system cannot hold.
  int prepare(kvn::NewFileBeside& file);
  // prepare, then the rename over the path: 0 or errno.
  int save();
  std::string getPath() const { return m_pagePath.AsString(); }

  const std::vector<std::unique_ptr<HTMLText>>& texts() const { return m_texts; }
  const std::vector<std::unique_ptr<CSSClassDef>>& classes() const { return m_classes; }

 private:
  Path m_pagePath;
  std::string m_title;
  Penrune::VectorQueue m_chart;
  bool m_built = false;
  int m_classCounter = 0;
  std::vector<std::unique_ptr<HTMLText>> m_texts;
  std::vector<std::unique_ptr<CSSClassDef>> m_classes;
  std::vector<const ChartImage*> m_images;
};

}  // namespace Pagefern
