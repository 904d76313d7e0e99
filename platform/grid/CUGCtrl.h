#pragma once
// The grid kit: a spreadsheet-like table of rows and columns over Qt, with
// a row of column headings on top.
//
// Rows are virtual: the grid keeps no widget and no cell per row. It keeps
// the row count, one 32-bit tag per row (what the row shows, for its
// owner), heights that differ from the default, and the few cells stored
// explicitly; everything else a cell shows comes from its owner when the
// cell is drawn or asked about (OnGetCell). So a grid of 100,000 rows costs
// a few bytes per row, and a page is painted from the rows in view alone.
//
// A cell is what its column's default, its owner's values (OnGetCell) and a
// stored cell (SetCell) set, in that order. Its cell type (CUGCellType)
// draws it and answers clicks and keys on it; type 0 is plain text.
//
// The owner follows the user through notifications, virtual functions
// named On...: the current cell moving, clicks on cells and headings, keys
// and characters, an edit starting, finishing and continuing, cell-type
// notifications, the row comparison of a sort, a column moved by dragging
// its heading, a column resized by dragging its heading's border, the
// background of a cell, the focus frame, the area past the cells.
//
// Selection: the current cell and blocks of cells (several with Ctrl, one
// extended with Shift or by dragging). Editing: an editor widget per edit,
// which the owner picks in OnEditStart (CUGEditBase), laid over the cell.
//
// The grid's rows are also offered as a table model (Model()), told of
// every change of the row count, of the row order and of the rows the owner
// names as changed, so that Qt's item-model machinery (accessibility, the
// model tester) can follow the grid.
#include <QAbstractScrollArea>
#include <QFont>
#include <QPointer>

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/grid/CUGCell.h"
#include "platform/grid/CUGCellType.h"
#include "platform/grid/GridSelection.h"

namespace grid {

class CUGEditBase;
class GridItemModel;

class CUGCtrl : public QAbstractScrollArea {
  Q_OBJECT

 public:
  // The row of the column headings.
  static constexpr long kHeadingRow = -1;
  // A row tag that was never set.
  static constexpr std::int32_t kNoTag = INT32_MIN;
  // Sort directions (SortBy, OnSortEvaluate).
  static constexpr int kSortAscending = 1;
  static constexpr int kSortDescending = 2;
  // What the current cell shows (SetCurrentCellMode): a focus frame, the
  // highlight, or both.
  static constexpr int kCurrentFocusRect = 1;
  static constexpr int kCurrentHighlight = 2;

  explicit CUGCtrl(QWidget* parent = nullptr);
  ~CUGCtrl() override;

  // Creates the grid's window as a child of parent at rect (an id for its
  // owner) and runs OnSetup once. A grid shown without this runs OnSetup
  // when it is first shown.
  void CreateGrid(QWidget* parent, const QRect& rect, int id);
  int GetControlId() const { return m_controlId; }

  // ---- columns ----
  int GetNumberCols() const { return static_cast<int>(m_cols.size()); }
  void SetNumberCols(int count, bool redraw = true);
  int GetColWidth(int col) const;
  void SetColWidth(int col, int width);
  // The cell every cell of the column starts from (type, option, font...).
  void SetColDefault(int col, const CUGCell& cell);
  const CUGCell& GetColDefault(int col) const;
  // The heading cell of a column (row kHeadingRow).
  CUGCell* GetHeadingCell(int col);
  void SetHeadingCell(int col, const CUGCell& cell);
  int GetTH_Height() const { return m_headingHeight; }
  void SetTH_Height(int height);
  // Moves a column, its width, default, heading and stored cells, from one
  // position to another; false for positions outside the columns.
  bool MoveColumn(int from, int to);

  // ---- rows ----
  long GetNumberRows() const { return static_cast<long>(m_tags.size()); }
  void SetNumberRows(long count, bool redraw = true);
  long AppendRow();
  bool InsertRow(long row);
  bool DeleteRow(long row);
  // Deletes many rows at once (any order; rows outside the grid are left
  // out), a run of neighbouring rows at a time from the bottom up.
  void DeleteRows(std::vector<long> rows);
  int GetDefRowHeight() const { return m_defRowHeight; }
  void SetDefRowHeight(int height);
  int GetRowHeight(long row) const;
  void SetRowHeight(long row, int height);
  // The row's tag: false (and kNoTag) when none was set.
  bool GetRowTag(long row, std::int32_t& tag) const;
  std::int32_t RowTag(long row) const;
  void SetRowTag(long row, std::int32_t tag);
  void ClearRowTag(long row);
  // The first row carrying the tag, -1 when none does. Looked up in an
  // index of the tags that is built on first use after the rows or their
  // tags change, so a caller that edits one row's cells finds it without
  // passing over every row.
  long FindRowByTag(std::int32_t tag) const;

