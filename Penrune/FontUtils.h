#pragma once
// Font sizes between points and pixels, the device fonts and pens made from
// their records, and the strings of the resource module made current: for
// the code that draws straight onto a device context (see DrawUtils.h).
// Font records keep their height and width in points; the device takes
// them in pixels, negated so that the height is the characters' own.
#include <string>

#include "platform/gdiplus/DeviceContext.h"
#include "platform/gdiplus/Font.h"
#include "platform/win/ResourceModule.h"
#include "platform/win/WinTypes.h"

// Height becomes −(points as pixels on the vertical axis), width
// −(points as pixels on the horizontal axis), each truncated toward zero.
void PointsToPixels(LOGFONTA& font);
// Height becomes |pixels as points on the vertical axis|, width likewise
// on the horizontal axis, each truncated toward zero: a round trip may come
// back a point smaller (10 points, −13 pixels at 96 per inch, 9 points).
void PixelsToPoints(LOGFONTA& font);

// The device font of a record in points (converted on a copy); the font
// is attached to `font`. 1, or 0 (font null) when the record gives none.
int CreateFontIndirectA(const LOGFONTA& points, kvn::gdi::FontPtr& font);
// A device pen of the style (kvn::gdi::PenStyle's numbers), width (logical
// units, negative as 0) and colour, attached to `pen`; the context is not
// used. False, the pen unchanged, for a style the device does not know.
bool CreatePen(kvn::gdi::LogPen& pen, kvn::gdi::DeviceContext* dc, int style, int width, COLORREF colour);

// The resource type of strings: each one a resource of its number's name
// ("#13851", kvn::ResourceIdName), its bytes the UTF-8 text.
constexpr int kStringResourceType = 6;
// Makes the module current for LoadResString (null: none); answers the
// module that was current.
const kvn::ResourceModule* SetStringResourceModule(const kvn::ResourceModule* module);
// The string with the id in the current module; empty without a module or
// without such a string.
std::string LoadResString(unsigned id);
