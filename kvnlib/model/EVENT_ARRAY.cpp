/*
 * Keeps a document's events in step with the charts, categories and schema they depend on, and
 * reports row changes to the attached log. The usual insertions bind an event to this list's
 * schema, give it graphic event sets for the list's charts and make its category sure; BeginAppend
 * and EndAppend split this work around the caller's filling. Selection, dirty and import marks
 * change without a report, while changes to the shown check are told as field changes.
 */
#include "kvnlib/model/EVENT_ARRAY.h"

#include <strings.h>

#include <algorithm>
#include <memory>
#include <utility>

#include "kvnlib/model/ChartEngine.h"

// Serves as the base array's copy function. With either pointer null nothing is assigned and null
// is returned. The destination must already hold a constructed event, since this assigns to it.
const void* Copy(const void* destination, const void* source) {
  auto* to = static_cast<cEVENT*>(const_cast<void*>(destination));
  const auto* from = static_cast<const cEVENT*>(source);
  if (to == nullptr || from == nullptr) return nullptr;
  *to = *from;
  return to;
}

EVENT_ARRAY::EVENT_ARRAY(long hint, long count)
    : ARRAY<cEVENT>(&::Copy, static_cast<int>(hint), static_cast<int>(count), false),
      cKVNobject(KvnTypes::KVN_EVENT_ARRAY, true),
      m_charts(this) {
  BuildDefaultRecordDesc();
}

EVENT_ARRAY::~EVENT_ARRAY() {
  // The events go first: they are bound to the schema and carry one set
  // per chart. Nobody is told any more.
  SetChangeLog(nullptr);
  // The log is detached by now, but destroy(), which Clear calls, still notifies the clear
  // listeners.
  Clear();
}

void EVENT_ARRAY::SetChangeLog(kvn::model::ModelChangeLog* log) {
  m_log = log;
  m_charts.SetChangeLog(log);
  m_categories.SetChangeLog(log);
  m_schema.SetChangeLog(log);
}

void EVENT_ARRAY::RowsChanged(long first, long count, std::vector<std::uint32_t> fields) {
  if (m_log) m_log->RowsChanged(first, count, std::move(fields));
}

std::vector<std::uint32_t> EVENT_ARRAY::ChangedFields(const cEVENT& before, const cEVENT& after) {
  std::vector<std::uint32_t> fields;
  auto compare = [&](std::uint32_t id) {
    if (before.Get(static_cast<int>(id)) != after.Get(static_cast<int>(id))) fields.push_back(id);
  };
  const CEventRecordDesc* schema = after.GetEventRecordDesc();
  if (schema) {
    for (std::uint32_t id : schema->FieldIds()) compare(id);
  } else {
    for (std::uint32_t id : {4u, 5u, 6u, 7u, 9u, 14u, 15u, 16u}) compare(id);
  }
  // What the schema need not name: the shown check, the attachments.
  if (before.GetUseable(0) != after.GetUseable(0)) fields.push_back(KvnTypes::EVENT_PROP_SHOWN);
  if (before.AttachmentCount() != after.AttachmentCount()) fields.push_back(KvnTypes::EVENT_PROP_ATTACHMENTS);
  if (fields.empty()) {
    // Something no field shows (a chart's graphic event, a mark): the row
    // is told as changed in no field it names.
    fields.push_back(KvnTypes::EVENT_PROP_GRID_POS);
  }
  // The schema may already name one of the fields added above, so a doubled id is folded: 9, 5, 5
  // becomes 5, 9.
  std::sort(fields.begin(), fields.end());
  fields.erase(std::unique(fields.begin(), fields.end()), fields.end());
  return fields;
}

void EVENT_ARRAY::BuildDefaultRecordDesc() {
  m_schema.Clear();
  static const struct {
    const char* name;
    std::uint32_t id;
  } kDefaults[] = {{"", 8},       {"", 13},        {"Event", 4}, {"Start", 14}, {"End", 15}, {"Duration", 16},
                   {"Category", 9}, {"Place", 5}, {"Notes", 6},  {"Source", 7}, {"ID", 19}};
  for (const auto& field : kDefaults) {
    std::unique_ptr<CEventFieldDesc> desc(CEventFieldDesc::Create(field.name, field.id));
    if (desc) m_schema.Add(*desc);
  }
}

