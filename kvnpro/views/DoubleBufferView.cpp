#include "kvnpro/views/DoubleBufferView.h"

#include <QPaintEvent>
#include <QPainter>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>

#include "Penrune/BandPlayback.h"
#include "Penrune/CGdiPlus.h"
#include "platform/gdiplus/Bitmap.h"
#include "platform/gdiplus/DeviceContext.h"
#include "platform/gdiplus/Region.h"

namespace kvn::views {

DoubleBufferView::DoubleBufferView(QWidget* parent) : ZoomView(parent) {
  // The buffer covers the whole viewport: nothing is erased first.
  viewport()->setAttribute(Qt::WA_OpaquePaintEvent);
  viewport()->setAutoFillBackground(false);
}

DoubleBufferView::~DoubleBufferView() = default;

void DoubleBufferView::InvalidateContent() {
  ++m_generation;
  viewport()->update();
}

DoubleBufferView::ContentKey DoubleBufferView::CurrentKey() const {
  ContentKey k;
  k.zoom = GetZoom();
  k.ratio = PixelRatio();
  const CTPoint<double> o = GetScrollOrigin();
  k.originX = o.x, k.originY = o.y;
  k.width = static_cast<int>(std::lround(viewport()->width() * PixelRatio()));
  k.height = static_cast<int>(std::lround(viewport()->height() * PixelRatio()));
  k.generation = m_generation;
  return k;
}

namespace {

// Moves the pixels of a 32-bit buffer by (mx, my); what is uncovered keeps
// its old pixels.
void MoveBufferPixels(kvn::gdi::Bitmap& b, int mx, int my) {
  const int w = b.GetWidth(), h = b.GetHeight(), stride = b.Stride();
  std::uint8_t* bits = b.Bits();
  if (!bits || std::abs(mx) >= w || std::abs(my) >= h) return;
  const int x0 = std::max(0, mx), x1 = std::min(w, w + mx), y0 = std::max(0, my), y1 = std::min(h, h + my);
  const std::size_t bytes = std::size_t(x1 - x0) * 4;
  auto moveRow = [&](int y) {
    std::memmove(bits + std::size_t(y) * stride + std::size_t(x0) * 4,
                 bits + std::size_t(y - my) * stride + std::size_t(x0 - mx) * 4, bytes);
  };
  // Rows are taken before they are overwritten.
  if (my > 0)
    for (int y = y1 - 1; y >= y0; --y) moveRow(y);
  else
    for (int y = y0; y < y1; ++y) moveRow(y);
  b.MarkDirty();
}

void FillBufferWhite(kvn::gdi::Bitmap& b, const CRect& r) {
  std::uint8_t* bits = b.Bits();
  if (!bits) return;
  for (LONG y = r.top; y < r.bottom; ++y) {
    auto* row = reinterpret_cast<std::uint32_t*>(bits + std::size_t(y) * b.Stride());
    std::fill(row + r.left, row + r.right, 0xFFFFFFFFu);
  }
  b.MarkDirty();
}

}  // namespace

void DoubleBufferView::WrapImage(const ContentKey& key) {
  m_image = QImage(m_back->Bits(), key.width, key.height, m_back->Stride(), QImage::Format_RGB32);
  m_image.setDevicePixelRatio(PixelRatio());
}

bool DoubleBufferView::PaintMoved(const ContentKey& key) {
  ContentKey moved = m_painted;
  moved.originX = key.originX, moved.originY = key.originY;
  if (!(moved == key) || !m_back) return false;
  const int w = key.width, h = key.height;
  std::unique_ptr<kvn::gdi::DeviceContext> dc = Penrune::CGdiPlus::CreateBitmapDC(*m_back);
  PrepareZoomDC(*dc);
  CRect logical(0, 0, w, h);
  dc->DPtoLP(&logical);
  if (logical.Width() != m_paintedLogical.Width() || logical.Height() != m_paintedLogical.Height()) return false;
  // The content is placed by the logical area's corner: a move of it by
  // whole logical units that comes to whole device pixels keeps every
  // pixel's fraction, so the kept pixels are those a new paint would give.
  const kvn::gdi::Matrix m = dc->LogicalToDevice();
  const double fx = (double(logical.left) - m_paintedLogical.left) * m.xx;
  const double fy = (double(logical.top) - m_paintedLogical.top) * m.yy;
  const long dx = std::lround(fx), dy = std::lround(fy);
  if (std::fabs(fx - dx) > 1e-6 || std::fabs(fy - dy) > 1e-6) return false;
  if (std::labs(dx) >= w || std::labs(dy) >= h) return false;
  if (dx != 0 || dy != 0) {
    m_image = QImage();
    MoveBufferPixels(*m_back, int(-dx), int(-dy));
    // The uncovered strips: a column band the full height, then a row band
    // beside it.
    CRect strips[2];
    if (dx > 0) strips[0] = CRect(w - dx, 0, w, h);
    if (dx < 0) strips[0] = CRect(0, 0, -dx, h);
    const LONG left = dx < 0 ? -dx : 0, right = dx > 0 ? w - dx : w;
    if (dy > 0) strips[1] = CRect(left, h - dy, right, h);
    if (dy < 0) strips[1] = CRect(left, 0, right, -dy);
    // Fills that depend on the area painted (gradients over a path, image
    // fills) are told apart by the band playback: with one, the whole
    // content is drawn again.
    Penrune::BandPlayback painting;
    for (const CRect& strip : strips) {
      if (strip.IsRectEmpty()) continue;
      FillBufferWhite(*m_back, strip);
      const kvn::gdi::Region part(kvn::gdi::RectF(float(strip.left), float(strip.top), float(strip.Width()),
                                                  float(strip.Height())));
      dc->SelectClipRgn(&part);
      const bool drawn = DrawContentPart(*dc, *m_back, logical, strip);
      dc->SelectClipRgn(nullptr);
      if (!drawn) return false;
    }
    if (painting.AreaDependentFills() > 0) return false;
  }
  dc.reset();
  WrapImage(key);
  m_paintedLogical = logical;
  return true;
}

const QImage& DoubleBufferView::PaintedContent() {
  const ContentKey key = CurrentKey();
  if (m_valid && key == m_painted) return m_image;
  if (m_valid && PaintMoved(key)) {
    ++m_contentPaints;
    ++m_partialPaints;
    m_painted = key;
    return m_image;
  }
  m_valid = false;
  if (key.width <= 0 || key.height <= 0) {
    m_back.reset();
    m_image = QImage();
    return m_image;
  }
  // A new buffer only when the viewport's size changed.
  if (!m_back || m_back->GetWidth() != key.width || m_back->GetHeight() != key.height) {
    m_image = QImage();
    m_back = std::make_unique<kvn::gdi::Bitmap>(key.width, key.height, kvn::gdi::PixelFormat::RGB32);
    if (m_back->GetLastStatus() != kvn::gdi::Status::Ok) {
      m_back.reset();
      return m_image;
    }
  }
  m_image = QImage();
  m_back->Clear(kvn::gdi::Color(255, 255, 255));
  {
    std::unique_ptr<kvn::gdi::DeviceContext> dc = Penrune::CGdiPlus::CreateBitmapDC(*m_back);
    PrepareZoomDC(*dc);
    CRect logical(0, 0, key.width, key.height);
    dc->DPtoLP(&logical);
    DrawContent(*dc, *m_back, logical);
    m_paintedLogical = logical;
  }
  ++m_contentPaints;
  WrapImage(key);
  m_painted = key;
  m_valid = true;
  return m_image;
}

QRect DoubleBufferView::OverlayClip(const QRect& exposed) const {
  const double z = GetZoom();
  if (!(z > 1.0)) return exposed;
  const int m = static_cast<int>(z);
  return exposed.adjusted(-m, -m, m, m);
}

void DoubleBufferView::DrawContent(kvn::gdi::DeviceContext&, kvn::gdi::Bitmap&, const CRect&) {}

bool DoubleBufferView::DrawContentPart(kvn::gdi::DeviceContext&, kvn::gdi::Bitmap&, const CRect&, const CRect&) {
  return false;
}

void DoubleBufferView::DrawOverlay(QPainter&, const QRect&) {}

void DoubleBufferView::paintEvent(QPaintEvent* event) {
  QPainter painter(viewport());
  const QRect exposed = event->rect();
  const QImage& image = PaintedContent();
  if (image.isNull()) {
    painter.fillRect(exposed, Qt::white);
    return;
  }
  const double r = PixelRatio();
  painter.drawImage(QRectF(exposed), image,
                    QRectF(exposed.x() * r, exposed.y() * r, exposed.width() * r, exposed.height() * r));
  const QRect clip = OverlayClip(exposed);
  painter.setClipRect(clip);
  DrawOverlay(painter, clip);
}

}  // namespace kvn::views
