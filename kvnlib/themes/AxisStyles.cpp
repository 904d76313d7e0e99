// The timescale style of an axis: its look gathered into a property set
// and given back. Installed into the axis when the library is loaded.
#include <new>

#include "kvnlib/axis/AxisStyleBridge.h"
#include "kvnlib/axis/CDeviceAxis.h"
#include "kvnlib/themes/StyleClasses.h"

namespace {

// The axis's own properties, both tic marks and the body, then the look a
// vertical timescale must have.
CAxisPropertySet SetFromAxis(const CDeviceAxis& axis) {
  CAxisPropertySet set;
  set.Axis() = static_cast<const CDeviceAxisProperties&>(axis);
  set.MinorTic() = axis.GetMinorTic();
  set.MajorTic() = axis.GetMajorTic();
  set.Body() = axis.GetBodyProperties();
  set.FixVerticalStyle();
  return set;
}

CGBaseObjectStyle* MakeStyle(const CDeviceAxis& axis) {
  return new (std::nothrow) CDeviceAxisStyle(SetFromAxis(axis));
}

bool ApplyStyle(CDeviceAxis& axis, const CGBaseObjectStyle& style) {
  const CDeviceAxisStyle* timescale = CDeviceAxisStyle::FromStyle(&style);
  if (!timescale) return false;
  const CAxisPropertySet& set = timescale->Get();
  axis.GetBodyProperties() = set.Body();
  axis.GetMajorTic() = set.MajorTic();
  axis.GetMinorTic() = set.MinorTic();
  // Assigning the properties notifies the observed flags, which set the
  // axis's zone flags.
  static_cast<CDeviceAxisProperties&>(axis) = set.Axis();
  axis.LookChanged();
  return true;
}

bool IsComplete(const CDeviceAxis& axis) { return CDeviceAxisStyle(SetFromAxis(axis)).IsComplete(); }

[[maybe_unused]] const bool g_installed = (AxisStyleBridge::Install({&MakeStyle, &ApplyStyle, &IsComplete}), true);

}  // namespace
