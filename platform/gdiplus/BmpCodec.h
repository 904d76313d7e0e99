#pragma once
// BMP: 1, 4, 8, 16, 24 and 32 bits a pixel, uncompressed, run-length
// encoded (4 and 8 bits) or with bit fields, bottom-up or top-down.
// Encoding writes 24 bits a pixel, or 32 bits with an alpha mask for
// bitmaps with alpha.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "platform/gdiplus/Bitmap.h"
#include "platform/gdiplus/ImageCodecs.h"
#include "platform/gdiplus/ImageDecoder.h"

namespace kvn::gdi {

std::unique_ptr<Bitmap> DecodeBmp(const std::uint8_t* data, std::size_t size, const ImageLimits& limits,
                                  ImageError* error);
bool EncodeBmp(const Bitmap& bitmap, const EncoderParameters& params, std::vector<std::uint8_t>& out);

}  // namespace kvn::gdi
