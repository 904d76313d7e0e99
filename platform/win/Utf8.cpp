/*
 * Checks, cuts and builds UTF-8 text. FromFileText keeps bytes that IsValid accepts and otherwise
 * converts them through FromCp1252, which turns each byte into a code point and encodes it with
 * AppendChar. IsValid walks the text one sequence at a time with ValidSequenceAt, skipping plain
 * ASCII in blocks.
 */
#include "platform/win/Utf8.h"

#include <cstdint>
#include <cstring>

namespace kvn::utf8 {

namespace {

// Length of the well-formed UTF-8 sequence at text[i], or 0 when it is not one.
std::size_t ValidSequenceAt(std::string_view text, std::size_t i) {
  auto b = [&](std::size_t k) { return static_cast<unsigned char>(text[k]); };
  unsigned char c = b(i);
  if (c < 0x80) return 1;
  std::size_t len;
  // lo and hi bound the second byte: lo rises after E0 and F0 to refuse overlong forms, hi drops
  // after ED to refuse surrogates and after F4 to stay within U+10FFFF. ED A0 80 thus gives 0.
  unsigned char lo = 0x80, hi = 0xBF;
  if (c >= 0xC2 && c <= 0xDF) {
    len = 2;
  } else if (c >= 0xE0 && c <= 0xEF) {
    len = 3;
    if (c == 0xE0) lo = 0xA0;
    if (c == 0xED) hi = 0x9F;
  } else if (c >= 0xF0 && c <= 0xF4) {
    len = 4;
    if (c == 0xF0) lo = 0x90;
    if (c == 0xF4) hi = 0x8F;
  } else {
    return 0;
  }
  if (i + len > text.size()) return 0;
  if (b(i + 1) < lo || b(i + 1) > hi) return 0;
  for (std::size_t k = 2; k < len; ++k)
    if ((b(i + k) & 0xC0) != 0x80) return 0;
  return len;
}

}  // namespace

bool IsValid(std::string_view text) {
  constexpr std::uint64_t kHighBits = 0x8080808080808080ull;
  for (std::size_t i = 0; i < text.size();) {
    // Most text is ASCII: eight bytes below 0x80 are eight valid sequences.
    std::uint64_t word;
    if (i + sizeof word <= text.size()) {
      // memcpy reads the word at any alignment; byte order does not matter, as the mask tests the
      // top bit of each byte.
      std::memcpy(&word, text.data() + i, sizeof word);
      if ((word & kHighBits) == 0) {
        i += sizeof word;
        continue;
      }
    }
    std::size_t n = ValidSequenceAt(text, i);
    if (n == 0) return false;
    i += n;
  }
  return true;
}

// Judges by the lead byte alone; continuation bytes and invalid leads count as 1, so a caller
// stepping by it still advances.
std::size_t CharLength(unsigned char lead) {
  if (lead >= 0xF0 && lead <= 0xF4) return 4;
  if (lead >= 0xE0) return lead <= 0xEF ? 3 : 1;
  if (lead >= 0xC2) return 2;
  return 1;
}

std::size_t CutPoint(std::string_view text, std::size_t limit) {
  if (limit >= text.size()) return text.size();
  // text[limit] is the first byte left out: for "a" followed by E2 82 AC and limit 3, cut goes 3,
  // 2, 1 and keeps "a".
  std::size_t cut = limit;
  // Step back over continuation bytes to the lead byte of the character
  // that straddles the limit.
  while (cut > 0 && (static_cast<unsigned char>(text[cut]) & 0xC0) == 0x80) --cut;
  return cut;
}

std::string FromCp1252(std::string_view bytes) {
  // 0x80..0x9F differ from Latin-1; undefined positions map to U+FFFD.
  static const char16_t kHigh[32] = {
      0x20AC, 0xFFFD, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
      0x2039, 0x0152, 0xFFFD, 0x017D, 0xFFFD, 0xFFFD, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
      0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0xFFFD, 0x017E, 0x0178};
  std::string out;
  out.reserve(bytes.size() + bytes.size() / 4);
  for (unsigned char c : bytes) {
    char32_t cp = c;
    if (c >= 0x80 && c <= 0x9F) cp = kHigh[c - 0x80];
    AppendChar(out, cp);
  }
  return out;
}

// U+20AC takes the third branch and gives E2 82 AC. The value is not checked, so c must be a valid
// code point.
void AppendChar(std::string& out, char32_t c) {
  if (c < 0x80) {
    out += static_cast<char>(c);
  } else if (c < 0x800) {
    out += static_cast<char>(0xC0 | (c >> 6));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else if (c < 0x10000) {
    out += static_cast<char>(0xE0 | (c >> 12));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (c >> 18));
    out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  }
}

std::string FromFileText(std::string_view bytes) {
  // UTF-8 is tried first because the conversion below accepts any bytes and so could not tell the
  // two apart.
  if (IsValid(bytes)) return std::string(bytes);
  return FromCp1252(bytes);
}

}  // namespace kvn::utf8
