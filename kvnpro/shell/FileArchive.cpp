#include "kvnpro/shell/FileArchive.h"

#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <system_error>

#include "kvnlib/foundation/CReadWriteException.h"
#include "kvnpro/shell/AppFolders.h"
#include "kvnpro/shell/FileBeside.h"

namespace kvn::shell {

FileArchive::~FileArchive() { Clear(); }

bool FileArchive::Backup(const std::string& path) {
  m_failed = false;
  m_error.clear();
  std::string oldBackup;
  if (m_backup.empty() || m_source != path) {
    oldBackup = m_backup;
    std::string ext = GetFileNameFromPath(path);
    const std::size_t dot = ext.find_last_of('.');
    ext = dot == std::string::npos ? std::string() : ext.substr(dot + 1);
    m_backup = MakeTempFilePath({}, ext.empty() ? "bak" : ext, false);
    if (m_backup.empty() || GetAppTempFolder().empty()) {
      m_failed = true;
      m_error = "Unable to create temoporary backup file";
      m_backup = oldBackup;
      return false;
    }
  }
  // The backup lives in the private temporary folder and only for this
  // process: a kernel copy, not synced like a saved file (opening a 200 MB
  // timeline spent seconds on that). It is made under a second name and
  // renamed, so that a failed copy leaves the previous backup whole.
  const std::string part = m_backup + ".part";
  std::error_code failed;
  std::filesystem::copy_file(path, part, std::filesystem::copy_options::overwrite_existing, failed);
  if (!failed) std::filesystem::rename(part, m_backup, failed);
  if (failed) {
    ::unlink(part.c_str());
    m_failed = true;
    m_error = "Unable to backup " + path + " to " + m_backup;
    return false;
  }
  m_source = path;
  if (!oldBackup.empty() && oldBackup != m_backup) return ::unlink(oldBackup.c_str()) == 0 || errno == ENOENT;
  return true;
}

bool FileArchive::Restore() {
  try {
    if (m_backup.empty() || m_source.empty()) throw CReadWriteException("no backup");
    CopyFileBeside(m_backup, m_source);
  } catch (const CReadWriteException&) {
    m_failed = true;
    m_error = "Unable to restore original file " + m_source + " from " + m_backup;
    return false;
  }
  return true;
}

bool FileArchive::DeleteBackup() {
  if (m_backup.empty() || !FileExists(m_backup)) return true;
  if (::unlink(m_backup.c_str()) != 0) {
    m_failed = true;
    m_error = "Unable to delete " + m_backup;
    return false;
  }
  return true;
}

void FileArchive::Clear() {
  if (m_deleteOnClear && !m_failed) DeleteBackup();
  m_source.clear();
  m_backup.clear();
  m_error.clear();
  m_failed = false;
}

}  // namespace kvn::shell
