/*
 * Trims a text, then escapes it in a single pass over the input, so an ampersand it has just
 * written is not escaped again.
 */
#include "Gathermere/core/XmlEventText.h"

namespace gathermere {

void AppendEscapedXmlText(std::string& out, std::string_view text) {
  const char* blanks = " \t\r\n";
  const std::size_t first = text.find_first_not_of(blanks);
  // A text of white space alone appends nothing; without this return, substr would be given npos
  // and throw.
  if (first == std::string_view::npos) return;
  text = text.substr(first, text.find_last_not_of(blanks) - first + 1);
  for (char c : text) {
    switch (c) {
      case '&': out += "&amp;"; break;
      case '<': out += "&lt;"; break;
      case '>': out += "&gt;"; break;
      case '\'': out += "&apos;"; break;
      case '"': out += "&quot;"; break;
      default: out += c; break;
    }
  }
}

std::string EscapeXmlText(std::string_view text) {
  std::string out;
  AppendEscapedXmlText(out, text);
  return out;
}

}  // namespace gathermere
