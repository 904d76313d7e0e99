#pragma once
// The event grid's callbacks to its document: each turns a request of the
// grid (an edited copy of an event, new events, a column renamed, added,
// erased, hidden or shown again) into calls on the document, its field
// schema and its column map, and answers -1 when it refuses (a missing
// field or column), else 0 or the index the grid needs.
//
// The host of the grid (the event list view) makes one binding per grid
// and document; the binding registers the callbacks on the grid.
#include <functional>
#include <string>
#include <vector>

class cEVENT;

namespace kvn::shell {
class CVelmarDoc;
}

namespace kvn::editing {

class MyCug;

class EventGridBinding {
 public:
  // What the binding tells its host: an event was edited or added
  // (index), the document's categories changed.
  struct Notices {
    std::function<void(long index)> eventEdited;
    std::function<void()> categoriesChanged;
  };

  EventGridBinding(kvn::shell::CVelmarDoc& doc, MyCug& grid, Notices notices = {});
  // Registers the nine callbacks on the grid.
  void Register();

  long OnGridEventChanged(const cEVENT& edited, const cEVENT& original);
  long OnGridEventsAdded(std::vector<cEVENT>& added);
  int OnGridEventsDeleted(const std::vector<long>& indices);
  int OnGridColumnRenamed(int column, const std::string& caption);
  long OnGridNewColumn(int position);
  int OnGridColumnErased(int field);
  int OnGridColumnHidden(int field);
  int OnGridColumnShownBefore(int field, int beforeField);
  int OnGridColumnShownAfter(int field, int afterField);

  // "New Column", or "New Column 2", "New Column 3"... when a field has
  // that name already.
  std::string NewColumnName() const;
  // The document's category names, for the grid's drop list.
  std::vector<std::string> CategoryNames() const;

 private:
  kvn::shell::CVelmarDoc& m_doc;
  MyCug& m_grid;
  Notices m_notices;
};

}  // namespace kvn::editing
