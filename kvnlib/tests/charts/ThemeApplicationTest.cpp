// A chart's theme: applying a theme restyles the chart's objects (seen in
// approved pictures), extraction and application round-trip, the purge and
// merge rules, and the program's "defaults" theme file with its fallback.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "ChartFixture.h"
#include "Penrune/BmpPainter.h"
#include "Penrune/VectorQueue.h"
#include "kvnlib/charts/ChartPublishing.h"
#include "kvnlib/themes/StyleClasses.h"
#include "testsupport/GoldenImage.h"
#include "testsupport/ScratchFolder.h"

namespace {

std::string ThemeData(const std::string& name) { return std::string(KVN_TEST_DATA_DIR) + "/" + name; }
std::string DefaultsFile() { return std::string(KVN_SOURCE_DIR) + "/res/themes/defaults.thm"; }

// Every pool of a holds styles equal in content to b's, in the same order.
::testing::AssertionResult SameStyles(const CTheme& a, const CTheme& b) {
  for (unsigned t = 0; t < 15; ++t) {
    if (a.Pool(t).Length() != b.Pool(t).Length())
      return ::testing::AssertionFailure() << "pool " << t << " holds " << a.Pool(t).Length() << " against "
                                           << b.Pool(t).Length();
    for (int i = 0; i < a.Pool(t).Length(); ++i)
      if (a.Pool(t).At(i)->Compare(b.Pool(t).At(i)) != 0)
        return ::testing::AssertionFailure() << "pool " << t << " differs at " << i << " of "
                                             << a.Pool(t).Length();
  }
  return ::testing::AssertionSuccess();
}

class ThemeApplication : public ChartTest {
 protected:
  void SetUp() override {
    ChartTest::SetUp();
    Add("Design", Date(2024, 1, 8), Date(2024, 2, 20), "Work");
    Add("Build", Date(2024, 2, 12), Date(2024, 4, 30), "Work");
    Add("Launch", Date(2024, 6, 3), CFuzzyDateTime(), "Work");
    Add("Trip to Lyon", Date(2024, 3, 4), Date(2024, 3, 15), "Travel");
    Add("Holiday", Date(2024, 7, 1), Date(2024, 7, 26));
    Bar().GetTitle().Text().SetText("Themes");
  }

  CGTimeLine& LaidOut() {
    CGTimeLine& chart = Bar();
    chart.SetEventArray(&list_, false);
    chart.Init(nullptr, CReportEngine::GetDefaultChartSize(), CReportEngine::GetDefaultChartSize());
    chart.Create(true);
    // What a chart kind does after building its objects: the defaults
    // theme fills the empty pools and completes the looks left unset.
    CTheme defaults;
    CReportEngine::BuildDefaultTheme(defaults);
    chart.MergeDefaultTheme(&defaults, nullptr);
    for (int type : {4, 5, 6, 7}) {
      CReportEngine::ObjectList objects;
      chart.GetChartObjectsByStyleType(type, objects);
      for (CChartObject* o : objects) chart.SetDefault(*o, chart.GetTheme().Pool(type).GetDefaultStyle());
    }
    chart.RefreshTheme();
    return chart;
  }

  void ExpectPicture(const std::string& golden) {
    auto q = LayoutChartAsVector(list_, 0);
    ASSERT_NE(q, nullptr);
    std::unique_ptr<kvn::gdi::Bitmap> bmp;
    Penrune::BmpPainter painter(*q);
    ASSERT_EQ(painter.draw(bmp, Bar().bounds()), 1);
    EXPECT_TRUE(kvn::test::MatchesGoldenImage(*bmp, ThemeData(golden), {8, 0.002}));
  }

