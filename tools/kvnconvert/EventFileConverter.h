#pragma once
// Turns an event file (delimited text or XML) into a timeline data file the
// way a hosting program would: a new document with the working chart and
// one bar timeline, the events imported into it, and the document written
// through the library's exported file function.
#include <ostream>
#include <string>
#include <vector>

struct ConvertRequest {
  std::string input;   // ".csv", ".txt", ".tab", ".asc" or ".xml"
  std::string output;  // the timeline data file to write
  // The event field of each column of a delimited file.
  std::vector<int> columns = {4, 14, 15, 9, 5, 6, 7};
  int kind = 2;  // 1 reduced edition, 2 full file
};

// The columns from a comma-separated list of field ids ("4,14,15"); false
// for a list that holds anything else.
bool ParseColumns(const std::string& text, std::vector<int>& columns);

// 0 when the file was written; else a non-zero exit status, with the reason
// on err (an input that cannot be read with the system's reason; an input
// of which no event was imported leaves the output unwritten). What was
// done goes to out.
int ConvertEventFile(const ConvertRequest& request, std::ostream& out, std::ostream& err);

// The command line (without the program name), by the tools' convention
// (tools/cli/ToolCommandLine.h): "--help" prints the usage on out and
// answers 0; a wrong call prints why and the usage on err and answers 2;
// else the conversion's status.
int RunKvnConvert(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);
