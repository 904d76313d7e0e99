/*
 * Splits tab-separated text into lines and looks for separators outside double quotes, comparing
 * the results with fixed expectations. The line cases go through one helper that calls Begin
 * before ForEachLine; the search function is checked directly by offset.
 */
#include "kvnpro/shell/DelimitedStringIterator.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using kvn::shell::DelimitedStringIterator;
using kvn::shell::FindOutsideQuotes;

namespace {
// Iterates even when Begin returned false, so the table also pins down that a text without
// separators outside quotes yields no lines.
std::vector<std::string> Lines(const std::string& text, bool* begun = nullptr) {
  DelimitedStringIterator it(text);
  const bool ok = it.Begin();
  if (begun) *begun = ok;
  std::vector<std::string> lines;
  it.ForEachLine([&](const std::string& line) { lines.push_back(line); });
  return lines;
}
}  // namespace

TEST(DelimitedStringIterator, TableOfTexts) {
  using V = std::vector<std::string>;
  struct Case {
    std::string text;
    bool begun;
    V lines;
  } cases[] = {
      {"a\tb\r\nc\td\r\n", true, {"a\tb", "c\td"}},
      {"a\tb", true, {"a\tb"}},                                   // no final line break: once
      {"\"x\r\ny\"\tb\r\nc\td", true, {"\"x\r\ny\"\tb", "c\td"}},  // quoted line break stays
      {"a\t\"say \"\"hi\"\"\r\n\"\r\nnext\tz", true, {"a\t\"say \"\"hi\"\"\r\n\"", "next\tz"}},
      {"no separators at all", false, {}},
      {"\"only\tquoted\"", false, {}},
      {"one\r\n", true, {"one"}},
  };
  for (const Case& c : cases) {
    bool begun = false;
    EXPECT_EQ(Lines(c.text, &begun), c.lines) << c.text;
    EXPECT_EQ(begun, c.begun) << c.text;
  }
}

TEST(DelimitedStringIterator, FindOutsideQuotes) {
  EXPECT_EQ(FindOutsideQuotes("ab\tc", "\t"), 2u);
  // The tab at offset 2 lies between the quotes at 0 and 4, so the first match is the one at 5.
  EXPECT_EQ(FindOutsideQuotes("\"a\tb\"\tc", "\t"), 5u);
  EXPECT_EQ(FindOutsideQuotes("\"a\tb\"", "\t"), std::string::npos);
  // A quote inside a word does not open a quoted field.
  EXPECT_EQ(FindOutsideQuotes("it\"s\tx", "\t"), 4u);
}
