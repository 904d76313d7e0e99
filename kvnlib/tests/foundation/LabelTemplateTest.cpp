/*
 * Checks how a label value is split into fields and how a template that refers to those fields by
 * number is expanded. Expand and Fields wrap the two calls under test, so most checks come down to
 * an input and the text expected. Expand also plants a guard byte behind its buffer, so each table
 * row tests the size limit along with the text. Later tests shrink the buffer, nest conditionals
 * past the cap and pass null or non-positive sizes straight to the call.
 */
#include "kvnlib/foundation/LabelTemplate.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

// Expands with the separator '|' into a 128-byte buffer used as 127 bytes, as
// the timescale axis does.
std::string Expand(const char* value, const char* templ, int size = 127) {
  // One byte more than size is allocated, and all of it is filled with '#', so a write at index
  // size shows up below. The result is read up to its terminator, which the call must therefore
  // have written; size has to be at least 1.
  std::vector<char> buffer(static_cast<std::size_t>(size) + 1, '#');
  EXPECT_EQ(ExpandLabelTemplate(value, "|", templ, buffer.data(), size), 1);
  EXPECT_EQ(buffer[static_cast<std::size_t>(size)], '#') << "wrote past the buffer";
  return std::string(buffer.data());
}

std::vector<std::string> Fields(const char* value, const char* separator) {
  ARRAY<FIELDPTR> fields;
  SplitLabelFields(value, separator, fields);
  std::vector<std::string> out;
  // A field is a start and a length, so it is copied by length: a field in the middle ends at a
  // separator, not at a terminator.
  for (const FIELDPTR& f : fields) out.emplace_back(f.start, static_cast<std::size_t>(f.length));
  return out;
}

TEST(LabelFields, SplitAtEverySeparator) {
  using V = std::vector<std::string>;
  EXPECT_EQ(Fields("|Mon||3", "|"), (V{"Mon", "", "3"}));
  // Text before the first separator is no field, and neither is an empty rest after the last one.
  // An empty stretch between two separators does count, as in "<>a<>b<><>", which gives a, b and
  // an empty field.
  EXPECT_EQ(Fields("x|a|", "|"), (V{"a"}));
  EXPECT_EQ(Fields("no separator", "|"), V{});
  EXPECT_EQ(Fields("<>a<>b<><>", "<>"), (V{"a", "b", ""}));
  // The literals are split because a hex escape takes in every hex digit that follows it;
  // "\xFF2010" would be read as one escape.
  EXPECT_EQ(Fields("\xFF" "2010\xFF" "Jan", "\xFF"), (V{"2010", "Jan"}));
  EXPECT_EQ(Fields("|a", ""), V{});
  EXPECT_EQ(Fields(nullptr, "|"), V{});
}

struct Case {
  const char* value;
  const char* templ;
  const char* expected;
};

TEST(LabelTemplate, FieldsEscapesAndConditionals) {
  // A conditional is ?(condition,then,else), and its condition holds when it expands to some text.
  // In the first row field 5 is "11" and field 4 is "PM", so the then-part adds " PM"; in the
  // second row field 4 is empty and the empty else-part adds nothing. The else-part runs to the
  // closing parenthesis, so further commas in it are plain text, while in the then-part a comma
  // has to be escaped.
  const Case cases[] = {
      // The axis's templates.
      {"|Jan|2|2010||PM|11", "%5?(%4, %4,)", "11 PM"},
      {"|Jan|2|2010|||11", "%5?(%4, %4,)", "11"},
      {"|a|b|c", "%0 %1 %2", "a b c"},
      {"|x|y||||11|05", "%5:%6?(%4, %4,)", "11:05"},
      {"no fields", "%0 %1", " "},
      // Field references.
      {"|A", "%%0", "AA"},
      {"|A", "%", ""},
      {"|A|B", "a%", "a"},
      {"|A", "%x", "Ax"},
      {"|A", "%-1", "-1"},
      {"|A|B|C|D|E|F|G|H|I|J|K|L|M", "%12", "M"},
      {"|A|B", "%1%0", "BA"},
      {"|A", "%7", ""},
      // Escapes.
      {"", "\\%\\?\\(\\)\\,", "%?(),"},
      {"", "a\\b", "a\\b"},
      {"", "(a,b)?", "(a,b)?"},
      // Conditional parts.
      {"", "?(%0,yes)", ""},
      {"", "?(%0,yes,no", ""},
      {"", "a?(%0,yes,no", "a"},
      {"|x", "?(%0,abcdefghij,x)", "abcdefghij"},
      {"|x", "?(%0,yes,no)", "yes"},
      {"||", "?(%0,yes,no)", "no"},
      {"|x", "?(%0,a\\,b,c)", "a,b"},
      {"|x", "?(%0,a,b,c)", "a"},
      {"", "?(%0,a,b,c)", "b,c"},
      {"|x", "[?()]", "[]"},
      // Nested conditionals and escapes inside them.
      {"|x||z", "?(%0,?(%1,A,B),C)", "B"},
      {"|x|y|z", "?(%0,?(%1,A,?(%2,Z,W)),C)", "A"},
      {"||y|z", "?(%0,?(%1,A,B),?(%2,[%2],-))", "[z]"},
      {"|x", "?(%0,\\)\\?,n)", ")?"},
      {"|x", "?(?(%0,,q),T,F)", "F"},
      {"|x|y", "<?(%0,%0?(%1,+%1,),none)>", "<x+y>"},
      // Operators in the condition.
      {"|a||b", "?(%0&%2,T,F)", "T"},
      {"|a||b", "?(%1&%0,T,F)", "F"},
      {"|a||b", "?(%1|%2,T,F)", "T"},
      {"|a||b", "?(%0&%1&x,T,F)", "F"},
      {"|a|b", "?(%0&%1&x,T,F)", "T"},
      {"|a||b", "?(%1|%0&%1,T,F)", "F"},  // strictly left to right
      {"||", "?(\\&,T,F)", "T"},
      {"||", "?(x&,T,F)", "F"},  // a trailing operator meets an empty operand
      {"||", "?(x|,T,F)", "T"},
      {"|a|", "?(%0&%1,T,F)", "F"},
      {"||||x", "?(%0%1%2%3,T,F)", "T"},
  };
  for (const Case& c : cases) {
    // Names the row in a failure message, since one loop runs them all.
    SCOPED_TRACE(testing::Message() << "value '" << c.value << "' template '" << c.templ << "'");
    EXPECT_EQ(Expand(c.value, c.templ), c.expected);
  }
}

