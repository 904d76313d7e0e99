#pragma once
// The editor of the Category column: a single-line editor that completes
// what is typed from the list of categories and offers the list under the
// cell. Its drop-list type is also the column's cell type.
//
// Completion: on every change, when the caret stands at the end, the first
// category that begins with the text (without regard to case) opens the
// list under the cell (without the focus), and the rest of its name is
// put after the text, selected, so that typing on replaces it. Backspace
// and Delete stop the completion of the change they make.
//
// While the list shows, Up and Down move its selection; Enter takes the
// selected category as the editor's text and ends the edit (the category
// is stored once, by the edit's end).
#include "platform/grid/CUGDropListTypeEx.h"
#include "platform/grid/CUGMaskedEdit.h"

namespace kvn::editing {

class CUGDLEdit : public grid::CUGMaskedEdit {
  Q_OBJECT

 public:
  explicit CUGDLEdit(QWidget* parent = nullptr);

  grid::CUGDropListTypeEx& DropList() { return m_dropList; }
  bool SkipsCompletion() const { return m_skipCompletion; }

 protected:
  void keyPressEvent(QKeyEvent* event) override;
  void OnTextChanged() override;
  bool FocusLossEndsEdit(QWidget* newFocus) const override;
  void focusOutEvent(QFocusEvent* event) override;

 private:
  void Complete();
  // The strip right of the editor where the cell's drop button lies.
  QRect ButtonStrip() const;

  grid::CUGDropListTypeEx m_dropList;
  bool m_skipCompletion = true;
};

}  // namespace kvn::editing
