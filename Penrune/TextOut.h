#pragma once
// Measuring and laying out text in the font selected into a device
// context, and drawing laid-out lines. Everything is in device pixels of
// the context at a scale of one; callers convert inches and points.
//
// Line breaks are CR and LF; a line may break at blanks, after ",", ";",
// "?", "\" and "/", and, with word breaking on, after "-"; the font's own
// line-break rules decide where a too-long line is cut.
#include <string>
#include <string_view>

#include "Penrune/LineDesc.h"
#include "kvnlib/foundation/CTRect.h"
#include "platform/gdiplus/DeviceContext.h"
#include "platform/gdiplus/Font.h"

namespace TEXTOUT {

// Lays out the first length bytes of the 8-bit text from the rectangle's
// top-left corner: with wrap on, in lines that fit the rectangle's width
// (a word that cannot be broken widens it), else only the first line. On
// return the rectangle's right and bottom enclose the text (bottom = top +
// lines × the tallest line height) and lines, when given, holds one
// description per line. Answers the number of lines: 0, with the
// rectangle collapsed to its corner and the list emptied, for a text
// without visible characters or a context without a usable font.
int word_wrap(kvn::gdi::DeviceContext* dc, const char* text, long length, CTRect<double>& rect, bool wrap,
              bool breakWords, CLineDescArray* lines, bool trimSpaces);
// The same for wide text.
int word_wrapW(kvn::gdi::DeviceContext* dc, std::wstring_view text, CTRect<double>& rect, bool wrap, bool breakWords,
               CLineDescArray* lines, bool trimSpaces);

// Fits one line from position into width: skips leading blanks (with
// trimming), answers the number of characters on the line and, when size
// is given, the line's width and height. A rest of blanks only answers
// minus their count and leaves the position alone; 0 without a usable
// font. Positions count wide characters.
int fit_one_line(kvn::gdi::DeviceContext* dc, const char* text, long length, long& position, double width,
                 CTSize<double>* size, bool breakWords, bool trimSpaces);

// Draws laid-out lines of the text into the rectangle with the alignment
// (DIRECTION bits: 1 top, 2 bottom, else centred vertically; 4 left, 8
// right, else centred horizontally), in the context's font and text
// colour, through the context's mapping. The clip rectangle is not used.
void DrawTextA(kvn::gdi::DeviceContext& dc, std::wstring_view text, const CTRect<double>& rect, const CRect* clip,
               int alignment, const CLineDescArray& lines);
// DrawTextA for a single line, drawn from the caller's description as it
// is: nothing is copied and the line is only read, so that several threads
// may draw one line at once.
void DrawTextLine(kvn::gdi::DeviceContext& dc, std::wstring_view text, const CTRect<double>& rect, const CRect* clip,
                  int alignment, const CLineDesc& line);

// The context's font at scale × its size and its text colour (opaque);
// false without a font or for a font that does not scale.
bool BuildGdiplusFontObjects(kvn::gdi::DeviceContext* dc, double scale, kvn::gdi::FontPtr& font,
                             kvn::gdi::Color& brush);

// 8-bit text (UTF-8; text that is not valid UTF-8 is read as Windows-1252)
// to wide text and back. A count cuts the input (at a character boundary
// for 8-bit text); a negative count means up to the terminating zero.
std::wstring Char2WChar(const char* text, long count);
std::string WChar2Char(const wchar_t* text, long count);

}  // namespace TEXTOUT
