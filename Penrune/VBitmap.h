#pragma once
// Paints a bitmap, or a part of it, into a rectangle of a device context.
// The source part is mapped onto the whole target rectangle and only the
// visible part of the target is drawn. On printers a second path renders
// the visible part into an off-screen bitmap first (optionally faded toward
// white, with a key colour left transparent, and shown to a pre-paint hook)
// and paints that.
#include <functional>
#include <memory>

#include "platform/gdiplus/Bitmap.h"
#include "platform/gdiplus/CRect.h"
#include "platform/gdiplus/DeviceContext.h"
#include "platform/gdiplus/Graphics.h"

namespace Penrune {

class VBitmap {
 public:
  // Called on the printer path before the rendered part is painted: the
  // target and visible rectangles relative to the target's top-left
  // corner, the rendered bitmap and the user data.
  using PrepaintFn =
      std::function<void(const CRect& target, const CRect& visible, kvn::gdi::Bitmap& rendered, void* userData)>;

  // highQuality: high-quality bicubic interpolation, else bilinear.
  VBitmap(const kvn::gdi::Bitmap* bitmap, bool highQuality);
  virtual ~VBitmap() = default;

  void set_has_transparency(bool on) { m_transparency = on; }
  void set_transparency_color(COLORREF c) { m_transparencyColor = c; }
  void set_prepaint_fn(PrepaintFn fn, void* userData) { m_prepaint = std::move(fn), m_prepaintData = userData; }
  // Fades the printed picture toward white by level/256 (0: off).
  void set_white_level(std::uint8_t level) { m_whiteLevel = level; }
  void set_high_print_quality(bool on) { m_highPrintQuality = on; }
  bool high_print_quality() const { return m_highPrintQuality; }

  // Paints the source part (bitmap pixels) mapped onto target (logical
  // units), limited to visible, to the target itself and to the context's
  // clip box. The third rectangle is not used. False when nothing is
  // visible or nothing can be drawn (an empty source or target).
  bool paint(kvn::gdi::DeviceContext* dc, const CRect& source, const CRect& ignored, const CRect& target,
             const CRect& visible);
  // The same on a graphics object, without consulting any clip box.
  bool paintNoClipDetection(kvn::gdi::Graphics& g, const CRect& source, const CRect& ignored, const CRect& target,
                            const CRect& visible);
  // Renders the visible part into a new 32-bit bitmap of the visible
  // rectangle's size.
  bool toDib(const CRect& source, const CRect& ignored, const CRect& target, const CRect& visible,
             std::unique_ptr<kvn::gdi::Bitmap>& out);
  // The printer path, whole and cut into tiles of four inches.
  bool paintIndirect(kvn::gdi::DeviceContext* dc, const CRect& source, const CRect& ignored, const CRect& target,
                     const CRect& visible);
  bool paintIndirectLowResources(kvn::gdi::DeviceContext* dc, const CRect& source, const CRect& ignored,
                                 const CRect& target, const CRect& visible);

 protected:
  // Widens target and visible by what the context's mapping loses to whole
  // units, then draws through a graphics on the context.
  bool paintNoClipDetection(kvn::gdi::DeviceContext* dc, const CRect& source, const CRect& ignored, const CRect& target,
                            const CRect& visible);

 private:
  const kvn::gdi::Bitmap* m_bitmap;
  bool m_highQuality;
  bool m_transparency = false;
  COLORREF m_transparencyColor = RGB(255, 0, 255);
  PrepaintFn m_prepaint;
  void* m_prepaintData = nullptr;
  std::uint8_t m_whiteLevel = 0;
  bool m_highPrintQuality = false;
};

}  // namespace Penrune
