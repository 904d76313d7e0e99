/*
 * Builds small PNG, JPEG, GIF and TIFF files in memory for decoder tests. Each writer asks a pixel
 * function for its colours, arranges them as the chosen layout needs and returns the finished file
 * as bytes. PNG and GIF output is appended through a callback, JPEG goes to a buffer that the
 * library allocates, and TIFF passes through a temporary file. In each case the library must
 * finish the picture before the bytes are complete. The PNG and JPEG writers return an empty
 * vector when their library reports an error.
 */
#pragma once
// Pictures written straight through the format libraries, in layouts our
// own encoders never produce (interlaced, progressive, greyscale, palette,
// tiled, 16-bit), to check that the decoders read what other programs
// write. Pixels are given as a function of (x, y) answering r, g, b, a.

// The format libraries' headers need FILE and size_t declared first.
#include <gif_lib.h>
#include <jpeglib.h>
#include <png.h>
#include <tiffio.h>
#include <unistd.h>

#include <algorithm>
#include <csetjmp>
#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <vector>

namespace picture_samples {

// Not always a colour: for palette PNG and for GIF, r holds the colour index, and greyscale output
// uses r as the grey level.
struct Rgba {
  unsigned char r, g, b, a;
};
using PixelFn = std::function<Rgba(int x, int y)>;
using Bytes = std::vector<unsigned char>;

// The io pointer is the Bytes object that png() registers with png_set_write_fn, so it must
// outlive the write struct.
inline void pngWrite(png_structp png, png_bytep data, png_size_t n) {
  auto* out = static_cast<Bytes*>(png_get_io_ptr(png));
  out->insert(out->end(), data, data + n);
}
// Nothing is buffered, so there is nothing to flush. It is still passed, because libpng replaces a
// null flush function with one that treats the io pointer as a FILE.
inline void pngFlush(png_structp) {}

// colorType: PNG_COLOR_TYPE_*; depth 8 or 16 (16 only for RGB/RGBA/GRAY).
// Palette pictures take the palette index from the red channel and mark
// index 0 transparent.
inline Bytes png(int w, int h, int colorType, int depth, bool interlaced, const PixelFn& px) {
  Bytes out;
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png_create_info_struct(png);
  // libpng reports errors by jumping back here, so this must come before the calls that write.
  if (setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, &info);
    return {};
  }
  png_set_write_fn(png, &out, pngWrite, pngFlush);
  png_set_IHDR(png, info, w, h, depth, colorType, interlaced ? PNG_INTERLACE_ADAM7 : PNG_INTERLACE_NONE,
               PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  if (colorType == PNG_COLOR_TYPE_PALETTE) {
    // Four entries, so pixel functions for palette pictures must keep r within 0..3.
    png_color pal[4] = {{0, 0, 0}, {255, 0, 0}, {0, 255, 0}, {0, 0, 255}};
    png_set_PLTE(png, info, pal, 4);
    // The table covers entry 0 alone; PNG treats entries beyond it as opaque.
    png_byte trans[1] = {0};
    png_set_tRNS(png, info, trans, 1, nullptr);
  }
  // Writes the chunks that stand before the pixels, so palette and transparency must be set by
  // now.
  png_write_info(png, info);
  const int channels = png_get_channels(png, info);
  const int bytesPerSample = depth == 16 ? 2 : 1;
  // All rows are kept until the image is written, because the pointers collected below refer to
  // them. The outer vector is never resized, so they stay valid.
  std::vector<std::vector<png_byte>> rows(h, std::vector<png_byte>(std::size_t(w) * channels * bytesPerSample));
  std::vector<png_bytep> pointers;
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) {
      const Rgba c = px(x, y);
      unsigned char samples[4] = {c.r, c.g, c.b, c.a};
      if (colorType == PNG_COLOR_TYPE_GRAY) samples[0] = c.r;
      // Grey with alpha has two channels, so alpha must move into the second place, where green
      // was.
      if (colorType == PNG_COLOR_TYPE_GRAY_ALPHA) samples[1] = c.a;
      // A 16-bit sample gets the same value in both bytes, which scales 0..255 exactly to 0..65535
      // and makes byte order irrelevant.
      for (int k = 0; k < channels; ++k)
        for (int b = 0; b < bytesPerSample; ++b)
          rows[y][(std::size_t(x) * channels + k) * bytesPerSample + b] = samples[k];
    }
    pointers.push_back(rows[y].data());
  }
  // Takes the whole picture at once, since interlacing goes over the rows several times.
  png_write_image(png, pointers.data());
  png_write_end(png, info);
  png_destroy_write_struct(&png, &info);
  return out;
}

