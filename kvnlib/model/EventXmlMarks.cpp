#include "kvnlib/model/EventXmlMarks.h"

#include <bit>
#include <cstdint>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace {

char LowerMarkAscii(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

// Whether the text from at on starts with the tag, without regard to ASCII
// case.
bool StartsWithTagNoCase(std::string_view text, std::size_t at, std::string_view tag) {
  if (tag.size() > text.size() - at) return false;
  for (std::size_t i = 0; i < tag.size(); ++i)
    if (text[at + i] != tag[i] && LowerMarkAscii(text[at + i]) != LowerMarkAscii(tag[i])) return false;
  return true;
}

// Whether the byte is an "e" of either case.
bool IsMarkE(char c) { return c == 'e' || c == 'E'; }

// Whether the "<" at lt is followed by an "e", or by "/" and an "e".
bool MayOpenEntryTag(std::string_view text, std::size_t lt) {
  if (lt + 2 >= text.size()) return lt + 1 < text.size() && IsMarkE(text[lt + 1]);
  const char second = text[lt + 1];
  return IsMarkE(second) || (second == '/' && IsMarkE(text[lt + 2]));
}

// Eight bytes as one word in the processor's byte order.
constexpr std::uint64_t MarkWord(const unsigned char (&bytes)[8]) {
  std::uint64_t word = 0;
  for (int i = 0; i < 8; ++i)
    word |= static_cast<std::uint64_t>(bytes[i]) << (std::endian::native == std::endian::little ? 8 * i : 8 * (7 - i));
  return word;
}

// The entry tags in lower case, the bits that fold their letters, and for
// the seven-byte opening tag the bytes that count.
constexpr std::uint64_t kCloseWord = MarkWord({'<', '/', 'e', 'n', 't', 'r', 'y', '>'});
constexpr std::uint64_t kCloseFold = MarkWord({0, 0, 0x20, 0x20, 0x20, 0x20, 0x20, 0});
constexpr std::uint64_t kOpenWord = MarkWord({'<', 'e', 'n', 't', 'r', 'y', '>', 0});
constexpr std::uint64_t kOpenFold = MarkWord({0, 0x20, 0x20, 0x20, 0x20, 0x20, 0, 0});
constexpr std::uint64_t kOpenKeep = MarkWord({0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0});

}  // namespace

std::size_t EventXmlMarks::Find(std::string_view text, std::size_t from, char c) {
  std::size_t i = from;
#if defined(__SSE2__)
  const __m128i wanted = _mm_set1_epi8(c);
  for (; i + 16 <= text.size(); i += 16) {
    const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(text.data() + i));
    const auto found = static_cast<std::uint32_t>(_mm_movemask_epi8(_mm_cmpeq_epi8(bytes, wanted)));
    if (found != 0) return i + static_cast<std::size_t>(std::countr_zero(found));
  }
#endif
  for (; i < text.size(); ++i)
    if (text[i] == c) return i;
  return std::string_view::npos;
}

bool EventXmlMarks::IsEntryTag(std::string_view text, std::size_t lt, End& end) {
  // Most tags are told apart by the letter after the "<" or "</".
  const char second = lt + 1 < text.size() ? text[lt + 1] : '\0';
  const bool opening = IsMarkE(second);
  if (!opening && (second != '/' || lt + 2 >= text.size() || !IsMarkE(text[lt + 2]))) return false;
  bool entry = false;
  if (lt + 8 <= text.size()) {
    // Eight bytes compared at once, the letters folded to lower case by
    // their 0x20 bit (which folds nothing else onto a letter).
    std::uint64_t bytes = 0;
    std::memcpy(&bytes, text.data() + lt, 8);
    entry = opening ? ((bytes | kOpenFold) & kOpenKeep) == kOpenWord : (bytes | kCloseFold) == kCloseWord;
  } else {
    entry = StartsWithTagNoCase(text, lt, opening ? std::string_view("<Entry>") : std::string_view("</Entry>"));
  }
  if (entry) end = opening ? End::Opening : End::Closing;
  return entry;
}

EventXmlMarks::End EventXmlMarks::Scan(std::string_view text, std::size_t from, std::size_t& at) {
  if (m_opens.empty()) {
    m_opens.resize(kMaxMarks);
    m_closes.resize(kMaxMarks);
  }
  std::size_t* const opens = m_opens.data();
  std::size_t* const closes = m_closes.data();
  std::size_t openCount = 0, closeCount = 0;
  bool ampersand = false, complete = true, ended = false;
  End end = End::Text;
  std::size_t i = from;
#if defined(__SSE2__)
  // Sixteen bytes at a time: most blocks hold a tag or two, and their
  // marks are taken in order from one bit mask.
  const __m128i lessThan = _mm_set1_epi8('<');
  const __m128i greaterThan = _mm_set1_epi8('>');
  const __m128i ampersands = _mm_set1_epi8('&');
  for (; !ended && i + 16 <= text.size(); i += 16) {
    const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(text.data() + i));
    const auto lts = static_cast<std::uint32_t>(_mm_movemask_epi8(_mm_cmpeq_epi8(bytes, lessThan)));
    const auto gts = static_cast<std::uint32_t>(_mm_movemask_epi8(_mm_cmpeq_epi8(bytes, greaterThan)));
    if (_mm_movemask_epi8(_mm_cmpeq_epi8(bytes, ampersands)) != 0) ampersand = true;
    for (std::uint32_t marks = lts | gts; marks != 0; marks &= marks - 1) {
      const auto bit = static_cast<unsigned>(std::countr_zero(marks));
      const std::size_t pos = i + bit;
      const bool close = ((gts >> bit) & 1u) != 0;
      // Only a "<" before an "e", or before "/" and "e", can open an entry
      // tag; the block's next bytes are mostly at hand.
      if (!close && MayOpenEntryTag(text, pos) && IsEntryTag(text, pos, end)) {
        at = pos;
        ended = true;
        break;
      }
      if (openCount + closeCount == kMaxMarks)
        complete = false;
      else if (close)
        closes[closeCount++] = pos;
      else
        opens[openCount++] = pos;
    }
  }
#endif
  for (; !ended && i < text.size(); ++i) {
    const char c = text[i];
    if (c == '&') ampersand = true;
    if (c != '<' && c != '>') continue;
    if (c == '<' && IsEntryTag(text, i, end)) {
      at = i;
      ended = true;
    } else if (openCount + closeCount == kMaxMarks) {
      complete = false;
    } else if (c == '>') {
      closes[closeCount++] = i;
    } else {
      opens[openCount++] = i;
    }
  }
  if (!ended) at = text.size();
  m_openCount = openCount;
  m_closeCount = closeCount;
  m_ampersand = ampersand;
  m_complete = complete;
  return end;
}
