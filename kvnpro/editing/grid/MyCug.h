#pragma once
// The event grid: a document's events as a spreadsheet, one row per event
// and a blank row at the bottom for typing a new one, one column per
// visible column of the document's column map.
//
// The grid owns neither events nor columns: its host binds it to the
// document's event list and column map, and every change of an event or a
// field goes back to the host through the callbacks the host registers; the
// grid never edits an event in place (it hands edited copies over). The
// grid writes positions, widths and the sort state into the column map
// itself, each user action between the before- and after-records of its
// own journal record (type 19), so that undo and redo give back columns and
// rows.
//
// Rows are the kit's virtual rows: a row's tag is the index of its event
// in the bound list (none for the blank row), and a cell's text, colours
// and check state are read from the event when the cell is drawn. So the
// grid keeps 4 bytes per row, and "refreshing" a row only repaints it.
#include <QFont>
#include <QImage>
#include <QPen>

#include <climits>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "kvnlib/base/cKVNobject.h"
#include "kvnpro/editing/grid/CUGDLEdit.h"
#include "kvnpro/editing/grid/CUGDateEdit.h"
#include "kvnpro/editing/grid/EventGridHost.h"
#include "platform/grid/CUGCtrl.h"
#include "platform/grid/CUGCustomCheckBoxType.h"
#include "platform/grid/CUGExtendedType.h"
#include "platform/grid/CUGMaskedEdit.h"
#include "platform/grid/CUGSortArrowType.h"
#include "platform/grid/CUGbitmapType.h"

class CColumnMap;
class CColumnMapColumn;
class CEventFieldDesc;
class EVENT_ARRAY;
class QMenu;
class cEVENT;

namespace kvn::editing {

class EventGridHost;

// The fields the grid treats in a way of their own.
enum GridField : int {
  kFieldTitle = 4,
  kFieldShown = 8,
  kFieldCategory = 9,
  kFieldAttachments = 13,
  kFieldStart = 14,
  kFieldEnd = 15,
  kFieldDuration = 16,
  kFieldId = 19,
  kFieldGridPos = 20,
};

// Commands the grid's menus send.
enum GridCommand : unsigned {
  ID_EDIT_COPY = 57634,
  ID_EDIT_CUT = 57635,
  ID_EDIT_PASTE = 57637,
  ID_EDIT_DELETE = 13204,
  ID_INSERT_LINK = 13185,
  ID_SHOW_ALL_EVENTS = 12816,
  ID_HIDE_ALL_EVENTS = 12819,
  ID_SHOW_EVENT = 12817,
  ID_HIDE_EVENT = 12820,
  ID_RENAME_COLUMN = 13817,
  ID_NEW_COLUMN_BEFORE = 13818,
  ID_NEW_COLUMN_AFTER = 13819,
  ID_DELETE_COLUMN = 13820,
  ID_HIDE_COLUMN = 15315,
  ID_INSERT_BEFORE_FIRST = 15316,
  ID_INSERT_BEFORE_LAST = 15416,
  ID_INSERT_AFTER_FIRST = 15417,
  ID_INSERT_AFTER_LAST = 15517,
};

// A value set: per row, the fields to set and their texts (a missing text
// counts as empty).
struct GridValueSet {
  std::vector<long> rows;
  std::vector<std::vector<int>> fields;
  std::vector<std::vector<std::string>> texts;
  void Add(long row, std::vector<int> f, std::vector<std::string> t) {
    rows.push_back(row);
    fields.push_back(std::move(f));
    texts.push_back(std::move(t));
  }
};

// What storing a value set did.
struct GridStoreResult {
  int rowsStored = 0;     // rows whose callback took the copy
  int rowsRefused = 0;    // rows whose callback refused
  int valuesSkipped = 0;  // dates that did not make a valid pair
};

class MyCug : public grid::CUGCtrl, public cKVNobject {
  Q_OBJECT

 public:
  // What a grid record says happened (its kind).
  enum JournalKind : std::int32_t {
    kKindResize = 0,
    kKindMove = 1,
    kKindSort = 2,
    kKindColumns = 3,
    kKindNewColumn = 4,
    kKindDeleteColumn = 5,
  };
  // The grid's journal type.
  static constexpr std::uint16_t kJournalType = 19;
  // The heading menu's ranges of hidden columns hold this many items each.
  static constexpr int kMaxHiddenItems = ID_INSERT_BEFORE_LAST - ID_INSERT_BEFORE_FIRST + 1;

