// A table cell's text in wide characters: plain ASCII widened directly
// reads exactly as the text layer's own conversion, and every other text
// (UTF-8, Windows-1252 bytes, cut or broken sequences, embedded NULs) is
// left to that conversion.
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "Penrune/TextOut.h"
#include "kvnlib/objects/CGGridRowCellLayout.h"

namespace {

std::vector<std::string> CellTextWideCases() {
  std::vector<std::string> cases = {
      "",
      "Event 12",
      "12 Mar 2004",
      "note0 note1 note2 ",
      "  leading and trailing  ",
      "tab\there",
      "line\nbreak",
      std::string("nul\0after", 9),
      std::string("\0", 1),
      "\x7f",
      "caf\xc3\xa9",                // UTF-8
      "\xe2\x82\xac 5",             // euro sign, UTF-8
      "\xf0\x9f\x98\x80",           // outside the basic plane
      "na\xefve",                   // a lone Windows-1252 byte
      "ab\xc3",                     // a cut two-byte character
      "\xe2\x82",                   // a cut three-byte character
      "\x80\x81\x82",               // continuation bytes only
      "\xc3\xa9\xc3",               // UTF-8, then a cut character
      "x\xff" "y",
  };
  // Random texts: ASCII only, and ASCII with a byte above 0x7F somewhere.
  std::mt19937 random(9);
  for (int i = 0; i < 300; ++i) {
    std::string text;
    const int length = static_cast<int>(random() % 40);
    for (int k = 0; k < length; ++k) text += static_cast<char>(1 + random() % 127);
    if (i % 3 == 0 && !text.empty()) text[random() % text.size()] = static_cast<char>(0x80 + random() % 128);
    if (i % 7 == 0) text += "\xc3\xa9";
    cases.push_back(text);
  }
  return cases;
}

TEST(CellTextWide, ReadsAsTheTextLayerReads) {
  int ascii = 0, other = 0;
  for (const std::string& text : CellTextWideCases()) {
    EXPECT_EQ(kvn::objects::CellTextWide(text), TEXTOUT::Char2WChar(text.c_str(), -1))
        << "text of " << text.size() << " bytes: " << text;
    bool plain = true;
    for (char c : text) plain = plain && static_cast<unsigned char>(c) < 0x80;
    ++(plain ? ascii : other);
  }
  // Both ways through the conversion are taken many times.
  EXPECT_GT(ascii, 100);
  EXPECT_GT(other, 100);
}

TEST(CellTextWide, WidensEachAsciiByte) {
  EXPECT_EQ(kvn::objects::CellTextWide("Event 7"), L"Event 7");
  EXPECT_EQ(kvn::objects::CellTextWide(std::string("ab\0cd", 5)), L"ab");
  EXPECT_EQ(kvn::objects::CellTextWide("caf\xc3\xa9"), L"caf\u00e9");
}

TEST(CellTextWide, RangesReadAsTheWholeWidenedText) {
  // Every range of every case, handed out in place or from the widened
  // text, is that range of the whole text widened.
  int ranges = 0;
  std::wstring out = L"left over";
  for (const std::string& text : CellTextWideCases()) {
    const std::wstring whole = kvn::objects::CellTextWide(text);
    const kvn::objects::CellTextChars chars(text);
    ASSERT_EQ(chars.size(), whole.size()) << text;
    for (std::size_t first = 0; first <= whole.size(); ++first)
      for (std::size_t count = 0; first + count <= whole.size(); count += 1 + count / 3) {
        chars.Assign(out, first, count);
        ASSERT_EQ(out, whole.substr(first, count)) << text << " from " << first << ", " << count;
        ++ranges;
      }
  }
  EXPECT_GT(ranges, 1000);
  const kvn::objects::CellTextChars cut(std::string("ab\0cd", 5));
  EXPECT_EQ(cut.size(), 2u);
}

}  // namespace
