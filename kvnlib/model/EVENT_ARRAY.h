#pragma once
// The event list of one timeline document: the events by value, with the
// chart stack (which graphic event sets every event carries), the category
// list and the field schema that every event depends on.
//
// Invariants: every event has one graphic event set per chart, in chart
// order; the category every inserted event names exists in the category
// list; every event's field values are bound to the list's schema.
//
// The events are read through the list, and added, removed or changed as
// a whole only through its own functions (the array is a private base), so
// that every such change reaches the change log attached to the list
// (kvn::model::ModelChangeLog), with the changes of its schema, categories
// and chart stack, whether an edit or an undo step made it.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "kvnlib/foundation/ARRAY.h"
#include "kvnlib/model/CCategoryList.h"
#include "kvnlib/model/CChartStack.h"
#include "kvnlib/model/CEventRecordDesc.h"
#include "kvnlib/model/ModelChanges.h"
#include "kvnlib/base/ListenerList.h"
#include "kvnlib/model/cEVENT.h"
#include "kvnlib/base/cKVNobject.h"

class ChartEngine;

class EVENT_ARRAY : private ARRAY<cEVENT>, public cKVNobject {
  using Rows = ARRAY<cEVENT>;

 public:
  // ---- reading the events (changes go through the functions below, which
  // tell the change log) ----
  using Rows::iterator;
  using Rows::const_iterator;
  using Rows::Length;
  using Rows::operator[];
  using Rows::begin;
  using Rows::end;
  using Rows::Offset;
  using Rows::GetCompareFunction;
  using Rows::SetCompareFunction;
  using Rows::AsConstPointers;
  using Rows::MemAllocated;

  // count events of storage per growth step; the default schema.
  explicit EVENT_ARRAY(long hint = 100000, long count = 10);
  ~EVENT_ARRAY() override;
  EVENT_ARRAY(const EVENT_ARRAY&) = delete;
  EVENT_ARRAY& operator=(const EVENT_ARRAY&) = delete;

  const char* whoAmI() const override { return "EVENT_ARRAY"; }

  // The log the list, its schema, its categories and its charts report
  // their changes to; null (the default) for none.
  void SetChangeLog(kvn::model::ModelChangeLog* log);
  kvn::model::ModelChangeLog* GetChangeLog() const { return m_log; }

  CChartStack& Charts() { return m_charts; }
  const CChartStack& Charts() const { return m_charts; }
  CCategoryList& Categories() { return m_categories; }
  const CCategoryList& Categories() const { return m_categories; }
  CEventRecordDesc& Schema() { return m_schema; }
  const CEventRecordDesc& Schema() const { return m_schema; }
  // Told when the events' storage goes (Clear, copy, destruction), so that
  // holders of event pointers drop them. Holders keep a weak reference, so
  // either the list or the holder may go first.
  using ClearListeners = ListenerList<>;
  std::weak_ptr<ClearListeners> GetClearListeners() const { return m_clearListeners; }

  // The eleven default fields, in order.
  void BuildDefaultRecordDesc();
  // Removes every event (storage freed), chart and category.
  void Clear();
  // Removes every event and frees their storage (the clear listeners are
  // told first).
  void destroy() override;
  // Events, journal state, categories and charts of another list; the
  // schema stays this list's own, and the copied events are bound to it.
  const EVENT_ARRAY& copy(const EVENT_ARRAY& other);

