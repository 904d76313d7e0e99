#pragma once
// What an import turned away, told in a few lines for a run without
// windows (batch runs and tools print it on stderr; the import log, in the
// private temporary folder, does not outlive them).
#include <cstddef>
#include <string>

class EventImporter;

// Empty when nothing was rejected or left out; else a line with the count
// and, one a line, the first `reasons` reasons with their line or entry
// numbers, then a line for the rows left out as repeats; each line ends in
// a line feed.
std::string DescribeRejections(const EventImporter& importer, std::size_t reasons = 5);
