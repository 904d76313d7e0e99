#include "Taskferry/TableFieldTitles.h"

#include <string_view>

#include "platform/project/ProjectTexts.h"

namespace Taskferry {

namespace {

std::string TitleTrimmed(std::string_view text) { return std::string(kvn::project::TrimmedProjectText(text)); }

}  // namespace

std::string ChooseTableFieldTitle(const kvn::project::TableField& field, const kvn::project::Project& project) {
  std::string title = TitleTrimmed(field.title);
  if (!title.empty()) return title;
  // A standard field is no custom field: asking for its custom name fails,
  // and its standard name titles it. A custom field the user never named
  // has an empty custom name and is titled by its standard name too.
  try {
    title = TitleTrimmed(project.CustomFieldName(field.field));
  } catch (const kvn::project::ProjectError&) {
    title.clear();
  }
  if (!title.empty()) return title;
  title = TitleTrimmed(project.FieldName(field.field));
  if (title.empty()) throw kvn::project::ProjectError("the field " + std::to_string(field.field) + " has no name");
  return title;
}

}  // namespace Taskferry
