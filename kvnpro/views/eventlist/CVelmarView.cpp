/*
 * Shows the document's events in an editable grid and turns menu, ribbon and clipboard commands
 * into changes of the document. The document's hints arrive at Follow, which either reloads the
 * grid through Load or lets the follower apply the one change. The grid reaches back through
 * GridHost, which runs commands by way of RunCommand and passes progress and bubble requests on.
 * The grid, its binding, follower and journal link are made together in CreateGrid, so code that
 * has checked m_grid may use the others. Most methods do nothing until that first load.
 */
#include "kvnpro/views/eventlist/CVelmarView.h"

#include <QApplication>
#include <QClipboard>
#include <QFocusEvent>
#include <QMimeData>
#include <QResizeEvent>
#include <QShowEvent>
#include <QTextEdit>
#include <QTimer>

#include <strings.h>

#include <algorithm>

#include "kvnlib/charts/CReportEngine.h"
#include "kvnlib/model/CColumnMap.h"
#include "kvnlib/model/EVENT_ARRAY.h"
#include "kvnlib/model/cEVENT.h"
#include "kvnpro/editing/grid/EventGridBinding.h"
#include "kvnpro/editing/grid/EventGridFollower.h"
#include "kvnpro/editing/grid/EventGridHost.h"
#include "kvnpro/editing/grid/EventGridJournalLink.h"
#include "kvnpro/shell/CVelmarDoc.h"
#include "kvnpro/shell/DocumentServices.h"
#include "kvnpro/shell/ui/CMainFrame.h"
#include "kvnpro/shell/ui/CVelmarDocument.h"
#include "kvnpro/shell/ui/ribbon/CKvnRibbonBar.h"
#include "kvnpro/shell/ui/ribbon/RibbonButtons.h"
#include "kvnpro/shell/ui/ribbon/RibbonContentHelper.h"
#include "kvnpro/views/eventlist/EventListClipboard.h"
#include "kvnpro/views/eventlist/NextStepBubbles.h"
#include "kvnpro/views/ViewHost.h"
#include "kvnpro/views/eventlist/PendingCellEdit.h"
#include "platform/win/MessageBoxService.h"

namespace kvn::views {

using kvn::editing::MyCug;
using kvn::shell::DocumentChange;

// What the grid asks of the view: its document's chart, commands run by
// the view, the help bubbles of the main frame.
class CVelmarView::GridHost : public kvn::editing::EventGridHost {
 public:
  explicit GridHost(CVelmarView& view) : m_view(view) {}

  // Null when the document has no active chart container.
  CReportEngine* ActiveEngine() const override {
    CChartContainer* chart = m_view.Doc().GetActiveChartContainer();
    return chart ? chart->GetActiveChart() : nullptr;
  }
  // The command runs from the event loop, after the grid's current handler has returned, whereas
  // SendCommand runs it inside the call. The view is the timer's context object, so a command
  // still waiting when the view is destroyed is dropped.
  void PostCommand(unsigned id) override {
    QTimer::singleShot(0, &m_view, [view = &m_view, id] { view->RunCommand(id); });
  }
  void SendCommand(unsigned id) override { m_view.RunCommand(id); }
  void DocumentModified() override { m_view.Doc().SetModifiedFlag(true); }
  void AfterValuesStored() override { Q_EMIT m_view.FiguresChanged(); }
  // The queued call emits the signal from the event loop of the view's thread, so the grid may
  // report from another thread and slots connected directly still run in the view's.
  void ReportProgress(float value) override {
    QMetaObject::invokeMethod(&m_view, [view = &m_view, value] { Q_EMIT view->Progress(value); }, Qt::QueuedConnection);
  }
  // False without bubbles or a grid, which tells the grid that nothing was shown.
  bool ShowColumnBubble(int column) override {
    return m_view.m_bubbles && m_view.m_grid &&
           m_view.m_bubbles->ShowColumnBubble(*m_view.m_grid, column, kvn::shell::IsEventsAreTasks());
  }
  bool ShowCellBubble(int column, long row) override {
    return m_view.m_bubbles && m_view.m_grid &&
           m_view.m_bubbles->ShowCellBubble(*m_view.m_grid, column, row, kvn::shell::IsEventsAreTasks());
  }
  void HideBubble(int delayMs) override {
    if (m_view.m_bubbles) m_view.m_bubbles->HideAfter(delayMs);
  }
  bool IsBubbleVisible() const override { return m_view.m_bubbles && m_view.m_bubbles->IsVisible(); }
  void InvalidateBubble() override {
    if (m_view.m_bubbles) m_view.m_bubbles->Invalidate();
  }
  bool CellBubblesEnabled() const override { return m_view.m_bubbles && m_view.m_bubbles->CellBubblesEnabled(); }
  // A grid command is one request of the document: its records and the
  // grid's make one undo step.
  struct DocumentStep : Step {
    // The scope is a member, so it lasts exactly as long as the Step object the grid holds;
    // letting go of that object ends it.
    explicit DocumentStep(kvn::shell::CVelmarDoc& doc) : scope(doc) {}
    kvn::shell::CVelmarDoc::StepScope scope;
  };
  std::unique_ptr<Step> BeginStep() override { return std::make_unique<DocumentStep>(m_view.Doc()); }

