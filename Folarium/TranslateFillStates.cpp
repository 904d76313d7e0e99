// Image fills, tiled image fills and linear gradients. Pictures are placed
// as the canvas places them: into the bounding box of the path (never
// smaller than the picture's own size, keeping its shape when asked), under
// the clip the pre-pass put before them.
#include <algorithm>
#include <cmath>
#include <stdexcept>

#include "Folarium/TranslatorStates.h"
#include "Folarium/WriterCommands.h"
#include "Penrune/ColorCommands.h"
#include "Penrune/ConvertPix.h"
#include "Penrune/GradientFills.h"
#include "Penrune/ImageFill.h"
#include "Penrune/TileInfo.h"

namespace Folarium {

using namespace Penrune;

namespace {

struct Rows {
  std::vector<std::uint8_t> colour, alpha;
  bool hasAlpha = false;
};

// The picture's samples: RGB rows, and alpha rows when it has alpha.
Rows readRows(const kvn::gdi::Bitmap& bmp, bool wantAlpha) {
  Rows r;
  const int w = bmp.GetWidth(), h = bmp.GetHeight();
  r.colour.resize(std::size_t(w) * std::size_t(h) * 3);
  if (wantAlpha) r.alpha.resize(std::size_t(w) * std::size_t(h));
  std::size_t k = 0, a = 0;
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      const kvn::gdi::Color c = bmp.GetPixel(x, y);
      r.colour[k++] = c.GetR();
      r.colour[k++] = c.GetG();
      r.colour[k++] = c.GetB();
      if (wantAlpha) {
        r.alpha[a++] = c.GetA();
        r.hasAlpha |= c.GetA() != 255;
      }
    }
  return r;
}

std::vector<std::uint8_t> greyRows(const kvn::gdi::Bitmap& bmp) {
  std::vector<std::uint8_t> out(std::size_t(bmp.GetWidth()) * std::size_t(bmp.GetHeight()));
  std::size_t k = 0;
  for (int y = 0; y < bmp.GetHeight(); ++y)
    for (int x = 0; x < bmp.GetWidth(); ++x) out[k++] = bmp.GetPixel(x, y).GetR();
  return out;
}

std::int32_t addPicture(PdfDocument& doc, const kvn::gdi::Bitmap& bmp, const std::vector<std::uint8_t>* mask,
                        int maskW, int maskH) {
  static const int kRGB[1] = {kDeviceRGB};
  static const float kDecode[6] = {0, 1, 0, 1, 0, 1};
  Rows rows = readRows(bmp, mask == nullptr && bmp.GetPixelFormat() == kvn::gdi::PixelFormat::ARGB32);
  const std::vector<std::uint8_t>* alpha = mask;
  if (!alpha && rows.hasAlpha) {
    alpha = &rows.alpha;
    maskW = bmp.GetWidth(), maskH = bmp.GetHeight();
  }
  return doc.addImage(rows.colour, bmp.GetHeight(), bmp.GetWidth() * 3, 3, kRGB, 1, 8, kDecode, 6, alpha, maskH, maskW);
}

// The box a picture is painted into (inches): the path's bounds, or the
// picture's size from their corner when the bounds are smaller; kept in
// shape and centred when asked.
bool targetBox(const TranslationState& s, ImageFill& fill, const kvn::gdi::Bitmap& bmp, CTRect<double>& out) {
  CTRect<double> box;
  if (!pathBounds(s, box)) return false;
  const CTSize<double>& size = fill.getSize();
  out = box;
  if (box.right - box.left < size.cx || box.bottom - box.top < size.cy)
    out = CTRect<double>(box.left, box.top, box.left + size.cx, box.top + size.cy);
  if (fill.keepsAspect() && out.right > out.left && out.bottom > out.top) {
    const double iw = bmp.GetWidth(), ih = bmp.GetHeight();
    const double k = std::min((out.right - out.left) / iw, (out.bottom - out.top) / ih);
    const double l = out.left + ((out.right - out.left) - iw * k) / 2;
    const double t = out.top + ((out.bottom - out.top) - ih * k) / 2;
    out = CTRect<double>(l, t, l + iw * k, t + ih * k);
  }
  return out.right > out.left && out.bottom > out.top;
}

// The last two colours in force below the gradient's own level: from the
// nearest level that holds any (a clip may have carried them outward).
bool gradientColours(const TranslationState& s, const VectorColorCommand*& start, const VectorColorCommand*& end) {
  if (s.colourStacks.empty()) throw std::range_error("No stacks to get color from");
  for (std::size_t i = s.colourStacks.size() - 1; i-- > 0;) {
    const auto& stack = s.colourStacks[i];
    if (stack.empty()) continue;
    end = stack.back();
    start = stack.size() >= 2 ? stack[stack.size() - 2] : end;
    return true;
  }
  return false;
}

}  // namespace

