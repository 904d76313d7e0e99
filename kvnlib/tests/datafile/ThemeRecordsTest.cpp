// A chart's theme in the data file: the theme record, its colour pairs and
// one chain of style records per stored style type.
#include <gtest/gtest.h>

#include <functional>

#include "kvnlib/datafile/CKVNDataFile.h"
#include "kvnlib/records/CNumberField.h"
#include "kvnlib/tests/datafile/OldFileBuilder.h"
#include "kvnlib/tests/datafile/PooledRecordFile.h"
#include "kvnlib/tests/themes/SampleStyles.h"
#include "testsupport/LibraryFixture.h"

using namespace kvntest;
using namespace themes_test;

namespace {

// Checks how a CTheme passes through CKVNDataFile: WriteTheme stores it and gives back an offset,
// and ReadTheme fills a theme from that offset, after the process pools that its records refer to
// by index have been loaded. Round trips start from FullTheme and compare pool by pool; older
// versions and damage are built record by record with OldTheme. A style's type is its pool's
// index, and this one is the pool that is not stored, so comparisons over the pools must skip it.
// Themes are often filled before a read to show what it replaces, empties or leaves.
constexpr unsigned kTodayLine = 11;

class ThemeRecordsTest : public kvn::test::LibraryFixture {
 protected:
  std::string file;

  void SetUp() override {
    LibraryFixture::SetUp();
    file = Scratch().file("themes.kvn4");
  }

  // Writes the process pools and the theme; the theme record's offset.
  std::uint32_t WriteThemeFile(const CTheme& theme) {
    // Stays 0 if WriteTheme does not set it, so a caller can tell a missing theme record from a
    // written one.
    std::uint32_t offset = 0;
    WritePooledFile(file, [&](CKVNDataFile& out) { EXPECT_EQ(out.WriteTheme(theme, offset), 0); });
    return offset;
  }

  // The qualified call is needed because this member hides the free function of the same name.
  void OpenWithPools(CKVNDataFile& in) { kvntest::OpenWithPools(in, file); }

  // Reads a hand-made file's theme record at offset.
  void ReadFixture(const OldFile& f, std::uint32_t offset, CTheme& theme) {
    WriteFile(file, f.Get());
    CKVNDataFile in(2);
    OpenWithPools(in);
    // Success is expected here even from callers that pass an offset naming no theme record, or a
    // version whose themes are not read. Those tests judge by the theme's contents, not by the
    // return code.
    EXPECT_EQ(in.ReadTheme(theme, offset), 0);
    in.Finish();
  }

  // Two complete styles of every type, the second locked and the default,
  // with the parts the records carry filled in.
  static CTheme FullTheme() {
    CTheme theme;
    for (unsigned t = 0; t < CGBaseObjectStyle::kTypeCount; ++t)
      for (unsigned long i = 0; i < 2; ++i) {
        // The number differs for each type and position: type 0 gets 0x010000 and 0x010001, type 2
        // gets 0x030000 and 0x030001. Styles must differ within a pool, because a pool keeps equal
        // styles as one and the expected count of two would be lost.
        auto style = SampleStyle(t, 0x010000 * (t + 1) + i);
        style->SetDefault(i == 1);
        style->SetLock(i == 1);
        // FromStyle serves as the type test: it gives null for a style of another kind, so at most
        // one branch runs for a style.
        if (auto* legend = CGLegendStyle::FromStyle(style.get())) {
          legend->Get().LeftCap().SetVisibility(true);
          legend->Get().RightCap().SetVisibility(true);
          legend->Get().RightText().SetAlignment(DIR_RIGHT);
        } else if (auto* axis = CDeviceAxisStyle::FromStyle(style.get())) {
          const unsigned long red = 0x0000FF;
          const CPenStyle pen(2, 1.5 / 72);
          axis->Get().MajorTic().SetFGColor(&red);
          axis->Get().MajorTic().SetPenStyle(&pen);
          // The heights 0.25, 1.25 and 0.125 are exact in binary, so they would compare equal even
          // after passing through a narrower floating-point type.
          axis->Get().MajorTic().SetHeight(0.25 + i);
          axis->Get().MajorTic().SetVisibility(true);
          axis->Get().MinorTic().SetHeight(0.125);
        } else if (auto* flag = CGFlagEventStyle::FromStyle(style.get())) {
          const unsigned long blue = 0xFF0000;
          const CConnectorShape* shape = CConnectorShape::FromSTD_SHAPE(3);
          flag->Get().Connector().SetInnerPenColor(&blue);
          flag->Get().Connector().SetShape(shape);
        } else if (auto* connector = CConnectorStyle::FromStyle(style.get())) {
          // The file keeps connector ends by their standard shape.
          connector->Get().Connector().SetShape(CConnectorShape::FromSTD_SHAPE(5));
        } else if (auto* table = CGTableStyle::FromStyle(style.get())) {
          // The first table style has row lines and the second has none, so a reader that fell
          // back to one fixed setting would fail on one of them.
          table->Get().SetRowLines(i == 0);
          table->Get().RowText().SetAlignment(DIR_RIGHT);
        } else if (auto* picture = CGImageStyle::FromStyle(style.get())) {
          picture->Get().SetBevel(1);
          const CShadow shadow = CShadow::GetStandardShadow(DIR_RIGHT | DIR_BOTTOM);
          picture->Get().Frame().SetShadow(&shadow);
        }
        theme.Pool(t).Add(style.get());
      }
    // The current and saved colours use mirrored byte patterns, 0x010203 and 0x030201 at index 1,
    // so that swapping the two sets shows up in the comparison.
    for (int i = 0; i < CTheme::kColorCount; ++i) theme.ThemeColors()[static_cast<std::size_t>(i)] = 0x010203 * i;
    CTheme::Colors saved{};
    for (int i = 0; i < CTheme::kColorCount; ++i) saved[static_cast<std::size_t>(i)] = 0x030201 * i;
    // A negative entry checks that the sign survives storage; the multiples around it are zero or
    // positive.
    saved[5] = -1;
    theme.SetSavedThemeColors(saved);
    // Differs from -1, the setting a theme has after reading a record without this field, so a
    // lost value is noticed.
    theme.SetBottomAxis(0);
    return theme;
  }

