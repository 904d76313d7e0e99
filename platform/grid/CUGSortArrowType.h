#pragma once
// The heading of the sorted column: its text and, at the cell's right, a
// small anti-aliased triangle pointing up (ascending: the cell's type
// option has bit 16) or down, in the text colour.
#include "platform/grid/CUGExtendedType.h"

namespace grid {

class CUGSortArrowType : public CUGExtendedType {
 public:
  static constexpr long kAscending = 16;
  static constexpr long kDescending = 32;

  CUGSortArrowType();

  std::string GetName() const override { return "Sort Arrow"; }
  void OnDraw(QPainter& p, QRect rect, int col, long row, CUGCell& cell, bool selected, bool current) override;
  QRect GetButtonRect(const QRect& cellRect) const override { return CUGExtendedType::GetButtonRect(cellRect); }

  // The arrow's area in the rectangle left after the border.
  QRect ArrowArea(const QRect& rect) const;
  int ArrowWidth() const { return m_width; }

 private:
  int m_width;
};

}  // namespace grid
