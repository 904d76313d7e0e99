// The attribute pools and the categories in the data file: writing in pool
// order, reading into the pools and the id maps, and the conversions of
// older files.
#include <gtest/gtest.h>

#include "kvnlib/datafile/CKVNDataFile.h"
#include "kvnlib/datafile/FindEqualFill.h"
#include "kvnlib/model/CCategoryList.h"
#include "kvnlib/records/CEmbedFileField.h"
#include "kvnlib/records/CNumberField.h"
#include "kvnlib/tests/datafile/OldFileBuilder.h"
#include "platform/win/LogFont.h"

using namespace kvntest;

namespace {

// Writes attribute pools to a data file in a scratch folder, reads them back into fresh pools, and
// compares both the values and the maps from record position to pool id. The round-trip tests go
// through WritePools and ReadPools, which share one file path, so a second write replaces the
// first file. The tests for older formats build the file's bytes with OldFile instead and join the
// same path at ReadPools. Ids hold references that keep pool items alive, so several tests keep
// ids in variables and check pool lengths once the maps have let go.
class PoolRecordsTest : public ::testing::Test {
 protected:
  kvn::test::ScratchFolder scratch_;
  // Built from scratch_, and file from dir, so the three members must stay declared in this order:
  // members are initialised in declaration order.
  std::filesystem::path dir = scratch_.path();
  std::filesystem::path file = dir / "pools.kvn4";

  // Writes the pools (and categories) of source as a file of its own.
  void WritePools(const CPools& source, const CCategoryList* categories = nullptr) {
    CKVNDataFile out(2);
    // The numbering is taken before anything is written. PoolsUnchanged checks source against it
    // at the end, so source must not gain or lose values in between.
    out.NumberPools(source);
    ASSERT_EQ(out.OpenWrite(file.c_str(), "", ""), 0);
    ASSERT_EQ(out.WriteColours(), 0);
    ASSERT_EQ(out.WritePens(), 0);
    ASSERT_EQ(out.WriteNodeTypes(), 0);
    ASSERT_EQ(out.WriteFonts(), 0);
    ASSERT_EQ(out.WriteFills(), 0);
    ASSERT_EQ(out.WriteShadowPool(), 0);
    ASSERT_EQ(out.WriteConnectorShapes(), 0);
    ASSERT_EQ(out.WriteFlagShapes(), 0);
    // A null list writes no category chain at all, which differs from passing an empty list.
    if (categories) {
      ASSERT_EQ(out.WriteCategories(*categories), 0);
    }
    ASSERT_TRUE(out.PoolsUnchanged(source));
    ASSERT_EQ(out.Finish(true), 0);
  }

  // Reads every pool of the file into target; the data file stays open.
  void ReadPools(CKVNDataFile& in, CPools& target) {
    std::string memo, format;
    ASSERT_EQ(in.OpenRead(file.c_str(), memo, format), 0);
    in.ReadColours(target.colors);
    in.ReadPens(target.pens);
    in.ReadNodeTypes(target.nodeTypes);
    in.ReadUIntValues(target.uints);
    in.ReadFonts(target.fonts);
    in.ReadFlagShapes(target.flagShapes);
    in.ReadConnectorShapes(target.connectorShapes);
    in.ReadFills(target.fills);
    in.ReadShadowPool(target.shadows);
  }

