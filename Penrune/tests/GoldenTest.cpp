// Every golden queue reads, writes back byte for byte, and renders as its
// approved picture.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "Penrune/BmpPainter.h"
#include "Penrune/CGdiPlus.h"
#include "BandPainting.h"
#include "TestSupport.h"
#include "testsupport/GoldenImage.h"

using namespace Penrune;
namespace fs = std::filesystem;

namespace {

// A channel may differ by this much; at most this share of pixels may differ.
constexpr kvn::test::ImageTolerance kTolerance{8, 0.002};

fs::path goldenDir() { return fs::path(KVN_TEST_DATA_DIR) / "golden"; }

std::string readFile(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

std::vector<std::string> goldenNames() {
  std::vector<std::string> names;
  for (const auto& e : fs::directory_iterator(goldenDir()))
    if (e.path().extension() == ".txt") names.push_back(e.path().stem().string());
  std::sort(names.begin(), names.end());
  return names;
}

class Golden : public testing::TestWithParam<std::string> {};

}  // namespace

TEST_P(Golden, TextRoundTripsByteForByte) {
  const std::string original = readFile(goldenDir() / (GetParam() + ".txt"));
  auto q = penrune_test::queueFromText(original);
  const std::string once = penrune_test::textOf(*q);
  EXPECT_EQ(once, original);  // the files are kept in the written form
  auto again = penrune_test::queueFromText(once);
  EXPECT_EQ(penrune_test::textOf(*again), once);
}

TEST_P(Golden, RendersAsApproved) {
  auto q = penrune_test::queueFromText(readFile(goldenDir() / (GetParam() + ".txt")));
  std::unique_ptr<kvn::gdi::Bitmap> bmp;
  BmpPainter painter(*q);
  ASSERT_EQ(painter.draw(bmp, CTRect<double>()), 1);
  EXPECT_TRUE(kvn::test::MatchesGoldenImage(*bmp, (goldenDir() / (GetParam() + ".png")).string(), kTolerance));
}

// A tall picture is painted band by band; every band's pixels are those of
// the whole picture, whatever the band's height.
TEST_P(Golden, PaintsInBandsAsWhole) {
  auto q = penrune_test::queueFromText(readFile(goldenDir() / (GetParam() + ".txt")));
  penrune_test::ExpectBandsPaintAsWhole(*q);
}

INSTANTIATE_TEST_SUITE_P(Queues, Golden, testing::ValuesIn(goldenNames()),
                         [](const testing::TestParamInfo<std::string>& i) { return i.param; });

// Path gradients and image fills depend on the area being painted: a
// queue with one is painted whole; every other queue in bands.
TEST(GoldenSet, PaintsInBandsUnlessAreaDependentFillsAreUsed) {
  for (const auto& name : goldenNames()) {
    auto q = penrune_test::queueFromText(readFile(goldenDir() / (name + ".txt")));
    EXPECT_EQ(BmpPainter::paintsInBands(*q), name != "gradients") << name;
  }
  auto nested = penrune_test::queueFromText(
      "MoveTo x 0 y 0 \nLineTo x 1 y 1 \nStroke \nVectorQueue rop 0 opacity 1 \n\tVectorQueue rop 0 opacity 1 \n"
      "\t\tMoveTo x 0 y 0 \n\t\tLineTo x 1 y 0 \n\t\tLineTo x 1 y 1 \n\t\tClosePath \n"
      "\t\tImageFill left 0 top 0 right 1 bottom 1 width 0 height 0 bicubic false maintain_aspect false \n");
  EXPECT_FALSE(BmpPainter::paintsInBands(*nested));
}

TEST(GoldenSet, CoversTheRequiredScenes) {
  const auto names = goldenNames();
  for (const char* needed : {"paths", "curves", "dashes", "clips", "colours", "blend", "gradients"})
    EXPECT_NE(std::find(names.begin(), names.end(), needed), names.end()) << needed;
}
