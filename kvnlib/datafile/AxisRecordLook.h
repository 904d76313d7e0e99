#pragma once
// The look of an axis as the axis record stores it: the pooled values of a
// timescale property set. The axis still keeps its look as plain values
// (the label faces as fixed names, no drop shadow, no borders); these two
// functions are the one place that turns it into the property set and
// back, so the record's fields stay as they will be when the axis holds
// the property set itself.
#include "kvnlib/axis/CDeviceAxis.h"
#include "kvnlib/themes/CAxisPropertySet.h"

namespace kvn::datafile {

CAxisPropertySet AxisLookOf(const CDeviceAxis& axis);
// Takes what the axis can hold: tic colours, pens, heights and visibility,
// label sizes, weights and colours, the body's shape, fill colour, outline
// colour and pen width. Values the set lacks leave the axis's own.
void SetAxisLook(CDeviceAxis& axis, const CAxisPropertySet& look);

}  // namespace kvn::datafile
