/*
 * Checks the golden picture comparison from both sides: which differences pass, and what a failure
 * or an approval leaves on disk. The fixture saves a known picture as the golden in a scratch
 * folder with approval switched off; the tests then alter a fresh copy by an exact number of
 * pixels and compare. Tests about approval set the variable again in a narrower scope, so the
 * earlier state returns when that scope ends.
 */
#include "testsupport/GoldenImage.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <vector>

#include "ScopedEnvironment.h"
#include "platform/gdiplus/ImageCodecs.h"
#include "platform/gdiplus/ImageDecoder.h"
#include "testsupport/GoldenFiles.h"
#include "testsupport/ScratchFolder.h"

using kvn::gdi::Bitmap;
using kvn::gdi::Color;
using kvn::gdi::PixelFormat;
using kvn::test::ImageTolerance;
using kvn::test::MatchesGoldenImage;
using kvn::test::ScratchFolder;
namespace fs = std::filesystem;

namespace {

// A 40 x 25 picture (1000 pixels): a grey ramp with a half-transparent
// blue band, so that colours and alpha both matter.
std::unique_ptr<Bitmap> Picture() {
  // The ramp runs from 0 to 39 * 6 = 234, so brightening it by 2 stays below 255 and changes each
  // ramp pixel by the full amount.
  auto b = std::make_unique<Bitmap>(40, 25, PixelFormat::ARGB32);
  for (int y = 0; y < 25; ++y)
    for (int x = 0; x < 40; ++x)
      b->SetPixel(x, y, y < 10 ? Color(255, BYTE(x * 6), BYTE(x * 6), BYTE(x * 6)) : Color(128, 20, 40, 200));
  return b;
}

// The ASSERT macros need a function returning void, and a failure leaves only this helper: the
// calling test carries on.
void SavePng(const Bitmap& b, const std::string& path) {
  std::vector<std::uint8_t> bytes;
  ASSERT_TRUE(kvn::gdi::EncodeImage(b, "image/png", {}, bytes));
  ASSERT_TRUE(kvn::test::WriteFileBytes(path, bytes));
}

std::unique_ptr<Bitmap> LoadPng(const std::string& path) { return kvn::test::LoadPicture(path); }

// Changes the first n pixels (row by row) of the picture.
void Disturb(Bitmap& b, int n, const std::function<Color(Color)>& change) {
  // Index i counts along the rows: at width 40, i = 45 is x = 5, y = 1. n must not exceed the
  // number of pixels.
  for (int i = 0; i < n; ++i) b.SetPixel(i % b.GetWidth(), i / b.GetWidth(), change(b.GetPixel(i % b.GetWidth(), i / b.GetWidth())));
}

// The sum is an int capped at 255, so a bright channel cannot wrap round: 234 + 40 gives 255, not
// 18. Alpha is kept.
Color Brighter(Color c, int by) {
  auto up = [by](BYTE v) { return BYTE(std::min(255, v + by)); };
  return Color(c.GetA(), up(c.GetR()), up(c.GetG()), up(c.GetB()));
}

class GoldenImageTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Naming the golden after the test also gives each test of this fixture its own actual and
    // diff file names.
    golden_ = scratch_.file(std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()) + ".png");
    SavePng(*Picture(), golden_);
  }
  // These outputs are placed by TestOutputPath, not through scratch_, so they are removed by hand.
  // Tests that passed have none, which is no error for fs::remove.
  void TearDown() override {
    std::error_code ignored;
    fs::remove(ActualOutput(), ignored);
    fs::remove(DiffOutput(), ignored);
  }
  std::string ActualOutput() const { return kvn::test::TestOutputPath(fs::path(golden_).stem().string() + ".actual.png"); }
  std::string DiffOutput() const { return kvn::test::TestOutputPath(fs::path(golden_).stem().string() + ".diff.png"); }

  // Members are built before SetUp runs, so approval is already off when the golden is first used,
  // even if the whole run was started with it on.
  ScopedEnvironment noApproval_{"KVN_APPROVE_GOLDENS", nullptr};
  ScratchFolder scratch_;
  std::string golden_;
};

}  // namespace

