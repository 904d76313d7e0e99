/*
 * Carries the vertical chart's work around its main layout: copying, applying queued options,
 * connectors, fitting objects to the page width, and the journal. Chart objects fall into those
 * the layout places and those it leaves alone; the second list feeds both the shifting of lower
 * objects and the closing of empty space. The two columns hold plain pointers to flags and are
 * left out of the journal, so they are empty after a read until the next layout.
 */
#include "kvnlib/charts/CGVerticalChart.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "Penrune/ConvertPix.h"
#include "kvnlib/base/TextCompare.h"
#include "kvnlib/charts/ChartObjects.h"
#include "kvnlib/model/cEVENT.h"
#include "kvnlib/objects/CGFlagEvent.h"
#include "kvnlib/primitives/CGImage.h"

namespace {

constexpr double kVerticalGap = 0.075;

}  // namespace

// ---------------------------------------------------------------- life

CGVerticalChart::CGVerticalChart() : CGFlagChart(KvnTypes::KVN_VERTICAL_CHART, KvnTypes::KVN_RT_VERTICAL_CHART) {}

CGVerticalChart::CGVerticalChart(const CGVerticalChart& other)
    : CGFlagChart(other),
      m_columnWidth(other.m_columnWidth),
      m_left(other.m_left),
      m_right(other.m_right),
      m_prevEventArea(other.m_prevEventArea),
      m_spacing(other.m_spacing),
      m_sortField(other.m_sortField) {}

CReportEngine* CGVerticalChart::Copy(const CReportEngine* source) {
  const auto* vertical = dynamic_cast<const CGVerticalChart*>(source);
  if (vertical == nullptr) return nullptr;
  if (vertical == this) return this;
  // The base copies first: if it refuses, the members below keep their values.
  if (CGFlagChart::Copy(source) == nullptr) return nullptr;
  m_columnWidth = vertical->m_columnWidth;
  m_left = vertical->m_left;
  m_right = vertical->m_right;
  m_prevEventArea = vertical->m_prevEventArea;
  m_spacing = vertical->m_spacing;
  m_sortField = vertical->m_sortField;
  return this;
}

void CGVerticalChart::Reshuffle() {
  // Flags placed by hand become automatic again before the layout; GetPageGridlines decides
  // whether that layout is page-aware.
  ResetEventsAutoArrange();
  Create(GetPageGridlines());
}

void CGVerticalChart::ApplyOptions() {
  // The assignment carries over only the fields flagged in the queue. Both flag sets are then
  // cleared, so a second call has no option to apply until a setter raises a flag again.
  m_current = m_queued;
  m_current.ClearFlags();
  m_queued.ClearFlags();
  // Without a built axis the options are still taken over, but there is nothing to arrange yet.
  if (!m_axis.IsBuilt()) return;
  UpdateChartRect(false);
  ShuffleAxis();
  // The rectangle is updated again because ShuffleAxis may have changed the axis it was worked out
  // with. Connectors come last, as they run to the axis where it finally stands.
  UpdateChartRect(false);
  BuildConnectors(false);
}

void CGVerticalChart::PostRebuildTimescale() {
  ShuffleAxis();
  ApplyOptions();
  UpdateChartRect(true);
}

void CGVerticalChart::Expand(double by) {
  FullJournalOperation([&] {
    const std::size_t n = std::max(m_left.size(), m_right.size());
    // The amount is shared among the gaps of the longer column: growing five flags by 1 adds 0.25
    // to each of four gaps. With fewer than two flags there is no gap to widen. A negative amount
    // shrinks the spacing, down to 0 at most.
    if (n >= 2) m_spacing += by / static_cast<double>(n - 1);
    if (m_spacing < 0) m_spacing = 0;
  });
}

