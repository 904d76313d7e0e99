#pragma once
// A block of N raw bytes, stored as they are; unset all zero.
#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>

#include "kvnlib/records/CFieldData.h"
#include "kvnlib/records/RecordStream.h"

template <class E, std::size_t N>
class CBlobField : public CFieldData {
  static_assert(sizeof(E) == 1, "blobs are byte blocks");

 public:
  CBlobField() = default;

  int Read(BUFF_FILE* stream, std::uint32_t, std::uint32_t) override {
    std::array<E, N> bytes;
    if (!kvn::records::ReadExact(stream, bytes.data(), N)) return -1;
    m_data = bytes;
    return 0;
  }
  int Write(BUFF_FILE* stream, std::uint32_t) const override {
    return kvn::records::WriteAll(stream, m_data.data(), N) ? 0 : -1;
  }
  std::int64_t Size(std::uint32_t) const override { return static_cast<std::int64_t>(N); }
  // A blob's copy carries the bytes only, not the value's word.
  std::unique_ptr<CFieldData> NewCopy() const override {
    auto copy = std::make_unique<CBlobField>();
    copy->m_data = m_data;
    return copy;
  }
  bool AssignFrom(const CFieldData& other) override {
    if (typeid(other) != typeid(CBlobField)) return false;
    m_data = static_cast<const CBlobField&>(other).m_data;
    m_word = 0;
    return true;
  }

  std::array<E, N> m_data{};
};
