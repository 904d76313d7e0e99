// The row of attachment icons: layout (right edges, gaps, left alignment),
// hit tests, minimum sizes, pictures that failed to load, flat pictures,
// the drawing (text form and picture) and the journal image.
#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <sstream>
#include <string>

#include "Penrune/BmpPainter.h"
#include "Penrune/PathCommands.h"
#include "Penrune/VectorQueue.h"
#include "Penrune/VectorQueueWriter.h"
#include "kvnlib/datafile/KvnLibInterface.h"
#include "kvnlib/model/CGDocList.h"
#include "kvnlib/primitives/CDeviceVector.h"
#include "testsupport/GoldenImage.h"
#include "testsupport/GoldenText.h"
#include "testsupport/LibraryFixture.h"
#include "testsupport/ScratchFolder.h"

namespace {

// Exercises CGDocList through two kinds of state: pictures, loaded by static calls and shared
// between rows, and a row's own shown flags, outer rectangle and icon rectangles. A kind is
// visible once it is shown in the row and its picture is loaded. The icon rectangles come from
// LayoutImages, so a test lays the row out before reading them or hitting a point, while asVector
// is called without that step and yields the drawing. Since tests replace or unload pictures, the
// fixture loads the standard set before and after a test.
std::string IconRowData(const std::string& name) { return std::string(KVN_TEST_DATA_DIR) + "/" + name; }

std::string IconRowQueueText(Penrune::VectorQueue& queue) {
  std::ostringstream out;
  Penrune::VectorQueueWriter writer;
  writer.init(&queue);
  writer.write(out);
  return out.str();
}

class IconRows : public kvn::test::LibraryFixture {
 protected:
  void SetUp() override {
    LibraryFixture::SetUp();
    // Later layouts and command counts rest on all six pictures, so a test stops here if one is
    // missing.
    ASSERT_EQ(CGDocList::LoadImages(CGDocList::StandardIconFiles(CGDocList::InstalledIconFolder())), 6);
  }
  // The pictures belong to the class, not to a row, so a test that swapped or unloaded some must
  // not leave that to the next one.
  void TearDown() override {
    CGDocList::LoadImages(CGDocList::StandardIconFiles(CGDocList::InstalledIconFolder()));
    LibraryFixture::TearDown();
  }
  static CGDocList Row(std::initializer_list<CGDocList::DOC_TYPE> kinds, CTRect<double> r) {
    CGDocList row;
    row.SetRect(r.left, r.top, r.right, r.bottom);
    for (auto k : kinds) row.SetVisible(k, true);
    return row;
  }
};

}  // namespace

TEST_F(IconRows, ThreeIconsStandRightAlignedOrLeftAligned) {
  CGDocList row = Row({CGDocList::DOC_DOCUMENT, CGDocList::DOC_MOVIE, CGDocList::DOC_URL}, {0, 0, 2, 0.3});
  // Icons are 0.25 wide, with a gap of 1/48 between them and at the row's ends. From the right
  // that gives 2 - 1/48 = 1.9791667, then 1.9791667 - 0.25 - 1/48 = 1.7083333, then 1.4375.
  row.LayoutImages(DIR_RIGHT);
  // Highest kind rightmost.
  struct Case {
    CGDocList::DOC_TYPE kind;
    double right;
  } cases[] = {{CGDocList::DOC_URL, 1.9791666666666667},
               {CGDocList::DOC_MOVIE, 1.7083333333333333},
               {CGDocList::DOC_DOCUMENT, 1.4375}};
  for (const Case& c : cases) {
    const CTRect<double>& r = row.IconRect(c.kind);
    EXPECT_NEAR(r.right, c.right, 1e-12) << c.kind;
    EXPECT_NEAR(r.Width(), 0.25, 1e-12) << c.kind;
    // The same gap is kept above and below: 0.3 - 1/48 = 0.2791667.
    EXPECT_NEAR(r.top, 0.0208333333333333, 1e-12);
    EXPECT_NEAR(r.bottom, 0.2791666666666667, 1e-12);
  }
  EXPECT_EQ(row.IconRect(CGDocList::DOC_MAIL).Width(), 0);

  // A second layout replaces the first. The icons keep their order: DOC_DOCUMENT starts at 1/48,
  // DOC_MOVIE at 0.2916667, and DOC_URL ends at 0.8125.
  row.LayoutImages(DIR_LEFT);
  EXPECT_NEAR(row.IconRect(CGDocList::DOC_DOCUMENT).left, 1.0 / 48, 1e-12);
  EXPECT_NEAR(row.IconRect(CGDocList::DOC_MOVIE).left, 1.0 / 48 + (0.25 + 1.0 / 48), 1e-12);
  EXPECT_NEAR(row.IconRect(CGDocList::DOC_URL).right, 1.0 / 48 + 2 * (0.25 + 1.0 / 48) + 0.25, 1e-12);
  EXPECT_NEAR(row.IconRect(CGDocList::DOC_URL).left - row.IconRect(CGDocList::DOC_DOCUMENT).left, 2 * (0.25 + 1.0 / 48), 1e-12);
}

