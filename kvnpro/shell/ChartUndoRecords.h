#pragma once
// Undo and redo of the working chart's own objects: the records that a
// chart's title, footer, legend, background, today line, text boxes,
// pictures, theme, bar-chart options and a project chart's task table
// write when they change alone, applied to the working chart's engine.
#include <functional>

#include "kvnlib/model/UndoRedoDriver.h"

class CChartContainer;

namespace kvn::shell {

// The working chart when a record is applied (it may change while a step
// is replayed); null without one.
using WorkingChart = std::function<CChartContainer*()>;

// Adds the handlers of those record types to the driver. A record whose
// object the working chart does not have is passed over.
void AddChartObjectHandlers(UndoRedoDriver& driver, WorkingChart working);

}  // namespace kvn::shell
