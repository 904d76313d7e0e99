#include "platform/gdiplus/PngRows.h"

#include <bit>
#include <cstring>

#if defined(__x86_64__) || defined(__i386__)
#include <tmmintrin.h>
#endif

namespace kvn::gdi {

// Four pixels at a time make three whole words: a pixel's bytes reversed
// and shifted down are R, G, B, 0 in memory order.
void PackOpaqueRowPlain(const std::uint8_t* source, int width, std::uint8_t* out) {
  int x = 0;
  for (; x + 4 <= width; x += 4, source += 16, out += 12) {
    std::uint32_t v[4];
    std::memcpy(v, source, 16);
    const std::uint32_t a = __builtin_bswap32(v[0]) >> 8, b = __builtin_bswap32(v[1]) >> 8;
    const std::uint32_t c = __builtin_bswap32(v[2]) >> 8, d = __builtin_bswap32(v[3]) >> 8;
    const std::uint32_t words[3] = {a | b << 24, b >> 8 | c << 16, c >> 16 | d << 8};
    if constexpr (std::endian::native == std::endian::little) {
      std::memcpy(out, words, 12);
    } else {
      for (int i = 0; i < 12; ++i) out[i] = std::uint8_t(words[i / 4] >> (8 * (i % 4)));
    }
  }
  for (; x < width; ++x, source += 4, out += 3) {
    std::uint32_t v;
    std::memcpy(&v, source, 4);
    out[0] = std::uint8_t(v >> 16), out[1] = std::uint8_t(v >> 8), out[2] = std::uint8_t(v);
  }
}

#if defined(__x86_64__) || defined(__i386__)
namespace {

// Four little-endian pixels (B, G, R, X in memory) to twelve bytes R, G, B
// with one byte shuffle, written as eight bytes and four.
__attribute__((target("ssse3"))) void PackOpaqueRowShuffled(const std::uint8_t* source, int width,
                                                            std::uint8_t* out) {
  const __m128i order = _mm_setr_epi8(2, 1, 0, 6, 5, 4, 10, 9, 8, 14, 13, 12, -1, -1, -1, -1);
  int x = 0;
  for (; x + 4 <= width; x += 4, source += 16, out += 12) {
    const __m128i rgb = _mm_shuffle_epi8(_mm_loadu_si128(reinterpret_cast<const __m128i*>(source)), order);
    _mm_storel_epi64(reinterpret_cast<__m128i*>(out), rgb);
    const std::uint32_t last = std::uint32_t(_mm_cvtsi128_si32(_mm_srli_si128(rgb, 8)));
    std::memcpy(out + 8, &last, 4);
  }
  if (x < width) PackOpaqueRowPlain(source, width - x, out);
}

bool PngRowsCanShuffle() {
  static const bool can = __builtin_cpu_supports("ssse3");
  return can;
}

}  // namespace
#endif

void PackOpaqueRow(const std::uint8_t* source, int width, std::uint8_t* out) {
#if defined(__x86_64__) || defined(__i386__)
  if (PngRowsCanShuffle()) {
    PackOpaqueRowShuffled(source, width, out);
    return;
  }
#endif
  PackOpaqueRowPlain(source, width, out);
}

}  // namespace kvn::gdi