  // ---- callbacks ----
  using EventChangedCallback = std::function<long(const cEVENT& edited, const cEVENT& original)>;
  using EventsAddedCallback = std::function<long(std::vector<cEVENT>& added)>;
  using EventsDeletedCallback = std::function<int(const std::vector<long>& indices)>;
  using ColumnRenamedCallback = std::function<int(int column, const std::string& title)>;
  using NewColumnCallback = std::function<long(int position)>;
  using FieldCallback = std::function<int(int field)>;
  using FieldPairCallback = std::function<int(int field, int otherField)>;
  using DialogCallback = std::function<void()>;
  using KeyFilter = std::function<bool(int& key)>;
  using EditLosingFocusCallback = std::function<void(QWidget* newFocus)>;

  explicit MyCug(QWidget* parent = nullptr);
  ~MyCug() override;

  const char* whoAmI() const override { return "Ultimate Grid"; }

  // ---- binding and set-up ----
  void SetHost(EventGridHost* host) { m_host = host; }
  EventGridHost* Host() const { return m_host; }
  void SetColumnMap(CColumnMap* map) { m_columnMap = map; }
  void SetEventArray(EVENT_ARRAY* events) { m_events = events; }
  CColumnMap* GetColumnMap() const { return m_columnMap; }
  EVENT_ARRAY* GetEventArray() const { return m_events; }
  void SetAnchorColumn(int col) { m_returnCol = col; }
  int GetReturnColumn() const { return m_returnCol; }
  void SetThemedCells(bool on);
  void EnableSorting(bool on = true) { m_sorting = on; }
  void EnableJournaling(bool on = true) { m_journaling = on; }
  bool IsJournaling() const { return m_journaling; }
  void ResetDragState() { m_emptyAreaPainted = false; }
  void SetFirstDataColumn(int col) { m_firstDataCol = col; }
  int GetFirstDataColumn() const { return m_firstDataCol; }
  void SetNoBlankRow(bool on) { m_noBlankRow = on; }
  // The names, each followed by "\n", fill the Category list, with
  // "(none)" on top.
  void SetCategoryChoices(const std::vector<std::string>& names);
  const grid::CUGDropListTypeEx& CategoryList() { return m_categoryEditor.DropList(); }

  void SetEventChangedCallback(EventChangedCallback f) { m_eventChanged = std::move(f); }
  void SetEventsAddedCallback(EventsAddedCallback f) { m_eventsAdded = std::move(f); }
  void SetEventsDeletedCallback(EventsDeletedCallback f) { m_eventsDeleted = std::move(f); }
  void SetColumnRenamedCallback(ColumnRenamedCallback f) { m_columnRenamed = std::move(f); }
  void SetNewColumnCallback(NewColumnCallback f) { m_newColumn = std::move(f); }
  void SetColumnErasedCallback(FieldCallback f) { m_columnErased = std::move(f); }
  void SetColumnHiddenCallback(FieldCallback f) { m_columnHidden = std::move(f); }
  void SetColumnMovedCallback(FieldPairCallback f) { m_columnMoved = std::move(f); }
  void SetColumnInsertedCallback(FieldPairCallback f) { m_columnInserted = std::move(f); }
  void SetValueStoredCallback(DialogCallback f) { m_valueStored = std::move(f); }
  void SetEditEndedUnchangedCallback(DialogCallback f) { m_editEndedUnchanged = std::move(f); }
  void SetKeyFilter(KeyFilter f) { m_keyFilter = std::move(f); }
  // The focus is leaving an open cell editor (the edit is still open).
  void SetEditLosingFocusCallback(EditLosingFocusCallback f) { m_editLosingFocus = std::move(f); }

  // ---- rows ----
  // The event index a row shows, -1 for the blank row (or none).
  long GetRowEventIndex(long row) const;
  // The event of a row, or null.
  cEVENT* GetRowEvent(long row) const;
  // False (nothing changed) for a negative row or index.
  bool BindRowToEvent(long row, long index, bool withCheck);
  // The first row showing the event, -1 when none (the kit's index of the
  // row tags: no pass over the rows while they stay as they are).
  long FindRowOfEvent(long index) const;
  // The row after the last row that shows an event; -1 when there is none.
  long FirstBlankRow() const;
  // After the document inserted an event at index: rows of later events
  // move up one, the first blank row shows the event, a blank row follows.
  void InsertEventRow(bool withCheck, long index);
  // After the document removed an event: its row goes, rows of later
  // events move down one.
  void RemoveEventRow(long index, bool redraw);
  // After the document appended count events from index first on: they
  // take the blank row and the rows after it (no other row moves).
  void AppendEventRows(long first, long count);
  // The rows of a deletion, in any order (the indices as the document had
  // them before it removed any).
  void RemoveEventRows(std::vector<long> indices);
  void AddBlankRow();
  void EnsureBlankRow(long row);
  void DropBlankRow(long row);
  void DeleteAllRows();

