#include "kvnpro/shell/FileArchive.h"

#include <unistd.h>

#include <cerrno>
#include <cstdio>

#include "kvnlib/foundation/CReadWriteException.h"
#include "kvnlib/records/SaveBeside.h"
#include "kvnpro/shell/AppFolders.h"

namespace kvn::shell {

void CopyFileBeside(const std::string& source, const std::string& target) {
  std::FILE* in = std::fopen(source.c_str(), "rb");
  if (!in) throw CReadWriteException(errno);
  std::string tempPath;
  std::string resolved;
  int fd = -1;
  try {
    fd = kvn::records::CreateFileBeside(target, tempPath, resolved);
  } catch (...) {
    std::fclose(in);
    throw;
  }
  std::FILE* out = ::fdopen(fd, "wb");
  if (!out) {
    const int error = errno;
    ::close(fd);
    ::unlink(tempPath.c_str());
    std::fclose(in);
    throw CReadWriteException(error);
  }
  char buffer[1 << 16];
  std::size_t n;
  bool ok = true;
  int error = 0;
  while ((n = std::fread(buffer, 1, sizeof buffer, in)) > 0) {
    if (std::fwrite(buffer, 1, n, out) != n) {
      ok = false;
      error = errno;
      break;
    }
  }
  if (std::ferror(in)) {
    ok = false;
    error = EIO;
  }
  std::fclose(in);
  if (!ok) {
    std::fclose(out);
    ::unlink(tempPath.c_str());
    throw CReadWriteException(error);
  }
  try {
    kvn::records::CommitFileBeside(out, tempPath, resolved);
  } catch (...) {
    ::unlink(tempPath.c_str());
    throw;
  }
}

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
  try {
    CopyFileBeside(path, m_backup);
  } catch (const CReadWriteException&) {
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
