// The attachment icons of the bar timeline: each bar's row of icons, one
// per kind of its attachments, loaded while the chart shows attachments and
// placed beside the bar and its caption, where the stacking treats it as
// part of the event.
#include <algorithm>
#include <vector>

#include "kvnlib/charts/CGTimeLine.h"
#include "kvnlib/objects/CGEVENT.h"

void CGTimeLine::ReloadEventIcons(CGEVENT& ev) {
  CGDocList& icons = ev.gattachments();
  if (GetShowAttachments()) ev.LoadEventAttachmentIcons();
  else ev.UnloadEventAttachmentIcons();
  if (!icons.IsAnyVisible()) {
    // An empty row must not widen the event's bounds from an old place.
    icons.SetRect(0, 0, 0, 0);
    return;
  }
  ev.AdjustIcons(GetInnermostRect());
}

void CGTimeLine::ReloadEventIcons() {
  std::vector<CGEVENT*> bars;
  GetBarEvents(bars);
  for (CGEVENT* ev : bars) ReloadEventIcons(*ev);
}

double CGTimeLine::IconsWidth(const CGEVENT& ev) {
  const CGDocList& icons = ev.gattachments();
  // The layout empties the row of an event without icons: the sorts and
  // collision tests ask this of every event many times, so that answer
  // comes first.
  if (icons.IsRectEmpty()) return 0.0;
  return icons.IsAnyVisible() ? icons.Width() : 0.0;
}

double CGTimeLine::EventTop(const CGEVENT& ev) {
  double top = ev.Node().top;
  if (ev.Caption().HasText()) top = std::min(top, ev.Caption().top);
  if (IconsWidth(ev) > 0) top = std::min(top, ev.gattachments().top);
  return top;
}

void CGTimeLine::PlaceIcons(CGEVENT& ev, const CTRect<double>& inner) {
  if (IconsWidth(ev) <= 0) return;
  // The row is sized again for its icons, then put after a caption outside
  // the node or beside a node that holds its caption.
  ev.AdjustIcons(inner);
}
