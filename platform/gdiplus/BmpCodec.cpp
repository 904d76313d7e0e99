/*
 * Converts BMP bytes into a Bitmap and a Bitmap back into BMP bytes. Decoding parses the headers
 * into one Header, which then steers the palette, the run-length expansion and the loop that turns
 * each file row into RGBA. The header and size checks come first because the row loop indexes
 * pixels, masks and palette without checks of its own. A failed decode returns null and sets the
 * error; encoding builds the whole file in a local buffer and touches the caller's vector only at
 * the end.
 */
#include "platform/gdiplus/BmpCodec.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>

namespace kvn::gdi {

namespace {

constexpr std::uint32_t kRgb = 0, kRle8 = 1, kRle4 = 2, kBitFields = 3, kAlphaBitFields = 6;
constexpr std::size_t kFileHeader = 14;

// BMP numbers are little-endian; assembling them byte by byte works at odd addresses and on any
// host byte order. The caller must have checked that the bytes exist.
std::uint16_t get16(const std::uint8_t* p) { return std::uint16_t(p[0] | (p[1] << 8)); }
std::uint32_t get32(const std::uint8_t* p) {
  return std::uint32_t(p[0]) | (std::uint32_t(p[1]) << 8) | (std::uint32_t(p[2]) << 16) | (std::uint32_t(p[3]) << 24);
}
// Writes only the low 16 bits of v, which is why put32 can pass the whole word first and the
// shifted one second.
void put16(std::vector<std::uint8_t>& out, std::uint32_t v) {
  out.push_back(std::uint8_t(v)), out.push_back(std::uint8_t(v >> 8));
}
void put32(std::vector<std::uint8_t>& out, std::uint32_t v) { put16(out, v), put16(out, v >> 16); }

// One channel described by a bit mask of the pixel word.
struct Channel {
  std::uint32_t mask = 0;
  int shift = 0;
  std::uint32_t max = 0;

