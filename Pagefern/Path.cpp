/*
 * Splits a path into drive, folders, name and extension, and joins the parts again with "/". Both
 * constructors leave the folders to SplitFolders, which also decides whether the path is rooted;
 * the getters build their strings from the parts on each call, so a changed part shows at once.
 */
#include "Pagefern/Path.h"

#include <sys/stat.h>

#include <climits>

namespace Pagefern {

namespace {

bool IsSeparator(char c) { return c == '/' || c == '\\'; }

bool HasDrive(const std::string& s) {
  return s.size() >= 2 && s[1] == ':' && ((s[0] >= 'A' && s[0] <= 'Z') || (s[0] >= 'a' && s[0] <= 'z'));
}

}  // namespace

Path::Path(const char* fullPath) {
  std::string path = fullPath ? fullPath : "";
  if (HasDrive(path)) {
    m_drive = path.substr(0, 2);
    path.erase(0, 2);
  }
  std::size_t lastSeparator = path.find_last_of("/\\");
  std::string folderPart = lastSeparator == std::string::npos ? std::string() : path.substr(0, lastSeparator + 1);
  std::string name = lastSeparator == std::string::npos ? path : path.substr(lastSeparator + 1);
  // The last dot of the name counts, not one in a folder: "C:\a.b\page.v2.html" gives drive "C:",
  // folder "a.b", name "page.v2" and extension "html".
  std::size_t dot = name.rfind('.');
  if (dot == std::string::npos) {
    m_fileName = name;
  } else {
    m_fileName = name.substr(0, dot);
    m_extension = name.substr(dot + 1);
  }
  SplitFolders(folderPart);
}

Path::Path(const char* drive, const char* folderPart, const char* fileName, const char* extension)
    : m_drive(drive ? drive : ""), m_fileName(fileName ? fileName : ""), m_extension(extension ? extension : "") {
  SplitFolders(folderPart ? folderPart : "");
}

void Path::SplitFolders(const std::string& folderPart) {
  m_folders.clear();
  m_rooted = !m_drive.empty() || (!folderPart.empty() && IsSeparator(folderPart[0]));
  // A network path (two leading separators) keeps an empty first folder.
  if (folderPart.size() >= 2 && IsSeparator(folderPart[0]) && IsSeparator(folderPart[1])) m_folders.emplace_back();
  std::size_t i = 0;
  while (i < folderPart.size()) {
    std::size_t j = i;
    while (j < folderPart.size() && !IsSeparator(folderPart[j])) ++j;
    // Empty pieces are skipped, so repeated separators further in collapse: "a//b/" gives "a" and
    // "b".
    if (j > i) m_folders.push_back(folderPart.substr(i, j - i));
    i = j + 1;
  }
}

void Path::InsertFolder(const char* name) { m_folders.emplace_back(name ? name : ""); }

void Path::InsertFolder(const char* name, int index) {
  if (index < 0 || index > int(m_folders.size())) {
    InsertFolder(name);
    return;
  }
  m_folders.insert(m_folders.begin() + index, name ? name : "");
}

// Uses the name as it is now; a later SetFilename does not rename the folder.
void Path::InsertFilesSubfolder() { InsertFolder((m_fileName + "_files").c_str()); }

std::string Path::GetBasePath() const {
  std::string out = m_drive;
  if (m_rooted) out += '/';
  for (const std::string& f : m_folders) out += f + '/';
  return out;
}

std::string Path::FileNameWithExtension() const {
  return m_extension.empty() ? m_fileName : m_fileName + "." + m_extension;
}

std::string Path::AsString() const { return GetBasePath() + FileNameWithExtension(); }

std::string Path::GetRelativePath(int n) const {
  int count = int(m_folders.size());
  if (n < 0) n = 0;
  if (n > count) n = count;
  std::string out;
  // With n = 1, "out/page_files/t.jpg" gives "page_files/t.jpg", a path relative to "out".
  for (int i = count - n; i < count; ++i) out += m_folders[std::size_t(i)] + '/';
  return out + FileNameWithExtension();
}

void Path::MakeFolder() const {
  std::string base = GetBasePath();
  // An empty base means the current folder, so there is nothing to create.
  if (base.empty()) return;
  ::mkdir(base.c_str(), 0755);
}

bool Path::Fits() const {
  // NAME_MAX counts bytes, not characters, and the extension is part of the name. A path without a
  // file name is refused as well.
  if (FileNameWithExtension().size() > NAME_MAX || m_fileName.empty()) return false;
  for (const std::string& f : m_folders)
    if (f.size() > NAME_MAX) return false;
  // Strictly less, because PATH_MAX includes the terminating null.
  return AsString().size() < PATH_MAX;
}

}  // namespace Pagefern
