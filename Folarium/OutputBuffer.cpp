#include "Folarium/OutputBuffer.h"

#include <charconv>

#include <cmath>
#include <cstdio>
#include <cstring>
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
  const std::to_chars_result r = std::to_chars(text, text + sizeof text, value);
  return r.ec == std::errc() && append(text, std::size_t(r.ptr - text));
}

namespace {

// Writes the "%.6f" form of a finite float ending at end and answers where
// it starts, without the cost of a formatted print: a page of a large
// chart writes millions of numbers. A float times 10^6 is exact in a double
// (24 bits of the float, 14 of 15625, and a power of two), so rounding it to
// a whole number (half to even, as the print does) gives the print's
// digits; a sign is written whenever the float has one, as the print writes
// "-0.000000". Null for a float too large for that (the caller prints it).
char* realBefore(char* end, float value) {
  const double scaled = double(value) * 1e6;
  if (!(std::fabs(scaled) < 9.0e18)) return nullptr;
  const long long whole = std::llrint(scaled);
  unsigned long long magnitude = whole < 0 ? 0ULL - static_cast<unsigned long long>(whole) : whole;
  char* p = end;
  for (int i = 0; i < 6; ++i, magnitude /= 10) *--p = char('0' + magnitude % 10);
  *--p = '.';
  do {
    *--p = char('0' + magnitude % 10);
    magnitude /= 10;
  } while (magnitude);
  if (std::signbit(value)) *--p = '-';
  return p;
}

}  // namespace

bool OutputBuffer::appendReal(float value) {
  // Six decimals of any float fit: the largest finite float has 39 digits.
  char text[64];
  // A number that is not finite has no PDF form; it is written as 0 so that
  // the file stays readable.
  if (!std::isfinite(value)) value = 0.0f;
  if (const char* p = realBefore(text + sizeof text, value)) return append(p, std::size_t(text + sizeof text - p));
  const std::to_chars_result r = std::to_chars(text, text + sizeof text, double(value), std::chars_format::fixed, 6);
  return r.ec == std::errc() && append(text, std::size_t(r.ptr - text));
}

bool OutputBuffer::appendNumbersThen(std::initializer_list<float> values, std::string_view op) {
  // Numbers of the size a page uses are written in one piece; others one
  // by one.
  char text[256];
  char* p = text;
  bool first = true;
  for (float v : values) {
    if (!std::isfinite(v)) v = 0.0f;
    char number[32];
    const char* start = realBefore(number + sizeof number, v);
    const std::size_t n = start ? std::size_t(number + sizeof number - start) : 0;
    if (!start || std::size_t(text + sizeof text - p) < n + op.size() + 3) {
      bool ok = true;
      first = true;
      for (const float w : values) {
        if (!first) ok = appendSpace() && ok;
        ok = appendReal(w) && ok;
        first = false;
      }
      return appendSpace() && appendString(op) && appendString("\n") && ok;
    }
    if (!first) *p++ = ' ';
    std::memcpy(p, start, n);
    p += n;
    first = false;
  }
  if (!first) *p++ = ' ';
  std::memcpy(p, op.data(), op.size());
  p += op.size();
  *p++ = '\n';
  return append(text, std::size_t(p - text));
}

bool OutputBuffer::appendBoolean(bool value) { return value ? append("true", 4) : append("false", 5); }

}  // namespace Folarium