  // ---- cells ----
  // The whole cell as drawn (heading cells for row kHeadingRow); false for a
  // cell outside the grid.
  bool GetCell(int col, long row, CUGCell& cell);
  // Stores a cell of its own for that place (kept until cleared).
  void SetCell(int col, long row, const CUGCell& cell);
  void ClearCell(int col, long row);
  void QuickSetText(int col, long row, const std::string& text);
  void QuickSetNumber(int col, long row, double value);
  std::string QuickGetText(int col, long row);
  // Stored cells (for the memory figures).
  std::size_t StoredCellCount() const;

  // ---- fonts and cell types ----
  int AddFont(const QFont& font);
  const QFont& GetFont(int index) const;
  void SetDefFont(int index);
  const QFont& GetDefFont() const;
  // The type's index in the grid's table; the grid does not own it.
  int AddCellType(CUGCellType* type);
  CUGCellType* GetCellType(int index) const;

  // ---- options ----
  void SetMultiSelectMode(bool on) { m_multiSelect = on; }
  void SetCurrentCellMode(int mode) { m_currentMode = mode; }
  void SetHighlightRow(bool on) { m_highlightRow = on; }
  bool GetHighlightRow() const { return m_highlightRow; }
  int GetCurrentCellMode() const { return m_currentMode; }
  void EnableColSwapping(bool on) { m_colSwapping = on; }
  void SetGridLines(bool on) { m_gridLines = on; }

  // ---- the current cell and the selection ----
  int GetCurrentCol() const { return m_curCol; }
  long GetCurrentRow() const { return m_curRow; }
  // Moves the current cell (asking OnCanMove) and scrolls it into view;
  // false when refused or outside the grid.
  bool GotoCell(int col, long row);
  bool GotoRow(long row) { return GotoCell(m_curCol, row); }
  bool GotoCol(int col) { return GotoCell(col, m_curRow); }
  GridSelection& Selection() { return m_selection; }
  const GridSelection& Selection() const { return m_selection; }
  void ClearSelections();
  void SelectRange(int startCol, long startRow, int endCol, long endRow);
  bool IsSelected(int col, long row) const { return m_selection.Contains(col, row); }

  // ---- scrolling ----
  long GetTopRow() const;
  void SetTopRow(long row);
  // The last row in view (partly or wholly); -1 without rows.
  long GetBottomRow() const;
  int GetHScrollOffset() const;
  void SetHScrollOffset(int pixels);
  void MakeCellVisible(int col, long row);

  // ---- geometry (viewport coordinates) ----
  // The cell's rectangle; the heading cells for row kHeadingRow. Rows out of
  // view get rectangles above or below the viewport.
  QRect GetCellRect(int col, long row) const;
  // The cell under a point: row kHeadingRow on the heading row; false past
  // the cells.
  bool GetCellFromPoint(const QPoint& point, int& col, long& row) const;
  // Where the cells lie below the headings.
  QRect GridArea() const;
  // The total width of the columns.
  int TotalColWidth() const;

  // ---- drawing ----
  // Painting off: nothing is drawn until it is turned on again (which
  // redraws everything).
  void EnableUpdate(bool on);
  bool IsUpdateEnabled() const { return m_updateEnabled; }
  void RedrawAll();
  void RedrawCell(int col, long row);
  void RedrawRow(long row);
  void RedrawCol(int col);
  void RedrawRange(int startCol, long startRow, int endCol, long endRow);
  // Tells the table model that the rows' contents changed.
  void RowsChanged(long first, long last);

  // ---- sorting ----
  // Sorts every row by OnSortEvaluate for the column (kSortAscending or
  // kSortDescending); rows that compare equal keep their order. The current
  // cell and the selection stay where they are on the screen.
  void SortBy(int col, int direction);

  // ---- editing ----
  // Starts an edit of the current cell (or the given one); key, when not 0,
  // is a character that becomes the editor's text. 0 when an edit started,
  // 1 when refused, 2 when the cell is outside the grid.
  int StartEdit(int key = 0);
  int StartEdit(int col, long row, int key);
  bool IsEditing() const { return m_editing; }
  QWidget* GetEditCtrl() const;
  // An editor tells the grid that the focus is leaving it (before it ends
  // the edit); the grid tells its owner (OnEditLosingFocus).
  void NotifyEditLosingFocus(QWidget* editor, QWidget* newFocus) {
    if (m_editing) OnEditLosingFocus(m_editCol, m_editRow, editor, newFocus);
  }
  int GetEditCol() const { return m_editCol; }
  long GetEditRow() const { return m_editRow; }
  // Called by the editor when its edit ends (the editor lost the focus,
  // or Tab, Enter or Escape asked for it). True when the edit is over;
  // false when the owner refused the text and the editor keeps the focus.
  bool EditCtrlFinished(const std::string& text, bool cancel, bool continueEdit, int continueCol, long continueRow);
  // Ends an edit whose editor gave way to another window (a drop list took
  // the focus and made its choice, or closed), without asking the owner;
  // nothing while the editor is still shown.
  void AbandonEdit();
  // Inside OnEditStart: the text the editor starts with (the cell's text
  // unless changed; a typed character replaces it).
  void SetEditStartText(const std::string& text) { m_editStartText = text; }
  const std::string& GetEditStartText() const { return m_editStartText; }
  // For editors: a character typed in the editor (OnEditVerify).
  bool VerifyEditChar(int ch) { return !m_editing || OnEditVerify(m_editCol, m_editRow, m_editor, ch); }
  // The widget the grid draws its cells on, which editors lie over.
  QWidget* CellWindow() { return viewport(); }

