// An event moved to another category by the document: every chart's
// category table follows the document's categories and the event takes
// its new category's colour, unless it was recoloured by hand.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>

#include "kvnlib/charts/CReportEngine.h"
#include "kvnlib/model/CGBaseEvent.h"
#include "kvnpro/tests/shell/DocumentFixture.h"

namespace {

class DocumentCategories : public kvn::test::DocumentFixture {
 protected:
  // The category fill the event shows on the chart.
  static std::uint32_t Shown(CReportEngine& engine, cEVENT& event) {
    CGBaseEvent* gev = engine.GraphicEvent(event);
    if (!gev) return 0xFFFFFFFFu;
    std::unique_ptr<CGBaseObjectStyle> look(gev->GetStyle());
    const CFillStyle* fill = CReportEngine::GetStyleCategoryFill(look.get());
    return fill ? fill->GetColor1() : 0xFFFFFFFFu;
  }
};

TEST_F(DocumentCategories, ChangingAnEventsCategoryRecoloursItOnEveryChart) {
  std::filesystem::create_directories(env.ProgramFolder() + "res/themes");
  std::string error;
  ASSERT_TRUE(CReportEngine::WriteDefaultTheme(env.ProgramFolder() + "res/themes", error)) << error;
  for (const char* category : {"Work", "Travel", "Work"}) {
    cEVENT event = MakeEvent(category, "1 Jan 2000", "9 Jan 2000");
    event.Set(9, category);
    ASSERT_GE(doc->AddEvent(event), 0);
  }
  const int bar = doc->AddChart(KvnTypes::KVN_RT_TIMELINE);
  const int list = doc->AddChart(KvnTypes::KVN_RT_CHRONOLOGY);
  ASSERT_GT(bar, 0);
  ASSERT_GT(list, 0);
  CReportEngine* engine = doc->Events().Charts()[bar].GetActiveChart();
  ASSERT_NE(engine, nullptr);
  ASSERT_TRUE(engine->Create(true));
  const std::uint32_t work = Shown(*engine, doc->Events()[0]);
  const std::uint32_t travel = Shown(*engine, doc->Events()[1]);
  ASSERT_NE(work, travel);
  ASSERT_EQ(engine->FindCategoryFill("Work")->GetColor1(), work);

  // Moved to a category of its own: the table gains it, the event takes a
  // colour no other category has.
  cEVENT moved = doc->Events()[0];
  moved.Set(9, "Home");
  ASSERT_TRUE(doc->UpdateEvent(moved, 0, false));
  ASSERT_NE(engine->FindCategoryFill("Home"), nullptr);
  const std::uint32_t home = Shown(*engine, doc->Events()[0]);
  EXPECT_NE(home, work);
  EXPECT_NE(home, travel);
  EXPECT_EQ(engine->FindCategoryFill("Home")->GetColor1(), home);
  // Moved into an existing category: that category's colour.
  moved = doc->Events()[0];
  moved.Set(9, "Travel");
  ASSERT_TRUE(doc->UpdateEvent(moved, 0, false));
  EXPECT_EQ(Shown(*engine, doc->Events()[0]), travel);
  // Undone: the event is back in Home and shows Home's colour again.
  ASSERT_TRUE(doc->Undo());
  EXPECT_EQ(doc->Events()[0].GetCategory().GetName(), "Home");
  EXPECT_EQ(Shown(*engine, doc->Events()[0]), home);
  ASSERT_TRUE(doc->Redo());
  EXPECT_EQ(Shown(*engine, doc->Events()[0]), travel);

  // An event recoloured by hand keeps its colour.
  CGBaseEvent* gev = engine->GraphicEvent(doc->Events()[2]);
  ASSERT_NE(gev, nullptr);
  const CFillStyle hand(0x123456ul);
  gev->SetStyle(CReportEngine::SetStyleCategoryFill(std::unique_ptr<CGBaseObjectStyle>(gev->GetStyle()).get(), &hand)
                    .get());
  moved = doc->Events()[2];
  moved.Set(9, "Travel");
  ASSERT_TRUE(doc->UpdateEvent(moved, 2, false));
  EXPECT_EQ(Shown(*engine, doc->Events()[2]), 0x123456u);
  // The chronology keeps a table too.
  CReportEngine* chronology = doc->Events().Charts()[list].GetActiveChart();
  ASSERT_NE(chronology, nullptr);
  EXPECT_NE(chronology->FindCategoryFill("Home"), nullptr);
}

}  // namespace
