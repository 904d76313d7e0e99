// The deferred opaque boxes of a device context (DeviceContext.h).
#include <cairo.h>

#include <algorithm>
#include <utility>
#include <vector>

#include "platform/gdiplus/DeviceContext.h"

namespace kvn::gdi {

namespace {

// Boxes are found by the band of 16 columns they reach.
constexpr int kBoxBandShift = 4;
// The most index entries one partial painting looks through.
constexpr std::size_t kBoxScanLimit = 2048;

// The rows of one pixel column already painted by a later box: sorted,
// disjoint, non-touching [top, bottom) intervals.
using PaintedRows = std::vector<std::pair<int, int>>;

// Calls paint(from, to) for each part of [top, bottom) not yet painted in
// the column, then marks the whole interval painted.
template <class Paint>
void PaintUncovered(PaintedRows& rows, int top, int bottom, Paint paint) {
  // The first interval that ends at or after top (it may touch).
  auto it = std::lower_bound(rows.begin(), rows.end(), top,
                             [](const std::pair<int, int>& r, int y) { return r.second < y; });
  auto first = it;
  int y = top, newTop = top, newBottom = bottom;
  for (; it != rows.end() && it->first <= bottom; ++it) {
    if (it->first > y) paint(y, it->first);
    y = std::max(y, it->second);
    newTop = std::min(newTop, it->first);
    newBottom = std::max(newBottom, it->second);
  }
  if (y < bottom) paint(y, bottom);
  // The intervals [first, it) merge into one.
  if (first == it) {
    rows.insert(first, {newTop, newBottom});
  } else {
    *first = {newTop, newBottom};
    rows.erase(first + 1, it);
  }
}

}  // namespace

void DeviceContext::BeginBoxBatch() {
  FlushBoxes();
  batching_ = true;
}

void DeviceContext::EndBoxBatch() {
  FlushBoxes();
  batching_ = false;
}

void DeviceContext::indexBox(std::size_t i) {
  const PendingBox& b = boxes_[i];
  const std::size_t last = std::size_t((b.x1 - 1) >> kBoxBandShift);
  if (boxColumns_.size() <= last) boxColumns_.resize(last + 1);
  for (std::size_t band = std::size_t(b.x0 >> kBoxBandShift); band <= last; ++band)
    boxColumns_[band].push_back(std::uint32_t(i));
}

void DeviceContext::AddBox(int x0, int y0, int x1, int y1, std::uint32_t argb) {
  x0 = std::max(x0, 0), y0 = std::max(y0, 0);
  x1 = std::min(x1, Width()), y1 = std::min(y1, Height());
  if (x0 >= x1 || y0 >= y1) return;
  if (boxes_.size() >= 0x7FFFFFFFu) FlushBoxes();
  boxes_.push_back({x0, y0, x1, y1, argb, boxOrder_++, true});
  indexBox(boxes_.size() - 1);
}

void DeviceContext::FlushBoxes() {
  if (boxes_.empty()) return;
  std::vector<PendingBox> boxes;
  boxes.swap(boxes_);
  boxColumns_.clear();
  boxSeen_.clear();
  deadBoxes_ = 0;
  boxes.erase(std::remove_if(boxes.begin(), boxes.end(), [](const PendingBox& b) { return !b.alive; }), boxes.end());
  paintBoxes(boxes, 0, Width());
}

void DeviceContext::FlushBoxes(int x0, int y0, int x1, int y1) {
  if (boxes_.empty()) return;
  x0 = std::max(x0, 0), y0 = std::max(y0, 0);
  x1 = std::min(x1, Width()), y1 = std::min(y1, Height());
  if (x0 >= x1 || y0 >= y1) return;
  // The boxes that reach the area, each once.
  if (boxSeen_.size() < boxes_.size()) boxSeen_.resize(boxes_.size(), 0);
  if (++boxStamp_ == 0) {
    std::fill(boxSeen_.begin(), boxSeen_.end(), 0);
    boxStamp_ = 1;
  }
  std::vector<std::uint32_t> reached;
  const std::size_t lastBand = std::min(boxColumns_.size(), std::size_t((x1 - 1) >> kBoxBandShift) + 1);
  // Where the boxes to look through pile up (many lines ending under a
  // row of marks), everything deferred is painted instead: each box is
  // then looked at a bounded number of times.
  std::size_t entries = 0;
  for (std::size_t band = std::size_t(x0 >> kBoxBandShift); band < lastBand; ++band)
    entries += boxColumns_[band].size();
  if (entries > kBoxScanLimit) {
    FlushBoxes();
    return;
  }
  for (std::size_t band = std::size_t(x0 >> kBoxBandShift); band < lastBand; ++band) {
    for (std::uint32_t i : boxColumns_[band]) {
      if (boxSeen_[i] == boxStamp_) continue;
      boxSeen_[i] = boxStamp_;
      const PendingBox& b = boxes_[i];
      if (b.alive && b.x1 > x0 && b.x0 < x1 && b.y1 > y0 && b.y0 < y1) reached.push_back(i);
    }
  }
  std::vector<PendingBox> inside;
  for (std::uint32_t i : reached) {
    const PendingBox b = boxes_[i];
    boxes_[i].alive = false;
    ++deadBoxes_;
    inside.push_back(
        {std::max(b.x0, x0), std::max(b.y0, y0), std::min(b.x1, x1), std::min(b.y1, y1), b.argb, b.order, true});
    // What lies outside the area stays deferred, in the box's place in the
    // order: the rows above and below, then the columns beside.
    const int top = std::max(b.y0, y0), bottom = std::min(b.y1, y1);
    const PendingBox parts[4] = {{b.x0, b.y0, b.x1, y0, b.argb, b.order, true},
                                 {b.x0, y1, b.x1, b.y1, b.argb, b.order, true},
                                 {b.x0, top, x0, bottom, b.argb, b.order, true},
                                 {x1, top, b.x1, bottom, b.argb, b.order, true}};
    for (const PendingBox& part : parts) {
      if (part.x0 >= part.x1 || part.y0 >= part.y1) continue;
      boxes_.push_back(part);
      indexBox(boxes_.size() - 1);
    }
  }
  if (deadBoxes_ > 4096 && deadBoxes_ * 2 > boxes_.size()) {
    // Most entries are painted: the index starts again from the rest.
    boxes_.erase(std::remove_if(boxes_.begin(), boxes_.end(), [](const PendingBox& b) { return !b.alive; }),
                 boxes_.end());
    boxColumns_.clear();
    boxSeen_.assign(boxes_.size(), 0);
    boxStamp_ = 0;
    deadBoxes_ = 0;
    for (std::size_t i = 0; i < boxes_.size(); ++i) indexBox(i);
  }
  if (!inside.empty()) paintBoxes(inside, x0, x1);
}

void DeviceContext::paintBoxes(std::vector<PendingBox>& boxes, int left, int right) {
  cairo_surface_t* s = Surface();
  if (boxes.empty() || !s || cairo_surface_get_type(s) != CAIRO_SURFACE_TYPE_IMAGE) return;
  const cairo_format_t format = cairo_image_surface_get_format(s);
  if (format != CAIRO_FORMAT_ARGB32 && format != CAIRO_FORMAT_RGB24) return;
  cairo_surface_flush(s);
  unsigned char* data = cairo_image_surface_get_data(s);
  const int stride = cairo_image_surface_get_stride(s);
  const int width = cairo_image_surface_get_width(s), height = cairo_image_surface_get_height(s);
  left = std::max(left, 0), right = std::min(right, width);
  if (!data || left >= right) return;
  std::stable_sort(boxes.begin(), boxes.end(), [](const PendingBox& a, const PendingBox& b) { return a.order < b.order; });
  // Back to front: a pixel takes the colour of the first box (the last
  // painted) that reaches it. The visible runs of each column are gathered
  // first and then written in bands of rows, so that the writes stay within
  // a few cached rows instead of walking down whole columns.
  struct VisibleRun {
    int x, top, bottom;
    std::uint32_t argb;
  };
  std::vector<VisibleRun> runs;
  std::vector<PaintedRows> columns(std::size_t(right - left));
  for (auto b = boxes.rbegin(); b != boxes.rend(); ++b) {
    const int x1 = std::min(b->x1, right), y1 = std::min(b->y1, height);
    for (int x = std::max(b->x0, left); x < x1; ++x)
      PaintUncovered(columns[std::size_t(x - left)], std::max(b->y0, 0), y1,
                     [&](int from, int to) { runs.push_back({x, from, to, b->argb}); });
  }
  std::sort(runs.begin(), runs.end(), [](const VisibleRun& a, const VisibleRun& b) { return a.top < b.top; });
  constexpr int kBand = 32;
  std::vector<VisibleRun> active;
  std::size_t next = 0;
  for (int top = runs.empty() ? height : runs.front().top; top < height && (next < runs.size() || !active.empty());) {
    if (active.empty() && runs[next].top > top) top = runs[next].top;
    const int bottom = std::min(height, top + kBand);
    while (next < runs.size() && runs[next].top < bottom) active.push_back(runs[next++]);
    for (std::size_t i = 0; i < active.size();) {
      const VisibleRun& r = active[i];
      unsigned char* column = data + std::size_t(r.x) * 4;
      const int to = std::min(r.bottom, bottom);
      for (int y = std::max(r.top, top); y < to; ++y)
        *reinterpret_cast<std::uint32_t*>(column + std::size_t(y) * stride) = r.argb;
      if (r.bottom <= bottom) {
        active[i] = active.back();
        active.pop_back();
      } else {
        ++i;
      }
    }
    top = bottom;
  }
  cairo_surface_mark_dirty(s);
}

}  // namespace kvn::gdi
