#include "platform/gdiplus/Adler32.h"

#include <algorithm>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace kvn::gdi {

namespace {

constexpr std::uint32_t kAdlerBase = 65521;
// The most bytes summed before the sums must be reduced: the largest n
// with 255·n·(n + 1)/2 + (n + 1)·(base − 1) below 2^32 (a multiple of 16).
constexpr std::size_t kAdlerMaxRun = 5552;

#if defined(__SSE2__)
std::uint32_t AdlerLaneSum(__m128i v) {
  v = _mm_add_epi32(v, _mm_shuffle_epi32(v, _MM_SHUFFLE(1, 0, 3, 2)));
  v = _mm_add_epi32(v, _mm_shuffle_epi32(v, _MM_SHUFFLE(2, 3, 0, 1)));
  return std::uint32_t(_mm_cvtsi128_si32(v));
}
#endif

}  // namespace

std::uint32_t Adler32Plain(std::uint32_t adler, const std::uint8_t* data, std::size_t size) {
  std::uint32_t a = adler & 0xFFFF, b = adler >> 16;
  while (size > 0) {
    const std::size_t run = std::min(size, kAdlerMaxRun);
    size -= run;
    for (std::size_t i = 0; i < run; ++i) {
      a += data[i];
      b += a;
    }
    data += run;
    a %= kAdlerBase;
    b %= kAdlerBase;
  }
  return b << 16 | a;
}

std::uint32_t Adler32(std::uint32_t adler, const std::uint8_t* data, std::size_t size) {
#if defined(__SSE2__)
  std::uint32_t a = adler & 0xFFFF, b = adler >> 16;
  // Over a run of m bytes d[0..m): a grows by the sum of the bytes and b by
  // m·a + Σ (m − i)·d[i]. In blocks of 16, byte t of block k weighs
  // 16·(blocks after k) + (16 − t): the sum of each block before the
  // current one is added up once per block (prefix), the in-block weights
  // 16..1 go through a multiply-add.
  const __m128i zero = _mm_setzero_si128();
  const __m128i weightsLow = _mm_setr_epi16(16, 15, 14, 13, 12, 11, 10, 9);
  const __m128i weightsHigh = _mm_setr_epi16(8, 7, 6, 5, 4, 3, 2, 1);
  while (size >= 16) {
    const std::size_t run = std::min(size, kAdlerMaxRun) & ~std::size_t(15);
    size -= run;
    __m128i sums = zero, prefix = zero, weighted = zero;
    for (std::size_t k = 0; k < run; k += 16, data += 16) {
      const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(data));
      prefix = _mm_add_epi32(prefix, sums);
      sums = _mm_add_epi32(sums, _mm_sad_epu8(bytes, zero));
      weighted = _mm_add_epi32(weighted, _mm_madd_epi16(_mm_unpacklo_epi8(bytes, zero), weightsLow));
      weighted = _mm_add_epi32(weighted, _mm_madd_epi16(_mm_unpackhi_epi8(bytes, zero), weightsHigh));
    }
    const std::uint64_t sum = AdlerLaneSum(sums);
    const std::uint64_t grown = std::uint64_t(b) + std::uint64_t(a) * run + 16 * std::uint64_t(AdlerLaneSum(prefix)) +
                                AdlerLaneSum(weighted);
    b = std::uint32_t(grown % kAdlerBase);
    a = std::uint32_t((a + sum) % kAdlerBase);
  }
  return Adler32Plain(b << 16 | a, data, size);
#else
  return Adler32Plain(adler, data, size);
#endif
}

}  // namespace kvn::gdi
