#pragma once
// Small file-name services of the zip layer: a fresh file beside a target,
// and the path's folder.
#include <string>

namespace kvn::zip {

// Creates a new empty file in target's folder with a name nobody else can
// have chosen (O_EXCL, never following a link), mode 0600, and returns its
// path; empty when it cannot be made. When fd is given the open descriptor
// is handed back, otherwise it is closed.
std::string CreateFileBeside(const std::string& target, int* fd = nullptr);

// The folder part of a "/" path ("." when it has none).
std::string FolderOf(const std::string& path);

}  // namespace kvn::zip
