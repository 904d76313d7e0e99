/*
 * Paints a cell in layers, each over the one before: background, border, the picture where the
 * cell calls for it, and the heading decoration. The picture is one bitmap for the whole process,
 * loaded when a cell first needs it.
 */
#include "platform/grid/CUGbitmapType.h"

#include <QPainter>

#include "platform/grid/CTransparentBitmap.h"
#include "platform/grid/CUGCtrl.h"

namespace grid {

CTransparentBitmap& CUGbitmapType::PaperClip() {
  static CTransparentBitmap clip;
  return clip;
}

QPoint CUGbitmapType::PicturePlace(const QRect& rect, int width, int height) {
  const int x = rect.width() > width ? rect.left() + (rect.width() - width) / 2 : rect.left();
  const int y = rect.height() > height ? rect.top() + (rect.height() - height) / 2 : rect.top();
  return QPoint(x, y);
}

void CUGbitmapType::OnDraw(QPainter& p, QRect rect, int col, long row, CUGCell& cell, bool selected, bool) {
  const QRect whole = rect;
  CTransparentBitmap& clip = PaperClip();
  p.fillRect(rect, CellBackColour(col, row, cell, selected));
  DrawBorder(p, rect, cell);
  if (cell.GetNumber() > 0 || row == CUGCtrl::kHeadingRow) {
    if (!clip.IsLoaded()) clip.LoadBitmap(CTransparentBitmap::kPaperClip);
    clip.Draw(p, PicturePlace(rect, clip.Width(), clip.Height()));
  }
  // Gets the full cell rectangle, while the picture is placed in rect as it stands after
  // DrawBorder.
  DrawHeadingDecoration(p, whole, row, cell);
}

}  // namespace grid