  // A copy of the event with one fresh graphic event set per chart of this
  // list, at the index (negative or past the end: appended); its category is
  // made sure. The index, or a negative value.
  long Insert(const cEVENT& event, long index);
  long InsertInPlace(const cEVENT& event);
  // The same, taking the event's texts and attachments instead of copying
  // them (see cEVENT::TakeFrom): the event is left without them, to be
  // refilled or dropped. The list's storage is reused, so an import adds
  // events without building each one twice.
  long Insert(cEVENT&& event, long index);
  long InsertInPlace(cEVENT&& event);
  // Appends every event of other, in order, as Insert(std::move(event), -1)
  // would, and leaves other without events. Into an empty list the events'
  // storage itself is taken over (no event is built again; the list's
  // clear listeners are told, as its empty storage goes); the compare and
  // copy functions stay this list's own.
  void TakeEvents(EVENT_ARRAY& other);
  // An event filled where it will stay, for readers of many events: a
  // fresh event at the end, bound to the list's schema and without graphic
  // event sets, for the reader to fill; EndAppend then gives it one set per
  // chart and makes its category sure (as Insert does), DropAppended takes
  // it away again (its storage waits for the next one). Null when the list
  // cannot grow, or sorts its events (a sorted list places an event by its
  // contents: fill one aside and insert it).
  cEVENT* BeginAppend();
  long EndAppend();
  void DropAppended();
  // Room for n more events in one block, so that adding many events does
  // not grow the list step by step. False when the list cannot grow so.
  bool Reserve(long n);
  // -1 for an index out of range.
  long Remove(long index);
  // Removes every event whose entry of drop is set (drop has one entry per
  // event), in one pass.
  void RemoveMarked(const std::vector<char>& drop);
  // A copy of the event appended as it is (its graphic event sets and
  // field binding as given), for readers that complete it; its index.
  long AppendAsIs(const cEVENT& event);
  // Tells the change log that these events changed (fields: which ones;
  // empty for any), for callers that change events in place.
  void RowsChanged(long first, long count, std::vector<std::uint32_t> fields = {});

  // ---- selection ----
  void SetSelection(ARRAY<int>& indices);
  void ResetSelection();
  void SetAllSelected(bool on);
  long GetSelection(ARRAY<int>* out) const;
  long GetNumSelected() const;

  // ---- shown in charts (chart 0) ----
  void SetChecked(ARRAY<long>& indices, EV_USEABLE value);
  void ResetChecked();
  void SetAllChecked(EV_USEABLE value);
  void SetCheckedBySelection(EV_USEABLE value);
  long GetChecked(ARRAY<long>* out, int chart) const;
  long GetSelectedAndChecked(ARRAY<long>* out, int chart) const;
  bool SelectedChecked() const;
  bool SelectedUnchecked() const;

  // ---- dirty and import marks ----
  void SetSelectedDirty();
  void SetAllDirty(bool dirty);
  void ClearDirty();
  bool IsAnyDirty() const;
  void ClearImported();

  // ---- dates of the document ----
  // Of the events shown in chart 0, the earliest start (latest end); empty
  // when none is shown.
  CFuzzyDateTime FindLowDate() const;
  CFuzzyDateTime FindHighDate() const;
  // The event with the earliest start (latest end) among those with a date,
  // the first event when none is earlier; null for an empty list.
  cEVENT* find_lo_event();
  cEVENT* find_hi_event();
  DATETIME_UNIT_TYPES Precision() const;

  // ---- other queries ----
  bool IsEmpty(int id) const;
  int GetAttachments(ARRAY<const CAttachment*>& out) const;

  // ---- categories ----
  // Category changes reach the category list, the events that name the
  // category (without regard to case) and the category fills of every
  // chart, journaled inside the caller's transaction as two pairs of
  // records: the list's change, then the events' and charts' change.
  //
  // Adds a category of that name unless one exists (then nothing is
  // written); every chart gets an empty fill under the name unless it has
  // one. True when added.
  bool AddCategory(const char* name);
  // Renames the category, the events that name it and its fills in every
  // chart. False (nothing done) for an id that is not valid or a name that
  // another category has.
  bool RenameCategory(CAttributeID<CCategory>& id, const char* name);
  // RemoveCategoryRefs when the id is valid; else nothing.
  void DeleteCategory(CAttributeID<CCategory>& id);
  // Deletes the category, clears the category text of the events that name
  // it and drops its fills in every chart; the id is cleared.
  void RemoveCategoryRefs(CAttributeID<CCategory>& id);
  // Makes sure the category exists, then sets the event's category text.
  bool SetCategory(cEVENT& event, const char* name);
  CAttributeID<CCategory> GetCategoryID(const char* name) const;
  // The names of all categories, sorted without regard to case.
  void GetCategories(ARRAY<std::string>& out) const;
  // Sets the property from the text; for the category (9) the category is
  // then made sure, under the text with every tab made a space. Returns 0.
  unsigned FromString(cEVENT& event, int id, const char* text);