TEST_F(GoldenImageTest, ToleranceAndCapDecide) {
  struct Case {
    const char* what;
    int pixels;
    std::function<Color(Color)> change;
    ImageTolerance tol;
    bool matches;
  };
  // Of 1000 pixels a cap of 0.001 lets 1 differ and 0.002 lets 2. An empty tolerance takes the
  // defaults, under which a step of 2 passes and a step of 40 counts as a difference. A null
  // change leaves the picture untouched.
  const Case cases[] = {
      {"identical", 0, nullptr, {}, true},
      {"every pixel within the channel tolerance", 1000, [](Color c) { return Brighter(c, 2); }, {}, true},
      {"one pixel beyond it, at the cap of 1", 1, [](Color c) { return Brighter(c, 40); }, {}, true},
      {"two pixels beyond it, over the cap", 2, [](Color c) { return Brighter(c, 40); }, {}, false},
      {"a wider tolerance takes them", 2, [](Color c) { return Brighter(c, 40); }, {40, 0.001}, true},
      {"a larger cap takes them", 2, [](Color c) { return Brighter(c, 40); }, {2, 0.002}, true},
      {"no pixel may differ at a cap of 0", 1, [](Color c) { return Brighter(c, 3); }, {2, 0.0}, false},
      {"alpha alone differs",
       30,
       [](Color c) { return Color(BYTE(c.GetA() - 60), c.GetR(), c.GetG(), c.GetB()); },
       {},
       false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // A fresh picture for each case, so that changes do not add up.
    auto made = Picture();
    if (c.change) Disturb(*made, c.pixels, c.change);
    EXPECT_EQ(bool(MatchesGoldenImage(*made, golden_, c.tol)), c.matches);
  }
}

TEST_F(GoldenImageTest, ColoursOfTransparentPixelsDoNotCount) {
  auto golden = std::make_unique<Bitmap>(10, 10, PixelFormat::ARGB32);  // all transparent
  SavePng(*golden, golden_);
  Bitmap made(10, 10, PixelFormat::ARGB32);
  // At alpha 1 full red weighs no more than 1 once premultiplied, and alpha itself is off by 1.
  // Both fit a tolerance of 2, although the plain red values are 255 apart; with a cap of 0 every
  // pixel has to pass.
  made.Clear(Color(1, 255, 0, 0));  // red, but as good as invisible
  EXPECT_TRUE(MatchesGoldenImage(made, golden_, {2, 0.0}));
}

TEST_F(GoldenImageTest, MismatchLeavesThePictureMadeAndADifferencePicture) {
  auto made = Picture();
  // Covers row 0 and the first 10 pixels of row 1. Even at x = 39, where the result is capped, the
  // ramp goes from 234 to 255, so all 50 count as different.
  Disturb(*made, 50, [](Color c) { return Brighter(c, 90); });
  const auto result = MatchesGoldenImage(*made, golden_);
  ASSERT_FALSE(result);
  EXPECT_NE(std::string(result.message()).find("50 of 1000 pixels"), std::string::npos) << result.message();
  EXPECT_NE(std::string(result.message()).find(DiffOutput()), std::string::npos) << result.message();

  const auto actual = LoadPng(ActualOutput());
  ASSERT_TRUE(actual);
  EXPECT_TRUE(MatchesGoldenImage(*actual, ActualOutput(), {0, 0.0})) << "the picture made, as it was";
  const auto diff = LoadPng(DiffOutput());
  ASSERT_TRUE(diff);
  ASSERT_EQ(diff->GetWidth(), 40);
  EXPECT_EQ(diff->GetPixel(0, 0).GetValue(), Color(255, 0, 0).GetValue()) << "a differing pixel is red";
  // The last pixel, index 999, is far beyond the 50 changed ones.
  const Color same = diff->GetPixel(39, 24);
  EXPECT_EQ(same.GetR(), same.GetG()) << "an equal pixel is grey";
  EXPECT_GE(same.GetR(), 192) << "and pale";
  const auto golden = LoadPng(golden_);
  EXPECT_TRUE(MatchesGoldenImage(*golden, golden_, {0, 0.0})) << "a failed check leaves the golden alone";
}

TEST_F(GoldenImageTest, SizeMismatchAndMissingGoldenFail) {
  Bitmap wider(41, 25, PixelFormat::ARGB32);
  auto result = MatchesGoldenImage(wider, golden_);
  EXPECT_FALSE(result);
  EXPECT_NE(std::string(result.message()).find("40x25"), std::string::npos) << result.message();
  EXPECT_TRUE(fs::exists(ActualOutput()));

  const std::string missing = scratch_.file("missing.png");
  result = MatchesGoldenImage(*Picture(), missing);
  EXPECT_FALSE(result);
  EXPECT_FALSE(fs::exists(missing)) << "only approval writes a golden";
  // This output is named after the missing golden, not after the test, so TearDown would not find
  // it.
  std::error_code ignored;
  fs::remove(kvn::test::TestOutputPath("missing.actual.png"), ignored);
}

TEST_F(GoldenImageTest, ApprovalNeedsExactlyOne) {
  auto made = Picture();
  Disturb(*made, 100, [](Color c) { return Brighter(c, 90); });
  // Near misses of "1", among them a variable that is set but empty, which is not the same state
  // as the unset one the fixture provides.
  for (const char* value : {"0", "true", "yes", "11", " 1", ""}) {
    SCOPED_TRACE(value);
    ScopedEnvironment approve("KVN_APPROVE_GOLDENS", value);
    EXPECT_FALSE(MatchesGoldenImage(*made, golden_));
  }
  {
    // Approval ends with this block. The checks after it therefore compare for real, and pass only
    // if both files were written with the new picture.
    ScopedEnvironment approve("KVN_APPROVE_GOLDENS", "1");
    EXPECT_TRUE(MatchesGoldenImage(*made, golden_));
    const std::string fresh = scratch_.file("fresh.png");
    EXPECT_TRUE(MatchesGoldenImage(*made, fresh)) << "a missing golden is written";
    EXPECT_TRUE(fs::exists(fresh));
  }
  EXPECT_TRUE(MatchesGoldenImage(*made, golden_, {0, 0.0})) << "the golden was rewritten";
  EXPECT_TRUE(MatchesGoldenImage(*made, scratch_.file("fresh.png"), {0, 0.0}));
}

TEST_F(GoldenImageTest, ComparesAPictureFile) {
  const std::string made = scratch_.file("made.png");
  SavePng(*Picture(), made);
  EXPECT_TRUE(MatchesGoldenImage(made, golden_));
  auto other = Picture();
  // All black but still 40 x 25, so the pixels and not the size make the next comparison fail.
  other->Clear(Color(255, 0, 0, 0));
  SavePng(*other, made);
  EXPECT_FALSE(MatchesGoldenImage(made, golden_));
  EXPECT_FALSE(MatchesGoldenImage(scratch_.file("absent.png"), golden_));
}

// Two pictures in memory follow the same rule, and no approval turns a
// mismatch into a pass: negative controls rely on that.
TEST_F(GoldenImageTest, PicturesInMemoryFollowTheSameRuleWithoutApproval) {
  // Stays on for the whole test, so the mismatches expected below have to be reported in spite of
  // it.
  ScopedEnvironment approving{"KVN_APPROVE_GOLDENS", "1"};
  auto same = Picture();
  EXPECT_TRUE(kvn::test::ImagesMatch(*same, *Picture()));
  auto within = Picture();
  Disturb(*within, 1, [](Color c) { return Brighter(c, 40); });  // 1 of 1000 may differ
  EXPECT_TRUE(kvn::test::ImagesMatch(*within, *Picture()));
  auto beyond = Picture();
  Disturb(*beyond, 2, [](Color c) { return Brighter(c, 40); });
  EXPECT_FALSE(kvn::test::ImagesMatch(*beyond, *Picture()));
  // The two pixels changed by exactly 40, so this also shows that a difference equal to the
  // tolerance is still within it.
  EXPECT_TRUE(kvn::test::ImagesMatch(*beyond, *Picture(), ImageTolerance{40, 0.0}));
  Bitmap small(10, 10, PixelFormat::ARGB32);
  EXPECT_FALSE(kvn::test::ImagesMatch(small, *Picture()));
  EXPECT_FALSE(kvn::test::LoadPicture(scratch_.file("absent.png")));
}
