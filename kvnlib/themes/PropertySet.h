#pragma once
// What every property set (the value a style holds) shares: the comparison
// operators from one Compare, the stdio and journal forms of its record,
// fill lists, and the alignment repair of text parts read from a record.
//
// A set derives from PropertySet<Set> and provides
//   int  Compare(const Set&) const            -1, 0, 1
//   void Read(RecordReader&, int version)     reads into a copy, assigns at the end
//   void Write(RecordWriter&, int version) const
// The version is the enclosing theme file's, or -1 in the undo journal.
#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>

#include "kvnlib/foundation/ARRAY.h"
#include "kvnlib/base/KvnTypes.h"
#include "kvnlib/base/cKVNobject.h"
#include "kvnlib/styles/CDeviceNodeProperties.h"
#include "kvnlib/styles/CDeviceTextProperties.h"
#include "kvnlib/styles/PresenceRecord.h"
#include "kvnlib/styles/ValueRecord.h"

template <class Set>
class PropertySet {
 public:
  virtual ~PropertySet() = default;

  bool operator==(const Set& other) const { return Self().Compare(other) == 0; }
  bool operator!=(const Set& other) const { return !(*this == other); }
  bool operator<(const Set& other) const { return Self().Compare(other) < 0; }
  bool operator>(const Set& other) const { return Self().Compare(other) > 0; }
  bool operator<=(const Set& other) const { return !(*this > other); }
  bool operator>=(const Set& other) const { return !(*this < other); }

  // Return the bytes processed; a short transfer raises CReadWriteException
  // and a failed Read leaves the set as it was.
  int Read(FILE* stream, int version) {
    kvn::styles::FileRecordReader in(stream);
    Self().Read(in, version);
    return static_cast<int>(in.Read());
  }
  int Write(FILE* stream, int version) const {
    kvn::styles::FileRecordWriter out(stream);
    Self().Write(out, version);
    return static_cast<int>(out.Written());
  }
  // The record with version -1 inside the owner's open journal record;
  // false when it could not be transferred.
  bool jwrite(cKVNobject&, JOURNAL_OPERATIONS) const {
    return kvn::styles::JournalTransfer([this] {
      kvn::styles::JournalRecordWriter out;
      Self().Write(out, -1);
    });
  }
  bool jread(cKVNobject&, JOURNAL_OPERATIONS&) {
    return kvn::styles::JournalTransfer([this] {
      kvn::styles::JournalRecordReader in;
      Self().Read(in, -1);
    });
  }

  // Sets without category-colour fills.
  void GetMapColors(ARRAY<unsigned long>&) const {}
  int SetMapColors(const ARRAY<unsigned long>&, int index) { return index; }

 protected:
  PropertySet() = default;
  PropertySet(const PropertySet&) = default;
  PropertySet& operator=(const PropertySet&) = default;

 private:
  const Set& Self() const { return static_cast<const Set&>(*this); }
  Set& Self() { return static_cast<Set&>(*this); }
};

namespace kvn::themes {

// -1, 0 or 1 from any comparison result.
inline int Sign(int c) { return c < 0 ? -1 : (c > 0 ? 1 : 0); }

// FixAlignment, then an alignment of 0 becomes the set's default.
void RepairAlignment(CDeviceTextProperties& text, DIRECTION defaultAlignment);

// The node's fill, or an empty fill when it has none.
void AppendFill(const CDeviceNodePropertiesEx& node, ARRAY<CFillStyle>& fills);

// Serves some bytes already taken from a record before the rest of it (a
// version word that turned out to be the start of an older record).
class PrefixedRecordReader final : public kvn::styles::RecordReader {
 public:
  PrefixedRecordReader(std::string prefix, kvn::styles::RecordReader& rest)
      : m_prefix(std::move(prefix)), m_rest(rest) {}
  std::int64_t Remaining() const override;

 protected:
  void Get(void* data, std::size_t n) override;

 private:
  std::string m_prefix;
  std::size_t m_pos = 0;
  kvn::styles::RecordReader& m_rest;
};

}  // namespace kvn::themes