  // ---- refreshing ----
  void RefreshRow(long row, bool withCheck);
  void RefreshAllRows();
  void RefreshRowColors();
  void RefreshDateColumn(int field);
  void RefreshDateColumns();
  void RefreshCheckColumn();
  // 0 hidden (or no event), 1 shown and on the chart, 2 shown but off the
  // chart's dates or without dates.
  int GetUseableCheckState(long row) const;
  // The heading box of the check column: 1 when every event is shown.
  void SetHeadingCheck(int value);
  int GetHeadingCheck();
  void SetBatchMode(bool on);
  bool IsBatchMode() const { return m_batch; }
  void RefreshPendingRows();

  // ---- selection ----
  // The selection and the events of its rows, put back after an undo or
  // redo step that leaves those rows showing the same events.
  struct KeptSelection {
    std::vector<grid::GridBlock> blocks;
    std::vector<std::int32_t> tags;  // each block's rows in turn
  };
  KeptSelection KeepSelection() const;
  // False (the selection as the step left it) when a kept row shows
  // another event now or lies outside the grid.
  bool RestoreSelection(const KeptSelection& kept);
  void SelectRowsOfSelectedEvents();
  // The events of the rows with selected cells (the last row left out),
  // with the first and last such row.
  void GetSelectedRows(long& first, long& last, std::vector<long>& indices) const;
  void SyncSelectionToDocument();
  void SelectCheckRow(long row);
  // The handler of the selection-changed message the grid posts itself.
  void SelectionChanged();

  // ---- columns ----
  int GetPropertyFromColNum(int position) const;
  int GetEventColumn() const;
  // The visible grid column of a field, -1 when it has none.
  int ColumnOfField(int field) const;
  void MergeColumnMap(CColumnMap& map);
  int RenumberColumns();
  void SetupColumnCells();
  void SetupColumnHeading(int col);
  void ResetColumns();
  bool FitColumnWidths(const QRect& oldRect, const QRect& newRect, bool laidOut);
  int MeasureHeadingWidth(int col);
  void InsertFieldColumn(const CEventFieldDesc& field);
  void ShowFieldColumn(int field, std::uint32_t journal);
  void SortByColumn(int position, int field, bool keepOrder);
  void SortByClickedColumn(int position);
  // A sort asked for by a command (Sort By, Ascending, Descending): one
  // undo step, as a heading click is. order 1 or 2 sets the column's
  // order (ascending, descending) within the step.
  void SortByColumnJournaled(int position, int field, bool keepOrder, int order = 0);
  int FindSortColumn();
  // The grid columns' fields before a change, and the moves that put the
  // columns where the column map now says.
  std::map<int, int> SaveColumnPositions() const;
  void RestoreColumnPositions(const std::map<int, int>& before);

  // ---- the heading menu and its commands ----
  // The menu for the heading of the column (empty when it has no items);
  // each item's data is its column's field.
  QMenu* BuildHeadingMenu(int col);
  void OnHeadingMenuCommand(unsigned id, int field);
  void NewColumn(int position);
  void InsertHiddenColumn(int field, int menuField, bool after, std::uint32_t journal);
  void HideColumn(int field);
  void DeleteColumn(int field);
  void RenameColumn(int col);
  // The heading whose menu opened: field, column, row.
  void SetHeadingMenuCell(int field, int col) {
    m_menuField = field;
    m_menuCol = col;
  }

