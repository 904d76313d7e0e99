#pragma once
// Paths that older data files store relative to the data file's own folder
// (".\img\a.png", "..\a.png"), with backslashes or slashes, and how a
// stored path is turned back into a file on this machine.
//
// Resolution is plain text work and never touches the disk. Finding the
// file is bounded: a stored path names a file only inside the data file's
// folder (or below it) or, by its last component, directly in the data
// file's folder or in one of the folders the caller names. Nothing else on
// disk is probed, so a shared timeline cannot make the program pick up (and
// later embed) a file from elsewhere on the user's disk.
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace kvn::datafile {

// One component of a path: where it starts in the path text and how many
// characters it has (up to the next separator).
struct PathComponent {
  std::size_t start = 0;
  std::size_t length = 0;
};

// The components of a path; backslash and slash both separate, runs of
// separators count as one, leading separators are skipped. A path ending in
// a separator ends with an empty component; an empty path gives one empty
// component.
std::vector<PathComponent> SplitPathComponents(std::string_view path);

// The most characters a resolved path may have; a longer result is no
// result (a cut path would name another file).
constexpr std::size_t kMaxResolvedPath = 4095;

// The absolute form, written with slashes, of a path stored relative to the
// data file at basePath. A stored path that starts with dot components
// ("." and "..", followed by either separator) continues from the data
// file's folder; any other stored path is taken as absolute (a drive path
// stays one, and one without a drive starts at the root). Dot components
// further on step within what has been built. Empty (no result) for an
// empty stored path, one ending in a separator, one whose ".." components
// climb above everything there is to climb from, and one too long.
std::string MakeAbsolutePath(std::string_view basePath, std::string_view relative);

// Whether path lies inside folder (or is the folder), comparing the two
// with links, "." and ".." resolved; both must be absolute.
bool IsInsideFolder(const std::string& folder, const std::string& path);

// The regular file a path stored in the data file at dataFilePath names:
// the resolved path when it lies inside the data file's folder, else the
// stored path's last component in the data file's folder, else in each of
// the further folders in turn. Empty when none of these is a regular file.
std::string LocateStoredFile(std::string_view dataFilePath, std::string_view stored,
                             const std::vector<std::string>& furtherFolders = {});

}  // namespace kvn::datafile
