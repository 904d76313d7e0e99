#include "kvnlib/model/EventXmlMarks.h"

#include <bit>
#include <cstdint>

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

void EventXmlMarks::Keep(std::vector<std::size_t>& marks, std::size_t pos) {
  if (m_opens.size() + m_closes.size() >= kMaxMarks) {
    m_complete = false;
    return;
  }
  marks.push_back(pos);
}

bool EventXmlMarks::TakeOpen(std::string_view text, std::size_t lt, End& end) {
  // Most tags are told apart by the letter after the "<" or "</".
  const char second = lt + 1 < text.size() ? LowerMarkAscii(text[lt + 1]) : '\0';
  const char third = lt + 2 < text.size() ? LowerMarkAscii(text[lt + 2]) : '\0';
  if (second == 'e' || (second == '/' && third == 'e')) {
    if (StartsWithTagNoCase(text, lt, "</Entry>")) {
      end = End::Closing;
      return false;
    }
    if (StartsWithTagNoCase(text, lt, "<Entry>")) {
      end = End::Opening;
      return false;
    }
  }
  Keep(m_opens, lt);
  return true;
}

EventXmlMarks::End EventXmlMarks::Scan(std::string_view text, std::size_t from, std::size_t& at) {
  m_opens.clear();
  m_closes.clear();
  m_ampersand = false;
  m_complete = true;
  End end = End::Text;
  std::size_t i = from;
#if defined(__SSE2__)
  // Sixteen bytes at a time: most blocks hold a tag or two, and their
  // marks are taken in order from one bit mask.
  const __m128i lessThan = _mm_set1_epi8('<');
  const __m128i greaterThan = _mm_set1_epi8('>');
  const __m128i ampersand = _mm_set1_epi8('&');
  for (; i + 16 <= text.size(); i += 16) {
    const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(text.data() + i));
    const auto opens = static_cast<std::uint32_t>(_mm_movemask_epi8(_mm_cmpeq_epi8(bytes, lessThan)));
    const auto closes = static_cast<std::uint32_t>(_mm_movemask_epi8(_mm_cmpeq_epi8(bytes, greaterThan)));
    if (_mm_movemask_epi8(_mm_cmpeq_epi8(bytes, ampersand)) != 0) m_ampersand = true;
    for (std::uint32_t marks = opens | closes; marks != 0; marks &= marks - 1) {
      const auto bit = static_cast<std::size_t>(std::countr_zero(marks));
      const std::size_t pos = i + bit;
      if ((closes >> bit) & 1u) {
        Keep(m_closes, pos);
      } else if (!TakeOpen(text, pos, end)) {
        at = pos;
        return end;
      }
    }
  }
#endif
  for (; i < text.size(); ++i) {
    const char c = text[i];
    if (c == '>') {
      Keep(m_closes, i);
    } else if (c == '&') {
      m_ampersand = true;
    } else if (c == '<' && !TakeOpen(text, i, end)) {
      at = i;
      return end;
    }
  }
  at = text.size();
  return end;
}
