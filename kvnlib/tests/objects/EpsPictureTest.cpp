// Vector pictures read from EPS text: the drawing subset line by line, the
// lines that must be ignored or refused, the limits, the sources (memory,
// file, resource), and the library's six icon files.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <fstream>
#include <sstream>
#include <string>

#include "Penrune/VectorQueue.h"
#include "Penrune/VectorQueueWriter.h"
#include "kvnlib/primitives/CDeviceVector.h"
#include "kvnlib/model/CGDocList.h"
#include "platform/win/ResourceModule.h"
#include "testsupport/GoldenText.h"
#include "testsupport/ScratchFolder.h"

namespace {

// Tests how CDeviceVector turns EPS text into a queue of drawing commands. Most cases wrap a few
// drawing lines in page markers, parse them from memory and compare the resulting command names as
// one newline-separated string. Where values matter, the queue is written out as text or its
// bounds are read. Further tests load from a file or a resource, check what a failed load leaves
// behind, and compare the installed icons with stored text.
std::string Data(const std::string& name) { return std::string(KVN_TEST_DATA_DIR) + "/" + name; }

// VectorQueueWriter.init gets a pointer to a non-const queue, so a local copy is written instead
// of the caller's const one. The copy is declared before the writer and so outlives it.
std::string Text(const Penrune::VectorQueue& queue) {
  Penrune::VectorQueue copy(queue);
  std::ostringstream out;
  Penrune::VectorQueueWriter writer;
  writer.init(&copy);
  writer.write(out);
  return out.str();
}

// The commands' names, one a line, without their values.
std::string Names(const Penrune::VectorQueue& queue) {
  std::string names;
  for (int i = 0; i < queue.num_commands(); ++i) names += queue.command(i)->commandNameAsStr() + "\n";
  return names;
}

// A result of 0 is expected even when no line draws: a refused line is not a failed parse. A wrong
// result is recorded without stopping, so the names are still returned for comparison.
std::string Parse(const std::string& eps, CDeviceVector& picture) {
  EXPECT_EQ(picture.CreateFromEPS(reinterpret_cast<const unsigned char*>(eps.data()), eps.size()), 0);
  return Names(picture.queue());
}

// The body must end with a line end, or its last line would run into the closing marker.
std::string Page(const std::string& body) { return "%!PS-Adobe-3.0 EPSF-3.0\n%%EndPageSetup\n" + body + "%%EndPageContent\n"; }

}  // namespace

// The three input points and cp give four commands, and the single f gives two more, Fill and then
// ClearPath.
TEST(EpsPictures, ASquareGivesItsPathFillAndBounds) {
  CDeviceVector picture;
  EXPECT_EQ(Parse(Page("37 37 mo\n37 110 li\n110 110 li\ncp\nf\n"), picture),
            "MoveTo\nLineTo\nLineTo\nClosePath\nFill\nClearPath\n");
  Penrune::VectorQueue q(picture.queue());
  const CTRect<double> b = q.bounds();
  EXPECT_EQ(b.left, 37);
  // Top is the smaller y and bottom the larger, so y grows downwards in these bounds.
  EXPECT_EQ(b.top, 37);
  EXPECT_EQ(b.right, 110);
  EXPECT_EQ(b.bottom, 110);
  EXPECT_TRUE(picture.isVisible());
  EXPECT_NE(Text(picture.queue()).find("MoveTo x 37.000000 y 37.000000"), std::string::npos) << Text(picture.queue());
}

