/*
 * Checks CBigNumber, a signed fixed-point number kept as a whole magnitude, a fraction counted in
 * steps of 1 / 2^25, and a separate sign. The tests cover exact addition and subtraction,
 * rounding, ordering, saturation at the 64-bit limit, and the stored form. Because the sign stands
 * apart from the magnitude, zero exists in two forms that compare as different.
 */
#include <gtest/gtest.h>

#include <vector>

#include "DateTestSupport.h"
#include "kvnlib/foundation/CBigNumber.h"

namespace {

// The raw fraction of one half: 2^25 / 2 = 16777216.
constexpr std::int64_t kHalf = CBigNumber::FRACTION_ONE / 2;

TEST(DateBigNumber, MinusOneHalf) {
  const CBigNumber n(-0.5);
  // The magnitude is 0, so only the sign flag tells this value from +0.5.
  EXPECT_EQ(n.GetMagnitude(), 0);
  EXPECT_EQ(n.GetRawFraction(), 16777216);
  EXPECT_TRUE(n.IsNegative());
  EXPECT_EQ(n.Floor(), -1);
  EXPECT_EQ(n.Ceil(), 0);
  EXPECT_EQ(n.Trunc(), 0);
  EXPECT_DOUBLE_EQ(n.ToDouble(), -0.5);
}

TEST(DateBigNumber, ExactSums) {
  const CBigNumber a = CBigNumber(-1.25) + CBigNumber(2);
  EXPECT_EQ(a, CBigNumber(0.75));
  EXPECT_FALSE(a.IsNegative());

  const CBigNumber zero = CBigNumber(1.25) + CBigNumber(-1.25);
  EXPECT_EQ(zero, CBigNumber::Zero);  // a positive zero

  const CBigNumber carry = CBigNumber(0.75) + CBigNumber(0.5);
  EXPECT_EQ(carry.GetMagnitude(), 1);
  // 0.75 + 0.5 = 1.25: the fractions overflow into the magnitude and leave a quarter, 8388608
  // steps.
  EXPECT_EQ(carry.GetRawFraction(), kHalf / 2);

  const CBigNumber borrow = CBigNumber(3.25) - CBigNumber(1.5);  // 1.75
  EXPECT_EQ(borrow, CBigNumber(1.75));
  const CBigNumber negative = CBigNumber(1.5) - CBigNumber(3.25);
  EXPECT_EQ(negative, CBigNumber(-1.75));
  EXPECT_EQ(-CBigNumber(2), CBigNumber(-2));
}

TEST(DateBigNumber, ConstructionTruncatesTheFraction) {
  const CBigNumber n(2.999999999);
  EXPECT_EQ(n.GetMagnitude(), 2);
  // 0.999999999 * 2^25 is about 33554431.97; rounding up would turn the number into 3.
  EXPECT_EQ(n.GetRawFraction(), 33554431);
  EXPECT_LT(n, CBigNumber(3));
  const CBigNumber w(-7, 0.25);
  // The sign comes from the whole part, giving -7.25; with a whole part of 0 it comes from the
  // fraction.
  EXPECT_TRUE(w.IsNegative());
  EXPECT_EQ(w.GetMagnitude(), 7);
  EXPECT_EQ(w.GetRawFraction(), kHalf / 2);
  EXPECT_TRUE(CBigNumber(std::int64_t{0}, -0.5).IsNegative());
  // Two 64-bit integers select the raw form, where the second is a count of steps: 3 + 1/2.
  const CBigNumber raw(std::int64_t{3}, std::int64_t{kHalf});
  EXPECT_DOUBLE_EQ(raw.ToDouble(), 3.5);
  EXPECT_EQ(CBigNumber(1LL).Trunc(), 1);
  EXPECT_EQ(CBigNumber(5u).Trunc(), 5);
}

TEST(DateBigNumber, SignedOrderAndTheNegativeZero) {
  // Negative zero sits strictly between -0.25 and zero.
  const std::vector<CBigNumber> ascending = {CBigNumber(-3.5), CBigNumber(-3),    CBigNumber(-0.25),
                                             -CBigNumber(0),   CBigNumber(0),     CBigNumber(0.25),
                                             CBigNumber(1),    CBigNumber(1.0625)};
  for (std::size_t i = 0; i + 1 < ascending.size(); ++i) {
    EXPECT_LT(ascending[i], ascending[i + 1]) << i;
    EXPECT_GT(ascending[i + 1], ascending[i]) << i;
    EXPECT_LE(ascending[i], ascending[i + 1]) << i;
    EXPECT_FALSE(ascending[i + 1] <= ascending[i]) << i;
  }
  EXPECT_NE(-CBigNumber(0), CBigNumber(0));
  EXPECT_GE(CBigNumber(2), CBigNumber(2));
}

TEST(DateBigNumber, FloorCeilTruncAndFractions) {
  struct Case {
    double value;
    std::int64_t floor, ceil, trunc;
  } cases[] = {{2.5, 2, 3, 2}, {-2.5, -3, -2, -2}, {4, 4, 4, 4}, {-4, -4, -4, -4}, {0.1, 0, 1, 0}};
  for (const Case& c : cases) {
    const CBigNumber n(c.value);
    EXPECT_EQ(n.Floor(), c.floor) << c.value;
    EXPECT_EQ(n.Ceil(), c.ceil) << c.value;
    EXPECT_EQ(n.Trunc(), c.trunc) << c.value;
  }
  CBigNumber n(-6.75);
  // The fraction is scaled without its sign: 0.75 * 100.
  EXPECT_DOUBLE_EQ(n.GetFraction(100.0), 75.0);
  n.ClearFraction();
  EXPECT_EQ(n, CBigNumber(-6));
}

TEST(DateBigNumber, ArithmeticThroughDoubles) {
  EXPECT_EQ(CBigNumber(1.5) * CBigNumber(4), CBigNumber(6));
  CBigNumber m(3);
  m *= CBigNumber(-0.5);
  EXPECT_EQ(m, CBigNumber(-1.5));
  EXPECT_EQ(CBigNumber(7) / CBigNumber(2), CBigNumber(3.5));
  EXPECT_EQ(CBigNumber(7) / CBigNumber(0), CBigNumber::Zero);  // no division by zero
  EXPECT_DOUBLE_EQ(0.5 + CBigNumber(1.25), 1.75);
  EXPECT_DOUBLE_EQ(3.0 / CBigNumber(1.5), 2.0);
}

TEST(DateBigNumber, ExtremesSaturate) {
  const CBigNumber huge(1e30);
  EXPECT_EQ(huge.GetMagnitude(), INT64_MAX);
  EXPECT_EQ((huge + huge).GetMagnitude(), INT64_MAX);
  // The magnitude of INT64_MIN is one more than an int64 can hold, so it saturates.
  EXPECT_EQ(CBigNumber(INT64_MIN).GetMagnitude(), INT64_MAX);
  EXPECT_EQ(CBigNumber(std::numeric_limits<double>::quiet_NaN()), CBigNumber::Zero);
}

TEST(DateBigNumber, StoredFormIsSeventeenBytes) {
  // Eight bytes of magnitude, eight of fraction and one for the sign.
  EXPECT_EQ(CBigNumber::GetStoredSize(), 17u);
  for (const CBigNumber& value : {CBigNumber(-0.5), CBigNumber(123456789012LL), CBigNumber(-7, 0.999),
                                  -CBigNumber(0)}) {
    TempStream stream;
    EXPECT_EQ(value.Write(stream.get()), 17);
    const auto bytes = stream.Bytes();
    ASSERT_EQ(bytes.size(), 17u);
    EXPECT_EQ(bytes[16], value.IsNegative() ? 1 : 0);
    stream.Rewind();
    CBigNumber read;
    EXPECT_EQ(read.Read(stream.get()), 17);
    EXPECT_EQ(read, value);
  }
}

TEST(DateBigNumber, ReadChecksItsFieldsAndStopsAtTheFirstBadOne) {
  std::vector<unsigned char> bytes(17, 0);
  bytes[0] = 5;                                  // magnitude 5
  // The fraction starts at byte 8, low byte first, so a 2 in byte 11 means 2 * 2^24. The largest
  // valid fraction is 2^25 - 1.
  bytes[8] = 0x00, bytes[11] = 0x02;             // fraction 2^25: out of range
  TempStream bad;
  bad.Write(bytes);
  CBigNumber value(9);
  // The result counts only the bytes of accepted fields, here the magnitude, and the target keeps
  // its old value.
  EXPECT_EQ(value.Read(bad.get()), 8);
  EXPECT_EQ(value, CBigNumber(9));

  bytes[11] = 0;
  bytes[16] = 7;  // not a sign byte
  TempStream badSign;
  badSign.Write(bytes);
  EXPECT_EQ(value.Read(badSign.get()), 16);
  EXPECT_EQ(value, CBigNumber(9));

  TempStream shortStream;
  shortStream.Write(std::vector<unsigned char>(12, 0));
  // Twelve bytes hold the magnitude but only half of the fraction, so the count stays at 8.
  EXPECT_EQ(value.Read(shortStream.get()), 8);
  EXPECT_EQ(value, CBigNumber(9));
}

}  // namespace
