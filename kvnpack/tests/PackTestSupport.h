#pragma once
// Helpers of the package tests: files, archives built with libzip as a
// hostile sender would, and running the command-line zip tools.
#include <zip.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <utility>
#include <vector>

#include "Pagefern/tests/RunTool.h"
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <string_view>
#include <vector>

#include "testsupport/ScratchFolder.h"

namespace packtest {

using kvntest::RunTool;

namespace fs = std::filesystem;

inline void WriteFile(const fs::path& path, const std::string& bytes) {
  fs::create_directories(path.parent_path());
  std::ofstream out(path, std::ios::binary);
  out << bytes;
}

inline std::string ReadFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// Bytes that differ from file to file.
inline std::string Content(const std::string& seed, std::size_t size = 3000) {
  std::string s;
  s.reserve(size);
  unsigned x = 2166136261u;
  for (char c : seed) x = (x ^ static_cast<unsigned char>(c)) * 16777619u;
  for (std::size_t i = 0; i < size; ++i) {
    x = x * 1103515245u + 12345u;
    s.push_back(static_cast<char>(x >> 16));
  }
  return s;
}

struct RawEntry {
  std::string name;
  std::string bytes;
  bool symlink = false;
};

// An archive with exactly these entries and comment, written by libzip.
inline void MakeArchive(const fs::path& path, const std::vector<RawEntry>& entries, const std::string& comment) {
  int err = 0;
  zip_t* z = zip_open(path.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &err);
  ASSERT_NE(z, nullptr);
  for (const RawEntry& e : entries) {
    zip_source_t* s = zip_source_buffer(z, e.bytes.data(), e.bytes.size(), 0);
    zip_int64_t i = zip_file_add(z, e.name.c_str(), s, ZIP_FL_ENC_RAW);
    ASSERT_GE(i, 0) << e.name << ": " << zip_strerror(z);
    if (e.symlink)
      zip_file_set_external_attributes(z, zip_uint64_t(i), 0, ZIP_OPSYS_UNIX, (0120777u) << 16);
  }
  zip_set_archive_comment(z, comment.data(), zip_uint16_t(comment.size()));
  ASSERT_EQ(zip_close(z), 0);
}

// Every path under root, relative, with "@" after links.
inline std::vector<std::string> Tree(const fs::path& root) {
  std::vector<std::string> out;
  for (auto it = fs::recursive_directory_iterator(root); it != fs::recursive_directory_iterator(); ++it) {
    std::string rel = fs::relative(it->path(), root).string();
    if (it->is_symlink()) rel += "@";
    out.push_back(rel);
  }
  std::sort(out.begin(), out.end());
  return out;
}

}  // namespace packtest