// The operator must stand at the very end of its line and in the right case: "mo" followed by a
// blank draws nothing, nor does "F". The NUL case passes its length, 27, because a string built
// from the bare literal would stop at the NUL and lose the junk after it.
TEST(EpsPictures, WhichLinesDraw) {
  struct Case {
    const char* what;
    std::string text;
    const char* commands;
  } cases[] = {
      {"a blank after mo", Page("37 37 mo \n"), ""},
      {"f with a blank, and F", Page("f \nF\n"), ""},
      {"stroke with CR LF line ends", "%%EndPageSetup\r\n1 2 mo\r\n3 4 li\r\n@\r\n%%EndPageContent\r\n",
       "MoveTo\nLineTo\nStroke\nClearPath\n"},
      {"line width sets a solid line", Page("1.3623 lw\n"), "SetLineWidth\nSetLineStyle\n"},
      {"a comment holding li", Page("%AI5_page clip li only\n"), ""},
      {"colours, curve, caps, joins, clip", Page("0.1 0.2 0.3 rgb\n0 0 0 1 cmyk\n1 2 3 4 5 6 cv\n1 lc\n2 lj\nclp\n"),
       "SetRGB\nSetCMYK\nCurveTo\nSetLineCap\nSetLineJoin\nClip\n"},
      {"nothing before the page set-up", "1 2 mo\n3 4 li\n%%EndPageSetup\n5 6 mo\n%%EndPageContent\n", "MoveTo\n"},
      {"nothing after the page content, even with a new set-up",
       Page("1 2 mo\n") + "3 4 li\n%%EndPageSetup\n5 6 li\n", "MoveTo\n"},
      {"no page set-up at all", "1 2 mo\n3 4 li\nf\n", ""},
      {"the last line without a line end", "%%EndPageSetup\n1 2 mo\nf", "MoveTo\nFill\nClearPath\n"},
      {"an embedded NUL ends the line", std::string("%%EndPageSetup\n1 2 mo\0junk\n", 27), "MoveTo\n"},
  };
  for (const Case& c : cases) {
    // A new picture for each case keeps commands of one case out of the next.
    CDeviceVector picture;
    EXPECT_EQ(Parse(c.text, picture), c.commands) << c.what;
  }
}

// In the first case "30 li" has one number. Were the 20 of the line before it reused, a LineTo
// would follow the MoveTo. The value 1e400 is too large for a double, so it belongs with the
// infinities.
TEST(EpsPictures, NumbersThatDoNotReadAreRefusedNotCarriedOver) {
  // A line whose numbers do not all read draws nothing: it must not reuse
  // the numbers of an earlier line.
  struct Case {
    const char* what;
    const char* body;
    const char* commands;
  } cases[] = {
      {"missing number", "10 20 mo\n30 li\n", "MoveTo\n"},
      {"words for numbers", "10 20 mo\nx y li\n", "MoveTo\n"},
      {"not a number", "nan 1 mo\n1 NAN li\n", ""},
      {"infinity", "inf 1 mo\n1 -infinity li\n1e400 2 li\n", ""},
      {"beyond the coordinate limit", "2e6 1 mo\n1 -1e7 li\n", ""},
      {"a curve short of its end point", "1 2 3 4 5 cv\n", ""},
      {"a colour short of blue", "0.5 0.5 rgb\n", ""},
      {"a plus sign and exponents read", "+1.5e1 -2E0 mo\n", "MoveTo\n"},
  };
  for (const Case& c : cases) {
    CDeviceVector picture;
    EXPECT_EQ(Parse(Page(c.body), picture), c.commands) << c.what;
  }
  // Names alone would not show changed values, so the surviving point is looked up in the written
  // text.
  CDeviceVector picture;
  Parse(Page("10 20 mo\n30 li\n"), picture);
  EXPECT_NE(Text(picture.queue()).find("x 10.000000 y 20.000000"), std::string::npos);
}

TEST(EpsPictures, SizesAreBounded) {
  // A long line is skipped; the drawing stops at the command limit; a text
  // over the size limit is refused and leaves the picture empty.
  CDeviceVector picture;
  // The first line is 2006 characters long with its blanks, so the single MoveTo comes from the
  // second line.
  EXPECT_EQ(Parse(Page(std::string(2000, ' ') + "1 2 mo\n3 4 mo\n"), picture), "MoveTo\n");

  // Each cp adds one command, so 50 lines too many must still end at exactly kMaxCommands. Parse
  // also expects 0 here: reaching the limit is not an error.
  std::string many = "%%EndPageSetup\n";
  for (int i = 0; i < CDeviceVector::kMaxCommands + 50; ++i) many += "cp\n";
  Parse(many, picture);
  EXPECT_EQ(picture.queue().num_commands(), CDeviceVector::kMaxCommands);

  // One byte over the limit, made of line ends so that no single line is long.
  const std::string huge(CDeviceVector::kMaxTextBytes + 1, '\n');
  EXPECT_EQ(picture.CreateFromEPS(reinterpret_cast<const unsigned char*>(huge.data()), huge.size()), -1);
  EXPECT_EQ(picture.queue().num_commands(), 0);
}

