/*
 * Serves project-file calls by integer handle from one process-wide vector of slots guarded by a
 * single mutex. Most calls run their work through OnSlot, which locks, finds the slot, clears its
 * last error and turns an exception into a failure value with its message stored, so the lookup
 * helpers can simply throw. OpenFile loads the project and builds the slot's list of distinct
 * table fields. Later calls name a field by its position in that list, not by its constant, so a
 * file has to be opened first.
 */
#include "Taskferry/Taskferry.h"

#include <exception>
#include <memory>
#include <mutex>
#include <optional>
#include <unordered_set>
#include <vector>

#include "Taskferry/TableFieldTitles.h"
#include "kvnlib/exchange/FieldTitleText.h"
#include "platform/project/ProjectApplication.h"

namespace Taskferry {

namespace {

using kvn::project::Application;
using kvn::project::ProjectError;
using kvn::project::TableField;

// The start and finish fields (the task's own and the scheduled ones).
constexpr long kStartFields[] = {kvn::project::kTaskStart, 188744965};
constexpr long kFinishFields[] = {kvn::project::kTaskFinish, 188744966};

// What one handle holds.
struct BridgeSlot {
  std::unique_ptr<Application> instance;
  std::optional<std::string> lastError;
  // The task-table fields of the open project; none before OpenFile.
  std::optional<std::vector<TableField>> fields;
};

// Not recursive: a body run by OnSlot must not call an exported function that locks it again, or
// the thread would block on itself.
std::mutex g_bridgeLock;

std::vector<BridgeSlot>& BridgeSlots() {
  static std::vector<BridgeSlot> slots;
  return slots;
}

// The handle's slot, or null when it is out of range.
BridgeSlot* BridgeSlotOf(int handle) {
  // The pointer may be used only while the lock is held, since a later Alloc can grow the vector
  // and move its slots.
  std::vector<BridgeSlot>& slots = BridgeSlots();
  if (handle < 0 || static_cast<std::size_t>(handle) >= slots.size()) return nullptr;
  return &slots[static_cast<std::size_t>(handle)];
}

// Runs the body for an in-range handle with its last error cleared; a
// failure inside is kept as the handle's last error and gives failure.
template <class Result, class Body>
Result OnSlot(int handle, Result failure, Body body) {
  std::lock_guard<std::mutex> lock(g_bridgeLock);
  BridgeSlot* slot = BridgeSlotOf(handle);
  // Without a slot there is nowhere to keep a reason, so the last error of such a handle stays
  // empty.
  if (slot == nullptr) return failure;
  slot->lastError.reset();
  try {
    return body(*slot);
  } catch (const std::exception& e) {
    slot->lastError = e.what();
  } catch (...) {
    slot->lastError = "unknown failure";
  }
  return failure;
}

Application& InstanceOf(BridgeSlot& slot) {
  // Alloc fills the pointer before it stores the slot, so null here means Dealloc has run.
  if (!slot.instance) throw ProjectError("the handle has been released");
  return *slot.instance;
}

const TableField& CollectedField(BridgeSlot& slot, long index) {
  if (!slot.fields) throw ProjectError("no project file is open on this handle");
  if (index < 0 || static_cast<std::size_t>(index) >= slot.fields->size())
    throw ProjectError("there is no field " + std::to_string(index) + " (the project has " +
                       std::to_string(slot.fields->size()) + ")");
  return (*slot.fields)[static_cast<std::size_t>(index)];
}

std::size_t TaskIndex(long task) {
  // Refused before the cast, which would turn -1 into the largest size_t. The upper bound is not
  // checked here.
  if (task < 0) throw ProjectError("there is no task " + std::to_string(task));
  return static_cast<std::size_t>(task);
}

template <std::size_t N>
bool IsOneOf(long field, const long (&fields)[N]) {
  for (long f : fields)
    if (f == field) return true;
  return false;
}

}  // namespace

int Alloc() {
  std::lock_guard<std::mutex> lock(g_bridgeLock);
  try {
    std::vector<BridgeSlot>& slots = BridgeSlots();
    BridgeSlot slot;
    // Made before the push, so a constructor that throws leaves the vector as it was and uses up
    // no handle.
    slot.instance = std::make_unique<Application>();
    slots.push_back(std::move(slot));
    return static_cast<int>(slots.size() - 1);
  } catch (...) {
    return -1;
  }
}

void Dealloc(int handle) {
  std::lock_guard<std::mutex> lock(g_bridgeLock);
  // Overwritten, not erased: erasing slot 0 would shift the others down, and handle 1 would then
  // reach the slot of handle 2.
  if (BridgeSlot* slot = BridgeSlotOf(handle)) *slot = BridgeSlot{};
}

bool OpenFile(int handle, std::string path) {
  {
    // A released handle is turned away here without a stored reason. The inner block ends the lock
    // before OnSlot takes it again; should another thread release the handle in between,
    // InstanceOf throws and OnSlot keeps the message.
    std::lock_guard<std::mutex> lock(g_bridgeLock);
    BridgeSlot* slot = BridgeSlotOf(handle);
    if (slot == nullptr || !slot->instance) return false;
  }
  return OnSlot(handle, false, [&](BridgeSlot& slot) {
    Application& application = InstanceOf(slot);
    application.FileOpen(path);
    application.CalculateAll();
    // The union of the task tables' fields in table order, then field
    // order, each field once.
    std::vector<TableField> fields;
    std::unordered_set<long> seen;
    for (const kvn::project::Table& table : application.ActiveProject().taskTables) {
      for (const TableField& field : table.fields) {
        // insert gives false for a constant already seen, so the first table's entry and title
        // win: tables A, B and B, C yield A, B, C.
        if (field.field == kvn::project::kNoField || !seen.insert(field.field).second) continue;
        fields.push_back(field);
      }
    }
    slot.fields = std::move(fields);
    return true;
  });
}

bool CloseFile(int handle) {
  return OnSlot(handle, false, [](BridgeSlot& slot) {
    if (!slot.instance) return false;
    if (slot.instance->HasActiveProject()) slot.instance->FileClose();
    return true;
  });
}

long TaskCount(int handle) {
  {
    std::lock_guard<std::mutex> lock(g_bridgeLock);
    BridgeSlot* slot = BridgeSlotOf(handle);
    if (slot == nullptr || !slot->instance) return 0;
  }
  return OnSlot(handle, -1L, [](BridgeSlot& slot) {
    return static_cast<long>(InstanceOf(slot).ActiveProject().tasks.size());
  });
}

bool IsTaskMilestone(int handle, long task) {
  return OnSlot(handle, false, [task](BridgeSlot& slot) {
    const kvn::project::Task& t = InstanceOf(slot).ActiveProject().TaskAt(TaskIndex(task));
    // The message counts tasks from 1, the parameter from 0: task 2 is reported as task 3.
    if (t.blank) throw ProjectError("task " + std::to_string(task + 1) + " is a blank line");
    return t.milestone;
  });
}

long TableFieldCount(int handle) {
  return OnSlot(handle, -1L, [](BridgeSlot& slot) {
    if (!slot.fields) throw ProjectError("no project file is open on this handle");
    return static_cast<long>(slot.fields->size());
  });
}

std::string TableFieldTitle(int handle, long field) {
  return OnSlot(handle, std::string(), [field](BridgeSlot& slot) {
    const TableField& column = CollectedField(slot, field);
    return kvn::FieldTitle(column.field, ChooseTableFieldTitle(column, InstanceOf(slot).ActiveProject()));
  });
}

std::string TaskGet(int handle, long task, long field) {
  return OnSlot(handle, std::string(), [task, field](BridgeSlot& slot) {
    const long constant = CollectedField(slot, field).field;
    const kvn::project::Project& project = InstanceOf(slot).ActiveProject();
    const std::size_t index = TaskIndex(task);
    // Both start constants read the kTaskStart value; the finish pair below does the same with
    // kTaskFinish.
    if (IsOneOf(constant, kStartFields)) return project.GetField(index, kvn::project::kTaskStart);
    if (IsOneOf(constant, kFinishFields)) {
      // A milestone has one date, its start: a finish would only repeat it.
      const kvn::project::Task& t = project.TaskAt(index);
      if (t.milestone && !t.blank) return std::string();
      return project.GetField(index, kvn::project::kTaskFinish);
    }
    return project.GetField(index, constant);
  });
}

std::string GetLastErrorMessage(int handle) {
  // Locks by hand instead of going through OnSlot, which would clear the very message asked for.
  std::lock_guard<std::mutex> lock(g_bridgeLock);
  BridgeSlot* slot = BridgeSlotOf(handle);
  if (slot == nullptr || !slot->lastError) return std::string();
  return *slot->lastError;
}

void ShowLogFile() {}

}  // namespace Taskferry