TEST_F(IconRows, SizesHitsAndNames) {
  CGDocList row = Row({CGDocList::DOC_MAIL, CGDocList::DOC_SOUND}, {1, 1, 3, 1.3});
  EXPECT_EQ(row.NumVisible(), 2);
  // Two icons and three gaps: 2 * 0.25 + 3/48 = 0.5625. An empty row needs no width, yet still
  // answers the height of two gaps.
  EXPECT_NEAR(row.GetMinWidth(0.3), 0.5625, 1e-12);
  EXPECT_NEAR(row.GetMinHeight(0.3), 0.25 + 1.0 / 24, 1e-12);
  CGDocList empty;
  EXPECT_EQ(empty.GetMinWidth(1), 0);
  EXPECT_NEAR(empty.GetMinHeight(1), 1.0 / 24, 1e-12);

  row.LayoutImages(DIR_RIGHT);
  const CTRect<double> sound = row.IconRect(CGDocList::DOC_SOUND);
  // A rectangle holds its left and top edges but not its right and bottom ones. Sound spans
  // 2.7291667 to 2.9791667 and mail ends at 2.7083333, so 0.1 left of sound crosses the gap and
  // lands in mail.
  struct Case {
    const char* what;
    CTPoint<double> p;
    CGDocList::DOC_TYPE kind;
  } cases[] = {
      {"left edge is in", {sound.left, sound.top}, CGDocList::DOC_SOUND},
      {"right edge is out", {sound.right, sound.top + 0.1}, CGDocList::DOC_UNKNOWN},
      {"bottom edge is out", {sound.left + 0.1, sound.bottom}, CGDocList::DOC_UNKNOWN},
      {"the other icon", {sound.left - 0.1, sound.top + 0.1}, CGDocList::DOC_MAIL},
      {"outside the row", {0, 0}, CGDocList::DOC_UNKNOWN},
  };
  for (const Case& c : cases) EXPECT_EQ(row.PointToDocType(c.p), c.kind) << c.what;

  EXPECT_EQ(CGDocList::StringToDocType("picture"), CGDocList::DOC_PICTURE);
  EXPECT_EQ(CGDocList::StringToDocType("Pictures"), CGDocList::DOC_UNKNOWN);
}

TEST_F(IconRows, PicturesThatFailedOrAreFlatTakeNoSpaceOrAreGuarded) {
  kvn::test::ScratchFolder scratch("icons");
  // A failed picture: the kind is shown but never visible.
  EXPECT_FALSE(CGDocList::LoadImage(CGDocList::DOC_MAIL, scratch.file("missing.eps").c_str()));
  CGDocList row = Row({CGDocList::DOC_MAIL}, {0, 0, 2, 0.3});
  EXPECT_TRUE(row.IsShown(CGDocList::DOC_MAIL));
  // SetUp had loaded a mail picture, so the failed load must also have dropped the old one.
  EXPECT_FALSE(row.IsVisible(CGDocList::DOC_MAIL));
  EXPECT_EQ(row.GetMinWidth(0.3), 0);
  // With nothing to draw the answer is null, not an empty queue.
  EXPECT_EQ(row.asVector(DIR_RIGHT), nullptr);

  // A flat picture (a horizontal line) scales by its width; a single point
  // has no size and is left out instead of dividing by zero.
  const std::string flat = scratch.file("flat.eps");
  // The unnamed stream closes at the end of this statement, so the file is complete before
  // LoadImage reads it.
  std::ofstream(flat) << "%%EndPageSetup\n0 5 mo\n40 5 li\n@\n%%EndPageContent\n";
  const std::string dot = scratch.file("dot.eps");
  std::ofstream(dot) << "%%EndPageSetup\n3 3 mo\n3 3 li\n@\n%%EndPageContent\n";
  ASSERT_TRUE(CGDocList::LoadImage(CGDocList::DOC_MOVIE, flat.c_str()));
  ASSERT_TRUE(CGDocList::LoadImage(CGDocList::DOC_SOUND, dot.c_str()));
  CGDocList two = Row({CGDocList::DOC_MOVIE, CGDocList::DOC_SOUND}, {0, 0, 2, 0.3});
  auto q = two.asVector(DIR_RIGHT);
  ASSERT_NE(q, nullptr);
  // The point loaded without error but is left out of the drawing, so two shown kinds give one
  // command. The line's 40 units are scaled to the icon width of 0.25.
  ASSERT_EQ(q->num_commands(), 1);
  q->clearCaches();
  EXPECT_NEAR(q->bounds().Width(), 0.25, 1e-9);
  EXPECT_NEAR(q->bounds().Height(), 0, 1e-9);
}

