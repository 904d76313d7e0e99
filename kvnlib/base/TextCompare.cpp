#include "kvnlib/base/TextCompare.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>

namespace kvn::styles {

namespace {

// The next character of text from position i (advanced), as a code point;
// a byte that does not start a well-formed UTF-8 sequence is returned as
// 0x110000 + its value, above every code point.
std::uint32_t NextChar(std::string_view text, std::size_t& i) {
  const auto lead = static_cast<unsigned char>(text[i]);
  std::size_t n = 0;
  std::uint32_t cp = 0, min = 0;
  if (lead < 0x80) {
    ++i;
    return lead;
  } else if ((lead & 0xE0) == 0xC0) {
    n = 1, cp = lead & 0x1F, min = 0x80;
  } else if ((lead & 0xF0) == 0xE0) {
    n = 2, cp = lead & 0x0F, min = 0x800;
  } else if ((lead & 0xF8) == 0xF0) {
    n = 3, cp = lead & 0x07, min = 0x10000;
  } else {
    ++i;
    return 0x110000u + lead;
  }
  if (i + n >= text.size()) {  // cut short
    ++i;
    return 0x110000u + lead;
  }
  for (std::size_t k = 1; k <= n; ++k) {
    const auto c = static_cast<unsigned char>(text[i + k]);
    if ((c & 0xC0) != 0x80) {
      ++i;
      return 0x110000u + lead;
    }
    cp = (cp << 6) | (c & 0x3F);
  }
  if (cp < min || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) {
    ++i;
    return 0x110000u + lead;
  }
  i += n + 1;
  return cp;
}

std::uint32_t Fold(std::uint32_t c) {
  if (c >= 'A' && c <= 'Z') return c + 0x20;
  if (c < 0xC0) return c;
  if (c <= 0xDE) return c == 0xD7 ? c : c + 0x20;  // Latin-1 capitals, not the multiplication sign
  if (c >= 0x100 && c <= 0x137 && c != 0x130) return c | 1;
  if (c >= 0x139 && c <= 0x148) return c % 2 ? c + 1 : c;
  if (c >= 0x14A && c <= 0x177) return c | 1;
  if (c == 0x178) return 0xFF;
  if (c >= 0x179 && c <= 0x17E) return c % 2 ? c + 1 : c;
  if (c >= 0x391 && c <= 0x3AB && c != 0x3A2) return c + 0x20;  // Greek
  if (c >= 0x400 && c <= 0x40F) return c + 0x50;                // Cyrillic
  if (c >= 0x410 && c <= 0x42F) return c + 0x20;
  return c;
}

// The walk character by character, from byte i of a and byte j of b.
int CompareNoCaseFrom(std::string_view a, std::string_view b, std::size_t i, std::size_t j) {
  while (i < a.size() && j < b.size()) {
    const std::uint32_t x = Fold(NextChar(a, i));
    const std::uint32_t y = Fold(NextChar(b, j));
    if (x != y) return x < y ? -1 : 1;
  }
  if (i < a.size()) return 1;
  if (j < b.size()) return -1;
  return 0;
}

}  // namespace

int CompareNoCase(std::string_view a, std::string_view b) {
  // Names are nearly always ASCII: while both texts are, a byte is a whole
  // character and only A to Z fold, so they are compared byte by byte; the
  // first byte outside ASCII hands over to the character walk at the same
  // place in both.
  const std::size_t n = std::min(a.size(), b.size());
  std::size_t i = 0;
  for (; i < n; ++i) {
    const auto x = static_cast<unsigned char>(a[i]), y = static_cast<unsigned char>(b[i]);
    if ((x | y) >= 0x80) break;
    if (x == y) continue;
    const unsigned fx = x >= 'A' && x <= 'Z' ? x + 0x20u : x;
    const unsigned fy = y >= 'A' && y <= 'Z' ? y + 0x20u : y;
    if (fx != fy) return fx < fy ? -1 : 1;
  }
  return CompareNoCaseFrom(a, b, i, i);
}

int CompareNoCaseByCharacter(std::string_view a, std::string_view b) { return CompareNoCaseFrom(a, b, 0, 0); }

}  // namespace kvn::styles