  // ---- the table model ----
  GridItemModel* Model() const { return m_model.get(); }

  // ---- for cell types ----
  // The background of a cell that sets none (OnGetCellBackColor).
  QColor CellBackColour(int col, long row) { return OnGetCellBackColor(col, row); }
  // A cell type's notification (OnCellTypeNotify).
  int NotifyCellType(int typeId, int col, long row, long msg, long param) {
    return OnCellTypeNotify(typeId, col, row, msg, param);
  }
  // Stores a value a type or an editor set (OnSetCell).
  void StoreCell(int col, long row, const CUGCell& cell) { OnSetCell(col, row, cell); }
  // The grid's own handling of a pointer move, for types that pass it on.
  void NotifyMouseMove(int col, long row, const QPoint& point, Qt::MouseButtons buttons) {
    OnMouseMove(col, row, point, buttons, false);
  }

 protected:
  // ---- notifications ----
  virtual void OnSetup() {}
  // The owner's values of a data cell, laid over the column default.
  virtual void OnGetCell(int col, long row, CUGCell& cell) {
    (void)col;
    (void)row;
    (void)cell;
  }
  // A cell's value was stored (an edit's text, a check box's state); by
  // default the grid keeps it as a stored cell (headings: the heading).
  virtual void OnSetCell(int col, long row, const CUGCell& cell);
  virtual bool OnCanMove(int oldCol, long oldRow, int newCol, long newRow);
  virtual void OnCellChange(int oldCol, int newCol, long oldRow, long newRow);
  virtual void OnRowChange(long oldRow, long newRow);
  virtual void OnColChange(int oldCol, int newCol);
  virtual void OnLClicked(int col, long row, bool down, const QRect& rect, const QPoint& point, bool processed);
  virtual void OnRClicked(int col, long row, bool down, const QRect& rect, const QPoint& point, bool processed);
  virtual void OnDClicked(int col, long row, const QRect& rect, const QPoint& point, bool processed);
  virtual void OnMouseMove(int col, long row, const QPoint& point, Qt::MouseButtons buttons, bool processed);
  virtual void OnTH_LClicked(int col, long row, bool down, const QRect& rect, const QPoint& point, bool processed);
  virtual void OnTH_RClicked(int col, long row, bool down, const QRect& rect, const QPoint& point, bool processed);
  virtual void OnTH_DClicked(int col, long row, const QRect& rect, const QPoint& point, bool processed);
  // A key: true when the owner handled it (the grid then does nothing).
  virtual bool OnKeyDown(int key, Qt::KeyboardModifiers modifiers, bool processed);
  // A character (control characters included: Ctrl+C is 3); true when handled.
  virtual bool OnCharDown(int ch, bool processed);
  // May the cell be edited, and with which editor (null: the grid's own
  // single-line editor)?
  virtual bool OnEditStart(int col, long row, QWidget** editor);
  // A character typed in the editor: false swallows it.
  virtual bool OnEditVerify(int col, long row, QWidget* editor, int ch);
  // The edit ends: false keeps the editor open with the focus.
  virtual bool OnEditFinish(int col, long row, QWidget* editor, const std::string& text, bool cancelled);
  // The edit ended with a move to another cell; the owner may change the
  // cell. False: the current cell stays.
  virtual bool OnEditContinue(int oldCol, long oldRow, int* newCol, long* newRow);
  // An edit ended without its finish (AbandonEdit).
  virtual void OnEditAbandoned(int col, long row) {
    (void)col;
    (void)row;
  }
  // The focus is leaving the open editor for newFocus (null: none), which
  // ends the edit next; the editor still holds its text and selection.
  virtual void OnEditLosingFocus(int col, long row, QWidget* editor, QWidget* newFocus) {
    (void)col;
    (void)row;
    (void)editor;
    (void)newFocus;
  }
  virtual int OnCellTypeNotify(int typeId, int col, long row, long msg, long param);
  // Negative, 0 or positive: how row a compares with row b for the column.
  // A sort tells the owner before its first comparison and after its last,
  // so that it can read what it compares once per row.
  virtual int OnSortEvaluate(int col, long rowA, long rowB, int direction);
  virtual void OnSortPrepare(int col, int direction) {
    (void)col;
    (void)direction;
  }
  virtual void OnSortDone() {}
  // A heading is being dragged to another place: may it start, may it go
  // there (the grid moves it then), it went there.
  virtual bool OnColSwapStart(int col);
  virtual bool OnCanColSwap(int fromCol, int toCol);
  virtual void OnColSwapped(int fromCol, int toCol);
  // A heading border is dragged: may it, the start, each step (the width
  // may be changed), the width reached, and the end of the drag, however
  // it ends (release, Escape, the focus or the pointer grab lost).
  virtual bool OnCanSizeCol(int col);
  virtual void OnColSizeStart(int col);
  virtual void OnColSizing(int col, int* width);
  virtual void OnColSized(int col, int* width);
  virtual void OnColSizeEnd(int col);
  // The default background of the grid's parts (0 cells, 1 headings, 2 past
  // the cells).
  virtual QColor OnGetDefBackColor(int section);
  // The background of a cell that sets none.
  virtual QColor OnGetCellBackColor(int col, long row);
  // Around the selected block or the current cell.
  virtual void OnDrawFocusRect(QPainter& p, const QRect& rect);
  // After the kit drew a cell.
  virtual void OnCellDrawn(QPainter& p, int col, long row, const QRect& rect, bool selected, bool current);
  // The area right of and below the cells (already filled).
  virtual void OnDrawEmptyArea(QPainter& p, const QRect& area);
  virtual void OnSetFocus() {}
  virtual void OnKillFocus() {}
  // After a redraw or a change of the selection.
  virtual void OnRedrawn() {}

