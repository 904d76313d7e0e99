// Small engine services the windows and the document call: clearing the
// headings, the minor-axis switch, dirty marks of groups of objects, the
// automation collections, time queries over the usable events, and text
// boxes attached at a point.
#include <algorithm>
#include <cstdint>
#include <unordered_set>

#include "kvnlib/charts/CReportEngine.h"
#include "kvnlib/base/TextCompare.h"
#include "kvnlib/model/CGBaseEvent.h"
#include "kvnlib/model/EVENT_ARRAY.h"
#include "kvnlib/model/cEVENT.h"

void CReportEngine::ClearHeaders() { m_title.Clear(); }

void CReportEngine::ClearFooters() { m_footer.Clear(); }

void CReportEngine::ShowMinorAxis(bool show) {
  // The axis is marked so that the journal images carry it.
  m_axis.SetDirty(true);
  simple_journal_type_set([&] { m_axis.SetProperty(PROP_AXIS_MINOR_TICS_VISIBLE, PropertyType::Bool(show)); });
  m_axis.SetDirty(false);
}

void CReportEngine::SetConnectorsDirty(bool flag) {
  // Only the kinds whose events carry connectors.
  if (GetID() != KvnTypes::KVN_RT_FLAG_CHART && GetID() != KvnTypes::KVN_RT_VERTICAL_CHART) return;
  for (int i = 0, n = GevLength(); i < n; ++i)
    if (CGBaseEvent* ev = Gev(i)) ev->SetDirty(flag);
}

void CReportEngine::SetAxisDirty(bool flag) {
  m_axis.SetDirty(flag);
  m_legend.SetDirty(flag);
  for (auto& picture : m_images) picture->SetDirty(flag);
  for (auto& box : m_annotations) box->SetDirty(flag);
}

namespace {
// The objects of all that are not in excluded, in their order.
void AllBut(const CReportEngine::ObjectList& all, const CReportEngine::ObjectList& excluded,
            CReportEngine::ObjectList& out) {
  const std::unordered_set<CChartObject*> skip(excluded.begin(), excluded.end());
  for (CChartObject* o : all)
    if (skip.count(o) == 0) out.push_back(o);
}
}  // namespace

void CReportEngine::getPositionallyAutomatedChartObjects(ObjectList& out) {
  // One collection: an object automated both ways is listed once.
  ObjectList horizontal, vertical;
  getHorizontallyAutomatedChartObjects(horizontal);
  getVerticallyAutomatedChartObjects(vertical);
  const std::unordered_set<CChartObject*> seen(horizontal.begin(), horizontal.end());
  out.insert(out.end(), horizontal.begin(), horizontal.end());
  for (CChartObject* o : vertical)
    if (seen.count(o) == 0) out.push_back(o);
}

void CReportEngine::getPositionallyNonAutomatedChartObjects(ObjectList& out) {
  ObjectList all, automated;
  getChartObjects(all);
  getPositionallyAutomatedChartObjects(automated);
  AllBut(all, automated, out);
}

void CReportEngine::getHorizontallyNonAutomatedChartObjects(ObjectList& out) {
  ObjectList all, automated;
  getChartObjects(all);
  getHorizontallyAutomatedChartObjects(automated);
  AllBut(all, automated, out);
}

void CReportEngine::ResetTextsAutoArrange() {
  for (auto& box : m_annotations) box->SetAutoArrange(true);
}

void CReportEngine::ResetImagesAutoArrange() {
  for (auto& picture : m_images) picture->SetAutoArrange(true);
}

void CReportEngine::GetAllChartObjectTimespans(std::map<CChartObject*, TimescaleSpan>& spans, bool empty) {
  ObjectList all;
  getChartObjects(all);
  for (CChartObject* o : all) spans[o] = empty ? TimescaleSpan() : ComputeTimescaleSpan(*o);
}

int CReportEngine::ComparePtrAnnotation(const CGAnnotation* a, const CGAnnotation* b) {
  const int c = kvn::styles::CompareNoCase(a->Text().GetExpandedText(), b->Text().GetExpandedText());
  return (c > 0) - (c < 0);
}

int CReportEngine::AttachAnnotation(const CTPoint<double>& point, const CGAnnotation& box) {
  const int index = AddAnnotation(box);
  if (index < 0) return index;
  CGAnnotation& added = *m_annotations[index];
  const double height = added.Height();
  added.SetRect(point.x, point.y, point.x + 1.0, point.y + height);
  added.Node().AbsSize(added.bounds());
  // The text wrapped to the inch from the box's corner, then the box grown
  // to hold it with the outline's padding.
  CDeviceText& text = added.Text();
  CTRect<double> wrapped = added.bounds();
  CDeviceText::WordWrap(text.GetExpandedText().c_str(), text.GetFont(), text.allow_break_word(), 0, &wrapped,
                        &text.GetLines(), true);
  const CTRect<double> pad = added.Node().GetInnerTextPadding();
  const double width = std::max(added.Width(), wrapped.Width() + pad.left + pad.right);
  added.SetSize(width, wrapped.Height() + pad.top + pad.bottom, false);
  added.Node().AbsSize(added.bounds());
  return index;
}

bool CReportEngine::GetEventsByDate(const CFuzzyDateTime& start, const CFuzzyDateTime& end,
                                    std::vector<CGBaseEvent*>& events) {
  events.clear();
  for (int i = 0, n = BrosLength(); i < n; ++i) {
    CGBaseEvent* ev = GetBros(i);
    if (ev != nullptr && ev->GetEvent() != nullptr && ev->GetEvent()->Intersects(start, end, true))
      events.push_back(ev);
  }
  return !events.empty();
}

DATETIME_UNIT_TYPES CReportEngine::BigDateTypeToUnitType(BIGDATE::DATE_QUAL quality) {
  switch (quality) {
    case BIGDATE::DAY: return DTU_DAYS;
    case BIGDATE::MONTH: return DTU_MONTHS;
    case BIGDATE::YEAR: return DTU_YEARS;
    case BIGDATE::QUARTER: return DTU_QUARTERS;
    case BIGDATE::WEEK: return DTU_WEEKS;
  }
  return DTU_NONE;
}

int CReportEngine::UnitTypeToBigDateType(DATETIME_UNIT_TYPES unit) {
  switch (unit) {
    case DTU_YEARS: return BIGDATE::YEAR;
    case DTU_QUARTERS: return BIGDATE::QUARTER;
    case DTU_MONTHS: return BIGDATE::MONTH;
    case DTU_WEEKS: return BIGDATE::WEEK;
    case DTU_DAYS: return BIGDATE::DAY;
    default: return 7;  // no date quality
  }
}

bool CReportEngine::ApproximateDateRange(tagBIGDATETIME& start, tagBIGDATETIME& end) {
  // Tried on a copy: the chart's own axis keeps its scale.
  CDeviceAxis trial(m_axis);
  const DATETIME_UNIT_TYPES finest = GetActiveMaxPrecision();
  trial.ApproximateDateScale(start, end, finest, GetActiveMinPrecision());
  if (trial.ShouldRebuildAxis(start, end, finest)) return false;
  tagBIGDATETIME s, e;
  if (!trial.GetUnitRange(&s, &e)) return false;
  start = s;
  end = e;
  return true;
}

CEventFieldDesc* CReportEngine::GetIDField() const {
  return m_pEvents != nullptr ? m_pEvents->Schema().GetIdField() : nullptr;
}

int CReportEngine::CompareLongs(const long* const* a, const long* const* b) {
  // Three-way: the difference of two longs can overflow.
  return (**a > **b) - (**a < **b);
}
