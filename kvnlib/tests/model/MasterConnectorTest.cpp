// A flag chart's master connector comes from its first visible flag event
// when a document is loaded; the flag event carries its connector look
// through copies, clearing and the undo journal.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "EventFixture.h"
#include "kvnlib/model/UndoRedoDriver.h"
#include "kvnlib/model/CColumnMap.h"
#include "kvnlib/charts/CGFlagChart.h"
#include "kvnlib/charts/CGVerticalChart.h"
#include "kvnlib/model/CGraphicEvs.h"
#include "kvnlib/model/EVENT_ARRAY.h"
#include "kvnlib/objects/CGFlagEvent.h"

namespace {

using K = KvnTypes::KVN_REPORT_TYPES;

// The look every flag event starts from in these tests, and the master
// connector a chart holds before the stack sets it.
constexpr unsigned long kPreset = 0xABCDEF;

unsigned long ColourOf(int position, int event) { return static_cast<unsigned long>(0x100 * position + event); }

class MasterConnector : public EventTest {
 protected:
  void AddEvents(EVENT_ARRAY& list, int n) {
    cKVNobjectDisableJournal quiet;
    for (int i = 0; i < n; ++i) {
      cEVENT e(&list.Schema());
      e.Set(4, ("Event " + std::to_string(i)).c_str());
      ASSERT_GE(list.Insert(e, -1), 0);
    }
  }
  // A chart whose flag events (when it has them) each get a connector of
  // their own and the visibility given by the pattern ('v' shown, 'h'
  // hidden), and whose master connector starts out as the preset.
  void AddChart(EVENT_ARRAY& list, int kind, const std::string& shown) {
    cKVNobjectDisableJournal quiet;
    CChartContainer* chart = list.Charts().Add(kind, -1);
    ASSERT_NE(chart, nullptr);
    const int position = chart->GetSlotIndex();
    if (auto* flagChart = dynamic_cast<CGFlagChart*>(chart->GetActiveChart()))
      flagChart->GetMasterConnector().SetOuterPenColor(&kPreset);
    for (int i = 0; i < list.Length() && i < static_cast<int>(shown.size()); ++i) {
      CGFlagEvent* flag = list[i].GetGraphicEventSet(position)->FlagEv();
      ASSERT_NE(flag, nullptr);
      const unsigned long colour = ColourOf(position, i);
      flag->GetConnector().SetOuterPenColor(&colour);
      flag->GetConnector().SetShape(CConnectorShape::FromSTD_SHAPE(1 + i));
      flag->Show(shown[static_cast<std::size_t>(i)] == 'v');
    }
  }
  static const CConnectorProperties& Master(EVENT_ARRAY& list, int position) {
    return dynamic_cast<CGFlagChart&>(*list.Charts()[position].GetActiveChart()).GetMasterConnector();
  }

