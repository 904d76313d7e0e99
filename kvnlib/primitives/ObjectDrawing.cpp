/*
 * Fetches the object's vector queue, empties its caches and only then plays it, so the fallback
 * bounds are also taken after the clearing.
 */
#include "kvnlib/primitives/ObjectDrawing.h"

#include "Penrune/DrawStack.h"
#include "Penrune/VectorQueue.h"
#include "kvnlib/model/CChartObject.h"

void DrawChartObject(CChartObject& object, kvn::gdi::DeviceContext* dc, const CTRect<double>* dest,
                     const CTRect<double>& clip) {
  if (!dc) return;
  const std::shared_ptr<Penrune::VectorQueue> queue = object.asVector();
  if (!queue) return;
  queue->clearCaches();
  Penrune::drawStack(dc, dest ? *dest : queue->bounds(), clip, *queue);
}
