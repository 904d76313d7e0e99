#pragma once
// Theme files and style records spelled out byte by byte for the tests.
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "kvnlib/themes/CTheme.h"

namespace themes_test {

class Bytes {
 public:
  Bytes& U8(std::uint8_t v) {
    data_ += static_cast<char>(v);
    return *this;
  }
  Bytes& U16(std::uint16_t v) { return U8(v & 0xFF).U8(v >> 8); }
  Bytes& I32(std::int32_t v) {
    const auto u = static_cast<std::uint32_t>(v);
    return U8(u & 0xFF).U8((u >> 8) & 0xFF).U8((u >> 16) & 0xFF).U8(u >> 24);
  }
  Bytes& F64(double v) {
    std::uint64_t u;
    static_assert(sizeof u == sizeof v);
    std::memcpy(&u, &v, sizeof u);
    for (int i = 0; i < 8; ++i) U8(static_cast<std::uint8_t>(u >> (8 * i)));
    return *this;
  }
  Bytes& Raw(const std::string& bytes) {
    data_ += bytes;
    return *this;
  }
  Bytes& Signature() { return Raw(std::string(CTheme::kSignature, 32)); }
  // A counted text with its terminator.
  Bytes& Text(const std::string& text) { return I32(static_cast<std::int32_t>(text.size() + 1)).Raw(text).U8(0); }
  // A 12-byte pen record: style, then the width as a double.
  Bytes& Pen(std::uint32_t style, double width) { return I32(static_cast<std::int32_t>(style)).F64(width); }
  // A fill record (see CFillStyle).
  Bytes& Fill(std::int32_t kind, std::uint32_t c1, std::uint32_t c2, const std::string& picture = {}) {
    I32(kind).I32(static_cast<std::int32_t>(c1)).I32(static_cast<std::int32_t>(c2)).I32(0).I32(12).I32(0).I32(0);
    return Text(picture).U8(0).U8(0);
  }
  // Node properties with only a solid fill (extension form) or nothing.
  Bytes& EmptyNode(bool extension) {
    U8(0).U8(0).U8(0).U8(0);
    if (extension) U8(0);
    return *this;
  }
  Bytes& NodeWithFill(std::uint32_t color) {
    U8(0).U8(0).U8(0).U8(0).U8(1);
    return Fill(1, color, 0xFFFFFFFF);
  }
  // Text properties with only an alignment.
  Bytes& AlignedText(std::int32_t alignment) { return U8(0).U8(0).U8(1).I32(alignment); }
  std::size_t Size() const { return data_.size(); }
  const std::string& Str() const { return data_; }

 private:
  std::string data_;
};

}  // namespace themes_test