  explicit Channel(std::uint32_t m = 0) : mask(m) {
    // A zero mask keeps max at 0, which makes the call operator answer 0 instead of dividing by
    // zero. Otherwise 0x03E0, for example, gives shift 5 and max 31.
    if (!m) return;
    shift = std::countr_zero(m);
    max = m >> shift;
  }
  std::uint8_t operator()(std::uint32_t px) const {
    if (!max) return 0;
    // Scales 0..max to 0..255, rounded to nearest: 16 of 31 becomes (16 * 255 + 15) / 31 = 132.
    // The arithmetic is 64-bit because a wide mask times 255 would overflow 32 bits.
    const std::uint64_t v = (px & mask) >> shift;
    return std::uint8_t((v * 255 + max / 2) / max);
  }
};

struct Header {
  std::int64_t width = 0, height = 0;
  bool topDown = false;
  int bits = 0;
  std::uint32_t compression = kRgb;
  std::uint32_t colorsUsed = 0;
  std::uint32_t pixelOffset = 0;
  std::size_t paletteOffset = 0;
  std::size_t paletteEntry = 4;
  Channel red, green, blue, alpha;
  double dpiX = 0, dpiY = 0;
};

bool readHeader(const std::uint8_t* d, std::size_t size, Header& h) {
  // The file header plus the four bytes that give the size of the next header; the subtraction two
  // checks below also relies on this minimum.
  if (size < kFileHeader + 4) return false;
  h.pixelOffset = get32(d + 10);
  const std::uint32_t hs = get32(d + 14);
  // From here on the hs bytes at p are known to be readable, so each later field needs only a test
  // of hs.
  if (hs < 12 || hs > size - kFileHeader) return false;
  const std::uint8_t* p = d + kFileHeader;
  if (hs == 12) {  // the oldest header: 16-bit sizes, 3-byte palette entries
    h.width = get16(p + 4), h.height = get16(p + 6), h.bits = get16(p + 10);
    h.paletteEntry = 3;
  } else {
    if (hs < 16) return false;
    h.width = std::int32_t(get32(p + 4));
    h.height = std::int32_t(get32(p + 8));
    h.bits = get16(p + 14);
    if (hs >= 20) h.compression = get32(p + 16);
    // OS/2 headers (16 and 64 bytes) number their compressions differently.
    if ((hs == 16 || hs == 64) && h.compression > kRle4) return false;
    if (hs >= 36) h.colorsUsed = get32(p + 32);
    if (hs >= 32) {
      // Pixels per metre to pixels per inch: 3780 becomes 96.012. Shorter headers leave both
      // values at 0, meaning no resolution is given.
      h.dpiX = std::int32_t(get32(p + 24)) * 0.0254;
      h.dpiY = std::int32_t(get32(p + 28)) * 0.0254;
    }
  }
  if (h.height < 0) {
    h.topDown = true;
    // Height is held in 64 bits, so even the lowest 32-bit value can be negated without overflow.
    h.height = -h.height;
  }
  if (h.width <= 0 || h.height <= 0) return false;
  h.paletteOffset = kFileHeader + hs;
  if (h.compression == kBitFields || h.compression == kAlphaBitFields) {
    if (h.bits != 16 && h.bits != 32) return false;
    const std::size_t n = h.compression == kAlphaBitFields ? 4 : 3;
    const std::uint8_t* masks = p + 40;
    // A header of 52 bytes holds three masks and one of 56 holds four. Otherwise only the 40-byte
    // header is accepted, with the masks right behind it, and the palette offset moves past them.
    if (hs < 40 + 4 * n) {  // masks follow the header
      if (hs != 40 || size < h.paletteOffset + 4 * n) return false;
      masks = d + h.paletteOffset;
      h.paletteOffset += 4 * n;
    }
    h.red = Channel(get32(masks)), h.green = Channel(get32(masks + 4)), h.blue = Channel(get32(masks + 8));
    // With three-mask compression a fourth mask is still present when the header reaches byte 56;
    // a 52-byte header has none, so alpha keeps its zero mask.
    if (n == 4 || hs >= 56) h.alpha = Channel(get32(masks + 12));
  } else if (h.bits == 16) {
    // Without masks, 16-bit pixels are 5-5-5 and the top bit is ignored; likewise the top byte of
    // 32-bit pixels below.
    h.red = Channel(0x7C00), h.green = Channel(0x03E0), h.blue = Channel(0x001F);
  } else if (h.bits == 32) {
    h.red = Channel(0xFF0000), h.green = Channel(0xFF00), h.blue = Channel(0xFF);
  }
  // decodeRle chooses between nibbles and bytes by the compression alone, so the bit depth has to
  // agree with it.
  if (h.compression == kRle8 && h.bits != 8) return false;
  if (h.compression == kRle4 && h.bits != 4) return false;
  if ((h.compression == kRle8 || h.compression == kRle4) && h.topDown) return false;
  if (h.compression != kRgb && h.compression != kRle8 && h.compression != kRle4 && h.compression != kBitFields &&
      h.compression != kAlphaBitFields)
    return false;
  switch (h.bits) {
    case 1:
    case 2:
    case 4:
    case 8:
    case 16:
    case 24:
    case 32:
      break;
    default:
      return false;
  }
  return true;
}

// Palette entries as pixel values (opaque); entries the file lacks are black.
bool readPalette(const std::uint8_t* d, std::size_t size, const Header& h, std::vector<std::uint32_t>& pal) {
  // All 256 entries exist whatever the file declares, so any index of up to 8 bits is a valid
  // subscript.
  pal.assign(256, 0xFF000000u);
  if (h.bits > 8) return true;
  // A count of 0 means the full table for the bit depth, such as 16 entries for 4 bits. The next
  // steps cut the count down to the entries that fit in the data.
  std::size_t count = h.colorsUsed ? std::min<std::uint32_t>(h.colorsUsed, 256) : (std::size_t(1) << h.bits);
  if (h.paletteOffset > size) return false;
  count = std::min(count, (size - h.paletteOffset) / h.paletteEntry);
  for (std::size_t i = 0; i < count; ++i) {
    const std::uint8_t* e = d + h.paletteOffset + i * h.paletteEntry;
    // Entries are stored blue, green, red; a fourth byte, where there is one, is ignored.
    pal[i] = 0xFF000000u | (std::uint32_t(e[2]) << 16) | (std::uint32_t(e[1]) << 8) | e[0];
  }
  return true;
}

// Run-length encoded pixels as palette indexes, bottom row first; pixels
// the runs skip stay 0.
bool decodeRle(const std::uint8_t* src, std::size_t n, const Header& h, std::vector<std::uint8_t>& idx) {
  const std::int64_t w = h.width, hgt = h.height;
  std::int64_t x = 0, y = 0;
  std::size_t i = 0;
  const bool four = h.compression == kRle4;
  // Pixels outside the picture are dropped, but x still advances, so a run that is too long cannot
  // spill into the next row.
  auto put = [&](std::uint8_t v) {
    if (x < w && y < hgt) idx[std::size_t(y * w + x)] = v;
    ++x;
  };
  // Data that ends without an end-of-picture code is accepted, and the remaining pixels stay 0.
  while (i + 1 < n && y < hgt) {
    const std::uint8_t count = src[i], value = src[i + 1];
    i += 2;
    if (count) {
      // In 4-bit data a run alternates the two nibbles, high one first: count 3 with value 0x3A
      // gives 3, 10, 3.
      for (int k = 0; k < count && x < w; ++k) put(four ? std::uint8_t(k & 1 ? value & 0x0F : value >> 4) : value);
      continue;
    }
    if (value == 0) {  // end of line
      x = 0, ++y;
    } else if (value == 1) {  // end of picture
      return true;
    } else if (value == 2) {  // move right and up
      if (i + 1 >= n) return false;
      // The move may leave the picture: put ignores columns past the edge, and the loop ends once
      // y reaches the height.
      x += src[i], y += src[i + 1];
      i += 2;
    } else {  // literal pixels, padded to a word
      // Five 4-bit pixels take 3 bytes and, with the pad byte, advance i by 4. Only the data bytes
      // must be present; a missing final pad byte just ends the loop.
      const std::size_t bytes = four ? (std::size_t(value) + 1) / 2 : value;
      if (i + bytes > n) return false;
      for (int k = 0; k < value; ++k) {
        const std::uint8_t b = src[i + (four ? std::size_t(k / 2) : std::size_t(k))];
        put(four ? std::uint8_t(k & 1 ? b & 0x0F : b >> 4) : b);
      }
      i += bytes + (bytes & 1);
    }
  }
  return true;
}

}  // namespace

std::unique_ptr<Bitmap> DecodeBmp(const std::uint8_t* data, std::size_t size, const ImageLimits& limits,
                                  ImageError* error) {
  ImageError local = ImageError::None;
  ImageError& err = error ? *error : local;
  // Malformed is the default for the early returns below; success is recorded only at the very
  // end.
  err = ImageError::Malformed;
  Header h;
  if (!data || !readHeader(data, size, h)) return nullptr;
  // Tested before the palette and the pixel data, so an oversized picture is reported as TooLarge
  // even when its data is cut short.
  if (std::uint64_t(h.width) > MaxDecodedSide(limits) || std::uint64_t(h.height) > MaxDecodedSide(limits)) {
    err = ImageError::TooLarge;
    return nullptr;
  }
  std::vector<std::uint32_t> pal;
  if (!readPalette(data, size, h, pal)) return nullptr;
  if (h.pixelOffset >= size) return nullptr;
  const std::uint8_t* pixels = data + h.pixelOffset;
  const std::size_t available = size - h.pixelOffset;
  // Rows are padded to 4 bytes: 5 pixels of 24 bits are 120 bits, giving (120 + 31) / 32 * 4 = 16
  // bytes.
  const std::uint64_t stride = ((std::uint64_t(h.width) * std::uint64_t(h.bits) + 31) / 32) * 4;
  const bool rle = h.compression == kRle8 || h.compression == kRle4;
  // Run-length data has no size that follows from the dimensions, so decodeRle checks its own
  // bounds instead.
  if (!rle && stride * std::uint64_t(h.height) > available) return nullptr;

  // With an alpha mask, the picture has transparency unless every alpha
  // value is 0 (writers that fill the mask but not the channel).
  bool alpha = false;
  // The scan stops at the first nonzero alpha. Masks are set only for 16 and 32 bits, so the two
  // reads below cover every case.
  if (h.alpha.mask && !rle && h.width * h.height <= std::int64_t(limits.maxPixels)) {
    for (std::int64_t y = 0; y < h.height && !alpha; ++y) {
      const std::uint8_t* row = pixels + std::size_t(std::uint64_t(y) * stride);
      for (std::int64_t x = 0; x < h.width && !alpha; ++x) {
        const std::uint32_t px = h.bits == 32 ? get32(row + x * 4) : get16(row + x * 2);
        alpha = h.alpha(px) != 0;
      }
    }
  }
  auto bmp = detail::NewDecodeTarget(std::uint64_t(h.width), std::uint64_t(h.height), alpha, limits, &err);
  if (!bmp) return nullptr;
  // NewDecodeTarget was handed err, so the default is set again for the return that follows a
  // run-length failure.
  err = ImageError::Malformed;
  if (h.dpiX > 0 && h.dpiY > 0) {
    const float dx = detail::PlausibleDpi(h.dpiX), dy = detail::PlausibleDpi(h.dpiY);
    if (dx > 0 && dy > 0) bmp->SetResolution(dx, dy);
  }

  const std::size_t w = std::size_t(h.width);
  std::vector<std::uint8_t> rgba(w * 4), indexes;
  if (rle) {
    // One byte per pixel, in file row order; the zero fill is what gives skipped pixels palette
    // entry 0.
    indexes.assign(w * std::size_t(h.height), 0);
    if (!decodeRle(pixels, available, h, indexes)) return nullptr;
  }
  for (std::int64_t fileRow = 0; fileRow < h.height; ++fileRow) {
    // In a bottom-up picture of height 10, file row 0 is bitmap row 9.
    const int y = int(h.topDown ? fileRow : h.height - 1 - fileRow);
    const std::uint8_t* row = rle ? nullptr : pixels + std::size_t(std::uint64_t(fileRow) * stride);
    for (std::size_t x = 0; x < w; ++x) {
      std::uint8_t* o = rgba.data() + x * 4;
      std::uint32_t v;
      if (rle || h.bits <= 8) {
        std::uint32_t index;
        if (rle) {
          index = indexes[std::size_t(fileRow) * w + x];
        } else {
          const std::size_t bit = x * std::size_t(h.bits);
          // The leftmost pixel sits in the highest bits. For 4 bits and x = 3, bit is 12, so byte
          // 1 is shifted by 8 - 4 - 4 = 0 and its low nibble is taken.
          index = (row[bit / 8] >> (8 - h.bits - bit % 8)) & ((1u << h.bits) - 1);
        }
        v = pal[index];
        o[3] = 255;
      } else if (h.bits == 24) {
        v = (std::uint32_t(row[x * 3 + 2]) << 16) | (std::uint32_t(row[x * 3 + 1]) << 8) | row[x * 3];
        o[3] = 255;
      } else {
        const std::uint32_t px = h.bits == 32 ? get32(row + x * 4) : get16(row + x * 2);
        v = (std::uint32_t(h.red(px)) << 16) | (std::uint32_t(h.green(px)) << 8) | h.blue(px);
        // When the scan found only zero alpha, the channel is ignored and the picture is opaque
        // rather than invisible.
        o[3] = alpha ? h.alpha(px) : 255;
      }
      o[0] = std::uint8_t(v >> 16), o[1] = std::uint8_t(v >> 8), o[2] = std::uint8_t(v);
    }
    detail::StoreRgbaRow(*bmp, y, rgba.data());
  }
  bmp->MarkDirty();
  err = ImageError::None;
  return bmp;
}

bool EncodeBmp(const Bitmap& bitmap, const EncoderParameters&, std::vector<std::uint8_t>& out) {
  if (bitmap.GetLastStatus() != Status::Ok || !bitmap.Bits()) return false;
  const bool alpha = detail::HasTransparency(bitmap);
  const std::uint64_t w = std::uint64_t(bitmap.GetWidth()), h = std::uint64_t(bitmap.GetHeight());
  // Rows of 24-bit pixels are rounded up to 4 bytes, so width 5 takes 16; 32-bit rows are
  // multiples of 4 already.
  const std::uint64_t stride = alpha ? w * 4 : (w * 3 + 3) / 4 * 4;
  const std::uint32_t headerSize = alpha ? 108 : 40;
  const std::uint64_t offset = kFileHeader + headerSize, total = offset + stride * h;
  // The file stores its total size in 32 bits, so anything larger cannot be written.
  if (total > 0xFFFFFFFFu) return false;
  std::vector<std::uint8_t> file;
  try {
    // Reserving the exact total up front confines allocation failure of the file buffer to this
    // point; the pushes below fit in it.
    file.reserve(std::size_t(total));
  } catch (const std::bad_alloc&) {
    return false;
  }
  // Dots per inch to pixels per metre, the reverse of the decoder's factor: 96 becomes 3780.
  const auto ppm = [](float dpi) { return std::uint32_t(std::lround(dpi / 0.0254)); };
  file.push_back('B'), file.push_back('M');
  put32(file, std::uint32_t(total));
  put32(file, 0);
  put32(file, std::uint32_t(offset));
  put32(file, headerSize);
  put32(file, std::uint32_t(w));
  put32(file, std::uint32_t(h));  // bottom-up
  put16(file, 1);
  put16(file, alpha ? 32 : 24);
  put32(file, alpha ? kBitFields : kRgb);
  put32(file, std::uint32_t(stride * h));
  put32(file, ppm(bitmap.GetHorizontalResolution()));
  put32(file, ppm(bitmap.GetVerticalResolution()));
  put32(file, 0);
  put32(file, 0);
  if (alpha) {
    // Masks, colour space and zeros add 16 + 4 + 48 = 68 bytes, which extends the 40-byte header
    // to the declared 108.
    put32(file, 0x00FF0000), put32(file, 0x0000FF00), put32(file, 0x000000FF), put32(file, 0xFF000000);
    put32(file, 0x73524742);                      // colour space: sRGB
    for (int i = 0; i < 12; ++i) put32(file, 0);  // end points and gammas
  }
  std::vector<std::uint8_t> rgba(std::size_t(w) * 4);
  for (std::uint64_t r = 0; r < h; ++r) {
    // A positive height means bottom-up, so the bitmap's last row is written first.
    detail::LoadRgbaRow(bitmap, int(h - 1 - r), rgba.data());
    const std::size_t start = file.size();
    for (std::size_t x = 0; x < w; ++x) {
      const std::uint8_t* p = rgba.data() + x * 4;
      file.push_back(p[2]), file.push_back(p[1]), file.push_back(p[0]);
      if (alpha) file.push_back(p[3]);
    }
    while (file.size() - start < stride) file.push_back(0);
  }
  // Appends, so whatever the caller already had in out stays in front of the file.
  out.insert(out.end(), file.begin(), file.end());
  return true;
}

}  // namespace kvn::gdi
