/*
 * Makes a uniquely named folder when the object is built and deletes the whole tree when it goes.
 * The constructor takes the root from the environment or the build folder, reduces the tag to a
 * plain name part and lets mkdtemp fill in the rest. The absolute path it stores then serves both
 * file() and the destructor.
 */
#include "testsupport/ScratchFolder.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <stdexcept>
#include <vector>

namespace kvn::test {

namespace {

std::filesystem::path Root() {
  const char* root = std::getenv("KVN_TEST_TMP_DIR");
  if (root != nullptr && *root != '\0') return root;
  return std::filesystem::path(KVN_BINARY_DIR) / "test-tmp";
}

// The tag as a plain file-name part: letters, digits, '-', '_' and '.'.
std::string FolderPrefix(std::string_view tag) {
  std::string prefix(tag);
  if (prefix.empty()) {
    if (const auto* info = ::testing::UnitTest::GetInstance()->current_test_info())
      prefix = std::string(info->test_suite_name()) + "." + info->name();
    else
      prefix = "scratch";
  }
  for (char& c : prefix) {
    const bool plain = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' ||
                       c == '_' || c == '.';
    if (!plain) c = '_';
  }
  if (prefix.size() > 100) prefix.resize(100);
  // The tag ".." passes the filter unchanged, so names made of dots alone are replaced here;
  // "../x" has already become ".._x", a single path part.
  if (prefix.find_first_not_of('.') == std::string::npos) prefix = "scratch";
  return prefix;
}

}  // namespace

ScratchFolder::ScratchFolder(std::string_view tag) {
  const std::filesystem::path root = Root();
  std::error_code error;
  // The error is not looked at, because without the root mkdtemp fails below and the constructor
  // throws.
  std::filesystem::create_directories(root, error);
  std::string pattern = (root / (FolderPrefix(tag) + "-XXXXXX")).string();
  // mkdtemp overwrites the six X in place, so it needs a writable, null-terminated copy.
  std::vector<char> buffer(pattern.begin(), pattern.end());
  buffer.push_back('\0');
  if (::mkdtemp(buffer.data()) == nullptr)
    throw std::runtime_error("cannot make a scratch folder under " + root.string() + ": " + std::strerror(errno));
  // Made absolute so that a later change of working directory cannot redirect the removal.
  path_ = std::filesystem::absolute(buffer.data()).lexically_normal().string();
}

ScratchFolder::~ScratchFolder() {
  std::error_code ignored;
  std::filesystem::remove_all(path_, ignored);
}

std::string ScratchFolder::file(std::string_view name) const { return path_ + "/" + std::string(name); }

}  // namespace kvn::test
