#pragma once
// The list of recently opened files, newest first, kept in a store outside
// the program (the settings file) that every instance of the program
// writes: each change is written at once, and the list is read back before
// it is shown or written at the end, so that entries written by the other
// instances meanwhile are kept.
#include <cstddef>
#include <functional>
#include <string>
#include <vector>

namespace afx {

class RecentFileList {
 public:
  struct Storage {
    std::function<std::vector<std::string>()> load;
    std::function<void(const std::vector<std::string>&)> save;
  };

  RecentFileList(std::size_t size, Storage storage);

  std::size_t Capacity() const { return m_size; }
  std::size_t Count() const { return m_files.size(); }
  const std::string& operator[](std::size_t i) const { return m_files[i]; }
  const std::vector<std::string>& Files() const { return m_files; }

  // Reads the stored list (empty entries and repeats dropped, at most the
  // capacity kept).
  void ReadList();
  void WriteList() const;
  // Puts the path first (moving it when listed; paths compare exactly) and
  // writes the list.
  void Add(const std::string& path);
  // Removes entry i (nothing outside the list) and writes the list.
  void Remove(std::size_t i);

  // The text of a menu entry: "&N " (N = i + 1 modulo 10) and the display
  // name with every "&" doubled, so that it shows as written.
  static std::string MenuText(std::size_t i, const std::string& path);
  // A short form of a path: "/name" for a file in the root folder,
  // "/folder/name" for one a level down, "/.../folder/name" deeper.
  static std::string DisplayName(const std::string& path);

 private:
  void Trim();

  std::size_t m_size;
  Storage m_storage;
  std::vector<std::string> m_files;
};

}  // namespace afx
