/*
 * Checks how the program options are read from the settings file, corrected, upgraded from older
 * versions and written back. Most tests write a small [APP] section, call ReadAll and compare the
 * members with the text that went in. WriteAll and the single-key functions are checked by reading
 * the same file again, and the last test sends the options through the undo journal instead. The
 * fixture fixes the locale to English (United States), because default date and time formats come
 * from it.
 */
#include "kvnpro/shell/CAppOptions.h"

#include <gtest/gtest.h>

#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string_view>

#include "kvnpro/shell/ProfileFile.h"
#include "kvnpro/tests/shell/ShellEnvironment.h"
#include "platform/win/LocaleSource.h"
#include "platform/win/Utf8.h"
#include "testsupport/GeneratedLocale.h"

using namespace kvn::shell;

namespace {

// The environment is a member, so it exists before SetUp asks for the settings path inside it.
class AppOptionsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    kvn::SetLocaleSource(&kvn::EnglishUnitedStatesLocale());
    ini = GetSettingsIniPath();
  }
  // The locale source is global to the process and must not stay set for later tests.
  void TearDown() override { kvn::SetLocaleSource(nullptr); }
  // Replaces the whole file, so keys from an earlier call in the same test are gone.
  void WriteIni(const std::string& text) { std::ofstream(ini, std::ios::trunc) << text; }

  kvn::test::ShellEnvironment env;
  std::string ini;
};

}  // namespace

TEST_F(AppOptionsTest, MissingSectionGivesDefaultsAndStampsTheVersion) {
  CAppOptions o;
  o.ReadAll(ini);
  EXPECT_EQ(o.ShowWizard, 1);
  EXPECT_EQ(o.OpenLastUsedFile, 0);
  EXPECT_EQ(o.StartChart, 2);
  EXPECT_EQ(o.ChartHighlight, 2);
  EXPECT_EQ(o.FooterText, "Created with Kavelin Pro. Produced on @TODAY.");  // upgraded once from VER 0
  EXPECT_EQ(o.DateFormat, "%b( )%d( )%Y( )%e");
  EXPECT_EQ(o.ChartTimeFormat, "%#I(:)%M(:)%S( )%p");
  EXPECT_DOUBLE_EQ(o.PrintMarginLeft, 0.5);
  // Reading also writes: a file without a version counts as 0, is upgraded, and is then marked 20
  // so that the upgrade does not run again.
  EXPECT_EQ(CAppOptions::ReadVersion(ini), 20);
}

TEST_F(AppOptionsTest, ReadingRules) {
  WriteIni(
      "[APP]\nVER=20\nSTART_CHART=7\nCREATE_CHART_WITH=5\nTIMESCALE_UNIT=9\nEVENT_STEP_ORDER=4\n"
      "PREFER_DURATION_OVER_DATE=1\nSHOW_WIZARD=5\nCHART_JUSTIFY=-3\nPRINT_PAGE_WIDTH=8.25\n"
      "DATE_FORMAT=%d( )%b( )%Y\nSHOW_LEGEND=\nCHART_LIST_STATE=abc\n");
  CAppOptions o;
  o.ReadAll(ini);
  // Choices outside their range fall back to the default, so 7 gives 2 here and the 9 for the
  // timescale unit gives 0.
  EXPECT_EQ(o.StartChart, 2);
  EXPECT_EQ(o.CreateChartWith, 1);
  EXPECT_EQ(o.TimescaleUnit, 0);
  EXPECT_EQ(o.EventStepOrder, 1);
  // The file says 1, yet the option reads as 0.
  EXPECT_EQ(o.PreferDurationOverDate, 0);
  EXPECT_EQ(o.ShowWizard, 1);
  // This number is taken as it stands, negative or not.
  EXPECT_EQ(o.ChartJustify, -3);
  EXPECT_DOUBLE_EQ(o.PrintPageWidth, 8.25);
  // A date format without %e gets "( )%e" added at its end; the order of its parts is kept at
  // version 20.
  EXPECT_EQ(o.DateFormat, "%d( )%b( )%Y( )%e");
  EXPECT_EQ(o.ShowLegend, 1);      // empty keeps the default
  EXPECT_EQ(o.ChartListState, 0);  // not a number
}