TEST(LabelTemplate, NullTemplateLeavesTheBufferAlone) {
  char buffer[8] = "keep me";
  // A null template is answered with 0; a null buffer or a size of zero or less is still answered
  // with 1, as TinyBuffers shows.
  EXPECT_EQ(ExpandLabelTemplate("|a", "|", nullptr, buffer, sizeof buffer), 0);
  EXPECT_STREQ(buffer, "keep me");
}

TEST(LabelTemplate, OutputIsCutToTheBuffer) {
  const std::string longField = "|" + std::string(300, 'x');
  // Fields stop at N - 2 characters, ordinary bytes may fill N - 1.
  EXPECT_EQ(Expand(longField.c_str(), "%0", 127), std::string(125, 'x'));
  EXPECT_EQ(Expand("", std::string(300, 'o').c_str(), 127), std::string(126, 'o'));
  // A conditional part gets N - 2 bytes as a buffer of its own.
  EXPECT_EQ(Expand(longField.c_str(), "?(%0,%0,)", 127), std::string(123, 'x'));
  // Of 127 bytes the part gets 125 for itself. A field inside it stops at 123 characters, and
  // ordinary text, as here, at 124.
  EXPECT_EQ(Expand("|x", ("?(%0," + std::string(300, 'o') + ",)").c_str(), 127), std::string(124, 'o'));
  EXPECT_EQ(Expand("|abc", "%0", 4), "ab");
  EXPECT_EQ(Expand("|abc", "xyz", 4), "xyz");
  // An escaped character is held to the limit of fields, N - 2, so the third place that the plain
  // "z" could take stays empty.
  EXPECT_EQ(Expand("|abc", "xy\\%", 4), "xy");

  // A field is not cut inside a character.
  EXPECT_EQ(Expand("|\xC3\xA9\xC3\xA9", "%0", 5), "\xC3\xA9");
  // Ordinary text has room for four bytes here: the letter, one two-byte character and half of the
  // next, which is left out whole.
  EXPECT_EQ(Expand("", "a\xC3\xA9\xC3\xA9", 5), "a\xC3\xA9");
}

TEST(LabelTemplate, TinyBuffers) {
  // Size 1 leaves room for the terminator alone; the second byte is the guard.
  char one[2] = {'#', '#'};
  EXPECT_EQ(ExpandLabelTemplate("|abc", "|", "%0 text ?(%0,x,y)", one, 1), 1);
  EXPECT_EQ(one[0], '\0');
  EXPECT_EQ(one[1], '#');

  char none[1] = {'#'};
  EXPECT_EQ(ExpandLabelTemplate("|abc", "|", "%0", none, 0), 1);
  EXPECT_EQ(ExpandLabelTemplate("|abc", "|", "%0", none, -5), 1);
  EXPECT_EQ(none[0], '#');
  EXPECT_EQ(ExpandLabelTemplate("|abc", "|", "%0", nullptr, 10), 1);

  // The part's own buffer is 0 bytes at size 2 and 1 byte at size 3, too little for any text,
  // while the plain "a" already fits at size 2.
  EXPECT_EQ(Expand("|abc", "?(%0,yes,no)", 2), "");
  EXPECT_EQ(Expand("|abc", "a?(%0,yes,no)", 3), "a");
  EXPECT_EQ(Expand("|abc", "a", 2), "a");
}

TEST(LabelTemplate, DeepNestingIsCutOff) {
  // Nesting within the cap expands; far deeper nesting outputs nothing and
  // neither hangs nor exhausts the stack.
  std::string shallow;
  for (int i = 0; i < 10; ++i) shallow += "?(%0,";
  shallow += "deep";
  for (int i = 0; i < 10; ++i) shallow += ",)";
  EXPECT_EQ(Expand("|x", shallow.c_str()), "deep");

  // 100 levels still fit the 1023 bytes a then-part may take.
  std::string deep = "a";
  for (int i = 0; i < 100; ++i) deep += "?(%0,";
  deep += "deep";
  for (int i = 0; i < 100; ++i) deep += ",)";
  deep += "b";
  // 100 levels of seven characters and six letters make 706 bytes, so the length limit cannot be
  // what empties the result; that leaves the nesting cap. The "a" and "b" show that the text
  // around the dropped part survives.
  ASSERT_LT(deep.size(), 1023u);
  EXPECT_EQ(Expand("|x", deep.c_str()), "ab");

  std::string unclosed = "z";
  for (int i = 0; i < 100000; ++i) unclosed += "?(";
  EXPECT_EQ(Expand("|x", unclosed.c_str()), "z");
}

}  // namespace