 private:
  CVelmarView& m_view;
};

namespace {

using ViewEntry = afx::CommandEntry<CVelmarView>;

// An entry holds the first and last id, a handler without arguments, a handler that is given the
// id, and the handler that updates the item's state. Ranges use the second kind of handler, since
// they need the id to tell which item was chosen. Entries with neither handler, such as
// ID_COLUMN_SHOW, have their state updated here but run nothing.
const ViewEntry kEventListCommands[] = {
    {kvn::editing::ID_EDIT_COPY, kvn::editing::ID_EDIT_COPY, &CVelmarView::OnEditCopy, nullptr, &CVelmarView::OnUpdateEnabled},
    {kvn::editing::ID_EDIT_CUT, kvn::editing::ID_EDIT_CUT, &CVelmarView::OnEditCut, nullptr, &CVelmarView::OnUpdateEnabled},
    {kvn::editing::ID_EDIT_PASTE, kvn::editing::ID_EDIT_PASTE, &CVelmarView::OnEditPaste, nullptr, &CVelmarView::OnUpdatePaste},
    {kvn::editing::ID_EDIT_DELETE, kvn::editing::ID_EDIT_DELETE, &CVelmarView::OnEditDelete, nullptr,
     &CVelmarView::OnUpdateDelete},
    {CVelmarView::ID_EDIT_SELECTALL, CVelmarView::ID_EDIT_SELECTALL, &CVelmarView::OnEditSelectAll, nullptr, nullptr},
    {CVelmarView::ID_SELECT_CATEGORY_FIRST, CVelmarView::ID_SELECT_CATEGORY_LAST, nullptr,
     &CVelmarView::OnSelectByCategory, nullptr},
    {CVelmarView::ID_CMD_ADD, CVelmarView::ID_CMD_ADD, &CVelmarView::OnCmdAdd, nullptr, &CVelmarView::OnUpdateAdd},
    {kvn::editing::ID_SHOW_ALL_EVENTS, kvn::editing::ID_SHOW_ALL_EVENTS, &CVelmarView::OnShowAllEvents, nullptr,
     nullptr},
    {kvn::editing::ID_HIDE_ALL_EVENTS, kvn::editing::ID_HIDE_ALL_EVENTS, &CVelmarView::OnHideAllEvents, nullptr,
     nullptr},
    {kvn::editing::ID_SHOW_EVENT, kvn::editing::ID_SHOW_EVENT, &CVelmarView::OnShowEvent, nullptr, nullptr},
    {kvn::editing::ID_HIDE_EVENT, kvn::editing::ID_HIDE_EVENT, &CVelmarView::OnHideEvent, nullptr, nullptr},
    {CVelmarView::ID_COLUMN_ITEM_FIRST, CVelmarView::ID_COLUMN_ITEM_LAST, nullptr, &CVelmarView::OnColumnItem,
     &CVelmarView::OnUpdateColumnItem},
    {CVelmarView::ID_SORT_ASCENDING, CVelmarView::ID_SORT_ASCENDING, &CVelmarView::OnSortAscending, nullptr,
     &CVelmarView::OnUpdateSortOrder},
    {CVelmarView::ID_SORT_DESCENDING, CVelmarView::ID_SORT_DESCENDING, &CVelmarView::OnSortDescending, nullptr,
     &CVelmarView::OnUpdateSortOrder},
    {CVelmarView::ID_COLUMN_SHOW, CVelmarView::ID_COLUMN_SHOW, nullptr, nullptr, &CVelmarView::OnUpdateColumnsButton},
    {CVelmarView::ID_RIBBON_SORT, CVelmarView::ID_RIBBON_SORT, nullptr, nullptr, &CVelmarView::OnUpdateSortByButton},
    {CVelmarView::ID_DATE_FORMAT, CVelmarView::ID_DATE_FORMAT, nullptr, nullptr,
     &CVelmarView::OnUpdateDateFormatButton},
    {CVelmarView::ID_SORT_BY_FIRST, CVelmarView::ID_SORT_BY_LAST, nullptr, &CVelmarView::OnSortBy,
     &CVelmarView::OnUpdateSortBy},
    {CVelmarView::ID_DATE_FORMAT_FIRST, CVelmarView::ID_DATE_FORMAT_LAST, nullptr, &CVelmarView::OnDateFormat,
     &CVelmarView::OnUpdateDateFormat},
    // Their dialogs come with the editing windows.
    {CVelmarView::ID_EDIT_SEARCHSELECT, CVelmarView::ID_EDIT_SEARCHSELECT, nullptr, nullptr,
     &CVelmarView::OnUpdateDisabled},
    {kvn::editing::ID_INSERT_LINK, kvn::editing::ID_INSERT_LINK, nullptr, nullptr, &CVelmarView::OnUpdateDisabled},
};

}  // namespace

// No grid is made here. It comes with the first Load, which Follow calls for any followed hint
// that arrives while there is none.
CVelmarView::CVelmarView(kvn::shell::CVelmarDocument& document, QWidget* parent)
    : QWidget(parent), m_document(document), m_host(std::make_unique<GridHost>(*this)) {
  setObjectName("eventListView");
  setFocusPolicy(Qt::StrongFocus);
  afx::FillCommandMap(Commands(), this, kEventListCommands);
  // A hint that carries no DocumentChangeHint is ignored, because Follow needs the change's
  // details.
  auto follow = [this](CView*, afx::CObject* object) {
    if (auto* hint = dynamic_cast<kvn::shell::DocumentChangeHint*>(object)) Follow(hint->change);
  };
  for (long hint : {DocumentChange::NewDocument, DocumentChange::Opened, DocumentChange::Saved,
                    DocumentChange::Imported, DocumentChange::EventAdded, DocumentChange::EventChanged,
                    DocumentChange::EventsDeleted, DocumentChange::Refresh})
    OnHint(hint, follow);
  // Clearing does not go through Follow: the open cell edit is ended and the bubble hidden at
  // once, and the rows are left as they are.
  OnHint(DocumentChange::Clearing, [this](CView*, afx::CObject*) {
    CommitGridEdit();
    if (m_bubbles) m_bubbles->HideAfter(0);
  });
  document.AddView(this);
}

CVelmarView::~CVelmarView() {
  // A document that went first has let go of its views already.
  if (!GetDocument()) return;
  // The document holds a plain pointer to the link this view owns, so it is taken back before the
  // link is destroyed. The comparison leaves alone a link that another view has set since.
  if (m_link && Doc().GetEventGridJournal() == m_link.get()) Doc().SetEventGridJournal(nullptr);
  GetDocument()->RemoveView(this);
}

kvn::shell::CVelmarDoc& CVelmarView::Doc() const { return m_document.Doc(); }

// Makes the grid and its helpers on the first call, and on every call leaves the grid without rows
// and columns for the follower to fill. The order of creation matters: the binding refers to the
// grid, the follower to both, and the document gets the link once it exists.
void CVelmarView::CreateGrid() {
  if (!m_grid) {
    m_grid = std::make_unique<MyCug>();
    m_grid->SetHost(m_host.get());
    m_grid->ResetDragState();
    m_grid->EnableJournaling(true);
    m_grid->CreateGrid(this, QRect(0, 0, 50, 50), kGridId);
    m_grid->SetEditLosingFocusCallback([this](QWidget* newFocus) { Q_EMIT CellEditLosingFocus(newFocus); });
    m_binding = std::make_unique<kvn::editing::EventGridBinding>(
        Doc(), *m_grid,
        kvn::editing::EventGridBinding::Notices{nullptr, [this] { m_document.NotifyCategoriesChanged(); }});
    m_follower = std::make_unique<kvn::editing::EventGridFollower>(Doc(), *m_grid, *m_binding);
    m_link = std::make_unique<kvn::editing::EventGridJournalLink>(*m_grid);
    Doc().SetEventGridJournal(m_link.get());
    Relayout();
  }
  m_grid->DeleteAllRows();
  m_grid->SetNumberRows(0, false);
  m_grid->SetNumberCols(0, false);
  m_grid->RedrawAll();
}

void CVelmarView::Load() {
  // A kept edit belongs to the rows it was made in.
  if (m_pending) m_pending->resume = false;
  // In the main program the timeline's events are edited with its first
  // slide's chart as the document's chart, so what is typed is counted and
  // checked against that chart; it is laid out when it is first shown.
  if (views::GetMainFrame() && GetDocument() && Doc().GetActiveChartIndex() <= 0)
    (void)Doc().ActivateChart(Doc().GetFirstSlideChartIndex());
  // This has to come before the follower is used: the first call creates the follower, and later
  // calls clear out the old rows and columns.
  CreateGrid();
  m_follower->Load();
  // The result is dropped and the flag set to true, unlike in Relayout, so the next resize starts
  // from true whatever this fit returned.
  m_grid->FitColumnWidths(m_lastClient, rect(), m_widthFit);
  m_widthFit = true;
  Q_EMIT FiguresChanged();
  m_grid->setFocus();
}

// Without a grid there is nothing to apply a single change to, so any hint then leads to a full
// load. With a grid, only a new or opened document does; an added event, for example, goes to the
// follower alone.
void CVelmarView::Follow(const DocumentChange& change) {
  if (!m_grid || change.hint == DocumentChange::NewDocument || change.hint == DocumentChange::Opened) {
    Load();
    return;
  }
  m_follower->Follow(change);
  Q_EMIT FiguresChanged();
}

// A hidden view skips the refresh.
void CVelmarView::RefreshUseableColumn() {
  if (m_follower && isVisible()) m_follower->RefreshUseableColumn();
}

// True when no edit is open afterwards, which includes having no grid at all. False means the
// editor kept its value open, and a caller that wants to move to another cell has to stop, as
// OnCmdAdd does.
bool CVelmarView::CommitGridEdit() {
  if (!m_grid || !m_grid->IsEditing()) return true;
  // Taking the focus back ends the edit, unless the editor refuses its
  // value (the grid then keeps it open).
  m_grid->setFocus();
  // Without an active window no focus moves: end the edit directly.
  if (auto* editor = dynamic_cast<grid::CUGMaskedEdit*>(m_grid->GetEditCtrl()); editor && m_grid->IsEditing())
    editor->Commit();
  return !m_grid->IsEditing();
}

// The view's own command map is asked first and the document second; false means that neither
// handled the id.
bool CVelmarView::RunCommand(afx::CommandId id) {
  if (OnCmdMsg(id, nullptr)) return true;
  return GetDocument() && GetDocument()->OnCmdMsg(id, nullptr);
}

void CVelmarView::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  Relayout();
}

