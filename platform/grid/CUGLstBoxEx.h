#pragma once
// The list window of a drop-list cell: opened under the cell, it reports
// the item chosen (a click, or Enter on a selected item) to its cell type,
// and closes when it loses the focus or on Escape.
#include <QListWidget>

namespace grid {

class CUGDropListTypeEx;

class CUGLstBoxEx : public QListWidget {
  Q_OBJECT

 public:
  explicit CUGLstBoxEx(CUGDropListTypeEx& owner, QWidget* parent);

  // Set while the list has the focus; while a choice is being reported.
  bool IsSelecting() const { return m_selecting; }
  bool IsChoosing() const { return m_choosing; }
  void SetChoosing(bool on) { m_choosing = on; }
  // Closes the list: selection cleared, hidden, flags cleared.
  void CloseList();

 protected:
  void focusInEvent(QFocusEvent* event) override;
  void focusOutEvent(QFocusEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;

 private:
  CUGDropListTypeEx& m_owner;
  bool m_selecting = false;
  bool m_choosing = false;
};

}  // namespace grid
