#include "kvnlib/foundation/SaveBeside.h"

#include <unistd.h>

#include <cerrno>
#include <cstdio>

#include "kvnlib/foundation/CReadWriteException.h"

namespace kvn {

int CreateFileBeside(const std::string& target, std::string& tempPath, std::string& resolvedTarget,
                     LinkAtTarget links) {
  NewFileBeside file;
  if (const int error = file.Create(target, links)) throw CReadWriteException(error);
  tempPath = file.TempPath();
  resolvedTarget = file.Replaced();
  return file.Detach();
}

void CommitFileBeside(FILE* file, const std::string& tempPath, const std::string& target) {
  int error = std::fflush(file) == 0 ? 0 : (errno ? errno : EIO);
  std::string named = tempPath;
  if (!error) error = SealFileBeside(::fileno(file), named, target);
  // Renamed while still open and locked, so that no other save takes the
  // name for a stale one in between.
  if (!error) error = RenameFileBeside(named, target);
  // Everything is on the disk already; a failing close changes nothing.
  std::fclose(file);
  if (!error) return;
  // A name given here is removed with the failure; a name the file had
  // before stays the caller's to remove.
  if (tempPath.empty() && !named.empty()) ::unlink(named.c_str());
  throw CReadWriteException(error);
}

}  // namespace kvn
