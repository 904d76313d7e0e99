#pragma once
// One named parameter of the queue text form, with the encodings of its
// values.
#include <map>
#include <string>
#include <vector>

namespace Penrune {

struct ParamTuple {
  std::string name;
  std::string value;

  ParamTuple() = default;
  ParamTuple(std::string n, std::string v) : name(std::move(n)), value(std::move(v)) {}

  // A number as "%1.6f": at least one digit before the point, exactly six
  // after it, written in full whatever its magnitude.
  static std::string doubleToStr(double v);
  // "true" or "false".
  static std::string boolToStr(bool v);
  // Reads the longest number at the start of the text (after blanks);
  // 0 and the number stored, or 3 when there is none.
  static int extractValue(const std::string& text, double* out);
  // Reads a truth value by its first character ("t"/"T", "f"/"F"): 0 and
  // the value stored, or 2 when the character is neither.
  static int extractValue(const std::string& text, bool* out);

  // Texts travel with blanks, tabs, line breaks and backslashes escaped
  // (\s \t \n \r \\), so that a value is one word of its line. A backslash
  // before any other character stands for itself.
  static std::string escapeText(const std::string& text);
  static std::string unescapeText(const std::string& text);
};

using ParamList = std::vector<ParamTuple>;
using ParamMap = std::map<std::string, ParamTuple>;

}  // namespace Penrune
