/*
 * Judges a rendered bitmap by a stored PNG. ExpectMatchesGolden looks at the environment first: in
 * update mode the bitmap goes through SavePng to the golden's path and nothing is compared.
 * Otherwise cairo loads the golden, the pixels that differ are counted, and SavePng is used again
 * to keep a picture that failed. KVN_TEST_DATA_DIR has to be defined by the build, since
 * GoldenPath pastes it in as a string literal.
 */
#pragma once
// Pictures compared with stored golden PNGs in the data folder: a small
// tolerance per channel and a cap on the share of differing pixels. With
// KVN_UPDATE_GOLDEN=1 in the environment the golden is (re)written instead;
// on a mismatch the picture made is left in the scratch folder.
#include <cairo.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/gdiplus/Bitmap.h"
#include "platform/gdiplus/ImageCodecs.h"

namespace styles_test {

inline std::string GoldenPath(const std::string& name) { return std::string(KVN_TEST_DATA_DIR) + "/" + name + ".png"; }

inline bool SavePng(const kvn::gdi::Bitmap& bitmap, const std::string& path) {
  std::vector<std::uint8_t> bytes;
  if (!kvn::gdi::EncodeImage(bitmap, "image/png", {}, bytes)) return false;
  std::filesystem::create_directories(std::filesystem::path(path).parent_path());
  return kvn::gdi::WriteFileAtomically(path, bytes);
}

// ASSERT_TRUE and FAIL return from this function only, so the calling test carries on after them.
inline void ExpectMatchesGolden(const kvn::gdi::Bitmap& bitmap, const std::string& name, int tolerance = 3,
                                double maxShare = 0.002) {
  const std::string golden = GoldenPath(name);
  const char* update = std::getenv("KVN_UPDATE_GOLDEN");
  if (update && std::strcmp(update, "1") == 0) {
    ASSERT_TRUE(SavePng(bitmap, golden));
    return;
  }
  const char* tmp = std::getenv("KVN_TEST_TMP_DIR");
  const std::string made = std::string(tmp ? tmp : "/tmp") + "/styles-golden/" + name + ".png";
  cairo_surface_t* png = cairo_image_surface_create_from_png(golden.c_str());
  // On failure cairo returns an error surface, not null, and that still has to be destroyed.
  if (cairo_surface_status(png) != CAIRO_STATUS_SUCCESS) {
    cairo_surface_destroy(png);
    SavePng(bitmap, made);
    FAIL() << "no golden " << golden << "; the picture made is " << made;
  }
  cairo_surface_flush(png);
  const int w = cairo_image_surface_get_width(png), h = cairo_image_surface_get_height(png);
  const int stride = cairo_image_surface_get_stride(png);
  const unsigned char* data = cairo_image_surface_get_data(png);
  // Without an alpha channel the top byte of a pixel is undefined, so it is taken as opaque.
  const bool alpha = cairo_image_surface_get_format(png) == CAIRO_FORMAT_ARGB32;
  long differing = 0;
  if (w == bitmap.GetWidth() && h == bitmap.GetHeight()) {
    for (int y = 0; y < h; ++y) {
      for (int x = 0; x < w; ++x) {
        std::uint32_t v;
        std::memcpy(&v, data + y * stride + x * 4, 4);
        int a = alpha ? int(v >> 24) : 255;
        int r = (v >> 16) & 0xFF, g = (v >> 8) & 0xFF, b = v & 0xFF;
        if (a > 0 && a < 255) {  // cairo keeps colours premultiplied
          // With alpha 128 a stored 64 becomes 64 * 255 / 128 = 127; the tolerance absorbs such
          // rounding.
          r = r * 255 / a, g = g * 255 / a, b = b * 255 / a;
        }
        const kvn::gdi::Color c = bitmap.GetPixel(x, y);
        const int ca = bitmap.GetPixelFormat() == kvn::gdi::PixelFormat::ARGB32 ? c.GetA() : 255;
        // Where the golden is fully transparent only alpha counts, as its colour is lost.
        if (std::abs(ca - a) > tolerance || (a > 0 && (std::abs(c.GetR() - r) > tolerance ||
                                                       std::abs(c.GetG() - g) > tolerance ||
                                                       std::abs(c.GetB() - b) > tolerance)))
          ++differing;
      }
    }
  }
  cairo_surface_destroy(png);
  const bool sameSize = w == bitmap.GetWidth() && h == bitmap.GetHeight();
  // The cap is cut to a whole number: 20x20 pixels give 0.8, so 0 may differ.
  const bool ok = sameSize && differing <= static_cast<long>(maxShare * w * h);
  if (!ok) SavePng(bitmap, made);
  EXPECT_TRUE(sameSize) << name << ": golden " << w << "x" << h << ", made " << bitmap.GetWidth() << "x"
                        << bitmap.GetHeight() << " (" << made << ")";
  // With unequal sizes nothing was counted, so only the size check above fails.
  EXPECT_LE(differing, static_cast<long>(maxShare * w * h)) << name << ": " << differing
                                                           << " pixels differ; the picture made is " << made;
}

}  // namespace styles_test
