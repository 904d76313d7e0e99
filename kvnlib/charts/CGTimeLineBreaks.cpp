// The bar timeline's one-off automatic breaks: the user's command cuts the
// empty stretches between the events' dates once, and the breaks then stay
// as if the user had made them.
#include "kvnlib/charts/CGTimeLine.h"

void CGTimeLine::AutoBreak() {
  // One undo step; the axes' new heights follow in the shared path.
  ChangeTimescale([&](const tagBIGDATETIME& start, const tagBIGDATETIME& end, const CTRect<double>& before) {
    // The scale is chosen as the breaks will leave the axis, on the length
    // it has now, exactly as the automatic-breaks setting does on every
    // layout: measured over the whole range, a range of billions of years
    // would get billion-year tics, no gap between the dates would be three
    // of them long, and nothing would be cut.
    LayoutTimeline(m_axis, start, end, m_axis.left, before.Width(), before.Width(), m_axis.GetAutomaticTimescale(),
                   true, true, false, IsUserStartDate(), IsUserEndDate(), false);
  });
}
