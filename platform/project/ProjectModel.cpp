/*
 * Answers look-ups in a project's tasks and fields by searching short lists in order. GetField
 * goes through TaskAt for the range check and then Task::Find, while the name look-ups use the
 * standard table and FindCustomField. The Find functions answer null for a miss, and the callers
 * decide whether that is an error or an empty text.
 */
#include "platform/project/ProjectModel.h"

namespace kvn::project {

namespace {

struct StandardTaskField {
  long field;
  const char* name;
};

constexpr StandardTaskField kStandardTaskFields[] = {
    {kTaskName, "Name"}, {kTaskNotes, "Notes"}, {kTaskDuration, "Duration"},
    {kTaskStart, "Start"}, {kTaskFinish, "Finish"},
};

}  // namespace

const std::string* Task::Find(long field) const {
  for (const auto& [id, text] : values)
    if (id == field) return &text;
  return nullptr;
}

void Task::Set(long field, std::string value) {
  for (auto& [id, text] : values) {
    if (id == field) {
      text = std::move(value);
      return;
    }
  }
  // Adding an entry may move the list, so pointers from an earlier Find must not be kept across a
  // Set.
  values.emplace_back(field, std::move(value));
}

const char* StandardTaskFieldName(long field) {
  for (const StandardTaskField& f : kStandardTaskFields)
    if (f.field == field) return f.name;
  return nullptr;
}

const CustomField* Project::FindCustomField(long field) const {
  for (const CustomField& custom : customFields)
    if (custom.field == field) return &custom;
  return nullptr;
}

std::string Project::CustomFieldName(long field) const {
  if (const CustomField* custom = FindCustomField(field)) return custom->alias;
  throw ProjectError("the field " + std::to_string(field) + " is not a custom field");
}

std::string Project::FieldName(long field) const {
  if (const char* name = StandardTaskFieldName(field)) return name;
  // Gives the standard name, such as "Text1", even when the user has set an alias; CustomFieldName
  // gives the alias.
  if (const CustomField* custom = FindCustomField(field)) return custom->standardName;
  throw ProjectError("the constant " + std::to_string(field) + " names no task field");
}

const Task& Project::TaskAt(std::size_t index) const {
  // Indexes start at 0 but messages count from 1: index 3 of three tasks reports "there is no task
  // 4".
  if (index >= tasks.size())
    throw ProjectError("there is no task " + std::to_string(index + 1) + " (the project has " +
                       std::to_string(tasks.size()) + ")");
  return tasks[index];
}

std::string Project::GetField(std::size_t index, long field) const {
  const Task& task = TaskAt(index);
  if (task.blank) throw ProjectError("task " + std::to_string(index + 1) + " is a blank line");
  const std::string* value = task.Find(field);
  // A field the task lacks and one stored empty both give an empty text; Find tells them apart.
  return value ? *value : std::string();
}

}  // namespace kvn::project
