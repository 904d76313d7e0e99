#pragma once
// A project as the project program holds it, for readers of its tasks:
// the tasks in their order (blank lines of the task sheet included), the
// task tables with their fields, and the custom fields with the names the
// user gave them. Fields are named by the program's field constants; task
// values are texts (dates in ISO 8601, durations in words, the rest as
// stored), UTF-8.
//
// Look-ups that the program answers with an error (a blank task line, a
// field that is not a custom field, an unknown constant) throw ProjectError.
#include <cstddef>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace kvn::project {

// The task fields the readers of a project rely on.
constexpr long kTaskName = 188743694;
constexpr long kTaskNotes = 188743695;
constexpr long kTaskDuration = 188743709;
constexpr long kTaskStart = 188743715;
constexpr long kTaskFinish = 188743716;
// A table field that stands for no field.
constexpr long kNoField = -1;

class ProjectError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// One column of a task table: its field and the table's own title for it
// (empty when the column shows the field's name).
struct TableField {
  long field = kNoField;
  std::string title;
};

struct Table {
  std::string name;
  std::vector<TableField> fields;
};

// A custom (extended) field: its standard name ("Text1") and the name the
// user gave it (empty when none).
struct CustomField {
  long field = kNoField;
  std::string standardName;
  std::string alias;
};

struct Task {
  // A blank line of the task sheet: it has no values.
  bool blank = false;
  bool milestone = false;
  // Field constant and text, each field at most once.
  std::vector<std::pair<long, std::string>> values;

  // The value of the field, or null when the task has none.
  const std::string* Find(long field) const;
  // Sets the value of the field (replacing an earlier one).
  void Set(long field, std::string value);
};

class Project {
 public:
  std::vector<Table> taskTables;
  std::vector<Task> tasks;
  std::vector<CustomField> customFields;

  // The name the user gave a custom field (empty when none); throws for a
  // field that is not a custom field of this project.
  std::string CustomFieldName(long field) const;
  // The program's own name of the field ("Name", "Start", "Text1"); throws
  // for a constant that names no task field of this project.
  std::string FieldName(long field) const;
  // The task at the index (from 0); throws when out of range.
  const Task& TaskAt(std::size_t index) const;
  // The text of the task's field (empty when it has none); throws for a
  // blank line or an index out of range.
  std::string GetField(std::size_t index, long field) const;

  // The custom field of that constant, or null.
  const CustomField* FindCustomField(long field) const;
};

// The standard name of one of the task fields above, or null.
const char* StandardTaskFieldName(long field);

}  // namespace kvn::project
