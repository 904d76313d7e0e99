#pragma once
// The generic properties of a chart object's box, shared by every object
// drawn on a device node: outline width (19), style (20) and colour (21),
// shape (30), the fill's bevel flag (34), the drop-shadow direction (35)
// and the fill (36). An object answers its own codes first and hands the
// rest of its box's codes to these.
#include "kvnlib/model/CChartObject.h"
#include "kvnlib/styles/CDeviceNodeProperties.h"

// True for the codes above.
bool IsNodeProperty(PROPERTY_TYPE type);
// The value of the look for the code; empty when the look has none (no
// pen, no fill) or the code is not one of the above.
PropertyType GetNodeProperty(const CDeviceNodePropertiesEx& look, PROPERTY_TYPE type);
// Sets the code's value on the look; false (nothing changed) for another
// code or a value of the wrong kind. A new pen takes the value for its own
// field and keeps the other one (style 0, 1/72 inch for a look without a
// pen); a direction gives the standard shadow of that direction; the bevel
// flag changes a copy of the fill (nothing without a fill).
bool SetNodeProperty(CDeviceNodePropertiesEx& look, PROPERTY_TYPE type, const PropertyType& value);
