#pragma once
// The lines of a stdio stream, each with its line feed (the last one may
// lack it), read through one buffer that serves the whole file: a reader
// of many short lines gets them as views, without a call into the stream
// per line. Lines longer than the buffer grow it, up to kLongestLine: a
// longer line is a read error (a file of one endless line must not take
// all memory).
#include <cstddef>
#include <cstdio>
#include <memory>
#include <string_view>

class SourceLines {
 public:
  static constexpr std::size_t kLongestLine = std::size_t{64} << 20;

  explicit SourceLines(std::FILE* stream, std::size_t bufferSize = std::size_t{1} << 18,
                       std::size_t longestLine = kLongestLine);
  SourceLines(const SourceLines&) = delete;
  SourceLines& operator=(const SourceLines&) = delete;

  // The next line, good until the next call: 1, or 0 at the end of the
  // stream, -1 on a read error.
  int Next(std::string_view& line);
  // Whether reading stopped at a line longer than the longest one allowed.
  bool StoppedAtLongLine() const { return m_tooLong; }

 private:
  // Moves what is left to the front and reads more; false when nothing
  // more came.
  bool Refill();

  std::FILE* m_stream;
  std::unique_ptr<char[]> m_buffer;
  std::size_t m_capacity;
  std::size_t m_begin = 0;
  std::size_t m_end = 0;
  bool m_atEnd = false;
  bool m_failed = false;
  bool m_tooLong = false;
  std::size_t m_longest;
};
