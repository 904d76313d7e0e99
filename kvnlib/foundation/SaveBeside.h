#pragma once
// Saving without harm to the file being replaced: the new content goes to a
// new file beside the target, which replaces the target by a rename only
// once it is complete and on the disk. Until then the target is untouched,
// and a failed save leaves it as it was.
//
// Where the file system allows it the new file has no name while it is
// written (O_TMPFILE): a save killed on the way leaves nothing behind. It
// gets a hidden name beside the target only just before the rename. Where
// it does not, the new file is a hidden ".NAME.<hex>.tmp" from the start,
// held under an exclusive lock while the save is alive; each save removes
// such files of its target that nobody holds any more.
#include <cstdio>
#include <string>

namespace kvn {

// Creates a new file in the target's folder and returns its descriptor,
// open for reading and writing. A target that is a symbolic link is
// followed, so that the link keeps pointing at the saved file; the file
// replaced goes to resolvedTarget. tempPath gets the new file's name, or
// stays empty when the file has none yet. The new file takes the target's
// permissions when the target exists. Stale temporary files of earlier
// saves of the target are removed first. Throws CReadWriteException.
int CreateFileBeside(const std::string& target, std::string& tempPath, std::string& resolvedTarget);

// Flushes and syncs the stream, gives an unnamed file its name, renames it
// over target and closes the stream. Throws CReadWriteException when any
// step fails; the stream is closed then, and a named tempPath is the
// caller's to remove.
void CommitFileBeside(FILE* file, const std::string& tempPath, const std::string& target);

// Removes the temporary files that saves of `target` left behind: hidden
// files of its naming pattern in its folder that no live save holds and
// that are not brand new. Returns how many were removed. Never throws.
int RemoveStaleFilesBeside(const std::string& target) noexcept;

// Turns the unnamed new files off (or back on), so that tests can reach
// the named fallback on any file system.
void AllowUnnamedFilesBeside(bool allowed);

}  // namespace kvn
