#pragma once
// Writing outside text into an XHTML page: element text, attribute values,
// CSS strings and URL paths. Every result is well-formed XML in UTF-8 and
// needs no DTD (only character references and the five XML entities).
#include <string>
#include <string_view>

namespace Pagefern {

// The text of a chart text block: "&", "<", ">", quotation mark and
// apostrophe as entities, "%" as "&#37;", every blank and no-break space
// as "&#160;" (so runs of blanks stay), characters XML cannot hold
// dropped. Text that is not valid UTF-8 is read as Windows-1252.
std::string EscapeChartText(std::string_view text);

// Element text and attribute values (blanks kept).
std::string EscapeXml(std::string_view text);

// A CSS string in quotation marks that can close neither the string, the
// style element, nor the comment the style sheet sits in.
std::string CssString(std::string_view text);

// A relative "/" path as a URL path: every byte but the unreserved ones
// and "/" percent-encoded.
std::string PercentEncodePath(std::string_view path);

// printf "%f" and friends without the locale's decimal comma.
std::string FormatFixed(double value, int decimals);

}  // namespace Pagefern
