#pragma once
// Hand-made data files of any version for the document readers: a header
// record whose chain heads are set once the records they name are
// appended, and encoders of the stored values.
#include <cmath>
#include <cstdint>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "kvnlib/datafile/CKVNDataFile.h"
#include "kvnlib/tests/datafile/FixtureBuilder.h"

namespace kvntest {

inline Bytes I32(std::int32_t v) { return LE32(static_cast<std::uint32_t>(v)); }
inline Bytes U8(std::uint8_t v) { return Bytes{v}; }
inline Bytes I16(std::int16_t v) {
  return Bytes{static_cast<unsigned char>(v & 0xFF), static_cast<unsigned char>((v >> 8) & 0xFF)};
}
inline Bytes F64(double v) {
  std::uint64_t bits;
  std::memcpy(&bits, &v, sizeof bits);
  return ByteWriter().U64(bits).Get();
}
inline Bytes F32(float v) {
  std::uint32_t bits;
  std::memcpy(&bits, &v, sizeof bits);
  return LE32(bits);
}
// A date field of versions from 268: low date, high date (10 bytes each),
// extra word.
inline Bytes DateValue(std::int64_t year, std::uint8_t month, std::uint8_t day) {
  ByteWriter w;
  w.U8(day).U8(month).U64(static_cast<std::uint64_t>(year)).Zeros(10).U32(0);
  return w.Get();
}
// A date-time field: low date, empty high date, low time, empty high time
// (38 bytes; version 408 adds two bytes the size word does not count).
inline StoredField DateTimeValue(std::uint32_t id, std::int64_t year, std::uint8_t month, std::uint8_t day,
                                 std::uint32_t version, std::uint64_t timeBits = 0) {
  ByteWriter w;
  w.U8(day).U8(month).U64(static_cast<std::uint64_t>(year)).Zeros(10).U64(timeBits).U8(0).Zeros(9);
  if (version >= 408) w.Zeros(2);
  return StoredField{id, w.Get(), 38};
}

// A stored placement: fixed and shown flags, two reserved words, left,
// right, top, bottom, and from version 286 73 reserved bytes.
inline Bytes BindingObjBytes(double l, double t, double r, double b, std::uint32_t version) {
  ByteWriter w;
  w.U8(0).U8(1).U32(0).U32(0);
  for (double v : {l, r, t, b}) {
    const Bytes bits = F64(v);
    for (unsigned char c : bits) w.U8(c);
  }
  if (version >= 286) w.Zeros(73);
  return w.Get();
}

class OldFile {
 public:
  // heads: the header record's chain-head fields, unset until Head().
  OldFile(std::uint32_t version, const std::vector<std::uint32_t>& heads, const std::string& memo = "",
          const std::string& id = CKVNDataFile::kKind2ApplicationId)
      : m_builder(id, version) {
    std::vector<StoredField> fields;
    for (std::uint32_t field : heads) fields.push_back({field, LE32(0xFFFFFFFFu)});
    fields.push_back({7, TextBytes(memo)});
    // The header record starts after the id and the version; its fields
    // after its links, reserved word, size word and type word.
    std::size_t at = 36 + 16 + (version >= 259 ? 2 : 0);
    for (std::uint32_t field : heads) {
      m_headAt[field] = at + 20;
      at += 24;
    }
    m_builder.Header(fields);
  }

  std::uint32_t Record(std::uint16_t type, const std::vector<StoredField>& fields, std::uint32_t prev = 0) {
    return m_builder.Record(type, fields, prev);
  }
  // A chain of records of one type; the first one's offset.
  std::uint32_t Chain(std::uint16_t type, const std::vector<std::vector<StoredField>>& records) {
    std::uint32_t first = 0, prev = 0;
    for (const auto& fields : records) {
      prev = Record(type, fields, prev);
      if (!first) first = prev;
    }
    return first;
  }
  void Head(std::uint32_t field, std::uint32_t offset) { m_builder.Patch(m_headAt.at(field), offset); }
  void Patch(std::size_t at, std::uint32_t value) { m_builder.Patch(at, value); }
  // Appends a chain-head map (the memo must announce it).
  void Footer(const std::map<std::uint32_t, std::uint32_t>& heads) {
    ByteWriter w;
    for (const auto& [type, offset] : heads) w.U32(type).U32(offset);
    w.U32(static_cast<std::uint32_t>(heads.size()));
    m_builder.Append(w.Get());
  }
  const Bytes& Get() const { return m_builder.Get(); }

 private:
  FixtureBuilder m_builder;
  std::map<std::uint32_t, std::size_t> m_headAt;
};

}  // namespace kvntest
