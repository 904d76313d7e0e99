#pragma once
// Paints a bitmap (or a part of it) onto a device context, optionally
// leaving out the pixels of a key colour, clipped to a rectangle.
#include "platform/gdiplus/Bitmap.h"
#include "platform/gdiplus/CRect.h"
#include "platform/gdiplus/DeviceContext.h"

namespace Penrune {

class DibPainter {
 public:
  // source: the part of the bitmap to paint (the whole bitmap when null);
  // second: a rectangle the source must meet (a copy of the source when
  // null). With useColorKey, pixels of colorKey stay unpainted.
  DibPainter(const kvn::gdi::Bitmap* bitmap, const CRect* source, const CRect* second, bool useColorKey,
             COLORREF colorKey);
  virtual ~DibPainter() = default;

  // Smoothed painting instead of the quick nearest-pixel stretch.
  void set(bool highQuality) { m_highQuality = highQuality; }
  // Paints into dest (logical units) clipped to clip; false when nothing is
  // visible or the rectangles do not meet.
  bool paint(kvn::gdi::DeviceContext* dc, const CRect& dest, const CRect& clip);

 private:
  const kvn::gdi::Bitmap* m_bitmap;
  bool m_useColorKey;
  COLORREF m_colorKey;
  CRect m_source;
  CRect m_second;
  bool m_highQuality = false;
};

}  // namespace Penrune
