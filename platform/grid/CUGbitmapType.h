#pragma once
// The cells of the attachments column: a paper clip, centred, when the
// cell's value is above 0, and always in the heading.
#include "platform/grid/CUGExtendedType.h"

namespace grid {

class CTransparentBitmap;

class CUGbitmapType : public CUGExtendedType {
 public:
  std::string GetName() const override { return "Paper Clip"; }
  Kind GetKind() const override { return Kind::Other; }
  void OnDraw(QPainter& p, QRect rect, int col, long row, CUGCell& cell, bool selected, bool current) override;

  // The process-wide picture, made on first use.
  static CTransparentBitmap& PaperClip();
  // Where the picture goes in a rectangle: centred where it has room,
  // else at the left (top) edge.
  static QPoint PicturePlace(const QRect& rect, int width, int height);
};

}  // namespace grid
