// kvnconvert [--kind 1|2] [--columns 4,14,15,9,5,6,7] INPUT OUTPUT
#include <iostream>
#include <string>

#include "tools/kvnconvert/EventFileConverter.h"

namespace {

int Usage() {
  std::cerr << "usage: kvnconvert [--kind 1|2] [--columns IDS] INPUT OUTPUT\n"
               "  INPUT   delimited text (.csv .txt .tab .asc) or XML (.xml) event file\n"
               "  OUTPUT  the timeline data file to write (.kvn4)\n"
               "  --kind     1 reduced edition, 2 full file (default)\n"
               "  --columns  the event field of each column of a delimited file\n"
               "             (default 4,14,15,9,5,6,7: event, start, end, category, place, notes, source)\n";
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  ConvertRequest request;
  std::vector<std::string> paths;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    if ((arg == "--kind" || arg == "-kind") && i + 1 < argc) {
      const std::string kind = argv[++i];
      if (kind != "1" && kind != "2") return Usage();
      request.kind = kind[0] - '0';
    } else if ((arg == "--columns" || arg == "-columns") && i + 1 < argc) {
      if (!ParseColumns(argv[++i], request.columns)) return Usage();
    } else if (arg == "--help" || arg == "-h") {
      return Usage();
    } else {
      paths.push_back(arg);
    }
  }
  if (paths.size() != 2) return Usage();
  request.input = paths[0];
  request.output = paths[1];
  return ConvertEventFile(request, std::cout, std::cerr);
}