  // ---- Qt ----
  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void showEvent(QShowEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void mouseDoubleClickEvent(QMouseEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void focusInEvent(QFocusEvent* event) override;
  void focusOutEvent(QFocusEvent* event) override;
  bool viewportEvent(QEvent* event) override;
  void scrollContentsBy(int dx, int dy) override;
  bool focusNextPrevChild(bool next) override;

 private:
  struct Column {
    int width = 100;
    CUGCell def;
    CUGCell heading;
  };
  enum class Drag { None, Select, SizeColumn, MoveColumn, PendingHeading };

  void RunSetup();
  void UpdateScrollBars();
  int ColLeft(int col) const;
  // The column whose right border lies within a few pixels of x on the
  // heading row; -1 when none.
  int SizingBorderAt(const QPoint& point) const;
  void PaintCell(QPainter& p, int col, long row, const QRect& rect);
  void EndColumnSizing();
  void FinishColumnMove(const QPoint& point);
  void MoveCurrent(int col, long row, Qt::KeyboardModifiers modifiers);
  bool NavigationKey(int key, Qt::KeyboardModifiers modifiers);
  void ShiftStoredRows(long from, long delta);
  long RowAtY(int y) const;
  int RowTop(long row) const;
  void CancelEditForStructureChange();
  void AfterSelectionChange();

  std::vector<Column> m_cols;
  std::vector<std::int32_t> m_tags;
  // FindRowByTag's index: the first row of each tag from 0 on (-1: none),
  // valid until the tags change.
  void TagsChanged() { m_rowByTagValid = false; }
  mutable std::vector<std::int32_t> m_rowByTag;
  mutable bool m_rowByTagValid = false;
  std::map<long, int> m_rowHeights;
  std::map<long, std::map<int, CUGCell>> m_stored;
  std::vector<QFont> m_fonts;
  int m_defFont = -1;
  QFont m_fallbackFont;
  std::vector<CUGCellType*> m_types;
  std::unique_ptr<CUGCellType> m_textType;
  std::unique_ptr<GridItemModel> m_model;
  std::unique_ptr<CUGEditBase> m_ownEditor;

  int m_controlId = 0;
  bool m_setupDone = false;
  int m_headingHeight = 22;
  int m_defRowHeight = 20;
  bool m_multiSelect = true;
  int m_currentMode = kCurrentFocusRect;
  bool m_highlightRow = false;
  bool m_colSwapping = true;
  bool m_gridLines = true;
  bool m_updateEnabled = true;

  int m_curCol = 0;
  long m_curRow = 0;
  GridSelection m_selection;

  // Mouse state.
  Drag m_drag = Drag::None;
  int m_dragCol = -1;
  int m_dragStartWidth = 0;
  QPoint m_pressPoint;
  int m_moveTarget = -1;

  // Editing.
  bool m_editing = false;
  std::string m_editStartText;
  int m_editCol = -1;
  long m_editRow = -1;
  QPointer<QWidget> m_editor;
};

}  // namespace grid
