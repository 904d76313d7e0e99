/*
 * Checks the expansion of macros in a text: a prefix and a registered name are replaced by the
 * text that the name's function returns, and an unregistered name normally stays as it is. Most
 * tests share a fixture whose parser knows TODAY and whose user data is simply the answer to give.
 * The table also holds an entry with an empty name, which answers for unknown macros; several
 * tests turn on that entry.
 */
#include "kvnlib/foundation/CSzFuncParser.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Answers with the text its user data points at, and remembers the token.
std::string lastToken;
const char* TextOf(const char* token, void* user) {
  lastToken = token;
  return static_cast<const char*>(user);
}
const char* Nothing(const char*, void*) { return nullptr; }

class SzFuncParserTest : public testing::Test {
 protected:
  // User data is passed as a pointer to non-const, hence the cast on the literal; TextOf only
  // reads through it.
  void SetUp() override { parser.AddSzFunction("TODAY", &TextOf, const_cast<char*>("16 Dec 2025")); }
  CSzFuncParser parser;
};

struct Case {
  const char* text;
  const char* expected;
};

TEST_F(SzFuncParserTest, ExpandsRegisteredMacrosOnly) {
  // A name runs up to the next terminator. '-' is one, so "@TODAY-2" expands; '2' is not, so
  // "@TODAY2" is a different, unknown name. The carriage return is not one either, which makes the
  // name in "@TODAY\r\n" unknown, while a bare line feed ends it.
  const Case cases[] = {
      {"Today is @TODAY.", "Today is 16 Dec 2025."},
      {"@today", "16 Dec 2025"},
      {"@Today and @TODAY", "16 Dec 2025 and 16 Dec 2025"},
      {"@TODAY2", "@TODAY2"},
      {"@TODAY-2", "16 Dec 2025-2"},
      {"1@2", "1@2"},
      {"@", "@"},
      {"@@", "@@"},
      {"@@TODAY", "@16 Dec 2025"},
      {"@UNKNOWN thing", "@UNKNOWN thing"},
      {"line @TODAY\r\n", "line @TODAY\r\n"},
      {"line @TODAY\n", "line 16 Dec 2025\n"},
      {"tab\t@TODAY\tend", "tab\t16 Dec 2025\tend"},
      {"(@TODAY)", "(16 Dec 2025)"},
      {"no macro here", "no macro here"},
      {"", ""},
      {"caf\xC3\xA9 @TODAY", "caf\xC3\xA9 16 Dec 2025"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(parser.Expand(c.text), c.expected);
  }
  EXPECT_EQ(parser.Expand(static_cast<const char*>(nullptr)), "");
}

TEST_F(SzFuncParserTest, FunctionReceivesTheTokenWithItsPrefix) {
  parser.Expand("x @tOdAy.");
  // The token keeps the spelling of the text, although the name was matched without case, and
  // leaves out the terminator.
  EXPECT_EQ(lastToken, "@tOdAy");
}

TEST_F(SzFuncParserTest, RegisteringAgainReplacesFunctionAndUserData) {
  const int count = parser.Count();
  const int first = parser.AddSzFunction("today", &TextOf, const_cast<char*>("second"));
  EXPECT_EQ(parser.Count(), count);
  EXPECT_EQ(parser.Entry(first).Name(), "TODAY");  // the first spelling stays
  EXPECT_EQ(parser.Expand("@TODAY"), "second");
}

TEST_F(SzFuncParserTest, TableIsSortedDescendingWithoutCase) {
  parser.AddSzFunction("alpha", &TextOf, const_cast<char*>("A"));
  parser.AddSzFunction("Zulu", &TextOf, const_cast<char*>("Z"));
  const int mike = parser.AddSzFunction("MIKE", &TextOf, const_cast<char*>("M"));
  // Three names added here, TODAY, and the empty name, which sorts last in descending order.
  ASSERT_EQ(parser.Count(), 5);
  EXPECT_EQ(parser.Entry(0).Name(), "Zulu");
  EXPECT_EQ(parser.Entry(1).Name(), "TODAY");
  // The index returned is the entry's place in the sorted table. It holds here because MIKE was
  // added last; a later name sorting before it would shift it.
  EXPECT_EQ(mike, 2);
  EXPECT_EQ(parser.Entry(3).Name(), "alpha");
  EXPECT_EQ(parser.Entry(4).Name(), "");
  EXPECT_EQ(parser.Expand("@ALPHA @mike @zulu"), "A M Z");
}

TEST_F(SzFuncParserTest, LookupByToken) {
  EXPECT_EQ(parser["@TODAY"].Name(), "TODAY");
  EXPECT_EQ(parser["xTODAY"].Name(), "TODAY");  // the prefix is not checked, only skipped
  EXPECT_EQ(parser["@nope"].Name(), "");
  EXPECT_EQ(parser[""].Name(), "");  // shorter than the prefix
  // An unknown name finds the empty-name entry, which hands the token back until a function is
  // registered for it.
  EXPECT_STREQ(parser["@nope"].Call("@nope"), "@nope");
}

TEST_F(SzFuncParserTest, EmptyNameChangesUnknownMacros) {
  parser.AddSzFunction("", &TextOf, const_cast<char*>("?"));
  // A lone prefix has an empty name, so it is answered by the same function as an unknown macro.
  EXPECT_EQ(parser.Expand("@TODAY @other @"), "16 Dec 2025 ? ?");
}

TEST_F(SzFuncParserTest, FunctionWithoutTextKeepsTheToken) {
  parser.AddSzFunction("NONE", &Nothing, nullptr);
  parser.AddSzFunction("NULLFN", nullptr, nullptr);
  EXPECT_EQ(parser.Expand("@NONE @NULLFN"), "@NONE @NULLFN");
}

TEST_F(SzFuncParserTest, CopiesAreIndependent) {
  CSzFuncParser copy(parser);
  copy.AddSzFunction("TODAY", &TextOf, const_cast<char*>("copy"));
  copy.AddSzFunction("", &TextOf, const_cast<char*>("?"));
  EXPECT_EQ(copy.Expand("@TODAY @x"), "copy ?");
  EXPECT_EQ(parser.Expand("@TODAY @x"), "16 Dec 2025 @x");

  CSzFuncParser assigned("#", " ");
  // Assignment replaces the prefix "#" as well as the table, so "@y" is seen as a macro and
  // reaches the copied empty-name function.
  assigned = copy;
  EXPECT_EQ(assigned.Prefix(), "@");
  EXPECT_EQ(assigned.Expand("@y"), "?");
}

TEST(SzFuncParser, OwnPrefixAndTerminators) {
  CSzFuncParser parser("$$", ";");
  parser.AddSzFunction("NAME", &TextOf, const_cast<char*>("Ann"));
  // Only ';' ends a name here, so the second macro's name is "NAME is here", spaces included, and
  // is unknown.
  EXPECT_EQ(parser.Expand("Hi $$NAME; $$NAME is here"), "Hi Ann; $$NAME is here");
  EXPECT_EQ(parser.Expand("$"), "$");

  // The standard set: 35 terminators, carriage return, letters and digits not among them.
  const std::string standard = CSzFuncParser::kStandardTerminators;
  EXPECT_EQ(standard.size(), 35u);
  EXPECT_EQ(standard.find('\r'), std::string::npos);
  EXPECT_EQ(standard.find_first_of("0123456789abcXYZ"), std::string::npos);
  EXPECT_EQ(CSzFuncParser().Prefix(), "@");
}

}  // namespace
