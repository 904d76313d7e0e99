/*
 * Splits one queue of drawing commands into a queue per page. queueToPages first has pageCount
 * size the grid, then for each cell picks the commands that touch it, copies them and moves them
 * to the page's origin. The outlines from buildPageClip go in ahead of the content they limit,
 * because a clip acts only on what is played after it. The row height used for cutting must agree
 * with the one pageCount divides by, or rows and cells drift apart.
 */
#include "Penrune/Paginate.h"

#include <algorithm>
#include <climits>
#include <cmath>

#include "Penrune/PaintCommands.h"
#include "Penrune/PathCommands.h"

namespace Penrune {

namespace {

// Pages for an extent: the ratio cut to whole hundredths, then rounded up.
int pagesFor(double extent, double page) {
  // A ratio of 1.005 is cut to 1.00 and gives one page; 1.25 gives two. A ratio below 0.01 is cut
  // to 0, which the clamp lifts back to 1.
  const double x = extent / page;
  if (!std::isfinite(x) || x <= 0) return 0;
  const double n = std::ceil(x - std::fmod(x, 0.01));
  return int(std::clamp(n, 1.0, double(INT_MAX)));
}

}  // namespace

CTSize<int> Paginate::pageCount(const CTRect<double>& drawing, const CTRect<double>& band, const CTSize<double>& page) {
  // Written as negations so that a page size that is not a number is refused too.
  if (!(page.cx > 0) || !(page.cy > 0)) return CTSize<int>(-1, -1);
  // Both extents must be missing: a purely horizontal or vertical line still gets pages.
  const bool empty = !(drawing.right > drawing.left) && !(drawing.bottom > drawing.top);
  if (empty) return CTSize<int>(0, 0);
  // From the origin to the far edges: the grid starts at (0, 0).
  const double width = std::max(drawing.right, 0.0), height = std::max(drawing.bottom, 0.0);
  int columns = pagesFor(width, page.cx);
  int rows = pagesFor(height, page.cy);
  const double bandHeight = band.bottom - band.top;
  // The first count decides whether the band matters. Height 29 on pages of 10 gives 3 rows; with
  // a band of 1 the recount is 28 / 9, so 4.
  if (rows > 1 && page.cy > bandHeight && bandHeight > 0) rows = pagesFor(height - bandHeight, page.cy - bandHeight);
  // Gives a line along an axis its one page in the flat direction. A drawing wholly left of and
  // above the origin has both lengths 0 and stays at (0, 0).
  if (width > 0 || height > 0) columns = std::max(columns, 1), rows = std::max(rows, 1);
  return CTSize<int>(columns, rows);
}

// The Clip at the end also empties the path, so the outline does not run into the figures that
// follow.
void Paginate::buildPageClip(VectorQueue& queue, const CTRect<double>& r) {
  queue.insert(std::make_shared<MoveTo>(r.left, r.top), -1);
  queue.insert(std::make_shared<LineTo>(r.right, r.top), -1);
  queue.insert(std::make_shared<LineTo>(r.right, r.bottom), -1);
  queue.insert(std::make_shared<LineTo>(r.left, r.bottom), -1);
  queue.insert(std::make_shared<LineTo>(r.left, r.top), -1);
  queue.insert(std::make_shared<Clip>(), -1);
}

void Paginate::buildPageClip(VectorQueue& queue, const CTSize<double>& size) {
  buildPageClip(queue, CTRect<double>(0, 0, size.cx, size.cy));
}

void Paginate::queueToPages(const std::shared_ptr<VectorQueue>& drawing, const CTRect<double>& bounds,
                            const CTSize<double>& page, PageGrid& rows, std::shared_ptr<VectorQueue> band) {
  if (!drawing) return;
  const bool withBand = band && !band->isEmpty();
  const CTRect<double> bandBounds = withBand ? band->bounds() : CTRect<double>(0, 0, 0, 0);
  const CTSize<int> count = pageCount(bounds, bandBounds, page);
  if (count.cx <= 0 || count.cy <= 0) return;
  // Rows already in the grid stay; the new pages go below them.
  const std::size_t firstRow = rows.size();
  rows.resize(firstRow + std::size_t(count.cy));

  const double bandHeight = bandBounds.bottom - bandBounds.top;
  const double contentHeight = count.cy > 1 && page.cy > bandHeight ? page.cy - bandHeight : page.cy;
  VectorQueue clipQueue(ROP_COPY, 1.0f);
  buildPageClip(clipQueue, CTSize<double>(page.cx, contentHeight));

  for (int i = 0; i < count.cy; ++i) {
    for (int j = 0; j < count.cx; ++j) {
      const CTRect<double> cell(j * page.cx, i * contentHeight, (j + 1) * page.cx, (i + 1) * contentHeight);
      std::shared_ptr<VectorQueue> content = drawing->getIntersectingCmds(cell);
      // The shift is made on a copy, since the drawing is still needed unmoved for the next cells.
      content = std::static_pointer_cast<VectorQueue>(content->copy());
      content->translate(-cell.left, -cell.top);
      // Put in after the shift, so its corners are already in page coordinates; it keeps content
      // out of the band's strip.
      if (withBand) content->insert(clipQueue.copy(), 0);
      auto pageQueue = std::make_shared<VectorQueue>(ROP_COPY, 1.0f);
      pageQueue->insert(content, -1);
      if (withBand && i + 1 < count.cy) {
        auto bandCopy = std::static_pointer_cast<VectorQueue>(band->copy());
        // Column j shows its own stretch of the band. With a page height of 10 and a band bottom
        // at 7, the band moves down by 3.
        bandCopy->translate(-j * page.cx, page.cy - bandBounds.bottom);
        pageQueue->insert(bandCopy, -1);
      }
      // Measured with the band included and cut to the page, so the page clip is no larger than
      // what the page shows.
      CTRect<double> pb = pageQueue->bounds();
      pb.left = std::max(pb.left, 0.0), pb.top = std::max(pb.top, 0.0);
      pb.right = std::min(pb.right, page.cx), pb.bottom = std::min(pb.bottom, page.cy);
      auto pageClip = std::make_shared<VectorQueue>(ROP_COPY, 1.0f);
      buildPageClip(*pageClip, pb);
      pageQueue->insert(pageClip, 0);
      rows[firstRow + std::size_t(i)].push_back(pageQueue);
    }
  }
}

}  // namespace Penrune