// The two upgrades have different limits. Version 15 still has its date format replaced but keeps
// its footer, while version 14 loses its footer too.
TEST_F(AppOptionsTest, OlderFilesUpgradeDateOrderAndFooter) {
  WriteIni("[APP]\nVER=15\nDATE_FORMAT=%d( )%b( )%Y\nFOOTER_TEXT=Mine\n");
  CAppOptions o;
  o.ReadAll(ini);
  EXPECT_EQ(o.DateFormat, "%b( )%d( )%Y( )%e");  // locale default at VER 15
  EXPECT_EQ(o.FooterText, "Mine");
  WriteIni("[APP]\nVER=14\nFOOTER_TEXT=Mine\n");
  o.ReadAll(ini);
  EXPECT_EQ(o.FooterText, "Created with Kavelin Pro. Produced on @TODAY.");
}

// A stored theme that exists is used as it is. If it is missing, a file of the same name is looked
// for in the program's Themes folder, and failing that the built-in theme is taken.
TEST_F(AppOptionsTest, DefaultThemeFallsBackAndFindsMovedThemes) {
  std::filesystem::create_directories(env.ProgramFolder() + "Themes");
  std::ofstream(env.ProgramFolder() + "Themes/45 Project Light.thms") << "t";
  std::ofstream(env.ProgramFolder() + "Themes/Mine.thms") << "t";
  const std::string builtIn = env.ProgramFolder() + "Themes/45 Project Light.thms";
  EXPECT_EQ(CAppOptions::DefaultThemePath(), builtIn);
  const std::string custom = env.Root() + "/Custom.thms";
  std::ofstream(custom) << "t";
  struct Case {
    const char* ver;
    std::string stored;
    std::string expected;
  } cases[] = {
      {"20", custom, custom},
      {"12", custom, builtIn},                                            // VER below 13 resets it
      {"20", "/gone/away/Mine.thms", env.ProgramFolder() + "Themes/Mine.thms"},  // moved
      {"20", "/gone/away/Nothing.thms", builtIn},
  };
  for (const Case& c : cases) {
    WriteIni(std::string("[APP]\nVER=") + c.ver + "\nDEFAULT_THEME=" + c.stored + "\n");
    CAppOptions o;
    EXPECT_EQ(o.ReadAll(ini).DefaultTheme, c.expected) << c.stored;
  }
}

TEST_F(AppOptionsTest, PathCheckStopsAtAMissingPath) {
  const std::string file = env.Root() + "/plain.txt";
  std::ofstream(file) << "x";
  WriteIni("[APP]\nVER=20\nTIMELINE_PATH=" + file + "\nPICTURE_PATH=" + file + "\n");
  CAppOptions o;
  o.ReadAll(ini);
  EXPECT_NE(o.TimelinePath, file);  // a file, not a folder: default
  EXPECT_NE(o.PicturePath, file);
  // The timeline path is looked at before the picture path. A missing folder is kept as stored and
  // ends the checking, so the plain file that was rejected above now passes.
  WriteIni("[APP]\nVER=20\nTIMELINE_PATH=/no/such/folder\nPICTURE_PATH=" + file + "\n");
  o.ReadAll(ini);
  EXPECT_EQ(o.TimelinePath, "/no/such/folder");
  EXPECT_EQ(o.PicturePath, file);  // not checked after a missing path
}

TEST_F(AppOptionsTest, WriteAllRoundTripsAndRefusesABadTimescale) {
  CAppOptions o;
  o.ReadAll(ini);
  o.ShowLegend = 0;
  o.ChartHighlight = 1;
  o.FooterText = "Footer";
  o.PrintMarginTop = 1.25;
  o.PreferDurationOverDate = 1;
  ASSERT_TRUE(CAppOptions::WriteAll(ini, o));
  // Fractions are written with four decimals, so 1.25 becomes "1.2500".
  EXPECT_EQ(GetProfileString(ini, "APP", "PRINT_MARGIN_TOP", ""), "1.2500");
  // Written as 0 although the member was set to 1, which matches how the key is read.
  EXPECT_EQ(GetProfileString(ini, "APP", "PREFER_DURATION_OVER_DATE", ""), "0");
  CAppOptions back;
  back.ReadAll(ini);
  EXPECT_EQ(back.ShowLegend, 0);
  EXPECT_EQ(back.ChartHighlight, 1);
  EXPECT_EQ(back.FooterText, "Footer");
  EXPECT_DOUBLE_EQ(back.PrintMarginTop, 1.25);
  // The bad unit must be noticed before anything is written: the legend is changed along with it,
  // and the file must still hold the 0 from the first write.
  o.TimescaleUnit = 9;
  o.ShowLegend = 1;
  EXPECT_FALSE(CAppOptions::WriteAll(ini, o));
  EXPECT_EQ(GetProfileString(ini, "APP", "SHOW_LEGEND", ""), "0");
}

