/*
 * Reduces a set of colours to a palette of at most maxColors_ entries and maps colours to its
 * indexes. Add counts each colour in a coarse histogram and, while there are few enough, also
 * keeps the exact colours. Build either sorts those exact colours or divides the histogram into
 * boxes by median cut and averages each box. Map then searches the sorted palette or a cache of
 * nearest entries, so the order is Add for the colours, Build, then Map.
 */
#include "platform/gdiplus/ColorQuantizer.h"

#include <algorithm>

namespace kvn::gdi {

namespace {

constexpr int kBins = 32 * 32 * 32;
// Marks a free slot; it cannot clash with a colour because Add masks colours to 24 bits.
constexpr std::uint32_t kEmpty = 0xFFFFFFFFu;

// Keeps the top 5 bits of each channel, red highest: 0xFF8040 has 31, 16 and 8, giving bin 32264.
int binOf(std::uint32_t rgb) { return int(((rgb >> 9) & 0x7C00) | ((rgb >> 6) & 0x3E0) | ((rgb >> 3) & 0x1F)); }
// Repeating the top bits in the low ones stretches 0..31 over the full 0..255: 31 becomes 255 and
// 16 becomes 132.
std::uint32_t expand5(std::uint32_t v) { return (v << 3) | (v >> 2); }

struct Box {
  int lo[3], hi[3];  // inclusive 5-bit ranges of r, g, b
  std::uint64_t count = 0;
};

int bin(int r, int g, int b) { return (r << 10) | (g << 5) | b; }

// Shrinks the box to the bins that hold pixels and counts them.
void fit(Box& box, const std::vector<std::uint32_t>& hist) {
  int lo[3] = {31, 31, 31}, hi[3] = {0, 0, 0};
  std::uint64_t count = 0;
  for (int r = box.lo[0]; r <= box.hi[0]; ++r)
    for (int g = box.lo[1]; g <= box.hi[1]; ++g)
      for (int b = box.lo[2]; b <= box.hi[2]; ++b) {
        const std::uint32_t n = hist[std::size_t(bin(r, g, b))];
        if (!n) continue;
        count += n;
        const int c[3] = {r, g, b};
        for (int k = 0; k < 3; ++k) lo[k] = std::min(lo[k], c[k]), hi[k] = std::max(hi[k], c[k]);
      }
  box.count = count;
  // An empty box keeps its old range; copying the start values would leave lo above hi.
  if (count)
    for (int k = 0; k < 3; ++k) box.lo[k] = lo[k], box.hi[k] = hi[k];
}

// Splits the box at the median of its longest side; false when it is one
// bin.
bool split(Box& box, Box& other, const std::vector<std::uint32_t>& hist) {
  int axis = 0;
  for (int k = 1; k < 3; ++k)
    if (box.hi[k] - box.lo[k] > box.hi[axis] - box.lo[axis]) axis = k;
  // The longest side being one bin wide means all three are, so nothing is left to divide.
  if (box.hi[axis] == box.lo[axis]) return false;
  std::vector<std::uint64_t> slice(32, 0);
  for (int r = box.lo[0]; r <= box.hi[0]; ++r)
    for (int g = box.lo[1]; g <= box.hi[1]; ++g)
      for (int b = box.lo[2]; b <= box.hi[2]; ++b) {
        const int c[3] = {r, g, b};
        slice[std::size_t(c[axis])] += hist[std::size_t(bin(r, g, b))];
      }
  std::uint64_t seen = 0;
  int cut = box.lo[axis];
  // Stops short of the last slice so that both halves get at least one. Slices of 10, 10 and 80
  // pixels are cut after the second, although the median lies in the third.
  for (int v = box.lo[axis]; v < box.hi[axis]; ++v) {
    seen += slice[std::size_t(v)];
    cut = v;
    if (seen * 2 >= box.count) break;
  }
  other = box;
  box.hi[axis] = cut;
  other.lo[axis] = cut + 1;
  // Refitting tightens both ranges and renews the counts, which Build compares to choose its next
  // box.
  fit(box, hist);
  fit(other, hist);
  return true;
}

std::uint32_t meanColor(const Box& box, const std::vector<std::uint32_t>& hist) {
  std::uint64_t sum[3] = {0, 0, 0}, total = 0;
  for (int r = box.lo[0]; r <= box.hi[0]; ++r)
    for (int g = box.lo[1]; g <= box.hi[1]; ++g)
      for (int b = box.lo[2]; b <= box.hi[2]; ++b) {
        const std::uint64_t n = hist[std::size_t(bin(r, g, b))];
        // Each bin is weighted by its pixel count and represented by its expanded value, since the
        // low 3 bits were not kept.
        sum[0] += n * expand5(std::uint32_t(r)), sum[1] += n * expand5(std::uint32_t(g)),
            sum[2] += n * expand5(std::uint32_t(b));
        total += n;
      }
  if (!total) return 0;
  const auto avg = [&](int k) { return std::uint32_t((sum[k] + total / 2) / total); };
  return (avg(0) << 16) | (avg(1) << 8) | avg(2);
}

}  // namespace

ColorQuantizer::ColorQuantizer(int maxColors)
    : maxColors_(std::clamp(maxColors, 2, 256)), distinct_(1024, kEmpty), histogram_(kBins, 0) {}

void ColorQuantizer::Add(std::uint32_t rgb) {
  rgb &= 0xFFFFFF;
  // Counted even while the exact list is in use, because Build needs the earlier colours too if
  // the list later overflows.
  ++histogram_[std::size_t(binOf(rgb))];
  if (!exact_) return;
  // Open addressing over 1024 slots: never more than a quarter full.
  std::size_t slot = (rgb * 2654435761u) >> 22;
  while (distinct_[slot] != kEmpty && distinct_[slot] != rgb) slot = (slot + 1) & 1023;
  if (distinct_[slot] == rgb) return;
  distinct_[slot] = rgb;
  // One colour beyond the limit ends exact mode, and no later Add restores it.
  if (++distinctCount_ > maxColors_) exact_ = false;
}

void ColorQuantizer::Build() {
  palette_.clear();
  if (exact_) {
    for (std::uint32_t c : distinct_)
      if (c != kEmpty) palette_.push_back(c);
    // Map finds exact colours by binary search, which needs this order.
    std::sort(palette_.begin(), palette_.end());
    return;
  }
  std::vector<Box> boxes(1);
  boxes[0] = Box{{0, 0, 0}, {31, 31, 31}, 0};
  fit(boxes[0], histogram_);
  std::vector<bool> done(1, false);
  // Each round either adds a box or marks one as done, so the loop ends even when fewer boxes than
  // wanted can be made.
  while (int(boxes.size()) < maxColors_) {
    // The most populous box that can still be split.
    int pick = -1;
    for (int i = 0; i < int(boxes.size()); ++i)
      if (!done[std::size_t(i)] && (pick < 0 || boxes[std::size_t(i)].count > boxes[std::size_t(pick)].count)) pick = i;
    if (pick < 0) break;
    Box other;
    if (!split(boxes[std::size_t(pick)], other, histogram_)) {
      done[std::size_t(pick)] = true;
      continue;
    }
    boxes.push_back(other);
    done.push_back(false);
  }
  for (const Box& box : boxes)
    if (box.count) palette_.push_back(meanColor(box, histogram_));
  // -1 means not looked up yet; clearing all bins discards indexes that belonged to an earlier
  // palette.
  nearest_.assign(kBins, -1);
}

std::uint8_t ColorQuantizer::Map(std::uint32_t rgb) {
  rgb &= 0xFFFFFF;
  if (exact_) {
    // A colour that was added is found exactly; any other gets the next larger entry, or index 0
    // past the end.
    const auto it = std::lower_bound(palette_.begin(), palette_.end(), rgb);
    return std::uint8_t(it == palette_.end() ? 0 : it - palette_.begin());
  }
  const int b = binOf(rgb);
  if (nearest_.empty()) return 0;
  std::int16_t& slot = nearest_[std::size_t(b)];
  // The first colour of a bin pays for the search and the rest reuse its answer, measured from the
  // bin's expanded colour rather than from rgb itself.
  if (slot < 0) {
    const int r0 = int(expand5(std::uint32_t(b >> 10))), g0 = int(expand5(std::uint32_t((b >> 5) & 31))),
              b0 = int(expand5(std::uint32_t(b & 31)));
    long best = -1;
    for (std::size_t i = 0; i < palette_.size(); ++i) {
      const int dr = int(palette_[i] >> 16) - r0, dg = int((palette_[i] >> 8) & 0xFF) - g0,
                db = int(palette_[i] & 0xFF) - b0;
      // Squared distance with green weighted most: a difference of 10 costs 300 in red, 400 in
      // green and 200 in blue. On a tie the lower index wins.
      const long d = long(dr) * dr * 3 + long(dg) * dg * 4 + long(db) * db * 2;
      if (best < 0 || d < best) best = d, slot = std::int16_t(i);
    }
    if (slot < 0) slot = 0;
  }
  return std::uint8_t(slot);
}

}  // namespace kvn::gdi
