// Category styles of a chart: the fill table, the category fill of
// styles, grouping events by look and by fill, and the choice of the style
// a new or re-categorised event takes.
#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <string>
#include <vector>

#include "ChartFixture.h"
#include "Penrune/BmpPainter.h"
#include "Penrune/VectorQueue.h"
#include "kvnlib/charts/ChartPublishing.h"
#include "testsupport/GoldenImage.h"
#include "kvnlib/model/CCategoryList.h"
#include "kvnlib/model/CGBaseEvent.h"
#include "kvnlib/objects/CGEVENT.h"
#include "kvnlib/themes/StyleClasses.h"

namespace {

constexpr unsigned long kCatRed = 0x0000FF, kCatGreen = 0x00FF00, kCatBlue = 0xFF0000, kCatYellow = 0x00FFFF;

// The category fill node of a style of type 0, 1, 10, 13 or 14.
CDeviceNodePropertiesEx* CatNode(CGBaseObjectStyle* style) {
  if (auto* s = CGFlagEventStyle::FromStyle(style)) return &s->Get().HeadNode();
  if (auto* s = CGEventStyle::FromStyle(style)) return &s->Get().Node();
  if (auto* s = CGProjectEventStyle::FromStyle(style)) return &s->Get().Node();
  if (auto* s = CGMilestoneStyle::FromStyle(style)) return &s->Get().Node();
  if (auto* s = CGPrjMilestoneStyle::FromStyle(style)) return &s->Get().Node();
  return nullptr;
}

unsigned long CatColour(const CFillStyle* fill) { return fill ? fill->GetColor1() : 0xFFFFFFFFul; }

class CategoryStyles : public ChartTest {
 protected:
  void SetUp() override {
    ChartTest::SetUp();
    CTheme defaults;
    CReportEngine::BuildDefaultTheme(defaults);
    base_.reset(defaults.Pool(1).GetDefaultStyle()->Copy());
    base_->SetDefault(false);
    base_->SetLock(false);
    // The chart's bar event styles: red, green, blue, yellow, in that order.
    CStylePool& pool = Bar().GetTheme().Pool(1);
    pool.Clear();
    for (unsigned long c : {kCatRed, kCatGreen, kCatBlue, kCatYellow}) pool.Add(Styled(c).get());
  }

  // The complete bar style of the defaults theme with the given fill.
  std::shared_ptr<CGBaseObjectStyle> Styled(unsigned long colour, unsigned long captionColour = 0) {
    std::shared_ptr<CGBaseObjectStyle> s(base_->Copy());
    const CFillStyle fill(colour);
    CatNode(s.get())->SetFill(&fill);
    CGEventStyle::FromStyle(s.get())->Get().Text().SetColor(&captionColour);
    return s;
  }

  CGTimeLine& Ready() {
    CGTimeLine& chart = Bar();
    chart.SetEventArray(&list_, false);
    chart.ResetBrosList();
    return chart;
  }

  CGBaseEvent& Gev(cEVENT& e) { return *Bar().GraphicEvent(e); }

  // The fill the event's look shows.
  unsigned long Shown(cEVENT& e) {
    std::unique_ptr<CGBaseObjectStyle> look(Gev(e).GetStyle());
    return CatColour(CReportEngine::GetStyleCategoryFill(look.get()));
  }

  void Give(cEVENT& e, unsigned long colour, unsigned long captionColour = 0) {
    Gev(e).SetStyle(Styled(colour, captionColour).get());
  }

  unsigned long TableColour(const std::string& name) { return CatColour(Bar().FindCategoryFill(name)); }

