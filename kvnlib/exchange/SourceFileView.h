#pragma once
// The bytes of a source file read whole into memory of their own, for
// readers that work on the whole text in place. The memory is mapped
// privately, aligned to and asking for the system's large pages where it
// offers them: a large file then lands in a few large pages instead of
// thousands of small ones, each of which costs a fault on first touch
// (reading a 20 MB file into fresh small pages costs several times the
// reading itself). Sources of unknown size (pipes) and failed mappings
// fall back to an ordinary string.
#include <cstddef>
#include <string>
#include <string_view>

class SourceFileView {
 public:
  SourceFileView() = default;
  SourceFileView(const SourceFileView&) = delete;
  SourceFileView& operator=(const SourceFileView&) = delete;
  ~SourceFileView() { Close(); }

  // False when the file cannot be opened. readError tells whether it
  // opened but could not be read whole (the view holds what was read).
  bool Open(const char* path, bool& readError);
  // The same from an open descriptor, read from where it stands; the
  // descriptor stays open.
  bool Open(int fd, bool& readError);
  void Close();

  char* Data() { return m_mapped ? m_mapped + m_offset : m_copy.data() + m_offset; }
  std::size_t Size() const { return m_size; }
  // Files from this size on get memory of their own (1 MB unless set;
  // tests lower it to compare both ways of reading).
  static void SetOwnMemoryFrom(std::size_t bytes);
  static std::size_t OwnMemoryFrom();

  std::string_view Text() const {
    return std::string_view(m_mapped ? m_mapped + m_offset : m_copy.data() + m_offset, m_size);
  }
  // Drops the first n bytes.
  void RemovePrefix(std::size_t n);
  // Keeps the first n bytes (n not above the size).
  void Truncate(std::size_t n);

 private:
  char* m_mapped = nullptr;  // the aligned start of the mapping
  void* m_mapping = nullptr;  // the mapping as made
  std::size_t m_mappingSize = 0;
  std::size_t m_offset = 0;
  std::size_t m_size = 0;
  std::string m_copy;
};