// The column fit compares the former client rectangle with the new one, so m_lastClient is
// replaced only after the call. The flag it returns is handed to the next fit.
void CVelmarView::Relayout() {
  if (!m_grid) return;
  const QRect client = rect();
  m_grid->setGeometry(client);
  m_widthFit = m_grid->FitColumnWidths(m_lastClient, client, m_widthFit);
  m_lastClient = client;
}

// The view itself takes no typing and passes the focus on to the grid. A pending cell edit is
// resumed after that, once the grid has been given the focus; Load clears its resume flag so that
// it does not reopen in rows that were replaced.
void CVelmarView::focusInEvent(QFocusEvent* event) {
  QWidget::focusInEvent(event);
  if (!m_grid) return;
  m_grid->setFocus();
  if (m_pending) m_pending->Resume(*m_grid);
}

void CVelmarView::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  // Shown as the current tab.
  OnActivateView(true);
}

// Takes the focus only when the view is visible in the active window and the focus lies outside
// it. Without the last test, activating the view would pull the focus out of an open cell editor,
// which ends the edit. setFocus leads to focusInEvent, which hands the focus to the grid.
void CVelmarView::OnActivateView(bool activate) {
  if (!activate || !isVisible() || !window()->isActiveWindow()) return;
  QWidget* focused = QApplication::focusWidget();
  if (focused == this || isAncestorOf(focused)) return;
  setFocus(Qt::OtherFocusReason);
}

