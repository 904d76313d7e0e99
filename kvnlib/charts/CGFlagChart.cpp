#include "kvnlib/charts/CGFlagChart.h"

#include <string>
#include <string_view>
#include <typeinfo>

#include "Penrune/VectorQueue.h"
#include "kvnlib/charts/ChartSpaceCompressor.h"
#include "kvnlib/model/CGraphicEvs.h"
#include "kvnlib/model/CKvnOptions.h"
#include "kvnlib/model/EVENT_ARRAY.h"
#include "kvnlib/model/cEVENT.h"
#include "kvnlib/objects/CGFlagEvent.h"

namespace {

// The chart's own look of a cell, given before the engine's defaults: the
// fill, and the centred text a file reads back for a cell without an
// alignment of its own (so a new flag draws as it will after a reopen).
void FlagCellDefaults(CGFlagCell& cell, const CFillStyle& fill) {
  if (cell.Node().GetFill() == nullptr) cell.Node().SetFill(&fill, false);
  cell.Text().FixAlignment();
  if (cell.Text().GetAlignment() == DIR_NONE) cell.Text().SetAlignment(DIR_CENTER);
}

// Calls visit on the graphic event of every event of the list whose
// graphic event the chart (view) has made, in list order. Each event's set
// is found once and the chart's index is taken once for the whole walk: on
// a long list every set found is a read of memory far from the last one.
template <class Visit>
void ForEachMadeFlagChartEvent(EVENT_ARRAY* events, int view, Visit visit) {
  if (events == nullptr) return;
  for (int i = 0, n = events->Length(); i < n; ++i) {
    CGraphicEvs* set = (*events)[i].GetGraphicEventSet(view);
    if (set != nullptr && set->IsGevMade()) visit(*set->Gev());
  }
}

}  // namespace

// ---------------------------------------------------------------- life

CGFlagChart::CGFlagChart() : CGFlagChart(KvnTypes::KVN_FLAG_CHART, KvnTypes::KVN_RT_FLAG_CHART) {}

CGFlagChart::CGFlagChart(std::uint16_t journalType, unsigned int chartKind)
    : CReportEngine(journalType, nullptr, chartKind) {
  CGFlagChart::Clear();
  // The second axis only carries a copy of the timescale.
  m_axis2.Show(false);
}

CGFlagChart::CGFlagChart(const CGFlagChart& other) : CReportEngine(other) { CopyFlagChartPart(other); }

CGFlagChart::~CGFlagChart() = default;

void CGFlagChart::Clear() {
  CReportEngine::Clear();
  m_legend.Clear();
}

void CGFlagChart::CopyFlagChartPart(const CGFlagChart& source) {
  m_queued = source.m_queued;
  m_current = source.m_current;
  m_connector = source.m_connector;
  m_bKeepAxisLength = source.m_bKeepAxisLength;
  m_masterConnector = source.m_masterConnector;
  m_bShowEndDateConnector = source.m_bShowEndDateConnector;
}

CReportEngine* CGFlagChart::Copy(const CReportEngine* source) {
  const auto* flag = dynamic_cast<const CGFlagChart*>(source);
  // A vertical chart is made on this class too: the kinds must match.
  if (flag == nullptr || flag->GetID() != GetID()) return nullptr;
  if (flag == this) return this;
  if (CReportEngine::Copy(source) == nullptr) return nullptr;
  CopyFlagChartPart(*flag);
  return this;
}

void CGFlagChart::Init(CKvnOptions* options, const CTSize<double>& a, const CTSize<double>& b) {
  CReportEngine::Init(options, a, b);
  set_view_port(CTRect<double>(0, 0, a.cx, a.cy));
}

