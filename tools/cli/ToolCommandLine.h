#pragma once
// The command line every tool of the project reads, one convention for
// all of them:
//   --help (also -h, -help) prints the usage on stdout and exits 0;
//   --version prints the tool's name and the project's version, exits 0;
//   a wrong call prints why and the usage on stderr and exits 2;
//   a failure prints why on stderr and exits 1.
// Options are written --name or -name; an option of one value also
// --name=value. "--" ends the options; every other argument is an operand.
// Options are kept in the order given, for tools whose options apply to
// what came before them.
#include <cstddef>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

namespace kvn::cli {

// Exit statuses of the tools.
enum Exit : int { kDone = 0, kFailed = 1, kWrongCall = 2 };

class ToolCommandLine {
 public:
  // `synopsis` follows "usage: PROGRAM " on the first line of the usage;
  // `description` (lines ending in a line feed) follows it.
  ToolCommandLine(std::string program, std::string synopsis, std::string description);

  // An option taking `values` values (0 to 3), named in the usage by
  // `valueNames`, with its help line.
  ToolCommandLine& Option(const std::string& name, int values, const std::string& valueNames, const std::string& help);
  ToolCommandLine& Flag(const std::string& name, const std::string& help) { return Option(name, 0, "", help); }
  // Text printed after the options in the usage (exit statuses, notes).
  ToolCommandLine& Epilogue(const std::string& text);

  // Reads the arguments (without the program name). Answers the exit
  // status when the tool is to stop here (help, version, a wrong call,
  // each printed), else nothing.
  std::optional<int> Parse(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);
  std::optional<int> Parse(int argc, char** argv, std::ostream& out, std::ostream& err);

  struct Given {
    std::string name;
    std::vector<std::string> values;
  };
  const std::vector<Given>& Options() const { return m_given; }
  bool Has(const std::string& name) const { return Last(name) != nullptr; }
  // The last time the option was given, or null.
  const Given* Last(const std::string& name) const;
  // The option's single value when given.
  std::optional<std::string> Value(const std::string& name) const;
  const std::vector<std::string>& Operands() const { return m_operands; }

  // "PROGRAM: why" and the usage on err; kWrongCall.
  int WrongCall(std::ostream& err, const std::string& why) const;
  // "PROGRAM: why" on err; kFailed.
  int Failed(std::ostream& err, const std::string& why) const;
  void PrintUsage(std::ostream& to) const;
  const std::string& Program() const { return m_program; }

 private:
  struct Spec {
    std::string name;
    int values;
    std::string valueNames;
    std::string help;
  };
  const Spec* Find(const std::string& name) const;

  std::string m_program, m_synopsis, m_description, m_epilogue;
  std::vector<Spec> m_specs;
  std::vector<Given> m_given;
  std::vector<std::string> m_operands;
};

// A whole number from min to max written in decimal digits (a leading "-"
// for negative ones), nothing else.
bool ParseWholeNumber(const std::string& text, long long min, long long max, long long& value);

}  // namespace kvn::cli