// ---- the clipboard ----

namespace {

// The editor's own clipboard commands while a cell is being edited.
QTextEdit* EventListEditor(MyCug* grid) {
  // Null when no edit is open or the editor is not a QTextEdit; the commands below then work on
  // the grid's cells or events instead of on text.
  return grid && grid->IsEditing() ? qobject_cast<QTextEdit*>(grid->GetEditCtrl()) : nullptr;
}

}  // namespace

// Puts the selected events on the clipboard in two forms: plain text for other programs and XML
// under the grid's own format, which PasteData tries first.
void CVelmarView::CopyEventsToClipboard() {
  if (!m_grid) return;
  const CopiedEvents copied = CopySelectedEvents(*m_grid);
  auto* data = new QMimeData;
  data->setText(QString::fromStdString(copied.text));
  data->setData(kGridDataMimeType, QByteArray::fromStdString(copied.xml));
  // The clipboard takes ownership of the data object, so it is not deleted here.
  QApplication::clipboard()->setMimeData(data);
}

// Copies one of three things: the text selected in an open editor, the text of one cell, or whole
// events. Column 0 counts as the row itself: with a single cell current in column 3 its text is
// copied, but in column 0 the event is.
void CVelmarView::OnEditCopy() {
  if (QTextEdit* editor = EventListEditor(m_grid.get())) {
    editor->copy();
    return;
  }
  if (!m_grid) return;
  const auto& blocks = m_grid->Selection();
  const bool singleCell = !blocks.IsMultiCell();
  if (singleCell && m_grid->GetCurrentCol() != 0) {
    QApplication::clipboard()->setText(
        QString::fromStdString(m_grid->QuickGetText(m_grid->GetCurrentCol(), m_grid->GetCurrentRow())));
    return;
  }
  CopyEventsToClipboard();
}

