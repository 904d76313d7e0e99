#pragma once
// A time of day whose fields may each be absent, packed into a 64-bit word,
// with a signed day carry for totals beyond one day.
//
// Fields travel in their stored form: value + 1, 0 = absent (an hour of 10
// is stored as 11). Bits of the word:
//   0-4 hour, 5-10 minute, 11-16 second, 17-26 millisecond,
//   27-59 reserved sub-second fields (copied, cleared, kept as read),
//   60-63 flags of the holder (assignment and clearing keep the target's).
// Stored form: 9 bytes, the word little-endian, then the day carry.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>

struct BIGTIME {
  std::uint64_t bits = 0;
  std::int8_t dayCarry = 0;  // whole days beyond the time of day

  static constexpr std::size_t STORED_SIZE = 9;
  static constexpr std::uint64_t FLAG_BITS = 0xFull << 60;
  static constexpr std::uint64_t SUBSECOND_BITS = ((1ull << 57) - 1) & ~((1ull << 17) - 1);  // bits 17-56

  constexpr BIGTIME() = default;
  // A copy is whole; a new empty value starts with the flag bits 0.
  BIGTIME(const BIGTIME& o) = default;
  // Copies bits 0-59 and the day carry; keeps this value's flag bits.
  BIGTIME& operator=(const BIGTIME& o) {
    bits = (o.bits & ~FLAG_BITS) | (bits & FLAG_BITS);
    dayCarry = o.dayCarry;
    return *this;
  }

  void Clear() {
    bits &= FLAG_BITS;
    dayCarry = 0;
  }
  // Clears, then stores the four fields (stored form).
  void Set(int hour, int minute, int second, int millisecond);

  int GetHour() const { return static_cast<int>(bits & 0x1F); }
  int GetMinute() const { return static_cast<int>((bits >> 5) & 0x3F); }
  int GetSecond() const { return static_cast<int>((bits >> 11) & 0x3F); }
  int GetMillisecond() const { return static_cast<int>((bits >> 17) & 0x3FF); }
  void SetHour(int stored) { bits = (bits & ~0x1Full) | (static_cast<std::uint64_t>(stored) & 0x1F); }
  void SetMinute(int stored) { bits = (bits & ~(0x3Full << 5)) | ((static_cast<std::uint64_t>(stored) & 0x3F) << 5); }
  void SetSecond(int stored) { bits = (bits & ~(0x3Full << 11)) | ((static_cast<std::uint64_t>(stored) & 0x3F) << 11); }
  void SetMillisecond(int stored) {
    bits = (bits & ~(0x3FFull << 17)) | ((static_cast<std::uint64_t>(stored) & 0x3FF) << 17);
  }
  // Clears the millisecond and the reserved sub-second fields (bits 17-56).
  void ClearSubSeconds() { bits &= ~SUBSECOND_BITS; }
  unsigned GetFlags() const { return static_cast<unsigned>(bits >> 60); }
  void SetFlags(unsigned flags) { bits = (bits & ~FLAG_BITS) | (static_cast<std::uint64_t>(flags & 0xF) << 60); }

  // Ordered by hour, then minute, then second, as stored; the millisecond
  // and the day carry are not compared.
  bool operator==(const BIGTIME& o) const {
    return GetHour() == o.GetHour() && GetMinute() == o.GetMinute() && GetSecond() == o.GetSecond();
  }
  bool operator!=(const BIGTIME& o) const { return !(*this == o); }
  bool operator<(const BIGTIME& o) const;
  bool operator>(const BIGTIME& o) const { return o < *this; }
  bool operator<=(const BIGTIME& o) const { return !(o < *this); }
  bool operator>=(const BIGTIME& o) const { return !(*this < o); }

  // Hour, minute and second absent (the millisecond is not looked at).
  bool IsEmpty() const { return GetHour() == 0 && GetMinute() == 0 && GetSecond() == 0; }
  bool IsValid() const;
  // 23:59:59 or later.
  bool IsEndOfDay() const { return GetHour() >= 24 && GetMinute() >= 60 && GetSecond() >= 60; }

  // Totals count absent fields as 0 and the day carry as 24 hours a day.
  std::int64_t GetTotalHours() const;
  std::int64_t GetTotalMinutes() const;
  std::int64_t GetTotalSeconds() const;
  std::int64_t GetTotalMilliseconds() const;

  // The time of a total; whole days go into the day carry, which saturates
  // at 127 (and -128 for negative totals). Finer fields stay absent.
  static BIGTIME FromTotalHours(std::int64_t n);
  static BIGTIME FromTotalMinutes(std::int64_t n);
  static BIGTIME FromTotalSeconds(std::int64_t n);
  static BIGTIME FromTotalMilliseconds(std::int64_t n);
  BIGTIME& AssignTotalHours(std::int64_t n) { return *this = FromTotalHours(n); }
  BIGTIME& AssignTotalMinutes(std::int64_t n) { return *this = FromTotalMinutes(n); }
  BIGTIME& AssignTotalSeconds(std::int64_t n) { return *this = FromTotalSeconds(n); }
  BIGTIME& AssignTotalMilliseconds(std::int64_t n) { return *this = FromTotalMilliseconds(n); }

  // Absent fields filled with 0 (earliest) or 23:59:59.999 (latest); day
  // carry and reserved bits 0.
  BIGTIME GetEarliest() const;
  BIGTIME GetLatest() const;

  // Reads a time text (see DateParse.h). An empty or blank text gives an
  // empty time and true; a text that does not parse leaves the time as it was.
  bool Parse(const char* text);

  // Formatting of the time alone by a "%" template (see DateFormat.h).
  bool Format(const char* tmpl, char* buffer, std::size_t size) const;
  std::string ToString(const char* tmpl) const;
  bool FormatParts(const char partCodes[8][10], const char* separator, char* buffer, std::size_t size) const;

  void ToBytes(unsigned char out[STORED_SIZE]) const;
  static BIGTIME FromBytes(const unsigned char in[STORED_SIZE]);
  bool Write(std::FILE* stream) const;
  // A failed read leaves the time unchanged.
  bool Read(std::FILE* stream);
};
