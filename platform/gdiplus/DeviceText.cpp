/*
 * Each setter swaps its new value into the context's text state and answers the old one, so a
 * caller can restore the state by passing that answer back; the two queries read the selected font
 * and write their output only when they return true.
 */
#include "platform/gdiplus/DeviceText.h"

#include <cmath>
#include <utility>

#include "platform/gdiplus/ShapedText.h"

namespace kvn::gdi {

FontPtr SelectFont(DeviceContext& dc, FontPtr font) { return std::exchange(dc.Text().font, std::move(font)); }
FontPtr GetCurrentFont(const DeviceContext& dc) { return dc.Text().font; }
COLORREF SetTextColor(DeviceContext& dc, COLORREF color) { return std::exchange(dc.Text().color, color); }
COLORREF GetTextColor(const DeviceContext& dc) { return dc.Text().color; }
int SetBkMode(DeviceContext& dc, int mode) { return std::exchange(dc.Text().bkMode, mode); }
int GetBkMode(const DeviceContext& dc) { return dc.Text().bkMode; }
UINT SetTextAlign(DeviceContext& dc, UINT align) { return std::exchange(dc.Text().align, align); }
UINT GetTextAlign(const DeviceContext& dc) { return dc.Text().align; }

bool GetTextMetrics(const DeviceContext& dc, TEXTMETRICA* metrics) {
  const FontPtr& f = dc.Text().font;
  if (!f || !metrics) return false;
  *metrics = f->GetTextMetrics();
  return true;
}

bool GetTextExtentPoint(const DeviceContext& dc, std::wstring_view text, SIZE* size) {
  const FontPtr& f = dc.Text().font;
  if (!f || !size) return false;
  ShapedText shaped(f, text);
  // Halves round away from zero: a shaped width of 10.5 gives 11. The height below depends on the
  // font alone, not on the text.
  size->cx = LONG(std::lround(shaped.Width()));
  size->cy = f->GetTextMetrics().tmHeight;
  return true;
}

}  // namespace kvn::gdi