void CVelmarView::OnEditCut() {
  if (QTextEdit* editor = EventListEditor(m_grid.get())) {
    editor->cut();
    return;
  }
  // The copy has to come first, because clearing empties the cells it reads.
  OnEditCopy();
  if (m_grid) m_grid->ClearSelectedCells();
}

// Reads the data in order of detail: the grid's own XML, then text split into the target fields,
// then the whole text as a single value. Each step runs only if the one before did not succeed, so
// unreadable XML still falls back to the text beside it. The outcome stays at its defaults when
// there is no grid or nothing to store.
CVelmarView::PasteOutcome CVelmarView::PasteData(const QMimeData& data) {
  PasteOutcome outcome;
  if (!m_grid) return outcome;
  // Keeps mouse and keyboard input away from the grid while its rows change. Every path from here
  // must reach the enabling and the cursor restore at the end, so an early return must not be
  // added between them.
  setEnabled(false);
  QApplication::setOverrideCursor(Qt::WaitCursor);
  PastedRows rows;
  bool read = false;
  if (data.hasFormat(kGridDataMimeType)) {
    const QByteArray xml = data.data(kGridDataMimeType);
    read = ReadGridData(std::string_view(xml.constData(), static_cast<std::size_t>(xml.size())),
                        Doc().Events().Schema(), rows);
  }
  const std::string text = data.hasText() ? data.text().toStdString() : std::string();
  if (!read) read = ReadPastedText(text, PasteTargetFields(*m_grid), rows);
  if (!read && !text.empty()) rows = SingleValueRow(*m_grid, text);
  // The selected rows, the blank row included (a paste there adds events).
  long first = m_grid->GetCurrentRow();
  long last = first;
  // With no rows selected, first and last both stay the current row. With rows 4 to 6 selected
  // they become 4 and 6.
  if (!m_grid->Selection().Rows().empty()) {
    long a = 0, b = 0;
    if (m_grid->Selection().RowRange(a, b)) {
      first = a;
      last = b;
    }
  }
  const kvn::editing::GridValueSet set = FillSelection(rows, first, last);
  // Nothing to paste changes nothing.
  if (!set.rows.empty()) {
    const kvn::editing::GridStoreResult stored = m_grid->ApplyPastedValues(set);
    // Events the paste left empty go in the paste's own undo step.
    (void)Doc().DeleteEmptyEvents();
    Doc().SetModifiedFlag(true);
    outcome.rows = stored.rowsStored;
    outcome.valuesSkipped = stored.valuesSkipped;
  }
  QApplication::restoreOverrideCursor();
  setEnabled(true);
  // Disabling the view took the focus from the grid, and a disabled widget cannot receive it, so
  // this follows setEnabled(true).
  m_grid->setFocus();
  return outcome;
}

void CVelmarView::OnEditPaste() {
  if (QTextEdit* editor = EventListEditor(m_grid.get())) {
    editor->paste();
    return;
  }
  // The warning below comes after PasteData has returned, so the message box opens with the normal
  // cursor and the view enabled again.
  const QMimeData* data = QApplication::clipboard()->mimeData();
  if (!data) return;
  const PasteOutcome outcome = PasteData(*data);
  if (outcome.valuesSkipped > 0) {
    kvn::ShowMessageBox(std::to_string(outcome.valuesSkipped) +
                            " pasted date(s) could not be taken: a start must not lie after its end.",
                        "", MB_OK | MB_ICONWARNING);
  }
  Q_EMIT FiguresChanged();
}

// Looks at the formats on offer, not at whether their content can be read; a paste that yields no
// rows changes nothing.
void CVelmarView::OnUpdatePaste(afx::CCmdUI& ui) {
  const QMimeData* data = QApplication::clipboard()->mimeData();
  ui.Enable(data && (data->hasText() || data->hasFormat(kGridDataMimeType)));
}

