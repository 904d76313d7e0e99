#pragma once
// The package manager's message texts by id, and the titles of its
// progress display.
#include <string>

namespace kvnpack {

enum PackStringId : int {
  IDS_PACKING = 1,
  IDS_UNPACKING = 2,
  IDS_SKIP_UNREADABLE = 3,
  IDS_PRODUCT = 4,
  IDS_PACK = 5,
  IDS_BAD_VERSION = 6,
  IDS_NOT_A_PACKAGE = 7,
  IDS_INVALID_PARAMETER = 8,
  IDS_OUT_OF_MEMORY = 9,
  IDS_UNPACK = 10,
};

// The text of a string id; empty for an unknown id.
std::string LoadPackString(int id);

// The progress title: "Packing KVNZ file [name.kvnz ]" (or unpacking), with
// the archive's file name without its folder.
std::string ProgressTitle(bool packing, const std::string& archivePath);

// printf-style formatting of one of the texts (no cut, whatever the length).
std::string FormatPackString(int id, const std::string& text);
std::string FormatPackString(int id, long number, const std::string& text);

}  // namespace kvnpack
