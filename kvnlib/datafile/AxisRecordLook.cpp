/*
 * Copies the look of an axis part by part into a property set, and back.
 */
#include "kvnlib/datafile/AxisRecordLook.h"

namespace kvn::datafile {

CAxisPropertySet AxisLookOf(const CDeviceAxis& axis) {
  CAxisPropertySet set;
  set.Axis() = axis.GetProperties();
  set.MajorTic() = axis.GetMajorTic();
  set.MinorTic() = axis.GetMinorTic();
  set.Body() = axis.GetBodyProperties();
  return set;
}

void SetAxisLook(CDeviceAxis& axis, const CAxisPropertySet& set) {
  axis.GetProperties() = set.Axis();
  axis.GetMajorTic() = set.MajorTic();
  axis.GetMinorTic() = set.MinorTic();
  axis.GetBodyProperties() = set.Body();
  // Called after all four assignments, so that the axis sees the complete new look.
  axis.LookChanged();
}

}  // namespace kvn::datafile
