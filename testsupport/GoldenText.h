#pragma once
// Text compared with an approved golden file, byte for byte (queue text
// forms, dumps). The approval rule is the pictures' one: with
// KVN_APPROVE_GOLDENS exactly "1" a missing or different golden is
// (re)written and the check passes; otherwise a mismatch fails, names the
// first differing line and leaves the text made as
// <build>/test-output/<name>.actual<extension>.
#include <gtest/gtest.h>

#include <string>

namespace kvn::test {

::testing::AssertionResult MatchesGoldenText(const std::string& actual, const std::string& goldenPath);

}  // namespace kvn::test
