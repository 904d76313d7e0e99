#pragma once
// New files and folders made beside the path they will replace, so that a
// path only ever holds a whole old file or a whole new one.
//
// A new file goes to the folder of its target and replaces the target by
// a rename once it is complete and on the disk; until then the target is
// untouched, and a failed or cancelled write leaves it as it was. Where the
// file system allows it the new file has no name while it is written
// (O_TMPFILE), so a write killed on the way leaves nothing behind; it gets
// a hidden name beside the target only just before the rename. Where it
// does not, the new file is a hidden ".NAME.<hex>.tmp" from the start, held
// under an exclusive lock while its writer is alive; each new file of a
// target removes such files that nobody holds any more.
//
// A new folder (the tiles of a web page) is a hidden ".NAME.<hex>.tmp"
// folder beside its target, filled, then exchanged with the target in one
// rename; the old folder is removed afterwards.
//
// Functions answer 0 or an errno value and never throw.
#include <cstddef>
#include <string>

namespace kvn {

// What a new file does with a symbolic link found at its target.
enum class LinkAtTarget {
  // The file the link points at is replaced and the link keeps pointing at
  // it: a document the user keeps behind a link is saved where it lies.
  Follow,
  // The link itself is replaced by the new file; whatever it pointed at is
  // never opened or changed. Published outputs are written this way, so a
  // link planted at an output path cannot redirect the write.
  Replace,
};

// The steps of a new file kept by its caller (a stdio stream that owns
// the descriptor): SealFileBeside syncs the file open as fd and gives an
// unnamed one a hidden name (tempPath gets it); RenameFileBeside renames
// it over `replaced` and syncs the folder. 0 or errno; on failure the
// file stays where it is, for the caller to remove.
[[nodiscard]] int SealFileBeside(int fd, std::string& tempPath, const std::string& replaced);
[[nodiscard]] int RenameFileBeside(const std::string& tempPath, const std::string& replaced);

// One new file beside its target, from creation to commit. The destructor
// abandons a file not committed (a named one is removed; an unnamed one
// disappears with its descriptor).
class NewFileBeside {
 public:
  NewFileBeside() = default;
  ~NewFileBeside();
  NewFileBeside(const NewFileBeside&) = delete;
  NewFileBeside& operator=(const NewFileBeside&) = delete;

  // Creates the new file, open for reading and writing. Its permissions are
  // those of the file it replaces when that is a regular file, else those
  // any new file gets. Stale temporary files of earlier writes of the
  // target are removed first.
  [[nodiscard]] int Create(const std::string& target, LinkAtTarget links);
  // The descriptor; -1 before Create and after Commit or Abandon.
  int Descriptor() const { return m_fd; }
  // The path that Commit replaces (the followed link's file for Follow).
  const std::string& Replaced() const { return m_replaced; }
  // The new file's name, empty while it has none.
  const std::string& TempPath() const { return m_tempPath; }

  // Writes all bytes at the current position (retrying short writes).
  [[nodiscard]] int Write(const void* data, std::size_t size);
  // SealFileBeside on the object's file: after it the file only waits for
  // its rename.
  [[nodiscard]] int Seal();
  // Renames the sealed file over the target, syncs the folder and closes
  // the descriptor. On failure the file is removed.
  [[nodiscard]] int Rename();
  // Seal, then Rename; on failure the file is removed.
  [[nodiscard]] int Commit();
  // Closes the descriptor and removes the new file. The target stays as
  // it was.
  void Abandon();
  // Hands the file over: the caller gets the descriptor and, with
  // TempPath(), the file's name to remove on failure; the object forgets it.
  int Detach();

 private:
  int m_fd = -1;
  std::string m_tempPath;
  std::string m_replaced;
};

// Writes the bytes as the whole new content of target: 0 or errno.
[[nodiscard]] int WriteWholeFileBeside(const std::string& target, const void* data, std::size_t size,
                                       LinkAtTarget links);

// Removes the temporary files that writes of `target` left behind: hidden
// regular files of its naming pattern in its folder that no live writer
// holds and that are not brand new (a new folder does the same for the
// folders of its pattern). Returns how many were removed.
int RemoveStaleFilesBeside(const std::string& target) noexcept;

// Turns the unnamed new files off (or back on), so that tests can reach
// the named fallback on any file system.
void AllowUnnamedFilesBeside(bool allowed);

// A new folder beside the folder `target` it will replace.
class NewFolderBeside {
 public:
  NewFolderBeside() = default;
  // Removes the new folder with what it holds unless it was swapped in,
  // and the old folder when it was.
  ~NewFolderBeside();
  NewFolderBeside(const NewFolderBeside&) = delete;
  NewFolderBeside& operator=(const NewFolderBeside&) = delete;

  // Makes the new, empty folder (the usual permissions of a new folder).
  // The target must be a folder or missing: a link at the target (even one
  // to a folder) is refused with ELOOP, anything else in the way with
  // ENOTDIR.
  [[nodiscard]] int Create(const std::string& target);
  // The new folder: where its contents are written.
  const std::string& Path() const { return m_path; }
  // Puts the new folder in the target's place in one rename; a folder that
  // was there moves to the new folder's hidden name until RemoveOld. 0 or
  // errno (nothing changed then).
  [[nodiscard]] int SwapIn();
  // Undoes SwapIn: the old folder (or none) is back at the target and the
  // new one hidden again.
  [[nodiscard]] int SwapBack();
  // Removes the folder that SwapIn moved out of the way.
  void RemoveOld();

 private:
  std::string m_target;
  std::string m_path;
  int m_lockFd = -1;
  bool m_swapped = false;
  bool m_hadOld = false;
};

}  // namespace kvn
