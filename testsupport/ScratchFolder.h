#pragma once
// A fresh, empty, private folder (mode 0700) for one test under the build's
// test-tmp folder ($KVN_TEST_TMP_DIR, else <build>/test-tmp), removed with
// everything in it when the object goes. The tag (by default the running
// test's name) starts the folder's name, so a folder left by a crash shows
// whose it was.
#include <string>
#include <string_view>

namespace kvn::test {

class ScratchFolder {
 public:
  explicit ScratchFolder(std::string_view tag = {});
  ~ScratchFolder();
  ScratchFolder(const ScratchFolder&) = delete;
  ScratchFolder& operator=(const ScratchFolder&) = delete;

  // The folder, absolute, without a trailing separator.
  const std::string& path() const { return path_; }
  // A path inside the folder (the file itself is not made).
  std::string file(std::string_view name) const;

 private:
  std::string path_;
};

}  // namespace kvn::test
