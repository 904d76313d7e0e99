#pragma once
// Reduces the colours of a picture to a palette of at most a given size
// (2..256) for 8-bit formats. When the picture has no more colours than
// that, the palette holds exactly its colours and the mapping is lossless;
// otherwise the palette is made by median cut over a 5-bit-per-channel
// histogram and every colour maps to its nearest palette entry.
#include <array>
#include <cstdint>
#include <vector>

namespace kvn::gdi {

class ColorQuantizer {
 public:
  // Colours are 0x00RRGGBB.
  explicit ColorQuantizer(int maxColors);

  // Counts a colour of the picture; call for every pixel, then Build.
  void Add(std::uint32_t rgb);
  void Build();

  // After Build: the palette and whether it holds every colour exactly.
  const std::vector<std::uint32_t>& Palette() const { return palette_; }
  bool IsExact() const { return exact_; }
  // The palette index of a colour (its nearest entry when not exact).
  std::uint8_t Map(std::uint32_t rgb);

 private:
  int maxColors_;
  bool exact_ = true;
  // The distinct colours, counted while there are at most maxColors_.
  std::vector<std::uint32_t> distinct_;  // hash set of 1024 slots
  int distinctCount_ = 0;
  std::vector<std::uint32_t> histogram_;  // 32768 bins of 5-5-5 colour
  std::vector<std::uint32_t> palette_;
  std::vector<std::int16_t> nearest_;  // per 5-5-5 bin, -1 until needed
};

}  // namespace kvn::gdi
