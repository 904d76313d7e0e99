/*
 * Shows help bubbles for the grid, one at a time, at a column heading or by a cell, with a text
 * chosen by the field the column displays. ShowColumnBubble and ShowCellBubble both get the text
 * from ColumnHelpText, give up when it is empty, work out a screen anchor and pass a
 * BubbleDescription to ShowBubble. Each showing makes a new window, after CreateBubble has
 * destroyed the previous one. Cell bubbles also depend on m_cellBubblesEnabled, which is read from
 * the settings at construction and changed by the bubble's own check box; heading bubbles ignore
 * it.
 */
#include "kvnpro/views/eventlist/NextStepBubbles.h"

#include "kvnlib/model/CColumnMap.h"
#include "kvnpro/editing/grid/MyCug.h"
#include "kvnpro/shell/CAppOptions.h"
#include "kvnpro/shell/DocumentServices.h"

namespace kvn::views {

namespace {

const char* const kBubbleSortText =
    "Sort all events by clicking the column header, switching between ascending or descending order on each click.";
const char* const kBubbleMoveText =
    "You can resize, rename, hide, or move this column (drag and drop). Right-click to see all options for this "
    "column.";
const char* const kBubbleDateExamples =
    "You can enter in any format including partial dates, with or without Time of Day. Examples:\n\n2018\nJan 23\n"
    "Jan 2018\n23 Jan 2018\nJan 23, 2018 10:45 am\n01/23/18\n10:45:30 pm\n1000 BC\nEtc.";

std::string BubbleWithSortAndMove(const std::string& first) {
  return first + "\n\n" + kBubbleSortText + "\n\n" + kBubbleMoveText;
}

// Chooses the text by field id, not by column position, so it stays right when columns are moved.
// An id without a case gets the text for user-defined columns, so the result is never empty.
std::string BubbleHelpForField(int field) {
  switch (field) {
    case 4:
      return BubbleWithSortAndMove(
          "Enter a short description (i.e. name) of the event as you wish it to appear on your chart.");
    case 5:
      return BubbleWithSortAndMove(
          "[Optional] Enter a place name for this event if applicable. This information will not appear on your "
          "chart unless you choose, otherwise it will appear when you hover over an event on your chart.");
    case 6:
      return BubbleWithSortAndMove(
          "[Optional] Use this column to enter free form notes about this event. These notes will not appear on "
          "your chart unless you choose, otherwise they will appear when you hover over an event on your chart.\n\n"
          "Tip: Use Shift, Enter to skip to a new line.");
    case 7:
      return BubbleWithSortAndMove(
          "[Optional] Enter source data for this event if applicable. This information will not appear on your "
          "chart unless you choose, otherwise it will appear when you hover over an event on your chart.");
    case 8:
      return "Check this box if you want this event to show on your chart. You can choose to have an event appear "
             "on one chart but not on another.";
    case 9:
      // The sort sentence is written out here instead of coming from kBubbleSortText, so a change
      // to that constant has to be repeated in this case.
      return std::string(
                 "[Optional] Use this column to group similar events on your chart with a unique Category name. A "
                 "different theme color will be assigned to each category making it easy to identify different "
                 "groups on your chart. Category names are also used as labels for the legend.\n\n"
                 "Sort all events by clicking the column header, switching between ascending or descending order on "
                 "each click\n\n") +
             kBubbleMoveText;
    case 13:
      return "Right click in this column to link external files to a specific event. Hover over the paper clip to "
             "see current attachments.";
    case 14:
      return BubbleWithSortAndMove(
          std::string("Enter a START date and/or time for this event. ") + kBubbleDateExamples +
          "\n\nIMPORTANT: An event will not show on a chart unless you enter at least a start Date.");
    case 15:
      // These examples are a separate copy of the ones in kBubbleDateExamples; keep the two in
      // step.
      return BubbleWithSortAndMove(
          "[Optional] Enter an END date and/or time for this event. You can enter in any format including partial "
          "dates. Examples:\n\n2018\nJan 23\nJan 2018\n23 Jan 2018\nJan 23, 2018 10:45 am\n01/23/18\n10:45:30 pm\n"
          "1000 BC\nEtc.");
    case 16:
      return BubbleWithSortAndMove(
          "Displays the elapsed time for events that have both a Start and End Date/Time. You can also change the "
          "Duration and the End Date/Time will update automatically.");
    case 19:
      return BubbleWithSortAndMove(
          "[Optional] Use this special column to enter a sequence or line number for each event in your timeline. "
          "This will allow you to sort the data on your chart in any order you wish.");
    default:
      return BubbleWithSortAndMove(
          "[Optional] Create one or more user-defined columns to enter and track additional event information. The "
          "information will not appear on your chart unless you choose, otherwise it will appear when you hover "
          "over an event on your chart. Right-click to rename this column.");
  }
}

// A rectangle of the grid's cells on the screen.
QRect BubbleCellOnScreen(kvn::editing::MyCug& grid, const QRect& cell) {
  // The cell's position is relative to the cell window, so only its corner is mapped; the size
  // carries over unchanged.
  return QRect(grid.CellWindow()->mapToGlobal(cell.topLeft()), cell.size());
}

}  // namespace

NextStepBubbles::NextStepBubbles(std::string settingsIni) : m_settingsIni(std::move(settingsIni)) {
  // Later showings use this member and do not read the settings again.
  m_cellBubblesEnabled = CAppOptions::ReadShowDateTip(m_settingsIni);
}

NextStepBubbles::~NextStepBubbles() {
  if (m_bubble) m_bubble->Destroy();
}

std::string NextStepBubbles::ColumnHelpText(const CColumnMap& columns, int gridColumn, bool tasks) {
  for (const auto& [key, column] : columns) {
    (void)key;
    // Hidden columns are passed over, so one holding the same column number cannot supply the
    // text. With no match the result is empty, which callers take as nothing to show.
    if (column.isVisible() && column.m_nColumn == gridColumn)
      return kvn::shell::AdjustEventWording(BubbleHelpForField(column.m_nProperty), tasks);
  }
  return {};
}

bool NextStepBubbles::CreateBubble(QWidget* parent) {
  if (m_bubble) m_bubble->Destroy();
  m_bubble.reset();
  auto bubble = std::make_unique<CChartTipWindow>();
  // The old bubble is already gone at this point, so a failure leaves m_bubble null; the other
  // methods test for that.
  if (!bubble->Create(parent, kBubbleId)) return false;
  m_bubble = std::move(bubble);
  return true;
}

// Sets up a fresh bubble completely before asking it to appear. True means that the window was
// made and told to show, not that it is on the screen yet, which is why both callers also ask
// IsVisible.
bool NextStepBubbles::ShowBubble(const BubbleDescription& d) {
  if (!CreateBubble(d.parent)) return false;
  m_bubble->SetHasCloseBox(d.closeBox);
  // An absent optional text is passed on as an empty string.
  m_bubble->SetSecondText(d.secondText.value_or(std::string()));
  m_bubble->SetText(d.text);
  m_bubble->SetCheckBoxLabel(d.checkBoxLabel.value_or(std::string()));
  m_bubble->SetCheckBoxCallback(d.checkBoxCallback);
  m_bubble->SetModal(d.modal);
  m_bubble->ShowAfter(d.anchor, d.delayMs);
  return true;
}

bool NextStepBubbles::ShowColumnBubble(kvn::editing::MyCug& grid, int column, bool tasks) {
  if (!grid.isVisible() || !grid.GetColumnMap()) return false;
  const std::string text = ColumnHelpText(*grid.GetColumnMap(), column, tasks);
  if (text.empty()) return false;
  QRect heading = BubbleCellOnScreen(grid, grid.GetCellRect(column, grid::CUGCtrl::kHeadingRow));
  heading.adjust(0, -2, 0, 2);
  // The anchor is a strip one pixel wide at the heading's middle, reaching two pixels beyond it
  // above and below. A heading with top 100 and height 20 gives top 98 and height 24.
  const QRect anchor(heading.center().x(), heading.top(), 1, heading.height());
  if (m_bubble) m_bubble->HideAfter(0);
  BubbleDescription d;
  d.closeBox = true;
  d.text = text;
  d.parent = &grid;
  d.anchor = anchor;
  d.modal = true;
  return ShowBubble(d) && IsVisible();
}

bool NextStepBubbles::ShowCellBubble(kvn::editing::MyCug& grid, int column, long row, bool tasks) {
  if (!m_cellBubblesEnabled || !grid.isVisible() || !grid.GetColumnMap()) return false;
  const std::string text = ColumnHelpText(*grid.GetColumnMap(), column, tasks);
  if (text.empty()) return false;
  QRect cell = BubbleCellOnScreen(grid, grid.GetCellRect(column, row));
  // Moves the rectangle down to the space just under the cell. For a cell with top 100 and height
  // 20 it now starts at 120, and the anchor gets top 116 and height 26, so it overlaps the cell's
  // last four pixels.
  cell.translate(0, cell.height());
  const QRect anchor(cell.center().x(), cell.top() - 4, 1, cell.height() + 6);
  BubbleDescription d;
  d.text = text;
  d.checkBoxLabel = "Don't show again";
  d.parent = &grid;
  d.anchor = anchor;
  // The callback keeps a pointer to this object, so the bubble must not outlive it; the destructor
  // destroys the bubble for that reason too.
  d.checkBoxCallback = [this](bool checked) { DontShowAgain(checked); };
  return ShowBubble(d) && IsVisible();
}

void NextStepBubbles::DontShowAgain(bool checked) {
  // The flag is the reverse of the check box, and clearing the box turns cell bubbles on again. It
  // changes before the setting is written and the write's result is ignored, so the choice holds
  // for this object even if saving fails.
  m_cellBubblesEnabled = !checked;
  (void)CAppOptions::WriteShowDateTip(m_settingsIni, m_cellBubblesEnabled);
}

void NextStepBubbles::HideAfter(int delayMs) {
  // The bubble object is kept after hiding, until the next CreateBubble or the destructor.
  if (m_bubble) m_bubble->HideAfter(delayMs);
}

void NextStepBubbles::Invalidate() {
  // Qt's update() queues the repaint for the event loop and does not paint at once.
  if (m_bubble) m_bubble->update();
}

bool NextStepBubbles::IsVisible() const { return m_bubble && m_bubble->isVisible(); }

}  // namespace kvn::views
