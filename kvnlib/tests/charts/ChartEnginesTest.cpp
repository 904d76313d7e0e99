// The engines the chart stack gets through the factory that the engines'
// folder fills when the library loads.
#include <gtest/gtest.h>

#include <typeinfo>

#include "kvnlib/charts/CChronology.h"
#include "kvnlib/charts/CGFlagChart.h"
#include "kvnlib/charts/CGTimeLine.h"
#include "kvnlib/charts/CGVerticalChart.h"
#include "kvnlib/charts/CProjectChart.h"
#include "kvnlib/charts/ChartEngines.h"
#include "kvnlib/model/ChartEngineFactory.h"

namespace {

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
    const ChartEngine& made = *engine;
    EXPECT_EQ(typeid(made), c.engineClass) << c.kind;
    EXPECT_EQ(engine->GetID(), static_cast<unsigned int>(c.kind));
    EXPECT_EQ(engine->getType(), c.classType) << c.kind;
    EXPECT_EQ(engine->GetShowEndDateConnector(), c.endDateConnectors) << c.kind;
  }
}

TEST(ChartEngines, RegisteringAgainChangesNothingAndOtherKindsMakeNone) {
  RegisterChartEngines();
  for (const EngineCase& c : kEngines) {
    std::unique_ptr<ChartEngine> engine = ChartEngineFactory::Make(c.kind);
    ASSERT_NE(engine, nullptr);
    const ChartEngine& made = *engine;
    EXPECT_EQ(typeid(made), c.engineClass);
  }
  for (int kind : {-1, int{KvnTypes::KVN_RT_NONE}, 64, 1 << 30}) {
    EXPECT_EQ(ChartEngineFactory::Make(kind), nullptr) << kind;
    EXPECT_FALSE(ChartEngineFactory::Register(kind, nullptr)) << kind;
  }
}

TEST(ChartEngines, AssignTakesTheSettingsOfAnEngineOfTheSameClassOnly) {
  CGFlagChart flag, other;
  other.SetJournalingSuppressed(true);
  other.ShowEndDateConnector(false);
  other.MakeCategoryFill("Wars");
  flag.Assign(other);
  EXPECT_FALSE(flag.GetShowEndDateConnector());
  EXPECT_NE(flag.FindCategoryFill("Wars"), nullptr);

  // An engine of another family (here a bare implementation of the model's
  // interface) changes nothing.
  struct Foreign : ChartEngine {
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
  bars.Assign(foreign);
  EXPECT_NE(bars.FindCategoryFill("Peace"), nullptr);
}

}  // namespace
