/*
 * Decides whether a rendered picture agrees with another one or with a stored golden. The golden
 * check loads the PNG, compares sizes, then counts the pixels beyond the tolerance with Compare. A
 * mismatch ends either in Approve, which overwrites the golden, or in a failure that saves the
 * pictures for a person to look at. The size check has to come before Compare, which reads both
 * pictures at the same coordinates.
 */
#include "testsupport/GoldenImage.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>

#include "platform/gdiplus/ImageCodecs.h"
#include "platform/gdiplus/ImageDecoder.h"
#include "testsupport/GoldenFiles.h"

namespace kvn::test {

namespace {

using kvn::gdi::Bitmap;
using kvn::gdi::Color;

bool SavePng(const Bitmap& bitmap, const std::string& path) {
  std::vector<std::uint8_t> bytes;
  // Nothing is written when encoding fails, so an existing file at the path stays as it was.
  return kvn::gdi::EncodeImage(bitmap, "image/png", {}, bytes) && WriteFileBytes(path, bytes);
}

// The largest difference of one pixel over alpha and the colours as they
// show (premultiplied), so that the colour of an almost transparent pixel
// counts for as little as it is seen.
int PixelDifference(Color a, Color b) {
  // Red 255 at alpha 2 shows as 255 * 2 / 255 = 2, so against a wholly transparent pixel it
  // differs by only 2, within the default tolerance.
  auto shown = [](Color c, BYTE channel) { return int(channel) * int(c.GetA()) / 255; };
  return std::max({std::abs(int(a.GetA()) - int(b.GetA())), std::abs(shown(a, a.GetR()) - shown(b, b.GetR())),
                   std::abs(shown(a, a.GetG()) - shown(b, b.GetG())),
                   std::abs(shown(a, a.GetB()) - shown(b, b.GetB()))});
}

struct Comparison {
  long differing = 0;  // beyond the tolerance
  int largest = 0;
  int firstX = -1, firstY = -1;
};

// Both pictures must have the same size, and diff, when given, the golden's size too; callers see
// to this. Counts do not depend on diff.
Comparison Compare(const Bitmap& actual, const Bitmap& golden, int perChannel, Bitmap* diff) {
  Comparison result;
  for (int y = 0; y < golden.GetHeight(); ++y) {
    for (int x = 0; x < golden.GetWidth(); ++x) {
      const Color g = golden.GetPixel(x, y);
      const int d = PixelDifference(actual.GetPixel(x, y), g);
      // Differences within the tolerance count here too, so largest can be above 0 while differing
      // is 0.
      result.largest = std::max(result.largest, d);
      if (d > perChannel) {
        // The old count is 0 only once, so the position kept is the topmost differing pixel, and
        // the leftmost in its row.
        if (result.differing++ == 0) result.firstX = x, result.firstY = y;
      }
      if (diff != nullptr) {
        if (d > perChannel) {
          diff->SetPixel(x, y, Color(255, 0, 0));
        } else if (d > 0) {
          diff->SetPixel(x, y, Color(255, 160, 0));
        } else {
          // The weights 3, 6 and 1 add up to 10, and 10 * 255 is the 2550 divided by. The last
          // term lays the pixel over white: a wholly transparent one gives 255, an opaque black
          // one 0.
          const int shown = (int(g.GetR()) * 3 + int(g.GetG()) * 6 + int(g.GetB())) * int(g.GetA()) / 2550 +
                            (255 - int(g.GetA()));
          // Squeezes 0..255 into 192..255, so the golden stays faint behind the red and orange
          // marks. Opaque pure red has shown 76 and becomes 192 + 19 = 211.
          const BYTE pale = BYTE(192 + shown / 4);
          diff->SetPixel(x, y, Color(pale, pale, pale));
        }
      }
    }
  }
  return result;
}

// Drops folder and extension: "a/map.png" gives "map".
std::string Stem(const std::string& path) { return std::filesystem::path(path).stem().string(); }

::testing::AssertionResult Approve(const Bitmap& actual, const std::string& goldenPngPath, const char* why) {
  if (!SavePng(actual, goldenPngPath))
    return ::testing::AssertionFailure() << "cannot write the golden " << goldenPngPath;
  // Goes to stderr because gtest does not print the message of an assertion that succeeds.
  std::fprintf(stderr, "approved golden %s (%s): look at it before committing\n", goldenPngPath.c_str(), why);
  return ::testing::AssertionSuccess() << "approved " << goldenPngPath;
}

}  // namespace

std::unique_ptr<Bitmap> LoadPicture(const std::string& path) {
  const auto bytes = ReadFileBytes(path);
  // An empty file counts as unreadable and never reaches the decoder.
  if (!bytes || bytes->empty()) return nullptr;
  return kvn::gdi::DecodeImage(bytes->data(), bytes->size());
}

::testing::AssertionResult ImagesMatch(const Bitmap& actual, const Bitmap& expected, ImageTolerance tol) {
  if (actual.GetWidth() != expected.GetWidth() || actual.GetHeight() != expected.GetHeight())
    return ::testing::AssertionFailure() << "sizes differ: " << actual.GetWidth() << "x" << actual.GetHeight()
                                         << " against " << expected.GetWidth() << "x" << expected.GetHeight();
  const long pixels = long(expected.GetWidth()) * expected.GetHeight();
  // The fraction is cut down to a whole number: at 0.001, a 100x100 picture may have 10 differing
  // pixels, but a 30x30 one (0.9) none.
  const long allowed = long(tol.maxDifferingFraction * double(pixels));
  const Comparison c = Compare(actual, expected, tol.perChannel, nullptr);
  if (c.differing <= allowed)
    return ::testing::AssertionSuccess() << c.differing << " of " << pixels << " pixels differ";
  return ::testing::AssertionFailure() << c.differing << " of " << pixels << " pixels differ by more than "
                                       << tol.perChannel << " (at most " << allowed << " may), the first at ("
                                       << c.firstX << ", " << c.firstY << ")";
}

::testing::AssertionResult MatchesGoldenImage(const Bitmap& actual, const std::string& goldenPngPath,
                                              ImageTolerance tol) {
  // Comes before the approval switch, so an invalid or empty picture cannot become a golden.
  if (actual.GetLastStatus() != kvn::gdi::Status::Ok || actual.GetWidth() <= 0 || actual.GetHeight() <= 0)
    return ::testing::AssertionFailure() << "the picture made is empty or invalid (golden " << goldenPngPath << ")";
  const bool approving = ApprovingGoldens();
  const std::string actualPath = TestOutputPath(Stem(goldenPngPath) + ".actual.png");
  const std::string diffPath = TestOutputPath(Stem(goldenPngPath) + ".diff.png");

  const std::unique_ptr<Bitmap> golden = LoadPicture(goldenPngPath);
  // A missing, empty or undecodable golden all arrive here as null, and approval replaces any of
  // them as "new".
  if (!golden) {
    if (approving) return Approve(actual, goldenPngPath, "new");
    SavePng(actual, actualPath);
    return ::testing::AssertionFailure() << "no readable golden " << goldenPngPath << "; the picture made is "
                                         << actualPath << " (approve with KVN_APPROVE_GOLDENS=1 after looking at it)";
  }
  if (golden->GetWidth() != actual.GetWidth() || golden->GetHeight() != actual.GetHeight()) {
    if (approving) return Approve(actual, goldenPngPath, "new size");
    SavePng(actual, actualPath);
    return ::testing::AssertionFailure() << goldenPngPath << ": the golden is " << golden->GetWidth() << "x"
                                         << golden->GetHeight() << ", the picture made " << actual.GetWidth() << "x"
                                         << actual.GetHeight() << " (" << actualPath << ")";
  }

  const long pixels = long(golden->GetWidth()) * golden->GetHeight();
  const long allowed = long(tol.maxDifferingFraction * double(pixels));
  Comparison c = Compare(actual, *golden, tol.perChannel, nullptr);
  // Tested before approving, so a golden that still matches within the tolerance is not rewritten
  // in an approval run.
  if (c.differing <= allowed) return ::testing::AssertionSuccess();
  if (approving) return Approve(actual, goldenPngPath, "changed");

  // Made only once the check has failed; the second Compare gives the same counts and sets every
  // pixel of this bitmap, so it needs no clearing first.
  Bitmap diff(golden->GetWidth(), golden->GetHeight(), kvn::gdi::PixelFormat::RGB32);
  c = Compare(actual, *golden, tol.perChannel, &diff);
  SavePng(actual, actualPath);
  SavePng(diff, diffPath);
  return ::testing::AssertionFailure() << goldenPngPath << ": " << c.differing << " of " << pixels
                                       << " pixels differ by more than " << tol.perChannel << " (at most " << allowed
                                       << " may), the first at (" << c.firstX << ", " << c.firstY
                                       << "), the largest difference " << c.largest << "; the picture made is "
                                       << actualPath << ", the differences " << diffPath;
}

::testing::AssertionResult MatchesGoldenImage(const std::string& actualPngPath, const std::string& goldenPngPath,
                                              ImageTolerance tol) {
  // A picture that cannot be read fails even in an approval run, as there is nothing to store.
  const std::unique_ptr<Bitmap> actual = LoadPicture(actualPngPath);
  if (!actual) return ::testing::AssertionFailure() << "cannot read the picture made " << actualPngPath;
  return MatchesGoldenImage(*actual, goldenPngPath, tol);
}

}  // namespace kvn::test
