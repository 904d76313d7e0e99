#pragma once
// The event grid's messages and hints by their string ids, in the event or
// task wording the program is set to.
#include <string>

namespace kvn::editing {

enum GridTextId : unsigned {
  IDS_ADD_EVENT_FAILED = 168,
  IDS_DELETE_SELECTED = 169,
  IDS_NONE = 13020,
  IDS_ENTER_NEW_EVENT = 13021,
  IDS_ENTER_FIRST_EVENT = 13023,
  IDS_DELETE_COLUMN_DATA = 15620,
};

// The text in the event wording (tasks false) or the task wording.
std::string GridText(GridTextId id, bool tasks);
// The text in the wording of the program's setting, read now.
std::string GridText(GridTextId id);

}  // namespace kvn::editing
