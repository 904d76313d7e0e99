#include "kvnpro/editing/grid/EventGridFollower.h"

#include <algorithm>

#include "kvnlib/model/CColumnMap.h"
#include "kvnlib/model/EVENT_ARRAY.h"
#include "kvnlib/model/cEVENT.h"
#include "kvnpro/editing/grid/EventGridBinding.h"
#include "kvnpro/editing/grid/MyCug.h"
#include "kvnpro/shell/DocumentServices.h"

namespace kvn::editing {

using kvn::shell::DocumentChange;

EventGridFollower::EventGridFollower(kvn::shell::CVelmarDoc& doc, MyCug& grid, EventGridBinding& binding)
    : m_doc(doc), m_grid(grid), m_binding(binding) {}

void EventGridFollower::Load() {
  m_grid.setVisible(false);
  m_grid.DeleteAllRows();
  m_grid.SetNumberCols(0, false);
  m_grid.SetFirstDataColumn(m_doc.GetFileKind() == 2 ? 2 : 1);
  // The Event column is named as the document names its description, in
  // the wording the program is set to.
  // Naming the column is part of showing the document, not an edit: no
  // undo step, and the document stays as modified as it was.
  {
    cKVNobjectDisableJournal quiet;
    const bool modified = m_doc.IsModified();
    (void)m_doc.RenameColumn(kFieldTitle, kvn::shell::AdjustEventWording(m_doc.GetDescriptionColumnName(),
                                                                    kvn::shell::IsEventsAreTasks()));
    m_doc.SetModifiedFlag(modified);
  }
  EVENT_ARRAY& events = m_doc.Events();
  CColumnMap& columns = m_doc.ColumnMap();
  m_grid.SetColumnMap(&columns);
  m_grid.SetEventArray(&events);
  auto sorted = columns.find(columns.m_nSortProperty);
  if (sorted != columns.end()) {
    columns.m_nSortColumn = sorted->second.m_nColumn;
    columns.m_bNumericSort = sorted->second.isNumericColumn() ? 1 : 0;
  }
  m_grid.SetNumberCols(columns.num_visible(), false);
  m_grid.RenumberColumns();
  m_grid.SetAnchorColumn(m_grid.GetFirstDataColumn());
  m_grid.SetThemedCells(true);
  m_grid.EnableSorting(true);
  m_grid.SetupColumnCells();
  m_binding.Register();
  m_grid.SetCategoryChoices(m_binding.CategoryNames());
  m_grid.SetNumberRows(events.Length(), false);
  for (long i = 0; i < events.Length(); ++i) m_grid.SetRowTag(i, static_cast<std::int32_t>(i));
  m_grid.AddBlankRow();
  m_grid.MergeColumnMap(columns);
  m_grid.RefreshRowColors();
  if (m_grid.GetNumberCols() > 0) m_grid.GotoCell(std::min(m_grid.GetFirstDataColumn(), m_grid.GetNumberCols() - 1), 0);
  m_grid.RefreshAllRows();
  RefreshUseableColumn();
  if (events.Length() > 0) m_grid.GotoRow(0);
  m_grid.setVisible(true);
}

bool EventGridFollower::RowsMatchDocument() const {
  const long count = m_doc.Events().Length();
  std::vector<char> seen(static_cast<std::size_t>(count), 0);
  long bound = 0;
  for (long row = 0; row < m_grid.GetNumberRows(); ++row) {
    std::int32_t tag = 0;
    if (!m_grid.GetRowTag(row, tag) || tag < 0) continue;
    if (tag >= count || seen[static_cast<std::size_t>(tag)]) return false;
    seen[static_cast<std::size_t>(tag)] = 1;
    ++bound;
  }
  return bound == count;
}

void EventGridFollower::RefreshUseableColumn() {
  m_grid.RefreshCheckColumn();
  const EVENT_ARRAY& events = m_doc.Events();
  int all = events.Length() > 0 ? 1 : 0;
  for (int i = 0; i < events.Length() && all; ++i)
    if (events[i].GetUseable(0) == 0) all = 0;
  m_grid.SetHeadingCheck(all);
}

namespace {

bool OnlyRowTextsChanged(const DocumentChange& change) {
  using Kind = kvn::model::ModelChange::Kind;
  for (const kvn::model::ModelChange& c : change.changes) {
    if (c.kind != Kind::RowsChanged || c.ids.empty()) return false;
    for (std::uint32_t field : c.ids) {
      if (field == kFieldShown || field == kFieldStart || field == kFieldEnd || field == kFieldDuration) return false;
    }
  }
  return true;
}

}  // namespace

void EventGridFollower::FollowRows(const DocumentChange& change) {
  using Kind = kvn::model::ModelChange::Kind;
  const EVENT_ARRAY& events = m_doc.Events();
  bool structure = false;
  std::vector<long> changed;
  for (const kvn::model::ModelChange& c : change.changes) {
    if (c.kind == Kind::RowsInserted || c.kind == Kind::RowsRemoved) structure = true;
    if (c.kind == Kind::RowsChanged)
      for (long i = c.first; i < c.first + c.count; ++i) changed.push_back(i);
  }
  if (structure) {
    // Events appended at the end take the rows from the blank row on;
    // anything else is shown afresh.
    const kvn::model::ModelChange* only = nullptr;
    int inserts = 0;
    for (const kvn::model::ModelChange& c : change.changes) {
      if (c.kind == Kind::RowsRemoved) inserts = 2;
      if (c.kind == Kind::RowsInserted) {
        ++inserts;
        only = &c;
      }
    }
    if (inserts == 1 && only->first + only->count == events.Length()) {
      m_grid.AppendEventRows(only->first, only->count);
    }
    if (!RowsMatchDocument()) {
      Load();
      return;
    }
  }
  for (long i : changed) {
    const long row = m_grid.FindRowOfEvent(i);
    if (row >= 0) m_grid.RefreshRow(row, true);
  }
  // Texts typed into rows leave the category list and every check box as
  // they were: only the changed rows repaint. A change of the checks, of
  // dates (a chart's range decides a check's state), of categories, columns
  // or charts refreshes the list and the check column.
  if (structure || !OnlyRowTextsChanged(change)) {
    m_grid.SetCategoryChoices(m_binding.CategoryNames());
    RefreshUseableColumn();
  }
}

void EventGridFollower::Follow(const DocumentChange& change) {
  switch (change.hint) {
    case DocumentChange::NewDocument:
    case DocumentChange::Opened:
    case DocumentChange::Imported:
      Load();
      return;
    case DocumentChange::EventAdded: {
      // One event more: the heading box stays checked only while every
      // event is shown (no pass over them all for each event added).
      const EVENT_ARRAY& events = m_doc.Events();
      int heading = events.Length() == 1 ? 1 : m_grid.GetHeadingCheck();
      // Events appended together take the rows from the blank row on at
      // once; others are put in one by one.
      const std::vector<long>& added = change.indices;
      const bool appended = added.size() > 1 && added.back() == events.Length() - 1 &&
                            added.back() - added.front() + 1 == static_cast<long>(added.size()) &&
                            std::is_sorted(added.begin(), added.end());
      if (appended) m_grid.AppendEventRows(added.front(), static_cast<long>(added.size()));
      for (long index : added) {
        if (!appended) m_grid.InsertEventRow(false, index);
        if (index >= 0 && index < events.Length() && events[static_cast<int>(index)].GetUseable(0) == 0) heading = 0;
      }
      m_grid.RefreshCheckColumn();
      m_grid.SetHeadingCheck(heading);
      return;
    }
    case DocumentChange::EventChanged:
      for (long index : change.indices) m_grid.RefreshRow(m_grid.FindRowOfEvent(index), true);
      return;
    case DocumentChange::EventsDeleted:
      m_grid.RemoveEventRows(change.indices);
      m_grid.SetCategoryChoices(m_binding.CategoryNames());
      RefreshUseableColumn();
      return;
    case DocumentChange::Refresh:
      // A step of several requests (the grid's own commands among them)
      // tells its rows once, at its end.
      if (!change.undo && !change.redo && !change.changes.empty()) {
        FollowRows(change);
        return;
      }
      if ((change.undo || change.redo) && !RowsMatchDocument()) {
        Load();
        return;
      }
      if (change.undo || change.redo) m_grid.SetCategoryChoices(m_binding.CategoryNames());
      RefreshUseableColumn();
      return;
    case DocumentChange::Saved:
      m_grid.RefreshRowColors();
      RefreshUseableColumn();
      return;
    default:
      return;
  }
}

}  // namespace kvn::editing
