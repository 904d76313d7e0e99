#pragma once
// The main program's command line: a table from switch name (lower case)
// to value. A parameter that starts with "-", "--" or "/" is a switch; a
// "/word" counts as a switch only when word is a known switch name, so
// absolute paths stay paths. A switch takes the next plain parameter as
// its value, except the switches that never take one; a switch without a
// value has the value "TRUE". Every other plain parameter sets "file" (the
// last one wins).
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kvn::shell {

class KvnCommandLine {
 public:
  // Parses the parameters (without the program name).
  void Parse(const std::vector<std::string>& parameters);
  void Parse(int argc, const char* const* argv);

  // Per-parameter hook, in order.
  void ParseParam(std::string_view parameter, bool isSwitch, bool isLast);

  bool Lookup(std::string_view name, std::string& value) const;
  std::optional<std::string> Value(std::string_view name) const;
  bool HasSwitch(std::string_view name) const;
  const std::map<std::string, std::string>& Table() const { return m_table; }

  // The switch names the program knows.
  static bool IsKnownSwitch(std::string_view lowerName);
  // Splits a raw parameter into (is switch, name or value).
  static std::pair<bool, std::string> Classify(std::string_view parameter);

 private:
  std::map<std::string, std::string> m_table;
  std::string m_waiting;
};

// A comma-separated list of event field numbers ("4,14,15"), as the
// "columns" switch takes it; false (columns unchanged) for anything else.
bool ParseFieldList(const std::string& text, std::vector<int>& columns);

}  // namespace kvn::shell