// pub must stay the first member: the error handler turns a pointer to it back into a JpegErr.
struct JpegErr {
  jpeg_error_mgr pub;
  std::jmp_buf jump;
};

inline Bytes jpeg(int w, int h, bool gray, bool progressive, const PixelFn& px) {
  jpeg_compress_struct c;
  JpegErr err;
  c.err = jpeg_std_error(&err.pub);
  // The standard handler would end the process. This one must not return either, so it jumps to
  // the setjmp below.
  err.pub.error_exit = [](j_common_ptr ci) { std::longjmp(reinterpret_cast<JpegErr*>(ci->err)->jump, 1); };
  unsigned char* buffer = nullptr;
  unsigned long size = 0;
  if (setjmp(err.jump)) {
    jpeg_destroy_compress(&c);
    return {};
  }
  jpeg_create_compress(&c);
  // The library allocates the buffer and may replace it as it grows; buffer and size are final
  // only after jpeg_finish_compress. Freeing it is left to this function.
  jpeg_mem_dest(&c, &buffer, &size);
  c.image_width = w, c.image_height = h;
  c.input_components = gray ? 1 : 3;
  c.in_color_space = gray ? JCS_GRAYSCALE : JCS_RGB;
  jpeg_set_defaults(&c);
  jpeg_set_quality(&c, 95, TRUE);
  // Must follow jpeg_set_defaults, which would reset the scan script, and come before compression
  // starts.
  if (progressive) jpeg_simple_progression(&c);
  jpeg_start_compress(&c, TRUE);
  std::vector<unsigned char> row(std::size_t(w) * 3);
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) {
      const Rgba p = px(x, y);
      if (gray)
        row[x] = p.r;
      else
        row[x * 3] = p.r, row[x * 3 + 1] = p.g, row[x * 3 + 2] = p.b;
    }
    JSAMPROW r = row.data();
    jpeg_write_scanlines(&c, &r, 1);
  }
  jpeg_finish_compress(&c);
  jpeg_destroy_compress(&c);
  Bytes out(buffer, buffer + size);
  std::free(buffer);
  return out;
}

// A GIF with a screen of sw × sh and one frame of w × h at (left, top);
// the frame's colour index is px(x, y).r (0..3), index 3 transparent when
// asked.
inline Bytes gif(int sw, int sh, int left, int top, int w, int h, bool interlaced, bool transparent,
                 const PixelFn& px) {
  Bytes out;
  int error = 0;
  GifFileType* g = EGifOpen(
      &out,
      [](GifFileType* f, const GifByteType* d, int n) {
        // UserData is the address of out given to EGifOpen. The callback returns n to tell giflib
        // that all bytes were written.
        auto* o = static_cast<Bytes*>(f->UserData);
        o->insert(o->end(), d, d + n);
        return n;
      },
      &error);
  GifColorType colors[4] = {{255, 255, 255}, {255, 0, 0}, {0, 128, 0}, {0, 0, 255}};
  ColorMapObject* map = GifMakeMapObject(4, colors);
  // Asks for GIF89, which the transparency extension needs. The version goes out with the screen
  // description, so it must be set first.
  EGifSetGifVersion(g, true);
  EGifPutScreenDesc(g, sw, sh, 2, 0, map);
  // The control block applies to the image that follows it, so it is written before the image
  // description.
  if (transparent) {
    GraphicsControlBlock gcb{};
    gcb.TransparentColor = 3;
    GifByteType block[4];
    EGifGCBToExtension(&gcb, block);
    EGifPutExtension(g, GRAPHICS_EXT_FUNC_CODE, 4, block);
  }
  EGifPutImageDesc(g, left, top, w, h, interlaced, nullptr);
  std::vector<GifPixelType> line(w);
  // giflib stores lines in the order given, so the interlaced order is made here. For 12 rows the
  // passes write 0, 8; then 4; then 2, 6, 10; then the odd rows.
  static const int kStart[4] = {0, 4, 2, 1}, kStep[4] = {8, 8, 4, 2};
  for (int pass = 0; pass < (interlaced ? 4 : 1); ++pass)
    for (int y = interlaced ? kStart[pass] : 0; y < h; y += interlaced ? kStep[pass] : 1) {
      for (int x = 0; x < w; ++x) line[x] = px(x, y).r;
      EGifPutLine(g, line.data(), w);
    }
  EGifCloseFile(g, &error);
  GifFreeMapObject(map);
  return out;
}

