/*
 * Runs delimited texts through DelimitedRowReader and compares the rows, or the message a bad text
 * ends in. ReadText writes each text to a scratch file first, so the reader works on a real
 * stream. The last test uses DelimitedCellSplitter directly and holds its counting and its
 * splitting to the same answer.
 */
#include "Gathermere/core/DelimitedCells.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "Gathermere/core/CImportJob.h"
#include "Gathermere/tests/core/WizardTestFiles.h"
#include "platform/project/tests/XmlMemoryMeter.h"
#include "testsupport/ScratchFolder.h"

namespace gathermere {
namespace {

using Rows = std::vector<std::vector<std::string>>;

// Every row of the text read as a file, or the reader's message.
struct ReadBack {
  Rows rows;
  std::string message;
};

// Rows read before a failure are kept beside the message, so a test can check how far the reader
// came.
ReadBack ReadText(const std::string& text, char delimiter, const kvn::test::ScratchFolder& scratch) {
  const std::string path = test::WriteBytes(scratch.file("source.txt"), text);
  // Binary mode lets carriage returns and NUL bytes reach the reader unchanged; the pointer closes
  // the file on return.
  std::unique_ptr<std::FILE, int (*)(std::FILE*)> file(std::fopen(path.c_str(), "rb"), &std::fclose);
  DelimitedRowReader reader(file.get(), delimiter);
  ReadBack back;
  std::vector<std::string> cells;
  // Zero ends the reading without an error and a negative result is a failure. After any other
  // result the row is copied, as the same vector is passed in again for the next one.
  for (int got; (got = reader.Next(cells, back.message)) != 0;) {
    if (got < 0) break;
    back.rows.push_back(cells);
  }
  return back;
}

TEST(DelimitedCells, RowsAndCells) {
  kvn::test::ScratchFolder scratch;
  struct Case {
    const char* what;
    std::string text;
    char delimiter;
    Rows rows;
  };
  // A quotation mark opens a quoted cell only at the cell's start, so 12" ruler keeps its mark. A
  // Windows line end inside a quoted cell comes back as one line feed, and the single byte E9
  // comes back as the two UTF-8 bytes C3 A9.
  const std::vector<Case> cases = {
      {"a quoted comma", "Launch,\"Kennedy, FL\",1969\n", ',', {{"Launch", "Kennedy, FL", "1969"}}},
      {"doubled quotes", "\"a\"\"b\"\"c\",d\n", ',', {{"a\"b\"c", "d"}}},
      {"a quoted cell across two lines", "\"first\nsecond\",x\nnext,y\n", ',',
       {{"first\nsecond", "x"}, {"next", "y"}}},
      {"the same with Windows line ends", "\"first\r\nsecond\",x\r\nnext,y\r\n", ',',
       {{"first\nsecond", "x"}, {"next", "y"}}},
      {"a last line without a line feed", "a,b\nc,d", ',', {{"a", "b"}, {"c", "d"}}},
      {"a line ending with the delimiter", "a,b,\n", ',', {{"a", "b", ""}}},
      {"tabs", "a\tb, c\t\"d\te\"\n", '\t', {{"a", "b, c", "d\te"}}},
      {"a quote inside a cell is a character", "12\" ruler,x\nnext,y\n", ',', {{"12\" ruler", "x"}, {"next", "y"}}},
      {"text after a closing quote stays in its cell", "\"ab\"xc,d\n", ',', {{"abxc", "d"}}},
      {"Windows-1252 text", "Caf\xE9,x\n", ',', {{"Caf\xC3\xA9", "x"}}},
      {"an empty file", "", ',', {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const ReadBack back = ReadText(c.text, c.delimiter, scratch);
    EXPECT_EQ(back.message, "");
    EXPECT_EQ(back.rows, c.rows);
  }
}

TEST(DelimitedCells, HostileTextEndsInAMessageNamingTheLine) {
  kvn::test::ScratchFolder scratch;
  struct Case {
    const char* what;
    std::string text;
    std::size_t rowsBefore;
    const char* message;
  };
  // A thousand commas separate 1001 cells, one more than a row may have.
  std::string wide = "a";
  for (int i = 0; i < 1000; ++i) wide += ",";
  const std::vector<Case> cases = {
      {"a NUL byte", std::string("a,b\nc,\0d\n", 9), 1, "line 2 holds a NUL byte"},
      {"a 10 MB line", "a,b\n" + std::string(10 << 20, 'x') + "\n", 1, "line 2: a row longer than 1 MB"},
      {"a quote never closed", "a,b\n\"open\n" + std::string(3 << 20, '\n'), 1, "line 2: a row longer than 1 MB"},
      {"1001 columns", wide + "\n", 0, "line 1: more than 1000 columns"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    kvn::test::XmlMemoryMeter meter;
    const ReadBack back = ReadText(c.text, ',', scratch);
    // The peak may reach four times the text's size, but small texts are allowed 1 MiB: the 9-byte
    // case gets 1 MiB and the 10 MB line about 40 MiB.
    EXPECT_LE(meter.Peak(), std::max<long long>(4 * static_cast<long long>(c.text.size()), 1 << 20));
    EXPECT_EQ(back.rows.size(), c.rowsBefore);
    EXPECT_NE(back.message.find(c.message), std::string::npos) << back.message;
  }
}

TEST(DelimitedCells, CellCountsAgreeWithTheSplit) {
  // Among the records are an unclosed quote, an empty record, a trailing delimiter and a line end,
  // where a separate counting routine could easily drift from the split.
  const char* records[] = {"a,b,c", "\"a,b\",c", "a,\"b\"\"c\",", "\"open,x", "12\" x,y", "", "\"\"\"\",a ",
                           "a,b,\r\n"};
  DelimitedCellSplitter splitter(',');
  std::vector<std::string> cells;
  for (const char* record : records) EXPECT_EQ(splitter.CountCells(record), splitter.Split(record, cells)) << record;
}

}  // namespace
}  // namespace gathermere
