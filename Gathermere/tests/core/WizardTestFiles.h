#pragma once
// Files for the wizard's tests: bytes written as they are given.
#include <fstream>
#include <iterator>
#include <string>

namespace gathermere::test {

inline std::string WriteBytes(const std::string& path, const std::string& bytes) {
  std::ofstream(path, std::ios::binary) << bytes;
  return path;
}

inline std::string ReadBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

}  // namespace gathermere::test
