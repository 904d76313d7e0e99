// The engines the chart stack gets through the factory that the engines'
// folder fills when the library loads.
#include <gtest/gtest.h>

#include <typeinfo>

#include "ChartFixture.h"
#include "kvnlib/charts/CChronology.h"
#include "kvnlib/charts/CGFlagChart.h"
#include "kvnlib/charts/CGTimeLine.h"
#include "kvnlib/charts/CGVerticalChart.h"
#include "kvnlib/charts/CProjectChart.h"
#include "kvnlib/charts/ChartEngines.h"
#include "kvnlib/charts/ChartPublishing.h"
#include "kvnlib/model/CChartStack.h"
#include "kvnlib/model/EVENT_ARRAY.h"
#include "Penrune/VectorQueue.h"
#include "kvnlib/model/ChartEngineFactory.h"

namespace {

// One row per engine kind: the first two tests build an engine from kind and compare it with the
// rest of its row, so a new kind needs a row here to be covered. The class can be held by
// reference because type_info objects live until the program ends.
struct EngineCase {
  int kind;
  std::uint16_t classType;
  const std::type_info& engineClass;
  bool endDateConnectors;  // what the engine answers before any change
};

const EngineCase kEngines[] = {
    {KvnTypes::KVN_RT_TIMELINE, KvnTypes::KVN_TIMELINE, typeid(CGTimeLine), false},
    {KvnTypes::KVN_RT_CHRONOLOGY, KvnTypes::KVN_CHRONOLOGY, typeid(CChronology), false},
    {KvnTypes::KVN_RT_FLAG_CHART, KvnTypes::KVN_FLAG_CHART, typeid(CGFlagChart), true},
    {KvnTypes::KVN_RT_PROJECT_CHART, KvnTypes::KVN_PROJECT_CHART, typeid(CProjectChart), false},
    {KvnTypes::KVN_RT_VERTICAL_CHART, KvnTypes::KVN_VERTICAL_CHART, typeid(CGVerticalChart), true},
};

TEST(ChartEngines, EveryKindIsRegisteredWhenTheLibraryLoads) {
  for (const EngineCase& c : kEngines) {
    std::unique_ptr<ChartEngine> engine = ChartEngineFactory::Make(c.kind);
    ASSERT_NE(engine, nullptr) << c.kind;
    // typeid applied to a reference to a polymorphic object gives the class of the object itself,
    // so the comparison sees the derived engine and not ChartEngine.
    const ChartEngine& made = *engine;
    EXPECT_EQ(typeid(made), c.engineClass) << c.kind;
    EXPECT_EQ(engine->GetID(), static_cast<unsigned int>(c.kind));
    EXPECT_EQ(engine->getType(), c.classType) << c.kind;
    EXPECT_EQ(engine->GetShowEndDateConnector(), c.endDateConnectors) << c.kind;
  }
}

TEST(ChartEngines, RegisteringAgainChangesNothingAndOtherKindsMakeNone) {
  // The kinds are already registered by now, so this is a repeat: each one must still make the
  // same class afterwards.
  RegisterChartEngines();
  for (const EngineCase& c : kEngines) {
    std::unique_ptr<ChartEngine> engine = ChartEngineFactory::Make(c.kind);
    ASSERT_NE(engine, nullptr);
    const ChartEngine& made = *engine;
    EXPECT_EQ(typeid(made), c.engineClass);
  }
  // Values without an engine: below zero, the none kind, 64 and the very large 1073741824. The
  // int{} keeps the list to one element type, which its deduction needs.
  for (int kind : {-1, int{KvnTypes::KVN_RT_NONE}, 64, 1 << 30}) {
    EXPECT_EQ(ChartEngineFactory::Make(kind), nullptr) << kind;
    EXPECT_FALSE(ChartEngineFactory::Register(kind, nullptr)) << kind;
  }
}

TEST(ChartEngines, AssignTakesTheSettingsOfAnEngineOfTheSameClassOnly) {
  CGFlagChart flag, other;
  other.SetJournalingSuppressed(true);
  // A flag chart starts with this setting on, as its row in the table says, so finding it off in
  // the target shows that Assign carried it over.
  other.ShowEndDateConnector(false);
  other.MakeCategoryFill("Wars");
  flag.Assign(other);
  EXPECT_FALSE(flag.GetShowEndDateConnector());
  EXPECT_NE(flag.FindCategoryFill("Wars"), nullptr);

  // An engine of another family (here a bare implementation of the model's
  // interface) changes nothing.
  struct Foreign : ChartEngine {
    // The type code is the one a bar timeline reports, so the code alone cannot tell this class
    // from CGTimeLine.
    Foreign() : ChartEngine(KvnTypes::KVN_TIMELINE) {}
    unsigned int GetID() const override { return 0; }
    void Assign(const ChartEngine&) override {}
    void SetChartContainer(CChartContainer*) override {}
    void SetEventArray(EVENT_ARRAY*, bool) override {}
    void SetAllDirty() override {}
    void ClearDirty() override {}
    EV_USEABLE GetUseable(const cEVENT&) const override { return EV_NOT_USEABLE; }
    EV_USEABLE SetUseable(cEVENT&, EV_USEABLE) override { return EV_NOT_USEABLE; }
    const CFillStyle* FindCategoryFill(const std::string&) const override { return nullptr; }
    CFillStyle& MakeCategoryFill(const std::string&) override { return fill; }
    bool RemoveCategoryFill(const std::string&) override { return false; }
    CFillStyle fill;
  } foreign;
  CGTimeLine bars(nullptr, nullptr);
  bars.MakeCategoryFill("Peace");
  // The foreign engine finds no fill for any category, so "Peace" still being there afterwards
  // shows that the target kept its own settings.
  bars.Assign(foreign);
  EXPECT_NE(bars.FindCategoryFill("Peace"), nullptr);
}

// A kind of its own that records how publishing drives it.
class RecordingEngine : public CReportEngine {
 public:
  // With laysOut true, Create reports success without running the base's layout; with false the
  // base decides.
  explicit RecordingEngine(bool laysOut) : CReportEngine(KvnTypes::KVN_FLAG_CHART, nullptr, 2), m_laysOut(laysOut) {}
  void Init(CKvnOptions* options, const CTSize<double>& a, const CTSize<double>& b) override {
    ++inits;
    // The base must still run, since it sets the size and the initialised state that later layouts
    // depend on; the override only counts.
    CReportEngine::Init(options, a, b);
  }
  bool Create(bool pageGridlines) override {
    ++creates;
    lastPageGridlines = pageGridlines;
    return m_laysOut ? true : CReportEngine::Create(pageGridlines);
  }
  int inits = 0, creates = 0;
  bool lastPageGridlines = false;

