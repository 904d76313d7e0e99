/*
 * Fills the owner's current path with a gradient by drawing it into a bitmap and emitting that
 * bitmap as an image clipped to the path. The path, the colours and the gradient command are
 * copied into a private queue, which drawStack renders at screen resolution. The result goes out
 * between a push and a pop, with a grey mask ahead of the picture when a colour carries alpha. The
 * early exits come before anything is emitted, so a push is not left without its pop.
 */
#include <cmath>

#include "Folarium/PDFQueueStates.h"
#include "Folarium/WriterCommands.h"
#include "Penrune/CGdiPlus.h"
#include "Penrune/ColorCommands.h"
#include "Penrune/ConvertPix.h"
#include "Penrune/DrawStack.h"
#include "Penrune/PaintCommands.h"
#include "platform/gdiplus/Region.h"

namespace Folarium {

using namespace Penrune;
using kvn::gdi::Bitmap;
using kvn::gdi::PixelFormat;

int PDFRadialGradientFillState::process(const VectorCommandPtr& g) {
  if (!g) return 0;
  auto temp = std::make_shared<VectorQueue>(ROP_COPY, 1.0f);
  for (const auto& c : owner_.pathBuffer()) temp->insert(c->copy(), -1);
  const CTRect<double> b = temp->bounds();
  // The picture covers the path's box in whole screen pixels.
  CTRect<double> px;
  ConvertPix::InchToPix(b, px);
  // Non-finite values become 0 and the rest are held within 1e9 either way, so the cast to long is
  // defined and the widest difference, 2e9, still fits 32 bits.
  const auto whole = [](double v) { return std::isfinite(v) ? long(std::fmax(-1e9, std::fmin(1e9, v))) : 0L; };
  const CRect rect(whole(px.left), whole(px.top), whole(px.right + 0.5), whole(px.bottom + 0.5));
  const long w = rect.right - rect.left, h = rect.bottom - rect.top;
  if (w <= 0 || h <= 0 || w > Bitmap::kMaxSide || h > Bitmap::kMaxSide) return 0;

  const VectorCommandPtr& last = owner_.lastColour();
  const VectorCommandPtr& previous = owner_.previousColour();
  // dynamic_cast of a null pointer gives null, so a missing colour counts as opaque.
  const bool alpha = dynamic_cast<const SetARGB*>(last.get()) || dynamic_cast<const SetARGB*>(previous.get());
  if (previous) temp->insert(previous->copy(), -1);
  if (last) temp->insert(last->copy(), -1);
  // The gradient goes in last, so the path and both colours stand before it in the queue.
  temp->insert(g->copy(), -1);

  // With alpha the picture starts transparent and its alpha becomes the
  // soft mask; without, it starts in the last colour (what shows where the
  // gradient leaves the box uncovered).
  auto drawn = std::make_unique<Bitmap>(int(w), int(h), alpha ? PixelFormat::ARGB32 : PixelFormat::RGB32);
  if (drawn->GetLastStatus() != kvn::gdi::Status::Ok) return 0;
  kvn::gdi::Color fill(255, 255, 255);
  if (const auto* colour = last ? last->asColorCommand() : nullptr)
    fill = kvn::gdi::Color(ChannelByte(colour->getRed()), ChannelByte(colour->getGreen()), ChannelByte(colour->getBlue()));
  drawn->Clear(alpha ? kvn::gdi::Color(0, 0, 0, 0) : fill);
  {
    // The inner block ends the device context before GetPixel reads the bitmap below.
    std::unique_ptr<kvn::gdi::DeviceContext> dc = CGdiPlus::CreateBitmapDC(*drawn);
    if (!dc) return 0;
    dc->SetViewportOrg(0, 0);
    kvn::gdi::Region clip(kvn::gdi::RectF(0, 0, float(w), float(h)));
    dc->SelectClipRgn(&clip);
    drawStack(dc.get(), temp->bounds(), ConvertPix::PixToInch(rect), *temp);
  }

  // Placed from the rounded pixel box rather than the path's bounds, so rounding does not stretch
  // the picture.
  const CTRect<double> placed = ConvertPix::PixToInch(rect);
  const CTSize<double> size(placed.right - placed.left, placed.bottom - placed.top);
  owner_.emit(PushCommand());
  owner_.flushPath();
  owner_.emit(std::make_shared<Clip>());
  if (alpha) {
    // The mask: the drawn alpha as grey levels.
    Bitmap mask(int(w), int(h), PixelFormat::RGB32);
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x) {
        // An alpha of 128 becomes the grey 128, 128, 128.
        const auto a = drawn->GetPixel(x, y).GetA();
        mask.SetPixel(x, y, kvn::gdi::Color(a, a, a));
      }
    owner_.emit(std::make_shared<SetARGB>(1, 0, 0, 0));
    owner_.emit(std::make_shared<AlphaMask>(mask, placed, size));
  }
  // The colour picture holds the drawn colours (opaque; the mask carries
  // the transparency).
  Bitmap colours(int(w), int(h), PixelFormat::RGB32);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      const kvn::gdi::Color c = drawn->GetPixel(x, y);
      colours.SetPixel(x, y, kvn::gdi::Color(c.GetR(), c.GetG(), c.GetB()));
    }
  owner_.emit(std::make_shared<ImageFill>(colours, placed, size, false));
  owner_.emit(PopCommand());
  return 0;
}

}  // namespace Folarium
