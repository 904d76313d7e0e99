#include "Folarium/OutputBuffer.h"

#include <cmath>
#include <cstdio>
#include <new>
#include <stdexcept>

namespace Folarium {

bool OutputBuffer::append(const void* bytes, std::size_t count) {
  if (count == 0) return true;
  if (!bytes) return false;
  try {
    bytes_.append(static_cast<const char*>(bytes), count);
  } catch (const std::bad_alloc&) {
    return false;
  } catch (const std::length_error&) {
    return false;
  }
  return true;
}

bool OutputBuffer::appendInteger(std::int32_t value) {
  char text[16];
  const int n = std::snprintf(text, sizeof text, "%d", int(value));
  return n > 0 && append(text, std::size_t(n));
}

bool OutputBuffer::appendReal(float value) {
  // Six decimals of any float fit: the largest finite float has 39 digits.
  char text[64];
  // A number that is not finite has no PDF form; it is written as 0 so that
  // the file stays readable.
  if (!std::isfinite(value)) value = 0.0f;
  const int n = std::snprintf(text, sizeof text, "%.6f", double(value));
  return n > 0 && std::size_t(n) < sizeof text && append(text, std::size_t(n));
}

bool OutputBuffer::appendBoolean(bool value) { return value ? append("true", 4) : append("false", 5); }

}  // namespace Folarium
