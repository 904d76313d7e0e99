#pragma once
// GIF: the first picture of the file on its logical screen, with its
// transparent colour. Encoding writes one 8-bit picture: the exact colours
// when there are at most 256 (255 with transparency), else a palette made
// by median cut; pixels less than half opaque become transparent.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "platform/gdiplus/Bitmap.h"
#include "platform/gdiplus/ImageCodecs.h"
#include "platform/gdiplus/ImageDecoder.h"

namespace kvn::gdi {

std::unique_ptr<Bitmap> DecodeGif(const std::uint8_t* data, std::size_t size, const ImageLimits& limits,
                                  ImageError* error);
bool EncodeGif(const Bitmap& bitmap, const EncoderParameters& params, std::vector<std::uint8_t>& out);

}  // namespace kvn::gdi