void EVENT_ARRAY::destroy() {
  // Listeners are told while the events still exist, so that they can let go of their pointers.
  // The count is taken before the storage goes because the log is told afterwards.
  m_clearListeners->Notify();
  const long n = Length();
  ARRAY<cEVENT>::destroy();
  if (m_log) m_log->RowsRemoved(0, n);
}

void EVENT_ARRAY::Clear() {
  destroy();
  m_charts.Clear();
  // Going from the last down keeps the positions still to be visited valid as the list shrinks.
  for (int i = m_categories.Length() - 1; i >= 0; --i) m_categories.RemoveCategory(i);
  m_seenCategories.clear();
}

const EVENT_ARRAY& EVENT_ARRAY::copy(const EVENT_ARRAY& other) {
  if (&other == this) return *this;
  Clear();
  ARRAY<cEVENT>::operator=(other);
  if (m_log) m_log->RowsInserted(0, Length());
  cKVNobject::operator=(other);
  m_categories.Copy(other.m_categories);
  for (int i = 0; i < Length(); ++i) {
    cEVENT& event = (*this)[i];
    // The copied events must not stay bound to the other list's schema, which may be destroyed
    // before this list.
    event.RebindFields(&m_schema);
    SetCategory(event, other[i].Get(KvnTypes::EVENT_PROP_CATEGORY, 0).c_str());
    event.DropGraphicEventSets();
  }
  m_charts.copy(other.m_charts);
  return *this;
}

long EVENT_ARRAY::Insert(const cEVENT& event, long index) {
  cEVENT working(&m_schema, event, m_charts);
  // A negative index becomes -1, and a large one is capped before the cast to int: where long has
  // 64 bits, 4294967296 would otherwise turn into 0 and insert at the front.
  int at = Insert_Low(&working, index < 0 ? -1 : static_cast<int>(std::min<long>(index, 2147483647L)));
  if (at < 0) return at;
  if (m_log) m_log->RowsInserted(at, 1);
  cEVENT& stored = (*this)[at];
  MakeCategorySure(stored);
  return at;
}

long EVENT_ARRAY::InsertInPlace(const cEVENT& event) {
  cEVENT working(&m_schema, event, m_charts);
  int at = ARRAY<cEVENT>::InsertInPlace(working);
  if (at < 0) return at;
  if (m_log) m_log->RowsInserted(at, 1);
  cEVENT& stored = (*this)[at];
  MakeCategorySure(stored);
  return at;
}

long EVENT_ARRAY::Insert(cEVENT&& event, long index) {
  // The row is opened first and filled in place, so no second event is built. The given event
  // keeps its contents if no row could be made.
  const int at = InsertNULL(index < 0 ? -1 : static_cast<int>(std::min<long>(index, 2147483647L)), 1);
  if (at < 0) return at;
  if (m_log) m_log->RowsInserted(at, 1);
  cEVENT& stored = (*this)[at];
  stored.TakeFrom(&m_schema, event, m_charts);
  MakeCategorySure(stored);
  return at;
}

long EVENT_ARRAY::AppendAsIs(const cEVENT& event) {
  const int at = ARRAY<cEVENT>::Insert(event, -1);
  if (at >= 0 && m_log) m_log->RowsInserted(at, 1);
  return at;
}

long EVENT_ARRAY::InsertInPlace(cEVENT&& event) {
  // After every event that compares equal, as the copying insertion puts it.
  return Insert(std::move(event), GetCompareFunction() ? FindLower(event) + 1 : -1);
}