void TranslateImageFillState::handle(VectorCommand* c) {
  auto* fill = dynamic_cast<ImageFill*>(c);
  if (!fill) throw std::runtime_error("Cannot process non-ImageFill commands");
  const kvn::gdi::Bitmap* bmp = fill->getLoadedImage();
  if (!bmp || bmp->GetWidth() <= 0 || bmp->GetHeight() <= 0) return;  // the canvas paints nothing either
  CTRect<double> box;
  if (!targetBox(state(), *fill, *bmp, box)) return;
  std::vector<std::uint8_t> mask;
  int mw = 0, mh = 0;
  if (const AlphaMask* pending = state().pendingMask)
    if (const kvn::gdi::Bitmap* m = pending->image()) {
      mask = greyRows(*m);
      mw = m->GetWidth(), mh = m->GetHeight();
    }
  const std::int32_t id = addPicture(doc(), *bmp, mask.empty() ? nullptr : &mask, mw, mh);
  doc().saveState();
  doc().concat(float((box.right - box.left) * 72), 0, 0, float((box.bottom - box.top) * 72), translator_.pdfX(box.left),
               translator_.pdfY(box.bottom));
  doc().drawImage(id);
  doc().restoreState();
}

void TranslateTiledImageFillState::handle(VectorCommand* c) {
  auto* fill = dynamic_cast<TiledImageFill*>(c);
  if (!fill) throw std::runtime_error("Can't process non-TiledImageFill commands");
  TranslationState& s = state();
  // Until the pattern is set, the fill that follows a tiled fill must not
  // paint the path in the colour in force.
  s.fillWithoutPattern = fill->isTiledHorizontally() || fill->isTiledVertically();
  const kvn::gdi::Bitmap* bmp = fill->getLoadedImage();
  if (!bmp || bmp->GetWidth() <= 0 || bmp->GetHeight() <= 0) return;
  if (!fill->isTiledHorizontally() && !fill->isTiledVertically()) {
    CTRect<double> box;
    if (!targetBox(s, *fill, *bmp, box)) return;
    const std::int32_t id = addPicture(doc(), *bmp, nullptr, 0, 0);
    doc().saveState();
    doc().concat(float((box.right - box.left) * 72), 0, 0, float((box.bottom - box.top) * 72),
                 translator_.pdfX(box.left), translator_.pdfY(box.bottom));
    doc().drawImage(id);
    doc().restoreState();
    return;
  }
  CTRect<double> box;
  if (!pathBounds(s, box)) return;
  // The tile is the fill's rectangle (scaled as the fill was), laid out
  // over the box as the canvas lays it out, from the box's top-left corner.
  const CTRect<double>& rect = fill->rect();
  const CRect tile = ConvertPix::InchToPix(rect);
  Penrune::TileInfo info(tile.Width() * fill->tileScaleX(), tile.Height() * fill->tileScaleY(),
                         fill->isTiledHorizontally(), fill->isTiledVertically());
  info.layout(ConvertPix::InchToPix(box.right - box.left, AXIS_X), ConvertPix::InchToPix(box.bottom - box.top, AXIS_Y));
  // A pattern lies in the page's own space: its tiles take the scale the
  // content is drawn at.
  const double tw = ConvertPix::PixToPoint(info.cellWidth(), AXIS_X) * translator_.pageScale();
  const double th = ConvertPix::PixToPoint(info.cellHeight(), AXIS_Y) * translator_.pageScale();
  if (!(tw >= 1) || !(th >= 1) || !std::isfinite(tw) || !std::isfinite(th)) return;
  const std::int32_t id = addPicture(doc(), *bmp, nullptr, 0, 0);
  const std::int32_t pattern = doc().addTilingPattern(float(tw), float(th), translator_.pageX(box.left),
                                                      translator_.pageY(box.top), float(tw), float(th), id);
  doc().setColorSpace(kPattern);
  doc().setPattern(pattern);
  s.fillWithoutPattern = false;
}

