#pragma once
// The check box cells of the grid: a box in the current widget style, with
// three states from the cell's number (0 clear, 1 checked, above 1 mixed:
// checked and greyed), toggled by a click inside the box or by Space on
// the current cell. Each toggle stores the new state (0 or 1), redraws the
// cell and tells the grid (cell-type notification 53 with the new state).
// The grid treats it as the standard check box type (its name and kind).
#include "platform/grid/CUGCellType.h"

namespace grid {

class CUGCustomCheckBoxType : public CUGCellType {
 public:
  static constexpr long kToggled = 53;

  std::string GetName() const override { return "Standard CheckBox Type"; }
  Kind GetKind() const override { return Kind::CheckBox; }

  // While input is off, neither the mouse nor the keyboard toggles.
  void SetInputOff(bool off) { m_inputOff = off; }
  bool IsInputOff() const { return m_inputOff; }

  void OnDraw(QPainter& p, QRect rect, int col, long row, CUGCell& cell, bool selected, bool current) override;
  bool OnLClicked(int col, long row, bool down, const QRect& rect, const QPoint& point) override;
  bool OnDClicked(int col, long row, const QRect& rect, const QPoint& point) override;
  bool OnCharDown(int col, long row, int ch) override;

  // The box's size for a cell of that height: min(height - 6, 12).
  static int BoxSize(int cellHeight);
  // Where a click toggles: the box, 11 pixels in from the left, centred.
  static QRect HitBox(const QRect& cellRect);

 private:
  void Toggle(int col, long row, bool byKey);

  bool m_inputOff = false;
};

}  // namespace grid
