/*
 * Paints a raster image into the box of the canvas's path, once or as tiles, and turns the fill's
 * settings to and from text. The image has two forms: encoded bytes in m_stream and the decoded
 * bitmap in m_image, which loadImage makes from the bytes when a paint or a caller first needs it.
 * applyToCanvas leads to paintOnce or to the tile loop, and both draw through a VBitmap between
 * the canvas's clip and unclip. Reading from text replaces the settings and drops both forms, so
 * an image has to be supplied after paramsFromStr, not before.
 */
#include "Penrune/ImageFill.h"

#include <cmath>

#include "Penrune/BandPlayback.h"
#include "Penrune/ConvertPix.h"
#include "Penrune/TileInfo.h"
#include "Penrune/VBitmap.h"
#include "Penrune/VectorCanvas.h"

namespace Penrune {

using kvn::gdi::Bitmap;

namespace {

// Answers 0 when read, 5 when the key is missing and 3 when its value cannot be converted;
// paramsFromStr adds 1 for too many pairs and 4 for too few.
int readBool(const ParamMap& params, const char* key, bool& out) {
  const auto it = params.find(key);
  if (it == params.end()) return 5;
  return ParamTuple::extractValue(it->second.value, &out) == 0 ? 0 : 3;
}

// Uses the codes of readBool, so readCommon can pass on either result unchanged.
int readNumber(const ParamMap& params, const char* key, double& out) {
  const auto it = params.find(key);
  if (it == params.end()) return 5;
  return ParamTuple::extractValue(it->second.value, &out) == 0 ? 0 : 3;
}

}  // namespace

// ---- ImageFill ----

ImageFill::ImageFill(const void* bytes, std::size_t length, const CTRect<double>& rect, const CTSize<double>& size,
                     bool keepAspect)
    : m_rect(rect), m_size(size), m_keepAspect(keepAspect) {
  // The result is not needed here: without a stream, loadImage answers false and painting gives
  // -1.
  create_image_stream(bytes, length);
}

ImageFill::ImageFill(const Bitmap& bitmap, const CTRect<double>& rect, const CTSize<double>& size, bool keepAspect)
    : m_rect(rect), m_size(size), m_keepAspect(keepAspect) {
  // No stream stands behind this copy, so once unloadImage drops it there is nothing to decode it
  // from again.
  m_image = bitmap.Clone();
  m_loaded = m_image != nullptr;
}

ImageFill::~ImageFill() {
  unloadImage();
  free_image_stream();
}

// The old stream and bitmap go before the arguments are checked, so a call with null or zero
// length also leaves the fill without an image.
bool ImageFill::create_image_stream(const void* bytes, std::size_t length) {
  free_image_stream();
  unloadImage();
  if (!bytes || length == 0) return false;
  m_stream = kvn::gdi::MemoryStream::Copy(static_cast<const std::uint8_t*>(bytes), length);
  return m_stream != nullptr;
}

void ImageFill::free_image_stream() { m_stream.reset(); }

// A bitmap already held wins over the stream. After a failed decode the stream is kept, so the
// next call tries again.
bool ImageFill::loadImage() {
  if (m_image) return m_loaded = true;
  if (m_stream) {
    // An earlier decode may have left the read position further on, so decoding starts from the
    // beginning.
    m_stream->Seek(0, 0, nullptr);
    m_image = kvn::gdi::DecodeImage(*m_stream);
  }
  m_loaded = m_image != nullptr;
  return m_loaded;
}

// Drops only the decoded form; while m_stream is held, the next loadImage decodes it anew.
void ImageFill::unloadImage() {
  m_image.reset();
  m_loaded = false;
}

// The bitmap still belongs to the fill, and the pointer is good only until the image is dropped or
// replaced.
const Bitmap* ImageFill::getLoadedImage() { return loadImage() ? m_image.get() : nullptr; }

bool ImageFill::getRectangles(CRect& source, CRect& target) {
  if (!loadImage()) return false;
  source = CRect(0, 0, m_image->GetWidth(), m_image->GetHeight());
  target = ConvertPix::InchToPix(m_rect);
  return true;
}

void ImageFill::scale(double sx, double sy) {
  m_size.cx *= sx;
  m_size.cy *= sy;
}

// Takes over the decoded bitmap as well as the stream, so a copy of a loaded fill need not decode
// again.
void ImageFill::copy(const ImageFill& from) {
  m_whiteLevel = from.m_whiteLevel;
  m_rect = from.m_rect;
  m_size = from.m_size;
  m_stream = from.m_stream ? from.m_stream->Clone() : nullptr;
  m_image = from.m_image ? from.m_image->Clone() : nullptr;
  m_loaded = m_image != nullptr;
  m_bicubic = from.m_bicubic;
  m_keepAspect = from.m_keepAspect;
}

// Creates a plain ImageFill, so a derived class has to override this to keep its own type and
// fields.
VectorCommandPtr ImageFill::copy() const {
  auto fill = std::make_shared<ImageFill>();
  fill->copy(*this);
  return fill;
}

int ImageFill::applyToCanvas(VectorCanvas* canvas) {
  if (!canvas) return -1;
  // This check precedes any decoding, so a fill skipped here gives 0 even when it has no image.
  if (BandPlayback::NoteAreaDependentFill()) return 0;
  return paintOnce(canvas);
}

int ImageFill::paintOnce(VectorCanvas* canvas) {
  if (!loadImage()) return -1;
  kvn::gdi::DeviceContext* dc = canvas->m_pDC;
  const CRect box = canvas->getPathBounds();
  const CSize size = ConvertPix::InchToPix(m_size);
  CRect target = box;
  // One short side is enough to switch both sides to the image size: a box of 100 by 50 with a
  // size of 80 by 60 gives a target of 80 by 60.
  if (box.Width() < size.cx || box.Height() < size.cy)
    target = CRect(box.left, box.top, box.left + size.cx, box.top + size.cy);
  CRect visible = box;
  // An empty destination clip means no limit. These exits come before canvas->clip(), so they owe
  // no unclip.
  if (!canvas->dest_clip_rect().IsRectEmpty() && !visible.IntersectRect(box, canvas->dest_clip_rect())) return 0;
  if (visible.IsRectEmpty() || !dc) return 0;

  const bool direct = canvas->isPrintingDirect();
  VBitmap painter(m_image.get(), direct || m_bicubic);
  painter.set_white_level(m_whiteLevel);
  painter.set_high_print_quality(canvas->high_print_quailty());
  canvas->clip();
  // Fits the image inside the target and centres it. A 50 by 50 image in a 200 by 100 target at 0,
  // 0 gets s = min(4, 2) = 2 and left = (200 - 100) / 2 = 50, so it covers 50, 0 to 150, 100.
  if (m_keepAspect && target.Width() > 0 && target.Height() > 0) {
    const double iw = m_image->GetWidth(), ih = m_image->GetHeight();
    const double s = std::min(target.Width() / iw, target.Height() / ih);
    const LONG left = LONG(std::trunc((target.Width() - iw * s) / 2 + target.left));
    const LONG top = LONG(std::trunc((target.Height() - ih * s) / 2 + target.top));
    target = CRect(left, top, LONG(std::trunc(left + iw * s)), LONG(std::trunc(top + ih * s)));
  }
  const CRect source(0, 0, m_image->GetWidth(), m_image->GetHeight());
  // The target may reach past the box; visible, passed along with it, stays within the box.
  if (direct)
    painter.paintIndirectLowResources(dc, source, CRect(), target, visible);
  else
    painter.paint(dc, source, CRect(), target, visible);
  canvas->unclip();
  return 0;
}

// The keys must match those in readCommon. The white level is not written, which is why reading
// resets it.
void ImageFill::writeCommon(ParamList& out) const {
  writeNumberParams(out, {{"left", m_rect.left},
                          {"top", m_rect.top},
                          {"right", m_rect.right},
                          {"bottom", m_rect.bottom},
                          {"width", m_size.cx},
                          {"height", m_size.cy}});
  out.emplace_back("bicubic", ParamTuple::boolToStr(m_bicubic));
  out.emplace_back("maintain_aspect", ParamTuple::boolToStr(m_keepAspect));
}

void ImageFill::paramsAsStr(ParamList& out) const { writeCommon(out); }

// Stops at the first pair that fails and writes only to the caller's variables, so the fill itself
// stays unchanged.
int ImageFill::readCommon(const ParamMap& params, CTRect<double>& rect, CTSize<double>& size, bool& bicubic,
                          bool& keepAspect) const {
  for (auto [key, target] :
       {std::pair{"left", &rect.left}, std::pair{"top", &rect.top}, std::pair{"right", &rect.right},
        std::pair{"bottom", &rect.bottom}, std::pair{"width", &size.cx}, std::pair{"height", &size.cy}})
    if (const int r = readNumber(params, key, *target)) return r;
  if (const int r = readBool(params, "bicubic", bicubic)) return r;
  return readBool(params, "maintain_aspect", keepAspect);
}

int ImageFill::paramsFromStr(const ParamMap& params) {
  // Eight pairs and eight required keys leave no room for an unknown key: it would take the place
  // of a required one, and the read fails.
  if (params.size() > 8) return 1;
  if (params.size() < 8) return 4;
  CTRect<double> rect;
  CTSize<double> size;
  bool bicubic = false, keepAspect = false;
  if (const int r = readCommon(params, rect, size, bicubic, keepAspect)) return r;
  // The members change only after every pair has been read, so a failed read keeps the old
  // settings and image.
  m_rect = rect, m_size = size, m_bicubic = bicubic, m_keepAspect = keepAspect;
  m_whiteLevel = 0;
  unloadImage();
  free_image_stream();
  return 0;
}

// ---- TiledImageFill ----

TiledImageFill::TiledImageFill(const void* bytes, std::size_t length, const CTRect<double>& rect,
                               const CTSize<double>& size, bool tileHorizontally, bool tileVertically, bool keepAspect)
    : ImageFill(bytes, length, rect, size, keepAspect),
      m_tileVertically(tileVertically),
      m_tileHorizontally(tileHorizontally) {}

// The arguments come horizontal first but the members are declared vertical first; both are bool,
// so a swap would compile unnoticed.
TiledImageFill::TiledImageFill(const Bitmap& bitmap, const CTRect<double>& rect, const CTSize<double>& size,
                               bool tileHorizontally, bool tileVertically, bool keepAspect)
    : ImageFill(bitmap, rect, size, keepAspect),
      m_tileVertically(tileVertically),
      m_tileHorizontally(tileHorizontally) {}

TiledImageFill::~TiledImageFill() = default;

void TiledImageFill::copy(const ImageFill& from) {
  ImageFill::copy(from);
  // A source that is not tiled leaves the tile directions and scales as they were.
  if (const auto* tiled = dynamic_cast<const TiledImageFill*>(&from)) {
    m_tileVertically = tiled->m_tileVertically;
    m_tileHorizontally = tiled->m_tileHorizontally;
    m_tileScaleX = tiled->m_tileScaleX;
    m_tileScaleY = tiled->m_tileScaleY;
  }
}

VectorCommandPtr TiledImageFill::copy() const {
  auto fill = std::make_shared<TiledImageFill>();
  fill->copy(*this);
  return fill;
}

void TiledImageFill::scale(double sx, double sy) {
  ImageFill::scale(sx, sy);
  // The factors build up: scaling by 2 twice gives 4. The rectangle itself is left alone.
  m_tileScaleX *= sx;
  m_tileScaleY *= sy;
}

int TiledImageFill::applyToCanvas(VectorCanvas* canvas) {
  if (!canvas) return -1;
  if (BandPlayback::NoteAreaDependentFill()) return 0;
  // With no direction to repeat in, the image is painted once by the rules of the base class.
  if (!m_tileHorizontally && !m_tileVertically) return paintOnce(canvas);
  CRect source, tile;
  // This also loads the image, so m_image is set when the painter is made below.
  if (!getRectangles(source, tile)) return -1;
  const CRect box = canvas->getPathBounds();
  kvn::gdi::DeviceContext* dc = canvas->m_pDC;
  if (box.IsRectEmpty() || !dc) return 0;
  VBitmap painter(m_image.get(), false);
  painter.set_white_level(m_whiteLevel);
  painter.set_high_print_quality(canvas->high_print_quailty());
  // Only the rectangle's size counts, not its position: 96 pixels wide at a scale of 1.5 gives
  // tiles 144 wide.
  TileInfo info(tile.Width() * m_tileScaleX, tile.Height() * m_tileScaleY, m_tileHorizontally, m_tileVertically);
  info.layout(box.Width(), box.Height());
  const bool direct = canvas->isPrintingDirect();
  canvas->clip();
  TileIterator tiles(info, box);
  for (const RECT* t = tiles.first(); t; t = tiles.next()) {
    CRect shown;
    // Tiles wholly outside the box are skipped, and those crossing its edge are limited to the
    // shared part.
    if (!shown.IntersectRect(*t, box)) continue;
    if (direct)
      painter.paintIndirectLowResources(dc, source, CRect(), *t, shown);
    else
      painter.paint(dc, source, CRect(), *t, shown);
  }
  canvas->unclip();
  return 0;
}

void TiledImageFill::paramsAsStr(ParamList& out) const {
  writeCommon(out);
  out.emplace_back("tile_vertically", ParamTuple::boolToStr(m_tileVertically));
  out.emplace_back("tile_horizontally", ParamTuple::boolToStr(m_tileHorizontally));
}

int TiledImageFill::paramsFromStr(const ParamMap& params) {
  if (params.size() > 10) return 1;
  if (params.size() < 10) return 4;
  CTRect<double> rect;
  CTSize<double> size;
  bool bicubic = false, keepAspect = false, vertical = false, horizontal = false;
  if (const int r = readCommon(params, rect, size, bicubic, keepAspect)) return r;
  if (const int r = readBool(params, "tile_vertically", vertical)) return r;
  if (const int r = readBool(params, "tile_horizontally", horizontal)) return r;
  m_rect = rect, m_size = size, m_bicubic = bicubic, m_keepAspect = keepAspect;
  m_tileVertically = vertical, m_tileHorizontally = horizontal;
  m_whiteLevel = 0;
  // The text form carries no tile scale, so a fill read from it starts again at 1.
  m_tileScaleX = m_tileScaleY = 1.0;
  unloadImage();
  free_image_stream();
  return 0;
}

}  // namespace Penrune
