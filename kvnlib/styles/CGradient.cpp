/*
 * Turns two colours and a direction code into a start and an end colour with two points, then
 * paints from that state. Build has to run first; the painting methods only read what it stored.
 * PaintBitmap wraps the bitmap in a device context and calls PaintDC, which queues the rectangle's
 * outline, lets addFill append colours and fill, and hands the queue to drawStack. GetBrush is a
 * separate route that makes a brush from the same state.
 */
#include "kvnlib/styles/CGradient.h"

#include "Penrune/ColorCommands.h"
#include "Penrune/ConvertPix.h"
#include "Penrune/DrawStack.h"
#include "Penrune/GradientFills.h"
#include "Penrune/PaintCommands.h"
#include "Penrune/PathCommands.h"
#include "Penrune/SharedPaintCommands.h"
#include "Penrune/VectorQueue.h"
#include "platform/gdiplus/Bitmap.h"
#include "platform/gdiplus/Brush.h"
#include "platform/gdiplus/DeviceContext.h"
#include "platform/gdiplus/GraphicsPath.h"

using namespace Penrune;

namespace {

// Takes the three colour bytes and ignores the top byte of the value.
kvn::gdi::Color Opaque(std::uint32_t rgb) { return kvn::gdi::Color(GetRValue(rgb), GetGValue(rgb), GetBValue(rgb)); }

}  // namespace

void CGradient::Clear() {
  m_startColor = kWhite;
  m_endColor = kWhite;
  m_radial = 0;
  m_direction = 4;
}

void CGradient::Build(const CRect& rect, unsigned long color1, unsigned long color2, int direction) {
  const auto c1 = static_cast<std::uint32_t>(color1), c2 = static_cast<std::uint32_t>(color2);
  const LONG l = rect.left, t = rect.top, r = rect.right, b = rect.bottom;
  const LONG w = r - l, h = b - t;
  auto set = [this](std::uint32_t from, std::uint32_t to, CPoint start, CPoint end) {
    m_startColor = from;
    m_endColor = to;
    m_start = start;
    m_end = end;
  };
  m_radial = 0;
  m_direction = direction;
  // Opposite directions keep the same two points and swap the colours. For a rectangle from (0, 0)
  // to (100, 50), direction 1 runs colour 1 to colour 2 from (0, 0) to (0, 50), and direction 2
  // runs colour 2 to colour 1 over the same line. The diagonals add two side codes: 5 is top (1)
  // plus left (4).
  switch (direction) {
    case 1: set(c1, c2, {l, t}, {l, b}); break;
    case 2: set(c2, c1, {l, t}, {l, b}); break;
    case 4: set(c1, c2, {l, t}, {r, t}); break;
    case 8: set(c2, c1, {l, t}, {r, t}); break;
    case 5: set(c1, c2, {l, t}, {r, b}); break;
    case 10: set(c2, c1, {l, t}, {r, b}); break;
    case 9: set(c1, c2, {r, t}, {l, b}); break;
    case 6: set(c2, c1, {r, t}, {l, b}); break;
    // Centre and far corner are measured from the rectangle's own corner, so its position drops
    // out: left 10, top 20, right 110, bottom 70 gives (50, 25) and (100, 50). Odd sizes lose the
    // half pixel in the integer division.
    case 16:
      set(c1, c2, {w / 2, h / 2}, {w, h});
      m_radial = 1;
      break;
    case 32:
      set(c2, c1, {w / 2, h / 2}, {w, h});
      m_radial = 1;
      break;
    default:
      // Plain, and any direction this build does not know: colour 1 alone,
      // rather than whatever an earlier Build left behind.
      set(c1, c1, {l, t}, {r, t});
      m_direction = 0;
      break;
  }
}

void CGradient::addFill(VectorQueue& queue) const {
  // Colours and the plain fill are shared between drawings (every box of a
  // chart fills with one of a few colours); the gradient fills carry points
  // that move with the drawing and are its own.
  queue.insert(SharedPaintCommands::colour(static_cast<unsigned long>(m_startColor)), -1);
  // Decided by the colours alone, so a radial direction with two equal colours also gets the plain
  // fill.
  const bool plain = m_endColor == m_startColor;
  if (!plain) queue.insert(SharedPaintCommands::colour(static_cast<unsigned long>(m_endColor)), -1);
  const CTPoint<double> start = ConvertPix::PixToInch(m_start);
  const CTPoint<double> end = ConvertPix::PixToInch(m_end);
  if (plain)
    queue.insert(SharedPaintCommands::fill(), -1);
  else if (m_radial)
    queue.insert(std::make_shared<RadialGradientFill>(start, CTPoint<double>(0, 0)), -1);
  else
    queue.insert(std::make_shared<LinearGradientFill>(start, end), -1);
}

std::shared_ptr<kvn::gdi::Brush> CGradient::GetBrush(const CRect& rect) const {
  using namespace kvn::gdi;
  // The same test for plain as in addFill, so both routes agree on when there is no gradient.
  if (m_endColor == m_startColor) return std::make_shared<SolidBrush>(Opaque(m_startColor));
  // The radial brush takes its geometry from rect and ignores the stored points; the linear brush
  // below does the reverse, so there rect has to be the one given to Build.
  if (m_radial) {
    GraphicsPath path;
    path.AddRectangle(RectF(float(rect.left), float(rect.top), float(rect.Width()), float(rect.Height())));
    auto brush = std::make_shared<PathGradientBrush>(path);
    brush->SetCenterColor(Opaque(m_startColor));
    const Color surround = Opaque(m_endColor);
    // The count is passed by pointer; one colour serves the whole edge of the path.
    int count = 1;
    brush->SetSurroundColors(&surround, &count);
    brush->SetWrapMode(WrapMode::Clamp);
    brush->SetGammaCorrection(true);
    return brush;
  }
  auto brush = std::make_shared<LinearGradientBrush>(PointF(float(m_start.x), float(m_start.y)),
                                                     PointF(float(m_end.x), float(m_end.y)), Opaque(m_startColor),
                                                     Opaque(m_endColor));
  brush->SetWrapMode(WrapMode::Tile);
  return brush;
}

void CGradient::PaintDC(kvn::gdi::DeviceContext* dc, const CRect& rect) const {
  if (!dc) return;
  const CTRect<double> r = ConvertPix::PixToInch(rect);
  VectorQueue queue(ROP_COPY, 1.0f);
  // The outline has to be queued before addFill, because the fill applies to the queue's current
  // path.
  queue.insert(std::make_shared<MoveTo>(r.left, r.top), -1);
  queue.insert(std::make_shared<LineTo>(r.right, r.top), -1);
  queue.insert(std::make_shared<LineTo>(r.right, r.bottom), -1);
  queue.insert(std::make_shared<LineTo>(r.left, r.bottom), -1);
  queue.insert(std::make_shared<LineTo>(r.left, r.top), -1);
  queue.insert(std::make_shared<ClosePath>(), -1);
  addFill(queue);
  // The drawing's corner lands on the rectangle's corner; the device's own
  // origin is the corner of the clip.
  const CTRect<double> clip(0, 0, r.right > 0 ? r.right : 0, r.bottom > 0 ? r.bottom : 0);
  // Far edges left of or above the origin are held to 0, which makes the clip empty instead of
  // inverted.
  drawStack(dc, r, clip, queue);
}

void CGradient::PaintBitmap(kvn::gdi::Bitmap* bitmap, const CRect& rect) const {
  if (!bitmap) return;
  kvn::gdi::DeviceContext dc(bitmap);
  PaintDC(&dc, rect);
}
