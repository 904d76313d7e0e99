/*
 * Drives the conversion of a page grid into a PDF. setupPages() must succeed first, as it hands
 * the grid, page size and margins to the translator and keeps the queues. writeStream() then takes
 * the pages row by row, feeding each command from the pre-pass to the translator, and writes the
 * document at the end. Failures come back as number codes, with the text in lastError_.
 */
#include "Folarium/PdfConverter.h"

#include <cstring>
#include <sstream>
#include <stdexcept>

#include "Folarium/PdfPageSettings.h"
#include "platform/win/FileBeside.h"

namespace Folarium {

PdfConverter::PdfConverter() : maxContent_(kMaxPdfBytes) { translator_.setVersion("1.6"); }

int PdfConverter::setupPages(const Penrune::PageGrid& grid, float width, float height, float left, float bottom,
                             float right, float top) {
  if (grid.empty() || grid[0].empty()) return 1;
  try {
    // The grid must come before the size and the size before the margins: a new grid clears both
    // in PdfDocument, and margins are checked against the size.
    translator_.setPageGrid(int(grid.size()), int(grid[0].size()));
  } catch (const std::exception& e) {
    lastError_ = e.what();
    return 1;
  }
  try {
    translator_.setPageSize(width, height);
  } catch (const std::exception& e) {
    lastError_ = e.what();
    return 2;
  }
  try {
    translator_.setMargins(left, top, right, bottom);
  } catch (const std::exception& e) {
    lastError_ = e.what();
    return 3;
  }
  // Stored only after every step has passed, so a refused setup does not replace the queues.
  grid_ = grid;
  return 0;
}

int PdfConverter::writeStream(std::ostream& out) {
  const std::size_t cols = grid_.empty() ? 0 : grid_[0].size();
  std::size_t content = 0;
  // At least 1, so the division below is defined for an empty grid.
  const double pages = double(std::max<std::size_t>(grid_.size() * cols, 1));
  std::size_t done = 0;
  for (std::size_t r = 0; r < grid_.size(); ++r) {
    // Rows of a grid all have the first row's width; a shorter row leaves
    // its last pages empty.
    for (std::size_t c = 0; c < std::min(cols, grid_[r].size()); ++c) {
      // Reported before the page is worked on: the third of four pages reports 0.5.
      if (progress_.Report(double(done++) / pages)) {
        lastError_ = "cancelled";
        return 8;
      }
      try {
        translator_.selectPage(int(r), int(c));
      } catch (const std::exception& e) {
        lastError_ = e.what();
        return 3;
      }
      // Each command is translated as the pre-pass makes it.
      bool translating = false;
      try {
        prepass_.reset(grid_[r][c]);
        prepass_.setPageLimit(contentClip_);
        translator_.beginPage();
        // A throw from translateOne() skips the line that clears the flag, so the handlers below
        // can tell a translation failure (4 or 5) from a pre-pass failure (7). The sink refers to
        // this turn's flag, so each page needs a new one.
        prepass_.setSink([this, &translating](const Penrune::VectorCommandPtr& command) {
          translating = true;
          translator_.translateOne(command.get());
          translating = false;
        });
        prepass_.run();
      } catch (const std::runtime_error& e) {
        lastError_ = e.what();
        return translating ? 4 : 7;
      } catch (const std::exception& e) {
        lastError_ = e.what();
        return translating ? 5 : 7;
      }
      // A running total over all pages, tested once a page is complete.
      content += translator_.document().currentContent().length();
      if (content > maxContent_) {
        lastError_ = "the pages hold more content than a document may";
        return 9;
      }
    }
  }
  try {
    translator_.write(out);
    translator_.reset();
  } catch (const std::exception& e) {
    lastError_ = e.what();
    return 1;
  }
  return out.good() ? 0 : 1;
}

int PdfConverter::writeFile(const char* path) {
  if (!path) return 6;
  // The whole document is built in memory first, so a failed conversion leaves the target path
  // untouched.
  std::ostringstream bytes;
  const int rc = writeStream(bytes);
  if (rc != 0) return rc;
  const std::string data = std::move(bytes).str();
  // A whole file or none, and never through a link planted at the path.
  if (const int error = kvn::WriteWholeFileBeside(path, data.data(), data.size(), kvn::LinkAtTarget::Replace)) {
    lastError_ = std::string("cannot write the file: ") + std::strerror(error);
    return 6;
  }
  return 0;
}

}  // namespace Folarium