void CGVerticalChart::BuildConnector(CGFlagEvent& flag) {
  // With the axis hidden there is nothing to connect to, and clearing removes the segments of an
  // earlier build.
  if (!m_axis.isVisible()) {
    flag.GetConnector().Clear();
    return;
  }
  // Built only to be handed over: the flag takes the segments instead of
  // a copy of them.
  m_connector.BuildNonDate(m_axis, flag);
  flag.GetConnector().TakeBuilt(m_connector);
}

void CGVerticalChart::SetEventDefaults() {
  CGFlagChart::SetEventDefaults();
  std::vector<CGFlagEvent*> flags;
  GetFlagEvents(flags);
  for (CGFlagEvent* flag : flags) {
    // A flag without a shape counts as 10, so it loses its shadow like the other shapes outside 0,
    // 8 and 9.
    const FLAG_SHAPE shape = flag->GetShape() != nullptr ? flag->GetShape()->AsShape() : FLAG_SHAPE{10};
    if (shape != 0 && shape != 8 && shape != 9) flag->SetShadow(nullptr);
  }
}

// ---------------------------------------------------------------- page width

CTSize<double> CGVerticalChart::GetWorkingPageArea() const {
  const CTSize<double> inner = GetPage().inner_page_size();
  const CTRect<double>& m = GetOuterMargins();
  return CTSize<double>(inner.cx - m.left - m.right, inner.cy - m.top - m.bottom);
}

bool CGVerticalChart::BringObjectInChart(CChartObject& object) {
  const CTSize<double> a = GetWorkingPageArea();
  const double x0 = GetOuterMargins().left, x1 = x0 + a.cx;
  bool changed = false;
  // The right edge is corrected before the left, so an object that is too wide ends up at the left
  // margin. With a working width from 0.5 to 7.5, an object from 2 to 10 goes to -0.5, then to
  // 0.5, and is then narrowed to 7. The bounds are read again after each step because the move
  // changed them.
  CTRect<double> r = object.bounds();
  if (r.right > x1) {
    OffsetChartObject(object, x1 - r.right, 0);
    changed = true;
  }
  r = object.bounds();
  if (r.left < x0) {
    OffsetChartObject(object, x0 - r.left, 0);
    changed = true;
  }
  r = object.bounds();
  // Still being over the right edge here means wider than the working area. A picture of 10 by 5
  // in a width of 7 becomes 7 by 3.5; other objects keep their height.
  if (r.right > x1 && a.cx > 0) {
    double height = r.Height();
    if (dynamic_cast<CGImage*>(&object) != nullptr && r.Width() > 0) {
      // A picture keeps its proportions, but stays at least a pixel high.
      height = std::max(a.cx / r.Width() * r.Height(), Penrune::ConvertPix::PixelAsInches().cy);
    }
    object.SetSize(a.cx, height, false);
    changed = true;
  }
  return changed;
}

void CGVerticalChart::OffsetLowerChartObjects(double y, double dy) {
  ObjectList lower;
  // The list is complete before anything moves, so the shift itself cannot change which objects
  // count as lower.
  getLowerUnplacedChartObjects(y, lower);
  for (CChartObject* o : lower) OffsetChartObject(*o, 0, dy);
}

// ---------------------------------------------------------------- chart objects

void CGVerticalChart::getBackgroundChartObjects(ObjectList& out) {
  // Listing has a side effect: it also sets the background's target rectangle from the chart's
  // current bounds, so the bounds should be up to date when this is called.
  CTRect<double> r = bounds();
  r.right = r.left + GetPage().inner_page_size().cx;
  GetBackground().set_dest_rect(r);
  out.push_back(&GetBackground());
}

void CGVerticalChart::getVerticallyAutomatedChartObjects(ObjectList& out) {
  getBackgroundChartObjects(out);
  out.push_back(&m_title);
  out.push_back(&m_footer);
  std::vector<CGBaseEvent*> events;
  GetGraphicEvents(events);
  out.insert(out.end(), events.begin(), events.end());
  for (int i = 0; i < GevLength(); ++i)
    if (auto* flag = dynamic_cast<CGFlagEvent*>(MadeGev(i))) out.push_back(&flag->GetConnector());
  out.push_back(&m_connector);
}