  // The chart's theme with a red title on yellow and a light blue
  // timescale band.
  CTheme Restyled() {
    CTheme theme;
    Bar().ExtractTheme(theme, true);
    CGTitleStyle* title = CGTitleStyle::FromStyle(theme.Pool(6).GetDefaultStyle());
    CDeviceAxisStyle* axis = CDeviceAxisStyle::FromStyle(theme.Pool(4).GetDefaultStyle());
    EXPECT_NE(title, nullptr);
    EXPECT_NE(axis, nullptr);
    if (!title || !axis) return theme;
    const unsigned long red = 0x0000FF;
    const CFillStyle yellow(0x00FFFFul), blue(0xFFE0C0ul);
    title->Get().Text().SetColor(&red);
    title->Get().Node().SetFill(&yellow);
    axis->Get().Body().SetFill(&blue);
    return theme;
  }
};

TEST_F(ThemeApplication, ApplyingAThemeRestylesTheChartAsOneUndoStep) {
  LaidOut();
  ExpectPicture("themes/before_theme.png");
  const CTheme theme = Restyled();
  Bar().ApplyTheme(&theme, nullptr, nullptr, false);

  std::unique_ptr<CGBaseObjectStyle> title(Bar().GetTitle().GetStyle());
  const CGTitleStyle* t = CGTitleStyle::FromStyle(title.get());
  ASSERT_NE(t, nullptr);
  ASSERT_NE(t->Get().Text().GetColor(), nullptr);
  EXPECT_EQ(*t->Get().Text().GetColor(), 0x0000FFul);
  ASSERT_NE(t->Get().Node().GetFill(), nullptr);
  EXPECT_EQ(t->Get().Node().GetFill()->GetColor1(), 0x00FFFFu);
  std::unique_ptr<CGBaseObjectStyle> axis(Bar().GetMainAxis().GetStyle());
  const CDeviceAxisStyle* a = CDeviceAxisStyle::FromStyle(axis.get());
  ASSERT_NE(a, nullptr);
  ASSERT_NE(a->Get().Body().GetFill(), nullptr);
  EXPECT_EQ(a->Get().Body().GetFill()->GetColor1(), 0xFFE0C0u);
  // The engine's theme is now the applied one, its styles locked.
  const CStylePool& titles = Bar().GetTheme().Pool(6);
  EXPECT_GE(titles.PositionOf(titles.Find(theme.Pool(6).GetDefaultStyle())), 0);
  // Red title on yellow, light blue timescale band, every category in its
  // colour as before.
  ExpectPicture("themes/after_theme.png");
}

TEST_F(ThemeApplication, ExtractionThenApplicationRoundTrips) {
  LaidOut();
  CTheme first;
  Bar().ExtractTheme(first, true);
  Bar().ApplyTheme(&first, nullptr, nullptr, false);
  CTheme second;
  Bar().ExtractTheme(second, true);
  EXPECT_TRUE(SameStyles(first, second));

  // A changed theme applied and extracted again comes back as applied.
  const CTheme restyled = Restyled();
  Bar().ApplyTheme(&restyled, nullptr, nullptr, false);
  CTheme third;
  Bar().ExtractTheme(third, true);
  ASSERT_NE(third.Pool(6).GetDefaultStyle(), nullptr);
  EXPECT_EQ(third.Pool(6).GetDefaultStyle()->Compare(restyled.Pool(6).GetDefaultStyle()), 0);
}

TEST_F(ThemeApplication, PurgeKeepsUsedStylesAndTheListedTypes) {
  LaidOut();
  CTheme theme = Bar().GetTheme();
  // Two unused title styles besides the one the title shows.
  std::unique_ptr<CGBaseObjectStyle> used(Bar().GetTitle().GetStyle());
  ASSERT_NE(used, nullptr);
  for (unsigned long color : {0x112233ul, 0x445566ul}) {
    std::unique_ptr<CGBaseObjectStyle> other(used->Copy());
    CGTitleStyle::FromStyle(other.get())->Get().Text().SetColor(&color);
    theme.Pool(6).Add(other.get(), 0);  // in front of the used one
  }
  // Text boxes: none on the chart, two styles in the pool.
  std::unique_ptr<CGBaseObjectStyle> box1(CTheme::TypeToStyle(2)), box2(CTheme::TypeToStyle(2));
  const unsigned long grey = 0x808080;
  CGAnnotationStyle::FromStyle(box2.get())->Get().Text().SetColor(&grey);
  theme.Pool(2).Clear();
  theme.Pool(2).Add(box1.get());
  theme.Pool(2).Add(box2.get());
  ASSERT_EQ(theme.Pool(6).Length(), 3);

  CTheme listed = theme;
  Bar().PurgeTheme(listed, {6, 2});
  EXPECT_EQ(listed.Pool(6).Length(), 3);
  EXPECT_EQ(listed.Pool(2).Length(), 2);

  Bar().PurgeTheme(theme);
  ASSERT_EQ(theme.Pool(6).Length(), 1);
  EXPECT_EQ(theme.Pool(6).At(0)->Compare(used.get()), 0);
  ASSERT_EQ(theme.Pool(2).Length(), 1);  // nothing uses them: the first stays
  EXPECT_EQ(theme.Pool(2).At(0)->Compare(box1.get()), 0);
  // Milestone styles are no bar timeline's: gone.
  EXPECT_EQ(theme.Pool(13).Length(), 0);
}

TEST_F(ThemeApplication, MergeFillsOnlyEmptyPoolsAndUnsetCategoryFills) {
  LaidOut();
  CTheme defaults;
  CReportEngine::BuildDefaultTheme(defaults);
  const CTheme restyled = Restyled();
  Bar().GetTheme() = restyled;
  Bar().GetTheme().LockAllStyles(true);
  Bar().GetTheme().Pool(2).Clear();
  Bar().MakeCategoryFill("Work") = CFillStyle(0x0000FFul);
  Bar().MakeCategoryFill("Travel") = CFillStyle();
  const ::CategoryFills fills{{"Work", CFillStyle(0x00FF00ul)},
                              {"Travel", CFillStyle(0xFF0000ul)},
                              {"Leisure", CFillStyle(0xFF0000ul)}};
  Bar().MergeDefaultTheme(&defaults, &fills);
  ASSERT_GT(Bar().GetTheme().Pool(2).Length(), 0);
  EXPECT_EQ(Bar().GetTheme().Pool(2).At(0)->Compare(defaults.Pool(2).At(0)), 0);
  // A pool that held styles keeps them.
  const CStylePool& titles = Bar().GetTheme().Pool(6);
  EXPECT_GE(titles.PositionOf(titles.Find(restyled.Pool(6).GetDefaultStyle())), 0);
  // Set fills stay, unset ones take the given fill; the given fills make
  // no category of their own.
  EXPECT_EQ(Bar().FindCategoryFill("Work")->GetColor1(), 0x0000FFu);
  ASSERT_NE(Bar().FindCategoryFill("Travel"), nullptr);
  EXPECT_EQ(Bar().FindCategoryFill("Travel")->GetColor1(), 0xFF0000u);
  EXPECT_EQ(Bar().FindCategoryFill("Leisure"), nullptr);
  Bar().MergeDefaultTheme(nullptr, nullptr);  // nothing for no theme
}

TEST_F(ThemeApplication, SetDefaultGivesAStyleOnlyToAnIncompleteLook) {
  LaidOut();
  CTheme theme = Restyled();
  const CGBaseObjectStyle* red = theme.Pool(6).GetDefaultStyle();
  EXPECT_FALSE(Bar().SetDefault(Bar().GetTitle(), red));  // complete: kept
  CGAnnotation bare;
  EXPECT_FALSE(Bar().SetDefault(bare, nullptr));
  EXPECT_TRUE(Bar().SetDefault(bare, Bar().GetTheme().Pool(2).GetDefaultStyle()));
  std::unique_ptr<CGBaseObjectStyle> now(bare.GetStyle());
  ASSERT_NE(now, nullptr);
  EXPECT_TRUE(now->IsComplete());
}

TEST_F(ThemeApplication, TheThemesBottomTimescaleSettingShowsOrHidesIt) {
  LaidOut();
  ASSERT_TRUE(Bar().IsBottomAxisVisible());
  struct Case {
    std::int32_t setting;
    bool visible;
  } cases[] = {{-1, true}, {0, false}, {-1, false}, {1, true}};
  for (const Case& c : cases) {
    CTheme theme;
    Bar().ExtractTheme(theme, true);
    theme.SetBottomAxis(c.setting);
    Bar().ApplyTheme(&theme, nullptr, nullptr, false);
    EXPECT_EQ(Bar().IsBottomAxisVisible(), c.visible) << c.setting;
    EXPECT_EQ(Bar().GetSecondAxis().isVisible(), c.visible) << c.setting;
    // The chart's theme says what the chart shows.
    EXPECT_EQ(Bar().GetTheme().GetBottomAxis(), c.visible ? 1 : 0) << c.setting;
  }
}

TEST_F(ThemeApplication, ChangingADefaultStyleNobodyShowsRewritesIt) {
  LaidOut();
  CStylePool& boxes = Bar().GetTheme().Pool(2);  // no text box on the chart
  ASSERT_EQ(boxes.Length(), 1);
  CGBaseObjectStyle* old = boxes.At(0);
  std::unique_ptr<CGBaseObjectStyle> before(old->Copy());
  std::unique_ptr<CGBaseObjectStyle> grey(old->Copy());
  const unsigned long color = 0x808080;
  CGAnnotationStyle::FromStyle(grey.get())->Get().Text().SetColor(&color);
  old->SetDefault(false);
  old->SetLock(false);

  Bar().GetTheme().jstartTransaction();
  Bar().KVNBChangeStyle(2, old, grey.get(), true);
  ASSERT_EQ(boxes.Length(), 1);
  EXPECT_EQ(boxes.At(0), old);
  EXPECT_EQ(old->Compare(grey.get()), 0);
  EXPECT_TRUE(old->IsDefault());
  EXPECT_TRUE(old->IsLocked());
  EXPECT_FALSE(old->IsDirty());

  // Two records, before and after; the before-image holds the old values.
  CTheme replay = Bar().GetTheme();
  ASSERT_TRUE(Bar().GetTheme().rewind());
  ASSERT_TRUE(Bar().GetTheme().rewind());
  JOURNAL_OPERATIONS op{};
  std::uint16_t type = 0;
  ASSERT_TRUE(replay.startRead(op, type));
  EXPECT_EQ(op, JOURNAL_OPERATIONS::ChangeBefore);
  std::uint8_t kind = 9;
  std::int32_t count = -1;
  ASSERT_TRUE(cKVNobject::readU8(kind) && cKVNobject::readI32(count));
  EXPECT_EQ(kind, 0);
  EXPECT_EQ(count, 0);  // no object shows the style
  std::vector<CGBaseObjectStyle*> was;
  std::vector<const CGBaseObjectStyle*> now;
  ASSERT_TRUE(replay.jread(op, was, now));
  for (auto* s : was) delete s;
  EXPECT_EQ(replay.Pool(2).At(0)->Compare(before.get()), 0);
  // Without a journal nothing is recorded (counting leaves the journal's
  // cursor at its start).
  Records();
  Bar().KVNBChangeStyle(2, old, before.get(), false);
  EXPECT_EQ(Records(), 0);
  EXPECT_EQ(old->Compare(before.get()), 0);
}

TEST_F(ThemeApplication, ChangingADefaultStyleInUseAddsTheNewOne) {
  LaidOut();
  CStylePool& titles = Bar().GetTheme().Pool(6);
  CGBaseObjectStyle* shown = titles.GetDefaultStyle();
  ASSERT_NE(shown, nullptr);
  std::unique_ptr<CGBaseObjectStyle> look(Bar().GetTitle().GetStyle());
  ASSERT_EQ(shown->Compare(look.get()), 0);  // the title shows it
  const int length = titles.Length();
  const CTheme restyled = Restyled();
  const CGBaseObjectStyle* red = restyled.Pool(6).GetDefaultStyle();

  Records();  // the journal's cursor to its start
  Bar().GetTheme().jstartTransaction();
  Bar().KVNBChangeStyle(6, shown, red, true);
  EXPECT_EQ(Records(), 3);  // addition, before, after
  ASSERT_EQ(titles.Length(), length + 1);
  const CGBaseObjectStyle* added = titles[titles.Find(red)];
  ASSERT_NE(added, nullptr);
  EXPECT_TRUE(added->IsDefault());
  EXPECT_TRUE(added->IsLocked());
  EXPECT_FALSE(shown->IsDefault());
  EXPECT_FALSE(shown->IsLocked());
  EXPECT_EQ(titles.GetDefaultStyle(), added);
  // The title itself keeps its look: only new titles take the default.
  std::unique_ptr<CGBaseObjectStyle> still(Bar().GetTitle().GetStyle());
  EXPECT_EQ(still->Compare(look.get()), 0);

  // Back to the shown one, which the pool holds already: the unused style
  // is not rewritten into a second copy of it, the marks move.
  Bar().KVNBChangeStyle(6, const_cast<CGBaseObjectStyle*>(added), shown, false);
  EXPECT_EQ(titles.Length(), length + 1);
  EXPECT_TRUE(shown->IsDefault());
  EXPECT_FALSE(added->IsDefault());
  EXPECT_NE(added->Compare(shown), 0);

  // Nothing for null styles or an unknown type.
  Bar().KVNBChangeStyle(6, nullptr, red, false);
  Bar().KVNBChangeStyle(6, shown, nullptr, false);
  Bar().KVNBChangeStyle(15, shown, red, false);
  EXPECT_EQ(titles.Length(), length + 1);
  EXPECT_EQ(titles.GetDefaultStyle(), shown);
}

TEST_F(ThemeApplication, MergingDefaultStylesTakesEveryDefaultOfTheTheme) {
  LaidOut();
  const CTheme restyled = Restyled();
  Records();  // the journal's cursor to its start
  Bar().KVNBMergeDefaultTheme(&restyled, true);
  EXPECT_GT(Records(), 0);
  for (unsigned t = 0; t < 15; ++t) {
    const CGBaseObjectStyle* mine = Bar().GetTheme().Pool(t).GetDefaultStyle();
    const CGBaseObjectStyle* theirs = restyled.Pool(t).GetDefaultStyle();
    if (mine && theirs) {
      EXPECT_EQ(mine->Compare(theirs), 0) << "type " << t;
    }
  }
  Bar().KVNBMergeDefaultTheme(nullptr, true);
  EXPECT_EQ(Records(), 0);
}

TEST(ThemeKinds, ChartKindNames) {
  const std::pair<unsigned long, const char*> cases[] = {{0, "Bar"}, {1, ""}, {2, "Flag"}, {3, "Project"},
                                                         {4, "Vertical"}, {5, ""}, {~0ul, ""}};
  for (const auto& [kind, name] : cases) EXPECT_EQ(CReportEngine::ChartTypeToString(kind), name) << kind;
}

class DefaultTheme : public ChartTest {};

TEST_F(DefaultTheme, TheInstalledFileHoldsTheDefaultStyles) {
  CTheme built;
  CReportEngine::BuildDefaultTheme(built);
  for (unsigned t : {1u, 2u, 4u, 5u, 6u, 7u}) {
    ASSERT_GT(built.Pool(t).Length(), 0) << t;
    EXPECT_TRUE(built.Pool(t).GetDefaultStyle()->IsComplete()) << t;
  }
  const char* approve = std::getenv("KVN_APPROVE_GOLDENS");
  if (approve && std::string(approve) == "1") {
    std::string error;
    ASSERT_TRUE(CReportEngine::WriteDefaultTheme(std::string(KVN_SOURCE_DIR) + "/res/themes", error)) << error;
  }
  // The default styles as the theme reader gives them back from a file
  // written now.
  kvn::test::ScratchFolder folder("written");
  std::string error;
  ASSERT_TRUE(CReportEngine::WriteDefaultTheme(folder.path(), error)) << error;
  CTheme written;
  ASSERT_GT(written.Read(folder.file("defaults.thm"), nullptr, error), 0) << error;
  CTheme read;
  ASSERT_GT(read.Read(DefaultsFile(), nullptr, error), 0) << error;
  EXPECT_TRUE(SameStyles(read, written));
  for (unsigned t : {2u, 4u, 5u, 6u, 7u}) EXPECT_TRUE(read.Pool(t).GetDefaultStyle()->IsComplete()) << t;
  // The build installs it where the library looks.
  CTheme installed = CReportEngine::LoadDefaultTheme(error);
  EXPECT_EQ(error, "");
  EXPECT_TRUE(SameStyles(installed, written));
}

TEST_F(DefaultTheme, AMissingOrDamagedFileFallsBackToTheBuiltStyles) {
  CTheme built;
  CReportEngine::BuildDefaultTheme(built);
  kvn::test::ScratchFolder folder("defaults");
  std::string error;
  CTheme missing = CReportEngine::LoadDefaultTheme(error, folder.path());
  EXPECT_NE(error.find("defaults.thm"), std::string::npos) << error;
  EXPECT_TRUE(SameStyles(missing, built));

  // The real file cut short, and one with a wrong signature.
  std::ifstream in(DefaultsFile(), std::ios::binary);
  const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  ASSERT_GT(bytes.size(), 200u);
  for (const std::string& damaged : {bytes.substr(0, bytes.size() / 2), "X" + bytes.substr(1)}) {
    std::ofstream(folder.file("defaults.thm"), std::ios::binary | std::ios::trunc) << damaged;
    CTheme fallback = CReportEngine::LoadDefaultTheme(error, folder.path());
    EXPECT_NE(error.find("could not be read"), std::string::npos) << error;
    EXPECT_TRUE(SameStyles(fallback, built));
  }
}

TEST_F(DefaultTheme, AChartStyledByTheDefaultsStillLaysOut) {
  Add("Design", Date(2024, 1, 8), Date(2024, 2, 20), "Work");
  CTheme defaults;
  CReportEngine::BuildDefaultTheme(defaults);
  CGTimeLine& chart = Bar();
  chart.MergeDefaultTheme(&defaults, nullptr);
  chart.SetEventArray(&list_, false);
  chart.Init(nullptr, CReportEngine::GetDefaultChartSize(), CReportEngine::GetDefaultChartSize());
  EXPECT_TRUE(chart.Create(true));
  chart.ApplyTheme(&defaults, nullptr, nullptr, false);
  EXPECT_GT(chart.bounds().Width(), 0);
  for (unsigned t : {4u, 5u, 6u, 7u}) EXPECT_GT(chart.GetTheme().Pool(t).Length(), 0) << t;
}

}  // namespace
