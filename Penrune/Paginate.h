#pragma once
// Cuts a drawing into a grid of pages. The grid starts at the drawing's
// coordinate origin: column j covers x from j × page width, row i covers y
// from i × content height, where the content height is the page height less
// the height of a band that is repeated at the bottom of every page but the
// last row's (when there is more than one row and the page is higher than
// the band). Sizes are inches.
#include <memory>
#include <vector>

#include "Penrune/VectorQueue.h"

namespace Penrune {

using PageRow = std::vector<std::shared_ptr<VectorQueue>>;
using PageGrid = std::vector<PageRow>;

class Paginate {
 public:
  // (columns, rows) needed for the drawing, counted from the origin to its
  // right and bottom edges; a drawing that overruns a page by less than a
  // hundredth of a page needs no further page, and a drawing with any
  // extent needs at least one page. (-1, -1) for a page size of zero or
  // less; (0, 0) for a drawing without extent.
  static CTSize<int> pageCount(const CTRect<double>& drawing, const CTRect<double>& band,
                               const CTSize<double>& page);
  // Appends the outline of the rectangle (from (0, 0) for a size) and an
  // intersecting Clip.
  static void buildPageClip(VectorQueue& queue, const CTRect<double>& r);
  static void buildPageClip(VectorQueue& queue, const CTSize<double>& size);
  // One queue per page, row by row from the top, each moved to the page's
  // origin and clipped to the page; with a band (a queue that is not empty)
  // the band is repeated at the page's bottom edge on every row but the last.
  static void queueToPages(const std::shared_ptr<VectorQueue>& drawing, const CTRect<double>& bounds,
                           const CTSize<double>& page, PageGrid& rows, std::shared_ptr<VectorQueue> band);
};

}  // namespace Penrune