  std::unique_ptr<CGBaseObjectStyle> base_;
};

TEST_F(CategoryStyles, EventStylePoolFollowsTheChartKind) {
  struct Case {
    int kind;
    int pool, milestonePool;  // -1: none
  } cases[] = {{KvnTypes::KVN_RT_TIMELINE, 1, 13},
               {KvnTypes::KVN_RT_CHRONOLOGY, -1, -1},
               {KvnTypes::KVN_RT_FLAG_CHART, 0, 0},
               {KvnTypes::KVN_RT_PROJECT_CHART, 10, 14},
               {KvnTypes::KVN_RT_VERTICAL_CHART, 0, 0}};
  for (const Case& c : cases) {
    cKVNobjectDisableJournal quiet;
    CChartContainer* added = list_.Charts().Add(c.kind, -1);
    ASSERT_NE(added, nullptr);
    CReportEngine* engine = added->GetActiveChart();
    ASSERT_NE(engine, nullptr);
    for (bool milestone : {false, true}) {
      const int want = milestone ? c.milestonePool : c.pool;
      CStylePool* pool = engine->GetEventStylePool(milestone);
      if (want < 0)
        EXPECT_EQ(pool, nullptr) << c.kind;
      else
        EXPECT_EQ(pool, &engine->GetTheme().Pool(static_cast<unsigned>(want))) << c.kind << " " << milestone;
    }
  }
}

TEST_F(CategoryStyles, OnlyTheThreeEventStylesHaveACategoryFill) {
  const CFillStyle red(kCatRed), green(kCatGreen);
  for (unsigned type = 0; type < 15; ++type) {
    std::unique_ptr<CGBaseObjectStyle> style(NewStyleOfType(type));
    ASSERT_NE(style, nullptr);
    CDeviceNodePropertiesEx* node = CatNode(style.get());
    if (node) node->SetFill(&red);
    const bool carries = type == 0 || type == 1 || type == 10;
    const CFillStyle* fill = CReportEngine::GetStyleCategoryFill(style.get());
    EXPECT_EQ(fill != nullptr, carries) << "type " << type;

    const auto set = CReportEngine::SetStyleCategoryFill(style.get(), &green);
    ASSERT_NE(set, nullptr);
    EXPECT_EQ(set->Type(), type);
    const auto cleared = CReportEngine::SetStyleCategoryFill(style.get(), nullptr);
    const auto kept = CReportEngine::OverrideStyleCategoryFill(style.get(), nullptr);
    ASSERT_NE(kept, nullptr);
    EXPECT_EQ(kept->Compare(style.get()), 0) << "type " << type;
    if (carries) {
      EXPECT_EQ(CatColour(CReportEngine::GetStyleCategoryFill(set.get())), kCatGreen);
      EXPECT_EQ(CReportEngine::GetStyleCategoryFill(cleared.get()), nullptr);
      EXPECT_EQ(CatColour(CReportEngine::GetStyleCategoryFill(
                    CReportEngine::OverrideStyleCategoryFill(style.get(), &green).get())),
                kCatGreen);
      // The original is left alone.
      EXPECT_EQ(CatColour(CReportEngine::GetStyleCategoryFill(style.get())), kCatRed);
    } else {
      EXPECT_EQ(set->Compare(style.get()), 0) << "type " << type;
    }
  }
  EXPECT_EQ(CReportEngine::GetStyleCategoryFill(nullptr), nullptr);
  EXPECT_EQ(CReportEngine::SetStyleCategoryFill(nullptr, &red), nullptr);
  EXPECT_EQ(CReportEngine::OverrideStyleCategoryFill(nullptr, &red), nullptr);
}

TEST_F(CategoryStyles, TableFillsOfKindZeroAreNoDefault) {
  CGTimeLine& chart = Ready();
  chart.MakeCategoryFill("Work") = CFillStyle();
  chart.MakeCategoryFill("Home") = CFillStyle(kCatBlue);
  EXPECT_EQ(chart.GetCategoryDefaultFillStyle("Work"), nullptr);
  EXPECT_EQ(chart.GetCategoryDefaultFillStyle("Absent"), nullptr);
  EXPECT_EQ(CatColour(chart.GetCategoryDefaultFillStyle("Home")), kCatBlue);

  std::vector<CGBaseObjectStyle*> found;
  EXPECT_FALSE(chart.FindCategoryStylesInTheme("Work", found));
  EXPECT_TRUE(found.empty());
  ASSERT_TRUE(chart.FindCategoryStylesInTheme("Home", found));
  ASSERT_EQ(found.size(), 1u);
  EXPECT_EQ(found[0], chart.GetTheme().Pool(1).At(2));
  const CFillStyle none(0x123456ul);
  chart.GetDefaultStyles(&none, found);
  EXPECT_TRUE(found.empty());
  chart.GetDefaultStyles(nullptr, found);
  EXPECT_TRUE(found.empty());
}

TEST_F(CategoryStyles, GroupingByStyleKeepsUnusedPoolStylesLast) {
  cEVENT& a = Add("A", Date(2024, 1, 1), Date(2024, 1, 9), "Work");
  cEVENT& b = Add("B", Date(2024, 2, 1), Date(2024, 2, 9), "Work");
  cEVENT& c = Add("C", Date(2024, 3, 1), Date(2024, 3, 9), "Home");
  cEVENT& d = Add("D", Date(2024, 4, 1), Date(2024, 4, 9), "Home");
  CGTimeLine& chart = Ready();
  Give(a, kCatBlue);
  Give(b, kCatBlue);
  Give(c, kCatRed);
  Give(d, 0x808080);  // matches no pool style
  CReportEngine::StyleGroups groups;
  CReportEngine::GroupChartObjectsByStyle(chart.GetTheme().Pool(1), {&Gev(a), &Gev(b), &Gev(c), &Gev(d)}, groups);
  ASSERT_EQ(groups.size(), 4u);
  EXPECT_EQ(groups[0].first, chart.GetTheme().Pool(1).At(2));
  EXPECT_EQ(groups[0].second, (std::vector<CChartObject*>{&Gev(a), &Gev(b)}));
  EXPECT_EQ(groups[1].first, chart.GetTheme().Pool(1).At(0));
  EXPECT_EQ(groups[1].second, (std::vector<CChartObject*>{&Gev(c)}));
  EXPECT_TRUE(groups[2].second.empty());
  EXPECT_TRUE(groups[3].second.empty());
}

TEST_F(CategoryStyles, ExtractingGroupsLooksAndFillsIgnoringCase) {
  cEVENT& a = Add("A", Date(2024, 1, 1), Date(2024, 1, 9), "Work");
  cEVENT& b = Add("B", Date(2024, 2, 1), Date(2024, 2, 9), "work");
  cEVENT& c = Add("C", Date(2024, 3, 1), Date(2024, 3, 9), "WORK");
  cEVENT& d = Add("D", Date(2024, 4, 1), Date(2024, 4, 9), "Work");
  cEVENT& e = Add("E", Date(2024, 5, 1), Date(2024, 5, 9), "Home");
  CGTimeLine& chart = Ready();
  Give(a, kCatGreen);
  Give(b, kCatBlue);
  Give(c, kCatBlue, 0x0000FF);  // the same fill under another caption colour
  Give(d, kCatGreen);
  Give(e, kCatBlue);
  for (const char* spelling : {"Work", "wORK"}) {
    CReportEngine::EventStyleGroups styles;
    ASSERT_TRUE(chart.ExtractCategoryStyles(spelling, styles));
    ASSERT_EQ(styles.size(), 3u) << spelling;
    std::size_t events = 0;
    for (const auto& [style, list] : styles) events += list.size();
    EXPECT_EQ(events, 4u);

    CReportEngine::FillGroups fills;
    ASSERT_TRUE(chart.ExtractCategoryColors(spelling, fills));
    ASSERT_EQ(fills.size(), 2u);
    // Both blue looks end in one group; ties keep any order, so look them up.
    for (const auto& [fill, list] : fills) {
      ASSERT_NE(fill, nullptr);
      if (fill->GetColor1() == kCatBlue)
        EXPECT_EQ(std::set<CGBaseEvent*>(list.begin(), list.end()), (std::set<CGBaseEvent*>{&Gev(b), &Gev(c)}));
      else
        EXPECT_EQ(std::set<CGBaseEvent*>(list.begin(), list.end()), (std::set<CGBaseEvent*>{&Gev(a), &Gev(d)}));
    }
  }
  // The fill of most events comes first.
  Give(d, kCatBlue);
  CReportEngine::FillGroups fills;
  ASSERT_TRUE(chart.ExtractCategoryColors("Work", fills));
  EXPECT_EQ(fills.front().first->GetColor1(), kCatBlue);
  EXPECT_EQ(fills.front().second.size(), 3u);
  CReportEngine::EventStyleGroups none;
  EXPECT_FALSE(chart.ExtractCategoryStyles("Absent", none));

  chart.MakeCategoryFill("Work");
  chart.MakeCategoryFill("Home");
  chart.MakeCategoryFill("Empty");
  CReportEngine::StyleUsageTable usage;
  ASSERT_TRUE(chart.ExtractStyleUsageCounts(usage));
  ASSERT_EQ(usage.size(), 3u);
  EXPECT_TRUE(usage["Empty"].empty());
  ASSERT_EQ(usage["Home"].size(), 1u);
  EXPECT_EQ(usage["Home"][0].second, 1);
  const auto& work = usage["Work"];
  ASSERT_EQ(work.size(), 3u);
  int total = 0;
  for (std::size_t i = 0; i < work.size(); ++i) {
    total += work[i].second;
    if (i > 0) {
      EXPECT_LT(work[i - 1].first->Compare(work[i].first.get()), 0);
    }
  }
  EXPECT_EQ(total, 4);
}

TEST_F(CategoryStyles, RefreshCategoriesFollowsTheListAndKeepsFills) {
  CGTimeLine& chart = Ready();
  chart.MakeCategoryFill("Work") = CFillStyle(kCatRed);
  chart.MakeCategoryFill("Gone") = CFillStyle(kCatBlue);
  CCategoryList list;
  list.Init();
  ASSERT_NE(list.Add(CCategory("WORK")).IsValid(), false);
  ASSERT_NE(list.Add(CCategory("Home")).IsValid(), false);
  chart.RefreshCategories(list);
  std::vector<std::string> names;
  for (const auto& [name, fill] : chart.CategoryFills()) names.push_back(name);
  EXPECT_EQ(names, (std::vector<std::string>{"", "Home", "Work"}));
  EXPECT_EQ(TableColour("Work"), kCatRed);
  EXPECT_EQ(chart.FindCategoryFill("Home")->GetKind(), CFillStyle::NONE);
}

TEST_F(CategoryStyles, RefreshCategoryColorsCases) {
  struct Case {
    bool given, onlyUnset, extract;
    unsigned long set, unset;  // the two entries afterwards (0xFFFFFFFF: kind 0)
  } cases[] = {
      {true, false, false, kCatYellow, kCatYellow},  // the given fills win
      {true, true, false, kCatRed, kCatYellow},      // set entries stay
      {false, true, true, kCatRed, kCatGreen},       // unset: what most events show
      {false, false, true, kCatBlue, kCatGreen},     // all: what most events show
      {false, true, false, kCatRed, 0},              // nothing to take from
  };
  cEVENT& a = Add("A", Date(2024, 1, 1), Date(2024, 1, 9), "Set");
  cEVENT& b = Add("B", Date(2024, 2, 1), Date(2024, 2, 9), "Unset");
  cEVENT& c = Add("C", Date(2024, 3, 1), Date(2024, 3, 9), "unset");
  cEVENT& d = Add("D", Date(2024, 4, 1), Date(2024, 4, 9), "Unset");
  CGTimeLine& chart = Ready();
  Give(a, kCatBlue);
  Give(b, kCatGreen);
  Give(c, kCatGreen);
  Give(d, kCatRed);
  const ::CategoryFills given{{"Set", CFillStyle(kCatYellow)}, {"Unset", CFillStyle(kCatYellow)}};
  for (const Case& k : cases) {
    chart.MakeCategoryFill("Set") = CFillStyle(kCatRed);
    chart.MakeCategoryFill("Unset") = CFillStyle();
    chart.RefreshCategoryColors(k.given ? &given : nullptr, k.onlyUnset, k.extract);
    EXPECT_EQ(TableColour("Set"), k.set) << k.given << k.onlyUnset << k.extract;
    const CFillStyle* unset = chart.FindCategoryFill("Unset");
    if (k.unset == 0)
      EXPECT_EQ(unset->GetKind(), CFillStyle::NONE);
    else
      EXPECT_EQ(CatColour(unset), k.unset) << k.given << k.onlyUnset << k.extract;
  }
}

TEST_F(CategoryStyles, NewCategoriesTakeDistinctUnusedColours) {
  cEVENT& a = Add("A", Date(2024, 1, 1), Date(2024, 1, 9), "Work");
  Add("B", Date(2024, 2, 1), Date(2024, 2, 9), "Home");
  Add("C", Date(2024, 3, 1), Date(2024, 3, 9), "Sport");
  Add("D", Date(2024, 4, 1), Date(2024, 4, 9));
  CGTimeLine& chart = Ready();
  Give(a, kCatRed);  // red is in use: no category takes it
  for (const char* name : {"Work", "Home", "Sport", "", "Absent"}) chart.MakeCategoryFill(name);
  chart.MakeCategoryFill("Work") = CFillStyle(kCatBlue);  // has a fill: stays
  chart.RemoveCategoryFill("Absent");
  chart.SetCategoryDefaults(&chart.GetTheme());
  EXPECT_EQ(TableColour("Work"), kCatBlue);
  // Named categories in name order first, then the unnamed one; blue is
  // taken by Work, red by an event.
  EXPECT_EQ(TableColour("Home"), kCatGreen);
  EXPECT_EQ(TableColour("Sport"), kCatYellow);
  // No unused colour is left: the pool's default style's fill.
  EXPECT_EQ(TableColour(""), CatColour(CReportEngine::GetStyleCategoryFill(chart.GetTheme().Pool(1).GetDefaultStyle())));
  EXPECT_EQ(chart.FindCategoryFill("Absent"), nullptr);
}

TEST_F(CategoryStyles, FirstUnusedStyleSkipsUsedExcludedAndTakenFills) {
  cEVENT& a = Add("A", Date(2024, 1, 1), Date(2024, 1, 9), "Work");
  CGTimeLine& chart = Ready();
  const CStylePool& pool = chart.GetTheme().Pool(1);
  EXPECT_EQ(chart.GetFirstUnusedEventStyle(nullptr, false), pool.At(0));
  Give(a, kCatRed);
  EXPECT_EQ(chart.GetFirstUnusedEventStyle(nullptr, false), pool.At(1));
  EXPECT_EQ(chart.GetFirstUnusedEventStyle(pool.At(1), false), pool.At(2));
  const auto equalToGreen = Styled(kCatGreen);
  EXPECT_EQ(chart.GetFirstUnusedEventStyle(equalToGreen.get(), false), pool.At(2)) << "excluded by content";
  chart.MakeCategoryFill("Home") = CFillStyle(kCatGreen);
  EXPECT_EQ(chart.GetFirstUnusedEventStyle(nullptr, false), pool.At(2));
  // Without both flags the table and the events are not asked about the
  // category, only the unused colours.
  const auto style = chart.GetDefaultStyle("Work", false, false);
  EXPECT_EQ(style->Compare(pool.At(2)), 0);
  // A chronology has no event styles.
  cKVNobjectDisableJournal quiet;
  CReportEngine* list = list_.Charts().Add(KvnTypes::KVN_RT_CHRONOLOGY, -1)->GetActiveChart();
  EXPECT_EQ(list->GetFirstUnusedEventStyle(nullptr, false), nullptr);
  EXPECT_EQ(list->GetDefaultStyle("Work", true, true), nullptr);
}

TEST_F(CategoryStyles, DefaultStylePrefersCategoryLooksInUse) {
  cEVENT& a = Add("A", Date(2024, 1, 1), Date(2024, 1, 9), "Work");
  cEVENT& b = Add("B", Date(2024, 2, 1), Date(2024, 2, 9), "Work");
  CGTimeLine& chart = Ready();
  const CStylePool& pool = chart.GetTheme().Pool(1);
  chart.MakeCategoryFill("Work") = CFillStyle(kCatBlue);
  // No event shows a pool style: the pool style of the category's fill.
  EXPECT_EQ(chart.GetDefaultStyle("Work", true, true)->Compare(pool.At(2)), 0);
  // The look most of the category's events show, with the category's fill.
  Give(a, kCatGreen);
  Give(b, kCatGreen);
  const auto style = chart.GetDefaultStyle("Work", true, true);
  EXPECT_EQ(CatColour(CReportEngine::GetStyleCategoryFill(style.get())), kCatBlue);
  // Events in a look of the category's fill keep that look.
  Give(a, kCatBlue);
  Give(b, kCatBlue);
  EXPECT_EQ(chart.GetDefaultStyle("Work", true, true)->Compare(pool.At(2)), 0);
}

TEST_F(CategoryStyles, ReplaceCategoryFillSparesEventsRecolouredByHand) {
  cEVENT& a = Add("A", Date(2024, 1, 1), Date(2024, 1, 9), "Work");
  cEVENT& b = Add("B", Date(2024, 2, 1), Date(2024, 2, 9), "work");
  cEVENT& c = Add("C", Date(2024, 3, 1), Date(2024, 3, 9), "Work");
  cEVENT& h = Add("H", Date(2024, 4, 1), Date(2024, 4, 9), "Home");
  CGTimeLine& chart = Ready();
  chart.MakeCategoryFill("Work") = CFillStyle(kCatRed);
  Give(a, kCatRed);
  Give(b, kCatRed, 0x00FF00);
  Give(c, kCatGreen);  // recoloured by hand
  Give(h, kCatRed);
  chart.ReplaceCategoryFill("Work", CFillStyle(kCatBlue), false);
  EXPECT_EQ(Shown(a), kCatBlue);
  EXPECT_EQ(Shown(b), kCatBlue);
  EXPECT_EQ(Shown(c), kCatGreen);
  EXPECT_EQ(Shown(h), kCatRed) << "another category";
  EXPECT_EQ(TableColour("Work"), kCatBlue);
  chart.ReplaceCategoryFill("WORK", CFillStyle(kCatYellow), true);
  for (cEVENT* e : {&a, &b, &c}) EXPECT_EQ(Shown(*e), kCatYellow);
  chart.ReplaceCategoryFill("Absent", CFillStyle(kCatYellow), true);
  EXPECT_EQ(chart.FindCategoryFill("Absent"), nullptr);
}

TEST_F(CategoryStyles, ResetCategoryFillMovesOnlyEventsShowingTheOldFill) {
  cEVENT& a = Add("A", Date(2024, 1, 1), Date(2024, 1, 9), "Work");
  cEVENT& b = Add("B", Date(2024, 2, 1), Date(2024, 2, 9), "Work");
  cEVENT& h = Add("H", Date(2024, 3, 1), Date(2024, 3, 9), "Home");
  CGTimeLine& chart = Ready();
  chart.MakeCategoryFill("Work") = CFillStyle(kCatRed);
  chart.MakeCategoryFill("Home") = CFillStyle(kCatBlue);
  Give(a, kCatRed);
  Give(b, kCatGreen);  // no longer shows Work's fill
  Give(h, kCatBlue);
  {
    cKVNobjectDisableJournal quiet;
    a.Set(9, "Home");
    b.Set(9, "Home");
  }
  chart.ResetCategoryFill(&a, "Work");
  chart.ResetCategoryFill(&b, "Work");
  EXPECT_EQ(Shown(a), kCatBlue);
  EXPECT_EQ(Shown(b), kCatGreen);
  // A new category takes an unused colour first.
  {
    cKVNobjectDisableJournal quiet;
    h.Set(9, "Sport");
  }
  chart.MakeCategoryFill("Sport");
  chart.ResetCategoryFill(&h, "Home");
  EXPECT_EQ(TableColour("Sport"), kCatYellow);
  EXPECT_EQ(Shown(h), kCatYellow);
  chart.ResetCategoryFill(nullptr, "Home");
}

TEST_F(CategoryStyles, EventsResetToTheirCategoryStyles) {
  cEVENT& a = Add("A", Date(2024, 1, 1), Date(2024, 1, 9), "Work");
  cEVENT& b = Add("B", Date(2024, 2, 1), Date(2024, 2, 9), "Work");
  cEVENT& h = Add("H", Date(2024, 3, 1), Date(2024, 3, 9), "Home");
  cEVENT& n = Add("N", Date(2024, 4, 1), Date(2024, 4, 9), "None");
  CGTimeLine& chart = Ready();
  // Two pool styles show Work's fill; the look of the category's first
  // event decides which all its events take.
  chart.GetTheme().Pool(1).Add(Styled(kCatBlue, 0x0000FF).get());
  chart.MakeCategoryFill("Work") = CFillStyle(kCatBlue);
  chart.MakeCategoryFill("Home") = CFillStyle(kCatRed);
  chart.MakeCategoryFill("None") = CFillStyle(0x808080);  // no pool style has it
  Give(a, kCatBlue, 0x0000FF);
  Give(b, kCatGreen);
  Give(h, kCatGreen);
  Give(n, kCatGreen);
  chart.ResetEventsToCategoryStyles();
  const CStylePool& pool = chart.GetTheme().Pool(1);
  for (cEVENT* e : {&a, &b}) {
    std::unique_ptr<CGBaseObjectStyle> look(Gev(*e).GetStyle());
    EXPECT_EQ(look->Compare(pool.At(4)), 0);
  }
  EXPECT_EQ(Shown(h), kCatRed);
  EXPECT_EQ(Shown(n), 0x808080u) << "the category's fill over the event's own look";
}

TEST_F(CategoryStyles, EventsDefaultStylesColourEachCategoryOnce) {
  std::vector<cEVENT*> events;
  const char* categories[] = {"Work", "Home", "work", "Sport", "Home", "Kept"};
  for (int i = 0; i < 6; ++i)
    events.push_back(&Add("E", Date(2024, i + 1, 1), Date(2024, i + 1, 9), categories[i]));
  CGTimeLine& chart = Ready();
  Give(*events[5], kCatGreen);  // complete and coloured: kept
  chart.SetEventsDefaultStyles(&chart.GetTheme());
  EXPECT_EQ(Shown(*events[0]), kCatRed);
  EXPECT_EQ(Shown(*events[2]), kCatRed);
  EXPECT_EQ(Shown(*events[1]), kCatBlue);
  EXPECT_EQ(Shown(*events[4]), kCatBlue);
  EXPECT_EQ(Shown(*events[3]), kCatYellow);
  EXPECT_EQ(Shown(*events[5]), kCatGreen);
  // A second call changes nothing.
  chart.SetEventsDefaultStyles(&chart.GetTheme());
  EXPECT_EQ(Shown(*events[1]), kCatBlue);
  EXPECT_EQ(Shown(*events[3]), kCatYellow);
}

// Giving every category its default at once counts the styles in use a
// single time; the counts must be those the one-category form finds by
// grouping every event again. Several hundred events in varied categories
// (case variants and the unnamed one among them) show pool styles,
// looks outside the pool or their default look, against pools of four,
// two, one and no styles, some categories keeping a fill of their own.
TEST_F(CategoryStyles, AllCategoryDefaultsMatchOneCategoryAtATime) {
  const char* categories[] = {"Work", "Home", "work", "Sport", "", "Travel", "home", "Kept", "Misc"};
  constexpr int kEvents = 360;
  std::vector<cEVENT*> events;
  std::uint32_t seed = 12345;
  const auto next = [&seed] {
    seed = seed * 1103515245u + 12345u;
    return (seed >> 16) & 0x7FFF;
  };
  for (int i = 0; i < kEvents; ++i)
    events.push_back(&Add("E", Date(2020 + i % 7, i % 12 + 1, 1), Date(2020 + i % 7, i % 12 + 1, 9),
                          categories[next() % std::size(categories)]));
  CGTimeLine& chart = Ready();
  const std::vector<std::vector<unsigned long>> pools = {{kCatRed, kCatGreen, kCatBlue, kCatYellow},
                                                         {kCatGreen, kCatYellow},
                                                         {kCatBlue},
                                                         {}};
  // Looks the events take: pool colours, colours outside every pool, and
  // 0 for the event's look as it stands.
  const std::vector<unsigned long> looks = {0, kCatRed, kCatGreen, kCatBlue, kCatYellow, 0x808080, 0x123456};
  int compared = 0;
  for (std::size_t p = 0; p < pools.size(); ++p) {
    for (int round = 0; round < 3; ++round) {
      CStylePool& pool = chart.GetTheme().Pool(1);
      pool.Clear();
      for (unsigned long c : pools[p]) pool.Add(Styled(c).get());
      for (cEVENT* e : events) {
        const unsigned long look = looks[next() % looks.size()];
        if (look != 0 && next() % (round + 2) == 0) Give(*e, look);
      }
      const auto reset = [&] {
        for (const char* name : categories) chart.MakeCategoryFill(name) = CFillStyle();
        chart.MakeCategoryFill("Kept") = CFillStyle(kCatGreen);
      };
      reset();
      chart.SetCategoryDefaults(&chart.GetTheme());
      std::vector<unsigned long> together;
      for (const char* name : categories) together.push_back(TableColour(name));
      reset();
      // The same order: named categories as the chart lists them, then
      // the unnamed one.
      bool unnamed = false;
      for (const auto& entry : chart.GetUseableEvents().events_by_category()) {
        if (entry.first.empty())
          unnamed = true;
        else
          chart.SetCategoryDefaults(entry.first, &chart.GetTheme());
      }
      if (unnamed) chart.SetCategoryDefaults(std::string(), &chart.GetTheme());
      for (std::size_t i = 0; i < std::size(categories); ++i) {
        EXPECT_EQ(together[i], TableColour(categories[i])) << "pool " << p << " round " << round << " '"
                                                           << categories[i] << "'";
        ++compared;
      }
    }
  }
  EXPECT_EQ(compared, 4 * 3 * static_cast<int>(std::size(categories)));
  EXPECT_EQ(TableColour("Kept"), kCatGreen);
}

// A new chart with the default theme: each category's events take a
// colour of their own from the theme's unused bar styles, and the table
// (and so the legend) the same colour.
class NewChartCategories : public ChartTest {};

TEST_F(NewChartCategories, CategoriesOfANewChartTakeDistinctThemeColours) {
  const char* categories[] = {"Work", "Travel", "Home", "work", "", "Travel"};
  std::vector<cEVENT*> events;
  for (int i = 0; i < 6; ++i)
    events.push_back(&Add(("Event " + std::to_string(i + 1)).c_str(), Date(2024, 2 * i + 1, 3),
                          Date(2024, 2 * i + 2, 20), categories[i]));
  // A milestone takes its category's colour and stays a milestone.
  cEVENT& launch = Add("Launch", Date(2024, 12, 28), CFuzzyDateTime(), "Work");
  CGTimeLine& chart = Bar();
  CReportEngine::BuildDefaultTheme(chart.GetTheme());
  chart.GetTitle().Text().SetText("Categories");
  auto q = LayoutChartAsVector(list_, 0);
  ASSERT_NE(q, nullptr);
  std::set<unsigned long> colours;
  for (int i = 0; i < 6; ++i) {
    std::unique_ptr<CGBaseObjectStyle> look(chart.GraphicEvent(*events[i])->GetStyle());
    const CFillStyle* shown = CReportEngine::GetStyleCategoryFill(look.get());
    ASSERT_NE(shown, nullptr) << i;
    const CFillStyle* table = chart.FindCategoryFill(categories[i]);
    ASSERT_NE(table, nullptr) << i;
    EXPECT_EQ(*shown, *table) << i;
    colours.insert(shown->GetColor1());
  }
  EXPECT_EQ(colours.size(), 4u) << "four categories, four colours";
  auto* milestone = dynamic_cast<CGEVENT*>(chart.GraphicEvent(launch));
  ASSERT_NE(milestone, nullptr);
  ASSERT_NE(milestone->Node().GetNodeType(), nullptr);
  EXPECT_TRUE(CDeviceNodeProperties::IsMilestoneType(*milestone->Node().GetNodeType()));
  EXPECT_EQ(*milestone->Node().GetFill(), *chart.FindCategoryFill("Work"));
  std::unique_ptr<kvn::gdi::Bitmap> bmp;
  Penrune::BmpPainter painter(*q);
  ASSERT_EQ(painter.draw(bmp, chart.bounds()), 1);
  EXPECT_TRUE(kvn::test::MatchesGoldenImage(
      *bmp, std::string(KVN_TEST_DATA_DIR) + "/bar/new_chart_categories.png", {8, 0.002}));
}

}  // namespace

