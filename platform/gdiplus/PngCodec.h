#pragma once
// PNG: every colour type and depth, interlaced or not; transparency from
// the alpha channel or a tRNS chunk. Encoding writes 8-bit RGB, or RGBA for
// bitmaps with alpha.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "platform/gdiplus/Bitmap.h"
#include "platform/gdiplus/ImageCodecs.h"
#include "platform/gdiplus/ImageDecoder.h"

namespace kvn::gdi {

std::unique_ptr<Bitmap> DecodePng(const std::uint8_t* data, std::size_t size, const ImageLimits& limits,
                                  ImageError* error);
bool EncodePng(const Bitmap& bitmap, const EncoderParameters& params, std::vector<std::uint8_t>& out);

}  // namespace kvn::gdi
