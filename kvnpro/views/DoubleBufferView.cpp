#include "kvnpro/views/DoubleBufferView.h"

#include <QPaintEvent>
#include <QPainter>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <condition_variable>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <functional>
#include <mutex>
#include <system_error>
#include <thread>
#include <vector>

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

// Helper threads that draw parts of a viewport beside the user-interface
// thread. They live as long as the program: each keeps its own text engine
// and fonts from frame to frame, which a thread started for one frame would
// set up first.
class RepaintCrew {
 public:
  static RepaintCrew& Get() {
    static RepaintCrew crew;
    return crew;
  }
  int Helpers() const { return static_cast<int>(m_threads.size()); }
  // Runs work on the calling thread and on up to helpers threads at once,
  // and returns when every run of it returned; what one of them threw is
  // thrown here. Work shares its parts out itself: a helper that starts
  // late may find nothing left.
  void Run(int helpers, const std::function<void()>& work) {
    // One frame at a time, whichever thread asks.
    std::lock_guard<std::mutex> frame(m_frame);
    {
      std::lock_guard<std::mutex> hold(m_lock);
      m_work = &work;
      m_wanted = std::min(helpers, Helpers());
      m_taken = 0;
      ++m_round;
      m_failure = nullptr;
    }
    m_wake.notify_all();
    std::exception_ptr failure;
    try {
      work();
    } catch (...) {
      failure = std::current_exception();
    }
    std::unique_lock<std::mutex> hold(m_lock);
    m_wanted = m_taken;  // no helper starts now
    m_done.wait(hold, [this] { return m_running == 0; });
    m_work = nullptr;
    if (!failure) failure = m_failure;
    hold.unlock();
    if (failure) std::rethrow_exception(failure);
  }

 private:
  // Four threads in all: glyphs are composited under one lock of the
  // rasteriser, and more threads gained nothing on a busy machine.
  static constexpr unsigned kMaxHelpers = 3;
  RepaintCrew() {
    const unsigned cores = std::max(1u, std::thread::hardware_concurrency());
    const unsigned helpers = std::min(kMaxHelpers, cores - 1);
    try {
      for (unsigned i = 0; i < helpers; ++i) m_threads.emplace_back([this] { Serve(); });
    } catch (const std::system_error&) {
      // Fewer helpers, or none: the user-interface thread draws alone.
    }
  }
  ~RepaintCrew() {
    {
      std::lock_guard<std::mutex> hold(m_lock);
      m_stop = true;
    }
    m_wake.notify_all();
    for (std::thread& t : m_threads) t.join();
  }
  void Serve() {
    std::uint64_t served = 0;
    std::unique_lock<std::mutex> hold(m_lock);
    for (;;) {
      m_wake.wait(hold, [&] { return m_stop || (m_work && m_round != served && m_taken < m_wanted); });
      if (m_stop) return;
      served = m_round;
      ++m_taken;
      ++m_running;
      const std::function<void()>* work = m_work;
      hold.unlock();
      std::exception_ptr failure;
      try {
        (*work)();
      } catch (...) {
        failure = std::current_exception();
      }
      hold.lock();
      if (failure && !m_failure) m_failure = failure;
      --m_running;
      m_done.notify_all();
    }
  }

  std::mutex m_frame;
  std::mutex m_lock;
  std::condition_variable m_wake, m_done;
  const std::function<void()>* m_work = nullptr;
  std::uint64_t m_round = 0;
  int m_wanted = 0, m_taken = 0, m_running = 0;
  bool m_stop = false;
  std::exception_ptr m_failure;
  std::vector<std::thread> m_threads;
};

// Smaller buffers are drawn on one thread: handing out the bands would
// cost more than it saves.
constexpr long long kMinBandedRepaintPixels = 1'000'000;
// Bands a helper takes: more bands than threads share out uneven parts
// (text is slower than bars) without leaving threads idle.
constexpr int kRepaintBandsPerThread = 2;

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
  const CPoint from = ContentCorner(m_paintedLogical), to = ContentCorner(logical);
  const double fx = (double(to.x) - from.x) * m.xx, fy = (double(to.y) - from.y) * m.yy;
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
      const bool drawn = DrawContentPart(*dc, *m_back, logical, strip, CPoint(0, 0));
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

namespace {
std::atomic<bool> g_bandedRepaint{true};
}  // namespace

void DoubleBufferView::SetBandedRepaint(bool on) { g_bandedRepaint.store(on, std::memory_order_relaxed); }

bool DoubleBufferView::BandedRepaint() { return g_bandedRepaint.load(std::memory_order_relaxed); }

bool DoubleBufferView::PaintInBands(const CRect& logical) {
  const int w = m_back->GetWidth(), h = m_back->GetHeight();
  if (!BandedRepaint() || (long long)w * h < kMinBandedRepaintPixels) return false;
  RepaintCrew& crew = RepaintCrew::Get();
  if (crew.Helpers() == 0) return false;
  const int threads = crew.Helpers() + 1;
  const int bands = std::min(h, threads * kRepaintBandsPerThread);
  const int rowsPerBand = (h + bands - 1) / bands;
  std::atomic<int> next{0};
  std::atomic<bool> drawn{true};
  // One painting for every thread (what a queue finds about its bounds
  // serves all); a band that meets a fill whose pixels depend on the area
  // painted skips it, and the whole buffer is drawn again on one thread.
  const unsigned painting = Penrune::BandPlayback::NewPainting();
  const std::function<void()> work = [&] {
    Penrune::BandPlayback playback(painting);
    Penrune::BandPlayback::ThrowawayBand throwaway;
    for (int band = next++; band < bands && drawn; band = next++) {
      const int top = band * rowsPerBand, rows = std::min(rowsPerBand, h - top);
      if (rows <= 0) break;
      std::unique_ptr<kvn::gdi::Bitmap> part = m_back->RowsView(top, rows);
      if (!part) {
        drawn = false;
        break;
      }
      FillBufferWhite(*part, CRect(0, 0, w, rows));
      std::unique_ptr<kvn::gdi::DeviceContext> dc = Penrune::CGdiPlus::CreateBitmapDC(*part);
      PrepareZoomDC(*dc);
      const kvn::gdi::Region clip(kvn::gdi::RectF(0, 0, float(w), float(rows)));
      dc->SelectClipRgn(&clip);
      const int areaDependent = playback.AreaDependentFills();
      if (!DrawContentPart(*dc, *part, logical, CRect(0, top, w, top + rows), CPoint(0, top)) ||
          playback.AreaDependentFills() != areaDependent)
        drawn = false;
    }
  };
  crew.Run(threads - 1, work);
  m_back->MarkDirty();
  return drawn;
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
  {
    std::unique_ptr<kvn::gdi::DeviceContext> dc = Penrune::CGdiPlus::CreateBitmapDC(*m_back);
    PrepareZoomDC(*dc);
    CRect logical(0, 0, key.width, key.height);
    dc->DPtoLP(&logical);
    if (!PaintInBands(logical)) {
      m_back->Clear(kvn::gdi::Color(255, 255, 255));
      DrawContent(*dc, *m_back, logical);
    }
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

bool DoubleBufferView::DrawContentPart(kvn::gdi::DeviceContext&, kvn::gdi::Bitmap&, const CRect&, const CRect&,
                                       CPoint) {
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
