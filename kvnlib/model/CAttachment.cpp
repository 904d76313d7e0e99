/*
 * Holds an attachment's path, nickname and kind, finds the file the path stands for, opens it and
 * stores the three values as a journal record. LaunchInViewer hands a web address on directly and
 * sends other paths through GetPath, which tries candidates in turn until one exists. The path
 * helpers split on "/" alone, so text has to pass through WithSlashes before it reaches them. The
 * journal methods build on the record calls of cKVNobject.
 */
#include "kvnlib/model/CAttachment.h"

#include <strings.h>
#include <sys/stat.h>

#include <cctype>
#include <cstring>
#include <utility>

#include "kvnlib/foundation/FilePaths.h"
#include "platform/win/ShellOpen.h"

namespace {

std::string WithSlashes(const std::string& path) {
  std::string p = path;
  for (char& c : p)
    if (c == '\\') c = '/';
  return p;
}

// A path that names a place on another system: a drive letter or a share.
bool IsForeignAbsolute(const std::string& p) {
  // Expects text from WithSlashes: "\\server\x" is recognised as a share only once it reads
  // "//server/x". The cast matters because isalpha is undefined for negative char values.
  if (p.size() >= 2 && std::isalpha(static_cast<unsigned char>(p[0])) && p[1] == ':') return true;
  return p.size() >= 2 && p[0] == '/' && p[1] == '/';
}

bool FileExists(const std::string& path) {
  struct stat st {};
  return !path.empty() && stat(path.c_str(), &st) == 0;
}

std::string FolderOf(const std::string& path) {
  std::size_t slash = path.find_last_of('/');
  if (slash == std::string::npos) return ".";
  // For "/plan" the part before the slash is empty, which Join would turn into a relative path, so
  // the root is returned by name.
  if (slash == 0) return "/";
  return path.substr(0, slash);
}

std::string FileNameOf(const std::string& path) {
  std::size_t slash = path.find_last_of('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

std::string Join(const std::string& folder, const std::string& name) {
  // No second slash after the root: "//a.txt" would read as a share in IsForeignAbsolute.
  if (folder.empty() || folder.back() == '/') return folder + name;
  return folder + "/" + name;
}

}  // namespace

CAttachment::CAttachment() : cKVNobject(KvnTypes::KVN_ATTACHMENT, true) {}

CAttachment::CAttachment(const CAttachment& other)
    : cKVNobject(other), m_strPath(other.m_strPath), m_strNickname(other.m_strNickname), m_docType(other.m_docType) {}

CAttachment& CAttachment::operator=(const CAttachment& other) {
  if (&other == this) return *this;
  cKVNobject::operator=(other);
  m_strPath = other.m_strPath;
  m_strNickname = other.m_strNickname;
  m_docType = other.m_docType;
  return *this;
}

CAttachment::CAttachment(CAttachment&& other) noexcept
    : cKVNobject(other),
      m_strPath(std::move(other.m_strPath)),
      m_strNickname(std::move(other.m_strNickname)),
      m_docType(other.m_docType) {
  // A moved-from string has an unspecified value, so the clear is what guarantees that the source
  // ends up empty.
  other.m_strPath.clear();
  other.m_strNickname.clear();
}

CAttachment& CAttachment::operator=(CAttachment&& other) noexcept {
  // Without this test a self-move would reach the clears below and lose both texts.
  if (&other == this) return *this;
  cKVNobject::operator=(other);
  m_strPath = std::move(other.m_strPath);
  m_strNickname = std::move(other.m_strNickname);
  m_docType = other.m_docType;
  other.m_strPath.clear();
  other.m_strNickname.clear();
  return *this;
}

bool CAttachment::isWebUrl() const {
  for (const char* prefix : {"http://", "https://", "ftp://"}) {
    std::size_t n = std::strlen(prefix);
    if (m_strPath.size() >= n && strncasecmp(m_strPath.c_str(), prefix, n) == 0) return true;
  }
  return false;
}

std::string CAttachment::GetPath(const char* documentPath) const {
  if (documentPath == nullptr || *documentPath == '\0') return m_strPath;
  const std::string stored = WithSlashes(m_strPath);
  if (stored.empty()) return m_strPath;
  const std::string document = WithSlashes(documentPath);
  const std::string folder = FolderOf(document);
  // A local absolute path is tested as it is. With the document "/home/u/plan", "pics/a.png" is
  // tested as "/home/u/pics/a.png". A foreign path such as "C:/pics/a.png" skips both tests and
  // goes on to the look-ups in the document's folder.
  if (stored[0] == '/' && !IsForeignAbsolute(stored)) {
    if (FileExists(stored)) return stored;
  } else if (!IsForeignAbsolute(stored)) {
    std::string beside = Join(folder, stored);
    if (FileExists(beside)) return beside;
  }
  // Moved with the document, or extracted from a packed timeline.
  std::string cached = Join(folder, MakeCacheFileName(m_strPath, documentPath));
  if (FileExists(cached)) return cached;
  // For "C:\pics\a.png" and the document "/home/u/plan" this tries "/home/u/a.png".
  std::string own = Join(folder, FileNameOf(stored));
  if (FileExists(own)) return own;
  return m_strPath;
}

int CAttachment::LaunchInViewer(const char* documentPath) const {
  if (isWebUrl()) return kvn::ShellOpen("open", m_strPath);
  std::string path = WithSlashes(GetPath(documentPath));
  // GetPath falls back to the stored path when it finds nothing, so the result may still be
  // relative or foreign. As only absolute paths pass, a relative attachment opens only if
  // documentPath is absolute.
  if (path.empty() || path[0] != '/' || IsForeignAbsolute(path)) return kvn::SHELL_ERR_FILE_NOT_FOUND;
  std::string verb = "open";
  std::size_t dot = path.find_last_of('.');
  // The dot must follow the last slash: "/a.b/readme" has no extension. The check above ensures
  // that there is a slash.
  if (dot != std::string::npos && dot > path.find_last_of('/')) {
    std::string extension = path.substr(dot + 1);
    for (const char* own : {"KVNZ", "KVN4", "KVN3", "KVNP"})
      if (strcasecmp(extension.c_str(), own) == 0) verb = "Present";
  }
  return kvn::ShellOpen(verb, path);
}

bool CAttachment::jwrite(JOURNAL_OPERATIONS op) {
  if (!startWrite(op, 0xFFFF)) return false;
  // The order must match jread, which reads the values back by position.
  if (!writeString(m_strPath) || !writeString(m_strNickname) || !writeI32(m_docType)) {
    abandonWrite();
    return false;
  }
  return endWrite();
}

bool CAttachment::jread(JOURNAL_OPERATIONS&) {
  std::string path, nickname;
  std::int32_t type = 0;
  if (!readCString(path) || !readCString(nickname) || !readI32(type) || !endRead()) return false;
  m_strPath = std::move(path);
  m_strNickname = std::move(nickname);
  m_docType = static_cast<CGDocList::DOC_TYPE>(type);
  return true;
}
