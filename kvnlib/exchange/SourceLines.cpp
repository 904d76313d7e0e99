/*
 * Splits a stream into lines inside one growing buffer, where m_begin and m_end bound the bytes
 * not yet handed out. Next returns views into that buffer and calls Refill when it finds no line
 * feed; Refill moves or replaces the bytes, so a line is valid only until the next call.
 */
#include "kvnlib/exchange/SourceLines.h"

#include <cstring>

SourceLines::SourceLines(std::FILE* stream, std::size_t bufferSize, std::size_t longestLine)
    : m_stream(stream),
      m_buffer(new char[bufferSize > 0 ? bufferSize : 1]),
      m_capacity(bufferSize > 0 ? bufferSize : 1),
      m_longest(longestLine) {}

bool SourceLines::Refill() {
  if (m_atEnd || m_failed || m_stream == nullptr) return false;
  if (m_begin > 0) {
    std::memmove(m_buffer.get(), m_buffer.get() + m_begin, m_end - m_begin);
    m_end -= m_begin;
    m_begin = 0;
  }
  if (m_end == m_capacity) {
    // Checked only when the buffer is full, so the limit is not exact: with room for 4 and a limit
    // of 6, the buffer still grows to 8 and a line of 7 passes.
    if (m_end >= m_longest) {
      m_failed = m_tooLong = true;
      return false;
    }
    // A line longer than the buffer: twice the room.
    std::unique_ptr<char[]> larger(new char[2 * m_capacity]);
    std::memcpy(larger.get(), m_buffer.get(), m_end);
    m_buffer = std::move(larger);
    m_capacity *= 2;
  }
  const std::size_t got = std::fread(m_buffer.get() + m_end, 1, m_capacity - m_end, m_stream);
  m_end += got;
  if (got == 0) {
    if (std::ferror(m_stream))
      m_failed = true;
    else
      m_atEnd = true;
  }
  return got > 0;
}

int SourceLines::Next(std::string_view& line) {
  std::size_t searched = m_begin;
  for (;;) {
    const void* feed = std::memchr(m_buffer.get() + searched, '\n', m_end - searched);
    if (feed != nullptr) {
      const std::size_t stop = static_cast<std::size_t>(static_cast<const char*>(feed) - m_buffer.get()) + 1;
      line = std::string_view(m_buffer.get() + m_begin, stop - m_begin);
      m_begin = stop;
      return 1;
    }
    // Taken before Refill, which may move the bytes and reset m_begin.
    const std::size_t pending = m_end - m_begin;
    if (!Refill()) {
      if (m_failed) return -1;
      if (m_end == m_begin) return 0;
      // The last line may lack a line feed; it is handed out without one.
      line = std::string_view(m_buffer.get() + m_begin, m_end - m_begin);
      m_begin = m_end;
      return 1;
    }
    // Only the bytes that came are new to the search.
    searched = m_begin + pending;
  }
}
