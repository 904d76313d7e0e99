/*
 * Reads and writes an image reference as a length-prefixed path followed by two numbers. Read
 * gathers everything in locals and sets the members last, so a failed read changes nothing.
 */
#include "kvnlib/records/CImageField.h"

#include "kvnlib/records/RecordStream.h"
#include "platform/win/Utf8.h"

using namespace kvn::records;

int CImageField::Read(BUFF_FILE* stream, std::uint32_t, std::uint32_t) {
  try {
    std::int32_t n = 0;
    if (!ReadLE(stream, n) || n <= 0) return -1;
    std::string bytes;
    std::int32_t first = 0;
    std::int32_t second = 0;
    if (!ReadBoundedBytes(stream, static_cast<std::uint64_t>(n), bytes)) return -1;
    if (!ReadLE(stream, first) || !ReadLE(stream, second)) return -1;
    // Drops the terminator counted in n, and whatever follows an earlier zero byte.
    const std::size_t nul = bytes.find('\0');
    if (nul != std::string::npos) bytes.resize(nul);
    m_path = kvn::utf8::FromFileText(bytes);
    m_first = first;
    m_second = second;
    return 0;
  } catch (const CReadWriteException&) {
    return -1;
  }
}

int CImageField::Write(BUFF_FILE* stream, std::uint32_t) const {
  try {
    const std::uint32_t n = static_cast<std::uint32_t>(m_path.size() + 1);
    const bool ok = WriteLE(stream, n) && WriteAll(stream, m_path.c_str(), n) && WriteLE(stream, m_first) &&
                    WriteLE(stream, m_second);
    return ok ? 0 : -1;
  } catch (const CReadWriteException&) {
    return -1;
  }
}

// The 13 is the length word, the terminator and two 4-byte numbers: "a.png" is written with n = 6
// and takes 18 bytes.
std::int64_t CImageField::Size(std::uint32_t) const { return static_cast<std::int64_t>(m_path.size()) + 13; }

std::unique_ptr<CFieldData> CImageField::NewCopy() const { return std::make_unique<CImageField>(*this); }