// The limits count bytes, not characters. In the first case 254 letters and a two-byte character
// make 256, one over 255, so the whole character is dropped and 254 bytes remain.
TEST_F(AppOptionsTest, TextIsCutToItsLimitAtACharacterBoundary) {
  struct Case {
    const char* key;
    std::string stored;
    std::string expected;
  };
  // The timeline text has 4 + 253 = 257 bytes, so one two-byte character just fits in 259 and the
  // second is cut.
  const std::string footer(254, 'f'), chartDate(253, 'c'), timeline = "/no/" + std::string(253, 't');
  // These 7 + 250 = 257 bytes leave room for two more, too few for a three-byte character. The
  // text already holds %e, so nothing is added to it.
  const std::string date = "%d( )%e" + std::string(250, 'y');
  const Case cases[] = {
      // Two-byte and three-byte characters across the limit go whole.
      {"FOOTER_TEXT", footer + "\u00e9tag\u00e9", footer},                  // limit 255
      {"CHART_DATE_FORMAT", chartDate + "\u20ac%Y", chartDate},                // limit 255
      {"TIMELINE_PATH", timeline + "\u00fc\u00fc", timeline + "\u00fc"},     // limit 259
      {"DATE_FORMAT", date + "\u20ac\u20ac", date},                         // limit 259
      // A character ending at the limit stays.
      {"FOOTER_TEXT", std::string(253, 'f') + "\u00e9xyz", std::string(253, 'f') + "\u00e9"},
  };
  for (const Case& c : cases) {
    WriteIni(std::string("[APP]\nVER=20\n") + c.key + "=" + c.stored + "\n");
    CAppOptions o;
    o.ReadAll(ini);
    const std::string& read = std::string_view(c.key) == "FOOTER_TEXT"         ? o.FooterText
                              : std::string_view(c.key) == "CHART_DATE_FORMAT" ? o.ChartDateFormat
                              : std::string_view(c.key) == "TIMELINE_PATH"     ? o.TimelinePath
                                                                               : o.DateFormat;
    EXPECT_EQ(read, c.expected) << c.key;
    // Half a character left at the cut would make the text invalid UTF-8.
    EXPECT_TRUE(kvn::utf8::IsValid(read)) << c.key;
  }
}

// Under a German locale the C library writes and reads "0,5"; the
// settings keep "0.5" whatever the locale of the process.
TEST_F(AppOptionsTest, NumbersKeepTheirPointUnderAGermanLocale) {
  std::string why;
  const std::string folder = kvn::test::GeneratedLocaleFolder("de_DE", why);
  if (folder.empty()) GTEST_SKIP() << why;
  const char* oldLocpath = std::getenv("LOCPATH");
  // Copied now, because setenv and later setlocale calls may change the text these pointers refer
  // to. The pointer itself still tells an unset variable from an empty one.
  const std::string savedLocpath = oldLocpath ? oldLocpath : "";
  const std::string savedNumeric = std::setlocale(LC_NUMERIC, nullptr);
  ::setenv("LOCPATH", folder.c_str(), 1);
  ASSERT_NE(std::setlocale(LC_NUMERIC, "de_DE.UTF-8"), nullptr);
  char german[16];
  std::snprintf(german, sizeof german, "%.1f", 0.5);
  // Proves that the comma locale is in force; without it the checks below would show nothing.
  EXPECT_STREQ(german, "0,5");

  CAppOptions o;
  o.ReadAll(ini);
  o.PrintMarginTop = 1.25;
  o.PrintPageWidth = 8.5;
  // The result is kept and asserted after the locale is restored, since a failed ASSERT returns at
  // once and would leave the process in the German locale.
  const bool written = CAppOptions::WriteAll(ini, o);
  // These four keys are put in after WriteAll, which would overwrite them. A leading blank and
  // plus sign are accepted, and 1e999 is too large for a double.
  WriteProfileString(ini, "APP", "PRINT_MARGIN_LEFT", " +0.75");
  WriteProfileString(ini, "APP", "PRINT_MARGIN_RIGHT", "nan");
  WriteProfileString(ini, "APP", "PRINT_MARGIN_BOTTOM", "1e999");
  WriteProfileString(ini, "APP", "PRINT_PAGE_HEIGHT", "abc");
  CAppOptions back;
  back.ReadAll(ini);

  std::setlocale(LC_NUMERIC, savedNumeric.c_str());
  if (oldLocpath)
    ::setenv("LOCPATH", savedLocpath.c_str(), 1);
  else
    ::unsetenv("LOCPATH");
  ASSERT_TRUE(written);
  EXPECT_EQ(GetProfileString(ini, "APP", "PRINT_MARGIN_TOP", ""), "1.2500");
  EXPECT_EQ(GetProfileString(ini, "APP", "PRINT_PAGE_WIDTH", ""), "8.5000");
  EXPECT_DOUBLE_EQ(back.PrintMarginTop, 1.25);
  EXPECT_DOUBLE_EQ(back.PrintPageWidth, 8.5);
  EXPECT_DOUBLE_EQ(back.PrintMarginLeft, 0.75);
  // No finite number keeps the default; text without one reads as 0.
  EXPECT_DOUBLE_EQ(back.PrintMarginRight, 0.5);
  EXPECT_DOUBLE_EQ(back.PrintMarginBottom, 0.5);
  EXPECT_DOUBLE_EQ(back.PrintPageHeight, 0.0);
}

