// The default theme and theme packages read for a chart, and a new chart's
// category fills.
#include <gtest/gtest.h>

#include <filesystem>

#include "kvnlib/charts/CReportEngine.h"
#include "kvnpack/CThmPackage.h"
#include "kvnpro/shell/ChartThemes.h"
#include "kvnpro/tests/shell/DocumentFixture.h"

using kvn::shell::LoadThemeForChart;

namespace {

class ChartThemes : public kvn::test::DocumentFixture {
 protected:
  // The program's default styles as a theme file holding the fills.
  static void WriteTheme(const std::string& path, const CategoryFills& fills) {
    CTheme theme;
    CReportEngine::BuildDefaultTheme(theme);
    std::string error;
    ASSERT_GT(theme.Write(path, &fills, error), 0) << error;
  }
  std::string InstalledDefaultTheme() const { return env.ProgramFolder() + "res/themes/defaults.thm"; }
};

const CFillStyle kThemeGreen(0x00FF00), kThemeBlue(0xFF0000);

}  // namespace

TEST_F(ChartThemes, NewChartsTakeTheDefaultThemeAndTheDocumentsCategories) {
  std::filesystem::create_directories(env.ProgramFolder() + "res/themes");
  WriteTheme(InstalledDefaultTheme(), {{"Work", kThemeGreen}, {"Gone", kThemeBlue}});
  for (const char* category : {"Work", "Travel"}) {
    cEVENT event = MakeEvent(category, "1 Jan 2000");
    event.Set(9, category);
    ASSERT_GE(doc->AddEvent(event), 0);
  }
  CReportEngine* engine = doc->Events().Charts()[doc->AddChart(KvnTypes::KVN_RT_TIMELINE)].GetActiveChart();
  ASSERT_NE(engine, nullptr);
  // The theme holds the default styles, locked: bar events, timescales.
  for (unsigned type : {1u, 4u}) {
    ASSERT_GT(engine->GetTheme().Pool(type).Length(), 0) << type;
    EXPECT_TRUE(engine->GetTheme().Pool(type).At(0)->IsLocked()) << type;
  }
  // The category table follows the document: the theme's fill where it has
  // one, nothing for categories the document lacks. (The layout that ends
  // the adding gives the others colours of their own.)
  std::vector<std::string> names;
  for (const auto& entry : engine->CategoryFills()) names.push_back(entry.first);
  EXPECT_EQ(names, (std::vector<std::string>{"", "Travel", "Work"}));
  ASSERT_NE(engine->FindCategoryFill("Work"), nullptr);
  EXPECT_EQ(*engine->FindCategoryFill("Work"), kThemeGreen);
  EXPECT_FALSE(*engine->FindCategoryFill("Travel") == kThemeGreen);

  // Without the theme file a new chart starts with an empty theme.
  std::filesystem::remove(InstalledDefaultTheme());
  engine = doc->Events().Charts()[doc->AddChart(KvnTypes::KVN_RT_FLAG_CHART)].GetActiveChart();
  ASSERT_NE(engine, nullptr);
  EXPECT_EQ(engine->GetTheme().Pool(0).Length(), 0);
  ASSERT_NE(engine->FindCategoryFill("Work"), nullptr);
  EXPECT_FALSE(*engine->FindCategoryFill("Work") == kThemeGreen);
  EXPECT_EQ(engine->FindCategoryFill("Gone"), nullptr);
  EXPECT_TRUE(kvn::RecordedMessages().empty());
}

TEST_F(ChartThemes, APackageGivesTheChartsOwnKindElseTheNearestKind) {
  // Each packed theme marks itself by the one category fill it holds.
  kvnpack::CThmPackage package;
  for (const char* kind : {"Project", "Vertical"}) {
    const std::string path = m_scratch.file(std::string(kind) + ".thm4");
    WriteTheme(path, {{kind, kThemeGreen}});
    ASSERT_EQ(package.AddTheme(kind, path.c_str()), 1u);
  }
  const std::string packed = m_scratch.file("two kinds.thms");
  ASSERT_EQ(package.Pack(packed.c_str()), 0);
  struct Case {
    KvnTypes::KVN_REPORT_TYPES kind;
    const char* taken;
  } cases[] = {
      {KvnTypes::KVN_RT_TIMELINE, "Project"},        // then Flag, Vertical
      {KvnTypes::KVN_RT_FLAG_CHART, "Vertical"},     // Vertical first
      {KvnTypes::KVN_RT_PROJECT_CHART, "Project"},   // its own
      {KvnTypes::KVN_RT_VERTICAL_CHART, "Vertical"}, // its own
      {KvnTypes::KVN_RT_CHRONOLOGY, "Vertical"},     // Flag, then Vertical
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.kind);
    const int index = doc->AddChart(c.kind);
    ASSERT_GT(index, 0);
    CategoryFills fills;
    std::unique_ptr<CTheme> theme =
        LoadThemeForChart(packed, doc->Events().Charts()[index].GetActiveChart(), &fills);
    ASSERT_TRUE(theme);
    ASSERT_EQ(fills.size(), 1u);
    EXPECT_EQ(fills.begin()->first, c.taken);
  }
  EXPECT_TRUE(kvn::RecordedMessages().empty());
}

