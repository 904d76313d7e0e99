#pragma once
// The project-file bridge: reads project files for the import wizard and
// hands out, by integer handle, the project's task count, the union of its
// task tables' fields with their titles, and each task's values as text.
//
// Handles count from 0 and are never reused: Alloc makes the next one,
// Dealloc only empties its slot. Every export checks its handle and turns
// any failure into its failure result (false, 0, -1 or ""), keeping the
// reason for GetLastErrorMessage; nothing is thrown across this interface.
// Texts are UTF-8; dates are ISO 8601 ("2011-05-01T08:00:00").
//
// Project files are read in the project program's XML exchange format; a
// binary project file is refused with a message that names that route.
#include <string>

namespace Taskferry {

// A new handle, or -1 when none can be made.
int Alloc();
// Empties an in-range handle's slot (its project is dropped).
void Dealloc(int handle);
// Opens the project file and collects its task-table fields. False (with
// the reason kept) when it cannot be read.
bool OpenFile(int handle, std::string path);
// True when nothing was open or the project was closed.
bool CloseFile(int handle);
// The number of tasks (blank lines included); 0 for a handle without a
// slot, -1 when no project is open.
long TaskCount(int handle);
// The task's milestone flag; false on error.
bool IsTaskMilestone(int handle, long task);
// The number of collected fields; -1 on error (also before OpenFile).
long TableFieldCount(int handle);
// The field constant, a colon and the field's escaped title (see
// kvnlib/exchange/FieldTitleText.h); "" on error.
std::string TableFieldTitle(int handle, long field);
// The task's value of the field: the start and finish fields as ISO dates,
// a milestone's finish empty; "" on error (a blank task line included).
std::string TaskGet(int handle, long task, long field);
// The message of the handle's last failure; "" when there is none.
std::string GetLastErrorMessage(int handle);
// Nothing to show: the bridge keeps no log.
void ShowLogFile();

}  // namespace Taskferry
