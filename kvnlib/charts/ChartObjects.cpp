#include "kvnlib/charts/ChartObjects.h"

#include <typeinfo>

#include "kvnlib/axis/CDeviceAxis.h"
#include "kvnlib/objects/CGAnnotation.h"
#include "kvnlib/objects/CConnector.h"
#include "kvnlib/objects/CGEVENT.h"
#include "kvnlib/objects/CGFlagEvent.h"
#include "kvnlib/objects/CGGridRow.h"
#include "kvnlib/objects/CGLegend.h"
#include "kvnlib/objects/CGTodayLine.h"
#include "kvnlib/objects/GGridLine.h"

void OffsetChartObject(CChartObject& object, double dx, double dy) {
  // Flags, connectors, table rows and grid lines, thousands of each, are
  // none of the kinds below: they move through the base without trying
  // every cast first.
  const std::type_info& type = typeid(object);
  if (type == typeid(CGFlagEvent) || type == typeid(CConnector) || type == typeid(CGGridRow) ||
      type == typeid(GGridLine)) {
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
