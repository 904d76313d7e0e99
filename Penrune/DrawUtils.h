#pragma once
// Plain drawing straight onto a device context, in its logical units (pixels
// on the screen), with the pen and brush selected in it: lines clamped to
// the visible area, rectangles and rounded rectangles held to one inch
// beyond it, dots, outline edges, triangles and arrows; and the measures of
// a device's page.
//
// Each drawing call draws with the window origin at (0, 0) and its
// coordinates moved by the former origin, draws nothing when the clip is
// empty, and puts the origin back afterwards.
#include "platform/gdiplus/CRect.h"
#include "platform/gdiplus/DeviceContext.h"

// Horizontal and vertical resolution less a quarter inch.
int true_width(kvn::gdi::DeviceContext* dc);
int true_height(kvn::gdi::DeviceContext* dc);
// (0, 0) to the physical page size; (0, 0) to the printable resolution.
CRect page_area(kvn::gdi::DeviceContext* dc);
CRect printable_area(kvn::gdi::DeviceContext* dc);

// A line whose ends are clamped into the clip box (nothing when its bounding
// box misses it), drawn by the device or, with gdiplus, by the graphics
// library's line.
void DrawLine(int x1, int y1, int x2, int y2, kvn::gdi::DeviceContext* dc, bool gdiplus = false);
void DrawDottedLine(int x1, int y1, int x2, int y2, kvn::gdi::DeviceContext* dc);
// visible: the area shown (rectangles relative to its corner), or null.
void DrawRectangle(const CRect& r, const CRect* visible, kvn::gdi::DeviceContext* dc);
void DrawRoundRect(const CRect& r, CPoint ellipse, const CRect* visible, kvn::gdi::DeviceContext* dc);
void DrawDot(const CRect& r, const CRect* visible, kvn::gdi::DeviceContext* dc);
// The edges whose DIRECTION bits are set: 1 top, 8 right, 2 bottom, 4 left.
void DrawOutlineRect(const CRect& r, const CRect* visible, kvn::gdi::DeviceContext* dc, int edges);
void DrawTriangle(CPoint a, CPoint b, CPoint c, kvn::gdi::DeviceContext* dc);
// A horizontal arrow through the middle of the rectangle, heads 0.05 inch
// long and high; both heads when both is set, else the right one.
void DrawArrow(const CRect& r, const CRect* visible, kvn::gdi::DeviceContext* dc, bool both);