  static void ExpectSamePool(const CStylePool& a, const CStylePool& b) {
    // A failed ASSERT leaves this helper but not the test that called it. It still guards the loop
    // below, which reads both pools by position and expects the same order.
    ASSERT_EQ(a.Length(), b.Length()) << "style type " << a.Type();
    for (int i = 0; i < a.Length(); ++i)
      EXPECT_TRUE(*a.At(i) == *b.At(i)) << "style type " << a.Type() << " position " << i;
  }
};

TEST_F(ThemeRecordsTest, ThemeReadsBackWithEveryStoredPoolColoursAndSetting) {
  const CTheme theme = FullTheme();
  const std::uint32_t offset = WriteThemeFile(theme);
  ASSERT_NE(offset, 0u);

  CTheme back;
  // What the reader replaces, and the today-line pool it leaves alone.
  back.Pool(1).Add(SampleStyle(1, 0x123456).get());
  back.Pool(kTodayLine).Add(SampleStyle(kTodayLine, 0x654321).get());
  // Neither the stored 0 nor the default -1, so the 0 expected below can come from the file alone.
  back.SetBottomAxis(7);
  CKVNDataFile in(2);
  OpenWithPools(in);
  ASSERT_EQ(in.ReadTheme(back, offset), 0);
  for (unsigned t = 0; t < CGBaseObjectStyle::kTypeCount; ++t)
    if (t != kTodayLine) ExpectSamePool(back.Pool(t), theme.Pool(t));
  ASSERT_EQ(back.Pool(kTodayLine).Length(), 1);
  EXPECT_TRUE(*back.Pool(kTodayLine).At(0) == *SampleStyle(kTodayLine, 0x654321));
  EXPECT_EQ(back.ThemeColors(), theme.ThemeColors());
  EXPECT_EQ(back.SavedThemeColors(), theme.SavedThemeColors());
  EXPECT_EQ(back.GetBottomAxis(), 0);

  // A second read into the same theme gives the same pools, not doubled.
  ASSERT_EQ(in.ReadTheme(back, offset), 0);
  for (unsigned t = 0; t < CGBaseObjectStyle::kTypeCount; ++t)
    if (t != kTodayLine) ExpectSamePool(back.Pool(t), theme.Pool(t));
  in.Finish();
}

TEST_F(ThemeRecordsTest, EmptyPoolStoresNoChainAndReadsBackEmpty) {
  CTheme theme = FullTheme();
  theme.Pool(9).Clear();
  theme.Pool(13).Clear();
  const std::uint32_t offset = WriteThemeFile(theme);
  CKVNDataFile in(2);
  OpenWithPools(in);
  const CDataRecord* record = in.GetPool()->ReadAt(offset);
  ASSERT_NE(record, nullptr);
  // A head of 0 means that the pool has no chain. The fields of the two cleared pools hold it,
  // while 347, the field of pool 0, still names a chain.
  EXPECT_EQ(record->GetValue<CNumberField<std::uint32_t>>(348)->m_value, 0u);
  EXPECT_EQ(record->GetValue<CNumberField<std::uint32_t>>(770)->m_value, 0u);
  EXPECT_NE(record->GetValue<CNumberField<std::uint32_t>>(347)->m_value, 0u);
  // Starts with full pools, so that an empty one afterwards is the work of the read.
  CTheme back = FullTheme();
  ASSERT_EQ(in.ReadTheme(back, offset), 0);
  EXPECT_EQ(back.Pool(9).Length(), 0);
  EXPECT_EQ(back.Pool(13).Length(), 0);
  ExpectSamePool(back.Pool(0), theme.Pool(0));
  in.Finish();
}

// ---- files of older versions, made by hand ----

// A colour pool of two colours, a shadow pool of one shadow (down and
// right) and a theme record naming the given style chains.
struct OldTheme {
  OldFile f;
  explicit OldTheme(std::uint32_t version) : f(version, {22, 211}) {
    // File indexes count from 0: a colour field holding 0 means 0x0000FF, and one holding 1 means
    // 0x00FF00. The test cases below rely on this order.
    f.Head(22, f.Chain(3, {{{8, LE32(0x0000FF)}}, {{8, LE32(0x00FF00)}}}));
    f.Head(211, f.Chain(22, {{{206, F32(0.5f)}, {207, I32(6)}, {208, LE32(0)}, {209, I32(3)}, {210, I32(3)}}}));
  }
  // The fields hold offsets, so a chain has to be added to the file before the theme record that
  // names it.
  std::uint32_t Theme(const std::vector<StoredField>& heads) { return f.Record(44, heads); }
};

TEST_F(ThemeRecordsTest, OlderThemeRecordsKeepTheDefaultsOfWhatTheyLack) {
  OldTheme old(390);
  const std::uint32_t flags = old.f.Chain(45, {{{361, I32(0)}, {372, I32(16)}, {374, U8(0)}, {375, U8(1)}}});
  const std::uint32_t offset =
      old.Theme({{346, LE32(0)}, {347, LE32(flags)}, {696, LE32(0)}, {697, LE32(0)}});
  // Full at the start, with two styles in each pool and bottom axis 0. The read must bring pool 0
  // to one style, empty the others checked here and set the axis back to -1, yet keep the colours.
  CTheme theme = FullTheme();
  ReadFixture(old.f, offset, theme);
  EXPECT_EQ(theme.Pool(0).Length(), 1);
  EXPECT_EQ(theme.Pool(13).Length(), 0) << "files before 398 hold no milestone styles";
  EXPECT_EQ(theme.Pool(14).Length(), 0);
  EXPECT_EQ(theme.Pool(1).Length(), 0) << "a pool whose field the record lacks is emptied";
  EXPECT_EQ(theme.GetBottomAxis(), -1);
  EXPECT_EQ(theme.ThemeColors(), FullTheme().ThemeColors()) << "no colour chain: the colours stay";
}

TEST_F(ThemeRecordsTest, VersionGatedStyleFields) {
  struct Case {
    std::uint32_t version;
    std::uint16_t type;
    std::vector<StoredField> fields;
    std::uint32_t themeField;
    // What the one style read must show.
    std::function<void(const CGBaseObjectStyle&)> check;
  };
  // Each case stores one style record under the theme field of its pool. Row lines and flag
  // connectors are tried on both sides of their version step: 396 lacks field 752 and reads as on,
  // while 397 stores 0 there and reads as off.
  const Case cases[] = {
      // A flag style before 393 keeps a default flag style's connector.
      {392, 45, {{361, I32(1)}, {374, U8(0)}, {375, U8(0)}}, 347,
       [](const CGBaseObjectStyle& s) {
         EXPECT_TRUE(CGFlagEventStyle::FromStyle(&s)->Get().Connector() == CGFlagEventStyle().Get().Connector());
       }},
      {393, 45, {{746, I32(0)}, {374, U8(0)}, {375, U8(0)}}, 347,
       [](const CGBaseObjectStyle& s) {
         const unsigned long* colour = CGFlagEventStyle::FromStyle(&s)->Get().Connector().GetOuterPenColor();
         ASSERT_NE(colour, nullptr);
         // The 0 in field 746 is an index into the file's colour pool, whose first entry is
         // 0x0000FF, and not a colour itself.
         EXPECT_EQ(*colour, 0x0000FFu);
       }},
      // A project task's shadow counts from 404 on.
      {404, 1028, {{690, I32(-1)}, {803, I32(0)}, {694, U8(0)}, {695, U8(0)}}, 696,
       [](const CGBaseObjectStyle& s) { EXPECT_NE(CGProjectEventStyle::FromStyle(&s)->Get().Event().GetShadow(), nullptr); }},
      {403, 1031, {{763, I32(0)}, {768, U8(1)}, {769, U8(0)}}, 771,
       [](const CGBaseObjectStyle& s) {
         EXPECT_EQ(CGPrjMilestoneStyle::FromStyle(&s)->Get().Event().GetShadow(), nullptr);
         EXPECT_TRUE(s.IsLocked());
       }},
      // The table's row lines count from 397; before, they are on.
      {396, 1029, {{712, U8(0)}, {713, U8(0)}}, 697,
       [](const CGBaseObjectStyle& s) { EXPECT_TRUE(CGTableStyle::FromStyle(&s)->Get().GetRowLines()); }},
      {397, 1029, {{752, U8(0)}, {712, U8(0)}, {713, U8(1)}}, 697,
       [](const CGBaseObjectStyle& s) {
         EXPECT_FALSE(CGTableStyle::FromStyle(&s)->Get().GetRowLines());
         EXPECT_TRUE(s.IsDefault());
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "version " << c.version << " type " << c.type);
    OldTheme old(c.version);
    const std::uint32_t chain = old.f.Chain(c.type, {c.fields});
    const std::uint32_t offset = old.Theme({{c.themeField, LE32(chain)}});
    CTheme theme;
    ReadFixture(old.f, offset, theme);
    // Translates the record type into the pool index: 45 to 0, 1028 to 10, 1029 to 12, and what
    // remains, 1031, to 14. A case with a further record type needs its own branch, or it would be
    // looked for in pool 14.
    const unsigned type = c.type == 45 ? 0 : c.type == 1028 ? 10 : c.type == 1029 ? 12 : 14;
    ASSERT_EQ(theme.Pool(type).Length(), 1);
    c.check(*theme.Pool(type).At(0));
  }
}

TEST_F(ThemeRecordsTest, ReadingRepairsAlignmentsAndGivesHiddenLegendCapsAWhiteSwatch) {
  OldTheme old(408);
  const std::uint32_t legends = old.f.Chain(
      53, {{{544, I32(-1)}, {550, U8(0)}, {545, I32(7)}, {551, U8(1)}, {552, I32(0)}, {553, I32(200)}}});
  // Both stored alignments, 0 and 64, are repaired to centred. The records then hold equal styles,
  // and the pool keeps one.
  const std::uint32_t bars = old.f.Chain(50, {{{519, I32(0)}}, {{519, I32(64)}}});
  const std::uint32_t tables = old.f.Chain(1029, {{{710, I32(0)}, {711, I32(8)}}});
  const std::uint32_t offset = old.Theme({{355, LE32(legends)}, {352, LE32(bars)}, {697, LE32(tables)}});
  CTheme theme;
  ReadFixture(old.f, offset, theme);

  ASSERT_EQ(theme.Pool(5).Length(), 1);
  const CGLegendPropertySet& legend = CGLegendStyle::FromStyle(theme.Pool(5).At(0))->Get();
  const CFillStyle white(RGB(255, 255, 255));
  // Both caps get the white swatch, the hidden left one as well as the visible right one. The
  // stored indexes are -1, for none, and 7, which names no entry.
  for (const CGLegendItemProperties* cap : {&legend.LeftCap(), &legend.RightCap()}) {
    ASSERT_EQ(cap->GetSwatchCount(), 1);
    ASSERT_NE(cap->GetSwatch(0), nullptr);
    EXPECT_TRUE(*cap->GetSwatch(0) == white) << "an unstored or unknown first swatch is solid white";
  }
  EXPECT_FALSE(legend.LeftCap().GetVisibility());
  EXPECT_TRUE(legend.RightCap().GetVisibility());
  // The repair depends on the part and not on the stored number alone: 0 and 200 become left and
  // right here, whereas a 0 in a bar style becomes centred.
  EXPECT_EQ(legend.LeftText().GetAlignment(), DIR_LEFT);
  EXPECT_EQ(legend.RightText().GetAlignment(), DIR_RIGHT);
  // Two bar records that repair to the same style are one style.
  ASSERT_EQ(theme.Pool(1).Length(), 1);
  EXPECT_EQ(CGEventStyle::FromStyle(theme.Pool(1).At(0))->Get().Text().GetAlignment(), DIR_CENTER);
  ASSERT_EQ(theme.Pool(12).Length(), 1);
  const CGTablePropertySet& table = CGTableStyle::FromStyle(theme.Pool(12).At(0))->Get();
  EXPECT_EQ(table.RowText().GetAlignment(), DIR_LEFT);
  EXPECT_EQ(table.HeaderText().GetAlignment(), DIR_RIGHT);
}

TEST_F(ThemeRecordsTest, DamagedChainsEndTheReadWithoutHarm) {
  OldTheme old(408);
  // A chain of title styles whose last record links back to the first.
  const std::uint32_t first = old.f.Record(54, {{564, I32(4)}});
  const std::uint32_t second = old.f.Record(54, {{564, I32(8)}}, first);
  // The link to the next record lies 4 bytes into a record. Writing the first offset there turns
  // the chain into first, second, first, which a reader that just follows links would walk without
  // end.
  old.f.Patch(second + 4, first);
  // A footer chain that starts at a record of another type.
  const std::uint32_t stranger = old.f.Record(55, {{357, LE32(1)}});
  // Thirteen colour pairs where a theme has twelve.
  std::vector<std::vector<StoredField>> pairs;
  // Pair i holds i and 100 + i, so index 11, the last a theme has, must read 11 and 111. The
  // thirteenth pair, 12 and 112, has no place and must not be written past the arrays.
  for (std::uint32_t i = 0; i < 13; ++i) pairs.push_back({{357, LE32(i)}, {593, LE32(100 + i)}});
  const std::uint32_t colours = old.f.Chain(55, pairs);
  // A text-box chain whose second record, the last of the file, is cut off.
  const std::uint32_t boxes = old.f.Record(48, {{410, I32(4)}});
  // One theme record names all the damaged chains at once, so the test also shows that trouble in
  // one chain does not stop the others from being read.
  const std::uint32_t offset = old.Theme({{346, LE32(colours)},
                                          {356, LE32(first)},
                                          {353, LE32(stranger)},
                                          {350, LE32(boxes)},
                                          {351, LE32(0xFFFFFFF0u)}});
  // Added after the theme record so that it is the last in the file. The cut then damages this
  // record alone and leaves the theme record and the other chains whole.
  old.f.Record(48, {{410, I32(8)}, {408, I32(0)}}, boxes);
  Bytes cut = old.f.Get();
  cut.resize(cut.size() - 28);  // into the first field's value
  WriteFile(file, cut);
  CTheme theme;
  {
    CKVNDataFile in(2);
    OpenWithPools(in);
    // The damage is not reported as an error: the call returns 0, and what could be read is in the
    // theme.
    EXPECT_EQ(in.ReadTheme(theme, offset), 0);
    in.Finish();
  }
  EXPECT_EQ(theme.Pool(6).Length(), 2) << "each record of the cycle is read once";
  EXPECT_EQ(theme.Pool(7).Length(), 0);
  EXPECT_EQ(theme.Pool(2).Length(), 1) << "the damaged record ends the chain";
  EXPECT_EQ(theme.Pool(8).Length(), 0) << "a head outside the file names no chain";
  EXPECT_EQ(theme.ThemeColors()[11], 11);
  EXPECT_EQ(theme.SavedThemeColors()[11], 111);

  // An offset that names no theme record changes nothing.
  CTheme untouched = FullTheme();
  // This offset holds a colour record of type 55, not a theme record of type 44. The file is
  // written anew from old.f, so it is complete again and not the cut one.
  ReadFixture(old.f, stranger, untouched);
  ExpectSamePool(untouched.Pool(0), FullTheme().Pool(0));
  EXPECT_EQ(untouched.GetBottomAxis(), 0);
}

TEST_F(ThemeRecordsTest, ThemesOfFilesBefore345AreNotRead) {
  OldTheme old(344);
  // A record without heads would empty the pools if it were read, as the 390 test shows. Full
  // pools afterwards therefore prove that the version alone keeps the reader out.
  const std::uint32_t offset = old.Theme({});
  CTheme theme = FullTheme();
  ReadFixture(old.f, offset, theme);
  ExpectSamePool(theme.Pool(1), FullTheme().Pool(1));
}

}  // namespace