TEST_F(IconRows, AllSixDrawnAsApproved) {
  CGDocList row = Row({CGDocList::DOC_DOCUMENT, CGDocList::DOC_MAIL, CGDocList::DOC_MOVIE, CGDocList::DOC_PICTURE,
                       CGDocList::DOC_SOUND, CGDocList::DOC_URL},
                      {0.1, 0.1, 1.9, 0.45});
  auto q = row.asVector(DIR_LEFT);
  ASSERT_NE(q, nullptr);
  EXPECT_EQ(q->num_commands(), 6);
  EXPECT_TRUE(kvn::test::MatchesGoldenText(IconRowQueueText(*q), IconRowData("pics/icon_row.txt")));
  std::unique_ptr<kvn::gdi::Bitmap> bmp;
  Penrune::BmpPainter painter(*q);
  // The bitmap covers the row's rectangle with a margin of 0.1 on all four sides.
  ASSERT_EQ(painter.draw(bmp, CTRect<double>(0, 0, 2.0, 0.55)), 1);
  EXPECT_TRUE(kvn::test::MatchesGoldenImage(*bmp, IconRowData("pics/icon_row.png"), {8, 0.002}));
}

TEST_F(IconRows, StartUpLoadsTheIcons) {
  CGDocList::UnloadImages();
  CGDocList row = Row({CGDocList::DOC_PICTURE}, {0, 0, 1, 0.3});
  // The row is not changed after this, so the later check shows that visibility is looked up in
  // the shared pictures at the time of the call.
  EXPECT_FALSE(row.IsAnyVisible());
  ShutDown();  // the count may stand above zero from another test
  StartUp(Scratch().path().c_str());
  EXPECT_TRUE(row.IsAnyVisible());
  ShutDown();
}

TEST_F(IconRows, JournalRoundTrip) {
  CGDocList row = Row({CGDocList::DOC_MAIL, CGDocList::DOC_URL}, {0.5, 1, 2.5, 1.3});
  row.LayoutImages(DIR_RIGHT);
  row.jstartTransaction();
  ASSERT_TRUE(row.jwrite(JOURNAL_OPERATIONS::ChangeAfter));
  CGDocList read;
  ASSERT_TRUE(read.rewind());
  JOURNAL_OPERATIONS op;
  std::uint16_t type;
  ASSERT_TRUE(read.startRead(op, type));
  ASSERT_TRUE(read.jread(op));
  for (int k = 0; k < CGDocList::kKinds; ++k) {
    EXPECT_EQ(read.IsShown(k), row.IsShown(k)) << k;
    // Compared exactly, and for hidden kinds too: the record must return the coordinates without
    // rounding.
    EXPECT_EQ(read.IconRect(k).left, row.IconRect(k).left) << k;
    EXPECT_EQ(read.IconRect(k).bottom, row.IconRect(k).bottom) << k;
  }
  EXPECT_EQ(read.right, 2.5);
}

// A row without a shown icon holds no rectangles, yet writes and reads the
// six of its record as a row with them does; a copy keeps its own
// rectangles when the original is laid out again.
TEST_F(IconRows, RectanglesAreHeldOnlyWhileAnIconIsLaidOut) {
  CGDocList row = Row({CGDocList::DOC_SOUND}, {0, 0, 2, 0.3});
  row.LayoutImages(DIR_RIGHT);
  const CGDocList copy(row);
  row.SetVisible(CGDocList::DOC_SOUND, false);
  row.LayoutImages(DIR_RIGHT);
  for (int k = 0; k < CGDocList::kKinds; ++k) EXPECT_EQ(row.IconRect(k).Width(), 0) << k;
  EXPECT_NEAR(copy.IconRect(CGDocList::DOC_SOUND).Width(), 0.25, 1e-12);

  // Records written by a row with icons and by one without, read back.
  for (const CGDocList* source : {&copy, static_cast<const CGDocList*>(&row)}) {
    // The sources are const, so the journal calls run on a copy.
    CGDocList original(*source);
    original.jstartTransaction();
    ASSERT_TRUE(original.jwrite(JOURNAL_OPERATIONS::ChangeAfter));
    CGDocList read;
    ASSERT_TRUE(read.rewind());
    JOURNAL_OPERATIONS op;
    std::uint16_t type;
    ASSERT_TRUE(read.startRead(op, type));
    ASSERT_TRUE(read.jread(op));
    for (int k = 0; k < CGDocList::kKinds; ++k) {
      const CTRect<double>& a = read.IconRect(k);
      const CTRect<double>& b = source->IconRect(k);
      // Comparing bytes tells even 0.0 from -0.0, which a comparison of values would not.
      EXPECT_EQ(std::memcmp(&a, &b, sizeof a), 0) << k;
    }
  }
}
