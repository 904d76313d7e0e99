#pragma once
// Keeps an event grid in step with its document: loads it from the
// document's events and column map, and follows the document's notices
// (events added, changed, deleted, imported, undo and redo steps) row by
// row. After an undo or redo step whose records left the grid's rows
// showing other events than the document holds (a step without a grid
// record, such as an import's), the grid is loaded again.
#include "kvnpro/shell/CVelmarDoc.h"

namespace kvn::editing {

class MyCug;
class EventGridBinding;

class EventGridFollower {
 public:
  EventGridFollower(kvn::shell::CVelmarDoc& doc, MyCug& grid, EventGridBinding& binding);

  // Binds and fills the grid: one row per event and the blank row, the
  // columns of the column map, sorted by the map's sort column, row 0 current.
  void Load();
  void Follow(const kvn::shell::DocumentChange& change);
  // The check column from the events (and the heading box: checked when
  // every event is shown).
  void RefreshUseableColumn();
  // Whether every event has exactly one row and every row's event exists.
  bool RowsMatchDocument() const;

 private:
  // The rows a step told at its end: inserted, removed, changed.
  void FollowRows(const kvn::shell::DocumentChange& change);

  kvn::shell::CVelmarDoc& m_doc;
  MyCug& m_grid;
  EventGridBinding& m_binding;
};

}  // namespace kvn::editing
