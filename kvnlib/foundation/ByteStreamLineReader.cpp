/*
 * Scans a borrowed ByteStream from m_position and copies each line into m_line, so the stream's
 * bytes stay untouched. The stream is held by reference and must outlive the reader.
 */
#include "kvnlib/foundation/ByteStreamLineReader.h"

#include <cstring>

#include "kvnlib/foundation/ByteStream.h"

ByteStreamLineReader::ByteStreamLineReader(const ByteStream& stream) : m_stream(stream) {}

ByteStreamLineReader::~ByteStreamLineReader() = default;

bool ByteStreamLineReader::AtEnd() const { return m_position >= m_stream.GetSize(); }

const char* ByteStreamLineReader::ReadLine() {
  if (AtEnd()) return nullptr;
  const char* data = m_stream.GetData();
  const std::int32_t size = m_stream.GetSize();
  const std::int32_t start = m_position;
  while (m_position < size && data[m_position] != '\r' && data[m_position] != '\n') ++m_position;

  const char* line = data + start;
  std::size_t length = static_cast<std::size_t>(m_position - start);
  // Only the returned text is cut: m_position already stands at the line break, so bytes after the
  // NUL are skipped.
  if (const void* nul = std::memchr(line, '\0', length)) length = static_cast<const char*>(nul) - line;
  m_line.assign(line, line + length);
  m_line.push_back('\n');
  m_line.push_back('\0');

  // CR is tested before LF so that the pair counts as one break; "a\n\rb" gives "a", an empty line
  // and "b".
  if (m_position < size && data[m_position] == '\r') ++m_position;
  if (m_position < size && data[m_position] == '\n') ++m_position;
  return m_line.data();
}

const char* ByteStreamLineReader::ReadFirstLine() {
  m_position = 0;
  return ReadLine();
}
