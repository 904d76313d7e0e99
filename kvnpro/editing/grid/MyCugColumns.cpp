// The event grid's columns: the column map turned into grid columns, their
// headings and widths, columns moved by dragging their headings, resized by
// their borders, sorted by a heading click, and the heading menu's column
// commands. Each user action is one undo step bracketed by the grid's own
// records.
#include <QApplication>
#include <QCursor>
#include <QFontMetrics>
#include <QMenu>

#include <strings.h>

#include <algorithm>
#include <cstdlib>

#include "kvnlib/model/CColumnMap.h"
#include "kvnlib/model/CEventFieldDesc.h"
#include "kvnlib/model/EVENT_ARRAY.h"
#include "kvnlib/model/cEVENT.h"
#include "kvnpro/editing/grid/EventGridHost.h"
#include "kvnpro/editing/grid/GridTexts.h"
#include "kvnpro/editing/grid/MyCug.h"
#include "kvnpro/shell/DocumentServices.h"
#include "platform/grid/GridItemModel.h"
#include "platform/win/MessageBoxService.h"

namespace kvn::editing {

namespace {

// Option of the check-box cells (kept for what the cells carry).
constexpr long kCheckOption = 4608;
const QColor kHeadingGround(204, 204, 204);

// Decides whether BuildHeadingMenu offers Delete for a column: a field listed here gets no such
// item.
bool IsFixedField(int field) {
  switch (field) {
    case kFieldTitle:
    case kFieldShown:
    case kFieldCategory:
    case kFieldAttachments:
    case kFieldStart:
    case kFieldEnd:
    case kFieldDuration:
    case kFieldId:
      return true;
    default:
      return false;
  }
}

}  // namespace

// ---- the column map ----

CColumnMapColumn* MyCug::EntryOf(int field) const {
  // The result points into the column map itself, so callers such as OnColSizing change the map
  // through it. It is null without a map or for a field the map lacks.
  if (!m_columnMap) return nullptr;
  auto it = m_columnMap->find(field);
  return it == m_columnMap->end() ? nullptr : &it->second;
}

// Searches by place, not by field, so the answer holds for the places as they are now: after a
// move or a renumbering the same col can give another entry. Hidden entries are passed over, and a
// col without an entry gives null.
CColumnMapColumn* MyCug::EntryAt(int col) const {
  if (!m_columnMap || col < 0) return nullptr;
  for (auto& [field, entry] : *m_columnMap)
    if (entry.isVisible() && entry.m_nColumn == col) return &entry;
  return nullptr;
}

int MyCug::GetPropertyFromColNum(int position) const {
  const CColumnMapColumn* entry = EntryAt(position);
  return entry ? entry->m_nProperty : -1;
}

int MyCug::GetEventColumn() const { return m_columnMap ? m_columnMap->GetColNumFromProperty(kFieldTitle) : -1; }

// The place is checked against the grid's column count because the map can already show more
// columns than the grid has, as in ResetColumns before SetNumberCols. Callers can use any result
// of 0 or more as a grid column.
int MyCug::ColumnOfField(int field) const {
  const CColumnMapColumn* entry = EntryOf(field);
  return entry && entry->isVisible() && entry->m_nColumn < GetNumberCols() ? entry->m_nColumn : -1;
}

// Closes the gaps in the places of the visible columns, with Shown first and Attachments next, and
// takes the place away from hidden ones. Places 0..n-1 come back unchanged when those two already
// lead, so calling it again does no harm.
int MyCug::RenumberColumns() {
  if (!m_columnMap) return 0;
  std::vector<CColumnMapColumn*> visible;
  for (auto& [field, entry] : *m_columnMap) {
    if (entry.isVisible()) {
      // The shift by 2 frees places 0 and 1 for the two fixed columns. For example Title at 2,
      // Start at 5 and Attachments at 7 become 4, 7 and 1, and the sort below then numbers them
      // Attachments 0, Title 1, Start 2.
      entry.m_nColumn += 2;
      if (field == kFieldShown) entry.m_nColumn = 0;
      if (field == kFieldAttachments) entry.m_nColumn = 1;
      visible.push_back(&entry);
    } else {
      entry.m_nColumn = CColumnMapColumn::kNoPlace;
    }
  }
  // The sort is stable, so entries sharing a place keep the map's order and the numbering comes
  // out the same each time.
  std::stable_sort(visible.begin(), visible.end(),
                   [](const CColumnMapColumn* a, const CColumnMapColumn* b) { return a->m_nColumn < b->m_nColumn; });
  for (std::size_t i = 0; i < visible.size(); ++i) visible[i]->m_nColumn = static_cast<std::int32_t>(i);
  return m_columnMap->num_visible();
}

// Takes over the entries and sort settings of another map, then brings heading texts, widths and
// row order in line with the result. Fields missing from the given map keep their entries.
// ResetColumns passes the grid's own map, which skips the copying.
void MyCug::MergeColumnMap(CColumnMap& map) {
  if (!m_columnMap) return;
  if (&map != m_columnMap) {
    for (const auto& [field, entry] : map) (*m_columnMap)[field] = entry;
    m_columnMap->m_nSortProperty = map.m_nSortProperty;
    m_columnMap->m_nSortColumn = map.m_nSortColumn;
    m_columnMap->m_bNumericSort = map.m_bNumericSort;
    m_columnMap->m_strDateTimeFormat = map.m_strDateTimeFormat;
  }
  int sortedField = -1;
  for (const auto& [field, entry] : *m_columnMap) {
    // A place beyond the grid's last column has no heading to write to, so the column count must
    // be set before this runs.
    if (!entry.isVisible() || entry.m_nColumn >= GetNumberCols()) continue;
    QuickSetText(entry.m_nColumn, kHeadingRow, entry.m_strName);
    if (entry.m_bGridFlag1) sortedField = field;
  }
  // The same rectangle is passed as old and new, so FitColumnWidths fits the columns without
  // scaling them. It is the fallback for when there is no host or the host did not do the layout.
  if (!m_host || !m_host->RelayoutGrid()) FitColumnWidths(geometry(), geometry(), true);
  // The order stored in the entry is kept; without the true, each rebuild of the columns would
  // turn ascending into descending and back.
  if (sortedField >= 0) SortByColumn(ColumnOfField(sortedField), sortedField, true);
}

// The model is told once, after the last heading is in place, not per column.
void MyCug::SetupColumnCells() {
  for (int col = 0; col < GetNumberCols(); ++col) SetupColumnHeading(col);
  Model()->HeadingsChanged();
}

// Builds the heading cell and the default cell of one column afresh from its map entry. The places
// must be final by then, since EntryAt finds the entry by its place; a col without an entry is
// left as it was.
void MyCug::SetupColumnHeading(int col) {
  const CColumnMapColumn* entry = EntryAt(col);
  if (!entry) return;
  const int field = entry->m_nProperty;
  grid::CUGCell heading;
  heading.SetFont(m_fontNormal);
  heading.SetAlignment(Qt::AlignLeft | Qt::AlignVCenter);
  heading.SetBackColor(kHeadingGround);
  heading.SetTextColor(Qt::black);
  std::uint8_t sides = grid::CUGCell::kBorderRight;
  // Neighbouring headings share one line, the right border of the left one, so the first column
  // alone needs a left border too.
  if (col == 0) sides |= grid::CUGCell::kBorderLeft;
  heading.SetBorder(sides, m_headingPen.color());
  heading.SetText(entry->m_strName);
  if (field == kFieldAttachments) {
    heading.SetCellType(m_bitmapIndex);
  } else if (field == kFieldShown) {
    heading.SetCellType(m_checkIndex);
    heading.SetCellTypeEx(kCheckOption);
    grid::CUGCell old;
    GetCell(col, kHeadingRow, old);
    // The old heading is read before it is replaced, so a rebuild keeps the state of the box. With
    // no events the box is 0; with events and no earlier number it starts at 1.
    heading.SetNumber(m_events && m_events->Length() > 0 ? (old.Has(grid::CUGCell::kNumber) ? old.GetNumber() : 1) : 0);
  } else if (entry->m_bGridFlag1 && m_columnMap && m_columnMap->m_nSortProperty == field) {
    // The arrow cell type is more than decoration: FindSortColumn recognises the sorted column by
    // it. The flag and the map's sort property must both name this field, and any order other than
    // 2 shows as ascending.
    heading.SetCellType(m_sortArrowIndex);
    heading.SetCellTypeEx(entry->m_nSortOrder == 2 ? grid::CUGSortArrowType::kDescending
                                                   : grid::CUGSortArrowType::kAscending);
  } else {
    heading.SetCellType(m_headingIndex);
  }
  SetHeadingCell(col, heading);

  // The cells of the column.
  grid::CUGCell cell;
  switch (field) {
    case kFieldShown:
      cell.SetCellType(m_checkIndex);
      cell.SetCellTypeEx(kCheckOption);
      break;
    case kFieldCategory:
      cell.SetCellType(m_dropListIndex);
      cell.SetFont(m_fontNormal);
      cell.SetCellTypeEx(grid::CUGCell::kEllipsis);
      break;
    case kFieldAttachments:
      cell.SetCellType(m_bitmapIndex);
      break;
    default:
      cell.SetFont(m_fontNormal);
      cell.SetCellTypeEx(grid::CUGCell::kEllipsis);
      break;
  }
  SetColDefault(col, cell);
  // The stored width is applied just to a column that has none yet, so widths already set by
  // FitColumnWidths survive the rebuild.
  if (entry->m_fWidth > 0 && GetColWidth(col) <= 0) SetColWidth(col, static_cast<int>(entry->m_fWidth));
  SetupHeadingFonts();
}

// Rebuilds the grid's columns after the map changed. The column count comes first because later
// steps skip places beyond it, then the renumbering, then the merge, which may sort and set the
// sort flags that SetupColumnCells reads for the arrow.
void MyCug::ResetColumns() {
  if (!m_columnMap) return;
  // Updates stay off until the columns and rows agree again, so no half-built state is painted.
  EnableUpdate(false);
  SetNumberCols(m_columnMap->num_visible(), false);
  RenumberColumns();
  MergeColumnMap(*m_columnMap);
  EnableSorting(m_sorting);
  SetupColumnCells();
  for (long row = 0; row < GetNumberRows(); ++row) RefreshRow(row, false);
  EnableUpdate(true);
  RedrawAll();
}

// The two extra letters are a margin measured in the heading's own font, so it grows with the
// font.
int MyCug::MeasureHeadingWidth(int col) {
  grid::CUGCell heading;
  GetCell(col, kHeadingRow, heading);
  return QFontMetrics(GetFont(heading.GetFont())).horizontalAdvance(QString::fromStdString("XX" + heading.GetText()));
}

// Gives fixed columns their pixel widths and scales the sizable ones with the grid. An old width
// of 0 or less counts as the new one, which means no scaling; with a new width of 0 the sizable
// columns stay as they are and laidOut is returned.
bool MyCug::FitColumnWidths(const QRect& oldRect, const QRect& newRect, bool laidOut) {
  if (!m_columnMap) return false;
  const float newW = static_cast<float>(newRect.width());
  float oldW = static_cast<float>(oldRect.width());
  if (oldW <= 0) oldW = newW;
  std::vector<CColumnMapColumn*> sizable;
  for (auto& [field, entry] : *m_columnMap) {
    if (!entry.isVisible() || entry.m_nColumn >= GetNumberCols()) continue;
    if (!entry.m_bSizable) {
      if (field == kFieldShown || field == kFieldAttachments) {
        const int width = field == kFieldShown ? 40 : 30;
        SetColWidth(entry.m_nColumn, width);
        entry.m_fWidth = static_cast<float>(width);
      } else if (entry.m_fWidth > 0) {
        SetColWidth(entry.m_nColumn, static_cast<int>(entry.m_fWidth));
      }
      continue;
    }
    sizable.push_back(&entry);
  }
  if (!sizable.empty() && newW > 0) {
    for (CColumnMapColumn* entry : sizable) {
      float w = entry->compute_width(oldW);
      // If compute_width gives 150 for an old width of 600, a new width of 900 makes it 150 * 900
      // / 600 = 225.
      if (oldW != 0 && oldW != newW) w = w * newW / oldW;
      // The screen width is raised to fit the heading, but the map keeps the unraised value.
      // Storing the raised one would let a narrow window widen the column for good.
      const int shown = static_cast<int>(std::max(w, static_cast<float>(MeasureHeadingWidth(entry->m_nColumn))));
      SetColWidth(entry->m_nColumn, shown);
      entry->m_fWidth = w;
    }
  }
  return newW > 0 ? true : laidOut;
}

// Adds a visible column for a new field behind the last grid column. ResetColumns then takes the
// column count from the map, which is how the grid itself gets the column.
void MyCug::InsertFieldColumn(const CEventFieldDesc& field) {
  if (!m_columnMap) return;
  const int position = GetNumberCols();
  m_columnMap->rreindex(position, 1);
  CColumnMapColumn entry = kvn::shell::InitColumnMapColumn(static_cast<int>(field.Uid()), field.Name());
  entry.m_bMultiLine = 1;
  entry.m_nColumn = position;
  entry.m_fWidth = 150;
  (*m_columnMap)[static_cast<int>(field.Uid())] = entry;
  // LastAddedField hands this out; NewColumn sets it back to 0 when it starts.
  m_lastAddedField = static_cast<std::int32_t>(field.Uid());
  ResetColumns();
}

// Brings a hidden column back behind the field noted in its entry. A journal other than 0 receives
// the records without a step of its own being opened; 0 makes it an undo step. Fields that are
// unknown or already visible are left alone.
void MyCug::ShowFieldColumn(int field, std::uint32_t journal) {
  const CColumnMapColumn* entry = EntryOf(field);
  if (!entry || entry->isVisible()) return;
  InsertHiddenColumn(field, entry->m_nAfter, true, journal);
}

// Hidden columns are included, with whatever place their entries hold, so the result covers the
// whole map.
std::map<int, int> MyCug::SaveColumnPositions() const {
  std::map<int, int> positions;
  if (!m_columnMap) return positions;
  for (const auto& [field, entry] : *m_columnMap) positions[field] = entry.m_nColumn;
  return positions;
}

void MyCug::RestoreColumnPositions(const std::map<int, int>& before) {
  // The grid's columns are made from the column map: their headings, cells
  // and widths follow its places again.
  (void)before;
  // The map must already hold the places to show. Unlike ResetColumns this does not renumber, so
  // they are taken exactly as they stand.
  SetNumberCols(m_columnMap ? m_columnMap->num_visible() : 0, false);
  SetupColumnCells();
  if (!m_host || !m_host->RelayoutGrid()) FitColumnWidths(geometry(), geometry(), true);
  RedrawAll();
}

// ---- moving and sizing by the headings ----

bool MyCug::OnCanColSwap(int from, int to) {
  // Does more than answer: when it returns true the map already has the new order and both records
  // are written. All refusals come before BeginStep, so a refused move leaves neither a record nor
  // a changed map.
  const int n = GetNumberCols();
  if (from < 0 || from >= n || to < 0 || to >= n || from == to || !m_columnMap) return false;
  CColumnMapColumn* moved = EntryAt(from);
  CColumnMapColumn* target = EntryAt(to);
  // Both columns must carry the flag, so a movable column cannot push one without it out of its
  // place when dropped on it.
  if (!moved || !target || !moved->m_bGridFlag2 || !target->m_bGridFlag2) return false;
  const int field = moved->m_nProperty;
  // The step object lives until the function returns, so the before-record, the change and the
  // after-record all fall within it.
  const auto step = BeginStep();
  WriteJournal(JOURNAL_OPERATIONS::ChangeBefore, kKindMove);
  const int low = std::min(from, to), high = std::max(from, to);
  // The columns between the two places close up towards the gap. Moving 2 to 5 shifts 3, 4 and 5
  // to 2, 3 and 4; moving 5 to 2 shifts 2, 3 and 4 to 3, 4 and 5. The moved column is skipped here
  // and set afterwards.
  for (auto& [f, entry] : *m_columnMap) {
    if (!entry.isVisible() || f == field) continue;
    if (entry.m_nColumn >= low && entry.m_nColumn <= high) entry.m_nColumn += to < from ? 1 : -1;
  }
  (*m_columnMap)[field].m_nColumn = to;
  WriteJournal(JOURNAL_OPERATIONS::ChangeAfter, kKindMove);
  if (m_host) m_host->DocumentModified();
  return true;
}

bool MyCug::OnCanSizeCol(int col) {
  const CColumnMapColumn* entry = EntryAt(col);
  return entry && entry->m_bSizable;
}

// The before-record has to be written now, because OnColSizing overwrites the width in the map
// while the drag goes on. m_sizingCol marks the drag as running for OnColSizeEnd.
void MyCug::OnColSizeStart(int col) {
  m_sizingCol = col;
  const auto step = BeginStep();
  WriteJournal(JOURNAL_OPERATIONS::ChangeBefore, kKindResize);
  if (m_host) m_host->DocumentModified();
}

void MyCug::OnColSizing(int col, int* width) {
  CColumnMapColumn* entry = EntryAt(col);
  if (!entry) return;
  grid::CUGCell heading;
  GetCell(col, kHeadingRow, heading);
  const QFontMetrics fm(GetFont(heading.GetFont()));
  // The smallest width is the heading text plus two letters N. The upper bound is raised to that
  // minimum when the viewport is narrower, since std::clamp needs its bounds in order: with a
  // minimum of 80 and a viewport of 60 the width is 80.
  const int minimum = fm.horizontalAdvance(QString::fromStdString(heading.GetText())) + 2 * fm.horizontalAdvance(QLatin1Char('N'));
  *width = std::clamp(*width, minimum, std::max(viewport()->width(), minimum));
  // The map follows the drag at each step, so the after-record finds the last width there.
  entry->m_fWidth = static_cast<float>(*width);
}

void MyCug::OnColSizeEnd(int col) {
  // Whatever ended the drag (release, Escape, a lost focus or grab), the
  // step it began is closed.
  if (m_sizingCol < 0) return;
  // Cleared first, so a second end notice for the same drag returns early and writes no second
  // after-record.
  m_sizingCol = -1;
  (void)col;
  WriteJournal(JOURNAL_OPERATIONS::ChangeAfter, kKindResize);
  viewport()->update();
}

// ---- sorting ----

int MyCug::FindSortColumn() {
  // Looks at the headings, not at the map, and returns the field of the column with the arrow, not
  // its position; -1 means that no heading has one.
  for (int col = 0; col < GetNumberCols(); ++col) {
    grid::CUGCell heading;
    if (GetCell(col, kHeadingRow, heading) && heading.GetCellType() == m_sortArrowIndex) return GetPropertyFromColNum(col);
  }
  return -1;
}

void MyCug::OnSortPrepare(int, int) {
  // What each row compares by, read once: the comparison of CompareEvents
  // on the sort field, without looking the field up at every comparison.
  const int field = m_columnMap ? m_columnMap->m_nSortProperty : kFieldTitle;
  const bool numeric = m_columnMap && m_columnMap->m_bNumericSort;
  const long rows = GetNumberRows();
  m_sortKeys.assign(static_cast<std::size_t>(rows), SortKey{});
  // A numeric sort takes precedence over the kind of the field, so even a date or text field is
  // then compared by number.
  if (numeric) {
    m_sortKind = SortKeyKind::Number;
  } else if (field == kFieldStart || field == kFieldEnd) {
    m_sortKind = SortKeyKind::Dates;
    m_startDates = field == kFieldStart;
  } else if (((field >= kFieldTitle && field <= kFieldCategory && field != kFieldShown) ||
              field >= KvnTypes::EVENT_PROP_FIRST_USER) &&
             !(m_events && m_events->Schema()[static_cast<std::uint32_t>(field)] &&
               m_events->Schema()[static_cast<std::uint32_t>(field)]->IsId())) {
    // Title to Category without Shown, and the user fields, are compared as text unless the schema
    // marks them as ID fields. What is left over goes through CompareEvents.
    m_sortKind = SortKeyKind::Text;
  } else {
    m_sortKind = SortKeyKind::Events;
  }
  for (long row = 0; row < rows; ++row) {
    SortKey& key = m_sortKeys[static_cast<std::size_t>(row)];
    key.event = GetRowEvent(row);
    // A row without an event keeps its null key, by which OnSortEvaluate recognises the blank row.
    if (!key.event) continue;
    if (m_sortKind == SortKeyKind::Number) {
      // atoll reads leading digits and gives 0 for text without any, so "12 km" counts as 12, and
      // an empty value ties with "0".
      key.number = std::atoll(key.event->Get(field, 0).c_str());
    } else if (m_sortKind == SortKeyKind::Text) {
      const char* value = key.event->Fields().GetValue(static_cast<std::uint32_t>(field));
      // The key holds a pointer, not a copy, so the events' values must not change before
      // OnSortDone drops the keys. Empty and missing values both become null and so compare as
      // equal.
      key.text = value && *value ? value : nullptr;
    }
  }
}

int MyCug::OnSortEvaluate(int, long rowA, long rowB, int direction) {
  const long rows = GetNumberRows();
  const bool hasA = rowA >= 0 && rowA < rows, hasB = rowB >= 0 && rowB < rows;
  if (!hasA || !hasB) return hasA ? -1 : (hasB ? 1 : 0);
  // The keys are usable just when there is one for each row. Otherwise the events are looked up
  // through the rows and compared by CompareEvents.
  const bool keyed = m_sortKeys.size() == static_cast<std::size_t>(rows);
  const SortKey* ka = keyed ? &m_sortKeys[static_cast<std::size_t>(rowA)] : nullptr;
  const SortKey* kb = keyed ? &m_sortKeys[static_cast<std::size_t>(rowB)] : nullptr;
  const cEVENT* a = keyed ? ka->event : GetRowEvent(rowA);
  const cEVENT* b = keyed ? kb->event : GetRowEvent(rowB);
  // Rows without an event (the blank row) stay last either way.
  if (!a || !b) return a ? -1 : (b ? 1 : 0);
  // Descending order swaps the operands, tie-breaks included. It must come after the test for
  // missing events, or the blank row would move to the top.
  if (direction == kSortDescending) {
    std::swap(a, b);
    std::swap(ka, kb);
  }
  const int field = m_columnMap ? m_columnMap->m_nSortProperty : kFieldTitle;
  const int mode = m_columnMap && m_columnMap->m_bNumericSort ? 2 : 0;
  if (keyed) {
    int c = 0;
    switch (m_sortKind) {
      case SortKeyKind::Number:
        // Yields -1, 0 or 1 without subtracting, which could overflow for large values: 5 against
        // 3 gives 1 - 0 = 1.
        c = (ka->number > kb->number) - (ka->number < kb->number);
        break;
      case SortKeyKind::Text:
        if (!ka->text || !kb->text) {
          // An empty text counts as smaller than any other, so such events come first in ascending
          // order and last, ahead of the blank row, in descending order.
          c = ka->text ? 1 : (kb->text ? -1 : 0);
        } else {
          c = strcasecmp(ka->text, kb->text);
          c = (c > 0) - (c < 0);
        }
        break;
      case SortKeyKind::Dates: {
        const tagBIGDATETIME& first = m_startDates ? a->start_date() : a->end_date();
        const tagBIGDATETIME& firstB = m_startDates ? b->start_date() : b->end_date();
        // Equal first dates are decided by the other date, then by the events' own comparison.
        // Sorted by start, two events starting the same day are ordered by their ends; sorted by
        // end, it is the other way round.
        if (!(first == firstB)) return first > firstB ? 1 : -1;
        const tagBIGDATETIME& second = m_startDates ? a->end_date() : a->start_date();
        const tagBIGDATETIME& secondB = m_startDates ? b->end_date() : b->start_date();
        if (!(second == secondB)) return second > secondB ? 1 : -1;
        return a->Compare(*b);
      }
      case SortKeyKind::Events:
        return CompareEvents(a, b, field, mode);
    }
    // Events equal in the sort field fall back on their own comparison, which orders them by more
    // than that field.
    return c != 0 ? c : a->Compare(*b);
  }
  return CompareEvents(a, b, field, mode);
}

// Sorts the rows by a field and carries selection and current cell along. The field decides;
// position serves to find it when field is negative and is otherwise just range-checked, with -1
// allowed. It writes no record, which is left to SortByClickedColumn and SortByColumnJournaled.
void MyCug::SortByColumn(int position, int field, bool keepOrder) {
  if (!m_sorting || !m_columnMap) return;
  if (field < 0) field = GetPropertyFromColNum(position);
  const int col = ColumnOfField(field);
  if (position < -1 || position >= GetNumberCols() || col < 0 || field == kFieldShown || field == kFieldAttachments) return;
  CColumnMapColumn* entry = EntryOf(field);
  // The event's index is kept, not the row, because the rows are about to change places.
  const long currentEvent = GetRowEventIndex(GetCurrentRow());

  QApplication::setOverrideCursor(Qt::WaitCursor);
  long first = 0, last = 0;
  std::vector<long> selected;
  GetSelectedRows(first, last, selected);
  Selection().Clear();

  const int sortedField = FindSortColumn();
  // 1 is ascending and 2 descending. With keepOrder a stored 2 stays and other stored values from
  // 0 up become 1. Otherwise a newly chosen column starts at 1, and sorting the same column again
  // goes 1, 2, 1.
  int order = 1;
  if (keepOrder && entry->m_nSortOrder >= 0) {
    order = entry->m_nSortOrder == 2 ? 2 : 1;
  } else if (sortedField == field) {
    order = entry->m_nSortOrder == 1 ? 2 : 1;
  }
  const int previous = ColumnOfField(sortedField);
  // The old arrow goes before the new one is set, since both may be the same heading; the other
  // way round would wipe out the new arrow.
  if (grid::CUGCell* heading = GetHeadingCell(previous)) heading->SetCellType(m_headingIndex);
  if (grid::CUGCell* heading = GetHeadingCell(col)) {
    heading->SetCellType(m_sortArrowIndex);
    heading->SetCellTypeEx(order == 1 ? grid::CUGSortArrowType::kAscending : grid::CUGSortArrowType::kDescending);
  }
  // These must be set before SortBy, because OnSortPrepare and OnSortEvaluate take the field and
  // the numeric mode from the map.
  m_columnMap->m_nSortProperty = field;
  m_columnMap->m_bNumericSort = entry->isNumericColumn() ? 1 : 0;
  m_columnMap->m_nSortColumn = col;
  entry->m_nSortOrder = order;
  for (auto& [f, e] : *m_columnMap) e.m_bGridFlag1 = f == field ? 1 : 0;

  if (m_batch) {
    // Undo and redo sort once, when the step is over.
    m_sortPending = true;
    QApplication::restoreOverrideCursor();
    return;
  }
  SortBy(col, order == 1 ? kSortAscending : kSortDescending);

  if (selected.size() > 1) {
    // The rows of the events that were selected are selected again: the
    // first cell of each, in runs of neighbouring rows.
    std::vector<char> wanted(m_events ? static_cast<std::size_t>(m_events->Length()) : 0, 0);
    for (long index : selected)
      if (index >= 0 && static_cast<std::size_t>(index) < wanted.size()) wanted[static_cast<std::size_t>(index)] = 1;
    long runStart = -1;
    // The loop goes one past the last row, where nothing is wanted, so that a run reaching the end
    // is closed as well. Wanted rows 2, 3 and 5 give the blocks 2-3 and 5-5.
    for (long row = 0; row <= GetNumberRows(); ++row) {
      const long index = row < GetNumberRows() ? GetRowEventIndex(row) : -1;
      const bool on = index >= 0 && static_cast<std::size_t>(index) < wanted.size() && wanted[static_cast<std::size_t>(index)];
      if (on && runStart < 0) runStart = row;
      if (!on && runStart >= 0) {
        Selection().AddBlock(0, runStart, 0, row - 1);
        runStart = -1;
      }
    }
  }
  RedrawAll();
  if (currentEvent >= 0) {
    const long row = FindRowOfEvent(currentEvent);
    if (row >= 0) GotoCell(GetCurrentCol(), row);
  }
  QApplication::restoreOverrideCursor();
  RefreshAllRows();
}

void MyCug::SortByClickedColumn(int position) {
  const int field = GetPropertyFromColNum(position);
  CColumnMapColumn* entry = EntryOf(field);
  // Checked before the step begins, so clicking a heading that cannot be sorted leaves no empty
  // undo step.
  if (!entry || !m_sorting || field == kFieldShown || field == kFieldAttachments) return;
  const auto step = BeginStep();
  WriteJournal(JOURNAL_OPERATIONS::ChangeBefore, kKindSort);
  // Setting the flags early does not disturb the change of direction: SortByColumn still finds the
  // previously sorted column by its heading's arrow.
  for (auto& [f, e] : *m_columnMap)
    if (e.isVisible()) e.m_bGridFlag1 = f == field ? 1 : 0;
  SortByColumn(position, field, false);
  WriteJournal(JOURNAL_OPERATIONS::ChangeAfter, kKindSort);
  RedrawAll();
  SelectRowsOfSelectedEvents();
  if (m_host) m_host->DocumentModified();
}

void MyCug::SortByColumnJournaled(int position, int field, bool keepOrder, int order) {
  const auto step = BeginStep();
  WriteJournal(JOURNAL_OPERATIONS::ChangeBefore, kKindSort);
  if (order == 1 || order == 2) {
    // Set after the before-record, which thus still holds the old order, and kept by keepOrder;
    // without that SortByColumn would choose the direction itself.
    if (CColumnMapColumn* entry = EntryOf(field >= 0 ? field : GetPropertyFromColNum(position))) entry->m_nSortOrder = order;
    keepOrder = true;
  }
  SortByColumn(position, field, keepOrder);
  WriteJournal(JOURNAL_OPERATIONS::ChangeAfter, kKindSort);
  if (m_host) m_host->DocumentModified();
}

// ---- heading clicks and the heading menu ----

void MyCug::OnTH_LClicked(int col, long, bool down, const QRect& rect, const QPoint& point, bool processed) {
  if (down) {
    m_headingPressCol = col;
    return;
  }
  const int pressed = m_headingPressCol;
  // Forgotten before any return, so a later release without its own press cannot match an old one.
  m_headingPressCol = -1;
  if (processed) return;
  // A release on the help marker opens the column's help, nothing else.
  if (m_helpMarker && grid::CUGExtendedType::MarkerBox(rect).contains(point)) {
    if (m_host) m_host->ShowColumnBubble(col);
    return;
  }
  // Press and release must be on the same heading; sliding to another one before letting go sorts
  // nothing.
  if (pressed == col && m_sorting) SortByClickedColumn(col);
}

QMenu* MyCug::BuildHeadingMenu(int col) {
  const int field = GetPropertyFromColNum(col);
  // The grid is the menu's parent, but whoever asked for it should delete it, as OnTH_RClicked
  // does, or menus pile up until the grid goes.
  auto* menu = new QMenu(this);
  if (field < 0 || !m_columnMap) return menu;
  auto add = [&](QMenu* to, unsigned id, const QString& text, int carried) {
    QAction* action = to->addAction(text);
    // The data is a pair: the command id and the field the item stands for.
    action->setData(QVariantList{id, carried});
    return action;
  };
  // The hidden columns, by title without regard to case; each item carries
  // its column, and a range holds at most its 101 ids.
  std::vector<CColumnMapColumn> flat;
  m_columnMap->flatten(flat);
  std::vector<const CColumnMapColumn*> hidden;
  // These pointers lead into flat, which must not grow or shrink while the submenus are being
  // filled.
  for (const CColumnMapColumn& entry : flat)
    if (!entry.isVisible()) hidden.push_back(&entry);
  auto addHidden = [&](QMenu* sub, unsigned firstId) {
    int index = 0;
    for (const CColumnMapColumn* entry : hidden) {
      // The range is 15416 - 15316 + 1 = 101 ids. A further item under Insert Before would get
      // 15417, the first id of Insert After.
      if (index >= kMaxHiddenItems) break;
      // Qt takes a single ampersand in an item's text as a shortcut mark, so it is doubled to show
      // as itself.
      add(sub, firstId + static_cast<unsigned>(index++), QString::fromStdString(entry->m_strName).replace('&', "&&"),
          entry->m_nProperty);
    }
    if (!hidden.empty()) sub->addSeparator();
  };
  const CEventFieldDesc* idField = m_events ? m_events->Schema().GetIdField() : nullptr;
  // Nothing may go before the two fixed columns. Shown is also left out of the block below and of
  // Delete, so its menu stays empty and OnTH_RClicked does not open it.
  if (field != kFieldAttachments && field != kFieldShown) {
    if (!idField || static_cast<int>(idField->Uid()) != field) add(menu, ID_RENAME_COLUMN, QStringLiteral("Rename Column"), field);
    QMenu* before = menu->addMenu(QStringLiteral("Insert Before"));
    addHidden(before, ID_INSERT_BEFORE_FIRST);
    add(before, ID_NEW_COLUMN_BEFORE, QStringLiteral("New..."), field);
  }
  if (field != kFieldShown) {
    QMenu* after = menu->addMenu(QStringLiteral("Insert After"));
    addHidden(after, ID_INSERT_AFTER_FIRST);
    add(after, ID_NEW_COLUMN_AFTER, QStringLiteral("New..."), field);
    const CColumnMapColumn* entry = EntryOf(field);
    // A column without a title cannot be hidden, since it would turn up in the insert submenus as
    // an item without text.
    if (entry && !entry->m_strName.empty()) add(menu, ID_HIDE_COLUMN, QStringLiteral("Hide"), field);
  }
  if (!IsFixedField(field)) add(menu, ID_DELETE_COLUMN, QStringLiteral("Delete"), field);
  return menu;
}

void MyCug::OnTH_RClicked(int col, long row, bool down, const QRect&, const QPoint& point, bool) {
  if (down) return;
  const int field = GetPropertyFromColNum(col);
  // Stored before the menu opens, because OnHeadingMenuCommand takes the clicked heading from
  // these members and not from the chosen item.
  m_menuField = field;
  m_menuCol = col;
  m_menuRow = row;
  QMenu* menu = BuildHeadingMenu(col);
  if (!menu->isEmpty()) {
    if (QAction* chosen = menu->exec(viewport()->mapToGlobal(point))) {
      const QVariantList data = chosen->data().toList();
      if (data.size() == 2) OnHeadingMenuCommand(data[0].toUInt(), data[1].toInt());
    }
  }
  menu->deleteLater();
}

// For the two insert ranges, carried is the hidden column to bring back and m_menuField its
// neighbour-to-be. The other commands ignore carried and act on the heading whose menu opened.
void MyCug::OnHeadingMenuCommand(unsigned id, int carried) {
  if (!m_columnMap || (m_host && !m_host->HasActiveDocument())) return;
  const int field = m_menuField;
  const int col = m_menuCol;
  if (id == ID_RENAME_COLUMN) {
    RenameColumn(col);
  } else if (id == ID_NEW_COLUMN_BEFORE) {
    NewColumn(col);
  } else if (id == ID_NEW_COLUMN_AFTER) {
    NewColumn(col + 1);
  } else if (id >= ID_INSERT_BEFORE_FIRST && id <= ID_INSERT_BEFORE_LAST) {
    InsertHiddenColumn(carried, field, false, 0);
  } else if (id >= ID_INSERT_AFTER_FIRST && id <= ID_INSERT_AFTER_LAST) {
    InsertHiddenColumn(carried, field, true, 0);
  } else if (id == ID_HIDE_COLUMN) {
    HideColumn(field);
  } else if (id == ID_DELETE_COLUMN) {
    DeleteColumn(field);
  }
}

void MyCug::RenameColumn(int col) {
  const int field = GetPropertyFromColNum(col);
  const CEventFieldDesc* idField = m_events ? m_events->Schema().GetIdField() : nullptr;
  if (field < 0 || (idField && static_cast<int>(idField->Uid()) == field)) return;
  // This just opens the editor on the heading; the name changes when that edit is finished.
  StartEdit(col, kHeadingRow, 0);
}

// Has the host create a field and its column, bracketed by records of both the event list and the
// grid, then opens the new heading for typing a title. Without the callback or an event list
// nothing is created.
void MyCug::NewColumn(int position) {
  m_lastAddedField = 0;
  m_opCol = position;
  if (!m_newColumn || !m_events) return;
  m_events->SetAllDirty(true);
  const auto step = BeginStep();
  // Set after BeginStep, so that the event list writes to the same journal as the grid does in
  // this step.
  m_events->setJournal(getJournal());
  m_events->jwrite(JOURNAL_OPERATIONS::ChangeBefore);
  WriteJournal(JOURNAL_OPERATIONS::ChangeBefore, kKindNewColumn);
  const long placed = m_newColumn(position);
  m_events->jwrite(JOURNAL_OPERATIONS::ChangeAfter);
  WriteJournal(JOURNAL_OPERATIONS::ChangeAfter, kKindNewColumn);
  m_events->ClearDirty();
  // Started after both after-records, so the typed title is not part of them. A negative or too
  // large result from the callback opens no editor.
  if (placed >= 0 && placed < GetNumberCols()) StartEdit(static_cast<int>(placed), kHeadingRow, 0);
}

void MyCug::InsertHiddenColumn(int field, int menuField, bool after, std::uint32_t journal) {
  // The operation column holds a field here, as in HideColumn and DeleteColumn, whereas NewColumn
  // stores a position in it.
  m_opCol = field;
  const FieldPairCallback& callback = after ? m_columnInserted : m_columnMoved;
  if (callback && field != kFieldGridPos) {
    // Declared outside the branch so that the step stays open until the after-record is written.
    // It stays null when the caller gave a journal.
    std::unique_ptr<EventGridHost::Step> step;
    if (journal != 0) {
      setJournal(journal);
    } else {
      step = BeginStep();
    }
    WriteJournal(JOURNAL_OPERATIONS::ChangeBefore, kKindColumns);
    callback(field, menuField);
    WriteJournal(JOURNAL_OPERATIONS::ChangeAfter, kKindColumns);
  }
  ResetColumns();
}

// The callback does the hiding in the map; ResetColumns then closes the gap and drops the grid
// column.
void MyCug::HideColumn(int field) {
  m_opCol = field;
  if (m_columnHidden) {
    const auto step = BeginStep();
    WriteJournal(JOURNAL_OPERATIONS::ChangeBefore, kKindColumns);
    m_columnHidden(field);
    WriteJournal(JOURNAL_OPERATIONS::ChangeAfter, kKindColumns);
  }
  ResetColumns();
}

void MyCug::DeleteColumn(int field) {
  m_opCol = field;
  if (m_columnErased && m_events) {
    // Asked before anything is marked or recorded, so any answer but Yes leaves events, columns
    // and journal as they were.
    if (kvn::ShowMessageBox(GridText(IDS_DELETE_COLUMN_DATA), "", MB_YESNO | MB_ICONQUESTION) != IDYES) return;
    m_events->SetAllDirty(true);
    const auto step = BeginStep();
    m_events->setJournal(getJournal());
    // The grid's record precedes the event list's here, before and after the change alike; in
    // NewColumn the list's comes first.
    WriteJournal(JOURNAL_OPERATIONS::ChangeBefore, kKindDeleteColumn);
    m_events->jwrite(JOURNAL_OPERATIONS::ChangeBefore);
    m_columnErased(field);
    WriteJournal(JOURNAL_OPERATIONS::ChangeAfter, kKindDeleteColumn);
    m_events->jwrite(JOURNAL_OPERATIONS::ChangeAfter);
    m_events->ClearDirty();
  }
  ResetColumns();
}

}  // namespace kvn::editing
