#pragma once
// Comparison of texts without regard to letter case, for names that users
// type in any case (font face names, picture paths). UTF-8 characters are
// compared whole; case is folded for the Latin, Greek and Cyrillic letters
// of the basic and first supplementary blocks. Bytes that are not UTF-8 are
// compared as they are.
#include <string_view>

namespace kvn::styles {

// -1, 0 or 1 as a sorts before, equal to or after b.
int CompareNoCase(std::string_view a, std::string_view b);
// The same answer, decoding and folding every character in turn (the
// comparison above takes a shorter way over ASCII text).
int CompareNoCaseByCharacter(std::string_view a, std::string_view b);

}  // namespace kvn::styles
