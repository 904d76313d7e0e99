#pragma once
// TIFF: the first page, in any layout the TIFF library can turn into RGBA.
// Encoding writes one LZW-compressed page of 8-bit RGB, or RGBA with
// premultiplied (associated) alpha.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "platform/gdiplus/Bitmap.h"
#include "platform/gdiplus/ImageCodecs.h"
#include "platform/gdiplus/ImageDecoder.h"

namespace kvn::gdi {

std::unique_ptr<Bitmap> DecodeTiff(const std::uint8_t* data, std::size_t size, const ImageLimits& limits,
                                   ImageError* error);
bool EncodeTiff(const Bitmap& bitmap, const EncoderParameters& params, std::vector<std::uint8_t>& out);

}  // namespace kvn::gdi
