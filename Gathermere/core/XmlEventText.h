#pragma once
// Texts as the XML event file holds them.
#include <string>
#include <string_view>

namespace gathermere {

// "&" becomes "&amp;", "<" "&lt;", ">" "&gt;", the apostrophe "&apos;" and
// the quotation mark "&quot;"; white space (blanks, tabs, carriage
// returns, line feeds) at both ends is trimmed.
std::string EscapeXmlText(std::string_view text);
// The same appended to out.
void AppendEscapedXmlText(std::string& out, std::string_view text);

}  // namespace gathermere
