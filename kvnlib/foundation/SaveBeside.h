#pragma once
// Saving without harm to the file being replaced: the new content goes to a
// new file beside the target, which replaces the target by a rename only
// once it is complete and on the disk (platform/win/FileBeside.h does the
// work; these are its forms for the stdio streams of the file layer, which
// report failures as CReadWriteException).
#include <cstdio>
#include <string>

#include "platform/win/FileBeside.h"

namespace kvn {

// Creates a new file in the target's folder and returns its descriptor,
// open for reading and writing. With LinkAtTarget::Follow a target that is
// a symbolic link is followed, so that the link keeps pointing at the saved
// file; with Replace the link itself is replaced. The path replaced goes to
// resolvedTarget. tempPath gets the new file's name, or stays empty when the
// file has none yet. The new file takes the replaced file's permissions
// when that is a regular file. Stale temporary files of earlier saves of
// the target are removed first. Throws CReadWriteException.
int CreateFileBeside(const std::string& target, std::string& tempPath, std::string& resolvedTarget,
                     LinkAtTarget links = LinkAtTarget::Follow);

// Flushes and syncs the stream, gives an unnamed file its name, renames it
// over target and closes the stream. Throws CReadWriteException when any
// step fails; the stream is closed then, and a named tempPath is the
// caller's to remove.
void CommitFileBeside(FILE* file, const std::string& tempPath, const std::string& target);

}  // namespace kvn
