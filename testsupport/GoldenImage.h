#pragma once
// Pictures compared with approved golden PNGs.
//
// Every channel, alpha included, may differ by ImageTolerance::perChannel
// (colours are compared as they show, that is premultiplied by alpha); at
// most maxDifferingFraction of the pixels may differ by more. When the
// environment variable KVN_APPROVE_GOLDENS is exactly "1", a missing or
// different golden is (re)written and the check passes: look at every
// rewritten picture before committing it. Otherwise a mismatch fails and
// leaves the picture made (<name>.actual.png) and a difference picture
// (<name>.diff.png: red where a pixel differs beyond the tolerance, orange
// where it differs within it, the golden in pale grey elsewhere) under
// <build>/test-output/.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "platform/gdiplus/Bitmap.h"

namespace kvn::test {

struct ImageTolerance {
  int perChannel = 2;
  double maxDifferingFraction = 0.001;
};

::testing::AssertionResult MatchesGoldenImage(const kvn::gdi::Bitmap& actual, const std::string& goldenPngPath,
                                              ImageTolerance tol = {});
// The same for a picture already written as a PNG file.
::testing::AssertionResult MatchesGoldenImage(const std::string& actualPngPath, const std::string& goldenPngPath,
                                              ImageTolerance tol = {});

// A picture file decoded (PNG, JPEG, GIF, BMP, TIFF); null when it cannot be read.
std::unique_ptr<kvn::gdi::Bitmap> LoadPicture(const std::string& path);

// The same comparison between two pictures in memory, without goldens or
// approval: for checks that two renderings agree, or that they must not.
::testing::AssertionResult ImagesMatch(const kvn::gdi::Bitmap& actual, const kvn::gdi::Bitmap& expected,
                                       ImageTolerance tol = {});

}  // namespace kvn::test
