#pragma once
// Hand-made timeline data files: records composed field by field, with the
// links, size words and type words of the version they claim.
#include <cstdint>
#include <string>
#include <vector>

#include "kvnlib/tests/records/RecordTestUtil.h"

namespace kvntest {

struct StoredField {
  std::uint32_t id;
  Bytes value;
  // The size word; -1 states the value's own length.
  std::int64_t sizeWord = -1;
};

inline Bytes LE32(std::uint32_t v) { return ByteWriter().U32(v).Get(); }
inline Bytes TextBytes(const std::string& s) { return Bytes(s.begin(), s.end()); }

class FixtureBuilder {
 public:
  FixtureBuilder(const std::string& id, std::uint32_t version) : m_version(version) { m_w.Id(id).U32(version); }

  // The header record (from version 257) and the header size and reserved
  // words. Call once, first.
  void Header(const std::vector<StoredField>& fields) {
    std::uint32_t size = 0;
    if (m_version > 256) {
      Record(2, fields);
      size = m_lastSizeWord;
    }
    m_w.U32(44 + size).U32(0);
  }
  // Appends a record; links it after `prev` (patching prev's next link).
  // Returns its offset.
  std::uint32_t Record(std::uint16_t type, const std::vector<StoredField>& fields, std::uint32_t prev = 0) {
    const std::uint32_t at = static_cast<std::uint32_t>(m_w.Size());
    std::uint32_t size = 16 + (m_version >= 259 ? 4 : 0);
    for (const StoredField& f : fields)
      size += 20 + static_cast<std::uint32_t>(f.sizeWord < 0 ? f.value.size() : f.sizeWord);
    m_lastSizeWord = size;
    m_w.U32(prev).U32(0).U32(0).U32(size);
    if (m_version >= 259) m_w.U16(type);
    std::uint32_t before = 0;
    for (const StoredField& f : fields) {
      const std::uint32_t here = static_cast<std::uint32_t>(m_w.Size());
      m_w.U32(before).U32(0).U32(f.id).U32(0);
      m_w.U32(static_cast<std::uint32_t>(f.sizeWord < 0 ? f.value.size() : f.sizeWord));
      for (unsigned char b : f.value) m_w.U8(b);
      if (before) m_w.Patch32(before + 4, here);
      before = here;
    }
    if (prev) m_w.Patch32(prev + 4, at);
    return at;
  }
  // Overwrites a u32 anywhere (to damage a file on purpose).
  void Patch(std::size_t at, std::uint32_t value) { m_w.Patch32(at, value); }
  void Append(const Bytes& bytes) {
    for (unsigned char b : bytes) m_w.U8(b);
  }
  std::uint32_t Size() const { return static_cast<std::uint32_t>(m_w.Size()); }
  const Bytes& Get() const { return m_w.Get(); }

 private:
  ByteWriter m_w;
  std::uint32_t m_version;
  std::uint32_t m_lastSizeWord = 0;
};

}  // namespace kvntest
