/*
 * Draws part of a bitmap through a chain of steps: the visible area is cut to the clip box, the
 * rectangles are widened for rounding losses, and a graphics object draws the matching piece of
 * the source. The indirect path runs that same chain on an in-memory bitmap, then fades it, shows
 * it to the hook and paints it under a temporary one-to-one mapping. The low-resource variant
 * repeats the indirect path tile by tile. Throughout, the full target is passed along with the
 * visible part, because the scale is derived from the full target.
 */
#include "Penrune/VBitmap.h"

#include <cmath>

#include "Penrune/CGdiPlus.h"
#include "Penrune/DibPainter.h"
#include "Penrune/TileInfo.h"
#include "platform/gdiplus/DesktopDC.h"

namespace Penrune {

using kvn::gdi::Bitmap;
using kvn::gdi::DeviceContext;
using kvn::gdi::Graphics;

namespace {

// An edge moved outward by what a scale loses when it cuts to whole units.
LONG widenLow(LONG v, double s) { return LONG(std::trunc(std::trunc(v * s) / s)); }
// With a scale of 0.25, an edge at 10 becomes 2 whole units, which map back to 8. The loss of 2 is
// added here, giving 12, while the low edge simply moves to 8.
LONG widenHigh(LONG v, double s) { return v + (v - LONG(std::trunc(std::trunc(v * s) / s))); }

void widen(CRect& r, double sx, double sy) {
  // An axis with a zero or non-finite scale is left as it is, since the widening divides by the
  // scale.
  if (std::isfinite(sx) && sx != 0) r.left = widenLow(r.left, sx), r.right = widenHigh(r.right, sx);
  if (std::isfinite(sy) && sy != 0) r.top = widenLow(r.top, sy), r.bottom = widenHigh(r.bottom, sy);
}

// A rectangle from logical units to device pixels, relative to the
// viewport origin.
CRect toDevice(const DeviceContext& dc, const CRect& r) {
  CRect d = r;
  dc.LPtoDP(&d);
  // A mapping may flip an axis, which would leave the edges swapped and the rectangle empty to
  // later tests.
  d.NormalizeRect();
  const CPoint origin = dc.GetViewportOrg();
  // The indirect path resets the window origin but keeps the viewport origin, so that origin is
  // taken out here; otherwise it would be applied twice when painting.
  d.OffsetRect(-origin.x, -origin.y);
  return d;
}

}  // namespace

// The bitmap is borrowed, not owned: it must outlive this object. A null one makes the paint calls
// answer false.
VBitmap::VBitmap(const Bitmap* bitmap, bool highQuality) : m_bitmap(bitmap), m_highQuality(highQuality) {}

bool VBitmap::paint(DeviceContext* dc, const CRect& source, const CRect& ignored, const CRect& target,
                    const CRect& visible) {
  if (!dc || !m_bitmap) return false;
  RECT box;
  const kvn::gdi::RegionKind kind = dc->GetClipBox(&box);
  if (kind == kvn::gdi::RegionKind::Error || CRect(box).IsRectEmpty()) return false;
  CRect shown;
  // Only the visible part is cut down. The target stays whole, because cutting it would change the
  // scale of the picture.
  if (!shown.IntersectRect(visible, box)) return false;
  return paintNoClipDetection(dc, source, ignored, target, shown);
}

bool VBitmap::paintNoClipDetection(DeviceContext* dc, const CRect& source, const CRect& ignored, const CRect& target,
                                   const CRect& visible) {
  if (!dc || !m_bitmap) return false;
  const kvn::gdi::Matrix m = dc->LogicalToDevice();
  CRect t = target, v = visible;
  widen(t, m.xx, m.yy);
  widen(v, m.xx, m.yy);
  Graphics g(*dc);
  return paintNoClipDetection(g, source, ignored, t, v);
}

bool VBitmap::paintNoClipDetection(Graphics& g, const CRect& source, const CRect&, const CRect& target,
                                   const CRect& shown) {
  // Nothing to map from or onto: no division by an empty size. Only the
  // target holds the picture: what is visible beyond it stays untouched.
  CRect visible;
  if (!m_bitmap || source.IsRectEmpty() || target.IsRectEmpty() || !visible.IntersectRect(shown, target)) return false;
  // Source pixels per target unit: 100 pixels across 200 units give 0.5.
  const float sx = float(source.Width()) / float(target.Width());
  const float sy = float(source.Height()) / float(target.Height());
  // When the context magnifies, a margin of a unit keeps the edge pixels
  // of the source from being cut.
  bool magnifies = false;
  if (const DeviceContext* dc = g.GetContext()) {
    const kvn::gdi::Matrix m = dc->LogicalToDevice();
    magnifies = std::fabs(m.xx) > 1 || std::fabs(m.yy) > 1;
  }
  const int minimum = magnifies ? 1 : 0;
  // The margin is what the target width loses on a round trip through whole source pixels.
  // Normally 200 × 0.5 = 100 maps back to 200 and the margin is 0; a product just below 100 would
  // be cut to 99, map back to 198 and give 2.
  const int px = std::max(minimum, int(target.right - std::trunc(std::trunc(target.Width() * sx) / sx) - target.left));
  const int py = std::max(minimum, int(target.bottom - std::trunc(std::trunc(target.Height() * sy) / sy) - target.top));

  // The graphics object may belong to the caller, so its modes are saved here and put back after
  // drawing, whether or not the drawing succeeds.
  const kvn::gdi::InterpolationMode oldInterpolation = g.GetInterpolationMode();
  const kvn::gdi::PixelOffsetMode oldOffset = g.GetPixelOffsetMode();
  const kvn::gdi::SmoothingMode oldSmoothing = g.GetSmoothingMode();
  g.SetInterpolationMode(m_highQuality ? kvn::gdi::InterpolationMode::HighQualityBicubic
                                       : kvn::gdi::InterpolationMode::Bilinear);
  g.SetPixelOffsetMode(kvn::gdi::PixelOffsetMode::None);
  g.SetSmoothingMode(kvn::gdi::SmoothingMode::None);
  // The margin moves the left and top edges outward while the right and bottom edges stay where
  // they were, as the size grows by the same amount.
  const kvn::gdi::RectF dest(float(visible.left - px), float(visible.top - py), float(visible.Width() + px),
                             float(visible.Height() + py));
  // For a source starting at 0, a target starting at 10 and a scale of 0.5, a visible left edge at
  // 60 reads from source pixel 25.
  const kvn::gdi::RectF src(float((visible.left - target.left) * sx + source.left),
                            float((visible.top - target.top) * sy + source.top), float(visible.Width() * sx),
                            float(visible.Height() * sy));
  const kvn::gdi::Status s = g.DrawImage(*m_bitmap, dest, src);
  g.SetInterpolationMode(oldInterpolation);
  g.SetPixelOffsetMode(oldOffset);
  g.SetSmoothingMode(oldSmoothing);
  return s == kvn::gdi::Status::Ok;
}

bool VBitmap::toDib(const CRect& source, const CRect& ignored, const CRect& target, const CRect& visible,
                    std::unique_ptr<Bitmap>& out) {
  // Emptied first, so that a caller finds no stale bitmap after a failure.
  out.reset();
  if (visible.IsRectEmpty()) return false;
  auto dib = std::make_unique<Bitmap>(visible.Width(), visible.Height(), kvn::gdi::PixelFormat::RGB32);
  if (dib->GetLastStatus() != kvn::gdi::Status::Ok) return false;
  // What the picture leaves uncovered: the key colour when there is one
  // (so that it stays unpainted later), else paper white.
  dib->Clear(kvn::gdi::Color::FromCOLORREF(m_transparency ? m_transparencyColor : RGB(255, 255, 255)));
  DeviceContext* desktop = getDesktopDC();
  const int dpiX = desktop ? desktop->LogPixelsX() : 96, dpiY = desktop ? desktop->LogPixelsY() : 96;
  releaseDesktopDC();
  {
    // The inner block ends this context before the bitmap it draws into is handed to the caller.
    DeviceContext memory(dib.get(), dpiX, dpiY);
    CRect t = target, v = visible;
    // Both rectangles move by the visible corner, which thus lands on pixel 0,0; the target may
    // then start at negative coordinates.
    t.OffsetRect(-visible.left, -visible.top);
    v.OffsetRect(-visible.left, -visible.top);
    paint(&memory, source, ignored, t, v);
  }
  out = std::move(dib);
  return true;
}

bool VBitmap::paintIndirect(DeviceContext* dc, const CRect& source, const CRect& ignored, const CRect& target,
                            const CRect& visible) {
  if (!dc || !m_bitmap) return false;
  RECT box;
  const kvn::gdi::RegionKind kind = dc->GetClipBox(&box);
  if (kind == kvn::gdi::RegionKind::Error || CRect(box).IsRectEmpty()) return false;
  // Device rectangles must be computed before the mapping is changed below, as the conversion uses
  // the caller's mapping.
  const CRect deviceClip = toDevice(*dc, CRect(box));
  CRect relTarget = target, relVisible = visible;
  relTarget.OffsetRect(-target.left, -target.top);
  relVisible.OffsetRect(-target.left, -target.top);
  const CRect deviceVisible = toDevice(*dc, visible);
  CRect meet;
  // The intersection only decides whether to go on; the whole visible rectangle is painted later.
  if (!meet.IntersectRect(deviceVisible, deviceClip)) return false;

  // A one-to-one mapping while the rendered part is painted.
  const CPoint oldOrigin = dc->SetWindowOrg(0, 0);
  // Equal window and viewport extents make one logical unit one device pixel.
  const CSize oldWindow = dc->SetWindowExt(dc->LogPixelsX(), dc->LogPixelsY());
  const CSize oldViewport = dc->SetViewportExt(dc->LogPixelsX(), dc->LogPixelsY());
  std::unique_ptr<Bitmap> dib;
  bool painted = false;
  if (toDib(source, ignored, relTarget, relVisible, dib)) {
    // Fading comes before the hook, so whatever the hook draws into the bitmap is not faded.
    if (m_whiteLevel) FadeDibToWhite(*dib, CSize(dib->GetWidth(), dib->GetHeight()), m_whiteLevel);
    if (m_prepaint) m_prepaint(relTarget, relVisible, *dib, m_prepaintData);
    DibPainter painter(dib.get(), nullptr, nullptr, m_transparency, m_transparencyColor);
    painter.set(m_highPrintQuality);
    painted = painter.paint(dc, deviceVisible, deviceVisible);
  }
  // A failed rendering also comes through here, so the caller gets its mapping back either way.
  dc->SetViewportExt(oldViewport.cx, oldViewport.cy);
  dc->SetWindowExt(oldWindow.cx, oldWindow.cy);
  dc->SetWindowOrg(oldOrigin.x, oldOrigin.y);
  return painted;
}

bool VBitmap::paintIndirectLowResources(DeviceContext* dc, const CRect& source, const CRect& ignored,
                                        const CRect& target, const CRect& visible) {
  if (!dc) return false;
  CRect part;
  if (!part.IntersectRect(target, visible)) return false;
  // Tiles of four inches of the device.
  CRect tile(0, 0, 4 * dc->LogPixelsX(), 4 * dc->LogPixelsY());
  dc->LPtoDP(&tile);
  tile.NormalizeRect();
  TileInfo info(tile.Width(), tile.Height(), true, true);
  info.layout(part.Width(), part.Height());
  TileIterator tiles(info, part);
  bool painted = false;
  for (const RECT* t = tiles.first(); t; t = tiles.next()) {
    CRect shown;
    // Edge tiles can reach beyond the part and are cut to it: a width of 3000 with cells of 1200
    // gives 2.5 columns, the third cut to 600. The paint call stands before the "or" so that it
    // still runs once an earlier tile has succeeded.
    if (shown.IntersectRect(*t, part)) painted = paintIndirect(dc, source, ignored, target, shown) || painted;
  }
  return painted;
}

}  // namespace Penrune
