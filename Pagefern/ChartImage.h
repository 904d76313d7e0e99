#pragma once
// One image tile of a page: a rectangle of the chart (inches), rendered
// at screen resolution and written into the page's tile folder.
#include <string>

#include "Pagefern/Path.h"
#include "Penrune/VectorQueue.h"
#include "kvnlib/foundation/CTRect.h"

namespace Pagefern {

class ChartImage {
 public:
  // Texts left out of the tiles (0, what pages use) or kept in them.
  enum ChartText : int { NO_TEXT = 0, WITH_TEXT = 1 };

  // The file name is the path's file name followed, above tile 0, by the
  // tile number.
  ChartImage(int number, const Path& tilePath, Penrune::VectorQueue* chart, const CTRect<double>& rect);
  virtual ~ChartImage() = default;

  // Renders the rectangle and writes it with the extension's format
  // (JPEG at quality 100) into the folder, under its own file name; 1 when
  // written, else 0. The folder is where the tiles are made; the page
  // still finds the tile in the tile folder of its path.
  int save(const char* extension, const std::string& folder);
  // The tile's path relative to the page ("<name>_files/<tile>"), empty
  // until written.
  std::string getSource() const;
  // The img element, placed at the rectangle's corner in inches.
  std::string getHTML() const;

  int getNumber() const { return m_number; }
  const Path& getPath() const { return m_path; }
  const CTRect<double>& getRect() const { return m_rect; }
  bool isWritten() const { return m_written; }

 private:
  int m_number;
  Path m_path;
  Penrune::VectorQueue* m_chart;
  CTRect<double> m_rect;
  bool m_written = false;
};

}  // namespace Pagefern
