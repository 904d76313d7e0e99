#pragma once
// Prints what a timeline data file holds: its file header, the header
// record's fields, the chain-head map, and every record that a chain
// reaches, grouped by record type, with its stored fields and values. Where
// the file is damaged, says which chain stopped and why.
#include <ostream>
#include <string>

// Exit statuses of the dump.
enum DumpResult : int {
  kDumpClean = 0,       // every chain read to its end
  kDumpDamaged = 1,     // some chain stopped on damage (reasons printed)
  kDumpUnreadable = 2,  // the file cannot be opened or has no file header
};

DumpResult DumpDataFile(const std::string& path, std::ostream& out);