TEST_F(AppOptionsTest, ThemeListsAndSingleKeys) {
  WriteIni("[APP]\nVER=20\nDEFAULT_THEME=/t/default.thms\nTHEME_MRU_0=/t/a.thms\nTHEME_MRU_1=/t/b.thms\n");
  // The path differs from the stored default in case alone and still counts as the same theme. The
  // call succeeds without adding it.
  ASSERT_TRUE(CAppOptions::AddThemeToMru(ini, "/T/DEFAULT.thms"));  // the default theme: unchanged
  std::vector<std::string> mru;
  CAppOptions::ReadThemeMru(ini, mru);
  EXPECT_EQ(mru, (std::vector<std::string>{"/t/a.thms", "/t/b.thms"}));
  // A theme already in the list moves to the front instead of appearing twice.
  ASSERT_TRUE(CAppOptions::AddThemeToMru(ini, "/t/b.thms"));
  mru.clear();
  CAppOptions::ReadThemeMru(ini, mru);
  EXPECT_EQ(mru, (std::vector<std::string>{"/t/b.thms", "/t/a.thms"}));
  ASSERT_TRUE(CAppOptions::HideTheme(ini, "/t/x.thms"));
  // Hiding the same theme again succeeds but adds no second entry.
  ASSERT_TRUE(CAppOptions::HideTheme(ini, "/t/x.thms"));
  ASSERT_TRUE(CAppOptions::HideTheme(ini, "/t/y.thms"));
  std::vector<std::string> hidden;
  CAppOptions::ReadHiddenThemes(ini, hidden);
  EXPECT_EQ(hidden, (std::vector<std::string>{"/t/x.thms", "/t/y.thms"}));
  EXPECT_EQ(CAppOptions::ReadLastCheckForUpates(ini), 0);
  ASSERT_TRUE(CAppOptions::WriteLastCheckForUpates(ini));
  EXPECT_GT(CAppOptions::ReadLastCheckForUpates(ini), 1700000000);
  EXPECT_FALSE(CAppOptions::ReadHideCheckForUpdates(ini));
  EXPECT_TRUE(CAppOptions::WriteInt("APP", "HIDE_CHECK_FOR_UPDATES", 1, ini));
  EXPECT_TRUE(CAppOptions::ReadHideCheckForUpdates(ini));
}

// Writes one record and reads it back through a second object. The journal is shared by the
// cKVNobject instances, so the reader needs no path, just a rewind to the start.
TEST_F(AppOptionsTest, JournalRecordRoundTrips) {
  kvn::test::ScratchFolder dir("journal");
  ASSERT_TRUE(cKVNobject::jopen(dir.file("j.kvj").c_str()));
  CAppOptions o;
  o.SetDefaults();
  o.FooterText = "journaled";
  o.TimescaleUnit = 5;
  o.ShowLegend = 0;
  o.jstartTransaction();
  ASSERT_TRUE(o.jwrite(JOURNAL_OPERATIONS::ChangeBefore));
  CAppOptions back;
  // The defaults differ from the values written, so a member that was not read back would show up.
  back.SetDefaults();
  cKVNobject reader;
  ASSERT_TRUE(reader.rewind());
  JOURNAL_OPERATIONS op;
  std::uint16_t type = 0;
  // Reads the record's head first: the operation and the type tell which kind of object has to
  // read the rest.
  ASSERT_TRUE(reader.startRead(op, type));
  EXPECT_EQ(type, KvnTypes::KVN_APP_OPTIONS);
  // Hands the reader's place in the record to the options object, which must happen before jread
  // takes the fields.
  back.transfer(reader);
  ASSERT_TRUE(back.jread(op));
  EXPECT_EQ(back.FooterText, "journaled");
  EXPECT_EQ(back.TimescaleUnit, 5);
  EXPECT_EQ(back.ShowLegend, 0);
  cKVNobject::jclose();
}
