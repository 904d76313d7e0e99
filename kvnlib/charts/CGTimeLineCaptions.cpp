// The bar chart's captions: their 24-hour and relative date modes, and a
// readable colour for captions drawn outside their bars over the chart's
// background.
#include <algorithm>
#include <optional>
#include <utility>
#include <vector>

#include "kvnlib/charts/CGTimeLine.h"
#include "kvnlib/objects/CGEVENT.h"

void CGTimeLine::SetCaptionModes(CGEVENT& ev) {
  // Times as fine as the axis shows them, at least minutes.
  const DATETIME_UNIT_TYPES finest = std::max(m_axis.GetMaxUnitResolution(), DTU_MINUTES);
  ev.SetMilitaryTimeMode(GetUse24Hour(), finest);
  ev.SetRelativeDateMode(GetRelativeEvents(), m_axis.GetStartDate(), m_axis.GetPrimaryUnitType());
}

void CGTimeLine::RefreshEventTexts() {
  std::vector<CGEVENT*> bars;
  GetBarEvents(bars);
  for (CGEVENT* ev : bars) {
    SetCaptionModes(*ev);
    ev->BuildCaptions();
    FinishCaption(*ev);
  }
}

unsigned long CGTimeLine::calcVisibleColor(unsigned long colour, const CFillStyle* fill) {
  const std::int32_t kind = fill != nullptr ? fill->GetKind() : CFillStyle::NONE;
  switch (kind) {
    case CFillStyle::SOLID: return GetFgColor(fill->GetColor1(), colour);
    case CFillStyle::GRADIENT: return GetFgColor(fill->GetColor1(), fill->GetColor2(), colour);
    case CFillStyle::IMAGE: {
      const unsigned long grey = 0x808080;
      return GetFgColor(grey, grey, grey, colour);
    }
    default: return GetFgColor(0xFFFFFFul, colour);
  }
}

void CGTimeLine::makeOuterEventTextVisible() {
  const CFillStyle& background = GetBackground().GetFillEx();
  std::vector<CGEVENT*> bars;
  GetBarEvents(bars);
  // Over a picture no one colour reads everywhere: captions keep their own.
  const bool picture = background.GetKind() == CFillStyle::IMAGE;
  // The colour that reads depends on the caption's colour and the one
  // background alone, and most captions share a few colours: the last
  // answer is kept.
  std::optional<std::pair<unsigned long, unsigned long>> lastVisible;
  for (auto it = bars.rbegin(); it != bars.rend(); ++it) {
    CGEVENT& ev = **it;
    CDeviceText& caption = ev.Caption();
    if (caption.GetAltColor() != nullptr) caption.SetAltColor(nullptr);
    if (picture) continue;
    const CDeviceNode& node = ev.Node();
    const bool outside = !caption.IsRectEmpty() && !(caption.left >= node.left && caption.right <= node.right);
    const unsigned long* colour = caption.CDeviceTextProperties::GetColor();
    if (!outside || colour == nullptr) continue;
    if (!lastVisible || lastVisible->first != *colour) lastVisible.emplace(*colour, calcVisibleColor(*colour, &background));
    const unsigned long visible = lastVisible->second;
    if (visible != *colour) caption.SetAltColor(&visible);
  }
}
