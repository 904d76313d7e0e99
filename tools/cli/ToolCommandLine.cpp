/*
 * Parses a tool's command line against the options it declared and prints its usage text. A tool
 * chains Option and Epilogue first, then calls Parse, which sorts the arguments into given options
 * and operands. An empty result from Parse means carry on and read the values; a number is the
 * exit status to return at once.
 */
#include "tools/cli/ToolCommandLine.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>

#ifndef KVN_VERSION_TEXT
#define KVN_VERSION_TEXT "unknown"
#endif

namespace kvn::cli {

ToolCommandLine::ToolCommandLine(std::string program, std::string synopsis, std::string description)
    : m_program(std::move(program)), m_synopsis(std::move(synopsis)), m_description(std::move(description)) {}

ToolCommandLine& ToolCommandLine::Option(const std::string& name, int values, const std::string& valueNames,
                                         const std::string& help) {
  m_specs.push_back({name, values, valueNames, help});
  return *this;
}

ToolCommandLine& ToolCommandLine::Epilogue(const std::string& text) {
  m_epilogue = text;
  return *this;
}

const ToolCommandLine::Spec* ToolCommandLine::Find(const std::string& name) const {
  for (const Spec& spec : m_specs)
    if (spec.name == name) return &spec;
  return nullptr;
}

// Searches from the back so that the last use wins: "--size 1 --size 2" yields 2. The pointer
// refers into m_given and does not outlast the next Parse.
const ToolCommandLine::Given* ToolCommandLine::Last(const std::string& name) const {
  for (auto it = m_given.rbegin(); it != m_given.rend(); ++it)
    if (it->name == name) return &*it;
  return nullptr;
}

// Empty both for an option that was not given and for one that takes no value; of several values
// only the first is returned.
std::optional<std::string> ToolCommandLine::Value(const std::string& name) const {
  const Given* given = Last(name);
  if (!given || given->values.empty()) return std::nullopt;
  return given->values.front();
}

void ToolCommandLine::PrintUsage(std::ostream& to) const {
  to << "usage: " << m_program << " " << m_synopsis << "\n" << m_description;
  std::vector<std::string> left;
  std::size_t widest = 0;
  for (const Spec& spec : m_specs) {
    left.push_back("--" + spec.name + (spec.valueNames.empty() ? "" : " " + spec.valueNames));
    widest = std::max(widest, left.back().size());
  }
  left.push_back("--help, -h");
  left.push_back("--version");
  // Help texts start two blanks after the longest entry. If that is "--help, -h" with 10
  // characters, "--version" with 9 gets 3 blanks.
  for (const std::string& l : left) widest = std::max(widest, l.size());
  for (std::size_t i = 0; i < left.size(); ++i) {
    // The entries run parallel to m_specs, followed by the two built-in ones at size() and size()
    // + 1.
    const std::string help = i < m_specs.size()     ? m_specs[i].help
                             : i == m_specs.size() ? std::string("print this text and exit")
                                                   : std::string("print the version and exit");
    to << "  " << left[i] << std::string(widest + 2 - left[i].size(), ' ') << help << "\n";
  }
  to << m_epilogue;
  to << "Exits 0 when done, 1 when it could not be done (the reason on stderr), 2 for a wrong call.\n";
}

int ToolCommandLine::WrongCall(std::ostream& err, const std::string& why) const {
  err << m_program << ": " << why << "\n";
  PrintUsage(err);
  return kWrongCall;
}

int ToolCommandLine::Failed(std::ostream& err, const std::string& why) const {
  err << m_program << ": " << why << "\n";
  return kFailed;
}

std::optional<int> ToolCommandLine::Parse(int argc, char** argv, std::ostream& out, std::ostream& err) {
  // Skips the program name, and copes with an argc of 0, where there is none to skip.
  return Parse(std::vector<std::string>(argv + (argc > 0 ? 1 : 0), argv + argc), out, err);
}

std::optional<int> ToolCommandLine::Parse(const std::vector<std::string>& args, std::ostream& out,
                                          std::ostream& err) {
  // Starts afresh, so a second call does not see the first one's options.
  m_given.clear();
  m_operands.clear();
  bool options = true;
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& arg = args[i];
    // A lone "-" is an operand, and so is everything after "--". An operand such as "-5" therefore
    // has to follow "--", or it is taken for an option.
    if (!options || arg.size() < 2 || arg[0] != '-') {
      m_operands.push_back(arg);
      continue;
    }
    if (arg == "--") {
      options = false;
      continue;
    }
    // One dash or two make no difference: "-size" and "--size" are the same option.
    std::string name = arg.substr(arg[1] == '-' ? 2 : 1);
    std::optional<std::string> inlineValue;
    // Splits at the first '=' only: "--size=a=b" gives the name "size" and the value "a=b", and
    // "--size=" gives an empty value.
    if (const std::size_t eq = name.find('='); eq != std::string::npos) {
      inlineValue = name.substr(eq + 1);
      name.resize(eq);
    }
    // Ends the parse at once, so later arguments are not checked, while a wrong one before it has
    // already been reported.
    if (name == "help" || name == "h") {
      PrintUsage(out);
      return kDone;
    }
    if (name == "version") {
      out << m_program << " " << KVN_VERSION_TEXT << "\n";
      return kDone;
    }
    const Spec* spec = Find(name);
    if (!spec) return WrongCall(err, "unknown option " + arg);
    Given given{name, {}};
    if (inlineValue) {
      if (spec->values != 1)
        return WrongCall(err, "--" + name + " takes " +
                                  (spec->values == 0 ? std::string("no value") : std::to_string(spec->values) + " values") +
                                  ", not " + arg);
      given.values.push_back(*inlineValue);
    } else {
      // The last value would be at index i + values. With 5 arguments, an option at index 3 that
      // takes 2 would need index 5 and is refused.
      if (spec->values > 0 && i + static_cast<std::size_t>(spec->values) >= args.size())
        return WrongCall(err, "--" + name + " needs " + (spec->valueNames.empty() ? "a value" : spec->valueNames));
      // Values are taken as they stand, even with a leading dash, so "--min -5" works.
      for (int v = 0; v < spec->values; ++v) given.values.push_back(args[++i]);
    }
    m_given.push_back(std::move(given));
  }
  return std::nullopt;
}

// Writes value only on success, so the caller's earlier content survives a refusal.
bool ParseWholeNumber(const std::string& text, long long min, long long max, long long& value) {
  if (text.empty()) return false;
  const std::size_t digits = text[0] == '-' ? 1 : 0;
  // Refuses a lone "-" as well as the leading blanks and '+' that strtoll would accept.
  if (digits == text.size() || text.find_first_not_of("0123456789", digits) != std::string::npos) return false;
  errno = 0;
  char* end = nullptr;
  const long long v = std::strtoll(text.c_str(), &end, 10);
  // errno reports numbers too large for long long, which strtoll would otherwise return as the
  // nearest limit; min and max are themselves allowed.
  if (errno != 0 || *end != '\0' || v < min || v > max) return false;
  value = v;
  return true;
}

}  // namespace kvn::cli