// A TIFF written to a temporary file and read back as bytes. samples: 1
// (grey), 3 (RGB) or 4 (RGB with unassociated alpha); tiled or in strips.
inline Bytes tiff(int w, int h, int samples, bool tiled, const PixelFn& px) {
  // Must be a writable array, because mkstemp puts the chosen name in place of the X characters.
  char path[] = "/tmp/picture-sample-XXXXXX";
  const int fd = mkstemp(path);
  if (fd < 0) return {};
  // Only the name is needed: TIFFOpen opens the file again itself.
  close(fd);
  TIFF* t = TIFFOpen(path, "w");
  TIFFSetField(t, TIFFTAG_IMAGEWIDTH, w);
  TIFFSetField(t, TIFFTAG_IMAGELENGTH, h);
  TIFFSetField(t, TIFFTAG_BITSPERSAMPLE, 8);
  TIFFSetField(t, TIFFTAG_SAMPLESPERPIXEL, samples);
  TIFFSetField(t, TIFFTAG_PHOTOMETRIC, samples == 1 ? PHOTOMETRIC_MINISBLACK : PHOTOMETRIC_RGB);
  TIFFSetField(t, TIFFTAG_PLANARCONFIG, PLANARCONFIG_CONTIG);
  TIFFSetField(t, TIFFTAG_COMPRESSION, COMPRESSION_ADOBE_DEFLATE);
  if (samples == 4) {
    // Says that the colours are not multiplied by alpha, which matches what the pixel functions
    // return.
    uint16_t extra[1] = {EXTRASAMPLE_UNASSALPHA};
    TIFFSetField(t, TIFFTAG_EXTRASAMPLES, 1, extra);
  }
  auto sample = [&](int x, int y, int k) {
    const Rgba p = px(x, y);
    const unsigned char s[4] = {p.r, p.g, p.b, p.a};
    return s[k];
  };
  if (tiled) {
    TIFFSetField(t, TIFFTAG_TILEWIDTH, 16);
    TIFFSetField(t, TIFFTAG_TILELENGTH, 16);
    std::vector<unsigned char> tile(16 * 16 * samples);
    for (int ty = 0; ty < h; ty += 16)
      for (int tx = 0; tx < w; tx += 16) {
        // Tiles are written at full size even where they overhang the picture; clearing keeps the
        // previous tile's pixels out of the unused part.
        std::fill(tile.begin(), tile.end(), 0);
        // Pixel (18, 19) of an RGB picture falls in the tile at (16, 16), at offset (3 * 16 + 2) *
        // 3 = 150.
        for (int y = ty; y < std::min(h, ty + 16); ++y)
          for (int x = tx; x < std::min(w, tx + 16); ++x)
            for (int k = 0; k < samples; ++k) tile[((y - ty) * 16 + (x - tx)) * samples + k] = sample(x, y, k);
        TIFFWriteTile(t, tile.data(), tx, ty, 0, 0);
      }
  } else {
    std::vector<unsigned char> row(std::size_t(w) * samples);
    for (int y = 0; y < h; ++y) {
      for (int x = 0; x < w; ++x)
        for (int k = 0; k < samples; ++k) row[x * samples + k] = sample(x, y, k);
      TIFFWriteScanline(t, row.data(), y, 0);
    }
  }
  // Closing writes the remaining data and the directory, so the file can be read back only after
  // this.
  TIFFClose(t);
  Bytes out;
  if (FILE* f = std::fopen(path, "rb")) {
    unsigned char buf[4096];
    std::size_t n;
    while ((n = std::fread(buf, 1, sizeof buf, f)) > 0) out.insert(out.end(), buf, buf + n);
    std::fclose(f);
  }
  std::remove(path);
  return out;
}

}  // namespace picture_samples
