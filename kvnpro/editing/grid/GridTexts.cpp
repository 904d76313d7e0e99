/*
 * Keeps each grid message once, in the event wording, and passes it through AdjustEventWording on
 * every request, so a new message needs an id and a case here but no second copy for tasks.
 */
#include "kvnpro/editing/grid/GridTexts.h"

#include "kvnpro/shell/DocumentServices.h"

namespace kvn::editing {

namespace {

const char* RawGridText(GridTextId id) {
  switch (id) {
    case IDS_ADD_EVENT_FAILED:
      return "An error occurred while adding an Event.\nPlease contact Wexmoor Software for assistance.";
    case IDS_DELETE_SELECTED:
      return "Delete selected event(s)?";
    case IDS_NONE:
      return "(none)";
    case IDS_ENTER_NEW_EVENT:
      return "Enter new event here...";
    case IDS_ENTER_FIRST_EVENT:
      return "Enter name of first event here";
    case IDS_DELETE_COLUMN_DATA:
      return "All data in this column will be deleted.\n\nDo you want to continue?";
  }
  // Reached by an id without a case: the caller gets an empty text.
  return "";
}

}  // namespace

std::string GridText(GridTextId id, bool tasks) { return kvn::shell::AdjustEventWording(RawGridText(id), tasks); }

std::string GridText(GridTextId id) { return GridText(id, kvn::shell::IsEventsAreTasks()); }

}  // namespace kvn::editing
