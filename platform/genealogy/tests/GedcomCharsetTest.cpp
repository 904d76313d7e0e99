// The character sets a GEDCOM header may declare, each read into UTF-8, and
// the one answer for a file in any other: a refusal that names it.
#include <gtest/gtest.h>

#include <string>

#include "platform/genealogy/GedcomCharset.h"

namespace {

using namespace kvn::gedcom;

std::string Header(const std::string& charset) {
  return "0 HEAD\r\n1 CHAR " + charset + "\r\n0 @I1@ INDI\r\n1 NAME ";
}

// UTF-16 bytes of ASCII text and one more character.
std::string Utf16(const std::string& ascii, char16_t extra, bool bigEndian) {
  std::string out;
  auto put = [&](char16_t u) {
    const char hi = static_cast<char>(u >> 8), lo = static_cast<char>(u & 0xFF);
    out += bigEndian ? hi : lo;
    out += bigEndian ? lo : hi;
  };
  for (char c : ascii) put(static_cast<unsigned char>(c));
  put(extra);
  return out;
}

TEST(GedcomCharset, EachDeclaredSetBecomesUtf8) {
  struct Case {
    const char* label;
    std::string bytes;
    std::string text;
  } cases[] = {
      {"UTF-8", Header("UTF-8") + "Jos\xC3\xA9", Header("UTF-8") + "Jos\xC3\xA9"},
      {"UTF-8 with its mark", "\xEF\xBB\xBF" + Header("UTF-8") + "\xE6\x97\xA5", Header("UTF-8") + "\xE6\x97\xA5"},
      {"UTF-8 with a stray byte", Header("UTF-8") + "a\xFFz", Header("UTF-8") + "a\xEF\xBF\xBDz"},
      {"UNICODE written as UTF-8", Header("UNICODE") + "\xC3\xB8", Header("UNICODE") + "\xC3\xB8"},
      // ANSEL puts the diacritic first; Unicode's precomposed letter when
      // there is one, else the letter and the combining mark.
      {"ANSEL", Header("ANSEL") + "M\xE8uller \xE2" "E \xA2 \xB5 \xE2q \xF0" "c",
       Header("ANSEL") + "M\xC3\xBCller \xC3\x89 \xC3\x98 \xC3\xA6 q\xCC\x81 \xC3\xA7"},
      {"ANSEL with an undefined byte", Header("ANSEL") + "a\x80z", Header("ANSEL") + "a\xEF\xBF\xBDz"},
      {"ASCII", Header("ASCII") + "Smith", Header("ASCII") + "Smith"},
      {"ASCII holding Windows bytes", Header("ASCII") + "Jos\xE9", Header("ASCII") + "Jos\xC3\xA9"},
      {"no declaration, UTF-8", "0 HEAD\n0 @I1@ INDI\n1 NAME Jos\xC3\xA9", "0 HEAD\n0 @I1@ INDI\n1 NAME Jos\xC3\xA9"},
      {"no declaration, ANSEL", "0 HEAD\n1 NAME \xE2" "e", "0 HEAD\n1 NAME \xC3\xA9"},
      {"lower-case declaration", "0 HEAD\n1 CHAR utf-8\n", "0 HEAD\n1 CHAR utf-8\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    std::string text, error;
    ASSERT_TRUE(DecodeGedcomText(c.bytes, text, error)) << error;
    EXPECT_EQ(text, c.text);
  }
}

TEST(GedcomCharset, Utf16InEitherOrderWithOrWithoutItsMark) {
  const std::string ascii = "0 HEAD\r\n1 CHAR UNICODE\r\n1 NAME ";
  const std::string expected = ascii + "\xE2\x82\xAC";  // the euro sign
  for (bool big : {false, true}) {
    SCOPED_TRACE(big ? "big-endian" : "little-endian");
    const std::string bytes = Utf16(ascii, 0x20AC, big);
    const std::string mark = big ? "\xFE\xFF" : "\xFF\xFE";
    for (const std::string& file : {mark + bytes, bytes}) {
      std::string text, error;
      ASSERT_TRUE(DecodeGedcomText(file, text, error)) << error;
      EXPECT_EQ(text, expected);
    }
  }
  // A surrogate pair, an unpaired surrogate and an odd last byte.
  EXPECT_EQ(Utf16ToUtf8(std::string("\x3D\xD8\x00\xDE", 4), false), "\xF0\x9F\x98\x80");
  EXPECT_EQ(Utf16ToUtf8(std::string("\x00\xDCz", 3), false), "\xEF\xBF\xBD\xEF\xBF\xBD");
}

TEST(GedcomCharset, OtherCharacterSetsAreRefusedByName) {
  for (const char* set : {"ANSI", "IBMPC", "MACINTOSH", "WINDOWS-1252"}) {
    std::string text, error;
    EXPECT_FALSE(DecodeGedcomText(Header(set) + "x", text, error)) << set;
    EXPECT_NE(error.find(std::string("\"") + set + "\" cannot be read"), std::string::npos) << error;
    EXPECT_TRUE(text.empty());
  }
  // Only the header declares: a CHAR line of a later record does not count.
  EXPECT_EQ(DeclaredCharset("0 HEAD\n1 SOUR X\n0 @I1@ INDI\n1 CHAR ANSI\n"), "");
  EXPECT_EQ(DeclaredCharset("0 HEAD\n1 SOUR X\n1 CHAR ansel \r\n"), "ANSEL");
}

}  // namespace
