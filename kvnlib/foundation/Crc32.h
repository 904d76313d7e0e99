#pragma once
// The reflected CRC-32 of the zip and zlib formats (polynomial 0xEDB88320,
// initial value all ones, result complemented).
#include <cstddef>
#include <cstdint>

// Continues a CRC-32 over more bytes: crc is a previous result, 0 to start.
std::uint32_t CrcUpdate(std::uint32_t crc, const void* bytes, std::size_t length);

// The CRC-32 of the bytes.
inline std::uint32_t Crc32(const void* bytes, std::size_t length) { return CrcUpdate(0, bytes, length); }