void CGFlagChart::SetMasterConnectorFromFirstVisibleFlag() {
  const int n = GevLength();
  // Sets not made yet are judged by the look they would be made as, so
  // only the flag found visible is made (opening a file makes no others).
  CGraphicEvs::StandIns standIns;
  for (int e = 0; e < n; ++e) {
    const CGraphicEvs* set = GraphicEvents((*GetEventArray())[e]);
    if (set == nullptr || (!set->IsGevMade() && set->IsUntouched())) continue;
    if (!set->IsGevMade()) {
      const auto* look = dynamic_cast<const CGFlagEvent*>(standIns.For(*set));
      if (look == nullptr || !look->isVisible()) continue;
    }
    const auto* flag = dynamic_cast<const CGFlagEvent*>(Gev(e));
    if (flag && flag->isVisible()) {
      m_masterConnector = flag->GetConnector();
      return;
    }
  }
}

void CGFlagChart::ShowEndDateConnector(bool show) {
  const bool journal = !IsJournalingSuppressed() && !IsInFullJournalOperation();
  if (journal) {
    jstartTransaction();
    jwrite(JOURNAL_OPERATIONS::ChangeBefore);
  }
  m_bShowEndDateConnector = show;
  GetUseableEvents().set_ignore_end_dates(!show);
  m_bKeepAxisLength = true;
  if (journal) jwrite(JOURNAL_OPERATIONS::ChangeAfter);
}

// ---------------------------------------------------------------- options

void CGFlagChart::ApplyOptions() { ApplyFlagChartOptions(); }

bool CGFlagChart::ApplyFlagChartOptions() {
  m_current = m_queued;
  m_current.ClearFlags();
  m_queued.ClearFlags();
  if (!m_axis.IsBuilt()) return false;
  UpdateChartRect(true);
  ShuffleAxis();
  ShuffleLegend();
  UpdateChartRect(true);
  BuildConnectors(false);
  return true;
}

// ---------------------------------------------------------------- events and connectors

void CGFlagChart::GetFlagEvents(std::vector<CGFlagEvent*>& out) {
  std::vector<CGBaseEvent*> events;
  GetGraphicEvents(events);
  out.clear();
  out.reserve(events.size());
  for (CGBaseEvent* e : events)
    if (auto* flag = dynamic_cast<CGFlagEvent*>(e)) out.push_back(flag);
}

bool CGFlagChart::HasAnyAutoArrangeEvents() {
  std::vector<CGBaseEvent*> events;
  GetGraphicEvents(events);
  for (CGBaseEvent* e : events)
    if (e->CanAutoArrange()) return true;
  return false;
}

void CGFlagChart::ResetEventsAutoArrange() {
  ForEachMadeFlagChartEvent(GetEventArray(), GetViewIndex(), [](CGBaseEvent& gev) { gev.SetAutoArrange(true); });
}

void CGFlagChart::BuildConnector(CGFlagEvent& flag) {
  if (!m_axis.isVisible()) {
    flag.GetConnector().Clear();
    return;
  }
  // Without end-date connectors a flag stands on its start alone: a
  // bracket to its end would draw a second mark, and one past the axis end
  // a mark pointing off the chart.
  const bool range = m_connector.GetShowConnectorRange();
  m_connector.SetShowConnectorRange(range && GetShowEndDateConnector());
  m_connector.Build(m_axis, flag, false);
  m_connector.SetShowConnectorRange(range);
  flag.GetConnector().TakeBuilt(m_connector);
}

void CGFlagChart::BuildConnectors(bool onlyUnbuilt) {
  ForEachMadeFlagChartEvent(GetEventArray(), GetViewIndex(), [&](CGBaseEvent& gev) {
    auto* flag = dynamic_cast<CGFlagEvent*>(&gev);
    if (flag == nullptr) return;
    const cEVENT* ev = flag->GetEvent();
    if (!flag->isVisible() || ev == nullptr || !CanAddToBrosList(*flag)) {
      flag->GetConnector().Clear();
      return;
    }
    if (onlyUnbuilt && flag->GetConnector().isBuilt()) return;
    BuildConnector(*flag);
  });
}

