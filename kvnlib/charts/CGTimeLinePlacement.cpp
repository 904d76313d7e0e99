// Placement operations of the bar timeline that callers use on their own:
// none of the layout passes calls them.
#include <algorithm>
#include <cmath>
#include <functional>

#include "Penrune/ConvertPix.h"
#include "kvnlib/charts/CGTimeLine.h"
#include "kvnlib/objects/CGAnnotation.h"
#include "kvnlib/objects/CGEVENT.h"
#include "kvnlib/primitives/CGImage.h"

// Named, not anonymous: this file may share a unity translation unit with
// the timeline's main file, whose anonymous helpers would clash.
namespace timeline_placement {

constexpr double kPictureGap = 0.075;      // below the event zone's top
constexpr double kAnnotationSlack = 0.05;  // under a non-empty column of boxes

// Builds -1, 0 or 1 from the ordering alone; 0 means neither comes before the other. The default
// std::less also gives pointers to unrelated objects a consistent order, which a bare < does not
// promise.
template <class T, class Less = std::less<T>>
int ThreeWay(const T& a, const T& b, Less less = Less()) {
  return less(a, b) ? -1 : (less(b, a) ? 1 : 0);
}

// Touching edges count as inside. A caption without text does not, so ResizeNode then shifts text
// and icons with an edge instead of centring.
bool CaptionWhollyInside(const CGEVENT& ev) {
  const CDeviceText& c = ev.Caption();
  const CDeviceNode& n = ev.Node();
  return c.HasText() && c.left >= n.left && c.right <= n.right && c.top >= n.top && c.bottom <= n.bottom;
}

}  // namespace timeline_placement

void CGTimeLine::ReWrapEventsToTime(const std::vector<CGEVENT*>& events) {
  // The unit range, inner rectangle and minimum width are read once, so every bar in the list is
  // fitted to the same axis state.
  tagBIGDATETIME us, ue;
  m_axis.GetUnitRange(&us, &ue);
  const CTRect<double> inner = GetInnermostRect();
  const double minWidth = MinimumBarWidth();
  for (CGEVENT* ev : events) {
    if (ev == nullptr || ev->GetEvent() == nullptr) continue;
    AdjustEventToTime(*ev, inner, us, ue, minWidth);
    // The caption placed again with the inside always open to it.
    PlaceCaption(*ev, inner, true);
  }
}

void CGTimeLine::AdjustEventsHeightToTexts() {
  std::vector<CGEVENT*> bars;
  GetBarEvents(bars);
  for (CGEVENT* ev : bars)
    if (ev->CanAutoArrange()) SetNodeHeightToTextHeight(*ev);
}

void CGTimeLine::TimeSpanToChartSpan(const tagBIGDATETIME& start, const tagBIGDATETIME& end, double& x0,
                                     double& x1) const {
  // The same clipping as a bar's own horizontal placement.
  x0 = std::max(m_axis.min_pos(), m_axis.GetPosFromDate(start));
  x1 = std::min(m_axis.max_pos(), m_axis.GetPosFromDate(end));
}

// The index counts in the order of GetBarEvents. Only the node's left and right change; its top
// and bottom stay.
bool CGTimeLine::ResizeNode(int index) {
  std::vector<CGEVENT*> bars;
  GetBarEvents(bars);
  if (index < 0 || index >= static_cast<int>(bars.size())) return false;
  CGEVENT& ev = *bars[static_cast<std::size_t>(index)];
  tagBIGDATETIME start, end;
  ev.GetDateRange(start, end);
  double x0 = 0, x1 = 0;
  TimeSpanToChartSpan(start, end, x0, x1);
  CDeviceNode& node = ev.Node();
  const double oldLeft = node.left, oldRight = node.right;
  // Asked before the edges change: judged against the new node, a caption that had been inside a
  // shrinking bar could count as outside.
  const bool inside = timeline_placement::CaptionWhollyInside(ev);
  node.left = x0;
  node.right = x1;
  if (inside) {
    const CDeviceText& c = ev.Caption();
    // The caption moves by the distance between the two centres: with a node from 2 to 6 and a
    // caption from 2.5 to 3.5, it moves 1 to the right. The icons are then aligned afresh, as this
    // moves the caption alone.
    ev.Caption().OffsetRect(0.5 * (node.left + node.right) - 0.5 * (c.left + c.right),
                            0.5 * (node.top + node.bottom) - 0.5 * (c.top + c.bottom));
    ev.AlignIcons(GetInnermostRect());
  } else if (ev.Caption().left >= oldRight) {
    // A caption right of the bar follows the right edge, so 5 becoming 6.5 shifts it by 1.5. Any
    // other caption not wholly inside follows the left edge.
    ev.OffsetTextAndIcons(node.right - oldRight, 0);
  } else {
    ev.OffsetTextAndIcons(node.left - oldLeft, 0);
  }
  return true;
}

