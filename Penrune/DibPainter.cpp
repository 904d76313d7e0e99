/*
 * Paints a bitmap in three stages: it narrows the context's clip region, stretches the source part
 * over the destination, then undoes each clip it pushed. The constructor settles the source
 * rectangle, and paint gives up before touching the context when a surface or an overlap is
 * lacking.
 */
#include "Penrune/DibPainter.h"

#include "Penrune/CGdiPlus.h"

namespace Penrune {

using namespace kvn::gdi;

DibPainter::DibPainter(const Bitmap* bitmap, const CRect* source, const CRect* second, bool useColorKey,
                       COLORREF colorKey)
    : m_bitmap(bitmap), m_useColorKey(useColorKey), m_colorKey(colorKey) {
  m_source = source ? *source : bitmap ? CRect(0, 0, bitmap->GetWidth(), bitmap->GetHeight()) : CRect();
  m_second = second ? *second : m_source;
}

bool DibPainter::paint(DeviceContext* dc, const CRect& dest, const CRect& clip) {
  if (!dc || !m_bitmap || !m_bitmap->Surface()) return false;
  // True only for a printer itself: a context in preview is handled like a screen, without the
  // extra clip below.
  const bool printingDirect = dc->IsPrinting() && !dc->IsPreview();
  RECT boxRect;
  if (dc->GetClipBox(&boxRect) == RegionKind::Null) return false;
  const CRect box(boxRect);
  CRect meet;
  if (!meet.IntersectRect(clip, box) || !meet.IntersectRect(dest, clip) || !meet.IntersectRect(m_source, m_second))
    return false;

  // Counts the clips selected, so that the loop at the end restores exactly as many.
  int pushed = 0;
  if (m_useColorKey) {
    std::unique_ptr<Region> key =
        CGdiPlus::CreateTransparentRegion(dc, dest, *m_bitmap, m_colorKey, true, false);
    if (key) {
      Region logical = *key;
      // The inverse mapping takes the key region back to logical units before it is cut out.
      Matrix inv = dc->LogicalToDevice();
      if (inv.Invert()) logical.Transform(inv);
      CGdiPlus::SelectClippingRegion(dc, logical, ClipCombine::Diff);
      ++pushed;
    }
  }
  if (printingDirect) {
    CRect both;
    both.IntersectRect(dest, clip);
    CGdiPlus::SelectClippingRegion(
        dc, Region(RectF(float(both.left), float(both.top), float(both.Width()), float(both.Height()))),
        ClipCombine::And);
    ++pushed;
  }
  if (m_highQuality) CGdiPlus::PaintDIB(dc, *m_bitmap, dest, &m_source);
  else CGdiPlus::PaintDIBQuick(dc, *m_bitmap, dest, m_source);
  while (pushed-- > 0) CGdiPlus::RestoreClippingRegion(dc);
  return true;
}

}  // namespace Penrune