void EVENT_ARRAY::TakeEvents(EVENT_ARRAY& other) {
  if (&other == this || other.Length() == 0) return;
  if (Length() != 0) {
    Reserve(other.Length());
    for (cEVENT& event : other) Insert(std::move(event), -1);
    // The moves leave emptied rows behind in other; destroy() removes them and tells its listeners
    // and log.
    other.destroy();
    return;
  }
  // The move assignment below can replace these functions with those of other, so this list's own
  // are saved and put back. The length of other is likewise read before the move, for its log.
  const CompareFunction compare = GetCompareFunction();
  const CopyFunction copyFunction = GetCopyFunction();
  const long taken = other.Length();
  ARRAY<cEVENT>::operator=(std::move(static_cast<ARRAY<cEVENT>&>(other)));
  if (other.m_log) other.m_log->RowsRemoved(0, taken);
  if (m_log) m_log->RowsInserted(0, Length());
  SetCompareFunction(compare);
  SetCopyFunction(copyFunction);
  // The events arrive with the other list's schema and charts, so each is bound again, gets sets
  // for this list's charts and has its category made sure here.
  for (cEVENT& event : *this) {
    event.RebindFields(&m_schema);
    event.ResetGraphicEventSets(m_charts);
    MakeCategorySure(event);
  }
}

// The new row counts in Length() at once, but the log hears of it only in EndAppend. EndAppend and
// DropAppended both act on the last row, so no other event may be added or removed before one of
// them is called.
cEVENT* EVENT_ARRAY::BeginAppend() {
  if (GetCompareFunction()) return nullptr;
  const int at = InsertNULL(-1, 1);
  if (at < 0) return nullptr;
  cEVENT& event = (*this)[at];
  event.Renew(&m_schema);
  return &event;
}

long EVENT_ARRAY::EndAppend() {
  if (Length() == 0) return -1;
  const int at = Length() - 1;
  cEVENT& stored = (*this)[at];
  stored.ResetGraphicEventSets(m_charts);
  MakeCategorySure(stored);
  stored.DropDateInterpretations();
  if (m_log) m_log->RowsInserted(at, 1);
  return at;
}

void EVENT_ARRAY::DropAppended() {
  // No report is needed, since BeginAppend did not tell the log of this row.
  if (Length() > 0) ARRAY<cEVENT>::Remove(Length() - 1);
}

bool EVENT_ARRAY::Reserve(long n) {
  if (n <= 0) return true;
  return EnsureRoom(n);
}

long EVENT_ARRAY::Remove(long index) {
  if (index < 0 || index >= Length()) return -1;
  cEVENT& event = (*this)[static_cast<int>(index)];
  // Must come before the removal: after it, the reference no longer names this event.
  for (int i = 0; i < event.GraphicEventSetCount(); ++i) event.GetGraphicEventSet(i)->Clear();
  ARRAY<cEVENT>::Remove(static_cast<int>(index));
  if (m_log) m_log->RowsRemoved(index, 1);
  return index;
}

void EVENT_ARRAY::RemoveMarked(const std::vector<char>& drop) {
  const int n = Length();
  // A drop shorter than the list is refused as a whole, with nothing removed; entries beyond the
  // list's length are ignored.
  if (static_cast<int>(drop.size()) < n) return;
  for (int i = 0; i < n; ++i) {
    if (!drop[static_cast<std::size_t>(i)]) continue;
    cEVENT& event = (*this)[i];
    for (int s = 0; s < event.GraphicEventSetCount(); ++s) event.GetGraphicEventSet(s)->Clear();
  }
  Filter([&drop](ARRAY<cEVENT>&, int i, void*) { return drop[static_cast<std::size_t>(i)] ? 0 : 1; }, nullptr,
         *this);
  if (!m_log) return;
  // Told from the last down, so that each range is in the numbering the
  // ones before it leave.
  for (int i = n - 1; i >= 0;) {
    if (!drop[static_cast<std::size_t>(i)]) {
      --i;
      continue;
    }
    // The entries of drop still follow the numbering before the removal. With 1, 0, 1, 1, 0, 1 the
    // reports are (5, 1), (2, 2) and (0, 1), as first row and count.
    int first = i;
    while (first > 0 && drop[static_cast<std::size_t>(first - 1)]) --first;
    m_log->RowsRemoved(first, i - first + 1);
    i = first - 1;
  }
}

