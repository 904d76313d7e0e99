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
  using EventDelParser::chopUpLine;
  using EventDelParser::splitPlain;
  using EventDelParser::splitQuoted;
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

// The fields of a line by the rule, one character at a time: trailing line
// ends and spaces go, a toggling quote opens or closes a quoted part (a
// doubled one inside stands for one), the delimiter outside quotes ends a
// field, and the field at the maximum keeps the rest of the line.
std::vector<std::string> FieldsByCharacters(std::string_view delimiters, bool quotes, std::string_view line,
                                            int maximum) {
  while (!line.empty() && std::string_view("\n\v\f\r ").find(line.back()) != std::string_view::npos)
    line.remove_suffix(1);
  const char delimiter = DelimiterByCharacters(delimiters, line);
  std::vector<std::string> fields(1);
  bool quoted = false;
  for (std::size_t i = 0; i < line.size(); ++i) {
    const char c = line[i];
    if (quotes && EventDelParser::IsQuoteToggle(line, i, delimiter, quoted)) {
      if (quoted && i + 1 < line.size() && line[i + 1] == '"') {
        fields.back() += '"';
        ++i;
      } else {
        quoted = !quoted;
      }
    } else if (delimiter != 0 && c == delimiter && !(quotes && quoted)) {
      fields.emplace_back();
    } else {
      fields.back() += c;
    }
  }
  if (maximum > 0 && fields.size() > static_cast<std::size_t>(maximum)) {
    for (std::size_t k = static_cast<std::size_t>(maximum); k < fields.size(); ++k)
      fields[static_cast<std::size_t>(maximum) - 1] += delimiter + fields[k];
    fields.resize(static_cast<std::size_t>(maximum));
  }
  return fields;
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

// A line without double quotes is cut at every place of its delimiter at
// once; the quoting walk must give the same fields for it.
TEST(EventDelParserScan, LinesWithoutQuotesSplitAsTheQuotingWalkSplitsThem) {
  const ScanProbe parser("\t,", true);
  const char* const table[] = {
      "",          "a",         ",",          ",,",          "a,b,c",         "a,,c,",        ",a",
      "\t",        "a\tb,c\t",  "a b\t c ,d",  "\t\t,\t",      "x,y\tz",         "1850 BC,Mar 1850", "é,ü\tß",
      "a;b",       " , ",       "abc,def,ghi,jkl,mno,pqr,stu", "\xC3\xA9,\t", "12 Mar 1850 10:30 AM,,x",
  };
  std::vector<std::string> plain, walked;
  auto check = [&](std::string_view line, char delimiter) {
    plain.assign(3, "left over");  // reused storage must not leak into the fields
    walked.assign(3, "left over");
    const std::size_t a = ScanProbe::splitPlain(line, delimiter, plain);
    const std::size_t b = parser.splitQuoted(line, delimiter, walked);
    plain.resize(a);
    walked.resize(b);
    ASSERT_EQ(plain, walked) << "[" << line << "] at [" << delimiter << "]";
  };
  for (const char* line : table)
    for (char delimiter : {'\t', ',', ';', '\0'}) check(line, delimiter);
  std::mt19937 random(4411);
  for (int i = 0; i < 3000; ++i) {
    const std::string line = RandomText(random, random() % 24, ",\t;ab \xC3\xA9");
    for (char delimiter : {'\t', ',', '\0'}) check(line, delimiter);
  }
}

// Whole lines, with and without quotes, with line ends and spaces at the
// end and any maximum: the fields are those of the character rule.
TEST(EventDelParserScan, LinesSplitAsTheCharacterRuleSplitsThem) {
  const char* const table[] = {
      "a,b,c",         "\"a,b\",c",        "a,\"b\"\"c\",d",   "12\" ruler,x",  "a\tb,c\r\n",  "a,b  \n",
      "\"\"\"a\",b",     "\"open,b\tc",      "a,\"x\ty\",b",      "\t\"a,b\"\t",   "",              " \r\n",
      "\"\",\"\"",       "a\"b\"c,d",        "\"a\"\"\",\"b\"",     ",,,",           "x\t\ty",       "\"a\tb\"",
  };
  std::vector<std::string> fields;
  for (const char* delimiters : {"\t,", ","}) {
    for (bool quotes : {true, false}) {
      const ScanProbe parser(delimiters, quotes);
      auto check = [&](const std::string& line, int maximum) {
        fields.assign(2, "left over");
        const int n = parser.chopUpLine(std::string_view(line), fields, maximum);
        ASSERT_EQ(static_cast<std::size_t>(n), fields.size());
        ASSERT_EQ(fields, FieldsByCharacters(delimiters, quotes, line, maximum))
            << "[" << line << "] with [" << delimiters << "] quotes " << quotes << " maximum " << maximum;
      };
      for (const char* line : table)
        for (int maximum : {-1, 1, 2, 3}) check(line, maximum);
      std::mt19937 random(quotes ? 77 : 78);
      for (int i = 0; i < 2000; ++i) {
        // Half the lines hold no quote, so that both ways of cutting are met.
        const char* alphabet = i % 2 == 0 ? ",\ta b\r\n" : "\"\",\ta b\r\n";
        check(RandomText(random, random() % 20, alphabet), static_cast<int>(random() % 5) - 1);
      }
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
