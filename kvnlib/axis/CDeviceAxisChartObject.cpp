// The axis as the style panes and the chart see every chart object: its
// style and its fill.
#include "kvnlib/axis/AxisStyleBridge.h"
#include "kvnlib/axis/CDeviceAxis.h"

void CDeviceAxis::SetStyle(const CGBaseObjectStyle* style) {
  const AxisStyleBridge& bridge = AxisStyleBridge::Get();
  if (style && bridge.apply) bridge.apply(*this, *style);
}

CGBaseObjectStyle* CDeviceAxis::GetStyle() const {
  const AxisStyleBridge& bridge = AxisStyleBridge::Get();
  return bridge.make ? bridge.make(*this) : nullptr;
}

bool CDeviceAxis::IsStyleComplete() const {
  const AxisStyleBridge& bridge = AxisStyleBridge::Get();
  return bridge.complete && bridge.complete(*this);
}

const CFillStyle* CDeviceAxis::GetFillStyle(bool) { return GetFill(); }

void CDeviceAxis::SetFillStyle(CFillStyle fill, bool) { SetFill(&fill); }
