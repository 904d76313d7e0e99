/*
 * Gives a test a folder of its own that goes when its object does, and compares pictures with
 * stored golden files. The path form of MatchesGoldenImage loads its picture and passes it to the
 * bitmap form, which loads the golden and compares the two within a tolerance. When approval is
 * switched on through the environment, a missing or differing golden is written from the actual
 * picture instead of failing the test.
 */
#pragma once
// TEMPORARY STAND-IN — DELETE when the shared test-support library lands on
// main: it offers the same names (kvn::test::ScratchFolder,
// MatchesGoldenImage, ImageTolerance) so the tests switch by changing only
// their includes.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <string_view>
#include <vector>

#include "Penrune/CGdiPlus.h"
#include "platform/gdiplus/Bitmap.h"
#include "platform/gdiplus/ImageDecoder.h"

namespace kvn::test {

class ScratchFolder {
 public:
  explicit ScratchFolder(std::string_view tag = {}) {
    const char* root = std::getenv("KVN_TEST_TMP_DIR");
    // An empty variable counts as unset and falls back to the system's temporary folder.
    std::filesystem::path base = root && *root ? root : std::filesystem::temp_directory_path().string();
    std::filesystem::create_directories(base);
    std::string templ = (base / ("scratch-" + std::string(tag) + "-XXXXXX")).string();
    // mkdtemp writes the unique name over the X's in place, so it needs a writable buffer that
    // ends in a null character.
    std::vector<char> buf(templ.begin(), templ.end());
    buf.push_back('\0');
    if (!mkdtemp(buf.data())) throw std::runtime_error("cannot make a scratch folder");
    m_path = buf.data();
  }
  ~ScratchFolder() {
    // The error_code form keeps remove_all from reporting errors by exception inside a destructor;
    // a folder that cannot be removed stays.
    std::error_code ec;
    std::filesystem::remove_all(m_path, ec);
  }
  // A copy would remove the same folder a second time, while the other object still uses it.
  ScratchFolder(const ScratchFolder&) = delete;
  ScratchFolder& operator=(const ScratchFolder&) = delete;
  const std::string& path() const { return m_path; }
  std::string file(std::string_view name) const { return m_path + "/" + std::string(name); }

 private:
  std::string m_path;
};

// A pixel differs when any channel is off by more than perChannel. In a 100 x 100 picture 10 such
// pixels pass and 11 fail.
struct ImageTolerance {
  int perChannel = 2;
  double maxDifferingFraction = 0.001;
};

inline std::unique_ptr<kvn::gdi::Bitmap> StandInLoadPng(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  // A missing file and an empty one both give null.
  if (bytes.empty()) return nullptr;
  return kvn::gdi::DecodeImage(bytes.data(), bytes.size());
}

inline ::testing::AssertionResult StandInCompare(const kvn::gdi::Bitmap& a, const kvn::gdi::Bitmap& b,
                                                 ImageTolerance tol) {
  // The loops run over a's size and read b at the same places, so the sizes must agree first.
  if (a.GetWidth() != b.GetWidth() || a.GetHeight() != b.GetHeight())
    return ::testing::AssertionFailure() << "sizes differ: " << a.GetWidth() << "x" << a.GetHeight() << " vs "
                                         << b.GetWidth() << "x" << b.GetHeight();
  long differing = 0;
  for (int y = 0; y < a.GetHeight(); ++y)
    for (int x = 0; x < a.GetWidth(); ++x) {
      kvn::gdi::Color p = a.GetPixel(x, y), q = b.GetPixel(x, y);
      if (std::abs(p.GetR() - q.GetR()) > tol.perChannel || std::abs(p.GetG() - q.GetG()) > tol.perChannel ||
          std::abs(p.GetB() - q.GetB()) > tol.perChannel || std::abs(p.GetA() - q.GetA()) > tol.perChannel)
        ++differing;
    }
  double fraction = double(differing) / (double(a.GetWidth()) * a.GetHeight());
  if (fraction > tol.maxDifferingFraction)
    return ::testing::AssertionFailure() << differing << " pixels differ (" << fraction * 100 << "%)";
  return ::testing::AssertionSuccess();
}

inline bool StandInApproving() {
  const char* v = std::getenv("KVN_APPROVE_GOLDENS");
  return v && std::string(v) == "1";
}

inline ::testing::AssertionResult MatchesGoldenImage(const kvn::gdi::Bitmap& actual, const std::string& goldenPngPath,
                                                     ImageTolerance tol = {}) {
  auto golden = StandInLoadPng(goldenPngPath);
  if (golden) {
    auto r = StandInCompare(actual, *golden, tol);
    // A match returns here even when approving, so a golden within tolerance is not rewritten.
    if (r || !StandInApproving()) return r;
  } else if (!StandInApproving()) {
    return ::testing::AssertionFailure() << "no golden " << goldenPngPath;
  }
  Penrune::CGdiPlus::SaveImage(actual, goldenPngPath);
  return ::testing::AssertionSuccess();
}

inline ::testing::AssertionResult MatchesGoldenImage(const std::string& actualPngPath, const std::string& goldenPngPath,
                                                     ImageTolerance tol = {}) {
  auto actual = StandInLoadPng(actualPngPath);
  if (!actual) return ::testing::AssertionFailure() << "cannot read " << actualPngPath;
  return MatchesGoldenImage(*actual, goldenPngPath, tol);
}

}  // namespace kvn::test
