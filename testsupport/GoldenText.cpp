/*
 * Compares a text with its stored golden and, on a mismatch, either stores the new text or saves
 * it beside the other test output and reports the first differing line. Bytes are compared as they
 * are, so a changed line ending is a difference too.
 */
#include "testsupport/GoldenText.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>

#include "testsupport/GoldenFiles.h"

namespace kvn::test {

namespace {

std::vector<std::uint8_t> BytesOf(const std::string& text) { return {text.begin(), text.end()}; }

// The line starting at offset, without its line break.
std::string LineAt(const std::string& text, std::size_t offset) {
  const std::size_t end = text.find('\n', offset);
  return text.substr(offset, end == std::string::npos ? std::string::npos : end - offset);
}

// "line N: golden `...`, made `...`" for the first line that differs.
std::string FirstDifference(const std::string& golden, const std::string& actual) {
  // Stops at the end of the shorter text, so a text that merely continues the other differs at the
  // shorter one's length.
  const auto [g, a] = std::mismatch(golden.begin(), golden.end(), actual.begin(), actual.end());
  const std::size_t at = static_cast<std::size_t>(g - golden.begin());
  const std::size_t line = static_cast<std::size_t>(std::count(golden.begin(), g, '\n')) + 1;
  const std::size_t start = golden.rfind('\n', at == 0 ? 0 : at - 1);
  // Offset 0 is handled apart, since a text beginning with a line break would otherwise start at
  // 1. The texts agree before the difference, so this start holds for both.
  const std::size_t lineStart = (start == std::string::npos || at == 0) ? 0 : start + 1;
  std::string out = "line " + std::to_string(line) + ": golden ";
  // "<end>" means there is no such line: "a\n" against "a\nb\n" shows <end> and `b`, but "a"
  // against "ab" shows both lines.
  out += g == golden.end() && lineStart >= golden.size() ? "<end>" : "`" + LineAt(golden, lineStart) + "`";
  out += ", made ";
  out += a == actual.end() && lineStart >= actual.size() ? "<end>" : "`" + LineAt(actual, lineStart) + "`";
  return out;
}

}  // namespace

::testing::AssertionResult MatchesGoldenText(const std::string& actual, const std::string& goldenPath) {
  const auto stored = ReadFileBytes(goldenPath);
  const std::string golden = stored ? std::string(stored->begin(), stored->end()) : std::string();
  // Without the test of stored, an empty text would pass against a missing golden.
  if (stored && golden == actual) return ::testing::AssertionSuccess();

  if (ApprovingGoldens()) {
    if (!WriteFileBytes(goldenPath, BytesOf(actual)))
      return ::testing::AssertionFailure() << "cannot write the golden " << goldenPath;
    std::fprintf(stderr, "approved golden %s: look at it before committing\n", goldenPath.c_str());
    return ::testing::AssertionSuccess() << "approved " << goldenPath;
  }
  const std::filesystem::path name(goldenPath);
  const std::string actualPath =
      TestOutputPath(name.stem().string() + ".actual" + name.extension().string());
  WriteFileBytes(actualPath, BytesOf(actual));
  if (!stored)
    return ::testing::AssertionFailure() << "no readable golden " << goldenPath << "; the text made is "
                                         << actualPath << " (approve with KVN_APPROVE_GOLDENS=1 after reading it)";
  return ::testing::AssertionFailure() << goldenPath << " differs at " << FirstDifference(golden, actual)
                                       << "; the text made is " << actualPath;
}

}  // namespace kvn::test
