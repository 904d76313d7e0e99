/*
 * Turns the bytes of a genealogy file into UTF-8. DecodeGedcomText picks the encoding from the
 * strongest sign it finds: a byte-order mark, then a NUL beside the opening "0", then the name
 * DeclaredCharset reads from the header, and last whether the bytes are valid UTF-8. It then
 * passes the bytes to one converter. The UTF-8, UTF-16 and ANSEL converters put U+FFFD where bytes
 * make no sense and carry on, so the decoding as a whole fails only for a character set name it
 * does not know.
 */
#include "platform/genealogy/GedcomCharset.h"

#include <algorithm>
#include <cstdint>
#include <iterator>

#include "platform/win/Utf8.h"

namespace kvn::gedcom {

namespace {

// Takes three bytes in UTF-8, so a repaired text can be longer than its input.
constexpr char32_t kReplacement = 0xFFFD;

// ANSEL's spacing characters from 0xA1 on (0 where ANSEL defines none).
// 0xBE, 0xBF and 0xCF are the genealogy additions (empty and full box,
// sharp s).
constexpr char32_t kAnselSpacing[] = {
    0x0141, 0x00D8, 0x0110, 0x00DE, 0x00C6, 0x0152, 0x02B9, 0x00B7, 0x266D, 0x00AE, 0x00B1, 0x01A0, 0x01AF,
    0x02BC, 0,      0x02BB, 0x0142, 0x00F8, 0x0111, 0x00FE, 0x00E6, 0x0153, 0x02BA, 0x0131, 0x00A3, 0x00F0,
    0,      0x01A1, 0x01B0, 0x25A1, 0x25A0, 0x00B0, 0x2113, 0x2117, 0x00A9, 0x266F, 0x00BF, 0x00A1, 0x00DF,
    0x20AC, 0,      0,      0,      0,      0,      0,      0x00DF,
};

// ANSEL's diacritics from 0xE0 on, as Unicode combining marks (0: none).
constexpr char32_t kAnselMarks[] = {
    0x0309, 0x0300, 0x0301, 0x0302, 0x0303, 0x0304, 0x0306, 0x0307, 0x0308, 0x030C, 0x030A, 0xFE20, 0xFE21,
    0x0315, 0x030B, 0x0310, 0x0327, 0x0328, 0x0323, 0x0324, 0x0325, 0x0333, 0x0332, 0x0326, 0x031C, 0x032E,
    0xFE22, 0xFE23, 0,      0,      0x0313, 0,
};

// The first two fields are the search key, the third the result; 16 bits are enough for every mark
// and composed character in the table.
struct Composition {
  char base;
  char16_t mark;
  char16_t composed;
};

// A Latin letter and one mark as the precomposed character, sorted by
// letter and mark.
constexpr Composition kCompositions[] = {
    {'A', 0x300, 0x00C0}, {'A', 0x301, 0x00C1}, {'A', 0x302, 0x00C2}, {'A', 0x303, 0x00C3}, {'A', 0x304, 0x0100},
    {'A', 0x306, 0x0102}, {'A', 0x307, 0x0226}, {'A', 0x308, 0x00C4}, {'A', 0x309, 0x1EA2}, {'A', 0x30A, 0x00C5},
    {'A', 0x30C, 0x01CD}, {'A', 0x323, 0x1EA0}, {'A', 0x325, 0x1E00}, {'A', 0x328, 0x0104}, {'B', 0x307, 0x1E02},
    {'B', 0x323, 0x1E04}, {'C', 0x301, 0x0106}, {'C', 0x302, 0x0108}, {'C', 0x307, 0x010A}, {'C', 0x30C, 0x010C},
    {'C', 0x327, 0x00C7}, {'D', 0x307, 0x1E0A}, {'D', 0x30C, 0x010E}, {'D', 0x323, 0x1E0C}, {'D', 0x327, 0x1E10},
    {'E', 0x300, 0x00C8}, {'E', 0x301, 0x00C9}, {'E', 0x302, 0x00CA}, {'E', 0x303, 0x1EBC}, {'E', 0x304, 0x0112},
    {'E', 0x306, 0x0114}, {'E', 0x307, 0x0116}, {'E', 0x308, 0x00CB}, {'E', 0x309, 0x1EBA}, {'E', 0x30C, 0x011A},
    {'E', 0x323, 0x1EB8}, {'E', 0x327, 0x0228}, {'E', 0x328, 0x0118}, {'F', 0x307, 0x1E1E}, {'G', 0x301, 0x01F4},
    {'G', 0x302, 0x011C}, {'G', 0x304, 0x1E20}, {'G', 0x306, 0x011E}, {'G', 0x307, 0x0120}, {'G', 0x30C, 0x01E6},
    {'G', 0x327, 0x0122}, {'H', 0x302, 0x0124}, {'H', 0x307, 0x1E22}, {'H', 0x308, 0x1E26}, {'H', 0x30C, 0x021E},
    {'H', 0x323, 0x1E24}, {'H', 0x327, 0x1E28}, {'H', 0x32E, 0x1E2A}, {'I', 0x300, 0x00CC}, {'I', 0x301, 0x00CD},
    {'I', 0x302, 0x00CE}, {'I', 0x303, 0x0128}, {'I', 0x304, 0x012A}, {'I', 0x306, 0x012C}, {'I', 0x307, 0x0130},
    {'I', 0x308, 0x00CF}, {'I', 0x309, 0x1EC8}, {'I', 0x30C, 0x01CF}, {'I', 0x323, 0x1ECA}, {'I', 0x328, 0x012E},
    {'J', 0x302, 0x0134}, {'K', 0x301, 0x1E30}, {'K', 0x30C, 0x01E8}, {'K', 0x323, 0x1E32}, {'K', 0x327, 0x0136},
    {'L', 0x301, 0x0139}, {'L', 0x30C, 0x013D}, {'L', 0x323, 0x1E36}, {'L', 0x327, 0x013B}, {'M', 0x301, 0x1E3E},
    {'M', 0x307, 0x1E40}, {'M', 0x323, 0x1E42}, {'N', 0x300, 0x01F8}, {'N', 0x301, 0x0143}, {'N', 0x303, 0x00D1},
    {'N', 0x307, 0x1E44}, {'N', 0x30C, 0x0147}, {'N', 0x323, 0x1E46}, {'N', 0x327, 0x0145}, {'O', 0x300, 0x00D2},
    {'O', 0x301, 0x00D3}, {'O', 0x302, 0x00D4}, {'O', 0x303, 0x00D5}, {'O', 0x304, 0x014C}, {'O', 0x306, 0x014E},
    {'O', 0x307, 0x022E}, {'O', 0x308, 0x00D6}, {'O', 0x309, 0x1ECE}, {'O', 0x30B, 0x0150}, {'O', 0x30C, 0x01D1},
    {'O', 0x323, 0x1ECC}, {'O', 0x328, 0x01EA}, {'P', 0x301, 0x1E54}, {'P', 0x307, 0x1E56}, {'R', 0x301, 0x0154},
    {'R', 0x307, 0x1E58}, {'R', 0x30C, 0x0158}, {'R', 0x323, 0x1E5A}, {'R', 0x327, 0x0156}, {'S', 0x301, 0x015A},
    {'S', 0x302, 0x015C}, {'S', 0x307, 0x1E60}, {'S', 0x30C, 0x0160}, {'S', 0x323, 0x1E62}, {'S', 0x326, 0x0218},
    {'S', 0x327, 0x015E}, {'T', 0x307, 0x1E6A}, {'T', 0x30C, 0x0164}, {'T', 0x323, 0x1E6C}, {'T', 0x326, 0x021A},
    {'T', 0x327, 0x0162}, {'U', 0x300, 0x00D9}, {'U', 0x301, 0x00DA}, {'U', 0x302, 0x00DB}, {'U', 0x303, 0x0168},
    {'U', 0x304, 0x016A}, {'U', 0x306, 0x016C}, {'U', 0x308, 0x00DC}, {'U', 0x309, 0x1EE6}, {'U', 0x30A, 0x016E},
    {'U', 0x30B, 0x0170}, {'U', 0x30C, 0x01D3}, {'U', 0x323, 0x1EE4}, {'U', 0x324, 0x1E72}, {'U', 0x328, 0x0172},
    {'V', 0x303, 0x1E7C}, {'V', 0x323, 0x1E7E}, {'W', 0x300, 0x1E80}, {'W', 0x301, 0x1E82}, {'W', 0x302, 0x0174},
    {'W', 0x307, 0x1E86}, {'W', 0x308, 0x1E84}, {'W', 0x323, 0x1E88}, {'X', 0x307, 0x1E8A}, {'X', 0x308, 0x1E8C},
    {'Y', 0x300, 0x1EF2}, {'Y', 0x301, 0x00DD}, {'Y', 0x302, 0x0176}, {'Y', 0x303, 0x1EF8}, {'Y', 0x304, 0x0232},
    {'Y', 0x307, 0x1E8E}, {'Y', 0x308, 0x0178}, {'Y', 0x309, 0x1EF6}, {'Y', 0x323, 0x1EF4}, {'Z', 0x301, 0x0179},
    {'Z', 0x302, 0x1E90}, {'Z', 0x307, 0x017B}, {'Z', 0x30C, 0x017D}, {'Z', 0x323, 0x1E92}, {'a', 0x300, 0x00E0},
    {'a', 0x301, 0x00E1}, {'a', 0x302, 0x00E2}, {'a', 0x303, 0x00E3}, {'a', 0x304, 0x0101}, {'a', 0x306, 0x0103},
    {'a', 0x307, 0x0227}, {'a', 0x308, 0x00E4}, {'a', 0x309, 0x1EA3}, {'a', 0x30A, 0x00E5}, {'a', 0x30C, 0x01CE},
    {'a', 0x323, 0x1EA1}, {'a', 0x325, 0x1E01}, {'a', 0x328, 0x0105}, {'b', 0x307, 0x1E03}, {'b', 0x323, 0x1E05},
    {'c', 0x301, 0x0107}, {'c', 0x302, 0x0109}, {'c', 0x307, 0x010B}, {'c', 0x30C, 0x010D}, {'c', 0x327, 0x00E7},
    {'d', 0x307, 0x1E0B}, {'d', 0x30C, 0x010F}, {'d', 0x323, 0x1E0D}, {'d', 0x327, 0x1E11}, {'e', 0x300, 0x00E8},
    {'e', 0x301, 0x00E9}, {'e', 0x302, 0x00EA}, {'e', 0x303, 0x1EBD}, {'e', 0x304, 0x0113}, {'e', 0x306, 0x0115},
    {'e', 0x307, 0x0117}, {'e', 0x308, 0x00EB}, {'e', 0x309, 0x1EBB}, {'e', 0x30C, 0x011B}, {'e', 0x323, 0x1EB9},
    {'e', 0x327, 0x0229}, {'e', 0x328, 0x0119}, {'f', 0x307, 0x1E1F}, {'g', 0x301, 0x01F5}, {'g', 0x302, 0x011D},
    {'g', 0x304, 0x1E21}, {'g', 0x306, 0x011F}, {'g', 0x307, 0x0121}, {'g', 0x30C, 0x01E7}, {'g', 0x327, 0x0123},
    {'h', 0x302, 0x0125}, {'h', 0x307, 0x1E23}, {'h', 0x308, 0x1E27}, {'h', 0x30C, 0x021F}, {'h', 0x323, 0x1E25},
    {'h', 0x327, 0x1E29}, {'h', 0x32E, 0x1E2B}, {'i', 0x300, 0x00EC}, {'i', 0x301, 0x00ED}, {'i', 0x302, 0x00EE},
    {'i', 0x303, 0x0129}, {'i', 0x304, 0x012B}, {'i', 0x306, 0x012D}, {'i', 0x308, 0x00EF}, {'i', 0x309, 0x1EC9},
    {'i', 0x30C, 0x01D0}, {'i', 0x323, 0x1ECB}, {'i', 0x328, 0x012F}, {'j', 0x302, 0x0135}, {'j', 0x30C, 0x01F0},
    {'k', 0x301, 0x1E31}, {'k', 0x30C, 0x01E9}, {'k', 0x323, 0x1E33}, {'k', 0x327, 0x0137}, {'l', 0x301, 0x013A},
    {'l', 0x30C, 0x013E}, {'l', 0x323, 0x1E37}, {'l', 0x327, 0x013C}, {'m', 0x301, 0x1E3F}, {'m', 0x307, 0x1E41},
    {'m', 0x323, 0x1E43}, {'n', 0x300, 0x01F9}, {'n', 0x301, 0x0144}, {'n', 0x303, 0x00F1}, {'n', 0x307, 0x1E45},
    {'n', 0x30C, 0x0148}, {'n', 0x323, 0x1E47}, {'n', 0x327, 0x0146}, {'o', 0x300, 0x00F2}, {'o', 0x301, 0x00F3},
    {'o', 0x302, 0x00F4}, {'o', 0x303, 0x00F5}, {'o', 0x304, 0x014D}, {'o', 0x306, 0x014F}, {'o', 0x307, 0x022F},
    {'o', 0x308, 0x00F6}, {'o', 0x309, 0x1ECF}, {'o', 0x30B, 0x0151}, {'o', 0x30C, 0x01D2}, {'o', 0x323, 0x1ECD},
    {'o', 0x328, 0x01EB}, {'p', 0x301, 0x1E55}, {'p', 0x307, 0x1E57}, {'r', 0x301, 0x0155}, {'r', 0x307, 0x1E59},
    {'r', 0x30C, 0x0159}, {'r', 0x323, 0x1E5B}, {'r', 0x327, 0x0157}, {'s', 0x301, 0x015B}, {'s', 0x302, 0x015D},
    {'s', 0x307, 0x1E61}, {'s', 0x30C, 0x0161}, {'s', 0x323, 0x1E63}, {'s', 0x326, 0x0219}, {'s', 0x327, 0x015F},
    {'t', 0x307, 0x1E6B}, {'t', 0x308, 0x1E97}, {'t', 0x30C, 0x0165}, {'t', 0x323, 0x1E6D}, {'t', 0x326, 0x021B},
    {'t', 0x327, 0x0163}, {'u', 0x300, 0x00F9}, {'u', 0x301, 0x00FA}, {'u', 0x302, 0x00FB}, {'u', 0x303, 0x0169},
    {'u', 0x304, 0x016B}, {'u', 0x306, 0x016D}, {'u', 0x308, 0x00FC}, {'u', 0x309, 0x1EE7}, {'u', 0x30A, 0x016F},
    {'u', 0x30B, 0x0171}, {'u', 0x30C, 0x01D4}, {'u', 0x323, 0x1EE5}, {'u', 0x324, 0x1E73}, {'u', 0x328, 0x0173},
    {'v', 0x303, 0x1E7D}, {'v', 0x323, 0x1E7F}, {'w', 0x300, 0x1E81}, {'w', 0x301, 0x1E83}, {'w', 0x302, 0x0175},
    {'w', 0x307, 0x1E87}, {'w', 0x308, 0x1E85}, {'w', 0x30A, 0x1E98}, {'w', 0x323, 0x1E89}, {'x', 0x307, 0x1E8B},
    {'x', 0x308, 0x1E8D}, {'y', 0x300, 0x1EF3}, {'y', 0x301, 0x00FD}, {'y', 0x302, 0x0177}, {'y', 0x303, 0x1EF9},
    {'y', 0x304, 0x0233}, {'y', 0x307, 0x1E8F}, {'y', 0x308, 0x00FF}, {'y', 0x309, 0x1EF7}, {'y', 0x30A, 0x1E99},
    {'y', 0x323, 0x1EF5}, {'z', 0x301, 0x017A}, {'z', 0x302, 0x1E91}, {'z', 0x307, 0x017C}, {'z', 0x30C, 0x017E},
    {'z', 0x323, 0x1E93},
};

// Finds the precomposed character by binary search, or returns 0 when there is none. The
// comparison must match the order of kCompositions: an entry added out of place may not be found,
// or may hide others. 'e' with 0x301 gives 0x00E9.
char32_t Compose(char32_t base, char32_t mark) {
  // The base is cut to a char below. Without this test U+0141 would become 0x41 and be taken for
  // 'A'.
  if (base > 0x7F) return 0;
  const Composition key{static_cast<char>(base), static_cast<char16_t>(mark), 0};
  const auto* end = std::end(kCompositions);
  const auto* it = std::lower_bound(std::begin(kCompositions), end, key, [](const Composition& a, const Composition& b) {
    return a.base != b.base ? a.base < b.base : a.mark < b.mark;
  });
  // The search stops at the first entry not below the key, which may be a neighbour: 'e' with
  // 0x325 stops at 'e' with 0x327 and must give 0.
  return it != end && it->base == key.base && it->mark == key.mark ? it->composed : 0;
}

// UTF-8 with every byte that does not begin a well-formed character
// replaced by U+FFFD.
std::string RepairUtf8(std::string_view bytes) {
  // Text that is already valid is copied whole, without the pass over each character.
  if (kvn::utf8::IsValid(bytes)) return std::string(bytes);
  std::string out;
  out.reserve(bytes.size() + 16);
  std::size_t i = 0;
  while (i < bytes.size()) {
    const std::size_t n = kvn::utf8::CharLength(static_cast<unsigned char>(bytes[i]));
    // A three-byte character cut off after two bytes at the end of the text fails the length test,
    // and each of its bytes is replaced.
    if (n <= bytes.size() - i && kvn::utf8::IsValid(bytes.substr(i, n))) {
      out.append(bytes.substr(i, n));
      i += n;
    } else {
      kvn::utf8::AppendChar(out, kReplacement);
      // Steps over one byte only, so that a good character right behind a bad byte survives: 0xE9
      // followed by "a" gives U+FFFD and "a".
      ++i;
    }
  }
  return out;
}

// Changes ASCII letters only, whatever the locale, so it can be used on bytes that are not decoded
// yet.
std::string Upper(std::string_view text) {
  std::string out(text);
  for (char& c : out)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  return out;
}

// The result is a view into the caller's text and lasts no longer than that text. Text of blanks
// alone gives an empty view.
std::string_view Trimmed(std::string_view text) {
  while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
  while (!text.empty() && (text.back() == ' ' || text.back() == '\t' || text.back() == '\r')) text.remove_suffix(1);
  return text;
}

}  // namespace

// ANSEL writes diacritics before their letter and Unicode after it, so marks are held back until
// the next character arrives. The bytes 0xE2 0x65 become U+00E9; 0xE2 before "q", which has no
// composed form, becomes "q" followed by U+0301.
std::string AnselToUtf8(std::string_view bytes) {
  std::string out;
  out.reserve(bytes.size() + bytes.size() / 8);
  char32_t marks[8];
  std::size_t markCount = 0;
  // Writes the held marks from the given index on and forgets them all. Index 1 skips the first
  // mark, once it has been merged into the letter.
  auto flushMarks = [&](std::size_t from) {
    for (std::size_t k = from; k < markCount; ++k) kvn::utf8::AppendChar(out, marks[k]);
    markCount = 0;
  };
  for (unsigned char b : bytes) {
    if (b >= 0xE0) {
      // The table has 32 entries, one for each byte from 0xE0 to 0xFF, so the index needs no
      // check.
      const char32_t mark = kAnselMarks[b - 0xE0];
      // Marks beyond the eighth before one letter are dropped, which keeps the array in bounds. An
      // undefined mark is held as U+FFFD, which no composition matches, so it comes out after the
      // letter.
      if (markCount < std::size(marks)) marks[markCount++] = mark ? mark : kReplacement;
      continue;
    }
    // Stays the result for 0x80 to 0xA0, for the gaps in the spacing table and for 0xD0 to 0xDF,
    // which lie past its end.
    char32_t c = kReplacement;
    if (b < 0x80) {
      c = b;
    } else if (b >= 0xA1 && b - 0xA1u < std::size(kAnselSpacing) && kAnselSpacing[b - 0xA1]) {
      c = kAnselSpacing[b - 0xA1];
    }
    // A diacritic cannot reach over a line end to the next line's letter.
    if (markCount > 0 && (c == '\n' || c == '\r')) flushMarks(0);
    if (markCount > 0) {
      // Only the first mark is merged, and the others follow as combining marks: 0xE3 0xF2 0x61
      // gives U+00E2 and then U+0323.
      if (const char32_t composed = Compose(c, marks[0])) {
        kvn::utf8::AppendChar(out, composed);
        flushMarks(1);
        continue;
      }
      kvn::utf8::AppendChar(out, c);
      flushMarks(0);
      continue;
    }
    kvn::utf8::AppendChar(out, c);
  }
  // Marks at the very end of the input have no letter to follow, but are still written.
  flushMarks(0);
  return out;
}

// Expects the byte-order mark to be removed already; one left in would come out as a character.
// Surrogate pairs are joined into one character.
std::string Utf16ToUtf8(std::string_view bytes, bool bigEndian) {
  std::string out;
  out.reserve(bytes.size() / 2 + 16);
  // Reads the bytes at i and i + 1, so callers check first that both exist.
  auto unit = [&](std::size_t i) -> char32_t {
    const auto a = static_cast<unsigned char>(bytes[i]), b = static_cast<unsigned char>(bytes[i + 1]);
    return bigEndian ? char32_t(a << 8 | b) : char32_t(b << 8 | a);
  };
  std::size_t i = 0;
  for (; i + 1 < bytes.size(); i += 2) {
    const char32_t u = unit(i);
    // Joining needs a whole second unit, hence the test that byte i + 3 exists.
    if (u >= 0xD800 && u <= 0xDBFF && i + 3 < bytes.size()) {
      const char32_t low = unit(i + 2);
      if (low >= 0xDC00 && low <= 0xDFFF) {
        // For the pair D83D DE00 this is 0x10000 + 0xF400 + 0x200 = 0x1F600.
        kvn::utf8::AppendChar(out, 0x10000 + ((u - 0xD800) << 10) + (low - 0xDC00));
        // Together with the loop's own step this moves on by the pair's four bytes.
        i += 2;
        continue;
      }
    }
    // A surrogate without its partner is no character of its own. Only that unit is used up, so
    // the next one is still read.
    kvn::utf8::AppendChar(out, (u >= 0xD800 && u <= 0xDFFF) ? kReplacement : u);
  }
  // With an odd number of bytes one is left over here, and it is marked as unreadable instead of
  // being lost.
  if (i < bytes.size()) kvn::utf8::AppendChar(out, kReplacement);
  return out;
}

// Returns the declared name in capitals, or an empty string when there is none. It reads the bytes
// before they are decoded, which works because the tag it looks for is plain ASCII.
std::string DeclaredCharset(std::string_view text) {
  // The header is the first record; its CHAR line comes long before the
  // first person.
  text = text.substr(0, std::min<std::size_t>(text.size(), 1 << 16));
  std::size_t pos = 0;
  // The header's own line begins with "0" too, so the first line with content must not end the
  // search.
  bool first = true;
  while (pos < text.size()) {
    std::size_t end = text.find_first_of("\r\n", pos);
    if (end == std::string_view::npos) end = text.size();
    const std::string_view line = Trimmed(text.substr(pos, end - pos));
    // Steps over one line-end character. In a CR LF pair the LF then makes an empty line, which is
    // skipped below.
    pos = end + 1;
    if (line.empty()) continue;
    if (line[0] == '0' && !first) break;  // the header has ended
    first = false;
    // Trailing blanks are already gone, so a bare "1 CHAR" has 6 characters and does not count as
    // a declaration. The line "1 char utf-8" gives "UTF-8".
    if (line.size() > 7 && line.substr(0, 2) == "1 " && Upper(line.substr(2, 5)) == "CHAR ")
      return Upper(Trimmed(line.substr(7)));
  }
  return {};
}

// On success error is empty, on failure text is. The bytes must not be a view of text, which is
// cleared before they are read. Empty input succeeds with empty text.
bool DecodeGedcomText(std::string_view bytes, std::string& text, std::string& error) {
  text.clear();
  error.clear();
  auto starts = [&](std::string_view prefix) { return bytes.substr(0, prefix.size()) == prefix; };
  // The mark outranks the header: a file that starts with it is read as UTF-8 even if it declares
  // ANSEL. The mark itself is not passed on.
  if (starts("\xEF\xBB\xBF")) {
    text = RepairUtf8(bytes.substr(3));
    return true;
  }
  // UTF-16 shows itself by its byte-order mark, or by the NUL beside the
  // "0" that begins every GEDCOM file.
  if (starts("\xFF\xFE") || starts("\xFE\xFF")) {
    text = Utf16ToUtf8(bytes.substr(2), bytes[0] == '\xFE');
    return true;
  }
  // The length is given because a plain literal would end at its NUL, and the second literal is
  // split so that "\0" does not take in the digit after it. A leading NUL means the high byte
  // comes first.
  if (starts(std::string_view("0\0", 2)) || starts(std::string_view("\0" "0", 2))) {
    text = Utf16ToUtf8(bytes, bytes[0] == '\0');
    return true;
  }
  const std::string declared = DeclaredCharset(bytes);
  // UNICODE belongs here because text with the signs of UTF-16 has already been handled above.
  if (declared == "UTF-8" || declared == "UTF8" || declared == "UNICODE") {
    text = RepairUtf8(bytes);
  } else if (declared == "ANSEL") {
    text = AnselToUtf8(bytes);
  } else if (declared == "ASCII" || declared == "US-ASCII") {
    // Files that say ASCII and hold more were mostly made on Windows.
    text = kvn::utf8::FromFileText(bytes);
  } else if (declared.empty()) {
    // No declaration: UTF-8 when the bytes are, else the standard's
    // older default, ANSEL.
    text = kvn::utf8::IsValid(bytes) ? std::string(bytes) : AnselToUtf8(bytes);
  } else {
    // The name comes from undecoded bytes, and the cut at 40 may split a character, so it is
    // repaired to keep the message valid UTF-8.
    error = "the file's character set \"" + RepairUtf8(declared.substr(0, 40)) +
            "\" cannot be read; genealogy files are read in UTF-8, UNICODE, ANSEL or ASCII";
    return false;
  }
  return true;
}

}  // namespace kvn::gedcom
