#pragma once
// The colour bytes of a PNG file's opaque row: each 32-bit pixel word
// 0x..RRGGBB of the row gives R, G, B, three bytes per pixel. Where the
// processor can shuffle bytes in vectors, four pixels go at once.
#include <cstdint>

namespace kvn::gdi {

// Writes exactly 3 · width bytes at out.
void PackOpaqueRow(const std::uint8_t* source, int width, std::uint8_t* out);

// The same without vector instructions (what the fast form must equal).
void PackOpaqueRowPlain(const std::uint8_t* source, int width, std::uint8_t* out);

}  // namespace kvn::gdi
