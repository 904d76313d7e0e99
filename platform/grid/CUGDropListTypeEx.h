#pragma once
// The drop-list cell type: a cell with a drop button at its right that
// opens a list of choices under the cell. The same object serves an editor
// as its completion list (Find, Open without the focus).
//
// Choosing an item tells the grid (cell-type notification kChoice with the
// item's index as its parameter; ItemText gives its text).
#include <QPointer>

#include <string>
#include <vector>

#include "platform/grid/CUGCellType.h"

namespace grid {

class CUGLstBoxEx;

class CUGDropListTypeEx : public CUGCellType {
 public:
  static constexpr long kChoice = 101;
  static constexpr int kListId = 123;
  // Items shown at most before the list scrolls.
  static constexpr int kMaxShown = 15;

  CUGDropListTypeEx();
  ~CUGDropListTypeEx() override;

  std::string GetName() const override { return "Standard DropList"; }
  Kind GetKind() const override { return Kind::DropList; }

  void OnDraw(QPainter& p, QRect rect, int col, long row, CUGCell& cell, bool selected, bool current) override;
  bool OnLClicked(int col, long row, bool down, const QRect& rect, const QPoint& point) override;
  bool OnDClicked(int col, long row, const QRect& rect, const QPoint& point) override;
  bool OnKeyDown(int col, long row, int key, Qt::KeyboardModifiers modifiers) override;
  bool OnCharDown(int col, long row, int ch) override;
  bool OnMouseMove(int col, long row, const QPoint& point, Qt::MouseButtons buttons) override;
  void OnKillFocus(int col, long row) override;
  QRect GetEditArea(const QRect& cellRect) const override;
  QRect GetButtonRect(const QRect& cellRect) const override;

  // ---- the list ----
  // The text split at each "\n": empty pieces and a last piece without
  // "\n" after it are left out. Every item gets data 0.
  void SetChoices(const std::string& text);
  void InsertChoice(int index, const std::string& text, int data);
  int ItemCount() const { return static_cast<int>(m_items.size()); }
  std::string ItemText(int index) const;
  int ItemData(int index) const;
  // The item that stands for no value (its choice is the empty text);
  // -1: none.
  void SetNoneItem(int index) { m_noneItem = index; }
  // The value a choice of the item sets: its text, empty for the none item.
  std::string ChoiceValue(int index) const { return index == m_noneItem ? std::string() : ItemText(index); }
  // The first item that begins with the text (without regard to case),
  // -1 when none or when that item's data is not 0.
  int Find(const std::string& text) const;
  // Opens the list for the cell (a negative cell: the grid's current
  // cell), scrolled so that the item found for the text (or the first)
  // is at the top; with the focus or without.
  void Open(int col, long row, const std::string* text, bool withFocus);
  void Close();
  bool IsOpen() const;
  bool IsOpenFor(int col, long row) const;
  int ListCol() const { return m_col; }
  long ListRow() const { return m_row; }
  // The list window (null until first opened).
  CUGLstBoxEx* List() const;
  int SelectedIndex() const;
  void SetSelectedIndex(int index);
  // The item drawn at the top of the list.
  int TopIndex() const;
  // The height an item counts for, from the cell's font.
  int ItemHeight() const { return m_itemHeight; }

  // From the list window.
  void ReportChoice();
  void OnListFocus(bool gained);

 private:
  struct Item {
    std::string text;
    int data = 0;
  };
  void RefillList();

  int m_buttonWidth;
  bool m_pressed = false;
  QRect m_buttonRect;
  int m_col = -1;
  long m_row = -1;
  // Open for the cell: the list is shown, or it lost the focus to a press
  // that is still going on (which may be on this cell's button).
  bool m_open = false;
  int m_noneItem = -1;
  int m_itemHeight = 12;
  std::vector<Item> m_items;
  QPointer<CUGLstBoxEx> m_list;
};

}  // namespace grid
