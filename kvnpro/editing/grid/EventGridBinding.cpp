/*
 * Carries changes made in the event grid over to the document and answers the grid with an index
 * or a status. Register hooks the handlers to the grid's callbacks, and from then on the grid
 * drives them. Event handlers go through the document's own operations, then refresh the category
 * choices and send notices where needed. Column handlers, apart from renaming, work directly on
 * the event schema and the column map, which have to agree on the field ids. A negative result
 * tells the grid that nothing was done or, after an edit, that the event is gone.
 */
#include "kvnpro/editing/grid/EventGridBinding.h"

#include <algorithm>
#include <memory>

#include "kvnlib/model/CColumnMap.h"
#include "kvnlib/model/CEventFieldDesc.h"
#include "kvnlib/model/EVENT_ARRAY.h"
#include "kvnlib/model/cEVENT.h"
#include "kvnpro/editing/grid/MyCug.h"
#include "kvnpro/shell/CVelmarDoc.h"
#include "kvnpro/shell/DocumentServices.h"

namespace kvn::editing {

// Document and grid are kept by reference and must outlive the binding. The notices are optional,
// so they are tested before they are called.
EventGridBinding::EventGridBinding(kvn::shell::CVelmarDoc& doc, MyCug& grid, Notices notices)
    : m_doc(doc), m_grid(grid), m_notices(std::move(notices)) {}

// The callbacks capture this, so the binding must stay alive and in place for as long as the grid
// can call them.
void EventGridBinding::Register() {
  m_grid.SetEventChangedCallback([this](const cEVENT& e, const cEVENT& o) { return OnGridEventChanged(e, o); });
  m_grid.SetEventsAddedCallback([this](std::vector<cEVENT>& added) { return OnGridEventsAdded(added); });
  m_grid.SetEventsDeletedCallback([this](const std::vector<long>& i) { return OnGridEventsDeleted(i); });
  m_grid.SetColumnRenamedCallback([this](int c, const std::string& t) { return OnGridColumnRenamed(c, t); });
  m_grid.SetNewColumnCallback([this](int p) { return OnGridNewColumn(p); });
  m_grid.SetColumnErasedCallback([this](int f) { return OnGridColumnErased(f); });
  m_grid.SetColumnHiddenCallback([this](int f) { return OnGridColumnHidden(f); });
  m_grid.SetColumnMovedCallback([this](int f, int b) { return OnGridColumnShownBefore(f, b); });
  m_grid.SetColumnInsertedCallback([this](int f, int a) { return OnGridColumnShownAfter(f, a); });
}

std::vector<std::string> EventGridBinding::CategoryNames() const {
  ARRAY<std::string> names;
  m_doc.Events().GetCategories(names);
  std::vector<std::string> out;
  for (int i = 0; i < names.Length(); ++i) out.push_back(names[i]);
  return out;
}

// Returns the index of the edited event, or -1 when it is not found, the update fails, or the
// event was removed for being empty.
long EventGridBinding::OnGridEventChanged(const cEVENT& edited, const cEVENT& original) {
  EVENT_ARRAY& events = m_doc.Events();
  long index = -1;
  for (int i = 0; index < 0 && i < events.Length(); ++i) {
    // Compares addresses, not contents, so that equal events are told apart. The grid must
    // therefore pass a reference to the document's own event, as a copy would not be found.
    if (&events[i] == &original) index = i;
  }
  if (index < 0) return -1;
  // Must be worked out before UpdateEvent, since original refers to the event in the document that
  // the update is about to change.
  const bool categoryChanged = edited.GetCategory() != original.GetCategory();
  if (!m_doc.UpdateEvent(edited, index, true)) return -1;
  // An event the edit left empty goes in the same step (no other event
  // changed, so no other can have become empty).
  std::vector<long> empty;
  if (index < events.Length() && events[static_cast<int>(index)].IsEmpty()) empty.push_back(index);
  if (!empty.empty()) {
    const bool editedGoes = std::binary_search(empty.begin(), empty.end(), index);
    const long before = std::lower_bound(empty.begin(), empty.end(), index) - empty.begin();
    (void)m_doc.DeleteEvents(empty);
    // The list holds just the edited index, if anything: for index 3 it is {3}, the search finds
    // it and the result is -1.
    index = editedGoes ? -1 : index - before;
  }
  // Runs even when the event was removed, because its category may have gone with it. The
  // eventEdited notice below needs an event that still exists.
  if (categoryChanged) {
    m_grid.SetCategoryChoices(CategoryNames());
    if (m_notices.categoriesChanged) m_notices.categoriesChanged();
  }
  if (index >= 0 && m_notices.eventEdited) m_notices.eventEdited(index);
  return index;
}

// Returns the index of the last event added, or -1 for an empty list or a failed addition. A
// single event takes the index AddEvent reports, while a batch is taken to lie at the end of the
// array.
long EventGridBinding::OnGridEventsAdded(std::vector<cEVENT>& added) {
  if (added.empty()) return -1;
  long last = -1;
  if (added.size() == 1) {
    last = m_doc.AddEvent(added.front());
  } else if (m_doc.AddEvents(added)) {
    last = m_doc.Events().Length() - 1;
  }
  if (last < 0) return -1;
  if (m_notices.eventEdited) {
    // Counts back from the last index: with last 9 and three events added, the notices go out for
    // 7, 8 and 9.
    for (long i = last - static_cast<long>(added.size()) + 1; i <= last; ++i) m_notices.eventEdited(i);
  }
  m_grid.SetCategoryChoices(CategoryNames());
  return last;
}

int EventGridBinding::OnGridEventsDeleted(const std::vector<long>& indices) {
  return m_doc.DeleteEvents(indices) ? 0 : -1;
}

int EventGridBinding::OnGridColumnRenamed(int column, const std::string& caption) {
  if (column < 0) return -1;
  // The grid speaks of column numbers and the document of field ids. A column without a field
  // gives a negative id and is refused.
  const int field = m_grid.GetPropertyFromColNum(column);
  if (field < 0) return -1;
  return m_doc.RenameColumn(field, caption) ? 0 : -1;
}

std::string EventGridBinding::NewColumnName() const {
  const CEventRecordDesc& schema = m_doc.Events().Schema();
  std::string name = "New Column";
  // Tries "New Column", "New Column 2", "New Column 3" and so on, and stops at the first name the
  // schema lacks, so a gap left by an erased column is used again.
  for (int n = 2; schema[name.c_str()] != nullptr; ++n) name = "New Column " + std::to_string(n);
  return name;
}

long EventGridBinding::OnGridNewColumn(int position) {
  if (position < 0) return -1;
  const std::string name = NewColumnName();
  std::unique_ptr<CEventFieldDesc> field(CEventFieldDesc::Create(name.c_str(), 0));
  // The field joins the schema before the map is touched, so a refusal leaves the column places as
  // they were.
  if (!field || !m_doc.Events().Schema().Add(*field)) return -1;
  const int id = static_cast<int>(field->Uid());
  CColumnMap& columns = m_doc.ColumnMap();
  // Makes room at the position first. Were the new entry already in the map, it would be moved
  // along with the others.
  columns.rreindex(position, 1);
  CColumnMapColumn entry = kvn::shell::InitColumnMapColumn(id, name);
  entry.m_bMultiLine = 1;
  entry.m_nColumn = position;
  entry.m_fWidth = 150;
  columns[id] = entry;
  m_grid.SetLastAddedField(id);
  // Set before ResetColumns, so that the grid knows the new field while it rebuilds its columns.
  m_grid.ResetColumns();
  return position;
}

int EventGridBinding::OnGridColumnErased(int field) {
  CEventRecordDesc& schema = m_doc.Events().Schema();
  CColumnMap& columns = m_doc.ColumnMap();
  auto it = schema.Find(static_cast<std::uint32_t>(field));
  auto column = columns.find(field);
  // Both must be there before anything changes.
  if (field < 0 || it == schema.End() || column == columns.end()) return -1;
  schema.Erase(it);
  // The place is read before the entry is erased, since it is needed to close the gap. A column
  // without a place leaves no gap.
  const int place = column->second.m_nColumn;
  if (place != CColumnMapColumn::kNoPlace) columns.rreindex(place, -1);
  columns.erase(field);
  return 0;
}

int EventGridBinding::OnGridColumnHidden(int field) {
  const CEventRecordDesc& schema = m_doc.Events().Schema();
  CColumnMap& columns = m_doc.ColumnMap();
  auto column = columns.find(field);
  if (field < 0 || schema.Find(static_cast<std::uint32_t>(field)) == schema.End() || column == columns.end()) return -1;
  const int place = column->second.m_nColumn;
  // Remembers where the column stood by way of its left neighbour. This has to happen before the
  // renumbering below, while place - 1 still means that neighbour.
  column->second.m_nAfter = columns.GetAfter(columns.GetPropertyFromColNum(place - 1));
  if (place != CColumnMapColumn::kNoPlace) columns.rreindex(place, -1);
  column->second.m_bShown = 0;
  // Written after the renumbering, so that the hidden column is not moved with the others.
  column->second.m_nColumn = -1;
  return 0;
}

int EventGridBinding::OnGridColumnShownBefore(int field, int beforeField) {
  const CEventRecordDesc& schema = m_doc.Events().Schema();
  CColumnMap& columns = m_doc.ColumnMap();
  auto shown = columns.find(field);
  auto before = columns.find(beforeField);
  if (field < 0 || beforeField < 0 || schema.Find(static_cast<std::uint32_t>(field)) == schema.End() ||
      schema.Find(static_cast<std::uint32_t>(beforeField)) == schema.End() || shown == columns.end() ||
      before == columns.end())
    return -1;
  columns.rreindex(before->second.m_nColumn, 1);
  shown->second.m_bShown = 1;
  // The place of the other column is read again after the shift: if it stood at 4 it is now at 5,
  // and the shown column takes the free 4.
  shown->second.m_nColumn = before->second.m_nColumn - 1;
  return 0;
}

int EventGridBinding::OnGridColumnShownAfter(int field, int afterField) {
  const CEventRecordDesc& schema = m_doc.Events().Schema();
  CColumnMap& columns = m_doc.ColumnMap();
  if (field < 0 || schema.Find(static_cast<std::uint32_t>(field)) == schema.End()) return -1;
  int where = columns.GetWhere(afterField);
  // When the wanted neighbour has no place above 0, the column goes after the attachments column
  // instead. If that has none either, the call fails before changing anything.
  if (where <= 0) where = columns.GetWhere(kFieldAttachments);
  auto shown = columns.find(field);
  if (shown == columns.end() || where <= 0) return -1;
  columns.rreindex(where + 1, 1);
  shown->second.m_bShown = 1;
  // With the neighbour at 3, the columns from 4 on move up by one and this one takes 4. The
  // remembered neighbour is then cleared, as the column has a place again.
  shown->second.m_nColumn = where + 1;
  shown->second.m_nAfter = -1;
  return 0;
}

}  // namespace kvn::editing
