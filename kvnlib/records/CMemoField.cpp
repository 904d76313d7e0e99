#include "kvnlib/records/CMemoField.h"

#include "kvnlib/records/RecordStream.h"
#include "platform/win/Utf8.h"

int CMemoField::Read(BUFF_FILE* stream, std::uint32_t size, std::uint32_t) {
  try {
    std::string bytes;
    if (!kvn::records::ReadBoundedBytes(stream, size, bytes)) return -1;
    const std::size_t nul = bytes.find('\0');
    if (nul != std::string::npos) bytes.resize(nul);
    // Valid UTF-8 (nearly every text) is taken as read, without a copy.
    if (kvn::utf8::IsValid(bytes))
      m_text = std::move(bytes);
    else
      m_text = kvn::utf8::FromCp1252(bytes);
    return 0;
  } catch (const CReadWriteException&) {
    return -1;
  }
}

int CMemoField::Write(BUFF_FILE* stream, std::uint32_t) const {
  try {
    return kvn::records::WriteAll(stream, m_text.data(), m_text.size()) ? 0 : -1;
  } catch (const CReadWriteException&) {
    return -1;
  }
}

std::int64_t CMemoField::Size(std::uint32_t) const { return static_cast<std::int64_t>(m_text.size()); }

std::unique_ptr<CFieldData> CMemoField::NewCopy() const { return std::make_unique<CMemoField>(*this); }