void CGTimeLine::PlaceImagesInInnerRect() {
  const double line = GetInnermostRect().top + timeline_placement::kPictureGap;
  const double pixel = Penrune::ConvertPix::PixelAsInches().cy;
  for (auto& picture : Pictures()) {
    if (!picture || !picture->isVisible()) continue;
    // Only pictures ending at least a pixel above the line move, and only downwards: with the line
    // at 1.075, a bottom at 0.8 moves by 0.275. The pixel's slack leaves pictures already resting
    // on the line alone.
    if (picture->bottom <= line - pixel) picture->Offset(0, line - picture->bottom);
  }
}

void CGTimeLine::FitAnnotationsToZone(const BINDING_OBJ& zone, const std::vector<CGAnnotation*>& boxes) {
  const CTSize<double> pixel = Penrune::ConvertPix::PixelAsInches();
  for (CGAnnotation* box : boxes) {
    if (box == nullptr) continue;
    CDeviceText& text = box->Text();
    // The wrap starts from the box's left and top with the zone's width; the resulting size is
    // then read back from this rectangle.
    CTRect<double> wrapped(box->left, box->top, box->left + zone.Width(), box->bottom);
    TEXTOUT::CLineDescCollection lines;
    CDeviceText::WordWrap(text.GetExpandedText().c_str(), text.GetFont(), text.allow_break_word(), 0, &wrapped, &lines,
                          true);
    // Both sizes must agree within a pixel for the box to be left alone, its present lines
    // included.
    if (std::fabs(wrapped.Width() - box->Width()) <= pixel.cx && std::fabs(wrapped.Height() - box->Height()) <= pixel.cy)
      continue;
    // Box, text rectangle and lines change together, so the stored lines belong to the new width;
    // the node is updated last, from the finished state.
    box->SetRect(wrapped.left, wrapped.top, wrapped.right, wrapped.bottom);
    text.SetRect(wrapped.left, wrapped.top, wrapped.right, wrapped.bottom);
    text.GetLines() = lines;
    box->UpdateNode();
  }
}

void CGTimeLine::AdjustBindingHeightToAnnotations(const std::vector<CGAnnotation*>& boxes, CTRect<double>& rect) {
  // Visible boxes of 0.4 and 0.3 give 0.75 with the slack. An empty list gives no height, but a
  // list of hidden boxes still gets the slack.
  double height = boxes.empty() ? 0.0 : timeline_placement::kAnnotationSlack;
  for (const CGAnnotation* box : boxes)
    if (box != nullptr && box->isVisible()) height += box->Height();
  rect.bottom = rect.top + height;
}

int CGTimeLine::CompareArea(const CGEVENT* a, const CGEVENT* b) {
  const double areaA = a->Node().Width() * a->Node().Height();
  const double areaB = b->Node().Width() * b->Node().Height();
  // The swapped arguments make the order descending: areas 6 and 2 give -1, which puts the first
  // event ahead.
  return timeline_placement::ThreeWay(areaB, areaA);  // the larger first
}

// Orders by the address of the underlying event, not by its contents; two graphic events showing
// the same event compare as 0.
int CGTimeLine::CompareGEventsData(const CGEVENT* a, const CGEVENT* b) {
  return timeline_placement::ThreeWay<const cEVENT*>(a->GetEvent(), b->GetEvent());
}

int CGTimeLine::ComparePointers(const CGEVENT* a, const CGEVENT* b) { return timeline_placement::ThreeWay(a, b); }