  // Gives the raw header value under a field id, such as the start of a record chain. The result
  // of GetValue is dereferenced directly, so the header must hold that field as a 32-bit unsigned
  // number.
  std::uint32_t Head(CKVNDataFile& data, std::uint32_t field) {
    return data.GetHeaderRecord()->GetValue<CNumberField<std::uint32_t>>(field)->m_value;
  }
};

TEST_F(PoolRecordsTest, EmptyPoolsWriteNoRecords) {
  CPools empty;
  CCategoryList none;
  WritePools(empty, &none);
  CKVNDataFile in(2);
  CPools target;
  ReadPools(in, target);
  // An empty chain has two spellings in the header: these fields hold 0xFFFFFFFF, while those in
  // the next loop hold 0. A reader has to accept the right one for each field.
  for (std::uint32_t field : {22u, 24u, 25u, 27u, 72u}) EXPECT_EQ(Head(in, field), 0xFFFFFFFFu) << field;
  for (std::uint32_t field : {201u, 211u, 241u, 278u, 279u}) EXPECT_EQ(Head(in, field), 0u) << field;
  EXPECT_EQ(in.m_colourMap.Length(), 0);
  EXPECT_EQ(in.m_fillMap.Length(), 0);
  EXPECT_EQ(target.colors.Length(), 0);
  in.Finish();
}

TEST_F(PoolRecordsTest, EveryPoolComesBackInOrderAndSharesEqualValues) {
  CPools source;
  std::vector<CAttributeID<unsigned long>> colours;
  // The ids are kept in a vector because an item leaves its pool with its last reference. Dropping
  // them here would leave nothing to write. The named ids below do the same for the other pools.
  for (unsigned long c : {0x00FF0000ul, 0x0000FF00ul, 0x000000FFul}) colours.push_back(source.colors.Add(c));
  auto pen = source.pens.Add(CPenStyle(CPenStyle::DOT, 0.05));
  auto node = source.nodeTypes.Add(NODE_DIAMOND);
  LOGFONTA font{};
  font.lfHeight = -13;
  font.lfItalic = 1;
  SetLogFontFaceName(font, "Caladea");
  auto fontId = source.fonts.Add(font);
  auto shadow = source.shadows.Add(CShadow::GetStandardShadow(2 | 8));
  auto connector = source.connectorShapes.Add(*CConnectorShape::FromSTD_SHAPE(3));
  auto flag = source.flagShapes.Add(CFlagEventShape(NODE_BOX, NODE_ROUNDED7, true, false, true));
  WritePools(source);

  CPools target;
  // The target already holds one of the colours: the file's shares it.
  auto existing = target.colors.Add(0x0000FF00ul);
  {
    CKVNDataFile in(2);
    ReadPools(in, target);
    // The map has one entry per record, in the order written. The target starts with one colour
    // and the file brings three, one of them equal, so the pool ends with 3 items and not 4.
    ASSERT_EQ(in.m_colourMap.Length(), 3);
    EXPECT_EQ(*in.m_colourMap.Get(0).Get(), 0x00FF0000ul);
    EXPECT_TRUE(in.m_colourMap.Get(1) == existing);
    EXPECT_EQ(target.colors.Length(), 3);
    // A position outside the map, here one past the end and one below zero, yields an invalid id
    // instead of a failure.
    EXPECT_FALSE(in.m_colourMap.Get(3).IsValid());
    EXPECT_FALSE(in.m_colourMap.Get(-1).IsValid());
    EXPECT_TRUE(*in.m_penMap.Get(0).Get() == CPenStyle(CPenStyle::DOT, 0.05));
    EXPECT_EQ(*in.m_nodeTypeMap.Get(0).Get(), NODE_DIAMOND);
    EXPECT_EQ(*in.m_fontMap.Get(0).Get(), font);
    EXPECT_TRUE(*in.m_shadowMap.Get(0).Get() == CShadow::GetStandardShadow(2 | 8));
    EXPECT_EQ(in.m_connectorShapeMap.Get(0).Get()->GetStdShape(), 3);
    EXPECT_TRUE(*in.m_flagShapeMap.Get(0).Get() == CFlagEventShape(NODE_BOX, NODE_ROUNDED7, true, false, true));
    in.Finish();
  }
  // The maps' references are gone: only the values held elsewhere remain.
  EXPECT_EQ(target.colors.Length(), 1);

  // Reading the same file twice adds references, not items.
  CKVNDataFile once(2), twice(2);
  ReadPools(once, target);
  const int items = target.colors.Length();
  ReadPools(twice, target);
  EXPECT_EQ(target.colors.Length(), items);
  // Equal ids mean that both maps point at the same pool item, not merely at equal fonts.
  EXPECT_TRUE(once.m_fontMap.Get(0) == twice.m_fontMap.Get(0));
  once.Finish();
  twice.Finish();
}

TEST_F(PoolRecordsTest, PicturesOfFillsAreStoredOncePerPath) {
  const std::filesystem::path a = dir / "a.png", b = dir / "b.png";
  WriteFile(a, Bytes{'B', 'M', 3});
  // The two files differ in their last byte alone, which is enough to tell later which source an
  // extracted copy came from.
  WriteFile(b, Bytes{'B', 'M', 5});
  CPools source;
  auto picture = [&](const std::filesystem::path& path, int tile) {
    CFillStyle fill;
    fill.SetKind(CFillStyle::IMAGE);
    fill.SetTileMode(tile);
    ImagePath image;
    image.set_file_path(path.string());
    fill.SetImagePath(image);
    return source.fills.Add(fill);
  };
  // The different tile modes keep the first and third fills distinct although they name the same
  // picture. With equal modes they would share one pool item, and the map would not show two fills
  // using one stored file.
  auto f1 = picture(b, 2), f2 = picture(a, 4), f3 = picture(b, 8);
  auto solid = source.fills.Add(CFillStyle(0x00123456ul));
  WritePools(source);

  CKVNDataFile in(2);
  CPools target;
  ReadPools(in, target);
  // Three picture records: the empty path and the two files, in text order.
  int pictures = 0;
  // Walks the picture records from the header's field 241. The counter picks the expected path: 0
  // the empty one, 1 a.png, 2 b.png, although the fills were added with b.png first.
  in.GetPool()->ForEachInChain(Head(in, 241), 33, [&](CDataRecord& r) {
    const std::string stored = r.GetValue<CEmbedFileField>(242)->m_storedName;
    EXPECT_EQ(stored, pictures == 0 ? "" : pictures == 1 ? a.string() : b.string());
    ++pictures;
    return true;
  });
  EXPECT_EQ(pictures, 3);
  ASSERT_EQ(in.m_fillMap.Length(), 4);
  // Fills come back in pool order, unlike the pictures: positions 0 and 2 use b.png, 1 uses a.png,
  // and 3 is the plain colour without a path.
  const std::string first = in.m_fillMap.Get(0).Get()->GetImagePath().file_path();
  const std::string third = in.m_fillMap.Get(2).Get()->GetImagePath().file_path();
  EXPECT_EQ(first, third) << "two fills of one file share its extracted copy";
  EXPECT_EQ(ReadFile(first), (Bytes{'B', 'M', 5}));
  EXPECT_EQ(ReadFile(in.m_fillMap.Get(1).Get()->GetImagePath().file_path()), (Bytes{'B', 'M', 3}));
  EXPECT_STREQ(in.m_fillMap.Get(3).Get()->GetImagePath().file_path(), "");
  EXPECT_EQ(in.m_fillMap.Get(3).Get()->GetColor1(), 0x00123456u);
  EXPECT_EQ(in.m_paths.size(), 4u);
  in.Finish();
}

TEST_F(PoolRecordsTest, CategoriesReplaceTheListWithTheUnnamedOneFirst) {
  CPools none;
  CCategoryList stored;
  stored.Add(CCategory("Work"));
  stored.Add(CCategory(""));
  WritePools(none, &stored);

  CKVNDataFile in(2);
  std::string memo, format;
  ASSERT_EQ(in.OpenRead(file.c_str(), memo, format), 0);
  CCategoryList list;
  list.Add(CCategory("Old"));
  ASSERT_EQ(in.ReadCategories(list), 0);
  ASSERT_EQ(list.Length(), 2);
  EXPECT_EQ(list[0].GetName(), "");
  EXPECT_EQ(list[1].GetName(), "Work");
  ASSERT_EQ(in.m_categoryMap.Length(), 2);
  // The map follows the file and its ids follow the list. "Work" was written first but stands
  // second in the list, so file position 0 leads to index 1, and position 1, the unnamed category,
  // to index 0.
  EXPECT_EQ(in.m_categoryMap.Get(0).Index(), 1);
  EXPECT_EQ(in.m_categoryMap.Get(1).Index(), 0);
  in.Finish();

  // A file without a category chain leaves the list alone.
  CPools empty;
  WritePools(empty);
  CKVNDataFile again(2);
  ASSERT_EQ(again.OpenRead(file.c_str(), memo, format), 0);
  ASSERT_EQ(again.ReadCategories(list), 0);
  EXPECT_EQ(list.Length(), 2);
  again.Finish();
}

// Records of older versions and their conversions.
TEST_F(PoolRecordsTest, OlderPoolRecordsAreConverted) {
  // One record in a file of the given version: head is the header field that starts the chain,
  // type the record type, and fields the stored id and bytes of each value.
  struct Case {
    std::uint32_t version;
    std::uint32_t head;
    std::uint16_t type;
    std::vector<StoredField> fields;
  };
  const std::string face40(40, 'F');
  const Case cases[] = {
      {300, 24, 5, {{9, LE32(3)}, {10, LE32(96)}}},                               // pen: pixels, style not read
      {353, 24, 5, {{9, LE32(0x10006)}, {216, F64(0.5)}}},                        // pen: style bits cleared
      {354, 24, 5, {{9, LE32(0x10006)}, {216, F64(0.5)}}},                        // pen: style kept
      {408, 27, 8, {{28, I32(-11)}, {41, TextBytes(face40)}}},                    // font: face cut
      {408, 211, 22, {{207, I32(0)}, {209, I32(-5)}, {210, I32(5)}}},             // shadow without softness
      {408, 211, 22, {{207, I32(4)}, {209, I32(-2)}, {210, I32(5)}}},             // shadow with a direction
      {392, 278, 35, {{743, LE32(0)}}},                                            // no standard shape
      {391, 278, 35, {{249, F64(0.0)}, {250, F64(0.0)}, {252, U8(1)}, {253, U8(1)}}},
      {310, 201, 21, {{193, LE32(0xFF)}, {196, I32(4)}}},                         // fill before kinds
      {402, 279, 36, {{259, I32(3)}, {260, I32(4)}, {261, U8(1)}, {262, U8(1)}}},  // flag shape: no third flag
  };
  int index = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(index++);
    OldFile f(c.version, {c.head});
    // The value returned by Record goes into the header field, which makes this record the start
    // of the chain that ReadPools follows.
    f.Head(c.head, f.Record(c.type, c.fields));
    WriteFile(file, f.Get());
    CKVNDataFile in(2);
    CPools target;
    ReadPools(in, target);
    // The labels are positions in the cases table, and index has already moved on by one. A row
    // inserted in the middle shifts every later label.
    switch (index - 1) {
      case 0:
        // 96 pixels become a width of 1.0. The 3 stored in field 9 is not taken as a style, so the
        // style is 0.
        EXPECT_DOUBLE_EQ(in.m_penMap.Get(0).Get()->StoredWidth(), 1.0);
        EXPECT_EQ(in.m_penMap.Get(0).Get()->Style(), 0u);
        break;
      // This record and the next are identical. Only the version differs, which pins the change
      // between 353 and 354.
      case 1:
        EXPECT_EQ(in.m_penMap.Get(0).Get()->Style(), 0u);
        break;
      case 2:
        EXPECT_EQ(in.m_penMap.Get(0).Get()->Style(), 0x10006u);
        break;
      case 3:
        // lfFaceName has room for 32 characters including the terminating zero, so 31 of the 40
        // remain.
        EXPECT_EQ(std::string(in.m_fontMap.Get(0).Get()->lfFaceName), face40.substr(0, 31));
        break;
      case 4:
        EXPECT_TRUE(*in.m_shadowMap.Get(0).Get() == CShadow::GetStandardShadow(0));
        EXPECT_EQ(in.m_shadowMap.Get(0).Get()->GetSoftness(), 0);
        break;
      // The stored offsets of -2 and 5 are not taken over as they stand: the shadow comes out at
      // -3 and 3, with a softness the record does not hold.
      case 5: {
        const CShadow& s = *in.m_shadowMap.Get(0).Get();
        EXPECT_EQ(s.GetDx(), -3);
        EXPECT_EQ(s.GetDy(), 3);
        EXPECT_EQ(s.GetSoftness(), 6);
        EXPECT_EQ(s.GetColor(), 0x787878u);
        EXPECT_FLOAT_EQ(s.GetOpacity(), 0.5f);
        break;
      }
      case 6:
        EXPECT_EQ(in.m_connectorShapeMap.Get(0).Get()->GetStdShape(), 11);
        break;
      // This record has no field 743, so the expected number is worked out from the shape that was
      // read.
      case 7:
        EXPECT_EQ(in.m_connectorShapeMap.Get(0).Get()->GetStdShape(),
                  CConnectorShape::ToSTD_SHAPE(*in.m_connectorShapeMap.Get(0).Get()));
        break;
      case 8:
        EXPECT_EQ(in.m_fillMap.Get(0).Get()->GetKind(), 0);
        EXPECT_EQ(in.m_fillMap.Get(0).Get()->GetColor1(), 0xFFu);
        break;
      // Both stored flags are 1, and the flag the record lacks reads as false.
      case 9:
        EXPECT_FALSE(in.m_flagShapeMap.Get(0).Get()->IsHideBody());
        EXPECT_TRUE(in.m_flagShapeMap.Get(0).Get()->IsBodyInHead());
        break;
    }
    in.Finish();
  }
}

