#pragma once
// A cell type of the grid kit: how a cell is drawn and how it answers the
// mouse and the keyboard. The grid keeps a table of types (index 0 is the
// plain text type) and asks the type of each cell. A type that toggles or
// chooses something tells the grid through its cell-type notification
// (CUGCtrl::OnCellTypeNotify) with its index, the cell and a code.
//
// The base draws a plain cell: background, border, text. Types that draw
// more call the pieces they keep (DrawBorder, DrawText) themselves.
#include <QPoint>
#include <QRect>

#include <string>

#include "platform/grid/CUGCell.h"

class QPainter;

namespace grid {

class CUGCtrl;

class CUGCellType {
 public:
  // What a type is, for the grid's own handling of cells of that kind.
  enum class Kind { Text, CheckBox, DropList, Heading, Other };

  CUGCellType() = default;
  virtual ~CUGCellType() = default;
  CUGCellType(const CUGCellType&) = delete;
  CUGCellType& operator=(const CUGCellType&) = delete;

  virtual std::string GetName() const { return "Normal"; }
  virtual Kind GetKind() const { return Kind::Text; }

  // Draws the cell into rect (viewport coordinates); selected and current
  // tell how the grid shows the cell.
  virtual void OnDraw(QPainter& p, QRect rect, int col, long row, CUGCell& cell, bool selected, bool current);
  // A press (down true) or release of the left button inside the cell:
  // true when the type handled it (the grid then does nothing more).
  virtual bool OnLClicked(int col, long row, bool down, const QRect& rect, const QPoint& point);
  virtual bool OnDClicked(int col, long row, const QRect& rect, const QPoint& point);
  // A key on the current cell (Qt key code); true when handled.
  virtual bool OnKeyDown(int col, long row, int key, Qt::KeyboardModifiers modifiers);
  // A character typed on the current cell; true when handled.
  virtual bool OnCharDown(int col, long row, int ch);
  // The pointer moved over the cell; true when handled.
  virtual bool OnMouseMove(int col, long row, const QPoint& point, Qt::MouseButtons buttons);
  // The cell stopped being the current cell.
  virtual void OnKillFocus(int col, long row) {
    (void)col;
    (void)row;
  }
  // Where an editor lies inside the cell.
  virtual QRect GetEditArea(const QRect& cellRect) const { return cellRect; }
  // The type's button inside the cell (empty: none).
  virtual QRect GetButtonRect(const QRect& cellRect) const {
    (void)cellRect;
    return {};
  }

  // Set by the grid when the type is added to its table.
  void Attach(CUGCtrl* grid, int index) {
    m_ctrl = grid;
    m_ID = index;
  }
  CUGCtrl* GetGrid() const { return m_ctrl; }
  int GetID() const { return m_ID; }

 protected:
  // The cell's border lines; the rectangle shrinks by the sides drawn.
  void DrawBorder(QPainter& p, QRect& rect, const CUGCell& cell) const;
  // The cell's background: the highlight while selected, else the cell's
  // own colour, else the grid's colour for the cell.
  void DrawBackground(QPainter& p, const QRect& rect, int col, long row, const CUGCell& cell, bool selected) const;
  // The background the grid gives a cell that sets none.
  QColor CellBackColour(int col, long row, const CUGCell& cell, bool selected) const;
  // The cell's text in its font, colour and alignment, inside rect (2
  // pixels of margin on the left and right), cut with "..." when the
  // option asks for it.
  void DrawText(QPainter& p, const QRect& rect, const CUGCell& cell, bool selected) const;
  // Tells the grid (CUGCtrl::OnCellTypeNotify); its answer.
  int Notify(int col, long row, long msg, long param) const;

  CUGCtrl* m_ctrl = nullptr;
  int m_ID = -1;
};

}  // namespace grid