TEST_F(ChartThemes, AnUnreadableThemeIsReportedAndGivesNone) {
  const std::string notATheme = m_scratch.file("plain.thm4");
  std::ofstream(notATheme) << "not a theme";
  kvnpack::CThmPackage package;
  const std::string other = m_scratch.file("other.thm4");
  WriteTheme(other, {});
  ASSERT_EQ(package.AddTheme("Other", other.c_str()), 1u);
  const std::string packed = m_scratch.file("other.thms");
  ASSERT_EQ(package.Pack(packed.c_str()), 0);
  const std::string empty = m_scratch.file("empty.thm4");
  std::ofstream{empty};
  // A missing file cannot be found; one that is there says the reader's
  // reason.
  const std::pair<std::string, std::string> cases[] = {
      {m_scratch.file("missing.thm4"), "Selected theme file cannot be found."},
      {notATheme, "Selected theme file cannot be read: The file is not a theme file."},
      {empty, "Selected theme file cannot be read: The file is not a theme file."},
      {packed, "Selected theme file cannot be found."},
  };
  for (const auto& [path, says] : cases) {
    SCOPED_TRACE(path);
    kvn::ClearRecordedMessages();
    CategoryFills fills;
    EXPECT_FALSE(LoadThemeForChart(path, nullptr, &fills));
    ASSERT_EQ(kvn::RecordedMessages().size(), 1u);
    EXPECT_EQ(kvn::RecordedMessages()[0].text, says);
  }
}

TEST_F(ChartThemes, PreparingAChartRefreshesItsThemeAndMergesTheDefaultOne) {
  std::filesystem::create_directories(env.ProgramFolder() + "res/themes");
  WriteTheme(InstalledDefaultTheme(), {{"Work", kThemeGreen}});
  cEVENT event = MakeEvent("Work", "1 Jan 2000");
  event.Set(9, "Work");
  ASSERT_GE(doc->AddEvent(event), 0);
  const int index = doc->AddChart(KvnTypes::KVN_RT_TIMELINE);
  ASSERT_GT(index, 0);
  CReportEngine* engine = doc->Events().Charts()[index].GetActiveChart();
  ASSERT_NE(engine, nullptr);
  CTheme defaults;
  CReportEngine::BuildDefaultTheme(defaults);
  // A chart as an older file gives it: an empty theme and a category
  // without a fill of its own.
  auto emptyTheme = [&] {
    for (unsigned type = 0; type < 15; ++type) engine->GetTheme().Pool(type).Clear();
    ASSERT_TRUE(engine->RemoveCategoryFill("Work"));
  };
  emptyTheme();
  ASSERT_TRUE(doc->InitializeChart(index));
  for (unsigned type = 0; type < 15; ++type) {
    if (defaults.Pool(type).Length() == 0) continue;
    EXPECT_GT(engine->GetTheme().Pool(type).Length(), 0) << type;
  }
  ASSERT_NE(engine->FindCategoryFill("Work"), nullptr);
  EXPECT_EQ(*engine->FindCategoryFill("Work"), kThemeGreen);
  // The chart's own fill stays.
  engine->MakeCategoryFill("Work") = kThemeBlue;
  ASSERT_TRUE(doc->InitializeChart(index));
  EXPECT_EQ(*engine->FindCategoryFill("Work"), kThemeBlue);

  // Without a default theme the chart's objects alone fill the theme: its
  // bar events' look; the category takes the fill its events show.
  std::filesystem::remove(InstalledDefaultTheme());
  emptyTheme();
  ASSERT_TRUE(doc->InitializeChart(index));
  EXPECT_GT(engine->GetTheme().Pool(1).Length(), 0);
  const CFillStyle* fill = engine->FindCategoryFill("Work");
  ASSERT_NE(fill, nullptr);
  EXPECT_EQ(*fill, kThemeGreen);
  EXPECT_TRUE(kvn::RecordedMessages().empty());
}
