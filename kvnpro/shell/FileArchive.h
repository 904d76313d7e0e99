#pragma once
// A backup copy of the file a document was read from or last saved to,
// kept in the program's temporary folder, so that a failed save can put
// the previous good file back.
#include <string>

namespace kvn::shell {

class FileArchive {
 public:
  FileArchive() = default;
  ~FileArchive();
  FileArchive(const FileArchive&) = delete;
  FileArchive& operator=(const FileArchive&) = delete;

  // Copies the file to the backup (a new backup when the file differs from
  // the one backed up before). False with the error text set on failure.
  bool Backup(const std::string& path);
  // Puts the backup back in place of the source file. The backup is
  // written beside the source and renamed over it, so a failed restore
  // leaves the file as it was.
  bool Restore();
  bool DeleteBackup();
  // Deletes the backup (unless the last operation failed) and forgets it.
  void Clear();

  const std::string& GetOriginalPath() const { return m_source; }
  const std::string& GetBackupPath() const { return m_backup; }
  const std::string& GetErrorText() const { return m_error; }

 private:
  std::string m_source;
  std::string m_backup;
  std::string m_error;
  bool m_failed = false;
  bool m_deleteOnClear = true;
};

}  // namespace kvn::shell