  // ---- journal ----
  // A list that is no part of a document (an import read apart, the lists
  // an importer keeps for its log) is not journaled: its own records are
  // never written, whatever the journal's state, and the process-wide
  // journal switch stays as it is, so that a worker can fill such a list
  // while the document is edited elsewhere. Lists are journaled by default.
  void SetJournaled(bool journaled) { m_journaled = journaled; }
  bool IsJournaled() const { return m_journaled; }
  // The list's record: schema image, the records of the dirty events, the
  // category list's record; true without writing for a list not journaled.
  bool jwrite(JOURNAL_OPERATIONS op) override;
  // The same record with the events at these indices (ascending or not),
  // found without looking at the others.
  bool jwrite(JOURNAL_OPERATIONS op, std::vector<long> rows);
  // The single-event record: the index, then that event's record (true
  // without writing for a list not journaled).
  bool jwrite(JOURNAL_OPERATIONS op, int index);
  // Reads a list record whose header the caller has read and applies op to
  // the listed events. Every index is checked and the whole record read
  // before anything changes.
  bool jread(JOURNAL_OPERATIONS& op) override;
  // Reads a single-event record into the event; the index goes to index.
  bool jread(JOURNAL_OPERATIONS op, cEVENT& event, unsigned long& index);

 protected:
  int LowerEventIndex(int i, int candidate);
  int GreaterEventIndex(int i, int candidate);
  // The common procedure of category changes (see the implementation);
  // false when a record could not be written.
  using CategoryChange = std::function<bool(CAttributeID<CCategory>&, const char*)>;
  using CategoryFollowUp = std::function<void(const std::string&, const std::string&, std::vector<cEVENT*>&,
                                              std::vector<ChartEngine*>&)>;
  bool ChangeCategory(CAttributeID<CCategory>& id, const char* name, JOURNAL_OPERATIONS op,
                      const CategoryChange& change, const CategoryFollowUp& followUp);
  // SetCategory(event, event's own category text), which an event added to
  // the list goes through; an event whose text is already clean and names
  // a category known to exist is left as it is, without a search.
  void MakeCategorySure(cEVENT& event);

 private:
  CChartStack m_charts;
  CCategoryList m_categories;
  CEventRecordDesc m_schema;
  // Category texts already made sure, each with the position and exact
  // name its category had then: the entry holds while that position still
  // has that name (categories change rarely, events are added by the
  // hundred thousand).
  struct SeenCategory {
    int position;
    std::string name;
  };
  struct SeenCategoryHash {
    using is_transparent = void;
    std::size_t operator()(std::string_view text) const { return std::hash<std::string_view>()(text); }
  };
  std::unordered_map<std::string, SeenCategory, SeenCategoryHash, std::equal_to<>> m_seenCategories;
  std::shared_ptr<ClearListeners> m_clearListeners = std::make_shared<ClearListeners>();
  kvn::model::ModelChangeLog* m_log = nullptr;
  bool m_journaled = true;

  // The record of the events at these ascending, distinct indices.
  bool WriteRecord(JOURNAL_OPERATIONS op, const std::vector<std::int32_t>& rows);

 public:
  // The fields in which two values of one event differ (the grid position
  // field when no field shows the difference).
  static std::vector<std::uint32_t> ChangedFields(const cEVENT& before, const cEVENT& after);
};

// The copy function of event lists: assigns the source event to the
// destination event; returns the destination.
const void* Copy(const void* destination, const void* source);
