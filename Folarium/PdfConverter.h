#pragma once
// Turns a grid of page queues (paper coordinates, inches) into one PDF
// file: each page is prepared, translated into its page of the document,
// and the document is written at the end.
#include <memory>
#include <optional>
#include <vector>

#include "Folarium/PdfQueuePrepass.h"
#include "Folarium/PdfTranslator.h"
#include "Penrune/Paginate.h"
#include "kvnlib/foundation/WorkProgress.h"

namespace Folarium {

class PdfConverter {
 public:
  PdfConverter();
  // 0, or 1 for an empty grid or a refused grid, 2 for a refused page
  // size, 3 for refused margins.
  int setupPages(const Penrune::PageGrid& grid, float width, float height, float left, float bottom, float right,
                 float top);
  // The area (inches) every page's drawing stays inside; none by default.
  void setContentClip(std::optional<CTRect<double>> clip) { contentClip_ = clip; }
  // The progress told after each page; a cancelled job stops the writing
  // (code 8).
  void setWorkProgress(kvn::WorkProgress progress) { progress_ = std::move(progress); }
  // 0, or 1 when the document could not be written, 2 when a page had no
  // queue, 3 when a page could not be selected, 4 when a command could not
  // be translated, 5 for another error while translating, 6 when the file
  // could not be opened, 7 when preparing a page failed and 8 when the
  // progress was cancelled, 9 when the pages hold more than kMaxPdfBytes
  // of content.
  int writeFile(const char* path);
  // The same into a stream (the caller keeps the file).
  int writeStream(std::ostream& out);
  const std::string& lastError() const { return lastError_; }
  // The most page content the document may hold (kMaxPdfBytes).
  void setMaxContent(std::size_t bytes) { maxContent_ = bytes; }

 private:
  PdfQueuePrepass prepass_;
  PdfTranslator translator_;
  Penrune::PageGrid grid_;
  std::optional<CTRect<double>> contentClip_;
  kvn::WorkProgress progress_;
  std::string lastError_;
  std::size_t maxContent_;
};

}  // namespace Folarium
