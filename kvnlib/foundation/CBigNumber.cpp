#include "kvnlib/foundation/CBigNumber.h"

#include <algorithm>
#include <cmath>

#include "kvnlib/foundation/DateBytes.h"
#include "kvnlib/foundation/DateMath.h"

using namespace kvn::datemath;

namespace {

// Largest double below 2^63, so that the conversion to int64 is defined.
constexpr double kMaxMagnitude = 9223372036854774784.0;

std::int64_t WholeOf(double a) {
  if (!(a < kMaxMagnitude)) return kInt64Max;  // also NaN
  return static_cast<std::int64_t>(a);
}

std::int64_t FractionOf(double a) {
  // Uses the same limit as WholeOf, so a saturated number gets fraction 0.
  if (!(a < kMaxMagnitude)) return 0;
  const double f = a - std::trunc(a);
  // Truncates to units of 2^-25: 0.75 becomes 25165824.
  const auto raw = static_cast<std::int64_t>(f * static_cast<double>(CBigNumber::FRACTION_ONE));
  return raw < CBigNumber::FRACTION_ONE ? raw : CBigNumber::FRACTION_ONE - 1;
}

}  // namespace

const CBigNumber CBigNumber::Zero;

CBigNumber::CBigNumber(double value) {
  // NaN leaves the default zero.
  if (std::isnan(value)) return;
  const double a = std::fabs(value);
  magnitude_ = WholeOf(a);
  fraction_ = static_cast<std::int32_t>(FractionOf(a));
  negative_ = value < 0;
}

// Only the part of fraction after the point counts, and its sign applies to the whole number: (2,
// 3.5) gives 2.5 and (2, -0.5) gives -2.5, not 1.5. The lowest int64 has no positive counterpart
// and is clamped to the largest.
CBigNumber::CBigNumber(std::int64_t whole, double fraction)
    : magnitude_(static_cast<std::int64_t>(std::min<std::uint64_t>(UnsignedAbs(whole), kInt64Max))) {
  if (!std::isnan(fraction)) fraction_ = static_cast<std::int32_t>(FractionOf(std::fabs(fraction)));
  negative_ = whole < 0 || fraction < 0;
}

// A raw fraction of 2^25 or more is clamped, not carried into the whole part.
CBigNumber::CBigNumber(std::int64_t whole, std::int64_t rawFraction)
    : magnitude_(static_cast<std::int64_t>(std::min<std::uint64_t>(UnsignedAbs(whole), kInt64Max))),
      fraction_(static_cast<std::int32_t>(std::min<std::uint64_t>(UnsignedAbs(rawFraction), FRACTION_ONE - 1))),
      negative_(whole < 0 || rawFraction < 0) {}

bool CBigNumber::operator<(const CBigNumber& o) const {
  // A negative zero therefore sorts below the plain zero, in step with operator==, which holds
  // them unequal.
  if (negative_ != o.negative_) return negative_;
  const bool absLess = magnitude_ != o.magnitude_ ? magnitude_ < o.magnitude_ : fraction_ < o.fraction_;
  const bool absGreater = magnitude_ != o.magnitude_ ? magnitude_ > o.magnitude_ : fraction_ > o.fraction_;
  return negative_ ? absGreater : absLess;
}

CBigNumber& CBigNumber::operator+=(const CBigNumber& o) {
  if (negative_ == o.negative_) {
    std::int64_t f = fraction_ + o.fraction_;
    std::int64_t carry = f / FRACTION_ONE;
    fraction_ = static_cast<std::int32_t>(f % FRACTION_ONE);
    magnitude_ = SatAdd(SatAdd(magnitude_, o.magnitude_), carry);
    return *this;
  }
  // Different signs: subtract the smaller absolute value from the larger.
  const bool thisLarger =
      magnitude_ != o.magnitude_ ? magnitude_ > o.magnitude_ : fraction_ >= o.fraction_;
  const CBigNumber& big = thisLarger ? *this : o;
  const CBigNumber& small = thisLarger ? o : *this;
  // big or small is *this, so the results are built in locals before a field is overwritten.
  std::int64_t mag = big.magnitude_ - small.magnitude_;
  std::int64_t frac = big.fraction_ - small.fraction_;
  // Borrow one whole unit: 3.25 + -1.5 gives 2 and -0.25, which becomes 1 and 0.75. The whole part
  // cannot drop below 0, because with equal magnitudes big has the larger or equal fraction.
  if (frac < 0) {
    frac += FRACTION_ONE;
    --mag;
  }
  const bool neg = big.negative_;
  magnitude_ = mag;
  fraction_ = static_cast<std::int32_t>(frac);
  // Values that cancel give the plain zero, which compares equal to Zero.
  negative_ = (mag == 0 && frac == 0) ? false : neg;
  return *this;
}

