/*
 * Keeps a stack of drawing states and turns inches, colours and clip limits into what a device
 * context takes. Work goes through m_current, a raw pointer to the top state, so whatever changes
 * the stack must set it again. The aspect ratios are derived from that state's bounds and
 * destination, and the setters, pushState and popState refresh them. Clips are kept in two
 * separate records: those on a Graphics object in the state, those on the device context in the
 * canvas. An undo must therefore match the kind of clip it follows.
 */
#include "Penrune/VectorCanvas.h"

#include <cmath>

#include "Penrune/CGdiPlus.h"
#include "Penrune/ConvertPix.h"
#include "Penrune/VectorCommand.h"

namespace Penrune {

using kvn::gdi::Color;
using kvn::gdi::Graphics;
using kvn::gdi::PointF;
using kvn::gdi::RectF;
using kvn::gdi::Region;

VectorCanvas::VectorCanvas() {
  m_states.push_back(std::make_unique<VectorCanvasState>());
  m_current = m_states.back().get();
  recomputeAspect();
}

VectorCanvas::VectorCanvas(const VectorCanvas& other) { *this = other; }

// The states are cloned, so m_current has to be pointed at this canvas's own top state. other
// holds at least one state, which makes back() valid. The clip record starts empty because this
// canvas has set no clips that unclip() could undo.
VectorCanvas& VectorCanvas::operator=(const VectorCanvas& other) {
  if (this == &other) return *this;
  m_pDC = other.m_pDC;
  m_states.clear();
  for (const auto& s : other.m_states) m_states.push_back(std::make_unique<VectorCanvasState>(*s));
  m_current = m_states.back().get();
  m_aspectX = other.m_aspectX, m_aspectY = other.m_aspectY, m_aspect = other.m_aspect;
  m_greyscale = other.m_greyscale;
  m_highPrintQuality = other.m_highPrintQuality;
  m_dcClips.clear();
  return *this;
}

VectorCanvas::~VectorCanvas() = default;

// Takes over the top state alone, so the copy has a stack depth of 1 whatever the depth here.
std::unique_ptr<VectorCanvas> VectorCanvas::offscreenCopy(kvn::gdi::DeviceContext* dc) const {
  auto c = std::make_unique<VectorCanvas>();
  *c->m_current = *m_current;
  // The saved clips were taken from Graphics objects of this canvas and must not be restored on
  // the other device.
  c->m_current->clipStack.clear();
  c->m_pDC = dc;
  c->m_aspectX = m_aspectX, c->m_aspectY = m_aspectY, c->m_aspect = m_aspect;
  c->m_greyscale = m_greyscale;
  c->m_highPrintQuality = m_highPrintQuality;
  return c;
}

void VectorCanvas::recomputeAspect() {
  const CRect b = ConvertPix::InchToPix(m_current->bounds);
  const CRect& d = m_current->destRect;
  // Bounds 200 pixels wide in a destination 100 wide give 2. An empty or reversed side gives 1.0,
  // which keeps the division in devicePoint valid. The sides are subtracted as doubles so that
  // extreme coordinates cannot overflow.
  auto ratio = [](double bounds, double dest) {
    if (dest == 0) return 1.0;
    const double r = bounds / dest;
    return std::isfinite(r) && r > 0 ? r : 1.0;
  };
  m_aspectX = ratio(double(b.right) - b.left, double(d.right) - d.left);
  m_aspectY = ratio(double(b.bottom) - b.top, double(d.bottom) - d.top);
  // Dividing both axes by the larger ratio keeps the proportions and fits the drawing into the
  // destination: 200 by 400 pixels into 100 by 100 has ratios 2 and 4, and comes out 50 by 100.
  m_aspect = float(std::max(m_aspectX, m_aspectY));
}

void VectorCanvas::set_dest_rect(const CRect* r) {
  m_current->destRect = r ? *r : CRect();
  recomputeAspect();
}

void VectorCanvas::set_dest_clip_rect(const CRect* r) { m_current->destClipRect = r ? *r : CRect(); }

void VectorCanvas::set_bounds(const CTRect<double>& b) {
  m_current->bounds = b;
  recomputeAspect();
}

PointF VectorCanvas::devicePoint(const CTPoint<double>& inches) const {
  CTPoint<double> px;
  ConvertPix::InchToPix(inches, px);
  double x = px.x / m_aspect, y = px.y / m_aspect;
  const CRect& d = m_current->destRect;
  if (!d.IsRectEmpty()) x += d.left, y += d.top;
  return PointF(saturatingFloat(x), saturatingFloat(y));
}

CRect VectorCanvas::getPathBounds() const {
  const RectF b = m_current->path.GetBounds();
  auto toLong = [](float v) -> LONG {
    if (!std::isfinite(v)) return 0;
    // The limit is the largest float below 2^31, so the cast stays within a 32-bit LONG.
    return LONG(std::clamp(v, -2147483520.0f, 2147483520.0f));
  };
  const float right = b.X + b.Width + 0.5f, bottom = b.Y + b.Height + 0.5f;
  return CRect(toLong(b.X), toLong(b.Y), toLong(right), toLong(bottom));
}

int VectorCanvas::pushColor(Color c) {
  try {
    m_current->colors.push_back(c);
  } catch (const std::bad_alloc&) {
    return -1;
  }
  return int(m_current->colors.size()) - 1;
}

Color VectorCanvas::color(int index, Color* stored) const {
  const int n = int(m_current->colors.size());
  // With three colours, -1 becomes 2 and -3 becomes 0, while -4 becomes -1 and is refused below.
  if (index < 0) index += n;
  if (index < 0 || index >= n) return Color(0);
  const Color c = m_current->colors[std::size_t(index)];
  if (stored) *stored = c;
  return adjustColor(c);
}

Color VectorCanvas::popColor(Color* stored) {
  if (m_current->colors.empty()) return Color(0);
  const Color c = m_current->colors.back();
  m_current->colors.pop_back();
  if (stored) *stored = c;
  return adjustColor(c);
}

Color VectorCanvas::adjustColor(Color c) const {
  if (m_greyscale) {
    // The weights add up to 1, so the result stays within a byte. Pure red gives 255 * 0.212671 =
    // 54.2, stored as 54.
    const double grey = c.GetG() * 0.71516 + c.GetR() * 0.212671 + c.GetB() * 0.072169;
    const BYTE g = BYTE(unsigned(grey) & 0xFF);
    c = Color(c.GetA(), g, g, g);
  }
  if (isPrinting() && !isPrintPreview() && !m_highPrintQuality && c.GetA() != 255) {
    // Printers without translucency: the colour as it would look over white.
    const double a = c.GetA() / 255.0;
    // The share of white showing through. Alpha 51 gives a = 0.2 and w = 204, so a channel of 100
    // becomes 20 + 204 = 224. Greyscale has been applied by now, so a grey stays grey.
    const double w = ((255 - c.GetA()) / 255.0) * 255.0;
    auto over = [&](BYTE ch) { return BYTE(unsigned(ch * a + w) & 0xFF); };
    c = Color(255, over(c.GetR()), over(c.GetG()), over(c.GetB()));
  }
  return c;
}

std::unique_ptr<Graphics> VectorCanvas::createGraphics() const {
  if (!m_pDC || !m_pDC->Surface()) return nullptr;
  auto g = std::make_unique<Graphics>(*m_pDC);
  CGdiPlus::Prep(m_pDC, *g);
  return g;
}

// A region filled in through saved can be passed as replace in a later call to undo this one.
void VectorCanvas::clip(Graphics* g, const Region* replace, Region* saved) const {
  if (!g) return;
  if (replace) {
    g->SetClip(*replace);
    return;
  }
  if (saved) *saved = g->GetClip();
  const CRect& c = m_current->destClipRect;
  if (c.right != c.left) {
    g->IntersectClip(RectF(float(c.left), float(c.top), float(c.right - c.left), float(c.bottom - c.top)));
  }
  if (!m_current->region.IsInfinite()) g->IntersectClip(m_current->region);
}

void VectorCanvas::clip() {
  int set = 0;
  if (m_pDC) {
    const CRect& c = m_current->destClipRect;
    if (c.right != c.left) {
      const Region r(RectF(float(c.left), float(c.top), float(c.right - c.left), float(c.bottom - c.top)));
      CGdiPlus::SelectClippingRegion(m_pDC, r, kvn::gdi::ClipCombine::And);
      set |= 1;
    }
    if (!m_current->region.IsInfinite()) {
      CGdiPlus::SelectClippingRegion(m_pDC, m_current->region, kvn::gdi::ClipCombine::And);
      set |= 2;
    }
  }
  // An entry is pushed even when nothing was set or there is no device context, so that clip() and
  // unclip() stay paired. Bit 1 stands for the rectangle, bit 2 for the region.
  m_dcClips.push_back(set);
}

void VectorCanvas::unclip() {
  if (m_dcClips.empty()) return;
  const int set = m_dcClips.back();
  m_dcClips.pop_back();
  if (!m_pDC) return;
  // One restore for each selection made by the matching clip(), in reverse order.
  if (set & 2) CGdiPlus::RestoreClippingRegion(m_pDC);
  if (set & 1) CGdiPlus::RestoreClippingRegion(m_pDC);
}

void VectorCanvas::clipPath(Graphics* g) {
  if (!g) return;
  // The saved clip belongs to the current state. A pushState copies the saved clips and popState
  // drops that copy, so undo a clip at the state depth where it was set.
  m_current->clipStack.push_back(g->GetClip());
  g->IntersectClip(Region(m_current->path));
}

void VectorCanvas::clipBounds(Graphics* g) {
  if (!g) return;
  const RectF b = m_current->path.GetBounds();
  m_current->clipStack.push_back(g->GetClip());
  g->IntersectClip(b);
}

void VectorCanvas::unclip(Graphics* g) {
  if (!g || m_current->clipStack.empty()) return;
  g->SetClip(m_current->clipStack.back());
  m_current->clipStack.pop_back();
}

bool VectorCanvas::isPrinting() const { return m_pDC && m_pDC->IsPrinting(); }

bool VectorCanvas::isPrintPreview() const { return isPrinting() && m_pDC->IsPreview(); }

// The new state starts as a copy of the top one, so nested drawing inherits its pen, path and
// colours. References obtained from path() or pen() before the call still mean the older state.
void VectorCanvas::pushState() {
  if (m_states.empty()) m_states.push_back(std::make_unique<VectorCanvasState>());
  else m_states.push_back(std::make_unique<VectorCanvasState>(*m_states.back()));
  m_current = m_states.back().get();
  recomputeAspect();
}

void VectorCanvas::popState() {
  if (!m_states.empty()) m_states.pop_back();
  // Popping the last state puts a default one in its place, so m_current has a state to point to.
  if (m_states.empty()) m_states.push_back(std::make_unique<VectorCanvasState>());
  m_current = m_states.back().get();
  recomputeAspect();
}

}  // namespace Penrune
