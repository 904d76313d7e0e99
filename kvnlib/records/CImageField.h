#pragma once
// An image reference: a path and two numbers. Stored as u32 n = path length
// + 1, the path with its terminator, then two int32. Unset: empty, 0, 0.
#include <cstdint>
#include <memory>
#include <string>

#include "kvnlib/records/CFieldData.h"

class CImageField : public CFieldData {
 public:
  CImageField() = default;
  CImageField(std::string path, std::int32_t first, std::int32_t second)
      : m_path(std::move(path)), m_first(first), m_second(second) {}

  // A stored length of 0, a negative one, or one the file cannot supply
  // fails the read.
  int Read(BUFF_FILE* stream, std::uint32_t size, std::uint32_t version) override;
  int Write(BUFF_FILE* stream, std::uint32_t version) const override;
  std::int64_t Size(std::uint32_t version) const override;
  std::unique_ptr<CFieldData> NewCopy() const override;
  bool AssignFrom(const CFieldData& other) override { return AssignWhole(*this, other); }

  std::string m_path;
  std::int32_t m_first = 0;
  std::int32_t m_second = 0;
};
