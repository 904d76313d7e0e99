// Decodes arbitrary bytes as a picture through the bitmap loader, as pictures
// embedded in themes and data files are read: every format the loader knows
// (PNG, JPEG, GIF, BMP, TIFF, and the refusal of metafiles), within limits
// small enough that no input can take long or much memory. Inputs whose first
// byte is odd are also resized, as a fill with a requested size would be.
#include <cstddef>
#include <cstdint>

#include "Penrune/BitmapLoader.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  Penrune::BitmapLoader loader(size > 0 && (data[0] & 1) ? 24 : 0, size > 0 && (data[0] & 1) ? 16 : 0);
  loader.setLimits(kvn::gdi::ImageLimits{std::uint64_t(4) << 20, std::uint64_t(1) << 20});
  auto bitmap = loader.load(data, size);
  if (bitmap) {
    // Touch the pixels so that a decoder that left them unset is noticed.
    volatile std::uint32_t sum = 0;
    for (int y = 0; y < bitmap->GetHeight(); y += 7)
      for (int x = 0; x < bitmap->GetWidth(); x += 7) sum = sum + bitmap->GetPixel(x, y).GetValue();
    (void)sum;
  }
  return 0;
}
