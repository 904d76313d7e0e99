#pragma once
// Saving without harm to the file being replaced: the new content goes to a
// new file beside the target, which replaces the target by a rename only
// once it is complete and on the disk. Until then the target is untouched,
// and a failed save leaves it as it was.
#include <cstdio>
#include <string>

namespace kvn {

// Creates a new, exclusively opened file in the target's folder and returns
// its descriptor. A target that is a symbolic link is followed, so that the
// link keeps pointing at the saved file; the file replaced goes to
// resolvedTarget, the new file's path to tempPath. The new file takes the
// target's permissions when the target exists. Throws CReadWriteException.
int CreateFileBeside(const std::string& target, std::string& tempPath, std::string& resolvedTarget);

// Flushes and syncs the stream, closes it and renames tempPath over target.
// Throws CReadWriteException when any step fails; tempPath is then the
// caller's to remove.
void CommitFileBeside(FILE* file, const std::string& tempPath, const std::string& target);

}  // namespace kvn
