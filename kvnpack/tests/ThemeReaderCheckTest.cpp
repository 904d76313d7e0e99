// Theme packages checked by the theme reader: a theme file comes out of a
// package only when the reader reads it as a theme.
#include "kvnpack/ThemeReaderCheck.h"

#include <gtest/gtest.h>

#include "kvnlib/themes/CTheme.h"
#include "kvnpack/tests/PackTestSupport.h"
#include "testsupport/LibraryFixture.h"

using namespace kvnpack;
using namespace packtest;

namespace {

class ThemeReaderCheckTest : public kvn::test::LibraryFixture {
 protected:
  kvn::test::ScratchFolder scratch{"thmcheck"};
  fs::path root = scratch.path();

  // Saves a freshly built CTheme and hands back the file's bytes. Each call rewrites the same
  // written.thm4, and the package test compares the results of two calls, so two untouched themes
  // have to be written byte for byte alike.
  std::string ThemeBytes() {
    const fs::path path = root / "written.thm4";
    CTheme theme;
    std::string error;
    EXPECT_GT(theme.Write(path.string(), nullptr, error), 0) << error;
    return ReadFile(path);
  }
};

}  // namespace

TEST_F(ThemeReaderCheckTest, OnlyWhatTheThemeReaderReadsIsATheme) {
  const std::string theme = ThemeBytes();
  // Keeps the cut cases meaningful: above 64 bytes, the half cut keeps at least 32 bytes and so
  // reaches further into the file than the 20-byte one.
  ASSERT_GT(theme.size(), 64u);
  ThemeReaderCheck check;
  // Starts non-empty so that the check after the call shows that success clears the reason.
  std::string why = "unchanged";
  EXPECT_TRUE(check.IsThemeFile(theme, why));
  EXPECT_EQ(why, "");
  struct Case {
    const char* name;
    std::string bytes;
  } bad[] = {
      {"empty", ""},
      {"text", "theme flag"},
      {"cut in its header", theme.substr(0, 20)},
      {"cut in its body", theme.substr(0, theme.size() / 2)},
  };
  for (const Case& c : bad) {
    EXPECT_FALSE(check.IsThemeFile(c.bytes, why)) << c.name;
    EXPECT_FALSE(why.empty()) << c.name;
  }
}

TEST_F(ThemeReaderCheckTest, APackageGivesUpOnlyARealTheme) {
  const fs::path package = root / "themes.thms";
  // The comment counts one theme for both types, so the refusal of Flag below has to come from the
  // reader and not from the listing.
  MakeArchive(package, {{"Flag_0.thm4", "not a theme"}, {"Bar_0.thm4", ThemeBytes()}}, "THMP:1:1;Bar:1;Flag:1");
  ThemeReaderCheck check;
  CThmPackage un;
  un.SetThemeFileCheck(&check);
  const fs::path target = root / "chosen.thm4";
  WriteFile(target, "old theme");
  std::string error;
  EXPECT_NE(un.UnPack(package.c_str(), target.c_str(), {"Flag"}, 0, error), 0);
  // The refused bytes must not have reached the target, so the check has to come before the target
  // is replaced.
  EXPECT_EQ(ReadFile(target), "old theme");
  ASSERT_EQ(un.UnPack(package.c_str(), target.c_str(), {"Bar"}, 0, error), 0) << error;
  EXPECT_EQ(ReadFile(target), ThemeBytes());
}
