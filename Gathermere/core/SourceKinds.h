#pragma once
// The kinds of source the wizard reads, told by the file's extension
// without regard to letter case.
#include <string>
#include <string_view>

namespace gathermere {

enum SourceKind : int {
  kNoSource = 0,
  kDelimitedSource = 1,
  kTimelineSource = 2,
  kProjectSource = 3,
};

// ".kvn4", ".kvn3", ".kvnp", ".kvn": a timeline; ".mpp" and ".xml": a
// project (binary project files are refused by the bridge with a message);
// anything else: delimited text.
SourceKind SourceKindForPath(std::string_view path);
// Delimited text whose delimiter is known from the extension (".csv"):
// previewed at once with Comma.
bool IsCommaSeparatedPath(std::string_view path);
// The extension without its dot, in lower case ("" when none).
std::string LowerExtension(std::string_view path);

}  // namespace gathermere
