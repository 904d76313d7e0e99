#pragma once
// Helpers of the record file tests: byte fixtures composed field by field,
// files, and a stream over a fixture; scratch folders come from the test
// support library.
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <string_view>
#include <vector>

#include "kvnlib/foundation/BUFF_FILE.h"
#include "testsupport/ScratchFolder.h"

namespace kvntest {

using Bytes = std::vector<unsigned char>;

// Little-endian byte composer for hand-made files.
class ByteWriter {
 public:
  ByteWriter& U8(std::uint8_t v) {
    m_bytes.push_back(v);
    return *this;
  }
  ByteWriter& U16(std::uint16_t v) { return U8(v & 0xFF).U8(v >> 8); }
  ByteWriter& U32(std::uint32_t v) { return U16(v & 0xFFFF).U16(v >> 16); }
  ByteWriter& U64(std::uint64_t v) {
    return U32(static_cast<std::uint32_t>(v)).U32(static_cast<std::uint32_t>(v >> 32));
  }
  ByteWriter& Text(std::string_view s) {
    m_bytes.insert(m_bytes.end(), s.begin(), s.end());
    return *this;
  }
  ByteWriter& Zeros(std::size_t n) {
    m_bytes.insert(m_bytes.end(), n, 0);
    return *this;
  }
  // A 32-byte application id, zero-filled.
  ByteWriter& Id(std::string_view s) {
    Text(s.substr(0, 32));
    return Zeros(32 - std::min<std::size_t>(32, s.size()));
  }
  // Overwrites a u32 already written.
  void Patch32(std::size_t at, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) m_bytes[at + i] = static_cast<unsigned char>(v >> (8 * i));
  }
  std::size_t Size() const { return m_bytes.size(); }
  const Bytes& Get() const { return m_bytes; }

 private:
  Bytes m_bytes;
};

// Bytes as hex, for transcripts of values read two ways.
inline std::string HexBytes(const unsigned char* bytes, std::size_t n) {
  static constexpr char kDigits[] = "0123456789abcdef";
  std::string hex;
  for (std::size_t i = 0; i < n; ++i) {
    hex += kDigits[bytes[i] >> 4];
    hex += kDigits[bytes[i] & 0xF];
  }
  return hex;
}

inline void WriteFile(const std::filesystem::path& path, const Bytes& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

inline Bytes ReadFile(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// A read stream over bytes written to a scratch file.
class FixtureStream {
 public:
  FixtureStream(const std::filesystem::path& path, const Bytes& bytes) {
    WriteFile(path, bytes);
    m_stream.reset(StreamOpenFile(path.c_str(), "rb", 0, 4096));
  }
  BUFF_FILE* get() const { return m_stream.get(); }

 private:
  BuffFilePtr m_stream;
};

}  // namespace kvntest