void CGFlagChart::GetConnectors(std::vector<CConnector*>& out) {
  std::vector<CGFlagEvent*> flags;
  GetFlagEvents(flags);
  for (CGFlagEvent* f : flags) out.push_back(&f->GetConnector());
}

void CGFlagChart::SetDefaults() {
  // The engine's fill-if-unset looks, object by object; what is set stays.
  SetAxisDefaults(m_axis);
  SetLegendDefaults(m_legend);
  SetTitleDefaults(m_title);
  SetFooterDefaults(m_footer);
  // The prototype connector's lines are the chart's own (a dark line with
  // a light core); the engine gives the end mark.
  if (m_connector.GetOuterPenStyle() == nullptr) {
    const CPenStyle pen(CPenStyle::SOLID, 1.0 / 96);
    m_connector.SetOuterPenStyle(&pen);
  }
  if (m_connector.GetInnerPenStyle() == nullptr) {
    const CPenStyle pen(CPenStyle::SOLID, 1.0 / 96);
    m_connector.SetInnerPenStyle(&pen);
  }
  if (m_connector.GetOuterPenColor() == nullptr) {
    const unsigned long c = 0x404040;
    m_connector.SetOuterPenColor(&c);
  }
  if (m_connector.GetInnerPenColor() == nullptr) {
    const unsigned long c = 0xC0C0C0;
    m_connector.SetInnerPenColor(&c);
  }
  SetConnectorDefaults(m_connector);
}

void CGFlagChart::SetEventDefaults() {
  // Categories without a colour take one, and events without a
  // coloured look their category's style, before the event defaults.
  RefreshCategoryColors(nullptr, true, true);
  SetCategoryDefaults(&GetTheme());
  SetEventsDefaultStyles(&GetTheme());
  std::vector<CGFlagEvent*> flags;
  GetFlagEvents(flags);
  const CFillStyle body(static_cast<std::uint32_t>(0xFFFFFF));
  // The fills of the categories met so far, by their exact text: a chart
  // has a few categories and thousands of flags, and the table is searched
  // without regard to case. A category's fill stays where it is once made.
  // The category is read where the event keeps it: most flags name one
  // met before, and no copy of it is made for them.
  std::vector<std::pair<std::string, const CFillStyle*>> categoryFills;
  const auto categoryFill = [&](std::string_view category) {
    for (const auto& [name, fill] : categoryFills)
      if (name == category) return fill;
    const std::string name(category);
    const CFillStyle* fill = CategoryFillOrDefault(name);
    if (categoryFills.size() < 64) categoryFills.emplace_back(name, fill);
    return fill;
  };
  for (CGFlagEvent* flag : flags) {
    // The head shows the category's fill, as the legend does.
    const char* category =
        flag->GetEvent() != nullptr ? flag->GetEvent()->Fields().GetValue(KvnTypes::EVENT_PROP_CATEGORY) : nullptr;
    const CFillStyle* head = categoryFill(category != nullptr ? std::string_view(category) : std::string_view());
    FlagCellDefaults(flag->Head(), head != nullptr ? *head : body);
    FlagCellDefaults(flag->Body(), body);
    SetEventDefaults(*flag);
    if (flag->GetDateFormat().empty() && !GetBrosDateTimeFormat().empty())
      flag->SetDateFormat(GetBrosDateTimeFormat().c_str());
    // The flag's connector takes the prototype's look (its geometry is
    // built later).
    CConnectorProperties& look = flag->GetConnector();
    if (look.GetShape() == nullptr && look.GetOuterPenStyle() == nullptr && look.GetInnerPenStyle() == nullptr)
      look = static_cast<const CConnectorProperties&>(m_connector);
  }
}

// ---------------------------------------------------------------- drawing

void CGFlagChart::getBackgroundChartObjects(ObjectList& out) {
  GetBackground().set_dest_rect(bounds());
  out.push_back(&GetBackground());
}

