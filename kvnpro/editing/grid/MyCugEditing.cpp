// The user's side of the event grid: edits and their checks, keys and
// characters, clicks, the cell menu, the cell types' notifications, and the
// one path by which typed, pasted, checked, chosen and cleared values reach
// the document (value sets, applied to copies of the events and handed to
// the host's callbacks).
#include <QApplication>
#include <QClipboard>
#include <QMenu>
#include <QMimeData>

#include <algorithm>

#include "kvnlib/foundation/CDateTimeDelta.h"
#include "kvnlib/foundation/CFuzzyDateTime.h"
#include "kvnlib/foundation/DateEntryChecks.h"
#include "kvnlib/model/CColumnMap.h"
#include "kvnlib/model/EVENT_ARRAY.h"
#include "kvnlib/model/cEVENT.h"
#include "kvnpro/editing/grid/EventGridHost.h"
#include "kvnpro/editing/grid/MyCug.h"
#include "platform/grid/CUGLstBoxEx.h"
#include "platform/win/MessageBoxService.h"

namespace kvn::editing {

namespace {

// Strips blanks from both ends only, so "\t 5 days\r\n" becomes "5 days" with its inner space
// kept. Text made up only of blanks gives an empty string, and that early return keeps npos out of
// the length arithmetic below.
std::string TrimGridText(const std::string& text) {
  const char* blanks = "\t\n\r ";
  const std::size_t first = text.find_first_not_of(blanks);
  if (first == std::string::npos) return {};
  const std::size_t last = text.find_last_not_of(blanks);
  return text.substr(first, last - first + 1);
}

// A value set of up to this many rows repaints only those rows.
constexpr std::size_t kRowsRepaintedAlone = 64;

bool IsArrowKey(int key) {
  return key == Qt::Key_Left || key == Qt::Key_Right || key == Qt::Key_Up || key == Qt::Key_Down;
}

}  // namespace

// A negative field means the column has no property behind it. ClearSelectedCells relies on this
// test to leave the shown and attachments columns alone.
bool MyCug::IsTextField(int field) const {
  return field >= 0 && field != kFieldShown && field != kFieldAttachments;
}

void MyCug::SendCommandToHost(unsigned id, bool post) {
  if (!m_host) return;
  if (post) {
    m_host->PostCommand(id);
  } else {
    m_host->SendCommand(id);
  }
}

// ---- starting and finishing edits ----

bool MyCug::OnEditStart(int col, long row, QWidget** editor) {
  // The cell under edit becomes the current one before anything can refuse the edit, so a refused
  // column still takes the cursor. Negative rows skip the move.
  if (row >= 0 && (col != GetCurrentCol() || row != GetCurrentRow())) {
    GotoCell(col, row);
    RedrawRow(row);
  }
  const int field = GetPropertyFromColNum(col);
  if (field < 0 || field == kFieldShown || field == kFieldAttachments) return false;
  const CColumnMapColumn* entry = EntryAt(col);
  if (row == kHeadingRow) {
    *editor = &m_singleEditor;
  } else if (field == kFieldCategory) {
    *editor = &m_categoryEditor;
  } else if (field == kFieldStart || field == kFieldEnd) {
    *editor = &m_dateEditor;
  } else if (entry && entry->m_bMultiLine) {
    *editor = &m_multiEditor;
  } else {
    *editor = &m_singleEditor;
  }
  // Date cells start from the date's own default text, and a wholly empty date starts as an empty
  // string. A row without an event keeps the start text it already had.
  if ((field == kFieldStart || field == kFieldEnd) && row >= 0) {
    if (const cEVENT* event = GetRowEvent(row)) {
      const CFuzzyDateTime& date = field == kFieldStart ? event->user_start_date() : event->user_end_date();
      SetEditStartText(date.IsWhollyEmpty() ? std::string() : date.ToDefaultString(true, true));
    }
  }
  // Taken after the date text above has been put in, because OnEditFinish compares the final text
  // with this copy to tell whether anything changed.
  m_editStartText = GetEditStartText();
  m_editingFlag = true;
  if ((field == kFieldStart || field == kFieldEnd) && row >= 0 && m_host && m_host->CellBubblesEnabled())
    m_host->ShowCellBubble(col, row);
  return true;
}

// Returning true accepts the end of the edit; returning false turns the text down and leaves
// m_editingFlag set, since the edit is still going on. Every path that returns true clears the
// flag.
bool MyCug::OnEditFinish(int col, long row, QWidget* editor, const std::string& text, bool cancelled) {
  if (m_host) m_host->HideBubble(0);
  // With no active document there is nowhere to store the text, so it is dropped and the edit
  // still ends.
  if (m_host && !m_host->HasActiveDocument()) {
    m_editingFlag = false;
    return true;
  }
  // The comparison uses the raw text, before trimming. An unchanged cell therefore stores nothing
  // and makes no undo step; a row with an event is refreshed, and one without goes to
  // DropBlankRow.
  if (cancelled || text == m_editStartText) {
    if (m_editEndedUnchanged) m_editEndedUnchanged();
    m_editingFlag = false;
    if (row >= 0) {
      if (GetRowEvent(row)) {
        RefreshRow(row, true);
      } else {
        DropBlankRow(row);
      }
    }
    return true;
  }
  if (row == kHeadingRow) {
    m_opCol = col;
    m_opRow = row;
    if (m_columnRenamed) {
      // The step object lives to the end of this block, so the before and after records of both
      // the events and the columns fall inside one step. The rename has to stay between the two
      // pairs of records.
      const auto step = BeginStep();
      if (m_events) {
        m_events->setJournal(getJournal());
        m_events->jwrite(JOURNAL_OPERATIONS::ChangeBefore);
      }
      WriteJournal(JOURNAL_OPERATIONS::ChangeBefore, kKindColumns);
      m_columnRenamed(col, text);
      if (m_events) m_events->jwrite(JOURNAL_OPERATIONS::ChangeAfter);
      WriteJournal(JOURNAL_OPERATIONS::ChangeAfter, kKindColumns);
    }
    m_editingFlag = false;
    return true;
  }
  m_opCol = col;
  m_opRow = row;
  const int field = GetPropertyFromColNum(col);
  const std::string value = TrimGridText(text);
  auto* edit = dynamic_cast<grid::CUGEditBase*>(editor);
  const cEVENT* event = GetRowEvent(row);
  // An empty duration skips the check and goes on to be stored as a cleared value.
  if (field == kFieldDuration && !value.empty()) {
    const DATETIME_UNIT_TYPES unit = event ? event->GetMaxUserPrecision(false) : static_cast<DATETIME_UNIT_TYPES>(0);
    const unsigned answer = VerifyDuration(value.c_str(), unit);
    // Cancel puts the event's stored duration back in the editor; any other non-zero answer leaves
    // the typed text there. Both keep the edit open.
    if (answer == IDCANCEL && edit) edit->SetEditText(event ? event->duration().Format(false) : std::string());
    if (answer != 0) return false;
  } else if (field == kFieldStart || field == kFieldEnd) {
    // The typed value replaces its own half of the pair and the other half comes from the event.
    // With an event running from 1900 to 1910, typing 1920 as the start checks 1920 against 1910.
    // A row without an event supplies an empty other half.
    std::string start = event ? event->Get(kFieldStart, 0) : std::string();
    std::string end = event ? event->Get(kFieldEnd, 0) : std::string();
    const std::string previous = field == kFieldStart ? start : end;
    (field == kFieldStart ? start : end) = value;
    // The pair must be in order: a start after the end is refused.
    const unsigned answer = VerifyDatesTimes(start.c_str(), end.c_str(), true);
    if (answer == IDCANCEL && edit) edit->SetEditText(previous);
    if (answer != 0) return false;
  }
  // Only blanks typed into a row without an event would make an event with nothing in it, so
  // nothing is stored.
  if (!event && value.empty()) {
    m_editingFlag = false;
  } else {
    SetCellValue(row, field, value);
  }
  m_opCol = -1;
  m_opRow = -1;
  Selection().Clear();
  m_editingFlag = false;
  if (m_valueStored) m_valueStored();
  return true;
}

void MyCug::OnEditAbandoned(int, long) { m_editingFlag = false; }

// Turns a raw next position into a real cell by wrapping at the edges. With data columns 2 to 4,
// Tab from column 4 arrives as 5 and becomes column 2 of the next row; Shift+Tab from column 2
// arrives as 1 and becomes column 4 of the row above.
bool MyCug::OnEditContinue(int oldCol, long oldRow, int* newCol, long* newRow) {
  // Must be read before the wrapping below changes *newCol: with a single data column, the wrapped
  // value would equal the old one and a Tab would look like Enter.
  const bool byTab = *newCol != oldCol;
  const int lastCol = GetNumberCols() - 1;
  if (*newCol < m_firstDataCol) {
    *newCol = lastCol;
    *newRow -= 1;
  } else if (*newCol > lastCol) {
    *newCol = m_firstDataCol;
    *newRow += 1;
  }
  // Enter goes back to the column where the run of entries began. After a click in column 2 and
  // two Tabs to column 4, Enter lands in column 2 of the next row.
  if (!byTab && *newRow != oldRow) *newCol = m_returnCol;
  // Rows wrap as well: above the first row comes the last, and below the last comes row 0.
  if (*newRow < 0) {
    *newRow = GetNumberRows() - 1;
  } else if (*newRow >= GetNumberRows()) {
    *newRow = 0;
  }
  return true;
}

// Tab and Backtab step by a column, Enter and Return by a row, and Shift reverses either.
// OnEditContinue then does the wrapping, so moving without an edit follows the same rules as
// moving out of one.
void MyCug::MoveAfterKey(int key, Qt::KeyboardModifiers modifiers) {
  const bool back = modifiers & Qt::ShiftModifier;
  int col = GetCurrentCol();
  long row = GetCurrentRow();
  if (key == Qt::Key_Tab || key == Qt::Key_Backtab) {
    col += (back || key == Qt::Key_Backtab) ? -1 : 1;
  } else {
    row += back ? -1 : 1;
  }
  OnEditContinue(GetCurrentCol(), GetCurrentRow(), &col, &row);
  ClearSelections();
  GotoCell(0, row);
  GotoCell(col, row);
  PostSelectionChanged();
}

// ---- keys, characters and clicks ----

bool MyCug::OnKeyDown(int key, Qt::KeyboardModifiers modifiers, bool processed) {
  // The filter works on a copy of the key. If it returns true the key goes no further and is not
  // remembered in m_lastKey; if it returns false the original key is used, whatever the filter did
  // to the copy.
  if (m_keyFilter) {
    int filtered = key;
    if (m_keyFilter(filtered)) return true;
  }
  // Recorded even for keys already processed, because OnCellChange reads it to tell arrow moves
  // from other moves.
  m_lastKey = key;
  if (processed) return true;
  switch (key) {
    case Qt::Key_Tab:
    case Qt::Key_Backtab:
    case Qt::Key_Return:
    case Qt::Key_Enter:
      MoveAfterKey(key, modifiers);
      return true;
    case Qt::Key_Home:
    case Qt::Key_End:
      // Without Shift the old selection goes first; with Shift it stays. The false result leaves
      // the movement itself to the caller.
      if (!(modifiers & Qt::ShiftModifier)) ClearSelections();
      return false;
    case Qt::Key_Delete:
      ClearSelectedCells();
      return true;
    case Qt::Key_F2:
      StartEdit();
      return true;
    default:
      if (IsArrowKey(key)) PostSelectionChanged();
      return false;
  }
}

// Codes 3, 22 and 24 are the control characters that Ctrl+C, Ctrl+V and Ctrl+X produce. They go to
// the host as commands, even when the character is marked as processed.
bool MyCug::OnCharDown(int ch, bool processed) {
  switch (ch) {
    case 3:
      SendCommandToHost(ID_EDIT_COPY, false);
      return true;
    case 22:
      SendCommandToHost(ID_EDIT_PASTE, false);
      return true;
    case 24:
      SendCommandToHost(ID_EDIT_CUT, false);
      return true;
    // Tab, Enter and Escape arrive here as characters too; they are swallowed so that they never
    // begin an edit.
    case '\t':
    case '\r':
    case '\n':
    case 27:
      return true;
    default:
      break;
  }
  if (processed || ch < 32 || ch == 127) return processed;
  // A printable character opens the editor on the current cell and is passed along to it.
  StartEdit(ch);
  return true;
}

// An edit starts on the second click in a cell: the press and release must both fall on the cell
// where the previous release happened. The first click there only reports the selection.
void MyCug::OnLClicked(int col, long row, bool down, const QRect&, const QPoint&, bool processed) {
  if (down) {
    m_clickDownCol = col;
    m_clickDownRow = row;
    return;
  }
  if (!processed) {
    if (col == m_clickUpCol && row == m_clickUpRow && col == m_clickDownCol && row == m_clickDownRow) {
      StartEdit(col, row, 0);
    } else {
      PostSelectionChanged();
    }
  }
  // Forgetting the last key keeps a later cell change from being taken for an arrow move. The
  // clicked column becomes the one Enter returns to.
  m_lastKey = -1;
  m_clickUpCol = col;
  m_clickUpRow = row;
  m_returnCol = col;
}

void MyCug::OnDClicked(int col, long row, const QRect&, const QPoint&, bool processed) {
  if (!processed) StartEdit(col, row, 0);
}

// With rows 3 to 6 selected, a move to column 0 of row 4 is refused if that cell is selected,
// while a move to column 0 of row 8 is allowed. A selection of one row, or none, restricts
// nothing.
bool MyCug::OnCanMove(int, long, int newCol, long newRow) {
  // With several rows selected, a click on a check box there acts on them
  // all: the current cell stays out of the check column inside them.
  if (newCol != 0) return true;
  long first = 0, last = 0;
  if (!Selection().RowRange(first, last) || first == last) return true;
  return !(newRow >= first && newRow <= last && IsSelected(0, newRow));
}

void MyCug::OnCellChange(int oldCol, int newCol, long oldRow, long newRow) {
  if (oldRow != newRow) PostSelectionChanged();
  // Only arrow moves change the return column here. Tab moves leave it alone, which is what lets
  // Enter go back to the start of the run.
  if (oldCol != newCol && IsArrowKey(m_lastKey)) m_returnCol = newCol;
  const int field = GetPropertyFromColNum(newCol);
  // The bubble is offered here only in the date columns of the last row, and only while that row
  // holds no event.
  if (newRow == GetNumberRows() - 1 && GetRowEventIndex(newRow) < 0 && (field == kFieldStart || field == kFieldEnd) &&
      m_host && m_host->CellBubblesEnabled())
    m_host->ShowCellBubble(newCol, newRow);
}

void MyCug::OnMouseMove(int col, long row, const QPoint&, Qt::MouseButtons buttons, bool) {
  // Dragging down the check column selects whole rows.
  if ((buttons & Qt::LeftButton) && !(QApplication::keyboardModifiers() & Qt::ShiftModifier) && col == 0 &&
      ColumnOfField(kFieldShown) == 0 && row >= 0 && !Selection().Empty()) {
    // The drag may have begun as a single cell, so the last block is stretched to the row under
    // the pointer and then widened to the full width of the grid.
    Selection().ExtendLast(GetNumberCols() - 1, row);
    Selection().SetLastColumns(0, GetNumberCols() - 1);
    viewport()->update();
  }
  // The cell under the pointer, for the help bubbles' hover tracking.
  if (col != m_tipCol || row != m_tipRow) {
    // INT_MIN marks that no cell has been tracked yet, so there is none to redraw.
    if (m_tipCol != INT_MIN) RedrawCell(m_tipCol, m_tipRow);
    m_tipCol = col;
    m_tipRow = row;
  }
}

// ---- the cell menu ----

bool MyCug::HasTextInClipboard() const {
  const QMimeData* data = QApplication::clipboard()->mimeData();
  return data && data->hasText();
}

// Each action carries its command id as data, which OnRClicked reads back and sends to the host.
// Separators go in only after earlier entries, so the menu cannot open with one.
QMenu* MyCug::BuildCellMenu(int col, long row) {
  auto* menu = new QMenu(this);
  auto add = [&](unsigned id, const QString& text, bool enabled) {
    QAction* action = menu->addAction(text);
    action->setData(id);
    action->setEnabled(enabled);
  };
  const cEVENT* event = GetRowEvent(row);
  if (col > 1) {
    add(ID_EDIT_COPY, QStringLiteral("Copy"), true);
    add(ID_EDIT_CUT, QStringLiteral("Cut"), true);
    add(ID_EDIT_PASTE, QStringLiteral("Paste"), HasTextInClipboard());
  }
  if (event) {
    if (!menu->isEmpty()) menu->addSeparator();
    add(ID_EDIT_DELETE, QStringLiteral("Delete"), true);
    menu->addSeparator();
    // Hide and Show are alternatives: the menu offers whichever would change the event's present
    // state.
    if (event->IsUseable(0)) {
      add(ID_HIDE_EVENT, QStringLiteral("Hide"), true);
    } else {
      add(ID_SHOW_EVENT, QStringLiteral("Show"), true);
    }
  }
  if (ColumnOfField(kFieldAttachments) >= 0) {
    if (!menu->isEmpty()) menu->addSeparator();
    // The attachments dialog comes with the editing windows.
    add(ID_INSERT_LINK, QStringLiteral("Attachments..."), false);
  }
  return menu;
}

void MyCug::OnRClicked(int col, long row, bool down, const QRect&, const QPoint& point, bool) {
  // The menu opens on release; the press does nothing.
  if (down) return;
  m_lastKey = -1;
  m_returnCol = col;
  SyncSelectionToDocument();
  QMenu* menu = BuildCellMenu(col, row);
  // exec waits for the user and returns null when the menu is dismissed, in which case no command
  // is sent.
  if (QAction* chosen = menu->exec(viewport()->mapToGlobal(point))) SendCommandToHost(chosen->data().toUInt(), false);
  // The menu is a child of the grid and would otherwise stay alive until the grid is destroyed.
  menu->deleteLater();
}

// ---- the cell types' notifications ----

void MyCug::StoreCategoryChoice(long row, int index) {
  SetCellValue(row, kFieldCategory, m_categoryEditor.DropList().ChoiceValue(index));
}

int MyCug::OnCellTypeNotify(int, int col, long row, long msg, long param) {
  if (msg == grid::CUGMaskedEdit::kLosingFocus) {
    // Once the last row holds an event, another row is asked for so that there is still a blank
    // one to type in.
    const long last = GetNumberRows() - 1;
    if (last >= 0 && GetRowEventIndex(last) >= 0) EnsureBlankRow(last);
    return 0;
  }
  if (msg == grid::CUGCustomCheckBoxType::kToggled) {
    if (row == kHeadingRow) {
      SendCommandToHost(param != 0 ? ID_SHOW_ALL_EVENTS : ID_HIDE_ALL_EVENTS, true);
      return 0;
    }
    // A check box inside a block of several rows acts on the selection through a posted command,
    // and the clicked cell is not stored separately. A block of one row falls through to the
    // ordinary store below.
    for (const grid::GridBlock& block : Selection().Blocks()) {
      if (block.Contains(col, row) && block.RowCount() > 1) {
        SendCommandToHost(param != 0 ? ID_SHOW_EVENT : ID_HIDE_EVENT, true);
        return 0;
      }
    }
    // The cell being operated on is set only for the length of the store; -1 in both means there
    // is none.
    m_opCol = col;
    m_opRow = row;
    SetCellValue(row, kFieldShown, param != 0 ? "1" : "0");
    m_opCol = -1;
    m_opRow = -1;
    return 0;
  }
  if (msg == grid::CUGDropListTypeEx::kChoice) {
    m_opCol = col;
    m_opRow = row;
    StoreCategoryChoice(row, static_cast<int>(param));
    m_opCol = -1;
    m_opRow = -1;
    return 0;
  }
  return 0;
}

// ---- value sets ----

GridStoreResult MyCug::SetCellValue(long row, int field, const std::string& text) {
  GridValueSet set;
  set.Add(row, {field}, {text});
  return ApplyPastedValues(set);
}

// Works on a copy, so the stored event stays untouched until the host's callback takes the change.
// The result is an event index, with a negative value meaning the row was refused.
long MyCug::ApplyRowValues(long row, const std::vector<int>& fields, const std::vector<std::string>& texts,
                           int& skipped) {
  if (!m_events) return -1;
  const long index = GetRowEventIndex(row);
  const bool existing = index >= 0 && index < m_events->Length();
  cEVENT copy = existing ? cEVENT((*m_events)[static_cast<int>(index)]) : cEVENT(&m_events->Schema());
  SetRowValues(copy, fields, texts, skipped);
  m_editingFlag = false;
  if (existing) {
    if (!m_eventChanged) return index;
    return m_eventChanged(copy, (*m_events)[static_cast<int>(index)]);
  }
  if (!m_eventsAdded) return -1;
  std::vector<cEVENT> added;
  added.push_back(copy);
  return m_eventsAdded(added);
}

void MyCug::SetRowValues(cEVENT& copy, const std::vector<int>& fields, const std::vector<std::string>& texts,
                         int& skipped) const {
  for (std::size_t i = 0; i < fields.size(); ++i) {
    const int field = fields[i];
    // A field with no matching text gets an empty one, so a short list of texts clears the
    // remaining fields.
    const std::string text = i < texts.size() ? texts[i] : std::string();
    if (field == kFieldStart || field == kFieldEnd) {
      // The pair as it would be must be a valid start and end.
      std::string start = copy.Get(kFieldStart, 0), end = copy.Get(kFieldEnd, 0);
      (field == kFieldStart ? start : end) = text;
      // The other date comes from the copy as earlier fields left it, so the order of the fields
      // matters. A refused date is counted and skipped, and the row's other fields are still
      // stored.
      if (ValidateDateTimeTexts(start.c_str(), end.c_str(), false, true) != 0) {
        ++skipped;
        continue;
      }
    }
    m_events->FromString(copy, field, text.c_str());
  }
}

// Existing events are changed one by one, rows without an event are gathered and added together,
// and the repainting comes last. The set must have a fields entry for every row; missing texts
// count as empty.
GridStoreResult MyCug::ApplyPastedValues(const GridValueSet& values) {
  GridStoreResult result;
  const long rows = static_cast<long>(values.rows.size());
  if (rows == 0) return result;
  const bool progress = rows > 1 && m_host && m_host->HasActiveDocument();
  // One undo step for the whole set (it ends with this function).
  std::unique_ptr<EventGridHost::Step> step;
  if (m_journaling && m_events) {
    step = BeginStep();
    m_events->setJournal(getJournal());
  }
  std::vector<long> results;
  results.reserve(static_cast<std::size_t>(rows));
  // Rows without an event become new events, added together after the
  // rows of existing events (one record and one notice for them all).
  std::vector<cEVENT> added;
  for (long i = 0; i < rows; ++i) {
    static const std::vector<std::string> none;
    const auto& texts = static_cast<std::size_t>(i) < values.texts.size() ? values.texts[static_cast<std::size_t>(i)] : none;
    const auto& fields = values.fields[static_cast<std::size_t>(i)];
    const long row = values.rows[static_cast<std::size_t>(i)];
    const long existing = GetRowEventIndex(row);
    if (existing < 0 || existing >= m_events->Length()) {
      cEVENT copy(&m_events->Schema());
      SetRowValues(copy, fields, texts, result.valuesSkipped);
      // A row that would add an empty event adds nothing.
      if (!copy.IsEmpty()) added.push_back(std::move(copy));
      continue;
    }
    // The index returned here, not the row, is kept for repainting, since the event may sit in
    // another row once the changes are made.
    const long index = ApplyRowValues(row, fields, texts, result.valuesSkipped);
    results.push_back(index);
    (index >= 0 ? result.rowsStored : result.rowsRefused) += 1;
    // Storing fills the first half of the progress and repainting the second. With 100 existing
    // events, i = 50 reports 50/200 = 0.25 here and 150/200 = 0.75 in the repaint loop.
    if (progress && i % 5 == 0) m_host->ReportProgress(static_cast<float>(i) / static_cast<float>(2 * rows));
  }
  if (!added.empty()) {
    m_editingFlag = false;
    // The new events succeed or fail as a group: if three are handed over and the result is
    // negative, all three count as refused.
    const long last = m_eventsAdded ? m_eventsAdded(added) : -1;
    (last >= 0 ? result.rowsStored : result.rowsRefused) += static_cast<int>(added.size());
  }
  // A few rows repaint only themselves; many repaint the grid once.
  const bool many = results.size() > kRowsRepaintedAlone;
  // With 65 results or more, updating is switched off while the rows refresh, then one redraw
  // covers them all; 64 or fewer refresh with updating on.
  if (many) EnableUpdate(false);
  std::sort(results.begin(), results.end());
  for (std::size_t i = 0; i < results.size(); ++i) {
    const long row = FindRowOfEvent(results[i]);
    if (row >= 0) RefreshRow(row, true);
    if (progress && i % 5 == 0)
      m_host->ReportProgress(static_cast<float>(static_cast<long>(i) + rows) / static_cast<float>(2 * rows));
  }
  if (many) {
    EnableUpdate(true);
    RedrawAll();
  }
  if (m_host && m_host->HasActiveDocument()) {
    if (progress) m_host->ReportProgress(1.0f);
    m_host->AfterValuesStored();
  }
  return result;
}

// Builds a set of empty texts for the selected cells and sends it down the same path as a paste,
// so the whole clearing is one undo step when journaling is on.
void MyCug::ClearSelectedCells() {
  GridValueSet set;
  const int cols = GetNumberCols();
  std::vector<long> rows = Selection().Rows();
  std::sort(rows.begin(), rows.end(), std::greater<long>());
  for (long row : rows) {
    // Rows without an event are left out, so clearing them cannot go down the path that adds
    // events.
    if (row < 0 || row >= GetNumberRows() || GetRowEventIndex(row) < 0) continue;
    std::vector<int> fields;
    std::vector<int> columns = Selection().ColumnsInRow(row, cols);
    for (auto c = columns.rbegin(); c != columns.rend(); ++c) {
      const int field = GetPropertyFromColNum(*c);
      // Clearing never takes an event off the charts or drops its
      // attachments: those columns have no text to clear.
      if (!IsTextField(field)) continue;
      fields.push_back(field);
    }
    if (!fields.empty()) set.Add(row, fields, std::vector<std::string>(fields.size()));
  }
  if (!set.rows.empty()) ApplyPastedValues(set);
  if (m_host) m_host->DocumentModified();
  // Comes last because the rows and columns to clear are read from the selection.
  ClearSelections();
}

}  // namespace kvn::editing