TEST_F(PoolRecordsTest, EqualRecordsOfOneFileShareAnItemAndHoldOneReferenceEach) {
  OldFile f(408, {22});
  const std::uint32_t first = f.Record(3, {{8, LE32(0x00ABCDEF)}});
  // Passing first links this record behind the earlier one, so the header needs to name only the
  // first.
  f.Record(3, {{8, LE32(0x00ABCDEF)}}, first);
  f.Head(22, first);
  WriteFile(file, f.Get());
  CKVNDataFile in(2);
  CPools target;
  ReadPools(in, target);
  ASSERT_EQ(in.m_colourMap.Length(), 2);
  EXPECT_TRUE(in.m_colourMap.Get(0) == in.m_colourMap.Get(1));
  EXPECT_EQ(target.colors.Length(), 1);
  // No id is held by the test itself, so the count is exactly the two map entries. Finish releases
  // both and the pool empties.
  EXPECT_EQ(target.colors.GetReferenceCountAt(0), 2);
  in.Finish();
  EXPECT_EQ(target.colors.Length(), 0);
}

TEST_F(PoolRecordsTest, UIntValuesAreReadFromOldFilesOnly) {
  // The same record is offered on both sides of the limit: version 370 still reads it, 371 ignores
  // it.
  for (std::uint32_t version : {370u, 371u}) {
    OldFile f(version, {26});
    f.Head(26, f.Record(7, {{12, I32(0x1F)}}));
    WriteFile(file, f.Get());
    CKVNDataFile in(2);
    CPools target;
    ReadPools(in, target);
    EXPECT_EQ(in.m_uintMap.Length(), version <= 370 ? 1 : 0) << version;
    in.Finish();
  }
}

