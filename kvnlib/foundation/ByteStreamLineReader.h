#pragma once
// Hands out the bytes of a ByteStream line by line. CR LF, CR alone and LF
// alone each end a line; the last line counts even without a line break.
#include <cstdint>
#include <vector>

class ByteStream;

class ByteStreamLineReader {
 public:
  explicit ByteStreamLineReader(const ByteStream& stream);
  ~ByteStreamLineReader();
  ByteStreamLineReader(const ByteStreamLineReader&) = delete;
  ByteStreamLineReader& operator=(const ByteStreamLineReader&) = delete;

  // The next line, cut at a NUL byte inside it, with one line feed appended
  // and terminated; null at the end. The text stays valid until the next
  // ReadLine or ReadFirstLine, or the reader's end.
  const char* ReadLine();
  // Goes back to the start, then ReadLine.
  const char* ReadFirstLine();
  // Every byte of the stream has been handed out.
  bool AtEnd() const;

 private:
  const ByteStream& m_stream;
  std::int32_t m_position = 0;
  std::vector<char> m_line;
};
