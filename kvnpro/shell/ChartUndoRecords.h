#pragma once
// Undo and redo of the working chart's own objects: the records that a
// chart's title, footer, legend, background, today line, text boxes,
// pictures, theme, bar-chart options and a project chart's task table
// write when they change alone, applied to the working chart's engine.
#include <cstdint>
#include <functional>

#include "kvnlib/model/UndoRedoDriver.h"

class CChartContainer;

namespace kvn::shell {

// The working chart when a record is applied (it may change while a step
// is replayed); null without one.
using WorkingChart = std::function<CChartContainer*()>;

// Told the object id of every chart object a record was applied to
// (kAnyChartObject for a record that restyles them all).
using ObjectApplied = std::function<void(std::uint32_t object)>;
inline constexpr std::uint32_t kAnyChartObject = 0xFFFFFFFFu;

// Adds the handlers of those record types to the driver. A record whose
// object the working chart does not have is passed over.
void AddChartObjectHandlers(UndoRedoDriver& driver, WorkingChart working, ObjectApplied applied = {});

}  // namespace kvn::shell