// A chart whose events all keep their looks is left as it is; an event
// whose bar lacks any one part of a complete, coloured look takes a style,
// wherever it stands in the list. The quick judgement of a bar's look
// must agree with the style made of it.
TEST_F(CategoryStyles, EventsDefaultStylesRestyleOnlyIncompleteLooks) {
  const CFillStyle none;  // a fill of no kind: complete, but colourless
  ASSERT_EQ(none.GetKind(), CFillStyle::NONE);
  struct Case {
    const char* what;
    void (*spoil)(CGEVENT&, const CFillStyle&);
  } cases[] = {
      {"nothing missing", [](CGEVENT&, const CFillStyle&) {}},
      {"no fill", [](CGEVENT& bar, const CFillStyle&) { bar.Node().SetFill(nullptr); }},
      {"colourless fill", [](CGEVENT& bar, const CFillStyle& f) { bar.Node().SetFill(&f); }},
      {"no outline colour", [](CGEVENT& bar, const CFillStyle&) { bar.Node().SetFgColor(nullptr); }},
      {"no outline pen", [](CGEVENT& bar, const CFillStyle&) { bar.Node().SetFgStyle(nullptr); }},
      {"no caption font", [](CGEVENT& bar, const CFillStyle&) { bar.Caption().SetFont(nullptr); }},
      {"no caption colour",
       [](CGEVENT& bar, const CFillStyle&) { static_cast<CDeviceTextProperties&>(bar.Caption()).SetColor(nullptr); }},
  };
  std::vector<cEVENT*> events;
  for (int i = 0; i < 4; ++i)
    events.push_back(&Add("E", Date(2024, i + 1, 1), Date(2024, i + 1, 9), i == 2 ? "Home" : "Work"));
  CGTimeLine& chart = Ready();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    for (cEVENT* e : events) Give(*e, kCatGreen);
    auto& bar = dynamic_cast<CGEVENT&>(Gev(*events[2]));
    c.spoil(bar, none);
    std::unique_ptr<CGBaseObjectStyle> before(bar.GetStyle());
    const bool whole = before->IsComplete() &&
                       CReportEngine::GetStyleCategoryFill(before.get())->GetKind() != CFillStyle::NONE;
    EXPECT_EQ(CGEventStyle::IsComplete(bar.Node(), bar.Caption()), before->IsComplete());
    EXPECT_EQ(whole, std::string(c.what) == "nothing missing");
    chart.SetEventsDefaultStyles(&chart.GetTheme());
    std::unique_ptr<CGBaseObjectStyle> after(bar.GetStyle());
    EXPECT_TRUE(after->IsComplete());
    EXPECT_NE(CReportEngine::GetStyleCategoryFill(after.get())->GetKind(), CFillStyle::NONE);
    if (whole) {
      EXPECT_EQ(after->Compare(before.get()), 0) << "a complete look is kept";
    }
    for (int i : {0, 1, 3}) EXPECT_EQ(Shown(*events[static_cast<std::size_t>(i)]), kCatGreen);
  }
}
