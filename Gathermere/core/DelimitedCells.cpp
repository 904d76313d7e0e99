#include "Gathermere/core/DelimitedCells.h"

#include "kvnlib/exchange/SourceLines.h"
#include "platform/win/Utf8.h"

namespace gathermere {

std::size_t DelimitedCellSplitter::Split(std::string_view record, std::vector<std::string>& cells) const {
  return static_cast<std::size_t>(chopUpLine(record, cells, 0));
}

std::size_t DelimitedCellSplitter::CountCells(std::string_view record) const {
  while (!record.empty() && std::string_view("\n\v\f\r ").find(record.back()) != std::string_view::npos)
    record.remove_suffix(1);
  std::size_t count = 1;
  bool quoted = false;
  for (std::size_t i = 0; i < record.size(); ++i) {
    const char c = record[i];
    if (c == '"' && IsQuoteToggle(record, i, m_delimiter, quoted)) {
      if (quoted && i + 1 < record.size() && record[i + 1] == '"')
        ++i;
      else
        quoted = !quoted;
    } else if (c == m_delimiter && !quoted) {
      ++count;
    }
  }
  return count;
}

DelimitedRowReader::DelimitedRowReader(std::FILE* file, char delimiter)
    : m_lines(std::make_unique<SourceLines>(file)), m_splitter(delimiter) {}

DelimitedRowReader::~DelimitedRowReader() = default;

int DelimitedRowReader::Next(std::vector<std::string>& cells, std::string& message) {
  const std::size_t firstLine = m_line + 1;
  std::size_t taken = 0;
  m_tooLong = false;
  // The record's lines stop coming once it passes the limit: a quoted cell
  // left open cannot pull the rest of the file into one record.
  const EventDelParser::NextLine next = [&](std::string_view& line) {
    const int got = m_lines->Next(line);
    if (got <= 0) return got;
    ++m_line;
    taken += line.size();
    if (taken > kMaxRecordBytes) {
      m_tooLong = true;
      return -1;
    }
    return 1;
  };
  const int got = m_splitter.ReadRecord(next, m_record);
  if (got == 0) return 0;
  const std::string where = "line " + std::to_string(firstLine);
  if (got < 0) {
    message = m_tooLong ? where + ": a row longer than " + std::to_string(kMaxRecordBytes >> 20) +
                              " MB (a quoted cell that is never closed?)"
                        : where + ": the file cannot be read on";
    return -1;
  }
  if (m_record.find('\0') != std::string::npos) {
    message = where + " holds a NUL byte: this is not a text file";
    return -1;
  }
  // Files made on Windows may hold Windows-1252 text; quoted cells keep
  // their line breaks as line feeds.
  if (!kvn::utf8::IsValid(m_record)) m_record = kvn::utf8::FromFileText(m_record);
  if (m_record.find('\r') != std::string::npos) {
    std::string plain;
    plain.reserve(m_record.size());
    for (std::size_t i = 0; i < m_record.size(); ++i)
      if (!(m_record[i] == '\r' && i + 1 < m_record.size() && m_record[i + 1] == '\n')) plain += m_record[i];
    m_record.swap(plain);
  }
  // Counted first: a row of a million empty cells is refused before a
  // million strings are made for it.
  if (m_splitter.CountCells(m_record) > kMaxCells) {
    message = where + ": more than " + std::to_string(kMaxCells) + " columns";
    return -1;
  }
  m_splitter.Split(m_record, cells);
  return 1;
}

}  // namespace gathermere