// ---- deleting and selecting ----

void CVelmarView::OnEditDelete() {
  if (QTextEdit* editor = EventListEditor(m_grid.get())) {
    editor->cut();
    return;
  }
  if (!m_grid) return;
  long first = 0, last = 0;
  std::vector<long> indices;
  m_grid->GetSelectedRows(first, last, indices);
  // With nothing selected at all, the current row's event is meant. A negative index marks a row
  // that stands for no event, so on the blank row the command ends here without asking.
  if (indices.empty()) {
    const long current = m_grid->GetRowEventIndex(m_grid->GetCurrentRow());
    if (current >= 0 && m_grid->Selection().Empty()) indices.push_back(current);
  }
  if (indices.empty()) return;
  const std::string question =
      kvn::shell::AdjustEventWording("Delete selected event(s)?", kvn::shell::IsEventsAreTasks());
  if (kvn::ShowMessageBox(question, "", MB_OKCANCEL | MB_ICONQUESTION) != IDOK) return;
  // One request, one undo step.
  (void)Doc().DeleteEvents(indices);
  // The selection is kept by row, and after the deletion those rows may hold other events, so it
  // is dropped.
  m_grid->ClearSelections();
  Q_EMIT FiguresChanged();
}

// Enabled during an edit even when the row has no event yet, because the command then works on the
// editor's text.
void CVelmarView::OnUpdateDelete(afx::CCmdUI& ui) {
  const bool editing = m_grid && m_grid->IsEditing();
  ui.Enable(editing ||
            (m_grid && Doc().Events().Length() > 0 && m_grid->GetRowEventIndex(m_grid->GetCurrentRow()) >= 0));
}

// Outside an editor the events' own selected flags are set first, and the grid then selects the
// rows that match them.
void CVelmarView::OnEditSelectAll() {
  if (QTextEdit* editor = EventListEditor(m_grid.get())) {
    editor->selectAll();
    return;
  }
  if (!m_grid) return;
  Doc().Events().SetAllSelected(true);
  m_grid->SelectRowsOfSelectedEvents();
}

// The id's distance from the first id of the range is the index in the document's category list,
// so the first id plus 2 picks names[2]; an index past the list is ignored. Names are compared
// without regard to case, so "Work" also takes "work". Events of other categories are deselected,
// which makes the choice replace the former selection. The current row moves to the first match
// and stays where it is when there is none.
void CVelmarView::OnSelectByCategory(afx::CommandId id) {
  if (!m_grid) return;
  ARRAY<std::string> names;
  EVENT_ARRAY& events = Doc().Events();
  events.GetCategories(names);
  const int index = static_cast<int>(id - ID_SELECT_CATEGORY_FIRST);
  if (index < 0 || index >= names.Length()) return;
  const std::string& name = names[index];
  long firstSelected = -1;
  for (int i = 0; i < events.Length(); ++i) {
    const bool match = ::strcasecmp(events[i].Get(kvn::editing::kFieldCategory, 0).c_str(), name.c_str()) == 0;
    events[i].SetSelected(match);
    if (match && firstSelected < 0) firstSelected = i;
  }
  if (firstSelected >= 0) m_grid->GotoRow(m_grid->FindRowOfEvent(firstSelected));
  m_grid->SelectRowsOfSelectedEvents();
}

// Adding an event means opening the title cell of the blank row for typing. An open edit must end
// first, and if its value is refused the command stops there.
void CVelmarView::OnCmdAdd() {
  if (!m_grid || !CommitGridEdit()) return;
  const int col = m_grid->ColumnOfField(kvn::editing::kFieldTitle);
  // Without a blank row the last row is used: of 10 rows, that is row 9. An empty grid gives -1,
  // which the next test catches.
  const long blank = m_grid->FirstBlankRow() >= 0 ? m_grid->FirstBlankRow() : m_grid->GetNumberRows() - 1;
  if (col < 0 || blank < 0) return;
  m_grid->GotoCell(col, blank);
  m_grid->setFocus();
  m_grid->StartEdit();
}

void CVelmarView::OnUpdateAdd(afx::CCmdUI& ui) { ui.Enable(!(m_grid && m_grid->IsEditing())); }

