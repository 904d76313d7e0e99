#include "kvnlib/records/CMemoField.h"

#include "kvnlib/records/RecordStream.h"
#include "platform/win/Utf8.h"

int CMemoField::Read(BUFF_FILE* stream, std::uint32_t size, std::uint32_t) {
  // A text the stream's buffer holds whole is taken from it in place, into
  // the storage the value already has.
  if (const unsigned char* held = kvn::records::BufferedBytes(stream, size)) {
    std::string_view text(reinterpret_cast<const char*>(held), size);
    if (const std::size_t nul = text.find('\0'); nul != std::string_view::npos) text = text.substr(0, nul);
    if (kvn::utf8::IsValid(text))
      m_text.assign(text.data(), text.size());
    else
      m_text = kvn::utf8::FromCp1252(text);
    kvn::records::ConsumeBuffered(stream, size);
    return 0;
  }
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
