#pragma once
// The growable byte buffer every PDF object writes its text into. The bytes
// are exactly the text: no terminating zero follows them. Appends answer
// false (and leave the text as it was) when the buffer cannot grow.
#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>

namespace Folarium {

class OutputBuffer {
 public:
  OutputBuffer() = default;

  bool append(const void* bytes, std::size_t count);
  bool appendInteger(std::int32_t value);
  // "%.6f" of the value widened to double.
  bool appendReal(float value);
  // The numbers as appendReal writes them, a blank after each, then the
  // operator and a line feed ("1.000000 2.000000 m\n"); with no numbers,
  // the operator and a line feed.
  bool appendNumbersThen(std::initializer_list<float> values, std::string_view op);
  bool appendBoolean(bool value);
  bool appendSpace() { return append(" ", 1); }
  bool appendBuffer(const OutputBuffer& other) { return append(other.data(), other.length()); }
  bool appendString(std::string_view text) { return append(text.data(), text.size()); }

  std::size_t length() const { return bytes_.size(); }
  const char* data() const { return bytes_.data(); }
  std::string_view view() const { return bytes_; }
  bool equals(const OutputBuffer& other) const { return bytes_ == other.bytes_; }
  void clear() { bytes_.clear(); }

 private:
  std::string bytes_;
};

}  // namespace Folarium