CBigNumber& CBigNumber::operator-=(const CBigNumber& o) { return *this += -o; }

CBigNumber CBigNumber::operator*(const CBigNumber& o) const { return CBigNumber(ToDouble() * o.ToDouble()); }

CBigNumber CBigNumber::operator/(const CBigNumber& o) const {
  const double d = o.ToDouble();
  // This also catches a negative zero, since -0.0 == 0.0.
  if (d == 0.0) return CBigNumber();
  return CBigNumber(ToDouble() / d);
}

// A double carries 53 significant bits and the fraction takes 25, so the result is exact for
// magnitudes below 2^28; beyond that it may be rounded, and products and quotients with it.
double CBigNumber::ToDouble() const {
  const double v = static_cast<double>(magnitude_) + static_cast<double>(fraction_) / static_cast<double>(FRACTION_ONE);
  return negative_ ? -v : v;
}

double operator+(double a, const CBigNumber& b) { return (CBigNumber(a) + b).ToDouble(); }

double operator/(double a, const CBigNumber& b) { return (CBigNumber(a) / b).ToDouble(); }

void CBigNumber::ToBytes(unsigned char out[STORED_SIZE]) const {
  kvn::datebytes::PutI64(out, magnitude_);
  kvn::datebytes::PutI64(out + 8, fraction_);
  out[16] = negative_ ? 1 : 0;
}

bool CBigNumber::FromBytes(const unsigned char in[STORED_SIZE]) {
  const std::int64_t mag = kvn::datebytes::GetI64(in);
  const std::int64_t frac = kvn::datebytes::GetI64(in + 8);
  // All fields are checked before the first assignment, so a refused record leaves the value as it
  // was.
  if (mag < 0 || frac < 0 || frac >= FRACTION_ONE || in[16] > 1) return false;
  magnitude_ = mag;
  fraction_ = static_cast<std::int32_t>(frac);
  negative_ = in[16] != 0;
  return true;
}

int CBigNumber::Write(std::FILE* stream) const {
  unsigned char bytes[STORED_SIZE];
  ToBytes(bytes);
  if (!kvn::datebytes::WriteAll(stream, bytes, 8)) return 0;
  if (!kvn::datebytes::WriteAll(stream, bytes + 8, 8)) return 8;
  if (!kvn::datebytes::WriteAll(stream, bytes + 16, 1)) return 16;
  return 17;
}

// The result counts accepted fields, not the stream position: a negative magnitude returns 0
// although its 8 bytes were consumed.
int CBigNumber::Read(std::FILE* stream) {
  unsigned char bytes[STORED_SIZE];
  if (!kvn::datebytes::ReadAll(stream, bytes, 8)) return 0;
  if (kvn::datebytes::GetI64(bytes) < 0) return 0;
  if (!kvn::datebytes::ReadAll(stream, bytes + 8, 8)) return 8;
  const std::int64_t frac = kvn::datebytes::GetI64(bytes + 8);
  if (frac < 0 || frac >= FRACTION_ONE) return 8;
  if (!kvn::datebytes::ReadAll(stream, bytes + 16, 1)) return 16;
  // Magnitude and fraction have passed by now, so only a sign byte above 1 can fail here.
  if (!FromBytes(bytes)) return 16;
  return 17;
}
