/*
 * Draws simple shapes and measures pages through a device context, trimming coordinates before
 * they reach the device. The drawing runs inside withFrame, which zeroes the window origin, passes
 * on the old one and restores it. DrawLine and the triangle's edges share lineInFrame, while
 * boxShape serves plain and rounded rectangles. DrawOutlineRect and DrawArrow are put together
 * from DrawLine and DrawTriangle, so each of their pieces enters a frame of its own and must be
 * given coordinates that still include the origin.
 */
#include "Penrune/DrawUtils.h"

#include <algorithm>

#include "Penrune/CGdiPlus.h"
#include "Penrune/ConvertPix.h"

using namespace kvn::gdi;

namespace {

// Draws with the window origin at (0, 0); hands the old origin and the clip
// box to the drawing, and skips it when the clip is empty.
template <class F>
void withFrame(DeviceContext* dc, F draw) {
  if (!dc) return;
  const CPoint origin = dc->SetWindowOrg(0, 0);
  RECT box;
  // Asked for after the origin has moved, so the box is in the same coordinates the shapes are
  // shifted into.
  const RegionKind kind = dc->GetClipBox(&box);
  if (kind != RegionKind::Null && kind != RegionKind::Error) draw(origin, CRect(box));
  // A return inside the drawing leaves only the lambda, so the origin is put back then too.
  dc->SetWindowOrg(origin.x, origin.y);
}

bool touches(const CRect& a, const CRect& b) {
  // Shared edges count as touching, and so do rectangles without width or height. The bounds of a
  // horizontal line have zero height and would fail a test for a real overlap.
  return !(a.right < b.left || a.left > b.right || a.bottom < b.top || a.top > b.bottom);
}

// The rectangle relative to the visible area, held to one inch beyond it;
// false when it does not touch the area.
bool clampToVisible(DeviceContext* dc, CRect& r, const CRect* visible) {
  if (!visible) return true;
  if (!touches(r, *visible)) return false;
  r.OffsetRect(-visible->left, -visible->top);
  const LONG inchX = dc->LogPixelsX(), inchY = dc->LogPixelsY();
  // An edge outside the area goes to exactly one inch beyond it, however far out it was: at 96
  // pixels per inch, -3 and -5000 both become -96. The border there stays out of sight and the
  // numbers stay small.
  if (r.left < 0) r.left = -inchX;
  if (r.top < 0) r.top = -inchY;
  if (r.right > visible->Width()) r.right = visible->Width() + inchX;
  if (r.bottom > visible->Height()) r.bottom = visible->Height() + inchY;
  return true;
}

void lineInFrame(int x1, int y1, int x2, int y2, DeviceContext* dc, bool gdiplus, CPoint origin, const CRect& box) {
  x1 -= origin.x, x2 -= origin.x, y1 -= origin.y, y2 -= origin.y;
  const CRect bounds(std::min(x1, x2), std::min(y1, y2), std::max(x1, x2), std::max(y1, y2));
  // Once the bounds touch the box, the clamping below cannot swap the ends: x from -500 to 900 in
  // a box from 0 to 200 becomes 0 to 200.
  if (!touches(bounds, box)) return;
  // Each end is held inside the box on its own side.
  if (x1 <= x2) x1 = std::max<int>(x1, box.left), x2 = std::min<int>(x2, box.right);
  else x2 = std::max<int>(x2, box.left), x1 = std::min<int>(x1, box.right);
  if (y1 <= y2) y1 = std::max<int>(y1, box.top), y2 = std::min<int>(y2, box.bottom);
  else y2 = std::max<int>(y2, box.top), y1 = std::min<int>(y1, box.bottom);
  if (gdiplus) {
    Penrune::CGdiPlus::DrawLine(dc, x1, y1, x2, y2);
  } else {
    dc->MoveTo(x1, y1);
    dc->LineTo(x2, y2);
  }
}

}  // namespace

// At 600 pixels per inch a width of 4800 gives 4800 - 150 = 4650; a null context gives 0.
int true_width(DeviceContext* dc) { return dc ? dc->HorzRes() - dc->LogPixelsX() / 4 : 0; }

int true_height(DeviceContext* dc) { return dc ? dc->VertRes() - dc->LogPixelsY() / 4 : 0; }

CRect page_area(DeviceContext* dc) { return dc ? CRect(0, 0, dc->PhysicalWidth(), dc->PhysicalHeight()) : CRect(); }

CRect printable_area(DeviceContext* dc) { return dc ? CRect(0, 0, dc->HorzRes(), dc->VertRes()) : CRect(); }

void DrawLine(int x1, int y1, int x2, int y2, DeviceContext* dc, bool gdiplus) {
  withFrame(dc, [&](CPoint origin, const CRect& box) { lineInFrame(x1, y1, x2, y2, dc, gdiplus, origin, box); });
}

void DrawDottedLine(int x1, int y1, int x2, int y2, DeviceContext* dc) { DrawLine(x1, y1, x2, y2, dc, true); }

