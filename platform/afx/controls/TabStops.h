#pragma once
// Keyboard navigation of paged dialogs: the previous or next control that
// takes the focus by Tab, walking the container's descendants in the
// order of the window's focus chain, wrapping at both ends.
class QWidget;

namespace afx {

enum TabStopDirection { kTabStopPrevious = 1, kTabStopNext = 2 };

// Mode 1 the previous, any other mode the next tab stop relative to the
// focused widget. Candidates take the focus by Tab, are visible and
// enabled, and neither are nor contain the focused widget. Without a
// candidate before (after) the focused widget the last (first) of all is
// answered; null when there is none at all.
QWidget* FindAdjacentTabStop(int mode, QWidget* container);

}  // namespace afx

namespace afx {

// Moves the focus to the next (or previous) tab stop of the container, as
// paged dialogs do for Tab and Shift+Tab; false when there is none.
bool FocusAdjacentTabStop(QWidget* container, bool next);

}  // namespace afx
