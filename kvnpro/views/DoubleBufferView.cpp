#include "kvnpro/views/DoubleBufferView.h"

#include <QPaintEvent>
#include <QPainter>

#include <cmath>

#include "Penrune/CGdiPlus.h"
#include "platform/gdiplus/Bitmap.h"
#include "platform/gdiplus/DeviceContext.h"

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

const QImage& DoubleBufferView::PaintedContent() {
  const ContentKey key = CurrentKey();
  if (m_valid && key == m_painted) return m_image;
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
  }
  ++m_contentPaints;
  m_image = QImage(m_back->Bits(), key.width, key.height, m_back->Stride(), QImage::Format_RGB32);
  m_image.setDevicePixelRatio(PixelRatio());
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
