/*
 * Turns the program's parameters into a table of switches and values, and parses the field list
 * and chart choice forms. Parse passes each parameter through Classify to ParseParam, strictly in
 * order, because m_waiting carries a switch from one call to the next until its value arrives. The
 * queries read the table and side lists that ParseParam fills, so they are meant for after
 * parsing. Parse clears nothing first: a second call on the same object adds to the first.
 */
#include "kvnpro/shell/KvnCommandLine.h"

#include <algorithm>
#include <array>
#include <cstdlib>

namespace kvn::shell {

namespace {

// Switches with a value, then switches that never take one ("h" is help,
// as every command line has it).
constexpr std::array<std::string_view, 6> kValueSwitches = {"file", "import", "present", "publish", "chart", "columns"};
constexpr std::array<std::string_view, 4> kFlagSwitches = {"nosplash", "help", "h", "version"};

// Only ASCII letters change, whatever the locale, so the other bytes of UTF-8 text pass through
// untouched.
std::string Lower(std::string_view s) {
  std::string out(s);
  for (char& c : out) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return out;
}

bool IsFlagSwitch(std::string_view lowerName) {
  for (std::string_view n : kFlagSwitches) {
    if (n == lowerName) return true;
  }
  return false;
}

}  // namespace

bool KvnCommandLine::TakesValue(std::string_view lowerName) {
  for (std::string_view n : kValueSwitches)
    if (n == lowerName) return true;
  return false;
}

std::vector<std::string> KvnCommandLine::SwitchesWithoutValue() const {
  std::vector<std::string> missing;
  for (std::string_view n : kValueSwitches) {
    const std::string name(n);
    // "present" alone keeps its value "TRUE", as the start-up expects.
    if (name == "present" || name == "file" || !m_table.count(name)) continue;
    // m_valued is asked instead of the table, where a typed value TRUE looks the same as none.
    if (std::find(m_valued.begin(), m_valued.end(), name) == m_valued.end()) missing.push_back(name);
  }
  return missing;
}

bool KvnCommandLine::IsKnownSwitch(std::string_view lowerName) {
  for (std::string_view n : kValueSwitches) {
    if (n == lowerName) return true;
  }
  return IsFlagSwitch(lowerName);
}

std::pair<bool, std::string> KvnCommandLine::Classify(std::string_view parameter) {
  // Tested before the single dash, or "--help" would come out as "-help". A lone "-" is too short
  // for either test and stays a plain parameter.
  if (parameter.size() >= 2 && parameter[0] == '-' && parameter[1] == '-') {
    return {true, std::string(parameter.substr(2))};
  }
  if (parameter.size() >= 2 && parameter[0] == '-') return {true, std::string(parameter.substr(1))};
  if (parameter.size() >= 2 && parameter[0] == '/' && IsKnownSwitch(Lower(parameter.substr(1)))) {
    return {true, std::string(parameter.substr(1))};
  }
  return {false, std::string(parameter)};
}

void KvnCommandLine::Parse(const std::vector<std::string>& parameters) {
  for (std::size_t i = 0; i < parameters.size(); ++i) {
    auto [isSwitch, text] = Classify(parameters[i]);
    ParseParam(text, isSwitch, i + 1 == parameters.size());
  }
}

void KvnCommandLine::Parse(int argc, const char* const* argv) {
  std::vector<std::string> parameters;
  for (int i = 1; i < argc; ++i) parameters.emplace_back(argv[i]);
  Parse(parameters);
}

void KvnCommandLine::ParseParam(std::string_view parameter, bool isSwitch, bool /*isLast*/) {
  if (!isSwitch && m_waiting.empty()) {
    m_table["file"] = std::string(parameter);
    m_files.emplace_back(parameter);
    return;
  }
  if (isSwitch) {
    const std::string name = Lower(parameter);
    m_table[name] = "TRUE";
    if (!IsKnownSwitch(name)) m_unknown.push_back({std::string(parameter), std::string()});
    // A switch that never takes a value does not swallow the path after it.
    m_waiting = IsFlagSwitch(name) ? std::string() : name;
    // A repeated switch starts over: after "-chart 3 -chart" the table holds TRUE and chart counts
    // as lacking its value again.
    std::erase(m_valued, name);
    return;
  }
  m_table[m_waiting] = std::string(parameter);
  if (m_waiting == "file") m_files.emplace_back(parameter);
  // The last entry is the waiting switch, since another switch in between would have replaced
  // m_waiting. So "-zoom 2" ends as zoom with value 2.
  if (!IsKnownSwitch(m_waiting) && !m_unknown.empty()) m_unknown.back().value = std::string(parameter);
  m_valued.push_back(m_waiting);
  m_waiting.clear();
}

bool KvnCommandLine::Lookup(std::string_view name, std::string& value) const {
  auto it = m_table.find(std::string(name));
  if (it == m_table.end()) return false;
  value = it->second;
  return true;
}

std::optional<std::string> KvnCommandLine::Value(std::string_view name) const {
  std::string value;
  if (!Lookup(name, value)) return std::nullopt;
  return value;
}

bool KvnCommandLine::HasSwitch(std::string_view name) const { return m_table.count(std::string(name)) != 0; }

bool ParseFieldList(const std::string& text, std::vector<int>& columns) {
  std::vector<int> parsed;
  std::size_t at = 0;
  // The bound includes the end of the text, so a trailing comma yields an empty item and is
  // refused: in "4," at becomes 2, the size.
  while (at <= text.size()) {
    const std::size_t comma = text.find(',', at);
    const std::string item = text.substr(at, comma == std::string::npos ? std::string::npos : comma - at);
    char* end = nullptr;
    const long id = std::strtol(item.c_str(), &end, 10);
    if (item.empty() || *end != '\0' || id < 0 || id > 0xFFFF) return false;
    parsed.push_back(static_cast<int>(id));
    if (comma == std::string::npos) break;
    at = comma + 1;
  }
  columns = std::move(parsed);
  return !columns.empty();
}

bool ParseChartChoice(const std::string& text, bool& byUniqueId, int& number) {
  const bool byId = !text.empty() && (text.front() == 'u' || text.front() == 'U');
  const std::string digits = byId ? text.substr(1) : text;
  // Nine digits give at most 999999999, which fits an int, so atoi below cannot overflow. "u1234"
  // yields true and 1234; "u" alone fails with both outputs untouched.
  if (digits.empty() || digits.size() > 9 || digits.find_first_not_of("0123456789") != std::string::npos) return false;
  byUniqueId = byId;
  number = std::atoi(digits.c_str());
  return true;
}

}  // namespace kvn::shell
