// Each chart's fills per category in the data file (chart 0 included), kept
// in a chain whose head lies in the chain-head map.
#include <gtest/gtest.h>

#include "kvnlib/charts/CReportEngine.h"
#include "kvnlib/model/CCategoryList.h"
#include "kvnlib/model/EVENT_ARRAY.h"
#include "kvnlib/tests/datafile/OldFileBuilder.h"
#include "testsupport/LibraryFixture.h"

using namespace kvntest;

namespace {

using Fills = std::map<std::string, CFillStyle, CReportEngine::CategoryLess>;

// Each test writes or builds one file in the scratch folder and reads it into a second
// EVENT_ARRAY. That array must get its charts before the read, because the records name charts by
// number and create none.
class CategoryFillRecordsTest : public kvn::test::LibraryFixture {
 protected:
  std::string file;
  void SetUp() override {
    LibraryFixture::SetUp();
    file = Scratch().file("fills.kvn4");
  }

  // Chart 0 and one chart of each listed kind.
  static void AddCharts(EVENT_ARRAY& events, std::initializer_list<int> kinds) {
    // The listed kinds start at number 1, so three kinds give charts 0 to 3. The chart numbers in
    // the tests and in field 773 count this way.
    events.Charts().Add(KvnTypes::KVN_RT_TIMELINE, -1);
    for (int kind : kinds) events.Charts().Add(kind, -1);
  }
  static CReportEngine& Engine(EVENT_ARRAY& events, int chart) { return *events.Charts()[chart].GetActiveChart(); }