void TranslateLinearGradientFillState::handle(VectorCommand* c) {
  auto* g = dynamic_cast<LinearGradientFill*>(c);
  if (!g) throw std::runtime_error("Cannot translate non-LinearGradientFill commands");
  const VectorColorCommand* start = nullptr;
  const VectorColorCommand* end = nullptr;
  if (!gradientColours(state(), start, end)) throw std::range_error("No colors pushed");
  const auto ch = [](double v) { return std::isfinite(v) ? float(std::clamp(v, 0.0, 1.0)) : 0.0f; };
  const float c0[3] = {ch(start->getRed()), ch(start->getGreen()), ch(start->getBlue())};
  const float c1[3] = {ch(end->getRed()), ch(end->getGreen()), ch(end->getBlue())};
  std::int32_t function = doc().addExponentialFunction(0, 1, 1, c0, 3, c1, 3);
  CTRect<double> box;
  if (!pathBounds(state(), box)) throw std::range_error("There is no path to  get values from");
  const CTPoint<double> a(box.left + g->getStartPoint().x, box.top + g->getStartPoint().y);
  const CTPoint<double> b(box.left + g->getEndPoint().x, box.top + g->getEndPoint().y);
  // The gradient mirrors beyond its ends: the axis is stretched over every
  // whole step the box reaches, and the function runs back and forth.
  const double dx = b.x - a.x, dy = b.y - a.y, len2 = dx * dx + dy * dy;
  double t0 = 0, t1 = 1;
  if (len2 > 1e-12 && std::isfinite(len2)) {
    double lo = 0, hi = 1;
    for (const CTPoint<double>& p : {CTPoint<double>(box.left, box.top), CTPoint<double>(box.right, box.top),
                                     CTPoint<double>(box.left, box.bottom), CTPoint<double>(box.right, box.bottom)}) {
      const double t = ((p.x - a.x) * dx + (p.y - a.y) * dy) / len2;
      lo = std::min(lo, t), hi = std::max(hi, t);
    }
    // Steps beyond a few hundred are too fine to see.
    t0 = std::max(-256.0, std::floor(lo));
    t1 = std::min(256.0, std::ceil(hi));
    if (t0 != 0 || t1 != 1) function = doc().addMirroredFunction(function, std::int32_t(t0), std::int32_t(t1));
  }
  static const int kRGB[1] = {kDeviceRGB};
  // A pattern lies in the page's own space, whatever the content's matrix.
  const std::int32_t shading = doc().addAxialShading(
      kRGB, 1, &function, 1, translator_.pageX(a.x + t0 * dx), translator_.pageY(a.y + t0 * dy),
      translator_.pageX(a.x + t1 * dx), translator_.pageY(a.y + t1 * dy), float(t0), float(t1));
  const std::int32_t pattern = doc().addShadingPattern(shading);
  doc().setColorSpace(kPattern);
  doc().setPattern(pattern);
}

}  // namespace Folarium
