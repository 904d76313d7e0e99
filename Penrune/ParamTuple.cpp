/*
 * Turns parameter values into text and back. The readers answer 0 on success and a nonzero code
 * otherwise; on failure the target is left untouched, and a null target just tests the text.
 * Escaping and unescaping are inverses, so a text value survives the round trip, while numbers
 * keep six decimals only.
 */
#include "Penrune/ParamTuple.h"

#include <charconv>
#include <cmath>

namespace Penrune {

// Numbers are formatted and parsed without regard to the process's locale.
std::string ParamTuple::doubleToStr(double v) {
  char buf[400];  // the longest double in full: 309 digits, point, six decimals, sign
  // 0.1234567 becomes "0.123457", and anything that rounds below the sixth decimal is written as
  // zero.
  const auto r = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::fixed, 6);
  return std::string(buf, r.ptr);
}

std::string ParamTuple::boolToStr(bool v) { return v ? "true" : "false"; }

int ParamTuple::extractValue(const std::string& text, double* out) {
  const char* p = text.c_str();
  const char* end = p + text.size();
  while (p < end && (*p == ' ' || (*p >= '\t' && *p <= '\r'))) ++p;
  // from_chars takes no leading plus, so the sign is read here. A second sign is refused, as "+-5"
  // would otherwise pass as -5.
  bool negative = false;
  if (p < end && (*p == '+' || *p == '-')) negative = *p++ == '-';
  if (p < end && (*p == '+' || *p == '-')) return 3;
  double v = 0;
  const auto r = std::from_chars(p, end, v, std::chars_format::general);
  if (r.ec == std::errc::invalid_argument || r.ptr == p) return 3;
  // Out of range: the C library's answer, infinity or zero with the sign.
  if (r.ec == std::errc::result_out_of_range) {
    // from_chars leaves v unset when out of range, so the exponent's sign decides: "1e-400" gives
    // 0, "1e400" infinity.
    const bool tiny = [&] {
      for (const char* q = p; q < r.ptr; ++q)
        if (*q == 'e' || *q == 'E') return q + 1 < r.ptr && q[1] == '-';
      return false;
    }();
    v = tiny ? 0.0 : HUGE_VAL;
  }
  if (out) *out = negative ? -v : v;
  return 0;
}

// Unlike the number reader this skips no blanks: " true" answers 2.
int ParamTuple::extractValue(const std::string& text, bool* out) {
  if (text.empty()) return 2;
  switch (text[0]) {
    case 't':
    case 'T':
      if (out) *out = true;
      return 0;
    case 'f':
    case 'F':
      if (out) *out = false;
      return 0;
    default: return 2;
  }
}

std::string ParamTuple::escapeText(const std::string& text) {
  std::string out;
  out.reserve(text.size());
  for (char c : text) {
    switch (c) {
      case ' ': out += "\\s"; break;
      case '\t': out += "\\t"; break;
      case '\n': out += "\\n"; break;
      case '\r': out += "\\r"; break;
      // Escaping the backslash itself keeps a literal \s in the text from coming back as a blank.
      case '\\': out += "\\\\"; break;
      default: out += c; break;
    }
  }
  return out;
}

std::string ParamTuple::unescapeText(const std::string& text) {
  std::string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    // A backslash at the very end has no partner and is kept.
    if (text[i] != '\\' || i + 1 == text.size()) {
      out += text[i];
      continue;
    }
    switch (text[i + 1]) {
      case 's': out += ' ', ++i; break;
      case 't': out += '\t', ++i; break;
      case 'n': out += '\n', ++i; break;
      case 'r': out += '\r', ++i; break;
      case '\\': out += '\\', ++i; break;
      // The index is not advanced, so the character after the backslash is copied on the next
      // pass.
      default: out += '\\'; break;
    }
  }
  return out;
}

}  // namespace Penrune
