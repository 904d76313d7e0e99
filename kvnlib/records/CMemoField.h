#pragma once
// A text stored as its bytes without terminator; the field's size word is
// its length. Unset: the empty text. Text from a file that is not valid
// UTF-8 (written on Windows) is taken as Windows-1252.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "kvnlib/records/CFieldData.h"

class CMemoField : public CFieldData {
 public:
  CMemoField() = default;
  explicit CMemoField(const char* text) : m_text(text ? text : "") {}
  explicit CMemoField(std::string text) : m_text(std::move(text)) {}

  // Reads `size` bytes; the text ends at the first zero byte among them. A
  // size of 0 gives the empty text. A size the file cannot supply fails the
  // read and leaves the text as it was.
  int Read(BUFF_FILE* stream, std::uint32_t size, std::uint32_t version) override;
  int Write(BUFF_FILE* stream, std::uint32_t version) const override;
  std::int64_t Size(std::uint32_t version) const override;
  std::unique_ptr<CFieldData> NewCopy() const override;
  bool AssignFrom(const CFieldData& other) override { return AssignWhole(*this, other); }
  bool SameValue(const CFieldData& other) const override { return SameWhole(*this, other); }
  const std::string& StoredValue() const { return m_text; }

  std::string m_text;
};
