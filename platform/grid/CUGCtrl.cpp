/*
 * Keeps the columns, rows, cells, current cell and scroll position of a scrollable grid, and
 * converts between cells and viewport pixels. A body cell is put together on demand from its
 * column's default, the owner's OnGetCell and a sparse map of stored cells. Tags, stored cells and
 * row heights are kept apart but share row numbers, so code that adds, removes or sorts rows has
 * to change them together. Such changes, and those of columns, are bracketed by Begin and End
 * calls on the item model. The scroll bars themselves hold the scroll position, which the geometry
 * methods read.
 */
#include "platform/grid/CUGCtrl.h"

#include <QApplication>
#include <QScrollBar>

#include <algorithm>
#include <numeric>

#include "platform/grid/CUGEditBase.h"
#include "platform/grid/GridItemModel.h"

namespace grid {

CUGCtrl::CUGCtrl(QWidget* parent)
    : QAbstractScrollArea(parent),
      m_textType(std::make_unique<CUGCellType>()),
      m_model(std::make_unique<GridItemModel>(*this)) {
  // The plain text type has to be first: GetCellType falls back to the front of the table for an
  // index it doesn't know, so the table must not be empty.
  m_types.push_back(m_textType.get());
  m_textType->Attach(this, 0);
  m_fallbackFont = font();
  viewport()->setMouseTracking(true);
  viewport()->setFocusProxy(this);
  // Qt no longer clears the viewport before a paint, so painting has to cover every pixel of it.
  viewport()->setAttribute(Qt::WA_OpaquePaintEvent);
  setFocusPolicy(Qt::StrongFocus);
  setFrameShape(QFrame::NoFrame);
  setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
  setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
  // The vertical bar counts rows and the horizontal one pixels: a step is one row down or 20
  // pixels across.
  verticalScrollBar()->setSingleStep(1);
  horizontalScrollBar()->setSingleStep(20);
}

// Defined here, where GridItemModel is a complete type, as destroying the owned model requires.
CUGCtrl::~CUGCtrl() = default;

void CUGCtrl::CreateGrid(QWidget* parent, const QRect& rect, int id) {
  if (parent && parentWidget() != parent) setParent(parent);
  m_controlId = id;
  setGeometry(rect);
  RunSetup();
}

void CUGCtrl::RunSetup() {
  if (m_setupDone) return;
  // Set before OnSetup, so that a call or show event from inside it doesn't run the setup again.
  // CreateGrid and the first show both come here, and whichever is first does the work.
  m_setupDone = true;
  OnSetup();
  UpdateScrollBars();
}

void CUGCtrl::showEvent(QShowEvent* event) {
  RunSetup();
  QAbstractScrollArea::showEvent(event);
}

// ---- columns ----

void CUGCtrl::SetNumberCols(int count, bool redraw) {
  count = std::max(count, 0);
  const int old = GetNumberCols();
  if (count == old) return;
  CancelEditForStructureChange();
  if (count > old) {
    m_model->BeginInsertColumns(old, count - 1);
    m_cols.resize(static_cast<std::size_t>(count));
    m_model->EndInsertColumns();
  } else {
    m_model->BeginRemoveColumns(count, old - 1);
    m_cols.resize(static_cast<std::size_t>(count));
    // Stored cells of removed columns go too; otherwise they would reappear when the count grows
    // again.
    for (auto& [row, cells] : m_stored) cells.erase(cells.lower_bound(count), cells.end());
    m_model->EndRemoveColumns();
  }
  m_selection.Clip(count, GetNumberRows());
  if (m_curCol >= count) m_curCol = std::max(count - 1, 0);
  UpdateScrollBars();
  if (redraw) RedrawAll();
}

int CUGCtrl::GetColWidth(int col) const {
  if (col < 0 || col >= GetNumberCols()) return 0;
  return m_cols[static_cast<std::size_t>(col)].width;
}

void CUGCtrl::SetColWidth(int col, int width) {
  if (col < 0 || col >= GetNumberCols()) return;
  // A width of 0 is allowed and leaves the column without pixels, so GetCellFromPoint can't hit
  // it.
  m_cols[static_cast<std::size_t>(col)].width = std::max(width, 0);
  UpdateScrollBars();
  viewport()->update();
}

void CUGCtrl::SetColDefault(int col, const CUGCell& cell) {
  if (col < 0 || col >= GetNumberCols()) return;
  m_cols[static_cast<std::size_t>(col)].def = cell;
}

const CUGCell& CUGCtrl::GetColDefault(int col) const {
  static const CUGCell none;
  if (col < 0 || col >= GetNumberCols()) return none;
  return m_cols[static_cast<std::size_t>(col)].def;
}

CUGCell* CUGCtrl::GetHeadingCell(int col) {
  if (col < 0 || col >= GetNumberCols()) return nullptr;
  // Points into m_cols, so it must not be kept across a change of the columns.
  return &m_cols[static_cast<std::size_t>(col)].heading;
}

void CUGCtrl::SetHeadingCell(int col, const CUGCell& cell) {
  if (CUGCell* heading = GetHeadingCell(col)) {
    *heading = cell;
    m_model->HeadingsChanged();
  }
}

void CUGCtrl::SetTH_Height(int height) {
  m_headingHeight = std::max(height, 0);
  UpdateScrollBars();
  viewport()->update();
}

// Moves a column so that it ends at index to, counted after the move. Columns between the two
// places shift by one to close the gap: moving 1 to 3 turns 2 into 1 and 3 into 2. Stored cells
// and the current column are renumbered by the same rule.
bool CUGCtrl::MoveColumn(int from, int to) {
  const int n = GetNumberCols();
  if (from < 0 || from >= n || to < 0 || to >= n) return false;
  if (from == to) return true;
  CancelEditForStructureChange();
  const bool told = m_model->BeginMoveColumn(from, to);
  Column moved = std::move(m_cols[static_cast<std::size_t>(from)]);
  m_cols.erase(m_cols.begin() + from);
  m_cols.insert(m_cols.begin() + to, std::move(moved));
  // Stored cells follow their column.
  for (auto& [row, cells] : m_stored) {
    std::map<int, CUGCell> renumbered;
    for (auto& [col, cell] : cells) {
      int c = col;
      if (c == from) {
        c = to;
      } else if (from < to && c > from && c <= to) {
        --c;
      } else if (from > to && c >= to && c < from) {
        ++c;
      }
      // The new numbers go into a fresh map, as a changed key could collide with a column not yet
      // renumbered.
      renumbered.emplace(c, std::move(cell));
    }
    cells = std::move(renumbered);
  }
  if (told) m_model->EndMoveColumn();
  if (m_curCol == from) {
    m_curCol = to;
  } else if (from < to && m_curCol > from && m_curCol <= to) {
    --m_curCol;
  } else if (from > to && m_curCol >= to && m_curCol < from) {
    ++m_curCol;
  }
  viewport()->update();
  return true;
}

int CUGCtrl::TotalColWidth() const {
  int total = 0;
  for (const Column& c : m_cols) total += c.width;
  return total;
}

int CUGCtrl::ColLeft(int col) const {
  int x = -GetHScrollOffset();
  for (int c = 0; c < col && c < GetNumberCols(); ++c) x += m_cols[static_cast<std::size_t>(c)].width;
  return x;
}

// ---- rows ----

void CUGCtrl::SetNumberRows(long count, bool redraw) {
  count = std::max(count, 0L);
  const long old = GetNumberRows();
  if (count == old) return;
  CancelEditForStructureChange();
  if (count > old) {
    m_model->BeginInsertRows(old, count - 1);
    m_tags.resize(static_cast<std::size_t>(count), kNoTag);
    TagsChanged();
    m_model->EndInsertRows();
  } else {
    m_model->BeginRemoveRows(count, old - 1);
    m_tags.resize(static_cast<std::size_t>(count));
    m_tags.shrink_to_fit();
    TagsChanged();
    // Cells and heights are kept by row number, so those past the new end are dropped along with
    // their rows.
    m_stored.erase(m_stored.lower_bound(count), m_stored.end());
    m_rowHeights.erase(m_rowHeights.lower_bound(count), m_rowHeights.end());
    m_model->EndRemoveRows();
  }
  m_selection.Clip(GetNumberCols(), count);
  if (m_curRow >= count) m_curRow = std::max(count - 1, 0L);
  UpdateScrollBars();
  if (redraw) RedrawAll();
}

// A new last row moves no other row, so an open edit, the stored cells and the current row can
// stay as they are.
long CUGCtrl::AppendRow() {
  const long row = GetNumberRows();
  m_model->BeginInsertRows(row, row);
  m_tags.push_back(kNoTag);
  TagsChanged();
  m_model->EndInsertRows();
  UpdateScrollBars();
  return row;
}

bool CUGCtrl::InsertRow(long row) {
  // row may equal the row count, which inserts after the last row.
  if (row < 0 || row > GetNumberRows()) return false;
  CancelEditForStructureChange();
  m_model->BeginInsertRows(row, row);
  m_tags.insert(m_tags.begin() + row, kNoTag);
  TagsChanged();
  // Cells and heights from row onward move down, leaving the new row with neither.
  ShiftStoredRows(row, 1);
  m_model->EndInsertRows();
  // The current cell stays on the row it was on. When the new row is the only one, the current row
  // stays 0.
  if (m_curRow >= row && GetNumberRows() > 1) ++m_curRow;
  UpdateScrollBars();
  viewport()->update();
  return true;
}

bool CUGCtrl::DeleteRow(long row) {
  if (row < 0 || row >= GetNumberRows()) return false;
  CancelEditForStructureChange();
  m_model->BeginRemoveRows(row, row);
  m_tags.erase(m_tags.begin() + row);
  TagsChanged();
  m_stored.erase(row);
  m_rowHeights.erase(row);
  // The deleted row's own entries are already gone, so row + 1 can take its number without a
  // clash.
  ShiftStoredRows(row + 1, -1);
  m_model->EndRemoveRows();
  // A current row below the deleted one follows its content up. If the current row itself goes,
  // the next row takes its place, or the one before when it was last.
  if (m_curRow > row || m_curRow >= GetNumberRows()) m_curRow = std::max(m_curRow - 1, 0L);
  m_selection.Clip(GetNumberCols(), GetNumberRows());
  UpdateScrollBars();
  viewport()->update();
  return true;
}

// Removes rows in runs from the bottom up, so the numbers still to be handled stay valid. For {2,
// 5, 4} the sorted list is 5, 4, 2: rows 4 to 5 go as one run, then row 2. Duplicates and numbers
// outside the grid are dropped first.
void CUGCtrl::DeleteRows(std::vector<long> rows) {
  std::sort(rows.begin(), rows.end(), std::greater<long>());
  rows.erase(std::unique(rows.begin(), rows.end()), rows.end());
  rows.erase(std::remove_if(rows.begin(), rows.end(), [&](long r) { return r < 0 || r >= GetNumberRows(); }),
             rows.end());
  if (rows.empty()) return;
  CancelEditForStructureChange();
  // Counted before anything is removed, while the listed numbers and m_curRow still belong
  // together.
  const long removedBeforeCurrent =
      std::count_if(rows.begin(), rows.end(), [&](long r) { return r < m_curRow; });
  for (std::size_t i = 0; i < rows.size();) {
    // rows[i] is the last row of a run going down to rows[j - 1].
    std::size_t j = i + 1;
    while (j < rows.size() && rows[j] == rows[j - 1] - 1) ++j;
    const long last = rows[i], first = rows[j - 1];
    m_model->BeginRemoveRows(first, last);
    m_tags.erase(m_tags.begin() + first, m_tags.begin() + last + 1);
    TagsChanged();
    m_stored.erase(m_stored.lower_bound(first), m_stored.upper_bound(last));
    m_rowHeights.erase(m_rowHeights.lower_bound(first), m_rowHeights.upper_bound(last));
    // The shift is the length of the run: removing 4 to 5 moves row 6 to 4.
    ShiftStoredRows(last + 1, -(last - first + 1));
    m_model->EndRemoveRows();
    i = j;
  }
  m_curRow = std::clamp(m_curRow - removedBeforeCurrent, 0L, std::max(GetNumberRows() - 1, 0L));
  m_selection.Clip(GetNumberCols(), GetNumberRows());
  UpdateScrollBars();
  viewport()->update();
}

// Moves the stored cells and heights from one row on by delta. Entries are taken out of the map
// before any goes back, so a shift by 1 can't overwrite the next row that hasn't moved. For a
// negative delta the caller first clears the rows moved onto, since insert_or_assign replaces what
// it finds.
void CUGCtrl::ShiftStoredRows(long from, long delta) {
  auto shift = [&](auto& map) {
    using Map = std::decay_t<decltype(map)>;
    Map moved;
    for (auto it = map.lower_bound(from); it != map.end();) {
      moved.emplace(it->first + delta, std::move(it->second));
      it = map.erase(it);
    }
    for (auto& entry : moved) map.insert_or_assign(entry.first, std::move(entry.second));
  };
  shift(m_stored);
  shift(m_rowHeights);
}

void CUGCtrl::SetDefRowHeight(int height) {
  m_defRowHeight = std::max(height, 1);
  UpdateScrollBars();
  viewport()->update();
}

int CUGCtrl::GetRowHeight(long row) const {
  auto it = m_rowHeights.find(row);
  return it == m_rowHeights.end() ? m_defRowHeight : it->second;
}

void CUGCtrl::SetRowHeight(long row, int height) {
  if (row < 0 || row >= GetNumberRows()) return;
  // A height equal to the default is kept as no entry, so such a row follows later changes of the
  // default.
  if (height == m_defRowHeight) {
    m_rowHeights.erase(row);
  } else {
    m_rowHeights[row] = std::max(height, 1);
  }
  UpdateScrollBars();
  viewport()->update();
}

// An untagged row and a row outside the grid both give false, with tag set to kNoTag.
bool CUGCtrl::GetRowTag(long row, std::int32_t& tag) const {
  tag = kNoTag;
  if (row < 0 || row >= GetNumberRows()) return false;
  tag = m_tags[static_cast<std::size_t>(row)];
  return tag != kNoTag;
}

std::int32_t CUGCtrl::RowTag(long row) const {
  std::int32_t tag = kNoTag;
  GetRowTag(row, tag);
  return tag;
}

void CUGCtrl::SetRowTag(long row, std::int32_t tag) {
  if (row < 0 || row >= GetNumberRows()) return;
  std::int32_t& stored = m_tags[static_cast<std::size_t>(row)];
  if (stored == tag) return;
  stored = tag;
  TagsChanged();
}

// Finds the first row with a tag. Tags from 0 up go through m_rowByTag, a table from tag to row
// that is built on a lookup while m_rowByTagValid is false; negative tags are searched row by row.
// Code that changes m_tags must call TagsChanged afterwards.
long CUGCtrl::FindRowByTag(std::int32_t tag) const {
  if (tag < 0) {
    const auto at = std::find(m_tags.begin(), m_tags.end(), tag);
    // kNoTag marks a row without a tag, so looking for it finds none.
    return at == m_tags.end() || tag == kNoTag ? -1 : static_cast<long>(at - m_tags.begin());
  }
  if (!m_rowByTagValid) {
    // Tags are meant to be small (an index per row): a tag far beyond the
    // number of rows is not indexed, and is found by passing over the rows.
    const std::size_t limit = 2 * m_tags.size() + 1024;
    // The table is no longer than the largest indexed tag needs. With 10 rows the limit is 1044,
    // so tags 3 and 5000 give a table of 4 entries.
    std::size_t size = 0;
    for (std::int32_t t : m_tags)
      if (t >= 0 && static_cast<std::size_t>(t) < limit) size = std::max(size, static_cast<std::size_t>(t) + 1);
    m_rowByTag.assign(size, -1);
    // Going from the last row to the first lets the lowest row win when several share a tag.
    for (std::size_t row = m_tags.size(); row-- > 0;) {
      const std::int32_t t = m_tags[row];
      if (t >= 0 && static_cast<std::size_t>(t) < size) m_rowByTag[static_cast<std::size_t>(t)] = static_cast<std::int32_t>(row);
    }
    m_rowByTagValid = true;
  }
  if (static_cast<std::size_t>(tag) < m_rowByTag.size()) return m_rowByTag[static_cast<std::size_t>(tag)];
  // A tag under the limit would have been in the table, so no row has it.
  if (static_cast<std::size_t>(tag) < 2 * m_tags.size() + 1024) return -1;
  const auto at = std::find(m_tags.begin(), m_tags.end(), tag);
  return at == m_tags.end() ? -1 : static_cast<long>(at - m_tags.begin());
}

void CUGCtrl::ClearRowTag(long row) { SetRowTag(row, kNoTag); }

// ---- cells ----

bool CUGCtrl::GetCell(int col, long row, CUGCell& cell) {
  // Layers, from the bottom up: the column's default, what OnGetCell supplies, then the stored
  // cell, which replaces just the properties it sets. A heading cell is copied as it is, without
  // those layers. On a bad index the cell comes back cleared.
  cell.Clear();
  if (col < 0 || col >= GetNumberCols() || row < kHeadingRow || row >= GetNumberRows()) return false;
  const Column& column = m_cols[static_cast<std::size_t>(col)];
  if (row == kHeadingRow) {
    cell = column.heading;
    return true;
  }
  cell = column.def;
  OnGetCell(col, row, cell);
  auto r = m_stored.find(row);
  if (r != m_stored.end()) {
    auto c = r->second.find(col);
    if (c != r->second.end()) cell.Overlay(c->second);
  }
  return true;
}

void CUGCtrl::SetCell(int col, long row, const CUGCell& cell) {
  if (col < 0 || col >= GetNumberCols() || row < kHeadingRow || row >= GetNumberRows()) return;
  if (row == kHeadingRow) {
    SetHeadingCell(col, cell);
    return;
  }
  // Replaces the stored cell as a whole; OnSetCell instead lays the new values over it.
  m_stored[row][col] = cell;
}

void CUGCtrl::ClearCell(int col, long row) {
  auto r = m_stored.find(row);
  if (r == m_stored.end()) return;
  r->second.erase(col);
  if (r->second.empty()) m_stored.erase(r);
}

void CUGCtrl::QuickSetText(int col, long row, const std::string& text) {
  if (row == kHeadingRow) {
    if (CUGCell* heading = GetHeadingCell(col)) {
      heading->SetText(text);
      m_model->HeadingsChanged();
    }
    return;
  }
  if (col < 0 || col >= GetNumberCols() || row < 0 || row >= GetNumberRows()) return;
  // The stored cell is created if there is none; its other properties stay as they were.
  // Repainting is left to the caller.
  m_stored[row][col].SetText(text);
}

void CUGCtrl::QuickSetNumber(int col, long row, double value) {
  if (row == kHeadingRow) {
    if (CUGCell* heading = GetHeadingCell(col)) heading->SetNumber(value);
    return;
  }
  if (col < 0 || col >= GetNumberCols() || row < 0 || row >= GetNumberRows()) return;
  m_stored[row][col].SetNumber(value);
}

std::string CUGCtrl::QuickGetText(int col, long row) {
  CUGCell cell;
  return GetCell(col, row, cell) ? cell.GetText() : std::string();
}

std::size_t CUGCtrl::StoredCellCount() const {
  std::size_t n = 0;
  for (const auto& [row, cells] : m_stored) n += cells.size();
  return n;
}

void CUGCtrl::OnSetCell(int col, long row, const CUGCell& cell) {
  if (row == kHeadingRow) {
    if (CUGCell* heading = GetHeadingCell(col)) {
      heading->Overlay(cell);
      m_model->HeadingsChanged();
    }
    return;
  }
  if (col < 0 || col >= GetNumberCols() || row < 0 || row >= GetNumberRows()) return;
  m_stored[row][col].Overlay(cell);
}

// ---- fonts and types ----

int CUGCtrl::AddFont(const QFont& font) {
  m_fonts.push_back(font);
  return static_cast<int>(m_fonts.size()) - 1;
}

const QFont& CUGCtrl::GetFont(int index) const {
  if (index >= 0 && index < static_cast<int>(m_fonts.size())) return m_fonts[static_cast<std::size_t>(index)];
  return GetDefFont();
}

// The index isn't checked here; GetDefFont falls back to the font taken at construction when it
// names none.
void CUGCtrl::SetDefFont(int index) { m_defFont = index; }

const QFont& CUGCtrl::GetDefFont() const {
  if (m_defFont >= 0 && m_defFont < static_cast<int>(m_fonts.size())) return m_fonts[static_cast<std::size_t>(m_defFont)];
  return m_fallbackFont;
}

int CUGCtrl::AddCellType(CUGCellType* type) {
  if (!type) return -1;
  // The table holds a plain pointer and doesn't own the type, so the type must outlive its use by
  // the grid.
  m_types.push_back(type);
  const int index = static_cast<int>(m_types.size()) - 1;
  type->Attach(this, index);
  return index;
}

CUGCellType* CUGCtrl::GetCellType(int index) const {
  if (index < 0 || index >= static_cast<int>(m_types.size())) return m_types.front();
  return m_types[static_cast<std::size_t>(index)];
}

// ---- the current cell and the selection ----

bool CUGCtrl::GotoCell(int col, long row) {
  if (col < 0 || col >= GetNumberCols() || row < 0 || row >= GetNumberRows()) return false;
  // Going to the current cell just scrolls it into view: OnCanMove isn't asked and no change is
  // reported.
  if (col == m_curCol && row == m_curRow) {
    MakeCellVisible(col, row);
    return true;
  }
  if (!OnCanMove(m_curCol, m_curRow, col, row)) return false;
  const int oldCol = m_curCol;
  const long oldRow = m_curRow;
  if (CUGCellType* type = GetCellType(GetColDefault(oldCol).GetCellType())) type->OnKillFocus(oldCol, oldRow);
  // The new position is in place before the change hooks run, so they see it as current.
  m_curCol = col;
  m_curRow = row;
  MakeCellVisible(col, row);
  viewport()->update();
  OnCellChange(oldCol, col, oldRow, row);
  if (oldRow != row) OnRowChange(oldRow, row);
  if (oldCol != col) OnColChange(oldCol, col);
  return true;
}

void CUGCtrl::ClearSelections() {
  m_selection.Clear();
  viewport()->update();
  AfterSelectionChange();
}

void CUGCtrl::SelectRange(int startCol, long startRow, int endCol, long endRow) {
  const int lastCol = GetNumberCols() - 1;
  const long lastRow = GetNumberRows() - 1;
  // An empty grid has to leave here: std::clamp needs an upper bound not below the lower one.
  if (lastCol < 0 || lastRow < 0) return;
  m_selection.AddBlock(std::clamp(startCol, 0, lastCol), std::clamp(startRow, 0L, lastRow),
                       std::clamp(endCol, 0, lastCol), std::clamp(endRow, 0L, lastRow));
  viewport()->update();
  AfterSelectionChange();
}

void CUGCtrl::AfterSelectionChange() { OnRedrawn(); }

// ---- scrolling ----

long CUGCtrl::GetTopRow() const { return verticalScrollBar()->value(); }

void CUGCtrl::SetTopRow(long row) {
  verticalScrollBar()->setValue(static_cast<int>(std::clamp(row, 0L, std::max(GetNumberRows() - 1, 0L))));
}

long CUGCtrl::GetBottomRow() const {
  const long rows = GetNumberRows();
  if (rows == 0) return -1;
  const int bottom = viewport()->height();
  long row = GetTopRow();
  int y = m_headingHeight;
  while (row < rows) {
    y += GetRowHeight(row);
    // A row cut off by the lower edge counts as the bottom row.
    if (y >= bottom) return row;
    ++row;
  }
  return rows - 1;
}

int CUGCtrl::GetHScrollOffset() const { return horizontalScrollBar()->value(); }

void CUGCtrl::SetHScrollOffset(int pixels) { horizontalScrollBar()->setValue(pixels); }

void CUGCtrl::MakeCellVisible(int col, long row) {
  if (row >= 0 && row < GetNumberRows()) {
    const long top = GetTopRow();
    const int area = viewport()->height() - m_headingHeight;
    if (row < top) {
      SetTopRow(row);
    } else if (RowTop(row) + GetRowHeight(row) > viewport()->height()) {
      // The row becomes the last one of the page.
      long newTop = row;
      // Walks up from the row while whole rows still fit: for rows of 20 pixels and an area of
      // 100, row 9 gives top row 5.
      int y = GetRowHeight(row);
      while (newTop > 0 && y + GetRowHeight(newTop - 1) <= area) y += GetRowHeight(--newTop);
      SetTopRow(newTop);
    }
  }
  if (col >= 0 && col < GetNumberCols()) {
    const int left = ColLeft(col) + GetHScrollOffset();
    const int width = GetColWidth(col);
    const int view = viewport()->width();
    if (left < GetHScrollOffset()) {
      SetHScrollOffset(left);
    } else if (left + width > GetHScrollOffset() + view) {
      // Puts the column's right edge at the right of the view, but doesn't scroll past its left
      // edge: in a view of 200, a column at 300 with width 80 gives 180, one with width 250 gives
      // 300.
      SetHScrollOffset(std::min(left, left + width - view));
    }
  }
}

// The ranges depend on row count, row heights, column widths, heading height and viewport size, so
// code that changes one of these has to call this method.
void CUGCtrl::UpdateScrollBars() {
  const long rows = GetNumberRows();
  const int areaHeight = std::max(viewport()->height() - m_headingHeight, 0);
  // The highest top row that still fills the last page.
  long maxTop = rows;
  int y = 0;
  while (maxTop > 0 && y + GetRowHeight(maxTop - 1) <= areaHeight) y += GetRowHeight(--maxTop);
  verticalScrollBar()->setRange(0, static_cast<int>(std::max(maxTop, 0L)));
  verticalScrollBar()->setPageStep(std::max(areaHeight / std::max(m_defRowHeight, 1), 1));
  const int total = TotalColWidth();
  horizontalScrollBar()->setRange(0, std::max(total - viewport()->width(), 0));
  horizontalScrollBar()->setPageStep(std::max(viewport()->width(), 1));
}

void CUGCtrl::resizeEvent(QResizeEvent* event) {
  QAbstractScrollArea::resizeEvent(event);
  UpdateScrollBars();
}

void CUGCtrl::scrollContentsBy(int, int) {
  // An open editor stays over its cell.
  if (m_editing && m_editor) m_editor->move(GetCellRect(m_editCol, m_editRow).topLeft());
  viewport()->update();
}

// ---- geometry ----

int CUGCtrl::RowTop(long row) const {
  // Each row counts with the default height, then rows with their own height add the difference,
  // so the cost depends on those alone. With heading 20, default 18, top row 3 and row 4 at 30
  // pixels, row 6 starts at 20 + 3 * 18 + 12 = 86. For a row above the top row the sum is
  // subtracted instead.
  const long top = GetTopRow();
  long long y = m_headingHeight;
  auto sumHeights = [&](long from, long to) {  // rows [from, to)
    long long sum = static_cast<long long>(to - from) * m_defRowHeight;
    for (auto it = m_rowHeights.lower_bound(from); it != m_rowHeights.end() && it->first < to; ++it)
      sum += it->second - m_defRowHeight;
    return sum;
  };
  if (row >= top) {
    y += sumHeights(top, row);
  } else {
    y -= sumHeights(row, top);
  }
  // The sum is kept in 64 bits and clamped so that it fits an int with room left for a height or
  // margin to be added.
  return static_cast<int>(std::clamp(y, -1000000000LL, 1000000000LL));
}

QRect CUGCtrl::GetCellRect(int col, long row) const {
  if (col < 0 || col >= GetNumberCols()) return {};
  const int left = ColLeft(col);
  const int width = GetColWidth(col);
  if (row == kHeadingRow) return QRect(left, 0, width, m_headingHeight);
  if (row < 0 || row >= GetNumberRows()) return {};
  return QRect(left, RowTop(row), width, GetRowHeight(row));
}

long CUGCtrl::RowAtY(int y) const {
  if (y < m_headingHeight) return kHeadingRow;
  long row = GetTopRow();
  int top = m_headingHeight;
  const long rows = GetNumberRows();
  while (row < rows) {
    const int h = GetRowHeight(row);
    if (y < top + h) return row;
    top += h;
    ++row;
  }
  return rows;  // past the rows
}

bool CUGCtrl::GetCellFromPoint(const QPoint& point, int& col, long& row) const {
  col = -1;
  // This value stays when the point lies beside the columns.
  row = -2;
  int x = -GetHScrollOffset();
  for (int c = 0; c < GetNumberCols(); ++c) {
    const int w = GetColWidth(c);
    if (point.x() >= x && point.x() < x + w) {
      col = c;
      break;
    }
    x += w;
  }
  if (col < 0) return false;
  row = RowAtY(point.y());
  // Below the last row the answer is false, though col and row (then the row count) are set.
  return row == kHeadingRow || (row >= 0 && row < GetNumberRows());
}

QRect CUGCtrl::GridArea() const {
  return QRect(0, m_headingHeight, viewport()->width(), std::max(viewport()->height() - m_headingHeight, 0));
}

// ---- drawing ----

void CUGCtrl::EnableUpdate(bool on) {
  if (m_updateEnabled == on) return;
  m_updateEnabled = on;
  viewport()->setUpdatesEnabled(on);
  if (on) {
    UpdateScrollBars();
    viewport()->update();
  }
}

void CUGCtrl::RedrawAll() {
  viewport()->update();
  OnRedrawn();
}

void CUGCtrl::RedrawCell(int col, long row) {
  viewport()->update(GetCellRect(col, row).adjusted(-2, -2, 2, 2));
  OnRedrawn();
}

void CUGCtrl::RedrawRow(long row) {
  const QRect r = GetCellRect(0, row);
  if (!r.isEmpty()) viewport()->update(QRect(0, r.top() - 2, viewport()->width(), r.height() + 4));
  OnRedrawn();
}

void CUGCtrl::RedrawCol(int col) {
  const QRect r = GetCellRect(col, kHeadingRow);
  viewport()->update(QRect(r.left() - 2, 0, r.width() + 4, viewport()->height()));
  OnRedrawn();
}

void CUGCtrl::RedrawRange(int startCol, long startRow, int endCol, long endRow) {
  const QRect a = GetCellRect(std::min(startCol, endCol), std::min(startRow, endRow));
  const QRect b = GetCellRect(std::max(startCol, endCol), std::max(startRow, endRow));
  viewport()->update(a.united(b).adjusted(-2, -2, 2, 2));
  OnRedrawn();
}

void CUGCtrl::RowsChanged(long first, long last) { m_model->RowsChanged(first, last); }

// ---- sorting ----

void CUGCtrl::SortBy(int col, int direction) {
  const long rows = GetNumberRows();
  if (col < 0 || col >= GetNumberCols() || rows < 2) return;
  CancelEditForStructureChange();
  std::vector<long> order(static_cast<std::size_t>(rows));
  // order holds old row numbers, and the rows stay in place while OnSortEvaluate compares, so the
  // rows it is given are the old numbers.
  std::iota(order.begin(), order.end(), 0L);
  OnSortPrepare(col, direction);
  // Equal rows keep their order. OnSortEvaluate has to be consistent, with a before b excluding b
  // before a, or the sort's behaviour is undefined.
  std::stable_sort(order.begin(), order.end(),
                   [&](long a, long b) { return OnSortEvaluate(col, a, b, direction) < 0; });
  OnSortDone();
  // order[new place] = old row; the inverse moves what a row carries.
  std::vector<long> newRowOf(static_cast<std::size_t>(rows));
  // Example: order {2, 0, 1} puts old row 2 first, so newRowOf is {1, 2, 0}.
  for (long place = 0; place < rows; ++place) newRowOf[static_cast<std::size_t>(order[static_cast<std::size_t>(place)])] = place;
  m_model->BeginReorderRows();
  std::vector<std::int32_t> tags(static_cast<std::size_t>(rows));
  for (long place = 0; place < rows; ++place)
    tags[static_cast<std::size_t>(place)] = m_tags[static_cast<std::size_t>(order[static_cast<std::size_t>(place)])];
  m_tags = std::move(tags);
  TagsChanged();
  std::map<long, std::map<int, CUGCell>> stored;
  // Stored cells and heights are keyed by old row, hence the inverse; the tags above are filled by
  // place and use order.
  for (auto& [row, cells] : m_stored) stored.emplace(newRowOf[static_cast<std::size_t>(row)], std::move(cells));
  m_stored = std::move(stored);
  std::map<long, int> heights;
  for (auto& [row, h] : m_rowHeights) heights.emplace(newRowOf[static_cast<std::size_t>(row)], h);
  m_rowHeights = std::move(heights);
  m_model->EndReorderRows(newRowOf);
  viewport()->update();
}

// ---- editing (the rest lives with the keys and the mouse) ----

QWidget* CUGCtrl::GetEditCtrl() const { return m_editing ? m_editor.data() : nullptr; }

void CUGCtrl::CancelEditForStructureChange() {
  if (!m_editing) return;
  // Rows or columns under the editor change: the edit ends as cancelled.
  QWidget* editor = m_editor;
  // Cleared before the editor is hidden, so code that runs because of the hiding finds no edit
  // under way.
  m_editing = false;
  if (editor) editor->hide();
}

// ---- default notifications ----

bool CUGCtrl::OnCanMove(int, long, int, long) { return true; }
void CUGCtrl::OnCellChange(int, int, long, long) {}
void CUGCtrl::OnRowChange(long, long) {}
void CUGCtrl::OnColChange(int, int) {}
void CUGCtrl::OnLClicked(int, long, bool, const QRect&, const QPoint&, bool) {}
void CUGCtrl::OnRClicked(int, long, bool, const QRect&, const QPoint&, bool) {}
void CUGCtrl::OnDClicked(int col, long row, const QRect&, const QPoint&, bool processed) {
  if (!processed) StartEdit(col, row, 0);
}
void CUGCtrl::OnMouseMove(int, long, const QPoint&, Qt::MouseButtons, bool) {}
void CUGCtrl::OnTH_LClicked(int, long, bool, const QRect&, const QPoint&, bool) {}
void CUGCtrl::OnTH_RClicked(int, long, bool, const QRect&, const QPoint&, bool) {}
void CUGCtrl::OnTH_DClicked(int, long, const QRect&, const QPoint&, bool) {}
bool CUGCtrl::OnKeyDown(int, Qt::KeyboardModifiers, bool) { return false; }
bool CUGCtrl::OnCharDown(int, bool) { return false; }
bool CUGCtrl::OnEditStart(int, long, QWidget**) { return true; }
bool CUGCtrl::OnEditVerify(int, long, QWidget*, int) { return true; }
bool CUGCtrl::OnEditFinish(int, long, QWidget*, const std::string&, bool) { return true; }
bool CUGCtrl::OnEditContinue(int, long, int*, long*) { return true; }
int CUGCtrl::OnCellTypeNotify(int, int, long, long, long) { return 0; }
int CUGCtrl::OnSortEvaluate(int col, long rowA, long rowB, int direction) {
  // Compares the texts byte by byte, so "10" comes before "9"; an order by number needs an
  // override.
  const std::string a = QuickGetText(col, rowA), b = QuickGetText(col, rowB);
  const int c = a.compare(b);
  return direction == kSortDescending ? -c : c;
}
bool CUGCtrl::OnColSwapStart(int) { return true; }
bool CUGCtrl::OnCanColSwap(int, int) { return true; }
void CUGCtrl::OnColSwapped(int, int) {}
bool CUGCtrl::OnCanSizeCol(int) { return true; }
void CUGCtrl::OnColSizeStart(int) {}
void CUGCtrl::OnColSizing(int, int*) {}
void CUGCtrl::OnColSized(int, int*) {}
void CUGCtrl::OnColSizeEnd(int) {}
QColor CUGCtrl::OnGetDefBackColor(int section) {
  return section == 1 ? palette().color(QPalette::Button) : palette().color(QPalette::Base);
}
// Body rows are numbered from 0, so a negative row means the heading, section 1.
QColor CUGCtrl::OnGetCellBackColor(int, long row) { return OnGetDefBackColor(row < 0 ? 1 : 0); }
void CUGCtrl::OnCellDrawn(QPainter&, int, long, const QRect&, bool, bool) {}
void CUGCtrl::OnDrawEmptyArea(QPainter&, const QRect&) {}

}  // namespace grid
