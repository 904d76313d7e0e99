#pragma once
// The title under which the bridge hands out a task-table field: the
// table's own title for the column; else the name the user gave the custom
// field; else the field's standard name. Each trimmed; the first that is
// not empty wins. Throws kvn::project::ProjectError when the field has
// neither a title nor a name.
#include <string>

#include "platform/project/ProjectModel.h"

namespace Taskferry {

std::string ChooseTableFieldTitle(const kvn::project::TableField& field, const kvn::project::Project& project);

}  // namespace Taskferry
