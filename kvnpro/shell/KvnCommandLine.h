#pragma once
// The main program's command line: a table from switch name (lower case)
// to value. A parameter that starts with "-", "--" or "/" is a switch; a
// "/word" counts as a switch only when word is a known switch name, so
// absolute paths stay paths. A switch takes the next plain parameter as
// its value, except the switches that never take one; a switch without a
// value has the value "TRUE". Every other plain parameter sets "file" (the
// last one wins).
//
// Besides the table, the parse keeps what the program must tell its user
// about: switches it does not know (with the value each took), switches
// that wait for a value and got none, and file names that a later one
// replaced.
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

  // An unknown switch as given, and the value it took (empty when none).
  struct UnknownSwitch {
    std::string written;
    std::string value;
  };
  const std::vector<UnknownSwitch>& UnknownSwitches() const { return m_unknown; }
  // The switches (lower case) that take a value but were given none.
  std::vector<std::string> SwitchesWithoutValue() const;
  // Every file named, in order ("file" keeps the last of them).
  const std::vector<std::string>& FilesNamed() const { return m_files; }

  // The switch names the program knows.
  static bool IsKnownSwitch(std::string_view lowerName);
  // Whether the known switch takes a value ("present" may go without).
  static bool TakesValue(std::string_view lowerName);
  // Splits a raw parameter into (is switch, name or value).
  static std::pair<bool, std::string> Classify(std::string_view parameter);

 private:
  std::map<std::string, std::string> m_table;
  std::string m_waiting;
  std::vector<UnknownSwitch> m_unknown;
  std::vector<std::string> m_files;
  // The value switches whose value came (a value of "TRUE" is a value).
  std::vector<std::string> m_valued;
};

// A comma-separated list of event field numbers ("4,14,15"), as the
// "columns" switch takes it; false (columns unchanged) for anything else.
bool ParseFieldList(const std::string& text, std::vector<int>& columns);

// The "chart" switch's value: a chart number ("3"), or "u" or "U" and a
// chart's unique id ("u1234"); digits only, nothing after them. False for
// anything else.
bool ParseChartChoice(const std::string& text, bool& byUniqueId, int& number);

}  // namespace kvn::shell
