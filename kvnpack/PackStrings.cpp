/*
 * Keeps the message texts in one table and turns them into finished messages and progress titles.
 * Each lookup goes through LoadPackString, whose empty result for an unknown id passes through
 * Fill unchanged, so a wrong id gives an empty message and not a failure.
 */
#include "kvnpack/PackStrings.h"

#include <cstdio>
#include <map>

namespace kvnpack {

namespace {

// The table is built on the first call and then shared; the language guarantees that a local
// static is initialised once, even with several threads.
const std::map<int, std::string>& Table() {
  static const std::map<int, std::string> table{
      {IDS_PACKING, "Packing KVNZ file"},
      {IDS_UNPACKING, "Unpacking KVNZ file"},
      {IDS_SKIP_UNREADABLE,
       "The following files can not be found or read.  Would you like to skip these files and continue with "
       "Package for Sharing?"},
      {IDS_PRODUCT, "Kavelin"},
      {IDS_PACK, "Pack"},
      {IDS_BAD_VERSION, "Unrecognized version (%ld) of KVNZ file (%s)."},
      {IDS_NOT_A_PACKAGE, "\"%s\" is not a valid KVNZ file."},
      {IDS_INVALID_PARAMETER, "Invalid Parameter"},
      {IDS_OUT_OF_MEMORY, "There is insufficient memory to complete the requested operation."},
      {IDS_UNPACK, "Unpack"},
  };
  return table;
}

// Replaces the first "%ld" and the first "%s" of the pattern.
std::string Fill(std::string pattern, const long* number, const std::string& text) {
  // The number goes in before the text, so a "%ld" inside a file path is not mistaken for the
  // placeholder.
  if (number) {
    std::size_t at = pattern.find("%ld");
    if (at != std::string::npos) pattern.replace(at, 3, std::to_string(*number));
  }
  std::size_t at = pattern.find("%s");
  if (at != std::string::npos) pattern.replace(at, 2, text);
  return pattern;
}

}  // namespace

std::string LoadPackString(int id) {
  auto it = Table().find(id);
  return it == Table().end() ? std::string() : it->second;
}

std::string ProgressTitle(bool packing, const std::string& archivePath) {
  // For "/tmp/out/p.kvnz" the last separator is at 8, so the name starts at 9 and the title
  // becomes "Packing KVNZ file [p.kvnz ]".
  std::size_t slash = archivePath.find_last_of("/\\");
  std::string name = slash == std::string::npos ? archivePath : archivePath.substr(slash + 1);
  return LoadPackString(packing ? IDS_PACKING : IDS_UNPACKING) + " [" + name + " ]";
}

std::string FormatPackString(int id, const std::string& text) { return Fill(LoadPackString(id), nullptr, text); }

std::string FormatPackString(int id, long number, const std::string& text) {
  return Fill(LoadPackString(id), &number, text);
}

}  // namespace kvnpack
