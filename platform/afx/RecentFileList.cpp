/*
 * Keeps a bounded list of paths in memory and saves it through two callbacks, either of which may
 * be empty. Add and Remove change the copy in memory and save it whole, so a caller who wants to
 * keep what others stored calls ReadList first. Trim restores the rules after a load or an
 * insertion.
 */
#include "platform/afx/RecentFileList.h"

#include <algorithm>

namespace afx {

RecentFileList::RecentFileList(std::size_t size, Storage storage) : m_size(size), m_storage(std::move(storage)) {}

void RecentFileList::Trim() {
  std::vector<std::string> kept;
  for (std::string& f : m_files) {
    if (f.empty() || std::find(kept.begin(), kept.end(), f) != kept.end()) continue;
    kept.push_back(std::move(f));
    if (kept.size() == m_size) break;
  }
  m_files = std::move(kept);
}

void RecentFileList::ReadList() {
  m_files = m_storage.load ? m_storage.load() : std::vector<std::string>{};
  Trim();
}

void RecentFileList::WriteList() const {
  if (m_storage.save) m_storage.save(m_files);
}

void RecentFileList::Add(const std::string& path) {
  if (path.empty()) return;
  m_files.erase(std::remove(m_files.begin(), m_files.end(), path), m_files.end());
  m_files.insert(m_files.begin(), path);
  Trim();
  WriteList();
}

void RecentFileList::Remove(std::size_t i) {
  if (i >= m_files.size()) return;
  m_files.erase(m_files.begin() + std::ptrdiff_t(i));
  WriteList();
}

// "/a/b/c.txt" has its last slashes at 4 and 2, giving "/.../b/c.txt"; "/b/c.txt" has one at 0 and
// stays whole. A path without a slash, or like "b/c.txt", comes back unchanged.
std::string RecentFileList::DisplayName(const std::string& path) {
  const std::size_t last = path.find_last_of('/');
  if (last == std::string::npos) return path;
  const std::string name = path.substr(last + 1);
  if (last == 0) return "/" + name;
  const std::size_t before = path.find_last_of('/', last - 1);
  if (before == std::string::npos) return path;
  const std::string folder = path.substr(before + 1, last - before - 1);
  return (before == 0 ? std::string("/") : std::string("/.../")) + folder + "/" + name;
}

std::string RecentFileList::MenuText(std::size_t i, const std::string& path) {
  // Entry 9 gets "&0 ", and entry 10 gets "&1 " again.
  std::string text = "&" + std::to_string((i + 1) % 10) + " ";
  for (char c : DisplayName(path)) {
    text += c;
    if (c == '&') text += '&';
  }
  return text;
}

}  // namespace afx
