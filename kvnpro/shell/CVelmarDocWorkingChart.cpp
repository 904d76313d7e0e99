// The working chart: the stored chart shown in slot 0 of the chart stack,
// lent there without a copy, and the accessors the windows reach it by.
#include "kvnlib/base/ModelLock.h"
#include "kvnlib/charts/CChronology.h"
#include "kvnlib/charts/CGFlagChart.h"
#include "kvnlib/charts/CGTimeLine.h"
#include "kvnlib/charts/CGVerticalChart.h"
#include "kvnlib/charts/CProjectChart.h"
#include "kvnlib/charts/CReportEngine.h"
#include "kvnpro/shell/CVelmarDoc.h"

namespace kvn::shell {

// Slot 0, the working slot, is counted as well: with a count of 4 the stored charts are 1 to 3.
int CVelmarDoc::GetChartCount() const { return m_parts.events.Charts().Length(); }

// Answers the index that was active, or -1 when there was none in range. The active index and the
// journal's chart number are reset before the range check, so they are cleared even when nothing
// is there to give back. m_working is not touched.
int CVelmarDoc::TakeBackWorkingChart(bool tell) {
  CChartStack& charts = m_parts.events.Charts();
  const int active = m_activeIndex;
  m_activeIndex = -1;
  cKVNobject::SetWorkingChartIndex(0, 0);
  if (active <= 0 || active >= charts.Length() || charts.Length() == 0) return -1;
  // An active index can stand without a loan (LoadWorkingChart deals with that state), so the
  // exchange is made only when the stored place says it is lent.
  if (charts[active].IsLent()) charts[active].TakeBackFrom(charts[0]);
  if (tell) m_log.ActiveChartChanged(-1);
  return active;
}

// Neither the range of n nor the state of slot 0 is checked here: callers pass a stored chart's
// index, 1 or higher, and have returned any earlier loan first.
void CVelmarDoc::LendToWorkingSlot(int n, bool tell) {
  CChartStack& charts = m_parts.events.Charts();
  charts[n].LendTo(charts[0]);
  m_working = &charts[0];
  m_activeIndex = n;
  // Undo records carry this chart number, and FollowRecordChart activates the chart it names
  // before a record is replayed.
  cKVNobject::SetWorkingChartIndex(static_cast<std::uint32_t>(n), static_cast<std::uint32_t>(n));
  if (tell) m_log.ActiveChartChanged(n);
}

// With chart 2 lent, asking for 2 changes nothing, asking for 3 exchanges the two in one step, and
// asking for 0 or an index past the end returns chart 2 to its place and answers false. Inside a
// request or a replay the log is neither cleared nor told here: the change stays in it for the
// notice of the surrounding step.
bool CVelmarDoc::ActivateChart(int n) {
  kvn::ModelLockGuard lock;
  CChartStack& charts = m_parts.events.Charts();
  const bool quiet = m_requestDepth > 0 || m_replaying > 0;
  if (!quiet) m_log.Clear();
  const bool valid = n > 0 && n < charts.Length();
  const int active = m_activeIndex;
  const bool lent = active > 0 && active < charts.Length() && charts[active].IsLent();
  if (valid && n == active && lent) {
    // Shown already.
  } else if (valid && lent) {
    // The chart shown so far goes back to its place with what was done to
    // it, and chart n comes to the working slot: two exchanges of pointers
    // per event in one pass, nothing copied.
    charts[active].TakeBackAndLend(charts[0], charts[n]);
    // The same bookkeeping as in LendToWorkingSlot; a change to one belongs in the other too.
    m_working = &charts[0];
    m_activeIndex = n;
    cKVNobject::SetWorkingChartIndex(static_cast<std::uint32_t>(n), static_cast<std::uint32_t>(n));
    m_log.ActiveChartChanged(n);
  } else {
    // Reached when n is out of range or when no loan is standing, which includes an active chart
    // whose contents were never lent.
    TakeBackWorkingChart();
    if (valid) LendToWorkingSlot(n);
  }
  // Told only after the exchange, so listeners already find the new chart in the working slot.
  // Asking for the chart already shown leaves the log empty and sends nothing.
  if (!quiet && !m_log.Empty()) Notify(DocumentChange::ActiveChartChanged, {m_activeIndex});
  if (!valid) m_activeIndex = -1;
  return valid;
}

void CVelmarDoc::ClearActiveChartIndex() {
  kvn::ModelLockGuard lock;
  const bool quiet = m_requestDepth > 0 || m_replaying > 0;
  if (!quiet) m_log.Clear();
  TakeBackWorkingChart();
  // When no chart was active, nothing was logged and no notice goes out.
  if (!quiet && !m_log.Empty()) Notify(DocumentChange::ActiveChartChanged, {-1});
}

// Changes only the numbers the journal is given, not the loan. With chart 3 active, a view above 0
// gives (3, 3) and view 0 gives (0, 3); the value of a positive view does not matter.
void CVelmarDoc::SetCurrentViewIndex(int view) {
  kvn::ModelLockGuard lock;
  const int chart = m_activeIndex > 0 ? m_activeIndex : 0;
  const int shown = view > 0 ? chart : 0;
  cKVNobject::SetWorkingChartIndex(static_cast<std::uint32_t>(shown), static_cast<std::uint32_t>(chart));
}

bool CVelmarDoc::ActivateChartByName(const std::string& name) {
  const int index = m_parts.events.Charts().IndexOf(name.c_str());
  // An unknown name leaves the active chart as it is, whereas an unknown id in
  // ActivateChartByUniqueId leaves no chart active.
  return index > 0 && ActivateChart(index);
}

bool CVelmarDoc::ActivateChartByUniqueId(std::int32_t id) {
  const int index = FindChartByUniqueId(id);
  if (index > 0) return ActivateChart(index);
  ClearActiveChartIndex();
  return false;
}

// The search starts at 1, so a lent chart is found at its stored place and not as the working
// slot.
int CVelmarDoc::FindChartByUniqueId(std::int32_t id) const {
  const CChartStack& charts = m_parts.events.Charts();
  for (int i = 1; i < charts.Length(); ++i) {
    if (charts[i].GetUniqueId() == id) return i;
  }
  return -1;
}

CChartContainer* CVelmarDoc::ChartAt(int n) {
  CChartStack& charts = m_parts.events.Charts();
  if (n < 0 || n >= charts.Length()) return nullptr;
  // While chart n is lent its contents are in slot 0, so the caller is given that slot and not the
  // stored place.
  if (n == m_activeIndex && charts[n].IsLent()) return &charts[0];
  return &charts[n];
}

void CVelmarDoc::LoadWorkingChart() {
  CChartStack& charts = m_parts.events.Charts();
  if (m_activeIndex <= 0 || m_activeIndex >= charts.Length() || charts[m_activeIndex].IsLent()) return;
  LendToWorkingSlot(m_activeIndex);
}

void CVelmarDoc::CommitWorkingChart() {
  CChartStack& charts = m_parts.events.Charts();
  if (m_activeIndex <= 0 || m_activeIndex >= charts.Length()) return;
  // The stored chart is the working chart while it is lent: only what its
  // place answers for it (name, zoom, fit) is brought up to date.
  CChartContainer& stored = charts[m_activeIndex];
  stored.SetName(charts[0].GetName().c_str());
  stored.setZoom(charts[0].getZoom());
  stored.setFitToWindow(charts[0].getFitToWindow());
}

// While the scope lives no chart is lent or active, and each stored place holds its own contents.
// The id is read before the loan is returned, for the destructor to find the chart by.
StoredChartsScope::StoredChartsScope(CVelmarDoc& doc) : m_doc(doc), m_index(doc.m_activeIndex) {
  CChartStack& charts = doc.m_parts.events.Charts();
  m_lent = m_index > 0 && m_index < charts.Length() && charts[m_index].IsLent();
  if (m_lent) m_id = charts[m_index].GetUniqueId();
  // Nobody is told of the loan's return: the same chart is shown after.
  doc.TakeBackWorkingChart(false);
}

StoredChartsScope::~StoredChartsScope() {
  if (!m_lent) return;
  // The chart may have moved (a chart before it was deleted): found again
  // by its id.
  const int index = m_doc.FindChartByUniqueId(m_id);
  if (index <= 0) return;
  // A chart that kept its index is lent again silently; one that went from 4 to 3 is logged as a
  // change of the active chart.
  m_doc.LendToWorkingSlot(index, index != m_index);
}

// ---- accessors ----

CReportEngine* CVelmarDoc::GetActiveReportEngine() const { return m_working ? m_working->GetActiveChart() : nullptr; }
CGTimeLine* CVelmarDoc::GetBarChart() const { return m_working ? m_working->GetBarChart() : nullptr; }
CGFlagChart* CVelmarDoc::GetFlagChart() const { return m_working ? m_working->GetFlagChart() : nullptr; }
CGVerticalChart* CVelmarDoc::GetVerticalChart() const { return m_working ? m_working->GetVerticalChart() : nullptr; }
CProjectChart* CVelmarDoc::GetProjectChart() const { return m_working ? m_working->GetProjectChart() : nullptr; }
CChronology* CVelmarDoc::GetChronology() const { return m_working ? m_working->GetChron() : nullptr; }

CTheme* CVelmarDoc::GetActiveChartStyles() const {
  CReportEngine* engine = GetActiveReportEngine();
  return engine ? &engine->GetTheme() : nullptr;
}

int CVelmarDoc::GetActiveSlideIndex() const {
  const CChartStack& charts = m_parts.events.Charts();
  if (m_activeIndex < 0 || m_activeIndex >= charts.Length()) return -1;
  // The slide is looked up by the address of the stored place, not of slot 0, even while the chart
  // is lent.
  return charts.GetSlideIndex(&charts[m_activeIndex]);
}

CChartSlide* CVelmarDoc::GetActiveSlide() {
  const int index = GetActiveSlideIndex();
  return index < 0 ? nullptr : m_parts.events.Charts().GetSlide(index);
}

int CVelmarDoc::GetFirstSlideChartIndex() const {
  CChartStack& charts = const_cast<CChartStack&>(m_parts.events.Charts());
  const CChartSlide* first = charts.GetSlide(0);
  const int index = first ? charts.IndexOf(first->GetChartView()) : -1;
  // Without slides, or when the first slide's chart is not a stored one, the answer is 1 even if
  // no such chart exists; ActivateChart refuses it then by its range check.
  return index > 0 ? index : 1;
}

void CVelmarDoc::RememberNonChronologyChart() {
  CReportEngine* engine = GetActiveReportEngine();
  // While a chronology is active, or no engine is there, the index remembered earlier stays.
  if (engine && engine->GetID() != KvnTypes::KVN_RT_CHRONOLOGY) m_lastNonChronologyIndex = m_activeIndex;
}

}  // namespace kvn::shell
