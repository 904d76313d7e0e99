/*
 * Turns lists of caption parts into bracketed text and back, and builds them from symbolic names
 * or a bit mask as well. Both text readers run the same forward scanner and differ only in how the
 * middle field becomes a uid. The scanner relies on a lead-in holding no comma, which the writer
 * ensures by replacing each one. No state is kept between calls.
 */
#include "kvnlib/datafile/CaptionPartText.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cstdint>
#include <utility>

namespace kvn::datafile {

namespace {

// What a lead-in comma is stored as.
constexpr std::string_view kStoredComma = "\xE2\x80\x9A";

struct NamedField {
  std::string_view name;
  std::uint32_t uid;
};
constexpr std::array<NamedField, 7> kFieldNames = {{{"pEVENT", 4},
                                                    {"pSTART", 14},
                                                    {"pEND", 15},
                                                    {"pCATEGORY", 9},
                                                    {"pPLACE", 5},
                                                    {"pNOTES", 6},
                                                    {"pSOURCE", 7}}};

// Names must match exactly, case included; the 0 for an unknown name makes Parse drop the item.
std::uint32_t UidOfName(std::string_view name) {
  for (const NamedField& f : kFieldNames)
    if (f.name == name) return f.uid;
  return 0;
}

// The number at the start of a text the way atoi reads it: blanks, a sign,
// digits; 0 when there are none. Saturates at what 32 bits can mean, signed
// or unsigned, so that every uid written reads back.
long long LeadingNumber(std::string_view text) {
  constexpr long long kLimit = 0xFFFFFFFFll;
  std::size_t i = 0;
  while (i < text.size() && std::isspace(static_cast<unsigned char>(text[i]))) ++i;
  bool negative = false;
  // One sign at most is taken, so "+-5" reads as 0.
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
  long long value = 0;
  // Capping after each digit keeps the product far from overflow: 4294967295 reads back exactly,
  // and 99999999999 stops at that same value.
  for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) value = std::min(value * 10 + (text[i] - '0'), kLimit);
  return negative ? -value : value;
}

// The cast wraps negatives, so "-1" becomes 4294967295.
std::uint32_t UidOfNumber(std::string_view text) { return static_cast<std::uint32_t>(LeadingNumber(text)); }

int KindOfNumber(std::string_view text) {
  // Kinds are signed, so 4294967295 is clamped to 2147483647 rather than wrapping to -1.
  return static_cast<int>(std::clamp<long long>(LeadingNumber(text), INT32_MIN, INT32_MAX));
}

// For "[ - ,14,1]" the lead-in is " - ", the uid text "14" and the kind 1. Text between a closing
// bracket and the next opening one, such as the joining comma, is skipped.
template <class Uid>
void Parse(std::vector<FieldPart>& parts, std::string_view text, Uid&& uidOf) {
  parts.clear();
  std::size_t at = 0;
  for (;;) {
    const std::size_t open = text.find('[', at);
    if (open == std::string_view::npos) return;
    const std::size_t first = text.find(',', open + 1);
    if (first == std::string_view::npos) return;
    const std::size_t second = text.find(',', first + 1);
    if (second == std::string_view::npos) return;
    const std::size_t close = text.find(']', second + 1);
    if (close == std::string_view::npos) return;
    const std::uint32_t uid = uidOf(text.substr(first + 1, second - first - 1));
    // A uid of 0 drops just this item; the scan goes on after its bracket.
    if (uid != 0)
      parts.emplace_back(std::string(text.substr(open + 1, first - open - 1)), uid,
                         KindOfNumber(text.substr(second + 1, close - second - 1)));
    at = close + 1;
  }
}

}  // namespace

std::string CaptionPartsToText(const std::vector<FieldPart>& parts) {
  std::string text;
  for (const FieldPart& part : parts) {
    if (!text.empty()) text += ',';
    text += '[';
    // Parse does not turn the stored comma back, so a lead-in with a comma returns with U+201A in
    // its place.
    for (char c : part.m_LeadIn) {
      if (c == ',')
        text += kStoredComma;
      else
        text += c;
    }
    text += ',';
    text += std::to_string(part.m_Uid);
    text += ',';
    // Decimal in full: a kind of a million or more keeps all its digits.
    text += std::to_string(part.m_Kind);
    text += ']';
  }
  return text;
}

void CaptionPartsFromText(std::vector<FieldPart>& parts, std::string_view text) { Parse(parts, text, UidOfNumber); }

void CaptionPartsFromNamedText(std::vector<FieldPart>& parts, std::string_view text) {
  Parse(parts, text, UidOfName);
}

void CaptionPartsFromMask(std::vector<FieldPart>& parts, std::uint32_t mask) {
  struct Row {
    std::uint32_t bits;
    const char* leadIn;
    std::uint32_t uid;
    int kind;
  };
  // Parts come out in row order, not bit order: mask 0x0C4 adds uids 4, 9 and 7. Where a row has
  // two bits either one selects it, so 0x011 adds one start part, not two.
  static constexpr Row kRows[] = {
      {0x004, " ", 4, 0},         {0x010 | 0x001, " - ", 14, 1}, {0x020 | 0x002, " - ", 15, 2},
      {0x040, " - ", 9, 3},       {0x008, "\n", 5, 4},           {0x080, "\n", 7, 5},
      {0x100, "\n", 6, 6},
  };
  for (const Row& row : kRows)
    if (mask & row.bits) parts.emplace_back(row.leadIn, row.uid, row.kind);
}

}  // namespace kvn::datafile