namespace {

// A null ellipse selects the plain rectangle; otherwise its x and y are the width and height of
// the corner ellipse.
void boxShape(const CRect& rect, const CRect* visible, DeviceContext* dc, const CPoint* ellipse) {
  withFrame(dc, [&](CPoint origin, CRect box) {
    CRect r = rect;
    r.OffsetRect(-origin.x, -origin.y);
    if (!clampToVisible(dc, r, visible)) return;
    // Sides are cut an inch outside the clip, not at its edge, so a cut side does not show up as a
    // border.
    box.InflateRect(dc->LogPixelsX(), dc->LogPixelsY());
    if (!touches(r, box)) return;
    r.left = std::max(r.left, box.left), r.top = std::max(r.top, box.top);
    r.right = std::min(r.right, box.right), r.bottom = std::min(r.bottom, box.bottom);
    if (ellipse) dc->RoundRect(r.left, r.top, r.right, r.bottom, ellipse->x, ellipse->y);
    else dc->Rectangle(r.left, r.top, r.right, r.bottom);
  });
}

}  // namespace

void DrawRectangle(const CRect& r, const CRect* visible, DeviceContext* dc) { boxShape(r, visible, dc, nullptr); }

void DrawRoundRect(const CRect& r, CPoint ellipse, const CRect* visible, DeviceContext* dc) {
  boxShape(r, visible, dc, &ellipse);
}

void DrawDot(const CRect& rect, const CRect* visible, DeviceContext* dc) {
  withFrame(dc, [&](CPoint origin, const CRect& box) {
    CRect r = rect;
    r.OffsetRect(-origin.x, -origin.y);
    if (visible) {
      if (!touches(r, *visible)) return;
      r.OffsetRect(-visible->left, -visible->top);
    }
    // The dot is passed on whole, since trimming its rectangle would change the shape of the
    // ellipse; the device does the clipping.
    if (touches(r, box)) dc->Ellipse(r.left, r.top, r.right, r.bottom);
  });
}

void DrawOutlineRect(const CRect& rect, const CRect* visible, DeviceContext* dc, int edges) {
  if (!dc) return;
  CRect r = rect;
  if (!clampToVisible(dc, r, visible)) return;
  // The bits combine, so 3 draws top and bottom. DrawLine drops an edge that misses the clip box.
  if (edges & 1) DrawLine(r.left, r.top, r.right, r.top, dc);
  if (edges & 8) DrawLine(r.right, r.top, r.right, r.bottom, dc);
  if (edges & 2) DrawLine(r.right, r.bottom, r.left, r.bottom, dc);
  if (edges & 4) DrawLine(r.left, r.bottom, r.left, r.top, dc);
}

void DrawTriangle(CPoint a, CPoint b, CPoint c, DeviceContext* dc) {
  withFrame(dc, [&](CPoint origin, const CRect& clipBox) {
    POINT pts[3] = {a, b, c};
    for (POINT& p : pts) p.x -= origin.x, p.y -= origin.y;
    const CRect bounds(std::min({pts[0].x, pts[1].x, pts[2].x}), std::min({pts[0].y, pts[1].y, pts[2].y}),
                       std::max({pts[0].x, pts[1].x, pts[2].x}), std::max({pts[0].y, pts[1].y, pts[2].y}));
    CRect wide = clipBox;
    wide.InflateRect(bounds.Width(), bounds.Height());
    if (!touches(bounds, wide)) return;
    // The fill takes the untrimmed points, because moving a corner would bend the triangle; only
    // the edges drawn next are clamped.
    dc->FillPolygon(pts, 3);
    for (int i = 0; i < 3; ++i) {
      const POINT& from = pts[i];
      const POINT& to = pts[(i + 1) % 3];
      // The points were already shifted above, hence the zero origin; shifting twice would part
      // the edges from the fill.
      lineInFrame(from.x, from.y, to.x, to.y, dc, false, CPoint(0, 0), clipBox);
    }
  });
}

void DrawArrow(const CRect& rect, const CRect* visible, DeviceContext* dc, bool both) {
  if (!dc) return;
  const int w = int(Penrune::ConvertPix::InchToPix(0.05, Penrune::AXIS_X));
  const int h = int(Penrune::ConvertPix::InchToPix(0.05, Penrune::AXIS_Y));
  int y = rect.top + (rect.bottom - rect.top) / 2;
  int left = rect.left, right = rect.right;
  bool rightHead = true, leftHead = both;
  if (visible) {
    if (!touches(rect, *visible)) return;
    const int x0 = visible->left;
    y -= visible->top;
    const int penWidth = dc->GetPen().width;
    // A far left end is parked just out of sight. With a head of 5, a pen of 1 and an end at -400,
    // left becomes -6 and the shaft starts at -1.
    left = rect.left - x0 > -w ? rect.left - x0 : -(penWidth + w);
    right = std::min<int>(rect.right - x0, visible->Width() + w);
    // Each head is drawn only if the stretch it covers, one head length inward from its end, can
    // reach into the visible area.
    rightHead = rect.right - w < visible->right && rect.right > visible->left;
    leftHead = both && rect.left + w > visible->left && rect.left < visible->right;
  }
  // The shaft takes the brush's colour to match the filled heads. The caller's pen must be back
  // before the triangles, which draw their outlines with it.
  const LogPen old = dc->SelectPen(LogPen{PenStyle::Solid, dc->GetPen().width, dc->GetBrush().color});
  DrawLine(left + w, y, right - w, y, dc);
  dc->SelectPen(old);
  if (rightHead) DrawTriangle(CPoint(right, y), CPoint(right - w, y - h), CPoint(right - w, y + h), dc);
  if (leftHead) DrawTriangle(CPoint(left, y), CPoint(left + w, y - h), CPoint(left + w, y + h), dc);
}
