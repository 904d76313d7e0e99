#pragma once
// A fresh, empty folder for one test, inside the process's private temporary
// folder (removed when the test process exits).
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>

#include "platform/win/TempFolder.h"

inline std::string MakeScratchFolder() {
  static int serial = 0;
  std::string dir = kvn::PrivateTempFolder() + "/scratch" + std::to_string(++serial);
  std::filesystem::create_directories(dir);
  return dir;
}

inline void WriteFileBytes(const std::string& path, std::string_view bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

inline std::string ReadFileBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}
