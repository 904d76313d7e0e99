// The document's requests on events, fields, columns and categories, and
// the import of event files.
#include <algorithm>
#include <functional>
#include <memory>

#include "kvnlib/charts/CReportEngine.h"
#include "kvnlib/exchange/EventImporter.h"
#include "kvnlib/exchange/ImportReport.h"
#include "kvnlib/exchange/ImportedList.h"
#include "kvnpro/shell/AppFolders.h"
#include "kvnpro/shell/CVelmarDoc.h"

namespace kvn::shell {

namespace {

// Removes the rows (any order) with no record and no word to anyone: what a
// request added and could not journal goes again.
void DropRows(EVENT_ARRAY& events, std::vector<long> rows) {
  cKVNobjectDisableJournal quiet;
  std::sort(rows.begin(), rows.end(), std::greater<long>());
  for (long row : rows) events.Remove(row);
}

// Marks for the step and clears again the engines of the charts listed.
void MarkEngines(CChartStack& charts, const std::vector<int>& listed, bool layout, bool on) {
  for (int i : listed) {
    CReportEngine* engine = charts[i].GetActiveChart();
    if (!engine) continue;
    if (!on) {
      engine->ClearDirty();
      engine->SetDirty(false);
    } else if (layout) {
      engine->SetLayoutStateDirty();
    } else {
      engine->SetDirty(true);
    }
  }
}

}  // namespace

// ---- events ----

long CVelmarDoc::AddEvent(const cEVENT& event) {
  long index = -1;
  const bool ok = Request(DocumentChange::EventAdded, [&] {
    EVENT_ARRAY& events = m_parts.events;
    index = events.Insert(event, -1);
    if (index < 0) return false;
    cEVENT& added = events[static_cast<int>(index)];
    for (int chart = 0; chart < events.Charts().Length(); ++chart) added.SetUseable(chart, EV_IS_USEABLE);
    added.SetAutoArrange(true, 0);
    if (!event.IsJournalingSuppressed() && !JournalRows({index}, JOURNAL_OPERATIONS::Add)) {
      DropRows(events, {index});
      return false;
    }
    // The event that was given learns where it went.
    const_cast<cEVENT&>(event).SetGridPos(static_cast<int>(index));
    m_requestIndices = {index};
    return true;
  });
  return ok ? index : -1;
}

bool CVelmarDoc::AddEvents(const std::vector<cEVENT>& list) {
  if (list.empty()) return true;
  return Request(DocumentChange::EventAdded, [&] {
    EVENT_ARRAY& events = m_parts.events;
    std::vector<long> rows;
    rows.reserve(list.size());
    events.Reserve(static_cast<long>(list.size()));
    for (const cEVENT& event : list) {
      const long index = events.Insert(event, -1);
      if (index < 0) {
        DropRows(events, rows);
        return false;
      }
      cEVENT& added = events[static_cast<int>(index)];
      for (int chart = 0; chart < events.Charts().Length(); ++chart) added.SetUseable(chart, EV_IS_USEABLE);
      added.SetAutoArrange(true, 0);
      rows.push_back(index);
    }
    if (!JournalRows(rows, JOURNAL_OPERATIONS::Add)) {
      DropRows(events, rows);
      return false;
    }
    m_requestIndices = rows;
    return true;
  });
}

bool CVelmarDoc::DeleteEvents(std::vector<long> indices) {
  EVENT_ARRAY& events = m_parts.events;
  std::sort(indices.begin(), indices.end(), std::greater<long>());
  indices.erase(std::unique(indices.begin(), indices.end()), indices.end());
  indices.erase(std::remove_if(indices.begin(), indices.end(), [&](long i) { return i < 0 || i >= events.Length(); }),
                indices.end());
  if (indices.empty()) return false;
  return Request(DocumentChange::EventsDeleted, [&] {
    // Recorded before they go: the record holds the events themselves.
    if (!events[static_cast<int>(indices.front())].IsJournalingSuppressed() &&
        !JournalRows(indices, JOURNAL_OPERATIONS::Delete))
      return false;
    for (long i : indices) events.Remove(i);
    m_requestIndices = indices;
    return true;
  });
}

bool CVelmarDoc::DeleteEmptyEvents() {
  std::vector<long> empty;
  for (int i = 0; i < m_parts.events.Length(); ++i) {
    if (m_parts.events[i].IsEmpty()) empty.push_back(i);
  }
  if (empty.empty()) return true;
  return DeleteEvents(std::move(empty));
}

bool CVelmarDoc::UpdateEventBody(const cEVENT& value, long index) {
  EVENT_ARRAY& events = m_parts.events;
  if (index < 0 || index >= events.Length()) return false;
  cEVENT& stored = events[static_cast<int>(index)];
  const bool datesChanged = value.start_date() != stored.start_date() || value.end_date() != stored.end_date();
  const std::string category = value.GetCategory().GetName();
  const bool categoryChanged = value.GetCategory() != stored.GetCategory();
  const std::string previousCategory = stored.GetCategory().GetName();
  if (!category.empty() && !events.GetCategoryID(category.c_str()).IsValid() &&
      !events.AddCategory(category.c_str()))
    return false;
  const bool journal = !value.IsJournalingSuppressed() && cKVNobject::IsJournalOpen();
  CChartStack& charts = events.Charts();
  // The charts whose axis the new dates leave lay out afresh: what their
  // next layout takes over from them (settings, axes, placed objects) goes
  // into the step, not their graphic events, which the layout after an
  // undo makes again. A new category changes every chart's colours.
  std::vector<int> affected, withEngine;
  for (int i = 0; i < charts.Length(); ++i) {
    CReportEngine* engine = charts[i].GetActiveChart();
    if (!engine) continue;
    withEngine.push_back(i);
    if (datesChanged && IsEventOutsideChartRange(*engine, value)) affected.push_back(i);
  }
  const std::vector<int>& inStep = categoryChanged ? withEngine : affected;
  const std::vector<std::uint32_t> fields = EVENT_ARRAY::ChangedFields(stored, value);
  if (journal) {
    if (!JournalRows({index}, JOURNAL_OPERATIONS::ChangeBefore)) return false;
    if (!inStep.empty()) {
      MarkEngines(charts, inStep, false, true);
      MarkEngines(charts, affected, true, true);
      const bool written = charts.jwrite(JOURNAL_OPERATIONS::ChangeBefore);
      if (!written) {
        MarkEngines(charts, inStep, false, false);
        return false;
      }
    }
  }
  stored.copyEventData(value);
  if (categoryChanged) {
    // Each chart's table follows the categories, and the event takes its
    // new category's colour unless it was recoloured by hand.
    for (int i : withEngine) {
      CReportEngine* engine = charts[i].GetActiveChart();
      engine->RefreshCategories(events.Categories());
      if (engine->GetID() != KvnTypes::KVN_RT_CHRONOLOGY) engine->ResetCategoryFill(&stored, previousCategory);
    }
  }
  stored.ResetUseabilityFlags();
  bool written = true;
  if (journal) {
    written = JournalRows({index}, JOURNAL_OPERATIONS::ChangeAfter);
    if (written && !inStep.empty()) written = charts.jwrite(JOURNAL_OPERATIONS::ChangeAfter);
    MarkEngines(charts, inStep, false, false);
  }
  events.RowsChanged(index, 1, fields);
  for (int i : inStep) m_log.ChartSettingsChanged(i);
  return written;
}

bool CVelmarDoc::UpdateEvent(const cEVENT& value, long index, bool notify) {
  if (index < 0 || index >= m_parts.events.Length()) return false;
  return Request(notify ? DocumentChange::EventChanged : DocumentChange::EventsChanged, [&] {
    m_requestIndices = {index};
    return UpdateEventBody(value, index);
  });
}

bool IsEventOutsideChartRange(const CReportEngine& engine, const cEVENT& event) {
  if (engine.GetUseable(event) == EV_NOT_USEABLE) return false;
  const tagBIGDATETIME axisStart = engine.GetMainAxis().GetStartDate();
  const tagBIGDATETIME axisEnd = engine.GetMainAxis().GetEndDate();
  const tagBIGDATETIME start = engine.IsUserStartDate() ? axisStart : event.start_date();
  const tagBIGDATETIME end = engine.IsUserEndDate() ? axisEnd : event.end_date();
  return start < axisStart || end > axisEnd;
}

bool CVelmarDoc::ReplaceEvent(const cEVENT& existing, const cEVENT& value) {
  for (int i = 0; i < m_parts.events.Length(); ++i) {
    if (&m_parts.events[i] == &existing) return UpdateEvent(value, i, false);
  }
  return false;
}

bool CVelmarDoc::SetEventField(long index, int field, const std::string& text) {
  EVENT_ARRAY& events = m_parts.events;
  if (index < 0 || index >= events.Length()) return false;
  cEVENT value(events[static_cast<int>(index)]);
  if (!value.Set(field, text.c_str()) && KvnTypes::IsDateProperty(field)) return false;
  return UpdateEvent(value, index, true);
}

namespace {

// The checks of every event (or of the selected ones) as one step: the
// events' images before and after.
bool CheckEvents(EVENT_ARRAY& events, bool selectedOnly, EV_USEABLE value,
                 const std::function<bool(const std::vector<long>&, JOURNAL_OPERATIONS)>& journal) {
  std::vector<long> rows;
  for (int i = 0; i < events.Length(); ++i) {
    const cEVENT& event = events[i];
    if ((!selectedOnly || event.IsSelected()) && event.GetUseable(0) != value) rows.push_back(i);
  }
  if (rows.empty()) return true;
  if (!journal(rows, JOURNAL_OPERATIONS::ChangeBefore)) return false;
  if (selectedOnly)
    events.SetCheckedBySelection(value);
  else
    events.SetAllChecked(value);
  return journal(rows, JOURNAL_OPERATIONS::ChangeAfter);
}

}  // namespace

bool CVelmarDoc::SetAllEventsChecked(EV_USEABLE value) {
  if (m_parts.events.Length() == 0) return true;
  return Request(DocumentChange::Refresh, [&] {
    return CheckEvents(m_parts.events, false, value,
                       [this](const std::vector<long>& rows, JOURNAL_OPERATIONS op) { return JournalRows(rows, op); });
  });
}

bool CVelmarDoc::SetSelectedEventsChecked(EV_USEABLE value) {
  if (m_parts.events.Length() == 0) return true;
  return Request(DocumentChange::Refresh, [&] {
    return CheckEvents(m_parts.events, true, value,
                       [this](const std::vector<long>& rows, JOURNAL_OPERATIONS op) { return JournalRows(rows, op); });
  });
}

bool CVelmarDoc::HasDatedEvents() const {
  for (int i = 0; i < m_parts.events.Length(); ++i) {
    const cEVENT& e = m_parts.events[i];
    if (!e.user_start_date().IsWhollyEmpty() || !e.user_end_date().IsWhollyEmpty()) return true;
  }
  return false;
}

// ---- fields and columns ----

namespace {

// The images of the column map and of the schema (the event list's record
// without events), before or after a change of fields or columns.
bool JournalFieldsAndColumns(CColumnMap& columns, EVENT_ARRAY& events, JOURNAL_OPERATIONS op, bool withSchema) {
  if (!cKVNobject::IsJournalOpen()) return true;
  if (!columns.jwrite(op)) return false;
  return !withSchema || events.jwrite(op, std::vector<long>());
}

// The next place after every placed column.
int NextColumnPlace(const CColumnMap& columns) {
  int next = 0;
  for (const auto& [id, column] : columns) {
    if (column.m_nColumn != CColumnMapColumn::kNoPlace) next = std::max(next, column.m_nColumn + 1);
  }
  return next;
}

}  // namespace

bool CVelmarDoc::RenameColumn(int id, const std::string& name) {
  auto column = m_parts.columns.find(id);
  CEventFieldDesc* field = m_parts.events.Schema()[static_cast<std::uint32_t>(id)];
  if (column == m_parts.columns.end() && field == nullptr) return false;
  return Request(DocumentChange::FieldsChanged, [&] {
    CColumnMap& columns = m_parts.columns;
    EVENT_ARRAY& events = m_parts.events;
    if (!JournalFieldsAndColumns(columns, events, JOURNAL_OPERATIONS::ChangeBefore, field != nullptr)) return false;
    if (column != columns.end() && column->second.m_strName != name) {
      column->second.m_strName = name;
      m_log.ColumnsChanged();
    }
    if (field && field->GetName() != name) events.Schema().UpdateName(field, name.c_str());
    return JournalFieldsAndColumns(columns, events, JOURNAL_OPERATIONS::ChangeAfter, field != nullptr);
  });
}

std::uint32_t CVelmarDoc::AddField(const std::string& name) {
  CEventRecordDesc& schema = m_parts.events.Schema();
  if (name.empty() || schema[name.c_str()] != nullptr) return 0;
  // The next id after every field's, so that the same document always
  // numbers its fields alike.
  std::uint32_t id = KvnTypes::EVENT_PROP_FIRST_USER;
  for (std::uint32_t used : schema.FieldIds()) id = std::max(id, used + 1);
  const bool ok = Request(DocumentChange::FieldsChanged, [&] {
    CColumnMap& columns = m_parts.columns;
    EVENT_ARRAY& events = m_parts.events;
    if (!JournalFieldsAndColumns(columns, events, JOURNAL_OPERATIONS::ChangeBefore, true)) return false;
    std::unique_ptr<CEventFieldDesc> field(CEventFieldDesc::Create(name.c_str(), id));
    if (!field || !events.Schema().Add(*field)) return false;
    CColumnMapColumn& column = columns[static_cast<int>(id)];
    column.m_nProperty = static_cast<int>(id);
    column.m_strName = name;
    column.m_nColumn = NextColumnPlace(columns);
    column.m_bShown = 1;
    column.m_bSizable = 1;
    column.m_fScreenFraction = 0.1f;
    m_log.ColumnsChanged();
    return JournalFieldsAndColumns(columns, events, JOURNAL_OPERATIONS::ChangeAfter, true);
  });
  return ok ? id : 0;
}

bool CVelmarDoc::RemoveField(std::uint32_t id) {
  EVENT_ARRAY& events = m_parts.events;
  if (id < KvnTypes::EVENT_PROP_FIRST_USER || events.Schema()[id] == nullptr) return false;
  return Request(DocumentChange::FieldsChanged, [&] {
    CColumnMap& columns = m_parts.columns;
    // The events that hold a value of the field go into the step with it,
    // so that undoing the removal gives their values back.
    std::vector<long> holding;
    for (int i = 0; i < events.Length(); ++i)
      if (!events[i].IsEmpty(static_cast<int>(id))) holding.push_back(i);
    if (cKVNobject::IsJournalOpen() &&
        (!columns.jwrite(JOURNAL_OPERATIONS::ChangeBefore) || !JournalRows(holding, JOURNAL_OPERATIONS::ChangeBefore) ||
         (holding.empty() && !events.jwrite(JOURNAL_OPERATIONS::ChangeBefore, std::vector<long>()))))
      return false;
    CEventRecordDesc::Iterator it = events.Schema().Find(id);
    if (!events.Schema().Erase(it)) return false;
    auto column = columns.find(static_cast<int>(id));
    if (column != columns.end()) {
      const int place = column->second.m_nColumn;
      columns.erase(column);
      if (place != CColumnMapColumn::kNoPlace) columns.rreindex(place + 1, -1);
      m_log.ColumnsChanged();
    }
    for (long row : holding) events.RowsChanged(row, 1, {id});
    if (!cKVNobject::IsJournalOpen()) return true;
    return columns.jwrite(JOURNAL_OPERATIONS::ChangeAfter) &&
           (holding.empty() ? events.jwrite(JOURNAL_OPERATIONS::ChangeAfter, std::vector<long>())
                            : JournalRows(holding, JOURNAL_OPERATIONS::ChangeAfter));
  });
}

bool CVelmarDoc::SetColumns(const CColumnMap& columns) {
  return Request(DocumentChange::FieldsChanged, [&] {
    CColumnMap& own = m_parts.columns;
    if (cKVNobject::IsJournalOpen() && !own.jwrite(JOURNAL_OPERATIONS::ChangeBefore)) return false;
    const std::int32_t width = own.m_nReferenceWidth;
    own = columns;
    own.m_nReferenceWidth = width;
    m_log.ColumnsChanged();
    return !cKVNobject::IsJournalOpen() || own.jwrite(JOURNAL_OPERATIONS::ChangeAfter);
  });
}

// ---- categories ----

bool CVelmarDoc::AddCategory(const std::string& name) {
  if (m_parts.events.GetCategoryID(name.c_str()).IsValid()) return false;
  return Request(DocumentChange::CategoriesChanged, [&] { return m_parts.events.AddCategory(name.c_str()); });
}

bool CVelmarDoc::RenameCategory(const std::string& from, const std::string& to) {
  CAttributeID<CCategory> id = m_parts.events.GetCategoryID(from.c_str());
  if (!id.IsValid() || to.empty()) return false;
  return Request(DocumentChange::CategoriesChanged, [&] { return m_parts.events.RenameCategory(id, to.c_str()); });
}

bool CVelmarDoc::DeleteCategory(const std::string& name) {
  CAttributeID<CCategory> id = m_parts.events.GetCategoryID(name.c_str());
  if (!id.IsValid()) return false;
  return Request(DocumentChange::CategoriesChanged, [&] {
    m_parts.events.DeleteCategory(id);
    return true;
  });
}

// ---- import ----

bool CVelmarDoc::ImportEventFile(const std::string& path, const std::vector<int>& columns) {
  ImportedList imported(path, GetImportErrorsPath());
  imported.TakeFields(m_parts.events.Schema());
  imported.Read(columns);
  return ApplyImport(imported);
}

bool CVelmarDoc::ApplyImport(ImportedList& imported) {
  EVENT_ARRAY& scratch = imported.Events();
  EventImporter& importer = imported.Importer();
  const bool read = imported.WasRead();
  const bool requested = Request(DocumentChange::Imported, [&] {
    EVENT_ARRAY& events = m_parts.events;
    CColumnMap& map = m_parts.columns;
    // The imported list is no part of the document: nothing it does belongs
    // in the undo step (it is not journaled).
    importer.filterDuplicates(&events, &scratch);
    // Fields the document lacks become fields and visible grid columns:
    // part of the step, so that undoing the import takes them away too.
    bool fieldsChange = false;
    for (auto it = scratch.Schema().Begin(); it != scratch.Schema().End() && !fieldsChange; ++it) {
      const std::uint32_t uid = (*it)->Uid();
      auto shown = map.find(static_cast<int>(uid));
      fieldsChange = events.Schema()[uid] == nullptr ||
                     (!scratch.IsEmpty(static_cast<int>(uid)) && shown != map.end() && !shown->second.isVisible() &&
                      uid != 19);
    }
    if (!fieldsChange && scratch.Length() == 0) return true;  // nothing to add: no step
    if (fieldsChange && !JournalFieldsAndColumns(map, events, JOURNAL_OPERATIONS::ChangeBefore, true)) return false;
    int nextColumn = NextColumnPlace(map);
    bool columnsChanged = false;
    for (auto it = scratch.Schema().Begin(); it != scratch.Schema().End(); ++it) {
      const std::uint32_t uid = (*it)->Uid();
      if (events.Schema()[uid] == nullptr) {
        events.Schema().Add(**it);
        CColumnMapColumn& column = map[static_cast<int>(uid)];
        column.m_nProperty = static_cast<int>(uid);
        column.m_strName = (*it)->GetName();
        column.m_nColumn = nextColumn++;
        column.m_bShown = 1;
        column.m_bSizable = 1;
        column.m_fScreenFraction = 0.1f;
        columnsChanged = true;
      } else if (!scratch.IsEmpty(static_cast<int>(uid))) {
        auto shown = map.find(static_cast<int>(uid));
        if (shown != map.end() && !shown->second.isVisible() && uid != 19) {
          shown->second.m_bShown = 1;
          if (shown->second.m_nColumn == CColumnMapColumn::kNoPlace) shown->second.m_nColumn = nextColumn++;
          columnsChanged = true;
        }
      }
    }
    if (columnsChanged) m_log.ColumnsChanged();
    if (fieldsChange && !JournalFieldsAndColumns(map, events, JOURNAL_OPERATIONS::ChangeAfter, true)) return false;
    // One record for the whole import keeps it one undo step and linear.
    // The imported events move into the document rather than being copied;
    // their graphic events are fresh, so they are shown and arranged
    // automatically without being made before a chart asks for them.
    const long first = events.Length();
    events.TakeEvents(scratch);
    std::vector<long> added;
    added.reserve(static_cast<std::size_t>(events.Length() - first));
    for (long index = first; index < events.Length(); ++index) {
      cEVENT& event = events[static_cast<int>(index)];
      for (int chart = 0; chart < events.Charts().Length(); ++chart) event.SetUseable(chart, EV_IS_USEABLE);
      event.SetImported(true);
      added.push_back(index);
    }
    // Written only now: the category records written while the events went
    // in must not list events that the addition record brings.
    if (!JournalRows(added, JOURNAL_OPERATIONS::Add)) {
      DropRows(events, added);
      return false;
    }
    m_requestIndices = std::move(added);
    return true;
  });
  importer.writeStatsToLogFile(GetImportLogPath().c_str(), scratch.Schema(), true);
  m_importRejections = DescribeRejections(importer);
  m_importOpenFailure = importer.openFailure();
  return requested && read;
}

}  // namespace kvn::shell
