// DEFAULT_THEME may name a theme of another installation (the settings file
// is per user, the program folder per installation): whatever it names that
// cannot serve, new charts still get the program's own default theme.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "kvnlib/charts/CReportEngine.h"
#include "kvnpro/shell/AppFolders.h"
#include "kvnpro/shell/ChartThemes.h"
#include "kvnpro/tests/shell/DocumentFixture.h"

namespace {

// Marks the program's own default theme: a loaded theme whose Work category has this fill can only
// be the one SetUp wrote.
const CFillStyle kOwnThemeGreen(0x00FF00);

class DefaultThemeFallback : public kvn::test::DocumentFixture {
 protected:
  // Builds the stock theme and stores it with the marker fill as defaults.thm in the test's
  // program folder, the file the fallback is expected to find.
  void SetUp() override {
    DocumentFixture::SetUp();
    std::filesystem::create_directories(env.ProgramFolder() + "res/themes");
    CTheme theme;
    CReportEngine::BuildDefaultTheme(theme);
    const CategoryFills fills{{"Work", kOwnThemeGreen}};
    std::string error;
    ASSERT_GT(theme.Write(env.ProgramFolder() + "res/themes/defaults.thm", &fills, error), 0) << error;
  }
  // Replaces the whole settings file on each call. The temporary stream closes at the end of the
  // statement, so the text is on disk before the loader reads it.
  void StoreDefaultTheme(const std::string& path) {
    std::ofstream(kvn::shell::GetSettingsIniPath(), std::ios::trunc) << "[APP]\nVER=20\nDEFAULT_THEME=" << path << "\n";
  }
};

}  // namespace

TEST_F(DefaultThemeFallback, ThemesThatCannotServeGiveTheOwnDefault) {
  const std::string junk = m_scratch.file("junk.thm");
  std::ofstream(junk) << "not a theme";
  const std::string empty = m_scratch.file("empty.thm");
  std::ofstream{empty};
  std::filesystem::create_directories(m_scratch.file("folder.thm"));
  // Four ways to be unusable: a path outside this installation, a file with the wrong content, a
  // file of zero bytes and a folder.
  for (const std::string& stored : {std::string("/elsewhere/build/bin/res/themes/defaults.thm"), junk, empty,
                                    m_scratch.file("folder.thm")}) {
    SCOPED_TRACE(stored);
    StoreDefaultTheme(stored);
    // Cleared in each round, so the final check sees only what this stored path caused: falling
    // back must be silent.
    kvn::ClearRecordedMessages();
    CategoryFills fills;
    const std::unique_ptr<CTheme> theme = kvn::shell::LoadDefaultThemeForChart(nullptr, &fills);
    ASSERT_NE(theme, nullptr);
    EXPECT_GT(theme->Pool(1).Length(), 0);
    // Stops the test here if the category is missing, because at() would throw.
    ASSERT_EQ(fills.count("Work"), 1u);
    EXPECT_EQ(fills.at("Work"), kOwnThemeGreen);
    EXPECT_TRUE(kvn::RecordedMessages().empty());
  }
}

TEST_F(DefaultThemeFallback, WithoutAnOwnDefaultTheUnreadableOneIsReported) {
  // With the own default gone there is nothing left to fall back on, so the loader returns null
  // and reports the stored theme once.
  std::filesystem::remove(env.ProgramFolder() + "res/themes/defaults.thm");
  const std::string junk = m_scratch.file("junk.thm");
  std::ofstream(junk) << "not a theme";
  StoreDefaultTheme(junk);
  kvn::ClearRecordedMessages();
  CategoryFills fills;
  EXPECT_EQ(kvn::shell::LoadDefaultThemeForChart(nullptr, &fills), nullptr);
  ASSERT_EQ(kvn::RecordedMessages().size(), 1u);
  EXPECT_EQ(kvn::RecordedMessages()[0].text, "Selected theme file cannot be read: The file is not a theme file.")
      << "the reader's own reason";
}
