#pragma once
// The look of an axis as the axis record stores it: the axis's own
// properties, its two tic marks and its body's node properties, gathered as
// a timescale property set so that the axis record and the timescale style
// record share one field list.
#include "kvnlib/axis/CDeviceAxis.h"
#include "kvnlib/themes/CAxisPropertySet.h"

namespace kvn::datafile {

CAxisPropertySet AxisLookOf(const CDeviceAxis& axis);
// Gives the axis the look and has it rebuild what depends on it.
void SetAxisLook(CDeviceAxis& axis, const CAxisPropertySet& look);

}  // namespace kvn::datafile
