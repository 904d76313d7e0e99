/*
 * Pins down the text form of a command queue, in which each command takes one line, its name
 * followed by parameter names and values, and leading tabs give the depth of nesting. Queues built
 * in memory are written with textOf, read back with queueFromText or readInto, and compared as
 * text or command by command. The value conversions and the parameter checks of single commands
 * are also tried directly, without a stream. Zero means success throughout, while the other codes
 * depend on the layer that answers, so the same number can mean different things in different
 * tests.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>
#include <streambuf>

#include "Penrune/ColorCommands.h"
#include "Penrune/FontCommands.h"
#include "Penrune/GradientFills.h"
#include "Penrune/PaintCommands.h"
#include "Penrune/PathCommands.h"
#include "Penrune/PenCommands.h"
#include "Penrune/VectorCommandFactory.h"
#include "TestSupport.h"

using namespace Penrune;
using penrune_test::queueFromText;
using penrune_test::textOf;

namespace {

// Reads text into a fresh queue; answers the reader's result.
int readInto(VectorQueue& q, const std::string& text) {
  std::istringstream in(text);
  VectorQueueReader reader(&q);
  return reader.read(in);
}

// Splits the parameters with the reader's own function but asks the command directly, so the
// answer is the command's code and not the reader's. For "x  1 y 2" a MoveTo answers 4 here, while
// reading the same line from a stream answers 1. The name must be known to the factory, because
// the pointer is used unchecked.
int paramsCode(const std::string& name, const std::string& params) {
  VectorCommandPtr c = VectorCommandFactory::make(name);
  ParamMap map;
  VectorQueueReader::paramStrToMap(params, map);
  return c->paramsFromStr(map);
}

// A stream buffer that refuses every byte.
struct FullDisk : std::streambuf {
  // The buffer has no put area, so written characters end up here, and end-of-file makes the
  // ostream go bad.
  int overflow(int) override { return traits_type::eof(); }
};

}  // namespace

TEST(QueueWriter, WritesOneCommandALineWithTabsForNesting) {
  VectorQueue q;
  q.insert(std::make_shared<MoveTo>(1, 2), -1);
  q.insert(std::make_shared<Fill>(), -1);
  // Numbers carry six decimals, and a space follows every name and value, so a command line ends
  // with a space even without parameters.
  EXPECT_EQ(textOf(q), "MoveTo x 1.000000 y 2.000000 \nFill \n");

  auto inner = std::make_shared<VectorQueue>();
  inner->insert(std::make_shared<Stroke>(), -1);
  auto outer = std::make_shared<VectorQueue>();
  outer->insert(inner, -1);
  VectorQueue nested;
  nested.insert(outer, -1);
  nested.insert(std::make_shared<LinearGradientFill>(1, 2, 3, 4), -1);
  // The line of a plain queue has no space at its end, unlike the command lines. Stroke sits two
  // queues deep and gets two tabs; the gradient is back at depth zero and gets none.
  EXPECT_EQ(textOf(nested),
            "VectorQueue\n\tVectorQueue\n\t\tStroke \n"
            "LinearGradientFill x1 1.000000 y1 2.000000 x2 3.000000 y2 4.000000 \n");
}

TEST(QueueWriter, ReportsStreamProblems) {
  VectorQueue q;
  q.insert(std::make_shared<Fill>(), -1);
  VectorQueueWriter w;
  EXPECT_EQ(w.init(nullptr), 1);
  std::ostringstream bad;
  bad.setstate(std::ios::failbit);
  w.init(&q);
  // A stream that has already failed answers 1; one that fails during the writing answers 2, as
  // below.
  EXPECT_EQ(w.write(bad), 1);
  FullDisk full;
  std::ostream out(&full);
  // The queue is handed over again because a write uses it up: the last write in this test has no
  // init before it and finds nothing to write.
  w.init(&q);
  EXPECT_EQ(w.write(out), 2);
  std::ostringstream ok;
  EXPECT_EQ(w.write(ok), 0);  // nothing left to write after a write
  EXPECT_EQ(ok.str(), "");
}

TEST(QueueWriter, NumbersOfAnyMagnitudeAreWrittenInFull) {
  EXPECT_EQ(ParamTuple::doubleToStr(1), "1.000000");
  EXPECT_EQ(ParamTuple::doubleToStr(-0.25), "-0.250000");
  // Anything that rounds to zero at six decimals is lost in the text.
  EXPECT_EQ(ParamTuple::doubleToStr(1e-7), "0.000000");
  const std::string big = ParamTuple::doubleToStr(1e40);
  // 1e40 has 41 digits before the point, so the point is at index 41. For -1e300 it is the minus
  // sign plus 301 digits, hence 302.
  EXPECT_EQ(big.find('.'), 41u);
  const std::string huge = ParamTuple::doubleToStr(-1e300);
  EXPECT_EQ(huge.find('.'), 302u);
  double back = 0;
  ASSERT_EQ(ParamTuple::extractValue(huge, &back), 0);
  EXPECT_DOUBLE_EQ(back, -1e300);
}

TEST(QueueReader, ValueEncodings) {
  double d = 0;
  // Leading spaces are skipped and reading stops at the first character that cannot belong to the
  // number, so this gives 12.
  EXPECT_EQ(ParamTuple::extractValue("  12abc", &d), 0);
  EXPECT_DOUBLE_EQ(d, 12);
  EXPECT_EQ(ParamTuple::extractValue("+1.5e2", &d), 0);
  EXPECT_DOUBLE_EQ(d, 150);
  EXPECT_EQ(ParamTuple::extractValue("abc", &d), 3);
  EXPECT_EQ(ParamTuple::extractValue("", &d), 3);
  // A number too large for a double is not an error; it becomes infinity.
  EXPECT_EQ(ParamTuple::extractValue("1e999", &d), 0);
  EXPECT_TRUE(std::isinf(d));
  bool b = false;
  // The word need not be "true" to count as true, yet "yes" is refused with 2.
  EXPECT_EQ(ParamTuple::extractValue("Tomato", &b), 0);
  EXPECT_TRUE(b);
  EXPECT_EQ(ParamTuple::extractValue("false", &b), 0);
  EXPECT_FALSE(b);
  EXPECT_EQ(ParamTuple::extractValue("yes", &b), 2);
}

TEST(QueueReader, MalformedLinesAnswerTheirCodes) {
  // The rows show 1 for a parameter the command does not take, 3 for a value that cannot be read,
  // and 4 for a missing parameter or a doubled space. A wrong name gives 2 in Clip but 5 for the
  // second parameter of MoveTo. A queue may carry rop without opacity.
  struct Case {
    const char* name;
    const char* params;
    int code;
  } cases[] = {
      {"MoveTo", " x 1 y 2", 0},        {"MoveTo", " x  1 y 2", 4},       {"MoveTo", " x abc y 2", 3},
      {"MoveTo", " x 1.5cm y 2", 0},    {"MoveTo", " x 1 z 2", 5},        {"MoveTo", " x 1 y 2 z 3", 1},
      {"Fill", " extra 1", 1},          {"Clip", "", 4},                  {"Clip", " mode 1", 2},
      {"SetFontItalic", " italic yes", 3}, {"SetFontItalic", " italic Tomato", 0},
      {"SetFontPitchAndFamily", " pitch_and_family x", 0}, {"SetFontFace", " face Arial", 0},
      {"ClosePath", "", 0},             {"VectorQueue", " x 1", 1},       {"VectorQueue", " opacity half", 3},
      {"VectorQueue", " rop 2", 0},
  };
  for (const auto& c : cases) EXPECT_EQ(paramsCode(c.name, c.params), c.code) << c.name << c.params;

  VectorQueue q;
  EXPECT_EQ(readInto(q, "MoveTo x 1.5cm y 2 \n"), 0);
  EXPECT_DOUBLE_EQ(static_cast<MoveTo*>(q.command(0).get())->getValue().x, 1.5);
  VectorQueue rejected;
  // The reader answers 1 whatever code the command gave, and Stroke after the bad line is not
  // read.
  EXPECT_EQ(readInto(rejected, "Fill \nMoveTo x  1 y 2 \nStroke \n"), 1);
  EXPECT_EQ(rejected.num_commands(), 1);  // earlier lines stay
}

TEST(QueueReader, UnknownNamesAndBareTabsEndTheRead) {
  VectorQueue q;
  std::istringstream in("Fill \nVectorQueue\n\tStroke \nCircle r 1 \nFill \n");
  VectorQueueReader reader(&q);
  EXPECT_EQ(reader.read(in), 1);
  EXPECT_EQ(reader.errorLine(), 4);
  EXPECT_EQ(q.num_commands(), 1);  // the Fill; the queue was still open
  VectorQueue tabs;
  // A line of tabs alone is an error, whereas an entirely empty line is skipped.
  EXPECT_EQ(readInto(tabs, "\t\t\n"), 1);
  VectorQueue open;
  EXPECT_EQ(readInto(open, "VectorQueue\n\tStroke \n\tCircle \n"), 1);
  EXPECT_TRUE(open.isEmpty());  // the queue still open is discarded
}

TEST(QueueReader, NestingFollowsTheTabs) {
  // An empty queue between two commands, a deeper one, a drop of two levels.
  const std::string text =
      "Fill \nVectorQueue\nStroke \nVectorQueue\n\tVectorQueue\n\t\tClosePath \n\tClearPath \nFill \n";
  auto q = queueFromText(text);
  ASSERT_EQ(q->num_commands(), 5);
  // Stroke follows at the same depth as the queue's own line, so nothing went into the queue.
  EXPECT_TRUE(q->command(1)->asQueue()->isEmpty());
  VectorQueue* outer = q->command(3)->asQueue();
  ASSERT_NE(outer, nullptr);
  ASSERT_EQ(outer->num_commands(), 2);
  // ClosePath has two tabs and belongs to the inner queue; ClearPath has one and returns to the
  // outer, which therefore holds two commands.
  EXPECT_EQ(outer->command(0)->asQueue()->num_commands(), 1);
  EXPECT_EQ(outer->command(1)->commandNameAsStr(), "ClearPath");
  EXPECT_EQ(q->command(4)->commandNameAsStr(), "Fill");
  EXPECT_EQ(outer->getRop(), ROP_COPY);
  EXPECT_EQ(textOf(*q), text);

  // A depth that falls past every open queue closes them all.
  auto deep = queueFromText("VectorQueue\n\tVectorQueue\n\t\tFill \nStroke \n");
  ASSERT_EQ(deep->num_commands(), 2);
  EXPECT_EQ(deep->command(1)->commandNameAsStr(), "Stroke");
}

TEST(QueueReader, StreamStatesAndNoEchoFile) {
  namespace fs = std::filesystem;
  const fs::path echo = fs::current_path() / "reader-in-out.txt";
  // A file left by an earlier run would make the check for its absence fail.
  fs::remove(echo);
  VectorQueue q;
  std::istringstream done("Fill \n");
  done.setstate(std::ios::eofbit);
  VectorQueueReader reader(&q);
  // The end-of-file bit is set before anything is read, so the stream counts as unusable. An empty
  // stream in good state, below, is a successful read of nothing.
  EXPECT_EQ(reader.read(done), 2);
  std::istringstream empty("");
  EXPECT_EQ(reader.read(empty), 0);
  EXPECT_TRUE(q.isEmpty());
  EXPECT_EQ(readInto(q, "Fill \r\n\n\nStroke "), 0);  // blank lines, a CR, no final line feed
  EXPECT_EQ(q.num_commands(), 2);
  EXPECT_FALSE(fs::exists(echo));
  VectorQueueReader none(nullptr);
  std::istringstream some("Fill \n");
  EXPECT_EQ(none.read(some), 2);
}

TEST(QueueReader, RefusesExcessiveNesting) {
  std::string text;
  // Line i carries i tabs, so each queue lies inside the one before, and the last line has
  // kMaxDepth tabs.
  for (int i = 0; i <= VectorQueueReader::kMaxDepth; ++i) text += std::string(std::size_t(i), '\t') + "VectorQueue\n";
  VectorQueue q;
  EXPECT_EQ(readInto(q, text), 1);
}

TEST(QueueTextForm, TextValuesRoundTrip) {
  // A raw line feed would end the line and spaces would split the value, while the literal \s must
  // not come back as a space.
  const std::string tricky = "Line one\nLine  two\twith \\ and \\s end ";
  EXPECT_EQ(ParamTuple::unescapeText(ParamTuple::escapeText(tricky)), tricky);
  EXPECT_EQ(ParamTuple::escapeText("a b"), "a\\sb");
  EXPECT_EQ(ParamTuple::unescapeText("C:\\x\\"), "C:\\x\\");  // unknown escapes stay

  VectorQueue q;
  q.insert(std::make_shared<SetFontFace>("Times New Roman"), -1);
  q.insert(std::make_shared<SetFontPitchAndFamily>(34), -1);
  const std::string text = textOf(q);
  EXPECT_EQ(text, "SetFontFace face Times\\sNew\\sRoman \nSetFontPitchAndFamily pitch_and_family 34 \n");
  auto back = queueFromText(text);
  EXPECT_EQ(static_cast<SetFontFace*>(back->command(0).get())->getValue(), "Times New Roman");
  EXPECT_EQ(textOf(*back), text);
  // The single byte E9 is not valid UTF-8 here; it is taken as code page 1252 and comes back as
  // the two bytes of é.
  auto cp1252 = queueFromText("SetFontFace face Caf\xE9 \n");
  EXPECT_EQ(static_cast<SetFontFace*>(cp1252->command(0).get())->getValue(), "Caf\xC3\xA9");

  ParamMap map;
  VectorQueueReader::paramStrToMap(" x 0.500000 y 0.000000 text A B ", map);
  // The text parameter runs on past its inner space, but the space that ends the line is dropped.
  EXPECT_EQ(map["text"].value, "A B");
  EXPECT_EQ(map["x"].value, "0.500000");
}

TEST(QueueTextForm, EveryCommandRoundTripsAndReadsBackItsValues) {
  VectorQueue q;
  // The order matters: the checks below pick the italic command by index 19 and the blending queue
  // by index 26.
  for (VectorCommandPtr c : std::initializer_list<VectorCommandPtr>{
           std::make_shared<MoveTo>(1, 2), std::make_shared<LineTo>(-3, 4.5),
           std::make_shared<CurveTo>(1, 2, 3, 4, 5, 6), std::make_shared<ClosePath>(), std::make_shared<ClearPath>(),
           std::make_shared<Fill>(), std::make_shared<Stroke>(), std::make_shared<Clip>(4),
           std::make_shared<SetRGB>(0.5, 0.25, 1), std::make_shared<SetARGB>(0.5, 1, 0, 0),
           std::make_shared<SetCMYK>(0, 1, 1, 0), std::make_shared<SetLineWidth>(0.01),
           std::make_shared<SetLineStyle>(2), std::make_shared<SetLineCap>(1), std::make_shared<SetLineJoin>(2),
           std::make_shared<SetMiterLimit>(0.1), std::make_shared<SetFontHeight>(9),
           std::make_shared<SetFontWidth>(4), std::make_shared<SetFontWeight>(700),
           std::make_shared<SetFontItalic>(0.5), std::make_shared<SetFontUnderline>(0),
           std::make_shared<SetFontStrikeOut>(1), std::make_shared<SetFontEscapement>(45),
           std::make_shared<SetFontOrientation>(-90), std::make_shared<LinearGradientFill>(0, 0, 1, 0),
           std::make_shared<RadialGradientFill>(0.5, 0.5, 0.2, 0.3), std::make_shared<VectorQueue>(ROP_ADD, 0.5f)})
    q.insert(c, -1);
  const std::string text = textOf(q);
  auto back = queueFromText(text);
  ASSERT_EQ(back->num_commands(), q.num_commands());
  for (int i = 0; i < q.num_commands(); ++i) EXPECT_EQ(back->command(i)->type(), q.command(i)->type()) << i;
  EXPECT_EQ(textOf(*back), text);
  // Italic went in as 0.5 and comes back as 1. Both queues give the same text, so the value was
  // already reduced when written.
  EXPECT_DOUBLE_EQ(static_cast<SetFontItalic*>(back->command(19).get())->getValue(), 1.0);  // a truth value
  VectorQueue* blended = back->command(26)->asQueue();
  EXPECT_EQ(blended->getRop(), ROP_ADD);
  EXPECT_FLOAT_EQ(blended->getOpacity(), 0.5f);
}

TEST(QueueTextForm, PlainQueuesStayBareAndBlendingQueuesCarryTheirBlend) {
  VectorQueue q;
  q.insert(std::make_shared<VectorQueue>(), -1);
  q.insert(std::make_shared<VectorQueue>(ROP_MULTIPLY, 0.25f), -1);
  // The blend mode is written as a number in the same six-decimal form as other values.
  EXPECT_EQ(textOf(q), "VectorQueue\nVectorQueue rop 3.000000 opacity 0.250000 \n");
  auto back = queueFromText(textOf(q));
  EXPECT_EQ(back->command(0)->asQueue()->getRop(), ROP_COPY);
  EXPECT_EQ(back->command(1)->asQueue()->getRop(), ROP_MULTIPLY);
  EXPECT_TRUE(back->hasChildWithComplexRop());
}
