#pragma once
// A number stored as its sizeof(T) little-endian bytes. The unset value a
// template field holds: -1 for signed integers (and enumerations, stored as
// std::int32_t), all bits set for unsigned ones, true for bool, 2^64 for
// float and double. Readers test for it before they use a field that older
// files may lack.
#include <cstdint>
#include <cstring>
#include <limits>
#include <memory>
#include <type_traits>

#include "kvnlib/records/CFieldData.h"
#include "kvnlib/records/RecordStream.h"

template <class T>
class CNumberField : public CFieldData {
  static_assert(std::is_arithmetic_v<T>, "stored numbers are integers, bool or floating point");

 public:
  static constexpr T Unset() {
    if constexpr (std::is_same_v<T, bool>) {
      return true;
    } else if constexpr (std::is_floating_point_v<T>) {
      return static_cast<T>(18446744073709551616.0);  // 2^64
    } else if constexpr (std::is_signed_v<T>) {
      return static_cast<T>(-1);
    } else {
      return std::numeric_limits<T>::max();
    }
  }

  CNumberField() = default;
  explicit CNumberField(T value) : m_value(value) {}

  // The stored size is not consulted: the value is always sizeof(T) bytes,
  // and the next field is found by its link. A value that does not arrive
  // whole fails the read and leaves the value as it was.
  int Read(BUFF_FILE* stream, std::uint32_t, std::uint32_t) override {
    T value;
    if (!kvn::records::ReadLE(stream, value)) return -1;
    m_value = value;
    return 0;
  }
  int Write(BUFF_FILE* stream, std::uint32_t) const override { return kvn::records::WriteLE(stream, m_value) ? 0 : -1; }
  std::int64_t Size(std::uint32_t) const override { return sizeof(T); }
  std::unique_ptr<CFieldData> NewCopy() const override { return std::make_unique<CNumberField>(*this); }
  bool AssignFrom(const CFieldData& other) override { return AssignWhole(*this, other); }
  // Floating-point values compare by their stored bytes.
  bool SameValue(const CFieldData& other) const override {
    if (typeid(other) != typeid(CNumberField)) return false;
    const T& theirs = static_cast<const CNumberField&>(other).m_value;
    if constexpr (std::is_floating_point_v<T>) return std::memcmp(&m_value, &theirs, sizeof(T)) == 0;
    return m_value == theirs;
  }

  bool IsUnset() const { return m_value == Unset(); }

  T m_value = Unset();
};