TEST(EpsPictures, SourcesAndCopies) {
  kvn::test::ScratchFolder scratch("eps");
  const std::string path = scratch.file("square.eps");
  // The temporary stream is destroyed at the end of this statement, which flushes and closes the
  // file before it is read.
  std::ofstream(path) << Page("0 0 mo\n10 0 li\n10 10 li\ncp\nf\n");
  CDeviceVector fromFile;
  ASSERT_EQ(fromFile.CreateFromEPS(path.c_str()), 0);
  EXPECT_EQ(fromFile.queue().num_commands(), 6);

  // A missing file, a folder or a FIFO leaves the picture as it was.
  const std::string fifo = scratch.file("pipe.eps");
  // Opening a FIFO for reading normally blocks until a writer appears, and none ever does here, so
  // a plain open would hang the test.
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  for (const std::string& bad : {scratch.file("missing.eps"), scratch.path(), fifo}) {
    EXPECT_EQ(fromFile.CreateFromEPS(bad.c_str()), -1) << bad;
    EXPECT_EQ(fromFile.queue().num_commands(), 6) << bad;
  }

  kvn::ResourceModule module;
  const std::string text = Page("1 1 mo\n2 2 li\n@\n");
  module.Add(kvn::RT_RCDATA, kvn::ResourceIdName(110), std::vector<unsigned char>(text.begin(), text.end()));
  CDeviceVector fromResource;
  ASSERT_EQ(fromResource.CreateFromEPS(&module, 110), 0);
  EXPECT_EQ(Names(fromResource.queue()), "MoveTo\nLineTo\nStroke\nClearPath\n");
  // Only id 110 was added. The failed lookup must keep the four commands already loaded, unlike
  // the oversized text, which empties the picture.
  EXPECT_EQ(fromResource.CreateFromEPS(&module, 111), -1);
  EXPECT_EQ(fromResource.queue().num_commands(), 4);

  // Copies are independent; asVector hands out a copy to move.
  CDeviceVector copy(fromResource);
  copy.Clear();
  EXPECT_FALSE(copy.isVisible());
  EXPECT_TRUE(fromResource.isVisible());
  auto moved = fromResource.asVector();
  // Moving by 100 takes the first point from x 1 to x 101, so finding "x 101" in the original
  // would mean the two share their commands.
  moved->translate(100, 100);
  EXPECT_EQ(Text(fromResource.queue()).find("x 101"), std::string::npos);
  copy = fromResource;
  EXPECT_EQ(copy.queue().num_commands(), 4);
}

TEST(EpsPictures, TheLibraryIconsParse) {
  const std::vector<std::string> files = CGDocList::StandardIconFiles(CGDocList::InstalledIconFolder());
  // The loop below indexes names by file position, so a different count must stop the test here,
  // and the files must come in the same order as names.
  ASSERT_EQ(files.size(), 6u);
  const char* names[] = {"document", "mail", "movie", "picture", "sound", "url"};
  for (std::size_t i = 0; i < files.size(); ++i) {
    CDeviceVector picture;
    ASSERT_EQ(picture.CreateFromEPS(files[i].c_str()), 0) << files[i];
    EXPECT_TRUE(picture.isVisible()) << files[i];
    Penrune::VectorQueue q(picture.queue());
    const CTRect<double> b = q.bounds();
    // Drawn on a 32-point page.
    EXPECT_GE(b.left, 0) << files[i];
    EXPECT_GE(b.top, 0) << files[i];
    EXPECT_LE(b.right, 32) << files[i];
    EXPECT_LE(b.bottom, 32) << files[i];
    EXPECT_TRUE(kvn::test::MatchesGoldenText(Text(picture.queue()), Data(std::string("pics/icon_") + names[i] + ".txt")));
  }
}