// ---------------------------------------------------------------- selection

void EVENT_ARRAY::SetSelection(ARRAY<int>& indices) {
  // Adds to the present selection; call ResetSelection first to replace it. Indices out of range
  // are passed over.
  for (int i = 0; i < indices.Length(); ++i)
    if (indices[i] >= 0 && indices[i] < Length()) (*this)[indices[i]].SetSelected(true);
}

void EVENT_ARRAY::ResetSelection() { SetAllSelected(false); }

void EVENT_ARRAY::SetAllSelected(bool on) {
  for (cEVENT& event : *this) event.SetSelected(on);
}

// A null out only counts, which is how GetNumSelected uses it.
long EVENT_ARRAY::GetSelection(ARRAY<int>* out) const {
  if (out) out->Clear();
  long n = 0;
  for (int i = 0; i < Length(); ++i) {
    if (!(*this)[i].IsSelected()) continue;
    if (out) out->Insert(i, -1);
    ++n;
  }
  return n;
}

long EVENT_ARRAY::GetNumSelected() const { return GetSelection(nullptr); }

void EVENT_ARRAY::SetChecked(ARRAY<long>& indices, EV_USEABLE value) {
  for (int i = 0; i < indices.Length(); ++i) {
    if (indices[i] < 0 || indices[i] >= Length()) continue;
    cEVENT& event = (*this)[static_cast<int>(indices[i])];
    // Rows that already have the value cause no report, unlike in SetAllChecked, which tells the
    // whole range in one.
    if (event.GetUseable(0) == value) continue;
    event.SetUseable(value);
    RowsChanged(indices[i], 1, {KvnTypes::EVENT_PROP_SHOWN});
  }
}

void EVENT_ARRAY::ResetChecked() { SetAllChecked(EV_NOT_USEABLE); }

void EVENT_ARRAY::SetAllChecked(EV_USEABLE value) {
  for (cEVENT& event : *this) event.SetUseable(value);
  RowsChanged(0, Length(), {KvnTypes::EVENT_PROP_SHOWN});
}

void EVENT_ARRAY::SetCheckedBySelection(EV_USEABLE value) {
  for (int i = 0; i < Length(); ++i) {
    cEVENT& event = (*this)[i];
    if (!event.IsSelected() || event.GetUseable(0) == value) continue;
    event.SetUseable(value);
    RowsChanged(i, 1, {KvnTypes::EVENT_PROP_SHOWN});
  }
}

long EVENT_ARRAY::GetChecked(ARRAY<long>* out, int chart) const {
  if (out) out->Clear();
  long n = 0;
  for (int i = 0; i < Length(); ++i) {
    if (!(*this)[i].IsUseable(chart)) continue;
    if (out) out->Insert(static_cast<long>(i), -1);
    ++n;
  }
  return n;
}

long EVENT_ARRAY::GetSelectedAndChecked(ARRAY<long>* out, int chart) const {
  if (out) out->Clear();
  long n = 0;
  for (int i = 0; i < Length(); ++i) {
    const cEVENT& event = (*this)[i];
    if (!event.IsSelected() && !event.IsUseable(chart)) continue;
    if (out) out->Insert(static_cast<long>(i), -1);
    ++n;
  }
  return n;
}

// With a mixed selection both this and SelectedUnchecked are true; with nothing selected both are
// false.
bool EVENT_ARRAY::SelectedChecked() const {
  for (const cEVENT& event : *this)
    if (event.IsSelected() && event.IsUseable(0)) return true;
  return false;
}

bool EVENT_ARRAY::SelectedUnchecked() const {
  for (const cEVENT& event : *this)
    if (event.IsSelected() && !event.IsUseable(0)) return true;
  return false;
}

// ---------------------------------------------------------------- marks

void EVENT_ARRAY::SetSelectedDirty() {
  for (cEVENT& event : *this)
    if (event.IsSelected()) event.SetDirty(true);
}

