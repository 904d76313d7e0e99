#include "kvnlib/charts/ChartObjects.h"

#include <typeinfo>

#include "kvnlib/axis/CDeviceAxis.h"
#include "kvnlib/objects/CGAnnotation.h"
#include "kvnlib/objects/CGEVENT.h"
#include "kvnlib/objects/CGGridRow.h"
#include "kvnlib/objects/CGLegend.h"
#include "kvnlib/objects/CGTodayLine.h"
#include "kvnlib/objects/GGridLine.h"

void OffsetChartObject(CChartObject& object, double dx, double dy) {
  // Table rows and grid lines, most of a long list's objects, are none of
  // the kinds below: they move themselves without the search for a kind.
  const std::type_info& kind = typeid(object);
  if (kind == typeid(CGGridRow) || kind == typeid(GGridLine)) {
    object.Offset(dx, dy);
    return;
  }
  // The kinds whose own move does not yet go through the common base.
  if (auto* axis = dynamic_cast<CDeviceAxis*>(&object)) {
    axis->Offset(dx, dy);
  } else if (auto* bar = dynamic_cast<CGEVENT*>(&object)) {
    bar->Offset(dx, dy);
  } else if (auto* box = dynamic_cast<CGAnnotation*>(&object)) {
    box->OffsetRect(dx, dy);
    box->Node().OffsetRect(dx, dy);
    box->Text().OffsetRect(dx, dy);
  } else if (auto* legend = dynamic_cast<CGLegend*>(&object)) {
    legend->Offset(dx, dy);
  } else if (auto* today = dynamic_cast<CGTodayLine*>(&object)) {
    today->Node().OffsetRect(dx, dy);
  } else {
    object.Offset(dx, dy);
  }
}
