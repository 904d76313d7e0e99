// Quoted values in delimited files read as a spreadsheet program reads
// them: the quotes go, a doubled quote is one quote, and a delimiter, tab,
// comma, semicolon or line break inside quotes stays text, whichever field
// the value is in and whichever delimiter the file uses.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "kvnlib/model/EventDelParser.h"

namespace {

using Strings = std::vector<std::string>;

struct Row {
  // The line with '|' standing for the file's delimiter.
  const char* line;
  Strings fields;
};

const Row kRows[] = {
    {"a|\"x\ty\"|b", {"a", "x\ty", "b"}},
    {"\"x\ty\"|b", {"x\ty", "b"}},
    {"a|\"x\ty\"", {"a", "x\ty"}},
    {"a|\"x,y\"|b", {"a", "x,y", "b"}},
    {"a|\"x;y\"|b", {"a", "x;y", "b"}},
    {"a|\"x\ty,z;w\"|\"v\t\"", {"a", "x\ty,z;w", "v\t"}},
    {"a|\"say \"\"hi\"\"\"|b", {"a", "say \"hi\"", "b"}},
    {"a|\"one\ntwo\"|b", {"a", "one\ntwo", "b"}},
    {"a|\"one\n\ttwo,\"|b", {"a", "one\n\ttwo,", "b"}},
    {"\"\t,;\"\"\n\"|b", {"\t,;\"\n", "b"}},
    {"a|\"\"|b", {"a", "", "b"}},
    {"12\" ruler|b", {"12\" ruler", "b"}},
    {"a|b|c", {"a", "b", "c"}},
};

std::string WithDelimiter(std::string line, char delimiter) {
  for (char& c : line)
    if (c == '|') c = delimiter;
  return line;
}

TEST(EventDelParserQuoting, QuotedValuesReadAsASpreadsheetReadsThem) {
  const struct {
    const char* file;
    char delimiter;
    const char* candidates;
  } files[] = {
      {"comma-delimited", ',', "\t,"},
      {"tab-delimited", '\t', "\t,"},
      {"semicolon-delimited", ';', "\t,;"},
      {"semicolon-delimited, one candidate", ';', ";"},
  };
  int ids[12];
  for (int i = 0; i < 12; ++i) ids[i] = i + 1;
  const ARRAY<int> idList(ids, 12);
  for (const auto& f : files) {
    SCOPED_TRACE(f.file);
    const EventDelParser parser(f.candidates, true);
    // The whole table as one file: records that hold line breaks must be
    // joined, and no other.
    std::string text;
    for (const Row& row : kRows) text += WithDelimiter(row.line, f.delimiter) + "\n";
    std::FILE* file = std::tmpfile();
    ASSERT_NE(file, nullptr);
    std::fwrite(text.data(), 1, text.size(), file);
    std::rewind(file);
    std::string record;
    std::vector<std::string> fields;
    for (const Row& row : kRows) {
      const std::string line = WithDelimiter(row.line, f.delimiter);
      SCOPED_TRACE(line);
      ASSERT_EQ(parser.readRecord(file, record), 1);
      EXPECT_EQ(record, line);
      // The record as read, and the line on its own.
      for (const std::string& source : {record, line}) {
        ASSERT_TRUE(parser.fromDel(source.c_str(), idList, fields));
        EXPECT_EQ(fields, row.fields);
      }
    }
    EXPECT_EQ(parser.readRecord(file, record), 0);
    std::fclose(file);
  }
}

}  // namespace