void EVENT_ARRAY::SetAllDirty(bool dirty) {
  for (cEVENT& event : *this) event.SetDirty(dirty);
}

void EVENT_ARRAY::ClearDirty() { SetAllDirty(false); }

bool EVENT_ARRAY::IsAnyDirty() const {
  for (const cEVENT& event : *this)
    if (event.IsDirty()) return true;
  return false;
}

void EVENT_ARRAY::ClearImported() {
  for (cEVENT& event : *this) {
    if (!event.IsImported()) continue;
    event.SetImported(false);
    // Only the import highlight is taken off; another value stays.
    if (event.GetHighlight() == cEVENT::kImportHighlight) event.SetHighlight(0);
  }
}

// ---------------------------------------------------------------- dates

CFuzzyDateTime EVENT_ARRAY::FindLowDate() const {
  const cEVENT* best = nullptr;
  for (const cEVENT& event : *this) {
    if (!event.IsUseable(0)) continue;
    if (best == nullptr || event.start_date() < best->start_date()) best = &event;
  }
  if (best == nullptr) return CFuzzyDateTime();
  return CFuzzyDateTime(&best->start_date(), nullptr);
}

CFuzzyDateTime EVENT_ARRAY::FindHighDate() const {
  const cEVENT* best = nullptr;
  for (const cEVENT& event : *this) {
    if (!event.IsUseable(0)) continue;
    if (best == nullptr || event.end_date() > best->end_date()) best = &event;
  }
  if (best == nullptr) return CFuzzyDateTime();
  return CFuzzyDateTime(&best->end_date(), nullptr);
}

// One step of the scan in find_lo_event: row i replaces the candidate only if it has a date and
// compares lesser.
int EVENT_ARRAY::LowerEventIndex(int i, int candidate) {
  const cEVENT& event = (*this)[i];
  return event.HasDate() && event.IsLesserDate((*this)[candidate]) ? i : candidate;
}

int EVENT_ARRAY::GreaterEventIndex(int i, int candidate) {
  const cEVENT& event = (*this)[i];
  return event.HasDate() && event.IsGreaterDate((*this)[candidate]) ? i : candidate;
}

cEVENT* EVENT_ARRAY::find_lo_event() {
  if (Length() == 0) return nullptr;
  // Row 0 starts as the candidate with or without a date, so a list with no dates answers its
  // first event.
  int candidate = 0;
  for (int i = 1; i < Length(); ++i) candidate = LowerEventIndex(i, candidate);
  return &(*this)[candidate];
}

cEVENT* EVENT_ARRAY::find_hi_event() {
  if (Length() == 0) return nullptr;
  int candidate = 0;
  for (int i = 1; i < Length(); ++i) candidate = GreaterEventIndex(i, candidate);
  return &(*this)[candidate];
}

DATETIME_UNIT_TYPES EVENT_ARRAY::Precision() const {
  // A greater unit value counts as finer. Only the low values of the user dates are looked at, for
  // events shown or not, and an empty list answers DTU_NONE.
  DATETIME_UNIT_TYPES finest = DTU_NONE;
  for (const cEVENT& event : *this) {
    DATETIME_UNIT_TYPES s = event.user_start_date().GetLowValue().GetPrecision();
    DATETIME_UNIT_TYPES e = event.user_end_date().GetLowValue().GetPrecision();
    if (s > finest) finest = s;
    if (e > finest) finest = e;
  }
  return finest;
}

bool EVENT_ARRAY::IsEmpty(int id) const {
  for (const cEVENT& event : *this)
    if (!event.IsEmpty(id)) return false;
  return true;
}

// The pointers lead into the events' own attachment arrays, so they are good only while those
// events and their attachments stay in place.
int EVENT_ARRAY::GetAttachments(ARRAY<const CAttachment*>& out) const {
  out.destroy();
  for (const cEVENT& event : *this)
    for (int i = 0; i < event.Attachments().Length(); ++i) out.Insert(&event.Attachments()[i], -1);
  return out.Length();
}
