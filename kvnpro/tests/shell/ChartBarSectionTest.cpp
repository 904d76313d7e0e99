/*
 * Checks that the chart bar colours in the settings file can be read and written alone, without
 * disturbing other sections or options. Each test puts a prepared file, or a folder, at the
 * settings path and gives the options marker values. It then runs ChartSettingsFile and looks at
 * what changed and what did not.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "kvnlib/model/CKvnOptions.h"
#include "kvnpro/shell/CPreferencesBundle.h"
#include "kvnpro/shell/ChartSettingsFile.h"
#include "kvnpro/shell/ProfileFile.h"
#include "kvnpro/tests/shell/ShellEnvironment.h"

using namespace kvn::shell;

namespace {

class ChartBarSection : public ::testing::Test {
 protected:
  void SetUp() override {
    // env is a member, so it is already in place when the path is asked for here.
    ini = GetSettingsIniPath();
    BuildDefaultChartOptions(options, "f");
  }
  void WriteIni(const std::string& text) { std::ofstream(ini, std::ios::trunc) << text; }
  kvn::test::ShellEnvironment env;
  std::string ini;
  CKvnOptions options;
};

}  // namespace

TEST_F(ChartBarSection, WritingOneSectionLeavesTheOthersAlone) {
  WriteIni("[VERSION]\nINI VERSION=7\n[CHARTBAR]\nFONTCOLOR=1\n[TEXT]\nHEADER_TEXT=Kept\n");
  options.ChartBarFontColour = 11;
  options.ChartBarLineColour = 22;
  options.ChartBarFillColour = 0xFFFFFF;
  ASSERT_TRUE(ChartSettingsFile(ini).WriteChartBarColours(options));
  EXPECT_EQ(GetProfileString(ini, "CHARTBAR", "FONTCOLOR", ""), "11");
  EXPECT_EQ(GetProfileString(ini, "CHARTBAR", "LINECOLOR", ""), "22");
  // Colours are stored as decimal numbers: 0xFFFFFF is 16777215.
  EXPECT_EQ(GetProfileString(ini, "CHARTBAR", "FILLCOLOR", ""), "16777215");
  EXPECT_EQ(GetProfileString(ini, "VERSION", "INI VERSION", ""), "7");
  EXPECT_EQ(GetProfileString(ini, "TEXT", "HEADER_TEXT", ""), "Kept");
  // A missing FONTS entry shows that one section was written, not the whole set of options.
  EXPECT_TRUE(LoadProfile(ini).Get("FONTS", "HEADER FONT") == std::nullopt);

  ASSERT_TRUE(ChartSettingsFile(ini).WriteVersion());
  EXPECT_EQ(GetProfileString(ini, "VERSION", "INI VERSION", ""), "12");
  EXPECT_EQ(GetProfileString(ini, "CHARTBAR", "FONTCOLOR", ""), "11");
  EXPECT_EQ(GetProfileString(ini, "TEXT", "HEADER_TEXT", ""), "Kept");
}

TEST_F(ChartBarSection, ReadingTakesOnlyTheValuesPresent) {
  // The section alone is read whatever the file's version; an empty value
  // leaves its colour as it is.
  WriteIni("[VERSION]\nINI VERSION=3\n[CHARTBAR]\nFONTCOLOR=255\nLINECOLOR=\n[EVENTS]\nYEARS PER TIC=9\n");
  options.ChartBarLineColour = 77;
  options.ChartBarFillColour = 88;
  options.YearsPerTic = 0;
  ASSERT_TRUE(ChartSettingsFile(ini).ReadChartBarColours(options));
  EXPECT_EQ(options.ChartBarFontColour, 255u);
  EXPECT_EQ(options.ChartBarLineColour, 77u);
  EXPECT_EQ(options.ChartBarFillColour, 88u);
  // The file says 9, but in a section this call must not read. The old version number 3 does not
  // mark the options as outdated either.
  EXPECT_EQ(options.YearsPerTic, 0);
  EXPECT_EQ(options.ChartSettingsOutdated, 0);
}

TEST_F(ChartBarSection, AFileThatCannotBeUsedIsReported) {
  // A folder where the file should be: nothing read, nothing written.
  std::filesystem::remove(ini);
  std::filesystem::create_directories(ini);
  options.ChartBarFontColour = 5;
  EXPECT_FALSE(ChartSettingsFile(ini).ReadChartBarColours(options));
  EXPECT_EQ(options.ChartBarFontColour, 5u);
  EXPECT_FALSE(ChartSettingsFile(ini).WriteChartBarColours(options));
  EXPECT_FALSE(ChartSettingsFile(ini).WriteVersion());
  // The full write reports failure as -1, where the calls for a single section return false.
  EXPECT_EQ(ChartSettingsFile(ini).Write(options), -1);
  EXPECT_TRUE(std::filesystem::is_directory(ini));
}
