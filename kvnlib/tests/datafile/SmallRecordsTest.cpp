// The single records and short chains: index lists, printer settings,
// options, the search criterion, columns, the writer's name and the
// reserved blocks, and the 24-hour format rewrite.
#include <gtest/gtest.h>

#include "kvnlib/datafile/To24HourTimeFormat.h"
#include "kvnlib/records/CNumberField.h"
#include "kvnlib/tests/datafile/DocumentFixture.h"
#include "kvnlib/tests/datafile/OldFileBuilder.h"

using namespace kvntest;

namespace {

// Checks CKVNDataFile by two routes. In a round trip a Document or a list is written and read
// back; for an older version OldFile builds the records by hand, and Read puts the bytes on disk
// and loads them. Several targets are given a foreign value before the read, so that a member the
// reader clears can be told from one it leaves alone. Both routes share one path, so a later write
// replaces the earlier file, and a test that needs a file must finish with it first.
class SmallRecordsTest : public ::testing::Test {
 protected:
  // Has to stay the first member: dir and file are initialised from it, and members are
  // initialised in the order of their declaration.
  kvn::test::ScratchFolder scratch_;
  std::filesystem::path dir = scratch_.path();
  std::filesystem::path file = dir / "small.kvn";
  std::string memo, format;

  // Returns the code of Document::Read unchanged, so a test can expect 0, KVN_FILE_DAMAGED or -1,
  // and overwrites whatever the test wrote to the path before.
  int Read(Document& d, const OldFile& f) {
    WriteFile(file, f.Get());
    return d.Read(file.string());
  }
};

TEST_F(SmallRecordsTest, IndexListsByIdentityAndColumnListsByCode) {
  // List members are matched by address, so the values of these four do not matter. stranger is
  // missing from reference and therefore has no position to store.
  int title = 0, footer = 0, box = 0, stranger = 0;
  const std::vector<const void*> reference = {&box, &title, &footer};
  std::uint32_t titleHead = 0, strangerHead = 0, columnsHead = 0;
  {
    CKVNDataFile out(2);
    ASSERT_EQ(out.OpenWrite(file.c_str(), "", ""), 0);
    ASSERT_EQ(out.WriteIndexList(reference, {&title}, titleHead), 0);
    ASSERT_EQ(out.WriteIndexList(reference, {&stranger}, strangerHead), 0);
    ASSERT_EQ(out.WriteIntList({0, 14, 3, 2, 99}, columnsHead), 0);
    // An empty list succeeds without touching the head it is given. A caller must therefore start
    // the head at 0, the value that reads back as an empty list, or an old number such as this 77
    // would remain.
    std::uint32_t unchanged = 77;
    ASSERT_EQ(out.WriteIndexList(reference, {}, unchanged), 0);
    EXPECT_EQ(unchanged, 77u);
    ASSERT_EQ(out.Finish(), 0);
  }
  CKVNDataFile in(2);
  ASSERT_EQ(in.OpenRead(file.c_str(), memo, format), 0);
  // The entry already in the target shows that a read replaces the list and does not append to it.
  std::vector<const void*> target = {&box};
  in.ReadIndexList(reference, target, titleHead);
  EXPECT_EQ(target, (std::vector<const void*>{&title}));
  in.ReadIndexList(reference, target, strangerHead);
  EXPECT_TRUE(target.empty()) << "a member written as -1 reads back as none";
  std::vector<std::int32_t> columns = {5};
  in.ReadColumnList(columns, false, columnsHead);
  // Without the flag codes are mapped one for one: 0 becomes 14, 2 and 3 become 15, and 14 and 99
  // stay, so two pairs of equal codes result. With the flag set, as in the next read, repeats are
  // dropped and the first of each is kept in its place.
  EXPECT_EQ(columns, (std::vector<std::int32_t>{14, 14, 15, 15, 99}));
  in.ReadColumnList(columns, true, columnsHead);
  EXPECT_EQ(columns, (std::vector<std::int32_t>{14, 15, 99}));
  in.ReadColumnList(columns, false, 0);
  EXPECT_TRUE(columns.empty());
  in.Finish();

  // Files before 276 hold no index lists.
  OldFile old(275, {});
  // The head names a real record, so the empty list below comes from the version and not from a
  // missing chain.
  const std::uint32_t head = old.Record(16, {{123, I32(1)}});
  WriteFile(file, old.Get());
  CKVNDataFile older(2);
  ASSERT_EQ(older.OpenRead(file.c_str(), memo, format), 0);
  target = {&box};
  older.ReadIndexList(reference, target, head);
  EXPECT_TRUE(target.empty());
  older.Finish();
}

TEST_F(SmallRecordsTest, PrinterSettingsOfFilesBefore290AreLeftAlone) {
  OldFile f(289, {});
  Document d;
  d.printer.dmOrientation = 2;
  // Five bytes: the four letters and the terminating zero.
  std::memcpy(d.printer.dmDeviceName, "Mine", 5);
  ASSERT_EQ(Read(d, f), 0) << LastError();
  EXPECT_EQ(d.printer.dmOrientation, 2);
  EXPECT_STREQ(reinterpret_cast<const char*>(d.printer.dmDeviceName), "Mine");
}

TEST_F(SmallRecordsTest, OptionsRecordOfEachVersion) {
  {  // An empty handle is stored as -1; dates as low dates.
    Document d;
    d.AddWorkingChart();
    d.options.ReqStartDate = BIGDATE(1999, 12, 31);
    ASSERT_EQ(d.Write(file.string()), 0);
    CKVNDataFile in(2);
    ASSERT_EQ(in.OpenRead(file.c_str(), memo, format), 0);
    // Header field 71 holds the offset of the options record, which lets the test look at the
    // stored value itself and not just at what a Document makes of it.
    const std::uint32_t head = in.GetHeaderRecord()->GetValue<CNumberField<std::uint32_t>>(71)->m_value;
    const CDataRecord* r = in.GetPool()->ReadAt(head);
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(r->GetValue<CNumberField<std::int32_t>>(43)->m_value, -1);
    in.Finish();
    Document back;
    // The font handle is set before the read. Were it left empty, the check below would pass even
    // if the stored -1 were ignored.
    back.options.HeaderFont = GetPools()->fonts.Add(LOGFONTA{});
    ASSERT_EQ(back.Read(file.string()), 0);
    EXPECT_FALSE(back.options.HeaderFont.IsValid());
    EXPECT_TRUE(back.options.ReqStartDate == BIGDATE(1999, 12, 31));
    EXPECT_TRUE(back.options.ReqEndDate.IsEmpty());
  }
  struct Case {
    std::uint32_t version;
    std::vector<StoredField> fields;
    std::string header;
    bool showHeader;
    BIGDATE start;
  };
  // The first two cases hold the same fields on either side of a version step: 284 takes the
  // header from field 56 and its switch from 60, while 285 ignores both. From the later cases,
  // field 59 turns the header on with 1 and not with 2. Field 63 packs a date as year * 10000 +
  // month * 100 + day with the sign over the whole, so -440315 is 15 March of year -44; version
  // 408 takes the date from field 170.
  const Case cases[] = {
      {284, {{55, TextBytes("")}, {56, TextBytes("Older")}, {60, I32(1)}}, "Older", true, {}},
      {285, {{55, TextBytes("")}, {56, TextBytes("Older")}, {60, I32(1)}}, "", false, {}},
      {290, {{55, TextBytes("Kept")}, {59, I32(2)}, {63, I32(19991231)}}, "Kept", false, BIGDATE(1999, 12, 31)},
      {290, {{63, I32(-440315)}}, "", false, BIGDATE(-44, 3, 15)},
      {408, {{170, DateValue(-753, 4, 21)}, {59, I32(1)}}, "", true, BIGDATE(-753, 4, 21)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.version);
    OldFile f(c.version, {71});
    f.Head(71, f.Record(9, c.fields));
    Document d;
    ASSERT_EQ(Read(d, f), 0) << LastError();
    EXPECT_EQ(d.options.HeaderText, c.header);
    EXPECT_EQ(d.options.ShowHeaderText != 0, c.showHeader);
    EXPECT_TRUE(d.options.ReqStartDate == c.start);
  }
  {  // Version 371: the 32-bit value pool is no longer read, so field 54 clears the member.
    OldFile f(371, {71, 26});
    f.Head(26, f.Record(7, {{12, I32(5)}}));
    f.Head(71, f.Record(9, {{54, I32(0)}}));
    Document d;
    // A handle set beforehand makes the clearing visible. The file does hold a chain with the
    // value 5 under head 26, so field 54 would have an entry to name if that chain were read.
    d.options.EventCaptionType = GetPools()->uints.Add(5u);
    ASSERT_EQ(Read(d, f), 0);
    EXPECT_FALSE(d.options.EventCaptionType.IsValid());
  }
}

TEST_F(SmallRecordsTest, CriterionRecordByVersion) {
  {  // A head naming another type is damage: the criterion is left alone.
    OldFile f(408, {187});
    f.Head(187, f.Record(16, {{123, I32(1)}}));
    Document d;
    d.criterion.m_strSearchText = "unchanged";
    ASSERT_EQ(Read(d, f), KVN_FILE_DAMAGED);
    EXPECT_NE(LastError().find("record type 19 reaches a record of type 16"), std::string::npos) << LastError();
    EXPECT_EQ(d.criterion.m_strSearchText, "unchanged");
  }
  {  // Version 296 holds no criterion: a header storing its head is damaged.
    OldFile f(296, {187});
    f.Head(187, f.Record(16, {{123, I32(1)}}));
    Document d;
    d.criterion.m_strSearchText = "unchanged";
    EXPECT_EQ(Read(d, f), -1);
    EXPECT_NE(LastError().find("has id 187 where field 7 was expected"), std::string::npos) << LastError();
    EXPECT_EQ(d.criterion.m_strSearchText, "unchanged");
  }
  {  // Version 350: the category is a file id in the category chain.
    // File ids count from 0 along this chain, so the 2 in field 74 of the criterion names the
    // third record, War. The unnamed first record takes id 0 and must be counted too.
    OldFile f(350, {72, 187});
    f.Head(72, f.Chain(10, {{{73, TextBytes("")}}, {{73, TextBytes("Art")}}, {{73, TextBytes("War")}}}));
    f.Head(187, f.Record(19, {{1, TextBytes("Battle")}, {74, I32(2)}, {184, TextBytes("any")}, {185, I32(2)},
                              {186, I32(1)}, {188, I32(0)}}));
    Document d;
    ASSERT_EQ(Read(d, f), 0) << LastError();
    EXPECT_EQ(d.criterion.Get(4), "Battle");
    EXPECT_EQ(d.criterion.Get(9), "War");
    EXPECT_EQ(d.criterion.m_strSearchText, "any");
    EXPECT_EQ(d.criterion.m_nScope, 2);
    EXPECT_EQ(d.criterion.m_nMatchMode, 1);
    // The stored 0 has to win over 1, the value an empty criterion comes back with in the next
    // block.
    EXPECT_EQ(d.criterion.m_nOptions, 0);
  }
  {  // An empty criterion comes back empty.
    Document d;
    d.AddWorkingChart();
    ASSERT_EQ(d.Write(file.string()), 0);
    Document r;
    ASSERT_EQ(r.Read(file.string()), 0);
    EXPECT_TRUE(r.criterion.isEmpty());
    EXPECT_EQ(r.criterion.m_nOptions, 1);
  }
}

TEST_F(SmallRecordsTest, ColumnsAreStoredAsRatiosAndUpgradedOnReading) {
  {
    Document d;
    d.AddWorkingChart();
    // The stored width is a share of the reference width: 320 / 1600 = 0.2. Reading multiplies it
    // by the reader's own reference width, here 0.2 * 800 = 160, so that width must be set before
    // Read is called.
    d.columns.m_nReferenceWidth = 1600;
    CColumnMapColumn& c = d.columns[4];
    c.m_nProperty = 4;
    c.m_fWidth = 320;
    c.m_nColumn = 0;
    c.m_bShown = 1;
    d.columns[19].m_nProperty = 19;
    d.columns[19].m_strName = "Number";
    ASSERT_EQ(d.Write(file.string()), 0);
    CKVNDataFile in(2);
    ASSERT_EQ(in.OpenRead(file.c_str(), memo, format), 0);
    const std::uint32_t head = in.GetHeaderRecord()->GetValue<CNumberField<std::uint32_t>>(307)->m_value;
    const CDataRecord* r = in.GetPool()->ReadAt(head);
    ASSERT_NE(r, nullptr);
    EXPECT_FLOAT_EQ(r->GetValue<CNumberField<float>>(301)->m_value, 0.2f);
    in.Finish();
    Document back;
    back.columns.m_nReferenceWidth = 800;
    ASSERT_EQ(back.Read(file.string()), 0);
    EXPECT_FLOAT_EQ(back.columns[4].m_fWidth, 160.0f);
    EXPECT_EQ(back.columns[19].m_strName, "Number") << "a stored ID column is kept";
  }
  {  // Version 360: the date columns become Start and End; the time columns
     // go, closing their places; a hidden column 10 goes; the ID column is added.
    auto column = [](std::int32_t property, std::int32_t place, bool shown, float width) {
      return std::vector<StoredField>{{296, I32(property)}, {297, TextBytes("C" + std::to_string(property))},
                                      {298, I32(place)},    {300, F32(0.0f)},
                                      {301, F32(width)},    {304, U8(shown)}};
    };
    OldFile f(360, {307});
    // Properties 0, 1, 2, 4, 10 and 13 stand at places 0 to 5. Property 0 becomes 14 at place 0; 1
    // is removed, so 2 moves from place 2 to 1 as property 15, and 4 moves from 3 to 2. Names
    // travel with their columns, which is why 14 is still called C0.
    f.Head(307, f.Chain(41, {column(0, 0, true, 0.25f), column(1, 1, true, 0.1f), column(2, 2, true, 0.25f),
                             column(4, 3, true, 0.2f), column(10, 4, false, 0.1f), column(13, 5, true, 0.1f)}));
    Document d;
    ASSERT_EQ(Read(d, f), 0) << LastError();
    const CColumnMap& m = d.columns;
    for (int gone : {0, 1, 2, 3, 10}) EXPECT_EQ(m.count(gone), 0u) << gone;
    ASSERT_EQ(m.count(14), 1u);
    EXPECT_EQ(m.at(14).m_strName, "C0");
    EXPECT_EQ(m.at(14).m_nColumn, 0);
    EXPECT_EQ(m.at(15).m_strName, "C2");
    EXPECT_EQ(m.at(15).m_nColumn, 1) << "the place of the removed time column closed";
    EXPECT_EQ(m.at(4).m_nColumn, 2);
    EXPECT_FLOAT_EQ(m.at(4).m_fWidth, 0.2f) << "without a reference width the ratio stays";
    ASSERT_EQ(m.count(19), 1u);
    EXPECT_EQ(m.at(19).m_strName, "ID");
    EXPECT_FALSE(m.at(19).isVisible());
    EXPECT_FLOAT_EQ(m.at(19).m_fScreenFraction, 0.05f);
    EXPECT_EQ(m.at(13).m_bSizable, 0);
    // None of the hand-made records holds a -1, so this value and the one below come from the
    // reader's side.
    EXPECT_EQ(m.at(13).m_nSortOrder, -1);
    EXPECT_EQ(m.at(4).m_nAfter, -1);
  }
}

TEST_F(SmallRecordsTest, WriterNameNumbersAndReservedBlocks) {
  Document d;
  d.AddWorkingChart();
  const std::string longName(300, 'n');
  // Copies 255 letters and no terminator, the longest name this test expects to come back whole.
  std::memcpy(d.info.header.writerName, longName.data(), 255);
  ASSERT_EQ(d.Write(file.string()), 0);
  Document r;
  ASSERT_EQ(r.Read(file.string()), 0);
  EXPECT_EQ(std::string(r.info.header.writerName), longName.substr(0, 255));

  for (std::uint32_t version : {358u, 361u}) {
    SCOPED_TRACE(version);
    std::vector<StoredField> fields = {{595, LE32(9)}};
    OldFile f(version, {});
    WriteFile(file, f.Get());
    Document old;
    // Neither 5 nor 0x77 comes from the file. The two marks show that the reader treats absent
    // parts differently: numbers are kept, reserved blocks are zeroed.
    old.info.header.writerNumbers[0] = 5;
    std::memset(old.info.reservedA, 0x77, sizeof old.info.reservedA);
    ASSERT_EQ(old.Read(file.string()), 0) << LastError();
    EXPECT_STREQ(old.info.header.writerName, "");
    EXPECT_EQ(old.info.header.writerNumbers[0], 5) << "numbers the file lacks stay";
    EXPECT_EQ(old.info.reservedA[0], 0) << "blocks the file lacks read as zeros";
  }
}

TEST(To24HourTimeFormatTest, RewritesOnlyWhenAsked) {
  const std::string standard = "%b( )%d( )%Y( )%e( )%_%#I(:)%M(:)%S( )%p";
  EXPECT_EQ(To24HourTimeFormat(standard, false), standard);
  // The hour code changes to %H, and the closing %p goes together with the separator in front of
  // it.
  EXPECT_EQ(To24HourTimeFormat(standard, true), "%b( )%d( )%Y( )%e( )%_%H(:)%M(:)%S");
  // Both hour codes are replaced, not just the first. The separator goes although %N stands
  // between it and %p, while the plain space between the hours stays.
  EXPECT_EQ(To24HourTimeFormat("%#I%N %#I( )%N%p", true), "%H %H");
}

}  // namespace
