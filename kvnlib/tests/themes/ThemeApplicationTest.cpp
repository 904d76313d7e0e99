#include <gtest/gtest.h>

#include <map>

#include "kvnlib/styles/ValueRecord.h"
#include "kvnlib/tests/themes/SampleStyles.h"
#include "kvnlib/themes/ThemeApplication.h"
#include "testsupport/LibraryFixture.h"

using namespace themes_test;
using namespace kvn::themes;

namespace {

// A chart object as theme application sees it.
class FakeObject : public StyledObject {
 public:
  FakeObject(const CGBaseObjectStyle* style, std::string category = {})
      : style_(style ? style->Copy() : nullptr), category_(std::move(category)) {}
  std::unique_ptr<CGBaseObjectStyle> GetStyle() const override {
    return std::unique_ptr<CGBaseObjectStyle>(style_ ? style_->Copy() : nullptr);
  }
  void SetStyle(const CGBaseObjectStyle& style) override {
    style_.reset(style.Copy());
    ++restyled_;
  }
  std::string GetCategory() const override { return category_; }
  const CGBaseObjectStyle* Style() const { return style_.get(); }
  int Restyled() const { return restyled_; }

 private:
  std::unique_ptr<CGBaseObjectStyle> style_;
  std::string category_;
  int restyled_ = 0;
};

unsigned long MapColor(const CGBaseObjectStyle* style) {
  ARRAY<CFillStyle> fills;
  style->GetMapFills(fills);
  if (fills.Length() == 1) return fills[0].GetColor1();
  ARRAY<CFillStyle> all;
  style->GetFills(all);
  return all.Length() ? all[0].GetColor1() : kNoStyleColor;
}

class ThemeApplicationTest : public kvn::test::LibraryFixture {
 protected:
  static void AddStyles(CTheme& theme, unsigned type, std::initializer_list<unsigned long> colors) {
    for (unsigned long c : colors) theme.Pool(type).Add(SampleStyle(type, c).get());
  }
};

TEST_F(ThemeApplicationTest, SimpleStylesMapByPosition) {
  CTheme oldTheme, newTheme;
  AddStyles(oldTheme, 2, {0xA, 0xB, 0xC});
  AddStyles(newTheme, 2, {0x1, 0x2});
  FakeObject a(oldTheme.Pool(2).At(0)), b(oldTheme.Pool(2).At(1)), c(oldTheme.Pool(2).At(2));
  auto foreign = SampleStyle(2, 0xF);
  FakeObject unmapped(foreign.get()), none(nullptr);
  CategoryFills out;
  ApplyStyleSet(KvnTypes::KVN_RT_TIMELINE, {&a, &b, &c, &unmapped, &none}, oldTheme, newTheme, {}, {}, out, nullptr);
  EXPECT_EQ(MapColor(a.Style()), 0x1u);
  EXPECT_EQ(MapColor(b.Style()), 0x2u);
  EXPECT_EQ(MapColor(c.Style()), 0xCu);  // no third new style: it stays
  EXPECT_EQ(unmapped.Restyled(), 0);    // a look of its own survives
  EXPECT_EQ(none.Style(), nullptr);
}

TEST_F(ThemeApplicationTest, ChartKindDecidesWhatIsMapped) {
  CTheme oldTheme, newTheme;
  for (unsigned t : {0u, 1u, 10u, 13u, 14u}) {
    AddStyles(oldTheme, t, {0xA});
    AddStyles(newTheme, t, {0x1});
  }
  std::vector<std::unique_ptr<FakeObject>> objects;
  StyledObjects list;
  for (unsigned t : {0u, 1u, 10u, 13u, 14u}) {
    objects.push_back(std::make_unique<FakeObject>(oldTheme.Pool(t).At(0)));
    list.push_back(objects.back().get());
  }
  CategoryFills out;
  ApplyStyleSet(KvnTypes::KVN_RT_PROJECT_CHART, list, oldTheme, newTheme, {}, {}, out, nullptr);
  const int expected[] = {0, 0, 1, 0, 0};  // only the project tasks
  for (std::size_t i = 0; i < objects.size(); ++i) EXPECT_EQ(objects[i]->Restyled(), expected[i]) << i;
  EXPECT_FALSE(CTheme::IsValidReportStyle(KvnTypes::KVN_RT_CHRONOLOGY, 13));
  for (int t = 0; t <= 12; ++t) EXPECT_TRUE(CTheme::IsValidReportStyle(KvnTypes::KVN_RT_CHRONOLOGY, t)) << t;
}

TEST_F(ThemeApplicationTest, EventStylesFollowTheirCategories) {
  CTheme oldTheme, newTheme;
  AddStyles(oldTheme, 1, {0xA0, 0xB0});
  AddStyles(newTheme, 1, {0x10, 0x20, 0x30});
  const CategoryFills oldFills = {{"Work", Solid(0xA0)}, {"Play", Solid(0xA0)}, {"Misc", Solid(0xB0)}};
  const CategoryFills newFills = {{"Work", Solid(0x20)}, {"Play", Solid(0x77)}};
  FakeObject work(oldTheme.Pool(1).At(0), "Work"), play(oldTheme.Pool(1).At(0), "Play"),
      misc(oldTheme.Pool(1).At(1), "Misc"), stray(oldTheme.Pool(1).At(1), "Unknown");
  CategoryFills out;
  ApplyStyleSet(KvnTypes::KVN_RT_TIMELINE, {&work, &play, &misc, &stray}, oldTheme, newTheme, oldFills, newFills, out,
                nullptr);
  // Same old style, two categories with new fills: each its own new style.
  EXPECT_EQ(MapColor(work.Style()), 0x20u);
  EXPECT_EQ(MapColor(play.Style()), 0x77u);  // made from the first new style with the category's fill
  // A category without a new fill takes the first free new style.
  EXPECT_EQ(MapColor(misc.Style()), 0x10u);
  EXPECT_EQ(out.at("Misc").GetColor1(), 0x10u);
  EXPECT_EQ(out.at("Work").GetColor1(), 0x20u);
  // A category without an entry falls back on the entry of any category.
  EXPECT_EQ(stray.Restyled(), 0);  // old style B0 was used by Misc: no general entry
}

TEST_F(ThemeApplicationTest, AnUnchangedStyleStaysWithItsCategory) {
  // Categories without new fills take free new styles; one equal to the
  // category's old style is that category's, whatever the order of the
  // names and the pool. Old styles with no equal take the rest in order.
  struct Case {
    std::initializer_list<unsigned long> oldColors, newColors;
    CategoryFills oldFills;
    std::map<std::string, unsigned long> expected;
  } cases[] = {
      // The same pool: names sort otherwise than the styles stand.
      {{0xA0, 0xB0, 0xC0}, {0xA0, 0xB0, 0xC0}, {{"Work", Solid(0xA0)}, {"Play", Solid(0xB0)}, {"", Solid(0xC0)}},
       {{"Work", 0xA0}, {"Play", 0xB0}, {"", 0xC0}}},
      // The new pool keeps one old style: its category keeps it, the other
      // takes the first new style left.
      {{0xA0, 0xB0}, {0xB0, 0x30}, {{"Aa", Solid(0xA0)}, {"Bb", Solid(0xB0)}}, {{"Aa", 0x30}, {"Bb", 0xB0}}},
      // Nothing in common: free styles in category order.
      {{0xA0, 0xB0}, {0x10, 0x20}, {{"Work", Solid(0xA0)}, {"Play", Solid(0xB0)}}, {{"Play", 0x10}, {"Work", 0x20}}},
  };
  for (const Case& c : cases) {
    CTheme oldTheme, newTheme;
    AddStyles(oldTheme, 1, c.oldColors);
    AddStyles(newTheme, 1, c.newColors);
    std::vector<std::unique_ptr<FakeObject>> objects;
    StyledObjects list;
    for (const auto& [name, fill] : c.oldFills) {
      for (int i = 0; i < oldTheme.Pool(1).Length(); ++i)
        if (MapColor(oldTheme.Pool(1).At(i)) == fill.GetColor1())
          objects.push_back(std::make_unique<FakeObject>(oldTheme.Pool(1).At(i), name));
      list.push_back(objects.back().get());
    }
    CategoryFills out;
    ApplyStyleSet(KvnTypes::KVN_RT_TIMELINE, list, oldTheme, newTheme, c.oldFills, {}, out, nullptr);
    for (const auto& object : objects) {
      const std::string name = object->GetCategory();
      EXPECT_EQ(MapColor(object->Style()), c.expected.at(name)) << "category \"" << name << "\"";
      ASSERT_EQ(out.count(name), 1u) << name;
      EXPECT_EQ(out.at(name).GetColor1(), c.expected.at(name)) << name;
    }
  }
}

TEST_F(ThemeApplicationTest, StylesMadeForEveryEventTypeLiveUntilTheObjectsHaveThem) {
  // The chronology maps flag, bar and task styles; each type makes its own
  // style for the category, and every one must still exist when the
  // objects are restyled.
  CTheme oldTheme, newTheme;
  for (unsigned t : {0u, 1u, 10u}) {
    AddStyles(oldTheme, t, {0xA0});
    AddStyles(newTheme, t, {0x10});
  }
  const CategoryFills oldFills = {{"Play", Solid(0xA0)}};
  const CategoryFills newFills = {{"Play", Solid(0x77)}};
  FakeObject flag(oldTheme.Pool(0).At(0), "Play"), bar(oldTheme.Pool(1).At(0), "Play");
  CategoryFills out;
  ApplyStyleSet(KvnTypes::KVN_RT_CHRONOLOGY, {&flag, &bar}, oldTheme, newTheme, oldFills, newFills, out, nullptr);
  EXPECT_EQ(MapColor(flag.Style()), 0x77u);
  EXPECT_EQ(MapColor(bar.Style()), 0x77u);
  EXPECT_EQ(flag.Style()->Type(), 0u);
  EXPECT_EQ(bar.Style()->Type(), 1u);
}

TEST_F(ThemeApplicationTest, MappingEntriesAndStatistics) {
  CTheme oldTheme, newTheme;
  AddStyles(oldTheme, 1, {0xA0, 0xB0, 0xC0});
  AddStyles(newTheme, 1, {0x10, 0x20, 0x20 + 0x100000});
  // Both new styles 1 and 2 show the fill; statistics prefer the second.
  auto twin = SampleStyle(1, 0x20);
  const CFillStyle fill = Solid(0x20);
  ARRAY<CFillStyle> fills;
  fills.Insert(fill, -1);
  CGEventStyle* third = CGEventStyle::FromStyle(newTheme.Pool(1).At(2));
  const unsigned long textColor = 0x445566;
  third->Get().Text().SetColor(&textColor);
  third->SetMapFills(fills, 0);
  CategoryStatistics statistics;
  statistics["Work"].push_back({std::shared_ptr<CGBaseObjectStyle>(newTheme.Pool(1).At(1)->Copy()), 1});
  statistics["Work"].push_back({std::shared_ptr<CGBaseObjectStyle>(third->Copy()), 2});

  CategoryFills out;
  CreatedStyles created;
  const StyleMapping mapping = MapEventStyles(PoolStyles(oldTheme.Pool(1)), PoolStyles(newTheme.Pool(1)),
                                              {{"Work", Solid(0xA0)}, {"", Solid(0xB0)}, {"Lost", Solid(0x99)}},
                                              {{"Work", Solid(0x20)}}, out, created, &statistics);
  const StyleMap* work = nullptr;
  for (const StyleMap& e : mapping)
    if (e.category == "Work") work = &e;
  ASSERT_NE(work, nullptr);
  EXPECT_EQ(work->to, newTheme.Pool(1).At(2));
  // Entries are sorted by category: the empty category first.
  ASSERT_FALSE(mapping.empty());
  EXPECT_EQ(mapping.front().category, "");
  // "Lost" matches no old style but has a fill: it takes a free new style
  // for its output fill and adds no entry.
  EXPECT_EQ(out.count("Lost"), 1u);
  for (const StyleMap& e : mapping) EXPECT_NE(e.category, "Lost");
  EXPECT_TRUE(MapEventStyles({}, PoolStyles(newTheme.Pool(1)), {}, {}, out, created, nullptr).empty());
}

TEST_F(ThemeApplicationTest, ThemeColoursAndFillsByChartKind) {
  CTheme theme;
  theme.Pool(1).Add(SampleStyle(1, 0x0000FF).get());
  auto gradient = SampleStyle(1, 0);
  ARRAY<CFillStyle> fills;
  fills.Insert(Gradient(0x0000FF, 0xFF0000), -1);
  gradient->SetMapFills(fills, 0);
  theme.Pool(1).Add(gradient.get());
  EXPECT_EQ(GetThemeColors(theme, KvnTypes::KVN_RT_TIMELINE), (std::vector<unsigned long>{0x0000FF, 0xFF0000}));
  EXPECT_EQ(GetThemeFills(theme, KvnTypes::KVN_RT_TIMELINE).size(), 2u);
  EXPECT_TRUE(GetThemeColors(theme, KvnTypes::KVN_RT_CHRONOLOGY).empty());
  EXPECT_TRUE(GetThemeColors(theme, KvnTypes::KVN_RT_FLAG_CHART).empty());
}

// A chart for the undo test: its objects' styles travel in its journal
// record, as the chart engines journal their objects.
class FakeChart : public cKVNobject {
 public:
  FakeChart() : cKVNobject(KvnTypes::KVN_TIMELINE, true) {}
  std::vector<std::unique_ptr<FakeObject>> objects;
  StyledObjects List() {
    StyledObjects list;
    for (auto& o : objects) list.push_back(o.get());
    return list;
  }
  bool jwrite(JOURNAL_OPERATIONS op) override {
    if (!startWrite(op)) return false;
    kvn::styles::JournalRecordWriter out;
    for (auto& o : objects) {
      o->Style()->WriteBase(out);
      o->Style()->Write(out, -1);
    }
    return endWrite();
  }
  bool jread(JOURNAL_OPERATIONS&) override {
    kvn::styles::JournalRecordReader in;
    for (auto& o : objects) {
      unsigned type = 0;
      std::unique_ptr<CGBaseObjectStyle> style(CTheme::TypeToStyle(o->Style()->Type()));
      style->ReadBase(in, type);
      style->Read(in, -1);
      o->SetStyle(*style);
    }
    return endRead();
  }
};

TEST_F(ThemeApplicationTest, OneUndoStepRestoresTheChartAndItsTheme) {
  CTheme chartTheme, applied;
  AddStyles(chartTheme, 1, {0xA0, 0xB0});
  AddStyles(chartTheme, 8, {0xC0});
  chartTheme.ThemeColors()[0] = 0x111111;
  AddStyles(applied, 1, {0x10, 0x20});
  AddStyles(applied, 8, {0x30});
  applied.ThemeColors()[0] = 0x222222;
  FakeChart chart;
  chart.objects.push_back(std::make_unique<FakeObject>(chartTheme.Pool(1).At(0)));
  chart.objects.push_back(std::make_unique<FakeObject>(chartTheme.Pool(1).At(1)));
  chart.objects.push_back(std::make_unique<FakeObject>(chartTheme.Pool(8).At(0)));

  // The application as the engine runs it, in one transaction.
  chart.jstartTransaction();
  chartTheme.setJournal(chart.getJournal());
  ASSERT_TRUE(chart.jwrite(JOURNAL_OPERATIONS::ChangeBefore));
  ASSERT_TRUE(chartTheme.apply_jwrite(JOURNAL_OPERATIONS::ChangeBefore));
  CategoryFills out;
  ApplyStyleSet(KvnTypes::KVN_RT_TIMELINE, chart.List(), chartTheme, applied, {}, {}, out, nullptr);
  const CTheme before = chartTheme;
  chartTheme = applied;
  ASSERT_TRUE(chart.jwrite(JOURNAL_OPERATIONS::ChangeAfter));
  ASSERT_TRUE(chartTheme.apply_jwrite(JOURNAL_OPERATIONS::ChangeAfter));
  EXPECT_EQ(MapColor(chart.objects[0]->Style()), 0x10u);
  EXPECT_EQ(MapColor(chart.objects[2]->Style()), 0x30u);

  // Undo: step back over the transaction and read its before-images.
  for (int i = 0; i < 4; ++i) ASSERT_TRUE(chart.rewind());
  JOURNAL_OPERATIONS op{};
  std::uint16_t type = 0;
  ASSERT_TRUE(chart.startRead(op, type));
  ASSERT_EQ(op, JOURNAL_OPERATIONS::ChangeBefore);
  ASSERT_TRUE(chart.jread(op));
  cKVNobject header;
  ASSERT_TRUE(header.startRead(op, type));
  ASSERT_EQ(type, KvnTypes::KVN_THEME);
  chartTheme.transfer(header);
  std::uint8_t kind = 9;
  ASSERT_TRUE(cKVNobject::readU8(kind));
  ASSERT_EQ(kind, 1);
  ASSERT_TRUE(chartTheme.apply_jread(op));

  EXPECT_EQ(MapColor(chart.objects[0]->Style()), 0xA0u);
  EXPECT_EQ(MapColor(chart.objects[1]->Style()), 0xB0u);
  EXPECT_EQ(MapColor(chart.objects[2]->Style()), 0xC0u);
  EXPECT_EQ(chartTheme.ThemeColors()[0], 0x111111);
  for (unsigned t = 0; t < 15; ++t) {
    ASSERT_EQ(chartTheme.Pool(t).Length(), before.Pool(t).Length());
    for (int i = 0; i < before.Pool(t).Length(); ++i)
      EXPECT_EQ(chartTheme.Pool(t).At(i)->Compare(before.Pool(t).At(i)), 0);
  }
}

TEST_F(ThemeApplicationTest, StyleEditRecordIsClosedOrAbandoned) {
  CTheme theme;
  AddStyles(theme, 2, {0x1, 0x2});
  theme.Pool(2).At(1)->SetDirty(true);
  theme.jstartTransaction();
  const std::int64_t end = cKVNobject::GetPenetrationPoint();
  ASSERT_TRUE(theme.jwrite(JOURNAL_OPERATIONS::ChangeAfter, {3, 4}));
  EXPECT_GT(cKVNobject::GetPenetrationPoint(), end);
  // The record reads back: kind, positions, then the pools.
  ASSERT_TRUE(theme.rewind());
  CTheme replay;
  AddStyles(replay, 2, {0x1, 0x7});
  JOURNAL_OPERATIONS op{};
  std::uint16_t type = 0;
  ASSERT_TRUE(replay.startRead(op, type));
  std::uint8_t kind = 9;
  std::int32_t count = 0, p = 0;
  ASSERT_TRUE(cKVNobject::readU8(kind) && cKVNobject::readI32(count));
  EXPECT_EQ(kind, 0);
  ASSERT_EQ(count, 2);
  ASSERT_TRUE(cKVNobject::readI32(p) && cKVNobject::readI32(p));
  std::vector<CGBaseObjectStyle*> before;
  std::vector<const CGBaseObjectStyle*> after;
  ASSERT_TRUE(replay.jread(op, before, after));
  EXPECT_EQ(MapColor(replay.Pool(2).At(1)), 0x2u);
  for (auto* s : before) delete s;

  // With no journal open nothing is written and the failure is reported.
  cKVNobject::jclose();
  EXPECT_FALSE(theme.jwrite(JOURNAL_OPERATIONS::ChangeAfter, {}));
  EXPECT_FALSE(theme.apply_jwrite(JOURNAL_OPERATIONS::ChangeAfter));
}

}  // namespace
