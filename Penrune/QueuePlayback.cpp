// Playback of a queue onto a canvas, and the composition of queues that
// blend: such a queue draws its children into a transparent off-screen
// buffer, which is then combined, pixel by pixel and channel by channel,
// with what lies beneath it on the device.
#include <cairo.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstring>
#include <unordered_map>
#include <vector>

#include "Penrune/BandPlayback.h"
#include "Penrune/CGdiPlus.h"
#include "Penrune/ConvertPix.h"
#include "Penrune/DibBlender.h"
#include "Penrune/PenCommands.h"
#include "Penrune/PixelOverlap.h"
#include "Penrune/VectorCanvas.h"
#include "Penrune/VectorQueue.h"

namespace Penrune {

using namespace kvn::gdi;

namespace {

// The opacity as a weight 0..1 (not a number counts as opaque).
double weightOf(float opacity) {
  if (!(opacity == opacity)) return 1.0;
  return std::clamp(double(opacity), 0.0, 1.0);
}

// The widest line and the largest miter limit set inside a queue (inches).
void strokeExtent(const VectorQueue& q, double& width, double& miter) {
  std::vector<const VectorQueue*> todo{&q};
  while (!todo.empty()) {
    const VectorQueue* cur = todo.back();
    todo.pop_back();
    for (int i = 0; i < cur->num_commands(); ++i) {
      VectorCommand* c = cur->command(i).get();
      if (!c) continue;
      if (const VectorQueue* nested = c->asQueue()) todo.push_back(nested);
      else if (auto* w = dynamic_cast<const SetLineWidth*>(c)) width = std::max(width, std::fabs(w->getWidth()));
      else if (auto* m = dynamic_cast<const SetMiterLimit*>(c)) miter = std::max(miter, std::fabs(m->getMiterLimit()));
    }
  }
}

CRect roundOut(double l, double t, double r, double b) {
  auto clampL = [](double v) { return LONG(std::clamp(v, -1e9, 1e9)); };
  return CRect(clampL(std::floor(l)), clampL(std::floor(t)), clampL(std::ceil(r)), clampL(std::ceil(b)));
}

// The device rectangle of a logical one.
CRect toDevice(const DeviceContext& dc, const CRect& r) {
  double x1 = r.left, y1 = r.top, x2 = r.right, y2 = r.bottom;
  const Matrix m = dc.LogicalToDevice();
  m.Apply(x1, y1), m.Apply(x2, y2);
  return roundOut(std::min(x1, x2), std::min(y1, y2), std::max(x1, x2), std::max(y1, y2));
}

// The queue's bounds in the canvas's pixels, as the culling of
// applyToCanvas sees them; false when the bounds are unknown (never culled).
bool cullExtent(VectorQueue& q, const VectorCanvas& canvas, double& l, double& t, double& r, double& b) {
  const CTRect<double> bounds = q.bounds();
  if (bounds.left == 0 && bounds.top == 0 && bounds.right == 0 && bounds.bottom == 0) return false;
  CTRect<double> px;
  ConvertPix::InchToPix(bounds, px);
  const double a = canvas.Aspect();
  l = px.left / a, t = px.top / a, r = px.right / a, b = px.bottom / a;
  const CRect& d = canvas.dest_rect();
  if (!d.IsRectEmpty()) l += d.left, r += d.left, t += d.top, b += d.top;
  return true;
}

// Queues with fewer children are played plainly.
constexpr int kBandIndexMinChildren = 64;

// A queue's children's extents for the canvas mapping they were made for.
struct BandChildTable {
  float aspect = 0;
  CRect dest;
  // Per child: left, top, right, bottom; a child that is never culled has
  // an infinite extent.
  std::vector<double> extents;
};

struct BandPlaybackState {
  std::unordered_map<const VectorQueue*, BandChildTable> tables;
  int areaDependentFills = 0;
  bool throwawayBand = false;  // a ThrowawayBand is alive
  unsigned painting = 0;
};

std::atomic<unsigned> g_lastPainting{0};

thread_local BandPlaybackState* g_bandPlayback = nullptr;

}  // namespace

BandPlayback::BandPlayback() : BandPlayback(NewPainting()) {}

BandPlayback::BandPlayback(unsigned painting) : owner_(g_bandPlayback == nullptr) {
  if (!owner_) return;
  g_bandPlayback = new BandPlaybackState;
  g_bandPlayback->painting = painting;
}

unsigned BandPlayback::NewPainting() {
  unsigned n;
  do n = g_lastPainting.fetch_add(1, std::memory_order_relaxed) + 1;
  while (n == 0);
  return n;
}

unsigned BandPlayback::CurrentPainting() { return g_bandPlayback ? g_bandPlayback->painting : 0; }

BandPlayback::~BandPlayback() {
  if (!owner_) return;
  delete g_bandPlayback;
  g_bandPlayback = nullptr;
}

int BandPlayback::Tables() const { return g_bandPlayback ? int(g_bandPlayback->tables.size()) : 0; }

int BandPlayback::AreaDependentFills() const { return g_bandPlayback ? g_bandPlayback->areaDependentFills : 0; }

bool BandPlayback::NoteAreaDependentFill() {
  if (!g_bandPlayback) return false;
  ++g_bandPlayback->areaDependentFills;
  return g_bandPlayback->throwawayBand;
}

BandPlayback::ThrowawayBand::ThrowawayBand() : previous_(g_bandPlayback && g_bandPlayback->throwawayBand) {
  if (g_bandPlayback) g_bandPlayback->throwawayBand = true;
}

BandPlayback::ThrowawayBand::~ThrowawayBand() {
  if (g_bandPlayback) g_bandPlayback->throwawayBand = previous_;
}

int VectorQueue::applyStackItemToCanvas(VectorCommand* command, VectorCanvas* canvas) {
  const int r = command ? command->applyToCanvas(canvas) : 0;
  canvas->set_previous_cmd(command);
  return r;
}

void VectorQueue::playChildren(VectorCanvas* canvas) {
  const CRect& clip = canvas->dest_clip_rect();
  if (!clip.IsRectEmpty() && m_commands.size() >= std::size_t(kChildIndexMinChildren)) {
    if (const HeldChildBoundsIndex index = childIndex()) {
      playIndexedChildren(canvas, *index);
      return;
    }
  }
  // Without the index (turned off), a band of a tall picture still keeps
  // its children's extents from band to band.
  if (g_bandPlayback && m_commands.size() >= std::size_t(kBandIndexMinChildren) && !clip.IsRectEmpty()) {
    BandChildTable& table = g_bandPlayback->tables[this];
    if (table.extents.size() != 4 * m_commands.size() || table.aspect != canvas->Aspect() ||
        !(table.dest == canvas->dest_rect())) {
      table.aspect = canvas->Aspect();
      table.dest = canvas->dest_rect();
      table.extents.assign(4 * m_commands.size(), 0.0);
      for (std::size_t i = 0; i < m_commands.size(); ++i) {
        double* e = &table.extents[4 * i];
        VectorQueue* q = m_commands[i] ? m_commands[i]->asQueue() : nullptr;
        if (!q || !cullExtent(*q, *canvas, e[0], e[1], e[2], e[3])) {
          e[0] = e[1] = -HUGE_VAL;
          e[2] = e[3] = HUGE_VAL;
        }
      }
    }
    // The children applyToCanvas would cull are passed over without being
    // touched; the previous command is still the one before each played
    // child, as in plain playback.
    const double* e = table.extents.data();
    VectorCommand* passedOver = nullptr;  // the last child culled since the last one played
    for (std::size_t i = 0; i < m_commands.size(); ++i, e += 4) {
      VectorCommand* c = m_commands[i].get();
      if (!c) continue;
      if (e[1] > clip.bottom || e[3] < clip.top || e[0] > clip.right || e[2] < clip.left) {
        passedOver = c;
        continue;
      }
      if (passedOver) canvas->set_previous_cmd(passedOver);
      passedOver = nullptr;
      applyStackItemToCanvas(c, canvas);
    }
    if (passedOver) canvas->set_previous_cmd(passedOver);
    return;
  }
  for (std::size_t i = 0; i < m_commands.size(); ++i) {
    if (VectorCommand* c = m_commands[i].get()) applyStackItemToCanvas(c, canvas);
  }
}

void VectorQueue::playIndexedChildren(VectorCanvas* canvas, const ChildBoundsIndex& index) {
  // The clip in inches of the drawing, a pixel wider on every side: the
  // index finds every child that may meet it, and each child found still
  // decides for itself, exactly as in plain playback.
  const CRect& clip = canvas->dest_clip_rect();
  const CRect& d = canvas->dest_rect();
  const double a = canvas->Aspect();
  const double dl = d.IsRectEmpty() ? 0.0 : double(d.left), dt = d.IsRectEmpty() ? 0.0 : double(d.top);
  const CTRect<double> reach(ConvertPix::PixToInch((clip.left - 1.0 - dl) * a, AXIS_X),
                             ConvertPix::PixToInch((clip.top - 1.0 - dt) * a, AXIS_Y),
                             ConvertPix::PixToInch((clip.right + 1.0 - dl) * a, AXIS_X),
                             ConvertPix::PixToInch((clip.bottom + 1.0 - dt) * a, AXIS_Y));
  std::vector<int> found;
  index.query(reach, found);
  // The previous command before each child played is the one plain
  // playback leaves there: the last child before it, played or passed over.
  auto lastBefore = [this](int i, int played) {
    for (int k = i - 1; k > played; --k) {
      if (m_commands[std::size_t(k)]) return k;
    }
    return -1;
  };
  int played = -1;
  for (const int i : found) {
    VectorCommand* c = m_commands[std::size_t(i)].get();
    if (!c) continue;
    if (const int k = lastBefore(i, played); k >= 0) canvas->set_previous_cmd(m_commands[std::size_t(k)].get());
    applyStackItemToCanvas(c, canvas);
    played = i;
  }
  if (const int k = lastBefore(int(m_commands.size()), played); k >= 0)
    canvas->set_previous_cmd(m_commands[std::size_t(k)].get());
}

int VectorQueue::applyToCanvas(VectorCanvas* canvas) {
  if (!canvas) return -1;
  // Queues that lie wholly outside the clip rectangle are not played.
  const CRect& clip = canvas->dest_clip_rect();
  const CTRect<double> b = bounds();
  const bool known = !(b.left == 0 && b.top == 0 && b.right == 0 && b.bottom == 0);
  if (!clip.IsRectEmpty() && known) {
    CTRect<double> px;
    ConvertPix::InchToPix(b, px);
    const double a = canvas->Aspect();
    double l = px.left / a, t = px.top / a, r = px.right / a, bt = px.bottom / a;
    const CRect& d = canvas->dest_rect();
    if (!d.IsRectEmpty()) l += d.left, r += d.left, t += d.top, bt += d.top;
    if (t > clip.bottom || bt < clip.top || l > clip.right || r < clip.left) return 0;
  }

  canvas->pushState();
  int result = 0;
  const bool unreadable = canvas->m_pDC && canvas->m_pDC->Surface() && !canvas->m_pDC->IsReadable();
  if (hasComplexBlend() || (unreadable && hasChildWithComplexRop())) result = flattenToCanvas(canvas);
  else playChildren(canvas);
  canvas->popState();
  return result;
}

int VectorQueue::flattenToCanvas(VectorCanvas* canvas) {
  DeviceContext* dc = canvas->m_pDC;
  if (!dc || !dc->Surface()) {
    // Nothing to compose with (a canvas that only builds paths).
    playChildren(canvas);
    return 0;
  }
  const double weight = weightOf(m_opacity);
  if (weight <= 0) return 0;  // wholly transparent
  std::unique_ptr<Bitmap> buffer;
  CRect area;
  if (!flatten(canvas, buffer, area)) return -1;

  if (dc->IsReadable()) {
    dc->FlushBoxes();  // the pixels beneath are read
    Bitmap device(dc->Surface());
    merge(m_rop, area.TopLeft(), *buffer, device);
    return 0;
  }
  // What lies beneath cannot be read back: the rendering goes on top.
  Graphics g(*dc);
  const RectF deviceArea(float(area.left), float(area.top), float(area.Width()), float(area.Height()));
  g.Paint(
      [&](cairo_t* cr) {
        cairo_set_source_surface(cr, buffer->Surface(), area.left, area.top);
        cairo_paint_with_alpha(cr, weight);
      },
      false, &deviceArea);
  return 0;
}

void VectorQueue::getNormalizedRects(VectorCanvas* canvas, CRect& dest, CRect& clip, CRect& boundsPx) {
  DeviceContext* dc = canvas->m_pDC;
  const CRect& d = canvas->dest_rect();
  CTRect<double> px;
  ConvertPix::InchToPix(bounds(), px);
  const double a = canvas->Aspect();
  double l = px.left / a, t = px.top / a, r = px.right / a, b = px.bottom / a;
  if (!d.IsRectEmpty()) l += d.left, r += d.left, t += d.top, b += d.top;
  boundsPx = roundOut(l, t, r, b);
  dest = d;
  clip = canvas->dest_clip_rect();
  if (dc) {
    dest = toDevice(*dc, dest);
    clip = toDevice(*dc, clip);
    boundsPx = toDevice(*dc, boundsPx);
  }
}

bool VectorQueue::buildDibCanvas(VectorCanvas* canvas, std::unique_ptr<Bitmap>& out, CRect& area) {
  out.reset();
  DeviceContext* dc = canvas->m_pDC;
  if (!dc) return false;
  CRect dest, clip, b;
  getNormalizedRects(canvas, dest, clip, b);
  area = CRect(0, 0, dc->Width(), dc->Height());
  const CTRect<double> ib = bounds();
  if (!(ib.left == 0 && ib.top == 0 && ib.right == 0 && ib.bottom == 0)) {
    // Room for strokes beyond the points: half the widest pen, times the
    // miter allowance, in device pixels.
    double width = 0, miterInches = 0;
    strokeExtent(*this, width, miterInches);
    const Matrix m = dc->LogicalToDevice();
    const double scale = std::max(std::fabs(m.xx), std::fabs(m.yy));
    const double aspect = canvas->Aspect();
    const double penPx = std::max(double(canvas->pen().GetWidth()), ConvertPix::InchToPix(width, AXIS_X) / aspect);
    const double miter = std::max({10.0, double(canvas->pen().GetMiterLimit()),
                                   ConvertPix::InchToPix(miterInches, AXIS_X) / aspect});
    const double margin = std::min(1e6, std::max(1.0, penPx * scale) * miter / 2 + 2);
    b.InflateRect(LONG(margin), LONG(margin));
    area.IntersectRect(area, b);
  }
  if (!clip.IsRectEmpty()) area.IntersectRect(area, clip);
  RECT box;
  if (dc->GetClipBox(&box) == RegionKind::Null) area.SetRectEmpty();
  else area.IntersectRect(area, toDevice(*dc, CRect(box)));
  if (area.IsRectEmpty()) return false;
  return CreateArgbDib(out, area.Size());
}

bool VectorQueue::flatten(VectorCanvas* canvas, std::unique_ptr<Bitmap>& out, CRect& area) {
  if (!buildDibCanvas(canvas, out, area)) return false;
  const DeviceContext& dc = *canvas->m_pDC;
  // The buffer's context maps like the device, moved to the buffer's corner.
  DeviceContext off(out.get(), dc.LogPixelsX(), dc.LogPixelsY());
  off.SetMapMode(dc.GetMapMode());
  off.SetWindowOrg(dc.GetWindowOrg().x, dc.GetWindowOrg().y);
  off.SetWindowExt(dc.GetWindowExt().cx, dc.GetWindowExt().cy);
  off.SetViewportExt(dc.GetViewportExt().cx, dc.GetViewportExt().cy);
  off.SetViewportOrg(dc.GetViewportOrg().x - area.left, dc.GetViewportOrg().y - area.top);
  off.SetPrinting(dc.IsPrinting());
  off.SetPreview(dc.IsPreview());
  off.SetPageMetrics(dc.HorzRes(), dc.VertRes(), dc.PhysicalWidth(), dc.PhysicalHeight());
  if (dc.ClipRegion()) {
    Region r = *dc.ClipRegion();
    r.Translate(-area.left, -area.top);
    off.SelectClipRgn(&r);
  }
  std::unique_ptr<VectorCanvas> offCanvas = canvas->offscreenCopy(&off);
  playChildren(offCanvas.get());
  return true;
}

bool VectorQueue::merge(ROP_TYPE mode, CPoint offset, const Bitmap& source, Bitmap& target) const {
  if (!source.Bits() || !target.Bits()) return false;
  const std::unique_ptr<DibBlender> blender = DibBlender::create(mode);
  const double opacity = weightOf(m_opacity);
  const bool sourceAlpha = source.GetPixelFormat() == PixelFormat::ARGB32;
  const bool targetAlpha = target.GetPixelFormat() == PixelFormat::ARGB32;
  auto byte = [](double v) { return std::uint32_t(std::lround(std::clamp(v, 0.0, 255.0))); };
  ForEachOverlappingPixel(source, target, offset, [&](const std::uint8_t* sp, std::uint8_t* dp) {
    std::uint32_t s, d;
    std::memcpy(&s, sp, 4);
    std::memcpy(&d, dp, 4);
    const unsigned sa = sourceAlpha ? s >> 24 : 255;
    if (sa == 0) return;
    const double w = sa / 255.0 * opacity;
    if (w <= 0) return;
    const unsigned da = targetAlpha ? d >> 24 : 255;
    const double ab = da / 255.0;
    std::uint32_t result = 0;
    for (int shift = 0; shift <= 16; shift += 8) {
      const double cs = double((s >> shift) & 0xFF) * 255.0 / sa;  // plain source colour
      const double cb = da ? double((d >> shift) & 0xFF) * 255.0 / da : 0.0;
      const double mixed = (1 - ab) * cs + ab * blender->blend(cb, cs);
      const double co = w * mixed + (1 - w) * ab * cb;  // premultiplied result
      result |= byte(co) << shift;
    }
    const double ao = w + ab * (1 - w);
    result |= (targetAlpha ? byte(ao * 255.0) : 0xFFu) << 24;
    std::memcpy(dp, &result, 4);
  });
  target.MarkDirty();
  return true;
}

}  // namespace Penrune
