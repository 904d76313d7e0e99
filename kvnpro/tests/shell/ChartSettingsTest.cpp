/*
 * Checks chart options on their way between a default record, a journal and the settings ini file.
 * BuildDefaultChartOptions must fill a CKvnOptions before ChartSettingsFile will read into it or
 * write it, so the file tests start from that call. The bundle tests cover the flag table and a
 * journal round trip without touching the ini file. The last test feeds hand-written ini text
 * under several version numbers to see which keys still count.
 */
#include <gtest/gtest.h>

#include <fstream>

#include "kvnlib/model/CKvnOptions.h"
#include "kvnpro/shell/CAppOptions.h"
#include "kvnpro/shell/CPreferencesBundle.h"
#include "kvnpro/shell/ChartSettingsFile.h"
#include "kvnpro/shell/ProfileFile.h"
#include "kvnpro/tests/shell/ShellEnvironment.h"

using namespace kvn::shell;

namespace {

// Copies the attribute's value, or gives a value-initialised T when it is not valid, so a missing
// attribute fails a comparison instead of being dereferenced.
template <class T>
T V(const CAttributeID<T>& id) {
  return id.IsValid() ? *id.Get() : T{};
}

class ChartSettingsTest : public ::testing::Test {
 protected:
  void SetUp() override { ini = GetSettingsIniPath(); }
  // The temporary stream closes at the end of the statement, so the text is in the file before a
  // following Read.
  void WriteIni(const std::string& text) { std::ofstream(ini, std::ios::trunc) << text; }
  kvn::test::ShellEnvironment env;
  std::string ini;
};

}  // namespace

TEST(PreferencesBundle, FlagTableIsBounded) {
  CPreferencesBundle b;
  // The call returns the flag's earlier state: 194 gives false, then true. 195 still reads clear
  // after being set, so 194 is the last index held.
  EXPECT_FALSE(b.TestAndSetFlag(194));
  EXPECT_TRUE(b.TestAndSetFlag(194));
  EXPECT_FALSE(b.TestAndSetFlag(195));
  EXPECT_FALSE(b.IsFlagSet(195));
  EXPECT_FALSE(b.IsFlagSet(-1));
  b.ResetEvents();
  EXPECT_TRUE(b.IsFlagSet(0));
  EXPECT_FALSE(b.IsFlagSet(2));
  EXPECT_TRUE(b.IsFlagSet(13));
  b.ResetFlags();
  EXPECT_TRUE(b.IsFlagSet(2));
  EXPECT_TRUE(b.IsFlagSet(185));
}

TEST(PreferencesBundle, BuildDefaultsMakesACompleteRecord) {
  CKvnOptions o;
  EXPECT_FALSE(o.IsComplete());
  // A stale value shows that the defaults overwrite fields already set.
  o.YearsPerTic = 9;
  BuildDefaultChartOptions(o, "my footer");
  ASSERT_TRUE(o.IsComplete());
  EXPECT_EQ(o.YearsPerTic, 0);
  EXPECT_EQ(o.ToggledOption, 1);
  EXPECT_EQ(o.ChartBarFontColour, V(o.BodyFontColour));
  EXPECT_EQ(o.ChartBarLineColour, V(o.EventBorderColour));
  EXPECT_EQ(o.ChartBarFillColour, V(o.EventFillColour));
  EXPECT_EQ(V(o.EventFillColour), 0xD6D6ABul);
  EXPECT_EQ(V(o.EventBorderColour), 0xA9A954ul);
  EXPECT_EQ(o.FooterText, "my footer");
  EXPECT_EQ(o.HeaderText, "Title");
  EXPECT_EQ(V(o.HeaderFont).lfHeight, 18);
  EXPECT_STREQ(V(o.TicFont).lfFaceName, "Arial");
  EXPECT_NEAR(V(o.EventPen).StoredWidth(), 1.0 / 72.0, 1e-9);
}

TEST(PreferencesBundle, JournalRecordRoundTrips) {
  kvn::test::ScratchFolder dir("bundle");
  ASSERT_TRUE(cKVNobject::jopen(dir.file("j.kvj").c_str()));
  CPreferencesBundle b;
  b.ResetTitle();
  b.ResetEvents();
  b.target = CPreferencesBundle::kDocumentOptions;
  b.titleText = "Round trip";
  b.eventFillColour = 0x123456;
  b.jstartTransaction();
  ASSERT_TRUE(b.jwrite(JOURNAL_OPERATIONS::ChangeAfter));
  // The journal is opened on the class, not on an object, so a separate reader can rewind it and
  // find what the bundle wrote. startRead must yield the operation before transfer and jread can
  // use it.
  cKVNobject reader;
  ASSERT_TRUE(reader.rewind());
  JOURNAL_OPERATIONS op;
  std::uint16_t type = 0;
  ASSERT_TRUE(reader.startRead(op, type));
  EXPECT_EQ(type, KvnTypes::KVN_PREFERENCES_BUNDLE);
  CPreferencesBundle back;
  back.transfer(reader);
  ASSERT_TRUE(back.jread(op));
  EXPECT_EQ(back.titleText, "Round trip");
  EXPECT_EQ(back.eventFillColour, 0x123456u);
  EXPECT_EQ(back.target, CPreferencesBundle::kDocumentOptions);
  EXPECT_TRUE(back.IsFlagSet(13));
  cKVNobject::jclose();
}

