#pragma once
// Helpers for the record tests: fixtures spelled out byte by byte in hex,
// streams over them, and the bytes a writer puts into a stream.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

namespace styles_test {

// "01 0a FF" -> the three bytes.
inline std::string Hex(const char* text) {
  std::string out;
  std::string digits;
  for (const char* p = text; *p; ++p) {
    if (*p == ' ' || *p == '\n') continue;
    digits += *p;
    if (digits.size() == 2) {
      out += static_cast<char>(std::strtoul(digits.c_str(), nullptr, 16));
      digits.clear();
    }
  }
  return out;
}

inline std::string Repeat(char c, std::size_t n) { return std::string(n, c); }

struct FileCloser {
  void operator()(FILE* f) const {
    if (f) std::fclose(f);
  }
};
using File = std::unique_ptr<FILE, FileCloser>;

// A temporary file holding the bytes, positioned at its start.
inline File FileWith(const std::string& bytes) {
  File f(std::tmpfile());
  EXPECT_NE(f.get(), nullptr);
  if (!f) return f;
  if (!bytes.empty()) std::fwrite(bytes.data(), 1, bytes.size(), f.get());
  std::rewind(f.get());
  return f;
}

// Everything in the file from its start.
inline std::string Contents(FILE* f) {
  std::fflush(f);
  std::rewind(f);
  std::string out;
  char buffer[4096];
  std::size_t n;
  while ((n = std::fread(buffer, 1, sizeof buffer, f)) > 0) out.append(buffer, n);
  return out;
}

// The bytes written by write(FILE*), which must report that many.
template <class Write>
std::string Written(Write write) {
  File f = FileWith("");
  const int reported = write(f.get());
  std::string bytes = Contents(f.get());
  EXPECT_EQ(reported, static_cast<int>(bytes.size()));
  return bytes;
}

// The position of the stream after read(FILE*), which must report it.
template <class Read>
long ReadAll(const std::string& bytes, Read read) {
  File f = FileWith(bytes);
  const int reported = read(f.get());
  const long at = std::ftell(f.get());
  EXPECT_EQ(reported, at);
  return at;
}

}  // namespace styles_test