// The four show and hide commands meet here: "shown" picks the value and "all" picks between all
// events and the selected ones.
void CVelmarView::SetSelectedChecked(bool shown, bool all) {
  if (!m_grid) return;
  if (all) {
    (void)Doc().SetAllEventsChecked(shown ? EV_IS_USEABLE : EV_NOT_USEABLE);
  } else {
    // The document's call goes by the events' selected flags, so the grid's selection has to be
    // carried over to them first; otherwise an older selection would be changed.
    m_grid->SyncSelectionToDocument();
    (void)Doc().SetSelectedEventsChecked(shown ? EV_IS_USEABLE : EV_NOT_USEABLE);
  }
  m_follower->RefreshUseableColumn();
  m_grid->RedrawAll();
  Q_EMIT FiguresChanged();
}

void CVelmarView::OnShowAllEvents() { SetSelectedChecked(true, true); }
void CVelmarView::OnHideAllEvents() { SetSelectedChecked(false, true); }
void CVelmarView::OnShowEvent() { SetSelectedChecked(true, false); }
void CVelmarView::OnHideEvent() { SetSelectedChecked(false, false); }

// ---- columns and sorting ----

namespace {

// The column-map entry of a columns-menu item: the n-th column in map order.
CColumnMapColumn* EventListColumnItem(CColumnMap& map, afx::CommandId id) {
  // The first id of the range plus 3 gives n = 3, the fourth entry in map order. Ids beyond the
  // map's size give null, which greys their items in OnUpdateColumnItem. The pointer refers into
  // the map itself.
  const long n = static_cast<long>(id) - CVelmarView::ID_COLUMN_ITEM_FIRST;
  if (n < 0 || n >= static_cast<long>(map.size())) return nullptr;
  auto it = map.begin();
  std::advance(it, n);
  return &it->second;
}

}  // namespace

void CVelmarView::OnColumnItem(afx::CommandId id) {
  if (!m_grid) return;
  CColumnMapColumn* entry = EventListColumnItem(Doc().ColumnMap(), id);
  if (!entry) return;
  const int field = entry->m_nProperty;
  // The same item switches the column both ways. Showing it needs a journal transaction passed in,
  // while hiding takes just the field.
  if (entry->isVisible()) {
    m_grid->HideColumn(field);
  } else {
    const std::uint32_t journal = m_grid->jstartTransaction();
    m_grid->ShowFieldColumn(field, journal);
  }
  // The set of columns has changed, so the widths are fitted again although the view kept its
  // size.
  Relayout();
}

void CVelmarView::OnUpdateColumnItem(afx::CCmdUI& ui) {
  CColumnMapColumn* entry = EventListColumnItem(Doc().ColumnMap(), ui.Id());
  ui.Enable(entry != nullptr);
  ui.SetCheck(entry && entry->isVisible() ? 1 : 0);
}

// Changes the direction of the present sort and does nothing when no field is sorted. Order 1 is
// ascending and 2 descending, the same values that OnUpdateSortOrder compares with the column map.
void CVelmarView::SortByOrder(int order) {
  if (!m_grid) return;
  const int field = m_grid->FindSortColumn();
  if (field < 0) return;
  m_grid->SortByColumnJournaled(m_grid->ColumnOfField(field), field, true, order);
}

void CVelmarView::OnSortAscending() { SortByOrder(1); }
void CVelmarView::OnSortDescending() { SortByOrder(2); }

void CVelmarView::OnUpdateSortOrder(afx::CCmdUI& ui) {
  const int field = m_grid ? m_grid->FindSortColumn() : -1;
  const CColumnMap& map = Doc().ColumnMap();
  // With no sorted field the key is -1. The iterator is read only after the comparison with end(),
  // so a field missing from the map merely disables and unchecks the item.
  auto it = map.find(field);
  ui.Enable(field >= 0 && it != map.end());
  const int wanted = ui.Id() == ID_SORT_ASCENDING ? 1 : 2;
  ui.SetCheck(field >= 0 && it != map.end() && it->second.m_nSortOrder == wanted ? 1 : 0);
}

namespace {

// The ribbon of the main frame the view lies in, while the view is its
// active view (null otherwise).
afx::RibbonBar* EventListRibbon(const CVelmarView& view) {
  auto* frame = dynamic_cast<kvn::shell::CMainFrame*>(view.window());
  // The ribbon belongs to the frame, so its state counts only for the active view; for any other
  // view the sort and date format items end up disabled.
  if (!frame || frame->GetActiveView() != &view) return nullptr;
  return frame->RibbonBar();
}

// The field a "Sort By" item of the ribbon names; -1 for none.
int EventListSortField(const CVelmarView& view, afx::CommandId id) {
  afx::RibbonBar* bar = EventListRibbon(view);
  if (!bar) return -1;
  // Several ribbon elements can share an id; the first one that is a caption button decides the
  // field.
  for (afx::RibbonElement* e : bar->FindAllById(id))
    if (auto* item = dynamic_cast<kvn::shell::CRibbonCaptionButton*>(e))
      return static_cast<int>(item->GetFieldPart().m_Uid);
  return -1;
}

}  // namespace

