#pragma once
// The grid kit's text editor: plain text only, single-line or multi-line,
// laid over the cell being edited. It keeps the contract every editor of
// the grid shares:
// - it ends the edit by telling the grid (CUGCtrl::EditCtrlFinished), with
//   a cancel flag (Escape) and a continue flag with the cell to go on at
//   (Tab, Enter, Up and Down);
// - Tab (Ctrl up) goes on to the next column (Shift: previous); Enter to
//   the next row (a multi-line editor takes Ctrl+Enter and Shift+Enter as
//   line breaks); Up and Down go on to the row above or below while the
//   editor has not grown, else they move the caret; Escape cancels;
// - it grows with its text, to the right up to the grid's edge and down
//   to the grid's bottom (snapping to cell edges), never shrinking;
// - it tells the grid of its text changing (cell-type notification 1111
//   while the text is not empty) and of losing the focus with text (1112).
//
// Editors of their own (a category list, dates) derive from it and change
// the parts their rules change.
#include <QTextEdit>

#include <string>

#include "platform/grid/CUGEditBase.h"

namespace grid {

class CUGCtrl;

class CUGMaskedEdit : public QTextEdit, public CUGEditBase {
  Q_OBJECT

 public:
  // Cell-type notifications of the editors (type id -1).
  static constexpr long kTextChanged = 1111;
  static constexpr long kLosingFocus = 1112;

  explicit CUGMaskedEdit(bool multiLine, QWidget* parent = nullptr);

  QWidget* EditWidget() override { return this; }
  void BeginEdit(CUGCtrl* grid, const std::string& text) override;
  std::string GetEditText() const override;
  void SetEditText(const std::string& text) override;

  bool IsMultiLine() const { return m_multiLine; }
  CUGCtrl* Grid() const { return m_grid; }
  int InitialHeight() const { return m_initialHeight; }
  int CurrentHeight() const { return m_currentHeight; }

  // Ends the edit as it stands (false when the grid keeps it open).
  bool Commit();

 protected:
  void keyPressEvent(QKeyEvent* event) override;
  void focusInEvent(QFocusEvent* event) override;
  void focusOutEvent(QFocusEvent* event) override;
  bool canInsertFromMimeData(const QMimeData* source) const override;
  void insertFromMimeData(const QMimeData* source) override;

  // "Leave": the continue flag, the cell to go on at, and the end of the
  // edit. False when the grid keeps the edit open.
  bool Leave(int col, long row);
  void CancelEdit();
  // Enter with these modifiers goes to the control (a line break).
  virtual bool EnterGoesToControl(Qt::KeyboardModifiers modifiers) const;
  // Grows the editor to its text (the rules above); the date editor does
  // not snap to cell edges and measures room for two more lines.
  virtual void FitToText();
  virtual bool SnapsToCells() const { return true; }
  virtual QString FitSlack() const { return QStringLiteral(" X X"); }
  // The text changed (after the editor's own handling).
  virtual void OnTextChanged();
  // Whether losing the focus to that widget ends the edit.
  virtual bool FocusLossEndsEdit(QWidget* newFocus) const;
  // Tells the grid (cell-type notification with type id -1); its answer.
  int NotifyGrid(long msg, long param);

  CUGCtrl* m_grid = nullptr;
  int m_initialHeight = 0;
  int m_currentHeight = 0;
  bool m_finishing = false;
  // Set while the text is replaced from code (no notification then).
  bool m_settingText = false;

 private:
  bool m_multiLine;
};

}  // namespace grid
