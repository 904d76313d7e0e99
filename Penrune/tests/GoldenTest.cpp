// Every golden queue reads, writes back byte for byte, and renders as its
// approved picture.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "Penrune/BmpPainter.h"
#include "Penrune/CGdiPlus.h"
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

INSTANTIATE_TEST_SUITE_P(Queues, Golden, testing::ValuesIn(goldenNames()),
                         [](const testing::TestParamInfo<std::string>& i) { return i.param; });

TEST(GoldenSet, CoversTheRequiredScenes) {
  const auto names = goldenNames();
  for (const char* needed : {"paths", "curves", "dashes", "clips", "colours", "blend", "gradients"})
    EXPECT_NE(std::find(names.begin(), names.end(), needed), names.end()) << needed;
}
