// Comparing texts without regard to case: the byte-by-byte way over ASCII
// gives the answer of the character walk for every pair of texts.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "kvnlib/base/TextCompare.h"

namespace {

// Pieces the texts are made of: letters of both cases and the bytes just
// outside A to Z and a to z, digits, two-, three- and four-byte
// characters with and without a case, and bytes that are not UTF-8 (a
// stray continuation, a lead cut short, a lead with nothing after it).
const std::vector<std::string>& TextComparePieces() {
  static const std::vector<std::string> pieces = {
      "a", "A", "z", "Z", "m", "M", "@", "[", "`", "{", "0", "9", " ", "_", "~", "\x7F",
      "\xC3\x89",          // E acute
      "\xC3\xA9",          // e acute
      "\xC3\x97",          // multiplication sign
      "\xC3\xB7",          // division sign
      "\xCE\xA3",          // Greek capital sigma
      "\xCF\x83",          // Greek small sigma
      "\xD0\x96",          // Cyrillic capital zhe
      "\xD0\xB6",          // Cyrillic small zhe
      "\xC5\x81",          // L with stroke
      "\xC5\x82",          // l with stroke
      "\xE4\xB8\xAD",      // a Chinese character
      "\xF0\x9F\x98\x80",  // an emoji
      "\x80", "\xE9", "\xC3", "\xE4\xB8",
  };
  return pieces;
}

std::vector<std::string> TextCompareCases() {
  const auto& pieces = TextComparePieces();
  unsigned seed = 2024;
  auto next = [&seed](unsigned n) {
    seed = seed * 1103515245u + 12345u;
    return (seed >> 8) % n;
  };
  std::vector<std::string> texts = {""};
  for (int i = 0; i < 300; ++i) {
    std::string t;
    // Mostly ASCII, as names are, so that the two ways hand over at
    // every place in a text.
    const unsigned length = next(9);
    for (unsigned k = 0; k < length; ++k) t += pieces[next(4) != 0 ? next(16) : next(pieces.size())];
    texts.push_back(t);
  }
  return texts;
}

// The case of every ASCII letter turned.
std::string TextCompareFlipped(std::string t) {
  for (char& c : t) {
    if (c >= 'a' && c <= 'z')
      c = static_cast<char>(c - 0x20);
    else if (c >= 'A' && c <= 'Z')
      c = static_cast<char>(c + 0x20);
  }
  return t;
}

TEST(TextCompare, AsciiWayAnswersAsTheCharacterWalk) {
  const std::vector<std::string> texts = TextCompareCases();
  int equal = 0, before = 0, after = 0;
  for (std::size_t i = 0; i < texts.size(); ++i) {
    // Against a neighbour, itself with the case turned, itself with one
    // more piece, and a run of others.
    std::vector<std::string> others = {TextCompareFlipped(texts[i]), texts[i] + "\xC3\xA9", texts[i] + "b",
                                       texts[(i + 1) % texts.size()]};
    for (std::size_t k = 0; k < 12; ++k) others.push_back(texts[(i * 7 + k * 31) % texts.size()]);
    for (const std::string& other : others) {
      const int fast = kvn::styles::CompareNoCase(texts[i], other);
      ASSERT_EQ(fast, kvn::styles::CompareNoCaseByCharacter(texts[i], other)) << texts[i] << " | " << other;
      ASSERT_EQ(kvn::styles::CompareNoCase(other, texts[i]), -fast) << texts[i] << " | " << other;
      (fast == 0 ? equal : fast < 0 ? before : after)++;
    }
  }
  // Every answer came up many times.
  EXPECT_GT(equal, 300);
  EXPECT_GT(before, 300);
  EXPECT_GT(after, 300);
}

TEST(TextCompare, AsciiLettersFoldAndTheirNeighboursDoNot) {
  using kvn::styles::CompareNoCase;
  EXPECT_EQ(CompareNoCase("Category 3", "cATEGORY 3"), 0);
  EXPECT_LT(CompareNoCase("@", "a"), 0);   // '@' sits just before 'A'
  EXPECT_GT(CompareNoCase("Z", "["), 0);   // 'Z' folds to 'z', past '[' which follows it as a byte
  EXPECT_LT(CompareNoCase("[", "a"), 0);
  EXPECT_LT(CompareNoCase("Z", "{"), 0);
  EXPECT_EQ(CompareNoCase("abc\xC3\x89", "ABC\xC3\xA9"), 0);  // hands over to the walk mid-text
  EXPECT_LT(CompareNoCase("abc", "ABC\xC3\xA9"), 0);
}

}  // namespace
