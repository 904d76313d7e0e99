#pragma once
// A small picture drawn with one colour left out: its magenta pixels,
// RGB(255, 0, 255), are transparent (the mask is built from them when the
// picture is loaded).
#include <QImage>
#include <QPixmap>

class QPainter;

namespace grid {

class CTransparentBitmap {
 public:
  // The program's own small pictures by resource id.
  static constexpr int kPaperClip = 339;

  // False for an id the program has no picture for.
  bool LoadBitmap(int resourceId);
  bool IsLoaded() const { return !m_picture.isNull(); }
  int Width() const { return m_picture.width(); }
  int Height() const { return m_picture.height(); }
  // The picture at its size with its top-left corner at the point.
  void Draw(QPainter& p, const QPoint& topLeft) const;
  // The picture as it draws (magenta gone), for tests.
  QImage Masked() const { return m_picture.toImage(); }

 private:
  void CreateMask(const QImage& picture);

  QPixmap m_picture;
};

}  // namespace grid
