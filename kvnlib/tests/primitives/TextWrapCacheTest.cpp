// The remembered wraps: bounded by the limit in two generations, the wraps
// used last kept, a key held once, and what is found is what was given.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "kvnlib/primitives/TextWrapCache.h"

namespace {

class TextWrapCacheTest : public ::testing::Test {
 protected:
  void SetUp() override {
    TextWrapCache::Instance().Clear();
    m_before = TextWrapCache::Instance().SetLimit(8);
  }
  void TearDown() override {
    TextWrapCache::Instance().SetLimit(m_before);
    TextWrapCache::Instance().Clear();
  }

  static TextWrapCache::Key KeyOf(int i) {
    TextWrapCache::Key key;
    key.text = "text " + std::to_string(i);
    key.width = 100;
    key.dpiX = key.dpiY = 96;
    return key;
  }
  static void Remember(int i, double right) {
    TextWrapCache::Wrap wrap;
    wrap.right = right;
    wrap.bottom = i;
    wrap.lines.emplace_back(96, right, 12.0, 0, i);
    TextWrapCache::Instance().Remember(KeyOf(i), std::move(wrap));
  }
  // The remembered right edge of text i, or -1.
  static double Found(int i) {
    TextWrapCache::Wrap wrap;
    if (!TextWrapCache::Instance().Find(KeyOf(i), wrap)) return -1;
    EXPECT_EQ(wrap.bottom, i);
    EXPECT_EQ(wrap.lines.size(), 1u);
    return wrap.right;
  }

 private:
  std::size_t m_before = 0;
};

TEST_F(TextWrapCacheTest, KeepsTheWrapsUsedLastAndForgetsTheRest) {
  // Limit 8: a generation turns when the newer holds 4.
  for (int i = 0; i < 4; ++i) Remember(i, 10 + i);
  Remember(4, 14);  // turns: 0..3 older, 4 newer
  EXPECT_EQ(TextWrapCache::Instance().Size(), 5u);
  EXPECT_EQ(Found(0), 10);  // found in the older: moves into the newer
  Remember(5, 15);
  Remember(6, 16);          // newer: 4, 0, 5, 6
  Remember(7, 17);          // turns: 1..3 dropped
  EXPECT_EQ(Found(0), 10);
  for (int i : {4, 5, 6, 7}) EXPECT_EQ(Found(i), 10 + i) << i;
  for (int i : {1, 2, 3}) EXPECT_EQ(Found(i), -1) << i;
}

TEST_F(TextWrapCacheTest, NeverHoldsMoreThanTheLimitAndAlwaysTheLastHalf) {
  for (int i = 0; i < 200; ++i) {
    Remember(i, i);
    ASSERT_LE(TextWrapCache::Instance().Size(), 8u) << i;
    for (int back = 0; back < 4 && back <= i; ++back) ASSERT_EQ(Found(i - back), i - back) << i << " " << back;
  }
}

TEST_F(TextWrapCacheTest, AKeyIsHeldOnceAndTheLastWrapGivenWins) {
  struct Case {
    const char* name;
    int fillers;  // texts remembered between the two wraps of text 0
  };
  const std::vector<Case> cases = {{"both in the newer", 1}, {"first in the older", 4}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TextWrapCache::Instance().Clear();
    Remember(0, 1);
    for (int i = 1; i <= c.fillers; ++i) Remember(i, i);
    Remember(0, 2);
    EXPECT_EQ(TextWrapCache::Instance().Size(), static_cast<std::size_t>(c.fillers + 1));
    EXPECT_EQ(Found(0), 2);
  }
}

TEST_F(TextWrapCacheTest, ASmallerLimitHoldsAtOnce) {
  for (int i = 0; i < 6; ++i) Remember(i, i);
  EXPECT_EQ(TextWrapCache::Instance().SetLimit(4), 8u);
  EXPECT_LE(TextWrapCache::Instance().Size(), 4u);
  for (int i = 10; i < 20; ++i) Remember(i, i);
  EXPECT_LE(TextWrapCache::Instance().Size(), 4u);
  EXPECT_EQ(Found(19), 19);
  EXPECT_EQ(Found(18), 18);
}

}  // namespace
