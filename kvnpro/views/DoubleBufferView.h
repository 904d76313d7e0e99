#pragma once
// A zoom view that paints every frame into a back buffer (a cairo image
// surface shown as a QImage) and copies it to the screen in one pass. The
// content hook draws the picture into the buffer under the zoom mapping;
// the overlay hook draws marks over the copied frame on the screen only,
// so that the buffer always holds the picture itself. The buffer is kept
// between paints and drawn again only when what it shows changed: the
// viewport's size, the zoom, the scroll origin or the content. A scroll by
// whole pixels moves the kept pixels and draws only the strips it
// uncovers, when the view can draw a part of its content.
#include <QImage>

#include <cstdint>
#include <memory>

#include "kvnpro/views/ZoomView.h"

class QPainter;

namespace kvn::gdi {
class Bitmap;
}

namespace kvn::views {

class DoubleBufferView : public ZoomView {
 public:
  explicit DoubleBufferView(QWidget* parent = nullptr);
  ~DoubleBufferView() override;

  // The content changed in place: the next paint draws it again.
  void InvalidateContent();
  // The picture of the whole viewport as the next paint shows it, drawn
  // now when it is stale (without the overlay); null when the viewport is
  // empty or no buffer could be made.
  const QImage& PaintedContent();
  // The rectangle the overlay may touch for an exposed rectangle: grown by
  // the whole part of the zoom above 100 %, so that marks drawn around a
  // zoomed object's edge are repainted with it.
  QRect OverlayClip(const QRect& exposed) const;
  // How many times the content was drawn (a repaint from the kept buffer
  // draws nothing).
  std::uint64_t ContentPaints() const { return m_contentPaints; }
  // How many of those drew only the strips a scroll uncovered.
  std::uint64_t PartialContentPaints() const { return m_partialPaints; }
  // Whether a large viewport is drawn in bands on several threads (on
  // unless turned off, for the comparisons of tests and benchmarks with
  // drawing it on one).
  static void SetBandedRepaint(bool on);
  static bool BandedRepaint();

 protected:
  // Draws the content into the buffer; the context has the zoom mapping,
  // logicalArea is the viewport in logical units.
  virtual void DrawContent(kvn::gdi::DeviceContext& memDC, kvn::gdi::Bitmap& backBuffer, const CRect& logicalArea);
  // The same for the part of the buffer in deviceArea (buffer pixels; the
  // context is clipped to it), with the content placed as DrawContent
  // places it for logicalArea. The context draws on the buffer's rows from
  // bufferCorner.y on, or on the whole buffer (corner (0, 0)), with the zoom
  // mapping. The pixels must be those DrawContent paints there. Parts may
  // be drawn on several threads at once: nothing of the view changes
  // meanwhile, and the part only reads it. False when the view cannot draw
  // a part: the whole content is drawn instead.
  virtual bool DrawContentPart(kvn::gdi::DeviceContext& memDC, kvn::gdi::Bitmap& backBuffer,
                               const CRect& logicalArea, const CRect& deviceArea, CPoint bufferCorner);
  // The logical point that DrawContent places at the buffer's corner for
  // logicalArea: a scroll moves the kept pixels by the difference.
  virtual CPoint ContentCorner(const CRect& logicalArea) const { return logicalArea.TopLeft(); }
  // Draws over the frame on the screen, in viewport pixels.
  virtual void DrawOverlay(QPainter& painter, const QRect& clip);
  void paintEvent(QPaintEvent* event) override;

 private:
  struct ContentKey {
    double zoom = 0, ratio = 0;
    double originX = 0, originY = 0;
    int width = 0, height = 0;
    std::uint64_t generation = 0;
    bool operator==(const ContentKey&) const = default;
  };
  ContentKey CurrentKey() const;
  // The kept buffer brought to key when only the origin moved, by whole
  // device pixels: the pixels moved and the uncovered strips drawn. False
  // when that cannot be done (the whole content is drawn then).
  bool PaintMoved(const ContentKey& key);
  // The whole buffer drawn in bands on several threads; false when it must
  // be drawn on one (a small buffer, a view that cannot draw parts, a fill
  // whose pixels depend on the area painted).
  bool PaintInBands(const CRect& logicalArea);
  void WrapImage(const ContentKey& key);

  std::unique_ptr<kvn::gdi::Bitmap> m_back;
  QImage m_image;
  ContentKey m_painted;
  CRect m_paintedLogical;  // the logical area the buffer shows
  std::uint64_t m_partialPaints = 0;
  bool m_valid = false;
  std::uint64_t m_generation = 1;
  std::uint64_t m_contentPaints = 0;
};

}  // namespace kvn::views
