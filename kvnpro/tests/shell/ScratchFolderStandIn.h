#pragma once
// TEMPORARY STAND-IN: delete this file once testsupport/ScratchFolder.h is
// on main, and include that instead. Same name and interface.
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <string_view>

namespace kvn::test {

class ScratchFolder {
 public:
  explicit ScratchFolder(std::string_view tag = {}) {
    const char* root = std::getenv("KVN_TEST_TMP_DIR");
    std::string base = root && *root ? root : "/tmp";
    std::filesystem::create_directories(base);
    std::string pattern = base + "/" + std::string(tag.empty() ? "scratch" : tag) + "-XXXXXX";
    char* made = ::mkdtemp(pattern.data());
    m_path = made ? made : base;
  }
  ~ScratchFolder() {
    std::error_code ec;
    std::filesystem::remove_all(m_path, ec);
  }
  ScratchFolder(const ScratchFolder&) = delete;
  ScratchFolder& operator=(const ScratchFolder&) = delete;
  const std::string& path() const { return m_path; }
  std::string file(std::string_view name) const { return m_path + "/" + std::string(name); }

 private:
  std::string m_path;
};

}  // namespace kvn::test
