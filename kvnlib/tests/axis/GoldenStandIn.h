/*
 * Compares test output with approved files on disk, text byte for byte and images pixel by pixel
 * within a tolerance. Both matchers compare first and turn to the approval switch only on a
 * mismatch, so an approving run leaves goldens that already match untouched. Without approval, a
 * mismatch writes the actual output under KVN_BINARY_DIR/test-output and the failure message names
 * that path.
 */
#pragma once
// TEMPORARY STAND-IN, TO BE DELETED when the shared test-support library
// (testsupport/GoldenText.h, testsupport/GoldenImage.h) lands on main: the
// same names and approval rule (KVN_APPROVE_GOLDENS=1 writes the golden),
// so the tests switch over by changing their include only.
#include <cairo.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "Penrune/CGdiPlus.h"
#include "platform/gdiplus/Bitmap.h"

namespace kvn::test {

struct ImageTolerance {
  // Inclusive: with 2, a channel difference of 2 still passes and 3 makes the pixel count as
  // differing.
  int perChannel = 2;
  double maxDifferingFraction = 0.001;
};

inline bool ApprovingGoldens() {
  const char* v = std::getenv("KVN_APPROVE_GOLDENS");
  return v && std::string(v) == "1";
}

inline ::testing::AssertionResult MatchesGoldenText(const std::string& actual, const std::string& goldenPath) {
  std::ifstream in(goldenPath, std::ios::binary);
  std::ostringstream s;
  if (in) s << in.rdbuf();
  // The stream is tested again because a golden that did not open also leaves the buffer empty,
  // which would otherwise match an empty actual text.
  if (in && s.str() == actual) return ::testing::AssertionSuccess();
  if (ApprovingGoldens()) {
    std::filesystem::create_directories(std::filesystem::path(goldenPath).parent_path());
    std::ofstream(goldenPath, std::ios::binary) << actual;
    return ::testing::AssertionSuccess();
  }
  const std::string out = std::string(KVN_BINARY_DIR) + "/test-output/" + std::filesystem::path(goldenPath).filename().string();
  std::filesystem::create_directories(std::filesystem::path(out).parent_path());
  std::ofstream(out, std::ios::binary) << actual;
  return ::testing::AssertionFailure() << (in ? "differs from " : "missing golden ") << goldenPath << "; actual in "
                                       << out << "\n" << actual;
}

inline ::testing::AssertionResult MatchesGoldenImage(const kvn::gdi::Bitmap& actual, const std::string& goldenPath,
                                                     ImageTolerance tol = {}) {
  // Cairo returns a surface object even when reading fails, so the status decides, and the destroy
  // below is valid on both paths.
  cairo_surface_t* approved = cairo_image_surface_create_from_png(goldenPath.c_str());
  const bool have = cairo_surface_status(approved) == CAIRO_STATUS_SUCCESS;
  // Stays -1 when the golden cannot be read or its size differs, which no tolerance can accept.
  long differing = -1;
  if (have) {
    kvn::gdi::Bitmap expected(approved);
    if (expected.GetWidth() == actual.GetWidth() && expected.GetHeight() == actual.GetHeight()) {
      differing = 0;
      for (int y = 0; y < actual.GetHeight(); ++y)
        for (int x = 0; x < actual.GetWidth(); ++x) {
          const kvn::gdi::Color a = actual.GetPixel(x, y), b = expected.GetPixel(x, y);
          // The largest channel difference decides, so a pixel counts once: differences of 0, 4, 1
          // and 0 give 4, over a limit of 2 but within 8.
          const int d = std::max({std::abs(a.GetR() - b.GetR()), std::abs(a.GetG() - b.GetG()),
                                  std::abs(a.GetB() - b.GetB()), std::abs(a.GetA() - b.GetA())});
          differing += d > tol.perChannel;
        }
    }
  }
  cairo_surface_destroy(approved);
  // Not rounded: 250 by 150 pixels at 0.001 allow 37.5, so 37 differing pixels pass and 38 fail.
  const double allowed = tol.maxDifferingFraction * actual.GetWidth() * actual.GetHeight();
  if (differing >= 0 && differing <= allowed) return ::testing::AssertionSuccess();
  if (ApprovingGoldens()) {
    std::filesystem::create_directories(std::filesystem::path(goldenPath).parent_path());
    if (!Penrune::CGdiPlus::SaveImage(actual, goldenPath)) return ::testing::AssertionFailure() << "cannot write";
    return ::testing::AssertionSuccess();
  }
  const std::string out = std::string(KVN_BINARY_DIR) + "/test-output/" + std::filesystem::path(goldenPath).filename().string();
  std::filesystem::create_directories(std::filesystem::path(out).parent_path());
  Penrune::CGdiPlus::SaveImage(actual, out);
  return ::testing::AssertionFailure() << goldenPath << ": " << differing << " pixels differ (-1: missing or size); actual in " << out;
}

}  // namespace kvn::test
