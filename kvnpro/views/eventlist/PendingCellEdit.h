#pragma once
// A cell edit of the events grid that the main frame keeps while the focus
// is elsewhere in its window (the ribbon, a pane, the tabs): when the
// events view gets the focus back, the grid edits that cell again with the
// text selection the user had.
#include <cstdint>

namespace kvn::editing {
class MyCug;
}

namespace kvn::views {

struct PendingCellEdit {
  bool resume = false;
  int col = -1;
  long row = -1;
  // The event the row showed (-1: the blank row), so that the edit comes
  // back on its event's row should the rows move meanwhile.
  std::int32_t event = -1;
  // The editor's selection: where it was anchored and where the cursor was.
  int selectionAnchor = 0;
  int selectionPosition = 0;

  // Takes the grid's open edit (false, nothing kept, without one).
  bool Save(const kvn::editing::MyCug& grid);
  // Edits the kept cell again and restores the selection, once: the flag
  // is cleared whatever the outcome. False when there was nothing to
  // resume or the cell is gone.
  bool Resume(kvn::editing::MyCug& grid);
};

}  // namespace kvn::views
