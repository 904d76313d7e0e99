/*
 * Sorts a source path into its kind by the lower-cased extension alone; the file itself is not
 * opened.
 */
#include "Gathermere/core/SourceKinds.h"

namespace gathermere {

std::string LowerExtension(std::string_view path) {
  const std::size_t slash = path.find_last_of('/');
  const std::size_t dot = path.find_last_of('.');
  // A dot before the last slash belongs to a folder name: "/d.kvn4/a" has no extension and so
  // counts as delimited text.
  if (dot == std::string_view::npos || (slash != std::string_view::npos && dot < slash)) return {};
  std::string ext(path.substr(dot + 1));
  for (char& c : ext)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return ext;
}

SourceKind SourceKindForPath(std::string_view path) {
  const std::string ext = LowerExtension(path);
  if (ext == "kvnp" || ext == "kvn3" || ext == "kvn4" || ext == "kvn") return kTimelineSource;
  if (ext == "mpp" || ext == "xml") return kProjectSource;
  return kDelimitedSource;
}

bool IsCommaSeparatedPath(std::string_view path) { return LowerExtension(path) == "csv"; }

}  // namespace gathermere
