/*
 * Checks the comparison of a text with a golden file: the message must name the first line that
 * differs, and only the approval value "1" may write the golden. The fixture writes a three-line
 * golden into a scratch folder and clears the approval variable; each test then compares a text
 * and reads the files back.
 */
#include "testsupport/GoldenText.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "ScopedEnvironment.h"
#include "testsupport/GoldenFiles.h"
#include "testsupport/ScratchFolder.h"

using kvn::test::MatchesGoldenText;
namespace fs = std::filesystem;

namespace {

// An unreadable file yields a marker text instead of stopping, so the caller's comparison fails
// and shows it.
std::string Read(const std::string& path) {
  const auto bytes = kvn::test::ReadFileBytes(path);
  return bytes ? std::string(bytes->begin(), bytes->end()) : "<unreadable>";
}

void Write(const std::string& path, const std::string& text) {
  ASSERT_TRUE(kvn::test::WriteFileBytes(path, {text.begin(), text.end()}));
}

class GoldenTextTest : public ::testing::Test {
 protected:
  void SetUp() override {
    name_ = std::string("golden-") + ::testing::UnitTest::GetInstance()->current_test_info()->name();
    golden_ = scratch_.file(name_ + ".txt");
    Write(golden_, "first\nsecond\nthird\n");
  }
  void TearDown() override {
    std::error_code ignored;
    fs::remove(ActualOutput(), ignored);
  }
  std::string ActualOutput() const { return kvn::test::TestOutputPath(name_ + ".actual.txt"); }

  // Cleared before SetUp runs, so approval given to the whole run does not reach these tests.
  ScopedEnvironment noApproval_{"KVN_APPROVE_GOLDENS", nullptr};
  kvn::test::ScratchFolder scratch_;
  std::string name_, golden_;
};

}  // namespace

TEST_F(GoldenTextTest, NamesTheFirstDifferingLine) {
  struct Case {
    const char* made;
    const char* where;  // expected in the message; null when the text matches
  };
  const Case cases[] = {
      {"first\nsecond\nthird\n", nullptr},
      {"first\nsecond\nthird", "line 3"},  // the last line break counts
      {"first\nsecond!\nthird\n", "line 2: golden `second`, made `second!`"},
      {"", "line 1: golden `first`, made <end>"},
      {"first\nsecond\nthird\nfourth\n", "line 4: golden <end>, made `fourth`"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.made);
    const auto result = MatchesGoldenText(c.made, golden_);
    EXPECT_EQ(bool(result), c.where == nullptr);
    if (c.where != nullptr) {
      EXPECT_NE(std::string(result.message()).find(c.where), std::string::npos) << result.message();
      // Has to be read inside the loop, since the failing cases share one output file.
      EXPECT_EQ(Read(ActualOutput()), c.made) << "the text made is left for a look";
    }
  }
  EXPECT_EQ(Read(golden_), "first\nsecond\nthird\n") << "only approval writes a golden";
}

TEST_F(GoldenTextTest, MissingGoldenFailsUnlessApproved) {
  const std::string missing = scratch_.file("missing.txt");
  EXPECT_FALSE(MatchesGoldenText("text", missing));
  EXPECT_FALSE(fs::exists(missing));
  std::error_code ignored;
  fs::remove(kvn::test::TestOutputPath("missing.actual.txt"), ignored);

  // Set only after the refusal has been checked, and in force until the test ends. The text has no
  // final line break, and none may be added to the golden.
  ScopedEnvironment approve("KVN_APPROVE_GOLDENS", "1");
  EXPECT_TRUE(MatchesGoldenText("text", missing));
  EXPECT_EQ(Read(missing), "text");
}

TEST_F(GoldenTextTest, ApprovalNeedsExactlyOne) {
  // The blank in "1 " matters: the value is not trimmed before it is compared.
  for (const char* value : {"0", "TRUE", "1 ", ""}) {
    SCOPED_TRACE(value);
    ScopedEnvironment approve("KVN_APPROVE_GOLDENS", value);
    EXPECT_FALSE(MatchesGoldenText("changed\n", golden_));
  }
  ScopedEnvironment approve("KVN_APPROVE_GOLDENS", "1");
  EXPECT_TRUE(MatchesGoldenText("changed\n", golden_));
  EXPECT_EQ(Read(golden_), "changed\n");
}