 private:
  bool m_laysOut;
};

TEST(ChartEngines, PublishingInitialisesOnceAndLaysOutThroughTheKindsOwnCreate) {
  RecordingEngine engine(true);
  engine.SetJournalingSuppressed(true);
  engine.ShowPageGridlines(false);
  auto first = engine.LayoutAsVector();
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(engine.inits, 1);
  // No size was set beforehand, so 10 by 7.5 is what the first layout passed to Init.
  EXPECT_EQ(engine.GetSize().cx, 10.0);
  EXPECT_EQ(engine.GetSize().cy, 7.5);
  EXPECT_EQ(engine.creates, 1);
  EXPECT_FALSE(engine.lastPageGridlines);
  // A size unlike the default makes a second Init visible: it would put the width back from 4 to
  // 10. Create, in contrast, runs for each layout, hence two calls.
  engine.SetSize(CTSize<double>(4, 3));
  ASSERT_NE(engine.LayoutAsVector(), nullptr);
  EXPECT_EQ(engine.inits, 1) << "an initialised chart keeps its size";
  EXPECT_EQ(engine.GetSize().cx, 4.0);
  EXPECT_EQ(engine.creates, 2);

  // A kind that keeps the base's layout has nothing to draw.
  RecordingEngine silent(false);
  EXPECT_EQ(silent.LayoutAsVector(), nullptr);
  // Create was still asked once, so the null result comes from the layout producing nothing and
  // not from skipping it.
  EXPECT_EQ(silent.creates, 1);
}

using ChartPublishing = ChartTest;

TEST_F(ChartPublishing, ADocumentsChartIsFoundByIndexAndLaidOutForItsList) {
  Add("Treaty", Date(1648, 10, 24), Date(1650));
  // The length is one past the last valid index, and such an index gives null.
  EXPECT_EQ(LayoutChartAsVector(list_, list_.Charts().Length()), nullptr);
  // Detaching the list first makes the later check meaningful: the chart can only point at the
  // list again if the layout call attached it.
  Bar().SetEventArray(nullptr, false);
  // The index -1 is accepted where the length was not; the checks below show that it lays out the
  // chart at position 0, which Bar() returns.
  auto working = LayoutChartAsVector(list_, -1);
  ASSERT_NE(working, nullptr);
  EXPECT_EQ(Bar().GetEventArray(), &list_);
  EXPECT_TRUE(Bar().is_initialized());
  EXPECT_EQ(Bar().BrosLength(), 1);
  EXPECT_GT(working->num_commands(), 0);
}

}  // namespace
