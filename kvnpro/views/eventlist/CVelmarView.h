#pragma once
// The events tab: its whole client area is the event grid, one row per
// event of the document and the blank row for typing a new one. The view
// makes the grid on its first load, binds it to the document, keeps it in
// step with the document's notices, and serves the editing commands
// (clipboard, delete, select, show and hide, columns, sort) while it is the
// active view.
#include <QWidget>

#include <memory>
#include <string>

#include "kvnpro/editing/grid/MyCug.h"
#include "platform/afx/DocView.h"

class QMimeData;

namespace kvn::shell {
class CVelmarDoc;
class CVelmarDocument;
struct DocumentChange;
}  // namespace kvn::shell

namespace kvn::editing {
class EventGridBinding;
class EventGridFollower;
class EventGridJournalLink;
}  // namespace kvn::editing

namespace kvn::views {

class NextStepBubbles;
struct PendingCellEdit;

class CVelmarView : public QWidget, public afx::CView {
  Q_OBJECT

 public:
  // Commands the view serves (besides the grid's own).
  enum Command : afx::CommandId {
    ID_EDIT_SELECTALL = 12814,
    ID_EDIT_SEARCHSELECT = 13205,
    ID_SELECT_CATEGORY_FIRST = 13207,
    ID_SELECT_CATEGORY_LAST = 13257,
    ID_CMD_ADD = 12772,
    ID_COLUMN_SHOW = 15518,
    ID_COLUMN_ITEM_FIRST = 15519,
    ID_COLUMN_ITEM_LAST = 15619,
    ID_SORT_ASCENDING = 16111,
    ID_SORT_DESCENDING = 16112,
    ID_SORT_BY_FIRST = 14900,
    ID_SORT_BY_LAST = 14998,
    ID_RIBBON_SORT = 15622,
    ID_DATE_FORMAT = 15621,
    ID_DATE_FORMAT_FIRST = 15100,
    ID_DATE_FORMAT_LAST = 15199,
  };
  // The grid window's id.
  static constexpr int kGridId = 1234;

  CVelmarView(kvn::shell::CVelmarDocument& document, QWidget* parent = nullptr);
  ~CVelmarView() override;

  kvn::editing::MyCug* Grid() const { return m_grid.get(); }
  kvn::shell::CVelmarDoc& Doc() const;
  // The help bubbles the grid shows (held by the main frame; may be null).
  void SetBubbles(NextStepBubbles* bubbles) { m_bubbles = bubbles; }
  NextStepBubbles* Bubbles() const { return m_bubbles; }
  // The cell edit the main frame keeps while the focus is elsewhere in its
  // window (null: none is kept); resumed when the view gets the focus.
  void SetPendingEdit(PendingCellEdit* pending) { m_pending = pending; }
  // The view becomes the active one of its window: the focus comes to it
  // unless it is in the view already (and only while the window is
  // active, so that nothing is taken from another program).
  void OnActivateView(bool activate);

  // Makes the grid (once) and empties it.
  void CreateGrid();
  // Loads the document's events and columns into the grid.
  void Load();
  void RefreshUseableColumn();
  // Ends an open cell edit; false when it stays open (a refused value).
  bool CommitGridEdit();
  // Runs one of the view's commands, or the grid's (false: not handled).
  bool RunCommand(afx::CommandId id);

  // ---- clipboard ----
  void CopyEventsToClipboard();
  // What a paste did: rows written, values refused (invalid date pairs).
  struct PasteOutcome {
    long rows = 0;
    int valuesSkipped = 0;
  };
  // Pastes the data (the clipboard's, for the command) over the selection.
  PasteOutcome PasteData(const QMimeData& data);

  // ---- commands ----
  void OnEditCopy();
  void OnEditCut();
  void OnEditPaste();
  void OnEditDelete();
  void OnEditSelectAll();
  void OnSelectByCategory(afx::CommandId id);
  void OnCmdAdd();
  void OnShowAllEvents();
  void OnHideAllEvents();
  void OnShowEvent();
  void OnHideEvent();
  void OnColumnItem(afx::CommandId id);
  void OnSortAscending();
  void OnSortDescending();
  // A "Sort By" item: the field its ribbon item names.
  void OnSortBy(afx::CommandId id);
  // Sorts by a field's column as one undo step (false: no such column).
  bool SortByField(int field);
  // A date format item: the grid's dates in the composed format, one undo
  // step.
  void OnDateFormat(afx::CommandId id);
  bool SetDateFormat(const std::string& format);
  void OnUpdatePaste(afx::CCmdUI& ui);
  void OnUpdateDelete(afx::CCmdUI& ui);
  void OnUpdateAdd(afx::CCmdUI& ui);
  void OnUpdateColumnItem(afx::CCmdUI& ui);
  void OnUpdateSortOrder(afx::CCmdUI& ui);
  void OnUpdateSortBy(afx::CCmdUI& ui);
  void OnUpdateDateFormat(afx::CCmdUI& ui);
  // The ribbon's Columns, Sort By and Date Format buttons: their menus
  // from the document.
  void OnUpdateColumnsButton(afx::CCmdUI& ui);
  void OnUpdateSortByButton(afx::CCmdUI& ui);
  void OnUpdateDateFormatButton(afx::CCmdUI& ui);
  void OnUpdateDisabled(afx::CCmdUI& ui);
  void OnUpdateEnabled(afx::CCmdUI& ui);

 Q_SIGNALS:
  // Progress of a long paste, 0 to 1 (queued: told after the paste's own
  // work, never from inside it).
  void Progress(float value);
  // The status-bar figures (events shown) may have changed.
  void FiguresChanged();
  // The focus is leaving an open cell edit for newFocus (null: none); the
  // edit is still open while this is told.
  void CellEditLosingFocus(QWidget* newFocus);

 protected:
  void resizeEvent(QResizeEvent* event) override;
  void focusInEvent(QFocusEvent* event) override;
  void showEvent(QShowEvent* event) override;

 private:
  class GridHost;
  void Follow(const kvn::shell::DocumentChange& change);
  void Relayout();
  void SortByOrder(int order);
  void SetSelectedChecked(bool shown, bool all);

  kvn::shell::CVelmarDocument& m_document;
  std::unique_ptr<GridHost> m_host;
  std::unique_ptr<kvn::editing::MyCug> m_grid;
  std::unique_ptr<kvn::editing::EventGridBinding> m_binding;
  std::unique_ptr<kvn::editing::EventGridFollower> m_follower;
  std::unique_ptr<kvn::editing::EventGridJournalLink> m_link;
  NextStepBubbles* m_bubbles = nullptr;
  PendingCellEdit* m_pending = nullptr;
  QRect m_lastClient;
  bool m_widthFit = false;
};

}  // namespace kvn::views
