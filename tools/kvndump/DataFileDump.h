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

DumpResult DumpDataFile(const std::string& path, std::ostream& out);

// The command line (without the program name): "--help" prints the usage
// on out and answers 0; a wrong call prints why and the usage on err and
// answers kDumpUnreadable; else the dump's status.
int RunKvnDump(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);