// False when the field has no column in the grid. Unlike SortByOrder it passes no order, so the
// direction is left to the grid.
bool CVelmarView::SortByField(int field) {
  if (!m_grid) return false;
  const int col = m_grid->ColumnOfField(field);
  if (col < 0) return false;
  m_grid->SortByColumnJournaled(col, field, false);
  return true;
}

void CVelmarView::OnSortBy(afx::CommandId id) {
  const int field = EventListSortField(*this, id);
  if (field >= 0) SortByField(field);
}

void CVelmarView::OnUpdateSortBy(afx::CCmdUI& ui) {
  const int field = EventListSortField(*this, ui.Id());
  ui.Enable(field >= 0 && m_grid && m_grid->ColumnOfField(field) >= 0);
  const int sorted = m_grid ? m_grid->FindSortColumn() : -1;
  // The test for field >= 0 is needed because -1 stands both for an item without a field and for
  // no sort; the two would otherwise compare equal and check the item.
  ui.SetCheck(field >= 0 && field == sorted ? 1 : 0);
}

// Returns true only when the format really changed. An empty or equal format returns before the
// journal is touched, so choosing the current format again adds no undo record.
bool CVelmarView::SetDateFormat(const std::string& format) {
  if (!m_grid || format.empty()) return false;
  CColumnMap& map = Doc().ColumnMap();
  if (format == map.m_strDateTimeFormat) return false;
  // The format lives in the column map, which the grid's record holds.
  m_grid->jstartTransaction();
  // The two journal records must stand on either side of the assignment: the first takes the
  // column map with the old format for undo, the second with the new one for redo.
  m_grid->WriteJournal(JOURNAL_OPERATIONS::ChangeBefore, MyCug::kKindColumns);
  map.m_strDateTimeFormat = format;
  m_grid->WriteJournal(JOURNAL_OPERATIONS::ChangeAfter, MyCug::kKindColumns);
  m_grid->RefreshDateColumns();
  Doc().SetModifiedFlag(true);
  return true;
}

void CVelmarView::OnDateFormat(afx::CommandId id) {
  afx::RibbonBar* bar = EventListRibbon(*this);
  if (!bar) return;
  // The current format goes in with the chosen item, and SetDateFormat ignores the result if it is
  // empty or unchanged.
  SetDateFormat(kvn::shell::RibbonContentHelper::ComposeDateFormat(bar, id, Doc().ColumnMap().m_strDateTimeFormat));
}

void CVelmarView::OnUpdateDateFormat(afx::CCmdUI& ui) {
  afx::RibbonBar* bar = EventListRibbon(*this);
  if (!bar) {
    ui.Enable(false);
    return;
  }
  kvn::shell::RibbonContentHelper::UpdateDateFormatItem(bar, ui, Doc().ColumnMap().m_strDateTimeFormat);
}

void CVelmarView::OnUpdateColumnsButton(afx::CCmdUI& ui) {
  // The update handler also brings the menu's items in line with the column map, so columns
  // changed elsewhere show up at the next update.
  if (afx::RibbonBar* bar = EventListRibbon(*this)) kvn::shell::RibbonContentHelper::UpdateColumnsMenu(Doc().ColumnMap(), bar);
  ui.Enable(GetDocument() != nullptr);
}

void CVelmarView::OnUpdateSortByButton(afx::CCmdUI& ui) {
  afx::RibbonBar* bar = EventListRibbon(*this);
  const std::vector<afx::RibbonElement*> buttons = bar ? bar->FindAllById(ui.Id()) : std::vector<afx::RibbonElement*>{};
  // The menu is built anew on each button found under this id, from the document's present fields
  // and column map. With no such button the command is disabled.
  for (afx::RibbonElement* button : buttons)
    kvn::shell::RibbonContentHelper::BuildSortByMenu(*button, Doc().Events().Schema(), 4, 0, Doc().ColumnMap());
  ui.Enable(GetDocument() != nullptr && !buttons.empty());
}

void CVelmarView::OnUpdateDateFormatButton(afx::CCmdUI& ui) { ui.Enable(EventListRibbon(*this) != nullptr); }

void CVelmarView::OnUpdateDisabled(afx::CCmdUI& ui) { ui.Enable(false); }
void CVelmarView::OnUpdateEnabled(afx::CCmdUI& ui) { ui.Enable(true); }

}  // namespace kvn::views
