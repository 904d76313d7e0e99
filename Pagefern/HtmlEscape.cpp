/*
 * Rewrites text for the place in the page where it will stand. Element text and attributes share
 * the loop in Escape(), which repairs the encoding, decodes a character, drops what XML cannot
 * hold and asks a map for a replacement. CSS strings need backslash escapes and have a loop of
 * their own, while URL paths are encoded byte by byte without decoding.
 */
#include "Pagefern/HtmlEscape.h"

#include <cmath>
#include <cstdio>

#include "platform/win/Utf8.h"

namespace Pagefern {

namespace {

// Code points XML 1.0 cannot hold (besides tab, line feed and carriage
// return among the controls).
bool IsXmlChar(char32_t c) {
  if (c == 0x9 || c == 0xA || c == 0xD) return true;
  if (c < 0x20) return false;
  if (c >= 0xD800 && c <= 0xDFFF) return false;
  if (c == 0xFFFE || c == 0xFFFF) return false;
  return c <= 0x10FFFF;
}

// Decodes one UTF-8 character at i (the text is valid UTF-8).
char32_t Decode(std::string_view s, std::size_t& i) {
  unsigned char lead = static_cast<unsigned char>(s[i]);
  std::size_t n = kvn::utf8::CharLength(lead);
  // Falling back to one byte keeps the reads inside the text and makes i advance on every call.
  if (n == 0 || i + n > s.size()) n = 1;
  // The lead byte gives the top bits and each following byte six more: E2 82 AC yields 2, then
  // 0x82, then 0x20AC.
  char32_t c = n == 1 ? lead : n == 2 ? (lead & 0x1F) : n == 3 ? (lead & 0x0F) : (lead & 0x07);
  for (std::size_t k = 1; k < n; ++k) c = (c << 6) | (static_cast<unsigned char>(s[i + k]) & 0x3F);
  i += n;
  return c;
}

template <class Map>
std::string Escape(std::string_view raw, Map&& map) {
  // Declared outside the if because raw becomes a view of it and is read until the end.
  std::string valid;
  if (!kvn::utf8::IsValid(raw)) {
    valid = kvn::utf8::FromFileText(raw);
    raw = valid;
  }
  std::string out;
  out.reserve(raw.size() + raw.size() / 4);
  for (std::size_t i = 0; i < raw.size();) {
    std::size_t start = i;
    char32_t c = Decode(raw, i);
    if (!IsXmlChar(c)) continue;
    if (const char* entity = map(c))
      out += entity;
    else
      out.append(raw.substr(start, i - start));
  }
  return out;
}

const char* XmlEntity(char32_t c) {
  switch (c) {
    case '&': return "&amp;";
    case '<': return "&lt;";
    case '>': return "&gt;";
    case '"': return "&quot;";
    case '\'': return "&apos;";
    // An XML parser turns a literal tab or line end in an attribute value into a blank; a
    // reference keeps it.
    case '\t': return "&#9;";
    case '\n': return "&#10;";
    case '\r': return "&#13;";
    default: return nullptr;
  }
}

}  // namespace

std::string EscapeChartText(std::string_view text) {
  return Escape(text, [](char32_t c) -> const char* {
    if (c == ' ' || c == 0xA0) return "&#160;";
    if (c == '%') return "&#37;";
    return XmlEntity(c);
  });
}

std::string EscapeXml(std::string_view text) { return Escape(text, XmlEntity); }

std::string CssString(std::string_view text) {
  std::string valid;
  if (!kvn::utf8::IsValid(text)) {
    valid = kvn::utf8::FromFileText(text);
    text = valid;
  }
  std::string out = "\"";
  for (std::size_t i = 0; i < text.size();) {
    std::size_t start = i;
    char32_t c = Decode(text, i);
    bool plain = c >= 0x80 ? IsXmlChar(c)
                           : ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
                              c == ' ' || c == '_' || c == ',' || c == '.');
    if (plain) {
      // Quotation mark, backslash, "<", ">" and "-" all come here. "a-b" becomes "a\2d b"; without
      // the blank, the "b" would be read as a third hex digit.
      out.append(text.substr(start, i - start));
    } else if (c < 0x80 && IsXmlChar(c)) {
      // A CSS hex escape ends at the blank that follows it.
      char hex[8];
      std::snprintf(hex, sizeof hex, "\\%x ", unsigned(c));
      out += hex;
    }
  }
  return out + "\"";
}

std::string PercentEncodePath(std::string_view path) {
  static const char* digits = "0123456789ABCDEF";
  std::string out;
  // Unsigned, so that bytes from 0x80 up give digit indexes 0 to 15: C3 A9 becomes "%C3%A9".
  for (unsigned char c : path) {
    bool keep = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' ||
                c == '.' || c == '_' || c == '~' || c == '/';
    if (keep) {
      out += char(c);
    } else {
      out += '%';
      out += digits[c >> 4];
      out += digits[c & 15];
    }
  }
  return out;
}

std::string FormatFixed(double value, int decimals) {
  // printf would write "nan" or "inf", which is no number in CSS.
  if (!std::isfinite(value)) value = 0;
  char buffer[64];
  std::snprintf(buffer, sizeof buffer, "%.*f", decimals, value);
  // The C locale is ours, but never let a decimal comma through.
  for (char* p = buffer; *p; ++p)
    if (*p == ',') *p = '.';
  return buffer;
}

}  // namespace Pagefern
