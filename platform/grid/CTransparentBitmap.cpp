/*
 * Paints a small picture from rows of characters and draws it without its magenta pixels. Loading
 * turns the characters into an opaque image, then into a pixmap with a mask made from that one
 * colour; drawing needs a successful load first and otherwise does nothing.
 */
#include "platform/grid/CTransparentBitmap.h"

#include <QBitmap>
#include <QPainter>

#include <cstring>

namespace grid {

namespace {

// The paper clip of attachments: 14 by 14 pixels, grey on magenta.
// '.' magenta, 'd' dark grey, 'g' grey, 'l' light grey.
const char* const kPaperClipRows[14] = {
    "..............",  //
    ".....dddd.....",  //
    "....d....d....",  //
    "....d.ld.d....",  //
    "....d.d..d....",  //
    "....d.d..d....",  //
    "....d.d..d....",  //
    "....d.d..d....",  //
    "....d.d..d....",  //
    "....d.d..d....",  //
    "....d.dl.d....",  //
    "....d....d....",  //
    ".....dddd.....",  //
    "..............",  //
};

QImage PictureOf(int resourceId) {
  if (resourceId != CTransparentBitmap::kPaperClip) return {};
  QImage image(14, 14, QImage::Format_RGB32);
  for (int y = 0; y < 14; ++y) {
    for (int x = 0; x < 14; ++x) {
      QRgb rgb = qRgb(255, 0, 255);
      switch (kPaperClipRows[y][x]) {
        case 'd': rgb = qRgb(96, 96, 96); break;
        case 'g': rgb = qRgb(128, 128, 128); break;
        case 'l': rgb = qRgb(176, 176, 176); break;
        // A character without a case keeps the magenta set above, so it ends up transparent.
        default: break;
      }
      image.setPixel(x, y, rgb);
    }
  }
  return image;
}

}  // namespace

bool CTransparentBitmap::LoadBitmap(int resourceId) {
  const QImage picture = PictureOf(resourceId);
  // An unknown id leaves here, and a picture loaded earlier stays in place.
  if (picture.isNull()) return false;
  CreateMask(picture);
  return true;
}

void CTransparentBitmap::CreateMask(const QImage& picture) {
  m_picture = QPixmap::fromImage(picture);
  // The colour must match exactly: a nearly magenta pixel would stay visible.
  m_picture.setMask(QBitmap::fromImage(picture.createMaskFromColor(qRgb(255, 0, 255), Qt::MaskInColor)));
}

void CTransparentBitmap::Draw(QPainter& p, const QPoint& topLeft) const {
  if (!m_picture.isNull()) p.drawPixmap(topLeft, m_picture);
}

}  // namespace grid
