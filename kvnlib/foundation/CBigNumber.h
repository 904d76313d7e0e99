#pragma once
// A signed fixed-point count of date units: a 64-bit whole part and a 25-bit
// binary fraction, in sign-and-magnitude form. The value is
// (negative ? -1 : 1) x (magnitude + fraction / 2^25).
//
// Stored form: magnitude (int64), fraction (int64), sign (one byte), 17
// bytes little-endian.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <limits>
#include <type_traits>

class CBigNumber {
 public:
  static constexpr std::int64_t FRACTION_ONE = 1LL << 25;  // 33554432
  static constexpr std::size_t STORED_SIZE = 17;
  static const CBigNumber Zero;

  constexpr CBigNumber() = default;
  // From any whole number (int, long long, ...): counts convert freely.
  template <typename T>
    requires(std::is_integral_v<T> && !std::is_same_v<T, bool>)
  CBigNumber(T value)  // NOLINT(google-explicit-constructor)
      : magnitude_(MagnitudeOf(value)), negative_(value < 0) {}
  // Magnitude and fraction truncated toward zero; saturates beyond 64 bits.
  explicit CBigNumber(double value);
  // Whole part and the fractional part of a double; negative when either is.
  CBigNumber(std::int64_t whole, double fraction);
  // Whole part and a raw fraction in units of 2^-25 (0..2^25-1).
  CBigNumber(std::int64_t whole, std::int64_t rawFraction);

  static std::size_t GetStoredSize() { return STORED_SIZE; }

  std::int64_t GetMagnitude() const { return magnitude_; }
  std::int64_t GetRawFraction() const { return fraction_; }
  bool IsNegative() const { return negative_; }
  // Magnitude and fraction both 0 (of either sign).
  bool IsZeroValue() const { return magnitude_ == 0 && fraction_ == 0; }
  bool HasFraction() const { return fraction_ != 0; }

  // All three fields equal: a negative zero is unequal to the zero.
  bool operator==(const CBigNumber& o) const {
    return magnitude_ == o.magnitude_ && fraction_ == o.fraction_ && negative_ == o.negative_;
  }
  bool operator!=(const CBigNumber& o) const { return !(*this == o); }
  bool operator<(const CBigNumber& o) const;
  bool operator>(const CBigNumber& o) const { return o < *this; }
  bool operator<=(const CBigNumber& o) const { return *this < o || *this == o; }
  bool operator>=(const CBigNumber& o) const { return o < *this || *this == o; }

  // Exact sums; the magnitude saturates at the largest 64-bit value.
  CBigNumber& operator+=(const CBigNumber& o);
  CBigNumber& operator-=(const CBigNumber& o);
  CBigNumber operator+(const CBigNumber& o) const {
    CBigNumber r = *this;
    return r += o;
  }
  CBigNumber operator-(const CBigNumber& o) const {
    CBigNumber r = *this;
    return r -= o;
  }
  // Flips the sign (also of zero).
  CBigNumber operator-() const {
    CBigNumber r = *this;
    r.negative_ = !r.negative_;
    return r;
  }
  // Through doubles. Division by zero gives zero.
  CBigNumber operator*(const CBigNumber& o) const;
  CBigNumber& operator*=(const CBigNumber& o) { return *this = *this * o; }
  CBigNumber operator/(const CBigNumber& o) const;

  // Signed whole part toward zero; Floor and Ceil round toward minus and
  // plus infinity.
  std::int64_t Trunc() const { return negative_ ? -magnitude_ : magnitude_; }
  std::int64_t Floor() const { return Trunc() - ((negative_ && fraction_ != 0) ? 1 : 0); }
  std::int64_t Ceil() const { return Trunc() + ((!negative_ && fraction_ != 0) ? 1 : 0); }
  // fraction x factor / 2^25 (unsigned).
  double GetFraction(double factor = 1.0) const {
    return static_cast<double>(fraction_) * factor / static_cast<double>(FRACTION_ONE);
  }
  void ClearFraction() { fraction_ = 0; }
  double ToDouble() const;

  // Each returns the bytes processed: 17 when whole, fewer when it stopped at
  // the first part that failed (or, reading, at the first field out of
  // range); a failed read leaves the value unchanged.
  int Write(std::FILE* stream) const;
  int Read(std::FILE* stream);
  void ToBytes(unsigned char out[STORED_SIZE]) const;
  // False (value unchanged) when a field is out of range.
  bool FromBytes(const unsigned char in[STORED_SIZE]);

 private:
  template <typename T>
  static constexpr std::int64_t MagnitudeOf(T value) {
    if constexpr (std::is_signed_v<T>) {
      const auto v = static_cast<std::int64_t>(value);
      if (v == std::numeric_limits<std::int64_t>::min()) return std::numeric_limits<std::int64_t>::max();
      return v < 0 ? -v : v;
    } else {
      const auto v = static_cast<std::uint64_t>(value);
      return v > static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max())
                 ? std::numeric_limits<std::int64_t>::max()
                 : static_cast<std::int64_t>(v);
    }
  }

  std::int64_t magnitude_ = 0;  // 0 or more
  std::int32_t fraction_ = 0;   // 0..2^25-1 (32 bits keep the number at 16 bytes)
  bool negative_ = false;
};

// Double results: the double becomes a CBigNumber first.
double operator+(double a, const CBigNumber& b);
double operator/(double a, const CBigNumber& b);