TEST_F(ChartSettingsTest, IncompleteRecordsAreRefused) {
  CKvnOptions o;
  EXPECT_EQ(ChartSettingsFile(ini).Read(o), -1);
  EXPECT_EQ(ChartSettingsFile(ini).Write(o), -1);
  EXPECT_TRUE(LoadProfile(ini).Sections().empty());
}

TEST_F(ChartSettingsTest, WriteThenReadRestoresTheRecord) {
  CKvnOptions o;
  BuildDefaultChartOptions(o, "f");
  o.YearsPerTic = 5;
  o.ShowBorder = 1;
  o.HeaderText = "Head";
  o.FooterText = "Foot";
  o.ChartBarFillColour = 4242;
  o.HeaderBackground.Release();
  ASSERT_EQ(ChartSettingsFile(ini).Write(o), 0);
  // The fallback "x" would come back for an absent key, so the empty result proves that the
  // released colour is written as an empty value.
  EXPECT_EQ(GetProfileString(ini, "COLOURS", "HEADER_BACKGROUND_COLOUR", "x"), "");
  EXPECT_EQ(GetProfileString(ini, "FONTS", "HEADER FONT", ""), "18,Arial,0,0,0,32,0");
  // Read refuses an incomplete record, hence the defaults first; the footer "other" differs from
  // "Foot", so a match can only come from the file.
  CKvnOptions back;
  BuildDefaultChartOptions(back, "other");
  ASSERT_EQ(ChartSettingsFile(ini).Read(back), 0);
  EXPECT_EQ(back.ChartSettingsOutdated, 0);
  EXPECT_EQ(back.YearsPerTic, 5);
  EXPECT_EQ(back.ShowBorder, 1);
  EXPECT_EQ(back.HeaderText, "Head");
  EXPECT_EQ(back.FooterText, "Foot");
  EXPECT_EQ(back.ChartBarFillColour, 4242u);
  EXPECT_TRUE(back.HeaderBackground.IsValid());  // empty value: left as it was
}

TEST_F(ChartSettingsTest, VersionsAndHandEditedKeys) {
  // Version 12 is current. 10 is outdated yet fully read, 9 loses the footer, and 5 loses the
  // footer and the event keys.
  struct Case {
    const char* version;
    bool outdated;
    bool footerFromFile;
    bool keysFromFile;
  } cases[] = {{"12", false, true, true}, {"10", true, true, true}, {"9", true, false, true}, {"5", true, false, false}};
  for (const Case& c : cases) {
    WriteIni(std::string("[VERSION]\nINI VERSION=") + c.version +
             "\n[FONTS]\nHEADER FONT=40,Courier New,1,700,0,0,255\n[EVENTS]\nYEARS PER TIC=7\nEVENT_PEN_WIDTH=2\n"
             "[TEXT]\nFOOTER_TEXT=From file\n");
    CKvnOptions o;
    BuildDefaultChartOptions(o, "x");
    const CPenStyle penBefore = V(o.EventPen);
    ASSERT_EQ(ChartSettingsFile(ini).Read(o), 0);
    EXPECT_EQ(o.ChartSettingsOutdated, c.outdated ? 1 : 0) << c.version;
    // When the file's footer is ignored, Read puts in the program's default, not the "x" the
    // record already held.
    EXPECT_EQ(o.FooterText, c.footerFromFile ? "From file" : CAppOptions::DefaultFooterText()) << c.version;
    EXPECT_EQ(o.YearsPerTic, c.keysFromFile ? 7 : 0) << c.version;
    // The title font always comes from the built-in table.
    EXPECT_EQ(V(o.HeaderFont).lfHeight, 18);
    EXPECT_STREQ(V(o.HeaderFont).lfFaceName, "Arial");
    if (c.keysFromFile) {
      // The ini text gives a pen width but no style, so the style must survive. The width counts
      // in ninety-sixths: 2 is stored as 2/96, about 0.0208.
      EXPECT_EQ(V(o.EventPen).Style(), penBefore.Style());
      EXPECT_NEAR(V(o.EventPen).StoredWidth(), 2.0 / 96.0, 1e-9);
    }
  }
}
