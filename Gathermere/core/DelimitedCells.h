#pragma once
// Delimited text as the wizard reads it: records and cells by the same
// rules as the main program's import of delimited text (EventDelParser),
// so that a file previews as it will import. A record is a line joined
// with the lines that follow while a quoted cell is open; a double quote
// opens a quoted cell only where the cell starts, and two double quotes
// inside it stand for one.
//
// The file is outside input: a record longer than kMaxRecordBytes, one
// with more than kMaxCells cells and one holding a NUL byte end the
// reading with a message that names the line. Text that is not valid
// UTF-8 is read as Windows-1252.
#include <cstddef>
#include <cstdio>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "kvnlib/model/EventDelParser.h"

class SourceLines;

namespace gathermere {

// Cuts one record into cells at a single delimiter. Line ends and blanks
// at the end of the record are not part of its last cell.
class DelimitedCellSplitter : private EventDelParser {
 public:
  explicit DelimitedCellSplitter(char delimiter)
      : EventDelParser(static_cast<unsigned char>(delimiter), true), m_delimiter(delimiter) {}
  // The cells of the record into cells (whose strings' storage is reused);
  // returns how many.
  std::size_t Split(std::string_view record, std::vector<std::string>& cells) const;
  // How many cells Split would give, without making them.
  std::size_t CountCells(std::string_view record) const;
  // The next record of the lines (see EventDelParser::readRecord).
  int ReadRecord(const NextLine& next, std::string& record) const { return readRecord(next, record); }

 private:
  char m_delimiter;
};

class DelimitedRowReader {
 public:
  static constexpr std::size_t kMaxRecordBytes = std::size_t{1} << 20;
  static constexpr std::size_t kMaxCells = 1000;

  DelimitedRowReader(std::FILE* file, char delimiter);
  ~DelimitedRowReader();
  DelimitedRowReader(const DelimitedRowReader&) = delete;
  DelimitedRowReader& operator=(const DelimitedRowReader&) = delete;

  // 1 with the next row's cells, 0 at the end of the file, -1 when the
  // file cannot be read on (message says why).
  int Next(std::vector<std::string>& cells, std::string& message);

 private:
  std::unique_ptr<SourceLines> m_lines;
  DelimitedCellSplitter m_splitter;
  std::string m_record;
  std::size_t m_line = 0;  // physical lines read
  bool m_tooLong = false;
};

}  // namespace gathermere