  // ---- values ----
  GridStoreResult ApplyPastedValues(const GridValueSet& values);
  GridStoreResult SetCellValue(long row, int field, const std::string& text);
  long ApplyRowValues(long row, const std::vector<int>& fields, const std::vector<std::string>& texts,
                      int& skipped);
  // Sets the texts of the fields on the copy; dates that would not make a
  // valid pair are passed over and counted.
  void SetRowValues(cEVENT& copy, const std::vector<int>& fields, const std::vector<std::string>& texts,
                    int& skipped) const;
  void ClearSelectedCells();
  void MoveAfterKey(int key, Qt::KeyboardModifiers modifiers);
  // The cell menu for a cell (for the right button and for tests).
  QMenu* BuildCellMenu(int col, long row);
  bool IsEditingCell() const { return m_editingFlag; }
  bool HasFocusFlag() const { return m_hasFocus; }
  grid::CUGMaskedEdit& MultiLineEditor() { return m_multiEditor; }
  grid::CUGMaskedEdit& SingleLineEditor() { return m_singleEditor; }
  CUGDLEdit& CategoryEditor() { return m_categoryEditor; }
  CUGDateEdit& DateEditor() { return m_dateEditor; }

  // ---- the journal record ----
  // The undo step of a grid command: the host's, else a transaction.
  std::unique_ptr<EventGridHost::Step> BeginStep();
  // events: the indices of the events the step adds, changes or removes
  // (any order); the record names the row of each.
  bool WriteJournal(JOURNAL_OPERATIONS op, JournalKind kind, std::vector<long> events = {});
  // Reads a record whose header the driver has read (its state handed to
  // this object); false when it could not be read whole (the driver then
  // undoes the step). undo: the record is read for an undo.
  bool ReadJournal(JOURNAL_OPERATIONS op, bool undo);
  // The grid takes records back (it journals and has its document).
  bool CanReadJournal() const;
  void SetOperationCell(int col, long row) {
    m_opCol = col;
    m_opRow = row;
  }
  int OperationCol() const { return m_opCol; }
  long OperationRow() const { return m_opRow; }
  std::int32_t LastAddedField() const { return m_lastAddedField; }
  void SetLastAddedField(std::int32_t field) { m_lastAddedField = field; }

  // ---- fonts and texts ----
  int NormalFont() const { return m_fontNormal; }
  int BoldFont() const { return m_fontBold; }
  int ItalicFont() const { return m_fontItalic; }
  // The blank row's hint text now.
  std::string BlankRowHint() const;
  // The stripe colour of a row.
  QColor StripeColour(long row) const;

 protected:
  void OnSetup() override;
  void OnGetCell(int col, long row, grid::CUGCell& cell) override;
  void OnSetCell(int col, long row, const grid::CUGCell& cell) override;
  bool OnCanMove(int oldCol, long oldRow, int newCol, long newRow) override;
  void OnCellChange(int oldCol, int newCol, long oldRow, long newRow) override;
  void OnLClicked(int col, long row, bool down, const QRect& rect, const QPoint& point, bool processed) override;
  void OnRClicked(int col, long row, bool down, const QRect& rect, const QPoint& point, bool processed) override;
  void OnDClicked(int col, long row, const QRect& rect, const QPoint& point, bool processed) override;
  void OnMouseMove(int col, long row, const QPoint& point, Qt::MouseButtons buttons, bool processed) override;
  void OnTH_LClicked(int col, long row, bool down, const QRect& rect, const QPoint& point, bool processed) override;
  void OnTH_RClicked(int col, long row, bool down, const QRect& rect, const QPoint& point, bool processed) override;
  bool OnKeyDown(int key, Qt::KeyboardModifiers modifiers, bool processed) override;
  bool OnCharDown(int ch, bool processed) override;
  bool OnEditStart(int col, long row, QWidget** editor) override;
  bool OnEditFinish(int col, long row, QWidget* editor, const std::string& text, bool cancelled) override;
  bool OnEditContinue(int oldCol, long oldRow, int* newCol, long* newRow) override;
  void OnEditAbandoned(int col, long row) override;
  void OnEditLosingFocus(int col, long row, QWidget* editor, QWidget* newFocus) override {
    (void)col;
    (void)row;
    (void)editor;
    if (m_editLosingFocus) m_editLosingFocus(newFocus);
  }
  int OnCellTypeNotify(int typeId, int col, long row, long msg, long param) override;
  int OnSortEvaluate(int col, long rowA, long rowB, int direction) override;
  void OnSortPrepare(int col, int direction) override;
  void OnSortDone() override { m_sortKeys.clear(); }
  bool OnCanColSwap(int fromCol, int toCol) override;
  bool OnCanSizeCol(int col) override;
  void OnColSizeStart(int col) override;
  void OnColSizing(int col, int* width) override;
  void OnColSizeEnd(int col) override;
  QColor OnGetDefBackColor(int section) override;
  QColor OnGetCellBackColor(int col, long row) override;
  void OnDrawFocusRect(QPainter& p, const QRect& rect) override;
  void OnCellDrawn(QPainter& p, int col, long row, const QRect& rect, bool selected, bool current) override;
  void OnDrawEmptyArea(QPainter& p, const QRect& area) override;
  void OnSetFocus() override { m_hasFocus = true; }
  void OnKillFocus() override { m_hasFocus = false; }
  void OnRedrawn() override;
  void wheelEvent(QWheelEvent* event) override;