TEST_F(PoolRecordsTest, EqualFillSearchComparesMembersNotBytes) {
  // Two fills alike in every member, built over memory of different
  // contents, so that their padding and unused path bytes differ.
  alignas(CFillStyle) unsigned char a[sizeof(CFillStyle)], b[sizeof(CFillStyle)];
  std::memset(a, 0x11, sizeof a);
  std::memset(b, 0xEE, sizeof b);
  CFillStyle* x = new (a) CFillStyle(0x00336699ul);
  CFillStyle* y = new (b) CFillStyle(0x00336699ul);
  x->SetBevel(1);
  y->SetBevel(1);
  // Runs the search once in a pool with a comparison function and once without, since both kinds
  // of pool must find the equal fill.
  for (bool withOrder : {true, false}) {
    CAttributePool<CFillStyle> pool(true, withOrder ? &CPools::CompareFills : nullptr);
    auto id = pool.Add(*x);
    const std::int32_t* cell = FindEqual(pool, *y);
    ASSERT_NE(cell, nullptr) << withOrder;
    EXPECT_EQ(*cell, 0);
    EXPECT_EQ(FindEqual(pool, CFillStyle(0x00000001ul)), nullptr);
  }
  // Objects made with placement new are not destroyed with their buffers, so the destructors are
  // called by hand.
  x->~CFillStyle();
  y->~CFillStyle();
}

TEST_F(PoolRecordsTest, IdAssignmentCountsReferences) {
  CAttributePool<unsigned long> pool(true, nullptr);
  CAttributeID<unsigned long> a = pool.Add(1), b = pool.Add(2), c = pool.Add(3);
  CAttributeID<unsigned long>& self = a;
  // The count must stay 1. An assignment that released the old reference before taking the new one
  // would drop the item here, as this is its only reference.
  a = self;
  EXPECT_EQ(pool.GetReferenceCount(a), 1);
  b = CAttributeID<unsigned long>();
  EXPECT_EQ(pool.Length(), 2) << "the last reference gone, the item leaves the pool";
  EXPECT_EQ(c.Index(), 1) << "the items behind it move down";
}

}  // namespace