void CGFlagChart::getForegroundChartObjects(ObjectList& out) {
  for (CChartObject* o : {static_cast<CChartObject*>(&m_axis), static_cast<CChartObject*>(&m_title),
                          static_cast<CChartObject*>(&m_footer), static_cast<CChartObject*>(&m_legend)})
    if (o->isVisible()) out.push_back(o);
  for (auto& picture : Pictures())
    if (picture->isVisible()) out.push_back(picture.get());
  for (auto& box : Annotations())
    if (box->isVisible()) out.push_back(box.get());
  // Connectors lie under the flags.
  ForEachMadeFlagChartEvent(GetEventArray(), GetViewIndex(), [&out](CGBaseEvent& gev) {
    if (auto* flag = dynamic_cast<CGFlagEvent*>(&gev))
      if (flag->GetConnector().isBuilt()) out.push_back(&flag->GetConnector());
  });
  std::vector<CGBaseEvent*> events;
  GetGraphicEvents(events);
  for (CGBaseEvent* e : events)
    if (e->isVisible()) out.push_back(e);
}

void CGFlagChart::backgroundAsVector(std::shared_ptr<Penrune::VectorQueue>& q) {
  m_axis.RebuildTicAndLabelInformation();
  ObjectList background;
  getBackgroundChartObjects(background);
  addChartObjectVectors(background, q);
}

namespace {

// A flag or a connector (of exactly those classes) draws straight into the
// queue the chart's drawing holds for it, in while empty: the drawing the
// engine would ask it for is made only to hand its list over. False for
// any other object.
bool AppendFlagChartObject(CChartObject& object, Penrune::VectorQueue& drawings) {
  const std::type_info& type = typeid(object);
  if (type == typeid(CGFlagEvent)) {
    auto& flag = static_cast<CGFlagEvent&>(object);
    if (!flag.isVisible()) return true;
    auto nested = Penrune::makeCommand<Penrune::VectorQueue>(Penrune::ROP_COPY, 1.0f);
    drawings.insert(nested, -1);
    flag.AppendDrawing(*nested);
    return true;
  }
  if (type == typeid(CConnector)) {
    auto& connector = static_cast<CConnector&>(object);
    if (!connector.isVisible()) return true;
    auto nested = Penrune::makeCommand<Penrune::VectorQueue>(Penrune::ROP_COPY, 1.0f);
    drawings.insert(nested, -1);
    connector.AppendDrawing(*nested);
    return true;
  }
  return false;
}

}  // namespace

void CGFlagChart::foregroundAsVector(std::shared_ptr<Penrune::VectorQueue>& q) {
  ObjectList foreground;
  getForegroundChartObjects(foreground);
  // The flags and connectors drawn straight into their runs' queues.
  addChartObjectVectors(foreground, 0, static_cast<int>(foreground.size()), q, AppendFlagChartObject);
  if (GetBorder()) q->insert(BorderAsVector(), -1);
}

// ---------------------------------------------------------------- journal

bool CGFlagChart::SubJournalWrite(JOURNAL_OPERATIONS op) {
  if (!IsJournalOpen()) return true;
  return writeBool(m_bShowEndDateConnector) && m_masterConnector.jwrite(*this, op) &&
         CReportEngine::SubJournalWrite(op) && writeI64(m_viewPortListenerKey);
}

bool CGFlagChart::SubJournalRead(JOURNAL_OPERATIONS op) {
  bool show = true;
  CConnectorProperties master;
  JOURNAL_OPERATIONS applied = op;
  std::int64_t key = -1;
  if (!readBool(show) || !master.jread(*this, applied) || !CReportEngine::SubJournalRead(op) || !readI64(key))
    return false;
  m_bShowEndDateConnector = show;
  m_masterConnector = master;
  // The key has no use beyond its place in the image: it stays -1.
  m_viewPortListenerKey = -1;
  ResetVectorCache();
  return true;
}
