#pragma once
// Drawing a chart object straight onto a device context (a view's paint, a
// style preview): its queue played with the vector library's drawStack.
#include "kvnlib/foundation/CTRect.h"

class CChartObject;
namespace kvn::gdi {
class DeviceContext;
}

// The object's drawing with its top-left corner placed at dest's (inches;
// null: where the drawing lies) and clip (inches) as the part of the
// drawing that the context shows, its corner at the device origin.
// Nothing for a null context or an object without a drawing.
void DrawChartObject(CChartObject& object, kvn::gdi::DeviceContext* dc, const CTRect<double>* dest,
                     const CTRect<double>& clip);
