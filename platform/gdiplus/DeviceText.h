#pragma once
// The text state of a device context, as the platform's text calls keep it:
// the selected font, the text colour, the background mode and the text
// alignment, with the metric and extent queries answered from the selected
// font. Font sizes are taken as device pixels.
#include <string_view>

#include "platform/gdiplus/DeviceContext.h"
#include "platform/gdiplus/Font.h"

namespace kvn::gdi {

constexpr int kBkTransparent = 1;
constexpr int kBkOpaque = 2;
// Text alignment flags (left and top are 0).
constexpr UINT kTextAlignLeftTop = 0;
constexpr UINT kTextAlignUpdateCP = 1;

// Selects a font (null deselects) and answers the one selected before.
FontPtr SelectFont(DeviceContext& dc, FontPtr font);
FontPtr GetCurrentFont(const DeviceContext& dc);
COLORREF SetTextColor(DeviceContext& dc, COLORREF color);
COLORREF GetTextColor(const DeviceContext& dc);
int SetBkMode(DeviceContext& dc, int mode);
int GetBkMode(const DeviceContext& dc);
UINT SetTextAlign(DeviceContext& dc, UINT align);
UINT GetTextAlign(const DeviceContext& dc);

// The selected font's metrics; false without a font.
bool GetTextMetrics(const DeviceContext& dc, TEXTMETRICA* metrics);
// Width (whole pixels, rounded) and height (the font's cell height) of the
// text in the selected font; false without a font.
bool GetTextExtentPoint(const DeviceContext& dc, std::wstring_view text, SIZE* size);

}  // namespace kvn::gdi
