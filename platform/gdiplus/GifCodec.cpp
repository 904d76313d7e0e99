/*
 * Converts between GIF bytes and bitmaps through giflib, which reads and writes memory here by way
 * of two callbacks. Decoding walks the records to the first picture, turns its colours into a
 * 256-entry lookup table and copies its rows onto a bitmap the size of the screen. Encoding loads
 * the bitmap as RGBA, reduces it to palette indexes and collects the file in a private buffer.
 * Reader and Writer reach the callbacks through UserData, so each must stay in place until its
 * giflib handle is closed.
 */
#include "platform/gdiplus/GifCodec.h"

#include <gif_lib.h>

#include <algorithm>
#include <cstring>

#include "platform/gdiplus/ColorQuantizer.h"

namespace kvn::gdi {

namespace {

struct Reader {
  const std::uint8_t* data;
  std::size_t size;
  // Never exceeds size, so the subtraction in readBytes cannot wrap.
  std::size_t pos;
};

// A request past the end gets only the bytes that remain; the short count is how giflib learns
// that the data ran out.
int readBytes(GifFileType* gif, GifByteType* out, int n) {
  auto* r = static_cast<Reader*>(gif->UserData);
  if (n <= 0) return 0;
  const std::size_t take = std::min<std::size_t>(std::size_t(n), r->size - r->pos);
  std::memcpy(out, r->data + r->pos, take);
  r->pos += take;
  return int(take);
}

// Closes the decoder on every way out.
struct DecoderHandle {
  GifFileType* gif = nullptr;
  ~DecoderHandle() {
    int err = 0;
    if (gif) DGifCloseFile(gif, &err);
  }
};

struct Frame {
  int left = 0, top = 0, width = 0, height = 0;
  bool interlaced = false;
  // Borrowed from the decoder, so usable only while that is open.
  const ColorMapObject* colors = nullptr;
  // Palette index, or -1 for none.
  int transparent = -1;
};

// Reads records up to the first picture's descriptor, noting the
// transparent colour of the graphic control block before it.
bool findFirstFrame(GifFileType* gif, Frame& frame) {
  for (;;) {
    GifRecordType type;
    if (DGifGetRecordType(gif, &type) == GIF_ERROR) return false;
    if (type == TERMINATE_RECORD_TYPE) return false;
    if (type == EXTENSION_RECORD_TYPE) {
      int code = 0;
      GifByteType* block = nullptr;
      if (DGifGetExtension(gif, &code, &block) == GIF_ERROR) return false;
      // The block starts with its length byte, and a graphic control block holds 4 bytes. If
      // several precede the picture, the last one read decides.
      if (code == GRAPHICS_EXT_FUNC_CODE && block && block[0] == 4) {
        GraphicsControlBlock gcb;
        if (DGifExtensionToGCB(4, block + 1, &gcb) == GIF_OK) frame.transparent = gcb.TransparentColor;
      }
      // The remaining sub-blocks must be consumed, or the next record type would be read from the
      // middle of the extension.
      while (block)
        if (DGifGetExtensionNext(gif, &block) == GIF_ERROR) return false;
      continue;
    }
    if (type != IMAGE_DESC_RECORD_TYPE) return false;
    if (DGifGetImageDesc(gif) == GIF_ERROR) return false;
    const GifImageDesc& d = gif->Image;
    frame.left = d.Left, frame.top = d.Top, frame.width = d.Width, frame.height = d.Height;
    frame.interlaced = d.Interlace;
    // The picture's own colour table takes precedence over the file's shared one.
    frame.colors = d.ColorMap ? d.ColorMap : gif->SColorMap;
    return frame.colors && frame.colors->Colors && frame.colors->ColorCount > 0 && frame.width > 0 && frame.height > 0;
  }
}

struct Writer {
  std::vector<std::uint8_t>* out;
  bool failed;
};

// An exception must not unwind through giflib's C frames, so running out of memory becomes a short
// write and a flag.
int writeBytes(GifFileType* gif, const GifByteType* data, int n) {
  auto* w = static_cast<Writer*>(gif->UserData);
  if (n <= 0) return 0;
  try {
    w->out->insert(w->out->end(), data, data + n);
  } catch (const std::bad_alloc&) {
    w->failed = true;
    return 0;
  }
  return n;
}

}  // namespace

std::unique_ptr<Bitmap> DecodeGif(const std::uint8_t* data, std::size_t size, const ImageLimits& limits,
                                  ImageError* error) {
  ImageError local = ImageError::None;
  ImageError& err = error ? *error : local;
  // Set in advance so that the early returns below report it without further code.
  err = ImageError::Malformed;
  Reader reader{data, size, 0};
  DecoderHandle h;
  int openError = 0;
  h.gif = DGifOpen(&reader, readBytes, &openError);
  if (!h.gif) return nullptr;
  Frame frame;
  if (!findFirstFrame(h.gif, frame)) return nullptr;
  // The picture is the logical screen; a screen of no size takes the
  // frame's extent.
  std::uint64_t width = std::uint64_t(h.gif->SWidth), height = std::uint64_t(h.gif->SHeight);
  // One zero side replaces both: a frame 10 wide at left 3 gives a width of 13.
  if (width == 0 || height == 0)
    width = std::uint64_t(frame.left) + std::uint64_t(frame.width),
    height = std::uint64_t(frame.top) + std::uint64_t(frame.height);
  // A frame may be larger than the screen, and its hidden rows are still decoded, so its own area
  // is limited too.
  if (std::uint64_t(frame.width) * std::uint64_t(frame.height) > limits.maxPixels) {
    err = ImageError::TooLarge;
    return nullptr;
  }
  const bool covers =
      frame.left == 0 && frame.top == 0 && std::uint64_t(frame.width) >= width && std::uint64_t(frame.height) >= height;
  // A frame that leaves part of the screen bare needs alpha even without a transparent colour, as
  // those pixels are never written below.
  const bool alpha = frame.transparent >= 0 || !covers;
  auto bmp = detail::NewDecodeTarget(width, height, alpha, limits, &err);
  if (!bmp) return nullptr;
  // NewDecodeTarget was handed err, so it is set again for a row that fails to decode.
  err = ImageError::Malformed;

  std::vector<GifPixelType> line(std::size_t(frame.width));
  std::vector<std::uint32_t> lut(256, 0);  // index -> pixel value, 0 transparent
  // An index beyond the colour table becomes opaque black: with 16 colours, index 200 gives
  // 0xFF000000.
  for (int i = 0; i < 256; ++i) {
    if (i == frame.transparent) continue;
    std::uint32_t v = 0xFF000000u;
    if (i < frame.colors->ColorCount) {
      const GifColorType& c = frame.colors->Colors[i];
      v |= (std::uint32_t(c.Red) << 16) | (std::uint32_t(c.Green) << 8) | c.Blue;
    }
    lut[std::size_t(i)] = v;
  }
  // Row order of an interlaced picture: four passes.
  static const int kStart[4] = {0, 4, 2, 1}, kStep[4] = {8, 8, 4, 2};
  const int passes = frame.interlaced ? 4 : 1;
  std::uint8_t* bits = bmp->Bits();
  const std::size_t stride = std::size_t(bmp->Stride());
  // For an interlaced height of 10 the rows arrive as 0, 8, then 4, then 2, 6, then 1, 3, 5, 7, 9.
  for (int pass = 0; pass < passes; ++pass) {
    const int start = frame.interlaced ? kStart[pass] : 0, step = frame.interlaced ? kStep[pass] : 1;
    for (int row = start; row < frame.height; row += step) {
      if (DGifGetLine(h.gif, line.data(), frame.width) == GIF_ERROR) return nullptr;
      const std::int64_t y = std::int64_t(frame.top) + row;
      // Skipped only after being read, since rows come in stream order and a later pass can return
      // to visible ones.
      if (y >= std::int64_t(height)) continue;
      std::uint8_t* out = bits + std::size_t(y) * stride;
      for (int x = 0; x < frame.width; ++x) {
        const std::int64_t px = std::int64_t(frame.left) + x;
        if (px >= std::int64_t(width)) break;
        std::memcpy(out + std::size_t(px) * 4, &lut[line[std::size_t(x)]], 4);
      }
    }
  }
  bmp->MarkDirty();
  err = ImageError::None;
  return bmp;
}

// Appends to out only after the whole file has been encoded; on a false return out is unchanged.
bool EncodeGif(const Bitmap& bitmap, const EncoderParameters&, std::vector<std::uint8_t>& out) {
  if (bitmap.GetLastStatus() != Status::Ok || !bitmap.Bits()) return false;
  const int w = bitmap.GetWidth(), h = bitmap.GetHeight();
  // GIF stores its dimensions in 16 bits.
  if (w > 65535 || h > 65535) return false;
  std::vector<std::uint8_t> rgba, indexes;
  try {
    rgba.resize(std::size_t(w) * std::size_t(h) * 4);
    indexes.resize(std::size_t(w) * std::size_t(h));
  } catch (const std::bad_alloc&) {
    return false;
  }
  bool transparent = false;
  for (int y = 0; y < h; ++y) detail::LoadRgbaRow(bitmap, y, rgba.data() + std::size_t(y) * std::size_t(w) * 4);
  const std::size_t n = std::size_t(w) * std::size_t(h);
  // Alpha 127 counts as transparent, 128 as opaque. This must be known before the quantizer is
  // made, because transparency takes one of the 256 entries.
  for (std::size_t i = 0; i < n; ++i) transparent = transparent || rgba[i * 4 + 3] < 128;

  ColorQuantizer quantizer(transparent ? 255 : 256);
  const auto rgbAt = [&](std::size_t i) {
    return (std::uint32_t(rgba[i * 4]) << 16) | (std::uint32_t(rgba[i * 4 + 1]) << 8) | rgba[i * 4 + 2];
  };
  for (std::size_t i = 0; i < n; ++i)
    if (rgba[i * 4 + 3] >= 128) quantizer.Add(rgbAt(i));
  quantizer.Build();
  const int used = int(quantizer.Palette().size());
  // The entry just after the real colours; with 255 of them it is index 255, which still fits a
  // byte.
  const int transparentIndex = transparent ? used : -1;
  for (std::size_t i = 0; i < n; ++i)
    indexes[i] = rgba[i * 4 + 3] < 128 ? std::uint8_t(transparentIndex) : quantizer.Map(rgbAt(i));

  // The colour table's size is a power of two, at least 2.
  int bits = 1;
  while ((1 << bits) < used + (transparent ? 1 : 0)) ++bits;
  // Five colours plus transparency need 6 entries, so bits is 3 and the table has 8, the unused
  // ones black.
  std::vector<GifColorType> table(std::size_t(1) << bits, GifColorType{0, 0, 0});
  for (int i = 0; i < used; ++i) {
    const std::uint32_t c = quantizer.Palette()[std::size_t(i)];
    table[std::size_t(i)] = GifColorType{GifByteType(c >> 16), GifByteType(c >> 8), GifByteType(c)};
  }
  ColorMapObject* map = GifMakeMapObject(1 << bits, table.data());
  if (!map) return false;

  std::vector<std::uint8_t> encoded;
  Writer writer{&encoded, false};
  int openError = 0;
  GifFileType* gif = EGifOpen(&writer, writeBytes, &openError);
  bool ok = gif != nullptr;
  if (ok) {
    // Transparency needs the GIF89 extension, and the version goes out with the screen descriptor,
    // so it is chosen first.
    EGifSetGifVersion(gif, transparent);
    ok = EGifPutScreenDesc(gif, w, h, bits, 0, map) == GIF_OK;
    if (ok && transparent) {
      GraphicsControlBlock gcb{};
      gcb.DisposalMode = DISPOSAL_UNSPECIFIED;
      gcb.UserInputFlag = false;
      gcb.DelayTime = 0;
      gcb.TransparentColor = transparentIndex;
      GifByteType block[4];
      const std::size_t len = EGifGCBToExtension(&gcb, block);
      // The control block applies to the picture that follows it, so it precedes the image
      // descriptor.
      ok = EGifPutExtension(gif, GRAPHICS_EXT_FUNC_CODE, int(len), block) == GIF_OK;
    }
    ok = ok && EGifPutImageDesc(gif, 0, 0, w, h, false, nullptr) == GIF_OK;
    for (int y = 0; ok && y < h; ++y)
      ok = EGifPutLine(gif, indexes.data() + std::size_t(y) * std::size_t(w), w) == GIF_OK;
    int closeError = 0;
    // Closing stands first in the expression so that it runs even after an earlier step failed.
    ok = EGifCloseFile(gif, &closeError) == GIF_OK && ok;
  }
  GifFreeMapObject(map);
  // The flag also catches a failed append that giflib did not report.
  if (!ok || writer.failed) return false;
  out.insert(out.end(), encoded.begin(), encoded.end());
  return true;
}

}  // namespace kvn::gdi