  EVENT_ARRAY list_{10, 10};
  CColumnMap columns_;
  UndoRedoDriver undo_{list_, &columns_, nullptr};
};

TEST_F(MasterConnector, FlagChartsTakeTheirFirstVisibleFlagsConnector) {
  AddEvents(list_, 3);
  struct Chart {
    int kind;
    const char* shown;
    int source;  // the event whose connector becomes the master; -1: the preset stays
  } charts[] = {
      {K::KVN_RT_FLAG_CHART, "vvv", -1},      // position 0, the working copy, is not touched
      {K::KVN_RT_FLAG_CHART, "vhv", 0},       // the first event is visible
      {K::KVN_RT_FLAG_CHART, "hhv", 2},       // hidden events are passed over
      {K::KVN_RT_FLAG_CHART, "hhh", -1},      // no visible flag
      {K::KVN_RT_VERTICAL_CHART, "vvv", -1},  // flags, but not a flag chart
      {K::KVN_RT_TIMELINE, "", -1},
      {K::KVN_RT_FLAG_CHART, "hvv", 1},  // after charts of other kinds
  };
  for (const Chart& c : charts) AddChart(list_, c.kind, c.shown);

  list_.Charts().SetMastConnectorPropertiesFromConnectors();

  for (int position = 0; position < static_cast<int>(std::size(charts)); ++position) {
    const Chart& c = charts[position];
    if (c.kind == K::KVN_RT_TIMELINE) continue;
    SCOPED_TRACE("position " + std::to_string(position));
    const CConnectorProperties& master = Master(list_, position);
    ASSERT_NE(master.GetOuterPenColor(), nullptr);
    if (c.source < 0) {
      EXPECT_EQ(*master.GetOuterPenColor(), kPreset);
      EXPECT_EQ(master.GetShape(), nullptr);
      continue;
    }
    const CGFlagEvent& flag = *list_[c.source].GetGraphicEventSet(position)->FlagEv();
    EXPECT_EQ(master, flag.GetConnector());  // the same pooled values
    EXPECT_EQ(*master.GetOuterPenColor(), ColourOf(position, c.source));
    EXPECT_EQ(master.GetShape()->GetStdShape(), 1 + c.source);
  }
}

TEST_F(MasterConnector, AFlagChartWithoutEventsKeepsItsOwn) {
  AddChart(list_, K::KVN_RT_TIMELINE, "");
  AddChart(list_, K::KVN_RT_FLAG_CHART, "");
  list_.Charts().SetMastConnectorPropertiesFromConnectors();
  EXPECT_EQ(*Master(list_, 1).GetOuterPenColor(), kPreset);
}

TEST_F(MasterConnector, TheMasterConnectorTravelsWithTheChart) {
  AddEvents(list_, 1);
  AddChart(list_, K::KVN_RT_TIMELINE, "");
  AddChart(list_, K::KVN_RT_FLAG_CHART, "v");
  list_.Charts().SetMastConnectorPropertiesFromConnectors();
  // The working copy at position 0 becomes the flag chart, and back.
  cKVNobjectDisableJournal quiet;
  list_.Charts()[0] = list_.Charts()[1];
  EXPECT_EQ(Master(list_, 0), Master(list_, 1));
  EXPECT_EQ(*Master(list_, 0).GetOuterPenColor(), ColourOf(1, 0));
}

// The flag chart's own settings are part of its journal image: a change
// journaled with the chart stack is undone and redone, and a record the
// chart writes of itself reads back into another flag chart.
TEST_F(MasterConnector, TheFlagChartsSettingsAreUndoneAndRedone) {
  AddEvents(list_, 1);
  AddChart(list_, K::KVN_RT_TIMELINE, "");
  AddChart(list_, K::KVN_RT_FLAG_CHART, "v");
  CChartStack& stack = list_.Charts();
  stack.FixSlides();
  cKVNobject::ResetStack();
  cKVNobject::setCursor();
  auto& chart = dynamic_cast<CGFlagChart&>(*stack[1].GetActiveChart());

  const unsigned long changed = 0x123456;
  stack.jstartTransaction();
  stack[1].SetDirty(true);
  ASSERT_TRUE(stack.jwrite(JOURNAL_OPERATIONS::ChangeBefore));
  chart.SetJournalingSuppressed(true);
  chart.ShowEndDateConnector(false);
  chart.SetJournalingSuppressed(false);
  chart.GetMasterConnector().SetOuterPenColor(&changed);
  chart.GetMasterConnector().SetShape(CConnectorShape::FromSTD_SHAPE(3));
  ASSERT_TRUE(stack.jwrite(JOURNAL_OPERATIONS::ChangeAfter));
  stack[1].SetDirty(false);
  const CConnectorProperties after = chart.GetMasterConnector();

  ASSERT_TRUE(undo_.Undo());
  auto& undone = dynamic_cast<CGFlagChart&>(*stack[1].GetActiveChart());
  EXPECT_TRUE(undone.GetShowEndDateConnector());
  ASSERT_NE(undone.GetMasterConnector().GetOuterPenColor(), nullptr);
  EXPECT_EQ(*undone.GetMasterConnector().GetOuterPenColor(), kPreset);
  EXPECT_EQ(undone.GetMasterConnector().GetShape(), nullptr);

  ASSERT_TRUE(undo_.Redo());
  auto& redone = dynamic_cast<CGFlagChart&>(*stack[1].GetActiveChart());
  EXPECT_FALSE(redone.GetShowEndDateConnector());
  EXPECT_EQ(redone.GetMasterConnector(), after);

  // The chart's own record, as a setter that journals itself writes it.
  redone.jstartTransaction();
  ASSERT_TRUE(redone.jwrite(JOURNAL_OPERATIONS::ChangeAfter));
  CGFlagChart read;
  ASSERT_TRUE(read.rewind());
  JOURNAL_OPERATIONS op;
  std::uint16_t type;
  ASSERT_TRUE(read.startRead(op, type));
  ASSERT_TRUE(read.jread(op));
  EXPECT_FALSE(read.GetShowEndDateConnector());
  EXPECT_EQ(read.GetMasterConnector(), after);
}

// ---------------------------------------------------------------- the flag's own connector

TEST_F(MasterConnector, AFlagEventCopiesClearsAndJournalsItsConnector) {
  CGFlagEvent flag;
  const CPenStyle pen(CPenStyle::DASH, 0.02);
  const unsigned long inner = 0x00FF00;
  flag.GetConnector().SetOuterPenStyle(&pen);
  flag.GetConnector().SetInnerPenColor(&inner);
  flag.GetConnector().SetShape(CConnectorShape::FromSTD_SHAPE(7));

  CGFlagEvent copy;
  ASSERT_EQ(copy.Copy(&flag), &copy);
  EXPECT_EQ(copy.GetConnector(), flag.GetConnector());

  // Its colours follow those of the cells: outer, then inner.
  ARRAY<unsigned long> colors;
  flag.GetColors(colors);
  ASSERT_GE(colors.Length(), 2);
  EXPECT_EQ(colors[colors.Length() - 2], CConnectorProperties::kNoColor);
  EXPECT_EQ(colors[colors.Length() - 1], inner);
  colors[colors.Length() - 2] = 0x0000FF;
  EXPECT_EQ(copy.SetColors(colors, 0), colors.Length());
  ASSERT_NE(copy.GetConnector().GetOuterPenColor(), nullptr);
  EXPECT_EQ(*copy.GetConnector().GetOuterPenColor(), 0x0000FFul);

  flag.jstartTransaction();
  ASSERT_TRUE(flag.jwrite(JOURNAL_OPERATIONS::ChangeAfter));
  CGFlagEvent read;
  ASSERT_TRUE(read.rewind());
  JOURNAL_OPERATIONS op;
  std::uint16_t type;
  ASSERT_TRUE(read.startRead(op, type));
  ASSERT_TRUE(read.jread(op));
  EXPECT_EQ(read.GetConnector(), flag.GetConnector());

  flag.Clear();
  EXPECT_EQ(flag.GetConnector(), CConnectorProperties());
}

}  // namespace
