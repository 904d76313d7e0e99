// The delimited reader searches the text between quotes at once instead of
// testing every character; on any text it must decide as the character-by-
// character rule does: which delimiter a line uses, and where a record
// that runs over several lines ends.
#include <gtest/gtest.h>

#include <cstdio>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "kvnlib/model/EventDelParser.h"

namespace {

class ScanProbe : public EventDelParser {
 public:
  using EventDelParser::EventDelParser;
  using EventDelParser::FuzzyDetectDelimiter;
};

// Before the delimiter is known, a quote after any candidate may open a
// field.
bool ToggleInSet(std::string_view delimiters, std::string_view line, std::size_t i, bool quoted) {
  if (line[i] != '"') return false;
  return i == 0 || quoted || line[i - 1] == '"' || delimiters.find(line[i - 1]) != std::string_view::npos;
}

// The rule, one character at a time.
char DelimiterByCharacters(std::string_view delimiters, std::string_view line) {
  for (char candidate : delimiters) {
    bool quoted = false;
    for (std::size_t i = 0; i < line.size(); ++i) {
      if (ToggleInSet(delimiters, line, i, quoted))
        quoted = !quoted;
      else if (!quoted && line[i] == candidate)
        return candidate;
    }
  }
  return 0;
}

// The records of a text by the rule: lines are joined while the quoting
// under the first delimiter seen outside quotes (else the first candidate)
// is open at a line's end; the delimiter is looked for under the quoting of
// the whole set, the quoting at the line's end is the delimiter's own.
std::vector<std::string> RecordsByCharacters(std::string_view delimiters, std::string_view text) {
  std::vector<std::string> records;
  std::size_t at = 0;
  while (at < text.size()) {
    struct Walk {
      char delimiter;
      bool quoted = false, quotedInSet = false, found = false;
    };
    std::vector<Walk> walks;
    for (char c : delimiters) walks.push_back(Walk{c});
    std::string record;
    for (;;) {
      const std::size_t end = text.find('\n', at);
      const std::size_t next = end == std::string_view::npos ? text.size() : end + 1;
      const std::size_t from = record.size();
      record.append(text.substr(at, next - at));
      at = next;
      for (Walk& walk : walks)
        for (std::size_t i = from; i < record.size(); ++i) {
          if (record[i] == '"' && EventDelParser::IsQuoteToggle(record, i, walk.delimiter, walk.quoted))
            walk.quoted = !walk.quoted;
          if (ToggleInSet(delimiters, record, i, walk.quotedInSet))
            walk.quotedInSet = !walk.quotedInSet;
          else if (!walk.quotedInSet && record[i] == walk.delimiter)
            walk.found = true;
        }
      const Walk* effective = &walks.front();
      for (const Walk& walk : walks)
        if (walk.found) {
          effective = &walk;
          break;
        }
      if (!effective->quoted || at >= text.size()) break;
    }
    if (!record.empty() && record.back() == '\n') record.pop_back();
    if (!record.empty() && record.back() == '\r') record.pop_back();
    records.push_back(record);
  }
  return records;
}

std::string RandomText(std::mt19937& random, std::size_t length, std::string_view alphabet) {
  std::string text;
  for (std::size_t i = 0; i < length; ++i) text += alphabet[random() % alphabet.size()];
  return text;
}

TEST(EventDelParserScan, DelimiterOfALineAsTheCharacterRuleFindsIt) {
  const ScanProbe tabOrComma("\t,", true);
  const struct {
    const char* line;
    char expected;
  } cases[] = {
      {"a,b", ','},           {"a\tb,c", '\t'},       {"\"a,b\"", 0},        {"\"a,b\",c", ','},
      {"\"a\tb\",c", ','},    {"x\"a,b", ','},        {"\"\"\"a,b", 0},    {"", 0},
      {"\"a\"\"b\",\tc", '\t'}, {"abc", 0},            {"a,\"x\ty\",b", ','}, {"a\t\"x,y\"", '\t'},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(tabOrComma.FuzzyDetectDelimiter(c.line), c.expected) << c.line;
    EXPECT_EQ(DelimiterByCharacters("\t,", c.line), c.expected) << c.line;
  }
  std::mt19937 random(1217);
  const char* const delimiterSets[] = {"\t,", ",", "\"", ";,"};
  for (const char* delimiters : delimiterSets) {
    const ScanProbe parser(delimiters, true);
    for (int i = 0; i < 20000; ++i) {
      const std::string line = RandomText(random, random() % 14, "\"\",\t;a ");
      ASSERT_EQ(parser.FuzzyDetectDelimiter(line), DelimiterByCharacters(delimiters, line))
          << "[" << line << "] with [" << delimiters << "]";
    }
  }
}

TEST(EventDelParserScan, RecordsEndWhereTheCharacterRuleEndsThem) {
  std::mt19937 random(2026);
  const char* const delimiterSets[] = {"\t,", ","};
  for (const char* delimiters : delimiterSets) {
    const EventDelParser parser(delimiters, true);
    for (int round = 0; round < 400; ++round) {
      const std::string text = RandomText(random, 1 + random() % 60, "\"\",\t\na b\r");
      std::FILE* file = std::tmpfile();
      ASSERT_NE(file, nullptr);
      std::fwrite(text.data(), 1, text.size(), file);
      std::rewind(file);
      std::vector<std::string> read;
      std::string record;
      while (parser.readRecord(file, record) == 1) read.push_back(record);
      std::fclose(file);
      ASSERT_EQ(read, RecordsByCharacters(delimiters, text)) << "[" << text << "] with [" << delimiters << "]";
    }
  }
}

}  // namespace