  // Returns the head of chain 1032, where 0 means that no record was written. The checks are
  // EXPECT because gtest allows ASSERT only in functions that return void.
  std::uint32_t WriteFills(EVENT_ARRAY& events) {
    CKVNDataFile out(2);
    EXPECT_EQ(out.OpenWrite(file.c_str(), "", ""), 0);
    EXPECT_EQ(out.WriteCategoryFills(events.Charts()), 0);
    const std::uint32_t head = out.GetPool()->ChainHead(1032);
    EXPECT_EQ(out.Finish(true), 0);
    return head;
  }
  // Passes no category list, so files from before the chain leave the charts without fills here. A
  // failed ASSERT leaves only this helper, and the calling test goes on.
  void ReadFills(EVENT_ARRAY& events) {
    CKVNDataFile in(2);
    std::string memo, format;
    ASSERT_EQ(in.OpenRead(file.c_str(), memo, format), 0);
    EXPECT_EQ(in.ReadCategoryFills(events.Charts()), 0);
    in.Finish();
  }
};

CFillStyle Gradient(std::uint32_t a, std::uint32_t b, std::int32_t direction) {
  CFillStyle fill(a);
  fill.SetKind(CFillStyle::GRADIENT);
  fill.SetColor2(b);
  fill.SetGradientDirection(direction);
  return fill;
}

TEST_F(CategoryFillRecordsTest, EveryChartsFillsReadBackToTheirChart) {
  EVENT_ARRAY events;
  AddCharts(events, {KvnTypes::KVN_RT_FLAG_CHART, KvnTypes::KVN_RT_PROJECT_CHART, KvnTypes::KVN_RT_TIMELINE});
  Engine(events, 0).MakeCategoryFill("Zero") = CFillStyle(0x111111);
  Engine(events, 1).MakeCategoryFill("Work") = Gradient(0x0000FF, 0x00FF00, 6);
  // A default fill is stored too, so a category that has an entry without a visible fill stays
  // apart from one without an entry.
  Engine(events, 1).MakeCategoryFill("Home") = CFillStyle();
  Engine(events, 3).MakeCategoryFill("Work") = CFillStyle(0x222222);
  // Only the kind, direction and colours are stored.
  CFillStyle picture(0x333333);
  picture.SetKind(CFillStyle::IMAGE);
  picture.SetTileMode(2);
  Engine(events, 3).MakeCategoryFill("Picture") = picture;
  ASSERT_NE(WriteFills(events), 0u);

  EVENT_ARRAY back;
  AddCharts(back, {KvnTypes::KVN_RT_FLAG_CHART, KvnTypes::KVN_RT_PROJECT_CHART, KvnTypes::KVN_RT_TIMELINE});
  // The file holds no record for chart 2, yet this entry has to be gone after the read. Reading
  // therefore clears every chart, not just the ones that the chain names.
  Engine(back, 2).MakeCategoryFill("Stale") = CFillStyle(1);
  ReadFills(back);
  for (int chart : {0, 1, 2}) EXPECT_EQ(Engine(back, chart).CategoryFills(), Engine(events, chart).CategoryFills()) << chart;
  // Matches the saved picture fill except for the tile mode 2, which the record does not carry.
  CFillStyle expected(0x333333);
  expected.SetKind(CFillStyle::IMAGE);
  EXPECT_EQ(Engine(back, 3).CategoryFills(), (Fills{{"Work", CFillStyle(0x222222)}, {"Picture", expected}}));
}

TEST_F(CategoryFillRecordsTest, EmptyMapsStoreAnEmptyChainAndReadBackEmpty) {
  EVENT_ARRAY events;
  AddCharts(events, {KvnTypes::KVN_RT_CHRONOLOGY});
  // Head 0 is the stored form of "no fills". The read still has to run over the charts, or the
  // stale entry below would survive.
  EXPECT_EQ(WriteFills(events), 0u);
  EVENT_ARRAY back;
  AddCharts(back, {KvnTypes::KVN_RT_CHRONOLOGY});
  Engine(back, 1).MakeCategoryFill("Stale") = CFillStyle(1);
  ReadFills(back);
  EXPECT_TRUE(Engine(back, 1).CategoryFills().empty());
}

TEST_F(CategoryFillRecordsTest, OlderFilesAndStrayRecordsAddNothing) {
  struct Case {
    std::uint32_t version;
    std::string memo;
    std::uint32_t chart;
    bool taken;
  };
  // Version 399 with subversion 1 is the earliest form whose chain is taken; 398 is refused even
  // with that subversion. AddCharts makes charts 0 and 1 here, so chart 2 is one past the end, and
  // 0xFFFFFFFF would be -1 if read as signed.
  const Case cases[] = {
      {399, ",Subversion[1],FooterRecord[1]", 1, true},
      {399, ",Subversion[0],FooterRecord[1]", 1, false},  // before the chain existed
      {398, ",Subversion[1],FooterRecord[1]", 1, false},
      {408, ",Subversion[1],FooterRecord[1]", 2, false},  // no such chart
      {408, ",Subversion[1],FooterRecord[1]", 0xFFFFFFFF, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.version << c.memo << " chart " << c.chart);
    OldFile f(c.version, {}, c.memo);
    // Field 773 is the chart number, 774 the category name, 775 the kind of fill and 777 the first
    // colour, which is checked below.
    const std::uint32_t head = f.Record(1032, {{773, LE32(c.chart)},
                                               {774, TextBytes("Work")},
                                               {775, LE32(1)},
                                               {776, LE32(0)},
                                               {777, LE32(0xABCDEF)},
                                               {778, LE32(0)}});
    f.Footer({{1032, head}});
    WriteFile(file, f.Get());
    EVENT_ARRAY events;
    AddCharts(events, {KvnTypes::KVN_RT_FLAG_CHART});
    ReadFills(events);
    // The lookup is on chart 1 in each case, so a record for a chart that does not exist must not
    // end up on this one either.
    const CFillStyle* fill = Engine(events, 1).FindCategoryFill("Work");
    ASSERT_EQ(fill != nullptr, c.taken);
    if (fill) {
      EXPECT_EQ(fill->GetColor1(), 0xABCDEFu);
    }
  }
}

TEST_F(CategoryFillRecordsTest, FilesWithoutTheChainGiveEveryChartButChronologiesTheCategories) {
  // A file of 398 (the stored chain is passed over) and one of 399 without
  // subversion: every chart except the chronology gets an unset fill per
  // category of the document, stale entries gone; a 408 file takes its
  // chain and nothing else.
  struct Case {
    std::uint32_t version;
    std::string memo;
    bool refreshed;
  } cases[] = {
      {398, ",Subversion[1],FooterRecord[1]", true},
      {399, ",Subversion[0],FooterRecord[1]", true},
      {408, ",Subversion[1],FooterRecord[1]", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.version);
    OldFile f(c.version, {}, c.memo);
    // All three files hold the same "Work" record for chart 1, so only the version and the memo
    // decide whether it is taken.
    f.Footer({{1032, f.Record(1032, {{773, LE32(1)}, {774, TextBytes("Work")}, {775, LE32(1)}, {777, LE32(5)}})}});
    WriteFile(file, f.Get());
    EVENT_ARRAY events;
    AddCharts(events, {KvnTypes::KVN_RT_FLAG_CHART, KvnTypes::KVN_RT_CHRONOLOGY});
    events.Categories().Init();
    events.AddCategory("War");
    events.AddCategory("Trade");
    Engine(events, 1).MakeCategoryFill("Stale") = CFillStyle(1);
    CKVNDataFile in(2);
    std::string memo, format;
    ASSERT_EQ(in.OpenRead(file.c_str(), memo, format), 0);
    // Passing the categories is what lets the read fill the charts of a file without the chain.
    // ReadFills leaves this argument out, so the test opens the file itself.
    EXPECT_EQ(in.ReadCategoryFills(events.Charts(), &events.Categories()), 0);
    in.Finish();
    std::vector<CCategory> categories;
    events.Categories().flatten(categories);
    Fills unset;
    // The bare subscript inserts a default fill under the name. The expected map is built from the
    // flattened list, so it also covers any category that Init adds.
    for (const CCategory& category : categories) unset[category.GetName()];
    // Without this check the comparison below could pass on two empty maps.
    ASSERT_TRUE(unset.count("War") && unset.count("Trade"));
    if (c.refreshed) {
      for (int chart : {0, 1}) EXPECT_EQ(Engine(events, chart).CategoryFills(), unset) << chart;
      EXPECT_TRUE(Engine(events, 2).CategoryFills().empty()) << "the chronology keeps none";
    } else {
      // "Stale" is gone and neither "War" nor "Trade" appears, so a file with the chain does not
      // get the category list merged in.
      EXPECT_EQ(Engine(events, 1).CategoryFills(), (Fills{{"Work", CFillStyle(5)}}));
      EXPECT_TRUE(Engine(events, 0).CategoryFills().empty());
    }
  }
}

TEST_F(CategoryFillRecordsTest, DamagedChainsEndWithoutHarm) {
  const std::string memo = ",Subversion[1],FooterRecord[1]";
  // The order of the fields matters, since a case below changes the kind through its index 2. The
  // last parameter sets the size that the name field claims.
  auto fill = [](const char* name, std::uint32_t colour, std::int64_t nameSize = -1) {
    return std::vector<StoredField>{{773, LE32(1)}, {774, TextBytes(name), nameSize}, {775, LE32(1)}, {777, LE32(colour)}};
  };
  {  // A chain whose last record links back to the first: each is read once.
    OldFile f(408, {}, memo);
    const std::uint32_t first = f.Record(1032, fill("A", 1));
    // The third argument names the record that is to link to the new one, so the chain runs from
    // "A" to "B".
    const std::uint32_t second = f.Record(1032, fill("B", 2), first);
    // A record keeps its link to the next one 4 bytes past its start. Pointing it at the first
    // record closes the ring, and a reader that only followed links would never end.
    f.Patch(second + 4, first);
    f.Footer({{1032, first}});
    WriteFile(file, f.Get());
    EVENT_ARRAY events;
    AddCharts(events, {KvnTypes::KVN_RT_TIMELINE});
    ReadFills(events);
    EXPECT_EQ(Engine(events, 1).CategoryFills(), (Fills{{"A", CFillStyle(1)}, {"B", CFillStyle(2)}}));
  }
  {  // A fill of a kind this program does not know is no fill.
    OldFile f(408, {}, memo);
    std::vector<StoredField> odd = fill("A", 1);
    // Index 2 is field 775, the kind. The entry itself has to survive with kind NONE, so the
    // category is still found on the chart.
    odd[2].value = LE32(77);
    f.Footer({{1032, f.Record(1032, odd)}});
    WriteFile(file, f.Get());
    EVENT_ARRAY events;
    AddCharts(events, {KvnTypes::KVN_RT_TIMELINE});
    ReadFills(events);
    ASSERT_NE(Engine(events, 1).FindCategoryFill("A"), nullptr);
    EXPECT_EQ(Engine(events, 1).FindCategoryFill("A")->GetKind(), CFillStyle::NONE);
  }
  {  // A name that claims more bytes than the file holds ends the chain.
    OldFile f(408, {}, memo);
    const std::uint32_t first = f.Record(1032, fill("A", 1));
    // The name claims 1 << 30 bytes, about a billion, while the file holds a few. "A" was read
    // before it and is kept, and ReadFills still expects the result 0, so a damaged tail does not
    // fail the whole read.
    f.Record(1032, fill("B", 2, 1u << 30), first);
    f.Footer({{1032, first}});
    WriteFile(file, f.Get());
    EVENT_ARRAY events;
    AddCharts(events, {KvnTypes::KVN_RT_TIMELINE});
    ReadFills(events);
    EXPECT_EQ(Engine(events, 1).CategoryFills(), (Fills{{"A", CFillStyle(1)}}));
  }
}

}  // namespace
