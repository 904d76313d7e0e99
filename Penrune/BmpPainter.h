#pragma once
// Renders a queue into a new bitmap at screen resolution (the whole drawing
// or a part of it), or into a thumbnail of a given size.
#include <functional>
#include <memory>

#include "Penrune/VectorQueue.h"
#include "platform/gdiplus/Bitmap.h"
#include "platform/gdiplus/CRect.h"

namespace Penrune {

class BmpPainter {
 public:
  // The result of draw and drawBands for a picture larger than they paint.
  static constexpr int kTooBig = 4;
  // The most pixels a picture painted whole may have (400 MB at 32 bits):
  // a larger one is refused before any memory is taken for it.
  static constexpr long long kMaxPixels = 100'000'000;
  // The most pixels of a picture painted in bands, which is never in
  // memory as a whole: the time it takes to paint and encode is the limit
  // (about two and a half seconds of processor time for every hundred
  // million pixels of a tall chart).
  static constexpr long long kMaxBandPixels = 1'000'000'000;
  // The most rows of any picture painted: the drawing library holds
  // coordinates in 24 bits and a fraction, so a shape reaching further than
  // 2^23 pixels from the painted rows (a chart's background, a grid line
  // over its whole height) would come out wrong.
  static constexpr long long kMaxRows = 8'000'000;

  explicit BmpPainter(VectorQueue& queue) : m_queue(queue) {}
  virtual ~BmpPainter() = default;

  // A white 32-bit bitmap of the part (inches; an empty part means the
  // whole drawing) with the part's top-left at its corner. 1; kTooBig with
  // bitmap null when it would have more than kMaxPixels pixels or
  // kMaxRows rows, or be wider than Bitmap::kMaxSide (a taller one is
  // painted through views of its rows and has no surface of its own); -1
  // with bitmap null when it cannot be made.
  int draw(std::unique_ptr<kvn::gdi::Bitmap>& bitmap, const CTRect<double>& part);
  // Receives a band of the picture: the bitmap's rows [0, rows) hold the
  // picture's rows [top, top + rows) (it may have more rows, holding
  // anything); false stops the painting.
  using BandReceiver = std::function<bool(const kvn::gdi::Bitmap& band, int top, int rows)>;
  // The picture draw() makes, painted in horizontal bands of at most
  // bandRows rows (top to bottom, into memory for one band), each handed
  // to take as soon as it is painted: a tall picture never takes the
  // memory of the whole, and may have up to kMaxBandPixels pixels and
  // kMaxRows rows. Pixel for pixel the same as draw(): from the first
  // band that meets a fill whose pixels depend on the painted area (a path
  // gradient, an image fill) on, the bands come from the whole picture;
  // when the picture is too large to be painted whole, such fills are
  // painted over each band's own rows. 1; kTooBig or -1 as draw(); 0 when
  // the receiver stopped the painting. With threads above 1, bands are
  // painted by that many threads at once (each into memory for a few bands
  // of its own) and still handed to take in order, on the calling thread;
  // the pixels are the same for any number of threads. Nobody may change
  // the queue meanwhile.
  int drawBands(const CTRect<double>& part, int bandRows, const BandReceiver& take, int threads = 1);
  // The painting threads worth starting on this machine for a picture of
  // this many pixels painted in bands of bandRows rows (1 for small ones).
  static int BandThreadsFor(long long width, long long height, int bandRows);
  // The size in pixels of the picture of the part (as for draw); false
  // when it has no pixels.
  bool pictureSize(const CTRect<double>& part, long long& width, long long& height) const;
  // Paints the drawing, at most maxWidth × maxHeight inches of it, into the
  // caller's bitmap of the thumbnail size: scaled to fit and centred, or at
  // natural size when the zoom (or, for zoom 0, the fitting scale) is 1.
  bool drawThumbnail(kvn::gdi::Bitmap& bitmap, CSize size, double maxWidth, double maxHeight, float zoom);

 private:
  // The part in pixels (as for draw); false when it has no pixels.
  bool pictureRect(const CTRect<double>& part, CRect& rect) const;
  // 1 when a w × h picture can be painted whole, else kTooBig.
  static int wholeSizeCheck(long long w, long long h);
  // The whole picture of rect (pixels); null when it cannot be made.
  std::unique_ptr<kvn::gdi::Bitmap> paintWhole(const CRect& rect);
  // drawBands for a w × h picture of rect (pixels) with bands of
  // rowsPerBand rows on two or more threads; paintRest(top) paints and
  // hands out the bands from the row top on, on this thread alone, once a
  // band met an area-dependent fill. kNoBandThreads, before anything was
  // handed out, when no thread could be started.
  static constexpr int kNoBandThreads = -2;
  int drawBandsOnThreads(const CRect& rect, int w, int h, int rowsPerBand, int threads, const BandReceiver& take,
                         const std::function<int(int)>& paintRest);

  VectorQueue& m_queue;
};

}  // namespace Penrune