 private:
  // The column-map entry of a grid column, or null.
  CColumnMapColumn* EntryAt(int col) const;
  CColumnMapColumn* EntryOf(int field) const;
  void PostSelectionChanged();
  bool IsTextField(int field) const;
  // Formats a date of the event with the grid's template.
  std::string DateCellText(const cEVENT& event, int field) const;
  std::string DateTemplate() const;
  void ShiftEventIndices(long from, long delta);
  void NoteHeadingRelease(int col, const QPoint& point);
  bool HasTextInClipboard() const;
  void StoreCategoryChoice(long row, int index);
  void SetupHeadingFonts();
  void SendCommandToHost(unsigned id, bool post);

  EventGridHost* m_host = nullptr;
  CColumnMap* m_columnMap = nullptr;
  EVENT_ARRAY* m_events = nullptr;

  // Editors and cell types (the category editor's list is the Category
  // column's cell type).
  CUGDateEdit m_dateEditor;
  grid::CUGSortArrowType m_sortArrowType;
  grid::CUGCustomCheckBoxType m_checkType;
  grid::CUGExtendedType m_headingType;
  grid::CUGbitmapType m_bitmapType;
  grid::CUGMaskedEdit m_multiEditor;
  grid::CUGMaskedEdit m_singleEditor;
  CUGDLEdit m_categoryEditor;
  std::string m_editStartText;
  QPen m_headingPen;
  int m_opCol = -1;
  long m_opRow = -1;
  int m_returnCol = 0;
  bool m_noBlankRow = false;
  int m_sortArrowIndex = -1;
  int m_headingIndex = -1;
  int m_dropListIndex = -1;
  int m_checkIndex = -1;
  int m_bitmapIndex = -1;
  int m_fontNormal = -1;
  int m_fontBold = -1;
  int m_fontItalic = -1;
  bool m_editingFlag = false;
  std::int32_t m_lastAddedField = 0;
  bool m_hasFocus = false;
  bool m_batch = false;
  bool m_emptyAreaPainted = false;
  std::optional<QImage> m_background;
  int m_tipCol = INT_MIN;
  long m_tipRow = INT_MIN;
  int m_headingCheck = 0;

  EventChangedCallback m_eventChanged;
  EventsAddedCallback m_eventsAdded;
  EventsDeletedCallback m_eventsDeleted;
  ColumnRenamedCallback m_columnRenamed;
  NewColumnCallback m_newColumn;
  FieldCallback m_columnErased;
  FieldCallback m_columnHidden;
  FieldPairCallback m_columnMoved;
  FieldPairCallback m_columnInserted;
  DialogCallback m_valueStored;
  DialogCallback m_editEndedUnchanged;
  KeyFilter m_keyFilter;
  EditLosingFocusCallback m_editLosingFocus;

  int m_firstDataCol = 2;
  bool m_journaling = false;
  bool m_helpMarker = false;
  bool m_sorting = false;
  int m_clickUpCol = 0;
  long m_clickUpRow = 0;
  int m_clickDownCol = 0;
  long m_clickDownRow = 0;
  int m_headingPressCol = -1;
  int m_menuField = -1;
  int m_menuCol = -1;
  long m_menuRow = -1;
  int m_lastKey = -1;
  bool m_selectionPosted = false;
  // The column sized by a border drag, while the drag lasts.
  int m_sizingCol = -1;
  // While a sort runs: what each row compares by, read once per row.
  struct SortKey {
    const cEVENT* event = nullptr;
    // Plain text fields: the value (null for an empty one); numbers for ID
    // fields and numeric sorts.
    const char* text = nullptr;
    long long number = 0;
  };
  std::vector<SortKey> m_sortKeys;
  enum class SortKeyKind { Events, Text, Number, Dates };
  SortKeyKind m_sortKind = SortKeyKind::Events;
  bool m_startDates = true;
  // A sort asked for while the grid waits in batch mode runs when it ends.
  bool m_sortPending = false;
};

}  // namespace kvn::editing
