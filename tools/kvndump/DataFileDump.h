#pragma once
// Prints what a timeline data file holds: its file header, the header
// record's fields, the chain-head map, and every record that a chain
// reaches, grouped by record type, with its stored fields and values. Where
// the file is damaged, says which chain stopped and why.
#include <ostream>
#include <string>
#include <vector>

// Exit statuses of the dump.
enum DumpResult : int {
  kDumpClean = 0,       // every chain read to its end
  kDumpDamaged = 1,     // some chain stopped on damage (reasons printed)
  kDumpUnreadable = 2,  // the file cannot be opened or has no file header
};

// The dump goes to out; why a file cannot be read goes to err, and so does
// a line saying that a file is damaged.
DumpResult DumpDataFile(const std::string& path, std::ostream& out, std::ostream& err);
DumpResult DumpDataFile(const std::string& path, std::ostream& out);

// The command line (without the program name), by the tools' convention
// (tools/cli/ToolCommandLine.h): 0 for a sound file, 1 for a damaged or
// unreadable one, 2 for a wrong call.
int RunKvnDump(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);
