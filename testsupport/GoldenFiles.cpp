/*
 * Gives the golden comparisons their approval switch, output paths and whole-file reads and
 * writes, with read and write failures reported through return values.
 */
#include "testsupport/GoldenFiles.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string_view>

#include "platform/gdiplus/ImageCodecs.h"

namespace kvn::test {

bool ApprovingGoldens() {
  const char* value = std::getenv("KVN_APPROVE_GOLDENS");
  return value != nullptr && std::string_view(value) == "1";
}

std::string TestOutputPath(const std::string& fileName) {
  const std::filesystem::path folder = std::filesystem::path(KVN_BINARY_DIR) / "test-output";
  std::error_code ignored;
  // An error is dropped here; it shows later, when a file in the folder cannot be written.
  std::filesystem::create_directories(folder, ignored);
  return (folder / fileName).string();
}

std::optional<std::vector<std::uint8_t>> ReadFileBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return std::nullopt;
  std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  // An empty file gives an empty vector, so callers can tell it from one that cannot be read.
  if (in.bad()) return std::nullopt;
  return bytes;
}

bool WriteFileBytes(const std::string& path, const std::vector<std::uint8_t>& bytes) {
  const std::filesystem::path parent = std::filesystem::path(path).parent_path();
  std::error_code ignored;
  // A bare file name has an empty parent and needs no folder.
  if (!parent.empty()) std::filesystem::create_directories(parent, ignored);
  return kvn::gdi::WriteFileAtomically(path, bytes);
}

}  // namespace kvn::test
