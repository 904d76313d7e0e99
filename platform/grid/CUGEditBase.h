#pragma once
// What the grid kit asks of a cell editor. The grid lays the editor's
// widget over the cell, gives it the cell's text and the focus; the editor
// ends the edit by calling CUGCtrl::EditCtrlFinished (when it loses the
// focus, or when a key asks for it), saying whether it was cancelled and
// whether the user moved on to another cell. The grid then asks its owner
// (OnEditFinish); a refusal leaves the editor open with the focus.
#include <string>

class QWidget;

namespace grid {

class CUGCtrl;

class CUGEditBase {
 public:
  virtual ~CUGEditBase() = default;

  virtual QWidget* EditWidget() = 0;
  // A new edit with that text, the caret at its end.
  virtual void BeginEdit(CUGCtrl* grid, const std::string& text) = 0;
  virtual std::string GetEditText() const = 0;
  virtual void SetEditText(const std::string& text) = 0;

  // How the last edit ended.
  bool CancelFlag() const { return m_cancel; }
  bool ContinueFlag() const { return m_continue; }
  int ContinueCol() const { return m_nextCol; }
  long ContinueRow() const { return m_nextRow; }

 protected:
  bool m_cancel = false;
  bool m_continue = false;
  int m_nextCol = 0;
  long m_nextRow = 0;
};

}  // namespace grid
