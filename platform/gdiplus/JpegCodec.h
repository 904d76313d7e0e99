#pragma once
// JPEG: baseline and progressive, greyscale, YCbCr and Adobe CMYK. Encoding
// writes YCbCr at the quality asked for (75 by default), without chroma
// subsampling from quality 90 up; transparency is dropped.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "platform/gdiplus/Bitmap.h"
#include "platform/gdiplus/ImageCodecs.h"
#include "platform/gdiplus/ImageDecoder.h"

namespace kvn::gdi {

std::unique_ptr<Bitmap> DecodeJpeg(const std::uint8_t* data, std::size_t size, const ImageLimits& limits,
                                   ImageError* error);
bool EncodeJpeg(const Bitmap& bitmap, const EncoderParameters& params, std::vector<std::uint8_t>& out);

}  // namespace kvn::gdi
