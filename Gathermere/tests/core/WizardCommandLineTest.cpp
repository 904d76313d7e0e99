/*
 * Checks how the wizard's command line is read, from the raw text up: one string is split into
 * tokens, tokens become a table of field names by id, and the whole argument list yields a result
 * path, a source path and tokens, or a reason for refusing it. Each test runs a table of cases
 * through one loop and shares no state with the others. Some field table cases get their tokens
 * from the splitter, so a change to its quoting shows in both tests.
 */
#include "Gathermere/core/WizardCommandLine.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

namespace gathermere {
namespace {

using Names = std::map<int, std::string>;

TEST(WizardCommandLine, TheTextFormSplitsAtBlanksHonouringQuotes) {
  struct Case {
    const char* text;
    std::vector<std::string> tokens;
  };
  // Inside quotes a blank belongs to the token and a doubled quote stands for one: "5:a b""c"
  // gives 5:a b"c. Runs of blanks and blanks at the ends make no empty tokens.
  const Case cases[] = {
      {"2 \"4:Event\" \"14:Start\" ", {"2", "4:Event", "14:Start"}},
      {"  1 \"21:Say \"\"hi\"\" now\"", {"1", "21:Say \"hi\" now"}},
      {"3 4:Event  14:Start", {"3", "4:Event", "14:Start"}},
      {"1 \"5:a b\"\"c\"", {"1", "5:a b\"c"}},
      {"", {}},
  };
  for (const Case& c : cases) EXPECT_EQ(SplitCommandText(c.text), c.tokens) << c.text;
}

TEST(WizardCommandLine, FieldTables) {
  struct Case {
    const char* what;
    std::vector<std::string> tokens;
    Names names;
    const char* category;
  };
  // The first token limits how many of the others are read, but may promise more than there are.
  // Escapes are undone once: in A&amp;#:58; the &amp; becomes &, and the &#:58; this forms stays
  // as text instead of turning into a colon. Only the first colon parts id from name, so 7:a:b
  // names field 7 a:b. Id 9 also supplies the category name.
  const std::vector<Case> cases = {
      {"two fields", SplitCommandText("2 \"4:Event\" \"14:Start\" "), {{4, "Event"}, {14, "Start"}}, "Category"},
      {"escaped name", {"1", "5:Kind&#:58;A&amp;B"}, {{5, "Kind:A&B"}}, "Category"},
      {"escaped escape", {"1", "5:A&amp;#:58;"}, {{5, "A&#:58;"}}, "Category"},
      {"doubled quote", SplitCommandText("1 \"6:Say \"\"hi\"\"\""), {{6, "Say \"hi\""}}, "Category"},
      {"fewer tokens than the count", {"5", "4:Event"}, {{4, "Event"}}, "Category"},
      {"tokens beyond the count", {"1", "4:Event", "14:Start"}, {{4, "Event"}}, "Category"},
      {"a later id replaces", {"2", "4:Event", "4:Title"}, {{4, "Title"}}, "Category"},
      {"unusable tokens", {"5", "4:", ":Name", "x:Name", "Name", "15:End"}, {{15, "End"}}, "Category"},
      {"the category field", {"2", "9:Kind", "4:Event"}, {{4, "Event"}, {9, "Kind"}}, "Kind"},
      {"a colon in the name", {"1", "7:a:b"}, {{7, "a:b"}}, "Category"},
      {"nothing", {}, {}, "Category"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const FieldTable table = ReadFieldTable(c.tokens);
    EXPECT_EQ(table.names, c.names);
    EXPECT_EQ(table.categoryName, c.category);
  }
  EXPECT_EQ(ReadFieldTable({"1", "14:Start"}).NameOf(14), "Start");
  // An id that the table lacks gives an empty name, not a failure.
  EXPECT_EQ(ReadFieldTable({"1", "14:Start"}).NameOf(15), "");
}

TEST(WizardCommandLine, LeadingNumbers) {
  // Text without a leading number reads as 0, just as a written 0 does, so the value alone cannot
  // tell them apart.
  const std::pair<const char*, long> cases[] = {{"12", 12}, {"  7 fields", 7}, {"-3", -3}, {"x", 0},
                                                {"", 0},    {"0", 0},          {"+4", 4}};
  for (const auto& [text, value] : cases) EXPECT_EQ(ReadLeadingNumber(text), value) << text;
}

TEST(WizardCommandLine, ArgumentsAndTheirRefusals) {
  struct Case {
    const char* what;
    std::vector<std::string> args;
    bool ok;
    const char* result;
    const char* source;
    std::vector<std::string> tokens;
    const char* reason;
  };
  // An empty token list is accepted, but a first token that is no positive count is refused.
  const std::vector<Case> cases = {
      {"an argument list", {"--result", "/tmp/r.xml", "2", "4:Event", "14:Start"}, true, "/tmp/r.xml", "",
       {"2", "4:Event", "14:Start"}, ""},
      {"with a source", {"--source", "/d/a.csv", "--result", "/tmp/r.xml", "1", "4:Event"}, true, "/tmp/r.xml",
       "/d/a.csv", {"1", "4:Event"}, ""},
      {"the text form", {"--result", "/tmp/r.xml", "2 \"4:Event\" \"14:A \"\"B\"\"\" "}, true, "/tmp/r.xml", "",
       {"2", "4:Event", "14:A \"B\""}, ""},
      {"options end", {"--result", "/tmp/r.xml", "--", "1", "4:--x"}, true, "/tmp/r.xml", "", {"1", "4:--x"}, ""},
      {"no fields", {"--result", "/tmp/r.xml"}, true, "/tmp/r.xml", "", {}, ""},
      {"no result file", {"2", "4:Event", "14:Start"}, false, "", "", {}, "no result file"},
      {"a result without its path", {"--result"}, false, "", "", {}, "needs a file"},
      {"an unknown option", {"--output", "x", "1"}, false, "", "", {}, "unknown option --output"},
      {"a count of 0", {"--result", "/tmp/r.xml", "0", "/data/a.csv"}, false, "", "", {}, "a positive number"},
      {"a letter for the count", {"--result", "/tmp/r.xml", "x"}, false, "", "", {}, "a positive number, not \"x\""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    WizardArguments args;
    std::string reason;
    ASSERT_EQ(ParseWizardArguments(c.args, args, reason), c.ok) << reason;
    if (c.ok) {
      EXPECT_EQ(args.resultPath, c.result);
      EXPECT_EQ(args.sourcePath, c.source);
      EXPECT_EQ(args.tokens, c.tokens);
    } else {
      // Only part of the reason is compared, and the paths and tokens of a refused case are not
      // looked at.
      EXPECT_NE(reason.find(c.reason), std::string::npos) << reason;
    }
  }
}

}  // namespace
}  // namespace gathermere
