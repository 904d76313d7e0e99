#pragma once
// Field titles of the form id, colon, name: how the main program hands its
// fields to the import wizard and how the wizard's readers title the
// columns of timeline and project sources. In the name every "&" is
// written "&amp;" and then every ":" "&#:58;", so that the first colon of
// a title always ends the id. Header-only: the project-file bridge titles
// its fields the same way without linking the core library.
#include <cstddef>
#include <string>
#include <string_view>

namespace kvn {

namespace field_title_detail {
inline std::string ReplaceAll(std::string_view text, std::string_view what, std::string_view with) {
  std::string out;
  out.reserve(text.size());
  for (std::size_t at = 0;;) {
    const std::size_t found = text.find(what, at);
    if (found == std::string_view::npos) {
      out.append(text.substr(at));
      return out;
    }
    out.append(text.substr(at, found - at));
    out.append(with);
    at = found + what.size();
  }
}
}  // namespace field_title_detail

// "&" becomes "&amp;", then ":" becomes "&#:58;".
inline std::string EscapeFieldTitleName(std::string_view name) {
  return field_title_detail::ReplaceAll(field_title_detail::ReplaceAll(name, "&", "&amp;"), ":", "&#:58;");
}

// "&#:58;" becomes ":", then "&amp;" becomes "&".
inline std::string UnescapeFieldTitleName(std::string_view name) {
  return field_title_detail::ReplaceAll(field_title_detail::ReplaceAll(name, "&#:58;", ":"), "&amp;", "&");
}

// The id in decimal, a colon and the escaped name.
inline std::string FieldTitle(long id, std::string_view name) {
  return std::to_string(id) + ":" + EscapeFieldTitleName(name);
}

// A title read back. The id is the text before the first colon read as a
// decimal number (leading blanks and a sign allowed, reading stops at the
// first other character, 0 without digits); the name is the rest,
// unescaped. A title without a colon or without anything after it keeps
// its whole text as the name and has the id -1.
struct FieldTitleParts {
  long id = -1;
  std::string name;
};

inline FieldTitleParts ReadFieldTitle(std::string_view title) {
  const std::size_t colon = title.find(':');
  if (colon == std::string_view::npos || colon + 1 == title.size()) return FieldTitleParts{-1, std::string(title)};
  std::size_t i = 0;
  while (i < colon && (title[i] == ' ' || title[i] == '\t')) ++i;
  bool negative = false;
  if (i < colon && (title[i] == '-' || title[i] == '+')) negative = title[i++] == '-';
  long id = 0;
  // At most 18 digits: the value stays within a long.
  for (int digits = 0; i < colon && title[i] >= '0' && title[i] <= '9' && digits < 18; ++i, ++digits)
    id = id * 10 + (title[i] - '0');
  return FieldTitleParts{negative ? -id : id, UnescapeFieldTitleName(title.substr(colon + 1))};
}

}  // namespace kvn
