// The event grid: set-up, the binding of rows to events, what a cell shows
// (the store rule), refreshing, colours, the blank row's hint, the focus
// frame and the wheel.
#include "kvnpro/editing/grid/MyCug.h"

#include <QApplication>
#include <QFontMetrics>
#include <QPainter>
#include <QScreen>
#include <QScrollBar>
#include <QTimer>
#include <QWheelEvent>

#include <algorithm>
#include <cmath>

#include "kvnlib/charts/CReportEngine.h"
#include "kvnlib/foundation/ColourConversions.h"
#include "kvnlib/foundation/DateTemplates.h"
#include "kvnlib/model/CColumnMap.h"
#include "kvnlib/model/EVENT_ARRAY.h"
#include "kvnlib/model/cEVENT.h"
#include "kvnpro/editing/grid/EventGridHost.h"
#include "kvnpro/editing/grid/GridColours.h"
#include "kvnpro/editing/grid/GridTexts.h"
#include "platform/win/MessageBoxService.h"

namespace kvn::editing {

namespace {

// The heading's grey.
const QColor kHeadingGrey(204, 204, 204);
// Dates, times and durations of an event that ends before it starts.
const QColor kNegativeDuration(255, 51, 51);
// The blank row's hint cell while it is current or selected.
const QColor kHintHighlight(253, 253, 150);

// The screen's vertical resolution (96 without a screen).
double GridScreenDpi() {
  const QScreen* screen = QGuiApplication::primaryScreen();
  return screen ? screen->logicalDotsPerInchY() : 96.0;
}

// An Arial font of that weight and slant whose line is height pixels high.
QFont GridFont(int height, int weight, bool italic) {
  QFont font(QStringLiteral("Arial"));
  font.setWeight(static_cast<QFont::Weight>(weight));
  font.setItalic(italic);
  // A font's line is usually higher than its pixel size, so the search starts at the wanted height
  // and steps down until the line fits. It stops at 4 pixels even if the line is still too high.
  int pixels = height;
  font.setPixelSize(pixels);
  while (pixels > 4 && QFontMetrics(font).height() > height) font.setPixelSize(--pixels);
  return font;
}

}  // namespace

MyCug::MyCug(QWidget* parent)
    : grid::CUGCtrl(parent),
      cKVNobject(kJournalType, true),
      m_multiEditor(true),
      m_singleEditor(false),
      m_headingPen(QApplication::palette().color(QPalette::Light), 1) {
  m_headingCheck = 0;
}

MyCug::~MyCug() = default;

// ---- set-up ----

void MyCug::OnSetup() {
  // The editors lie over the cells (the kit re-parents them when an edit
  // starts); each has the window colour as its ground.
  for (QWidget* editor : std::initializer_list<QWidget*>{&m_multiEditor, &m_singleEditor, &m_categoryEditor, &m_dateEditor}) {
    // The editors are members of the grid and also get a Qt parent. They are destroyed before the
    // base class and its windows, and each then leaves its parent, so Qt does not delete them a
    // second time.
    editor->setParent(CellWindow());
    editor->hide();
  }
  m_multiEditor.setObjectName(QStringLiteral("GridEditor2024"));
  m_singleEditor.setObjectName(QStringLiteral("GridEditor2025"));
  m_categoryEditor.setObjectName(QStringLiteral("GridEditor2026"));
  m_dateEditor.setObjectName(QStringLiteral("GridEditor2027"));

  SetNumberRows(10, false);
  SetNumberCols(m_columnMap ? m_columnMap->num_visible() : 0, false);
  SetCurrentCellMode(kCurrentFocusRect);
  SetHighlightRow(false);
  SetMultiSelectMode(true);
  EnableColSwapping(true);
  SetGridLines(true);

  const double dpi = GridScreenDpi();
  // 20 pixels at 96 dpi; a 120 dpi screen gives 25.
  const int height = static_cast<int>(std::lround(20.0 * dpi / 96.0));
  m_fontNormal = AddFont(GridFont(height, 400, false));
  m_fontBold = AddFont(GridFont(height, 700, false));
  m_fontItalic = AddFont(GridFont(height, 400, true));
  SetDefFont(m_fontNormal);
  // Line height plus a margin that grows with the screen: 8 pixels at 96 dpi, 10 at 120. It needs
  // the normal font, so the fonts are added first.
  SetDefRowHeight(QFontMetrics(GetFont(m_fontNormal)).height() + static_cast<int>(8.0 * dpi / 96.0));
  for (grid::CUGMaskedEdit* editor : {&m_multiEditor, &m_singleEditor, static_cast<grid::CUGMaskedEdit*>(&m_categoryEditor),
                                      static_cast<grid::CUGMaskedEdit*>(&m_dateEditor)})
    editor->setFont(GetFont(m_fontNormal));

  m_headingIndex = AddCellType(&m_headingType);
  m_sortArrowIndex = AddCellType(&m_sortArrowType);
  m_checkIndex = AddCellType(&m_checkType);
  m_bitmapIndex = AddCellType(&m_bitmapType);
  m_dropListIndex = AddCellType(&m_categoryEditor.DropList());
  // The marker's "?" a little lighter than the heading's text.
  auto shade = [](const QColor& text) { return ShadeColour(text, 0.3f); };
  m_headingType.SetMarkerShade(shade);
  m_sortArrowType.SetMarkerShade(shade);
  m_bitmapType.SetMarkerShade(shade);
  SetThemedCells(m_helpMarker);
  SetupHeadingFonts();
  SetupColumnCells();

  m_returnCol = m_firstDataCol;
  m_clickUpCol = m_clickDownCol = m_firstDataCol;
  m_clickUpRow = m_clickDownRow = 0;
}

void MyCug::SetThemedCells(bool on) {
  m_helpMarker = on;
  m_headingType.SetHelpMarker(on);
  m_sortArrowType.SetHelpMarker(on);
  m_bitmapType.SetHelpMarker(on);
}

void MyCug::SetupHeadingFonts() {
  // The heading row is as high as a heading of two short words, plus 6.
  const QFontMetrics fm(GetFont(m_fontNormal));
  const int needed = fm.boundingRect(QRect(0, 0, 200, 20), Qt::TextWordWrap, QStringLiteral("X X")).height() + 6;
  // Only ever raises the heading row; a height that is already greater stays.
  if (GetTH_Height() < needed) SetTH_Height(needed);
}

// Builds one text with a line break after each name, so "Work" and "Home" become "Work\nHome\n".
// The "(none)" entry goes in at position 0 after that, which is the position SetNoneItem then
// marks; the two must stay in step.
void MyCug::SetCategoryChoices(const std::vector<std::string>& names) {
  std::string text;
  for (const std::string& name : names) text += name + "\n";
  grid::CUGDropListTypeEx& list = m_categoryEditor.DropList();
  list.SetChoices(text);
  list.InsertChoice(0, GridText(IDS_NONE, false), 0);
  list.SetNoneItem(0);
}

// ---- rows ----

long MyCug::GetRowEventIndex(long row) const {
  // The row tag is the only link from a row to its event: it holds the event's index in the event
  // array. A row with no tag or a negative one is blank and answers -1.
  std::int32_t tag = 0;
  if (!GetRowTag(row, tag) || tag < 0) return -1;
  return tag;
}

cEVENT* MyCug::GetRowEvent(long row) const {
  const long index = GetRowEventIndex(row);
  // A tag can point past the end of the array while rows and events are being brought into step,
  // so the index is checked against the length on each call. Null also stands for a blank row.
  if (!m_events || index < 0 || index >= m_events->Length()) return nullptr;
  return &(*m_events)[static_cast<int>(index)];
}

bool MyCug::BindRowToEvent(long row, long index, bool withCheck) {
  // Refuses a row of -1, which is what FirstBlankRow answers when there is none; InsertEventRow
  // relies on this to show its error message.
  if (row < 0 || index < 0 || row >= GetNumberRows()) return false;
  SetRowTag(row, static_cast<std::int32_t>(index));
  RefreshRow(row, withCheck);
  return true;
}

long MyCug::FindRowOfEvent(long index) const {
  // Tags are 32 bits wide; a larger index would be cut by the cast and could match the row of
  // another event.
  if (index < 0 || index > INT32_MAX) return -1;
  return FindRowByTag(static_cast<std::int32_t>(index));
}

long MyCug::FirstBlankRow() const {
  // Walks up from the bottom, so only the blank rows at the end count. With events in rows 0 and 1
  // and blank rows 2 and 3 the answer is 2; with an event in the last row, or no rows at all, it
  // is -1.
  long row = GetNumberRows() - 1;
  while (row >= 0 && GetRowEventIndex(row) < 0) --row;
  const long first = row + 1;
  return first < GetNumberRows() ? first : -1;
}

// Keeps the tags right when an event is put into or taken out of the middle of the array: with
// from 3 and delta 1, tags 3, 4, 5 become 4, 5, 6. Blank rows read as -1 and stay as they are as
// long as from is 0 or more.
void MyCug::ShiftEventIndices(long from, long delta) {
  for (long row = 0; row < GetNumberRows(); ++row) {
    const long index = GetRowEventIndex(row);
    if (index >= from) SetRowTag(row, static_cast<std::int32_t>(index + delta));
  }
}

// Gives a row to an event that is already in the array at index. The row is the first blank one at
// the bottom, whatever the index. The other tags are shifted before the new row is bound, or its
// own tag would be moved as well.
void MyCug::InsertEventRow(bool withCheck, long index) {
  if (index < 0) return;
  // An event appended at the end moves no other row.
  if (!m_events || index < m_events->Length() - 1) ShiftEventIndices(index, 1);
  long blank = FirstBlankRow();
  if (blank < 0 && !m_noBlankRow) {
    AddBlankRow();
    blank = FirstBlankRow();
  }
  if (!BindRowToEvent(blank, index, withCheck)) {
    kvn::ShowMessageBox(GridText(IDS_ADD_EVENT_FAILED), "", MB_OK);
    return;
  }
  // The event has just used up a blank row, so a new one is added here if that was the last.
  EnsureBlankRow(blank);
  RowsChanged(blank, blank);
  RedrawRow(blank);
}

// Binds a run of events at the end of the array in one go. No tags are shifted, so the events must
// be the last ones. With 10 event rows and a blank row 10, five new events need 16 rows: they take
// rows 10 to 14 and row 15 stays blank.
void MyCug::AppendEventRows(long first, long count) {
  if (count <= 0 || first < 0) return;
  long blank = FirstBlankRow();
  if (blank < 0) blank = GetNumberRows();
  const long needed = blank + count + (m_noBlankRow ? 0 : 1);
  if (GetNumberRows() < needed) SetNumberRows(needed, false);
  for (long k = 0; k < count; ++k) SetRowTag(blank + k, static_cast<std::int32_t>(first + k));
  RowsChanged(blank, blank + count - 1);
  RedrawAll();
}

void MyCug::RemoveEventRow(long index, bool redraw) {
  const long row = FindRowOfEvent(index);
  // The row goes before the tags shift; the other way round the next event would take the same tag
  // for a moment. The shift is needed even when the event had no row, because the later events
  // have moved in the array all the same.
  if (row >= 0) DeleteRow(row);
  ShiftEventIndices(index + 1, -1);
  if (redraw && row >= 0) RedrawRange(0, row, GetNumberCols() - 1, GetNumberRows() - 1);
}

void MyCug::RemoveEventRows(std::vector<long> indices) {
  // The indices may come in any order: each is an event as the document
  // had it before the deletion, and a row's event moves down by the number
  // of deleted events before it.
  std::sort(indices.begin(), indices.end());
  // Duplicates and negative indices have to go, since the position in this list is used below as
  // the count of deleted events before a row's event.
  indices.erase(std::unique(indices.begin(), indices.end()), indices.end());
  indices.erase(std::remove_if(indices.begin(), indices.end(), [](long i) { return i < 0; }), indices.end());
  if (indices.empty()) return;
  QApplication::setOverrideCursor(Qt::WaitCursor);
  EnableUpdate(false);
  std::vector<long> gone;
  for (long row = 0; row < GetNumberRows(); ++row) {
    const long index = GetRowEventIndex(row);
    if (index < 0) continue;
    // The position found is the number of deleted events below this index. With 2 and 5 deleted,
    // the row of event 3 gets tag 2, the row of event 7 gets tag 5, and the row of event 5 is
    // noted for removal.
    const auto at = std::lower_bound(indices.begin(), indices.end(), index);
    if (at != indices.end() && *at == index) {
      gone.push_back(row);
    } else {
      SetRowTag(row, static_cast<std::int32_t>(index - (at - indices.begin())));
    }
  }
  // Deleted only after the loop, because removing rows during it would move those still to be
  // visited.
  DeleteRows(gone);
  if (!m_noBlankRow && FirstBlankRow() < 0) AddBlankRow();
  ClearSelections();
  RefreshRowColors();
  EnableUpdate(true);
  RedrawAll();
  QApplication::restoreOverrideCursor();
  setFocus();
}

void MyCug::AddBlankRow() {
  if (m_noBlankRow) return;
  const long row = AppendRow();
  ClearRowTag(row);
  RedrawRow(row);
}

// Adds a blank row when none is left at the bottom, or when row is itself the only blank one, so
// that a row being filled in has another below it. When row already holds an event and a blank row
// follows, nothing is added.
void MyCug::EnsureBlankRow(long row) {
  if (m_noBlankRow) return;
  long trailing = 0;
  for (long r = GetNumberRows() - 1; r >= 0 && GetRowEventIndex(r) < 0; --r) ++trailing;
  const long first = FirstBlankRow();
  if (trailing <= 1 && (row == first || first < 0)) AddBlankRow();
}

// The counterpart of EnsureBlankRow: removes row only if it is blank and at least one other blank
// row remains at the bottom.
void MyCug::DropBlankRow(long row) {
  long trailing = 0;
  for (long r = GetNumberRows() - 1; r >= 0 && GetRowEventIndex(r) < 0; --r) ++trailing;
  if (trailing > 1 && row >= 0 && row < GetNumberRows() && GetRowEventIndex(row) < 0) DeleteRow(row);
}

void MyCug::DeleteAllRows() {
  EnableUpdate(false);
  SetNumberRows(0, false);
  EnableUpdate(true);
}

// ---- refreshing ----

void MyCug::RefreshRow(long row, bool withCheck) {
  (void)withCheck;  // the check state is read when the cell is drawn
  // Skipping is fine in batch mode, as RefreshPendingRows goes over the rows when the batch ends.
  if (m_batch) return;
  cEVENT* event = GetRowEvent(row);
  if (!event) return;
  // The event is told its row, so the position it carries is only as fresh as the last refresh.
  event->SetGridPos(static_cast<int>(row));
  RowsChanged(row, row);
  RedrawRow(row);
}

void MyCug::RefreshAllRows() {
  if (m_batch) return;
  for (long row = GetNumberRows() - 2; row >= 0; --row) {
    if (cEVENT* event = GetRowEvent(row)) event->SetGridPos(static_cast<int>(row));
  }
  if (GetNumberRows() > 0) RowsChanged(0, GetNumberRows() - 1);
  RedrawAll();
}

void MyCug::RefreshRowColors() {
  if (m_batch) return;
  RedrawAll();
}

void MyCug::RefreshDateColumn(int field) {
  const int col = ColumnOfField(field);
  if (col >= 0) RedrawCol(col);
}

void MyCug::RefreshDateColumns() {
  EnableUpdate(false);
  RefreshDateColumn(kFieldStart);
  RefreshDateColumn(kFieldEnd);
  EnableUpdate(true);
  if (GetNumberRows() > 1) RowsChanged(0, GetNumberRows() - 2);
  RedrawAll();
}

// A redraw is enough: OnGetCell works out each check state when the cell is drawn, and nothing is
// stored in the rows.
void MyCug::RefreshCheckColumn() {
  const int col = ColumnOfField(kFieldShown);
  if (col >= 0) RedrawCol(col);
}

// Answers 0 for a blank row or an event that is not shown, 1 for a shown event inside the date
// range of the working chart, and 2 for a shown event that has no dates, has no chart to be tested
// against, or lies outside the range.
int MyCug::GetUseableCheckState(long row) const {
  const cEVENT* event = GetRowEvent(row);
  if (!event || event->GetUseable(0) == 0) return 0;
  if (event->user_start_date().IsWhollyEmpty() && event->user_end_date().IsWhollyEmpty()) return 2;
  CReportEngine* engine = m_host && m_host->HasActiveDocument() ? m_host->ActiveEngine() : nullptr;
  if (!engine) return 2;
  CFuzzyDateTime start, end;
  engine->GetDataDateRange(start, end, true);
  // When the chart ignores end dates, the start date alone decides.
  const bool inside = engine->GetUseableEvents().ignore_end_dates() ? event->StartDateIntersects(start, end, true)
                                                                    : event->Intersects(start, end, true);
  return inside ? 1 : 2;
}

void MyCug::SetHeadingCheck(int value) {
  // Kept in the field as well as in the cell, so that GetHeadingCheck still has an answer when the
  // heading cell cannot be read, as with the column hidden.
  m_headingCheck = value;
  const int col = ColumnOfField(kFieldShown);
  if (grid::CUGCell* heading = GetHeadingCell(col)) heading->SetNumber(value);
  if (col >= 0) RedrawCell(col, kHeadingRow);
}

int MyCug::GetHeadingCheck() {
  grid::CUGCell cell;
  return GetCell(ColumnOfField(kFieldShown), kHeadingRow, cell) ? static_cast<int>(cell.GetNumber()) : m_headingCheck;
}

void MyCug::SetBatchMode(bool on) {
  m_batch = on;
  EnableUpdate(!on);
}

void MyCug::RefreshPendingRows() {
  // Batch mode must end first, or RefreshAllRows would return at once. A sort still pending is
  // dropped, not carried out; a caller that needs the order sorts afterwards, as the journal link
  // does.
  SetBatchMode(false);
  m_sortPending = false;
  RefreshAllRows();
  RedrawAll();
}

// ---- selection ----

MyCug::KeptSelection MyCug::KeepSelection() const {
  // Stores the blocks and, in one flat list, the tag of each row in them, block by block from top
  // to bottom. RestoreSelection walks the same order to pair rows with tags.
  KeptSelection kept;
  for (const grid::GridBlock& raw : Selection().Blocks()) {
    const grid::GridBlock b = raw.Normalized();
    kept.blocks.push_back(b);
    for (long row = b.startRow; row <= b.endRow; ++row) kept.tags.push_back(RowTag(row));
  }
  return kept;
}

bool MyCug::RestoreSelection(const KeptSelection& kept) {
  // All or nothing: every block and tag is checked before the present selection is cleared, so an
  // answer of false leaves that selection as it was.
  std::size_t at = 0;
  for (const grid::GridBlock& b : kept.blocks) {
    if (b.startRow < 0 || b.endRow >= GetNumberRows() || b.startCol < 0 || b.endCol >= GetNumberCols()) return false;
    for (long row = b.startRow; row <= b.endRow; ++row, ++at)
      if (at >= kept.tags.size() || RowTag(row) != kept.tags[at]) return false;
  }
  Selection().Clear();
  for (const grid::GridBlock& b : kept.blocks) Selection().AddBlock(b.startCol, b.startRow, b.endCol, b.endRow);
  viewport()->update();
  return true;
}

void MyCug::SelectRowsOfSelectedEvents() {
  Selection().Clear();
  const int last = GetNumberCols() - 1;
  // Neighbouring rows are joined into one block: selected events in rows 2, 3, 4 and 7 give the
  // blocks 2 to 4 and 7 to 7. The flush after the loop closes a run that reaches the last row.
  long runStart = -1;
  auto flush = [&](long end) {
    if (runStart >= 0) Selection().AddBlock(0, runStart, last, end);
    runStart = -1;
  };
  for (long row = 0; row < GetNumberRows(); ++row) {
    const cEVENT* event = GetRowEvent(row);
    if (event && event->IsSelected()) {
      if (runStart < 0) runStart = row;
    } else {
      flush(row - 1);
    }
  }
  flush(GetNumberRows() - 1);
  RedrawAll();
}

void MyCug::GetSelectedRows(long& first, long& last, std::vector<long>& indices) const {
  // With no event selected, first stays at the row count and last at -1, so first > last means
  // none. The list receives event indices, not rows, and is added to without being cleared.
  first = GetNumberRows();
  last = -1;
  const long rows = GetNumberRows();
  for (long row : Selection().Rows()) {
    if (row >= rows - 1) continue;
    const long index = GetRowEventIndex(row);
    if (index < 0) continue;
    indices.push_back(index);
    first = std::min(first, row);
    last = std::max(last, row);
  }
}

void MyCug::SyncSelectionToDocument() {
  if (!m_events || m_events->Length() == 0) return;
  long first = 0, last = 0;
  std::vector<long> rows;
  GetSelectedRows(first, last, rows);
  ARRAY<int> indices(nullptr, 10000, 100, false);
  for (long index : rows) indices.Insert(static_cast<int>(index), -1);
  // The old selection is cleared first, so with no event row selected in the grid the document
  // ends up with none selected either.
  m_events->ResetSelection();
  m_events->SetSelection(indices);
}

void MyCug::SelectCheckRow(long row) {
  if (row < 0 || row >= GetNumberRows()) return;
  Selection().Clear();
  SelectRange(0, row, GetNumberCols() - 1, row);
}

void MyCug::PostSelectionChanged() {
  // Several changes before control returns to the event loop lead to one SelectionChanged. The
  // flag is cleared before that call, so a change made during it can be posted again. The timer is
  // tied to the grid and does not fire once the grid is gone.
  if (m_selectionPosted) return;
  m_selectionPosted = true;
  QTimer::singleShot(0, this, [this] {
    m_selectionPosted = false;
    SelectionChanged();
  });
}

void MyCug::SelectionChanged() {
  // With the check column in front, a current cell in it stands for the whole row. The row is
  // selected before the sync so that the document gets it too.
  if (ColumnOfField(kFieldShown) == 0 && GetCurrentCol() == 0) SelectCheckRow(GetCurrentRow());
  SyncSelectionToDocument();
}

// ---- what a cell shows ----

std::string MyCug::DateTemplate() const {
  // The column map's own format wins; the general one serves when there is no map or its format is
  // empty.
  if (m_columnMap && !m_columnMap->m_strDateTimeFormat.empty()) return m_columnMap->m_strDateTimeFormat;
  return GetDllDateTimeFormat(true);
}

std::string MyCug::DateCellText(const cEVENT& event, int field) const {
  const CFuzzyDateTime& date = field == kFieldStart ? event.user_start_date() : event.user_end_date();
  if (date.IsWhollyEmpty()) return {};
  return date.FormatString(DateTemplate().c_str(), true);
}

void MyCug::OnGetCell(int col, long row, grid::CUGCell& cell) {
  const int field = GetPropertyFromColNum(col);
  const cEVENT* event = GetRowEvent(row);
  // Comes before the test for an event, so the check cell of a blank row is set to 0; the other
  // cells of a blank row are left untouched.
  if (field == kFieldShown) {
    cell.SetNumber(GetUseableCheckState(row));
    return;
  }
  if (!event) return;
  cell.SetTextColor(QApplication::palette().color(QPalette::WindowText));
  cell.SetHighlightColors(QApplication::palette().color(QPalette::HighlightedText),
                          QApplication::palette().color(QPalette::Highlight));
  switch (field) {
    case kFieldAttachments:
      // A number, not a text: 1 when the event has attachments, else 0.
      cell.SetNumber(event->IsEmpty(kFieldAttachments) ? 0 : 1);
      return;
    case kFieldStart:
    case kFieldEnd:
      cell.SetText(DateCellText(*event, field));
      break;
    case kFieldDuration:
      cell.SetText(event->duration().Format(false));
      break;
    default:
      if (field >= 0) cell.SetText(event->Get(field, 0));
      break;
  }
  if ((field == kFieldStart || field == kFieldEnd || field == kFieldDuration) && event->HasNegativeDuration())
    cell.SetTextColor(kNegativeDuration);
  cell.SetAlignment(Qt::AlignLeft | Qt::AlignBottom);
}

void MyCug::OnSetCell(int col, long row, const grid::CUGCell& cell) {
  // Data cells show the events; what a cell stores reaches the document
  // through the value sets. Headings keep what is stored in them.
  if (row == kHeadingRow) grid::CUGCtrl::OnSetCell(col, row, cell);
}

QColor MyCug::StripeColour(long row) const {
  const QColor window = QApplication::palette().color(QPalette::Base);
  // Even rows keep the window's colour. A white window has no room above, so the shade goes down
  // to lightness 0.95, or 242 in each channel; a dark window gets slightly lighter odd rows.
  return row % 2 == 0 ? window : ShadeColour(window, 0.05f);
}

QColor MyCug::OnGetDefBackColor(int) { return QColor(255, 255, 255); }

QColor MyCug::OnGetCellBackColor(int col, long row) {
  if (row < 0) {
    grid::CUGCell heading;
    return GetCell(col, row, heading) && heading.Has(grid::CUGCell::kBackColour) ? heading.GetBackColor() : kHeadingGrey;
  }
  return StripeColour(row);
}

std::string MyCug::BlankRowHint() const {
  // One row or none means there is no event row yet, only the blank one.
  return GridText(GetNumberRows() <= 1 ? IDS_ENTER_FIRST_EVENT : IDS_ENTER_NEW_EVENT);
}

void MyCug::OnCellDrawn(QPainter& p, int col, long row, const QRect& rect, bool selected, bool current) {
  // Only the last row carries the hint, and only while it has no event; other blank rows above it
  // stay empty.
  if (row != GetNumberRows() - 1 || row < 0 || GetRowEventIndex(row) >= 0) return;
  if (!m_columnMap || col != ColumnOfField(kFieldTitle)) return;
  p.save();
  // Leaves out the right and bottom pixel, where the grid lines run.
  const QRect fill = rect.adjusted(0, 0, -1, -1);
  p.fillRect(fill, (current || selected || (GetHighlightRow() && row == GetCurrentRow())) ? kHintHighlight : StripeColour(row));
  p.setFont(GetFont(m_fontItalic));
  // Black text becomes a grey of about 128, and so does white text, so the hint looks fainter than
  // real entries in light and dark palettes.
  p.setPen(ShadeColour(QApplication::palette().color(QPalette::WindowText), -0.5f));
  // The hint may be longer than its column, so it is drawn over up to four times the cell's width,
  // beyond the cell's clip. The restore below brings the clip back for the cells drawn next.
  p.setClipping(false);
  p.drawText(QRect(rect.left() + 4, rect.top(), rect.width() * 4, rect.height()),
             Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, QString::fromStdString(BlankRowHint()));
  p.restore();
}

void MyCug::OnDrawEmptyArea(QPainter& p, const QRect& area) {
  p.fillRect(area, Qt::white);
  m_emptyAreaPainted = true;
  if (!m_background) {
    // The faded product picture, when the program has one.
    m_background = QImage();
  }
  if (m_background->isNull()) return;
  const QPoint at((area.width() - m_background->width()) / 2, (area.height() - m_background->height()) / 2);
  p.drawImage(at, *m_background);
}

void MyCug::OnDrawFocusRect(QPainter& p, const QRect& rect) {
  const bool multiCell = Selection().IsMultiCell();
  const QRect area = GridArea();
  // A single cell scrolled partly under the headings gets no frame, as it would be painted over
  // them.
  if (!multiCell && (rect.left() < area.left() || rect.top() < area.top())) return;
  p.setPen(QPen(QColor(80, 80, 80), 1));
  p.setBrush(Qt::NoBrush);
  // A one pixel pen draws its right and bottom lines just outside the rectangle given, hence the
  // cut by one. The second, inner rectangle makes the frame two pixels thick.
  const QRect outer = rect.adjusted(0, 0, -1, -1);
  p.drawRect(outer);
  p.drawRect(outer.adjusted(1, 1, -1, -1));
}

void MyCug::OnRedrawn() {
  if (m_host && m_host->IsBubbleVisible()) m_host->InvalidateBubble();
}

void MyCug::wheelEvent(QWheelEvent* event) {
  // Qt brings the wheel to the widget under the pointer: three rows a notch.
  const int steps = event->angleDelta().y() / 120;
  // Turning the wheel away from the user gives a positive delta and a smaller top row: 120 moves
  // up 3 rows, -240 moves down 6.
  SetTopRow(GetTopRow() - steps * 3);
  event->accept();
}

}  // namespace kvn::editing
