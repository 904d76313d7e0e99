#pragma once
// The Adler-32 checksum of the zlib format (RFC 1950), as zlib's adler32()
// gives it, worked out sixteen bytes at a time where the processor has
// vector instructions: a picture's deflated rows need the checksum of
// every byte, and the plain byte-by-byte sum was a tenth of encoding them.
#include <cstddef>
#include <cstdint>

namespace kvn::gdi {

// The checksum of size bytes at data continuing from adler (1 for the
// start of a stream).
std::uint32_t Adler32(std::uint32_t adler, const std::uint8_t* data, std::size_t size);

// The same, a byte at a time (what the fast form must equal).
std::uint32_t Adler32Plain(std::uint32_t adler, const std::uint8_t* data, std::size_t size);

}  // namespace kvn::gdi