void CGVerticalChart::getUnplacedChartObjects(ObjectList& out) {
  // Of the flag chart's foreground, the layout places the title, the
  // footer, the connectors and the events; the background is placed too.
  for (CChartObject* o : {static_cast<CChartObject*>(&m_axis), static_cast<CChartObject*>(&m_legend)})
    if (o->isVisible()) out.push_back(o);
  for (auto& picture : Pictures())
    if (picture->isVisible()) out.push_back(picture.get());
  for (auto& box : Annotations())
    if (box->isVisible()) out.push_back(box.get());
}

void CGVerticalChart::getLowerUnplacedChartObjects(double y, ObjectList& out) {
  // The background's rectangle is set as listing it always sets it.
  ObjectList background;
  getBackgroundChartObjects(background);
  out.clear();
  getUnplacedChartObjects(out);
  out.erase(std::remove_if(out.begin(), out.end(),
                           [&](CChartObject* o) {
                             // An object whose top is exactly at y does not count as lower and
                             // stays where it is.
                             return o == &m_axis || o == &m_footer ||
                                    std::find(background.begin(), background.end(), o) != background.end() ||
                                    !(o->bounds().top > y);
                           }),
            out.end());
  // Sorted from the top down; objects with equal tops come in no fixed order.
  std::sort(out.begin(), out.end(), [](CChartObject* a, CChartObject* b) { return a->bounds().top < b->bounds().top; });
}

void CGVerticalChart::CompressEmptySpace() {
  // The passes go from the axis upwards: the axis, the nearest unplaced object above it, then the
  // title. That object is chosen from the positions the first pass leaves: with the axis top at 4
  // and bottoms at 2, 3.5 and 5, it is the one at 3.5.
  CReportEngine::CompressEmptySpace(m_axis, 0.5);
  ObjectList above;
  getUnplacedChartObjects(above);
  CChartObject* lowest = nullptr;
  for (CChartObject* o : above) {
    if (o == &m_axis || !(o->bounds().bottom < m_axis.top)) continue;
    if (lowest == nullptr || o->bounds().bottom > lowest->bounds().bottom) lowest = o;
  }
  if (lowest != nullptr) CReportEngine::CompressEmptySpace(*lowest, 0.5);
  CReportEngine::CompressEmptySpace(m_title, kVerticalGap);
}

// ---------------------------------------------------------------- journal

bool CGVerticalChart::SubJournalWrite(JOURNAL_OPERATIONS op) {
  if (!IsJournalOpen()) return true;
  // The base's part comes first and the order must match SubJournalRead exactly, since the values
  // carry no names.
  return CGFlagChart::SubJournalWrite(op) && writeF64(m_columnWidth) && writeF64(m_prevEventArea.left) &&
         writeF64(m_prevEventArea.top) && writeF64(m_prevEventArea.right) &&
         writeF64(m_prevEventArea.bottom) && writeF64(m_spacing) && writeI32(m_sortField);
}

bool CGVerticalChart::SubJournalRead(JOURNAL_OPERATIONS op) {
  // Values are read into locals first, so a record that breaks off leaves this class's own members
  // unchanged.
  double width = 0, spacing = 0;
  CTRect<double> area;
  std::int32_t field = 0;
  if (!CGFlagChart::SubJournalRead(op) || !readF64(width) || !readF64(area.left) || !readF64(area.top) ||
      !readF64(area.right) || !readF64(area.bottom) || !readF64(spacing) || !readI32(field))
    return false;
  m_columnWidth = width;
  m_prevEventArea = area;
  // A negative spacing counts as 0, the same rule SetSpacing keeps.
  m_spacing = std::max(0.0, spacing);
  m_sortField = field;
  // The columns are rebuilt by the next layout.
  m_left.clear();
  // Both columns are emptied so that no pointer to a flag from before the read is followed
  // afterwards.
  m_right.clear();
  ResetVectorCache();
  return true;
}
