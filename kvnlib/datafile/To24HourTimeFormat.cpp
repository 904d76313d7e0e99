/*
 * Edits the format by plain text substitution and returns it unchanged when 24-hour display is
 * off.
 */
#include "kvnlib/datafile/To24HourTimeFormat.h"

#include <string_view>

namespace {

void ReplaceAll(std::string& text, std::string_view from, std::string_view to) {
  for (std::size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
    text.replace(at, from.size(), to);
}

}  // namespace

std::string To24HourTimeFormat(std::string format, bool twentyFourHour) {
  if (!twentyFourHour) return format;
  ReplaceAll(format, "%#I", "%H");
  // Each longer marker goes before its shorter one: removing "%p" first would strand the "( )" of
  // "( )%p".
  for (std::string_view marker : {"( )%p", "%p", "( )%N", "%N"}) ReplaceAll(format, marker, "");
  return format;
}
