#pragma once
// The value of one field of a record: every value class knows how to read
// itself from the record file, write itself, state its stored size for a
// format version and copy itself.
#include <cstdint>
#include <memory>
#include <typeinfo>

struct BUFF_FILE;

class CFieldData {
 public:
  CFieldData() = default;
  CFieldData(const CFieldData&) = default;
  CFieldData& operator=(const CFieldData&) = default;
  virtual ~CFieldData();

  // Reads the value stored at the stream's position. `size` is the field's
  // stored value size and `version` the file's format version. 0 on
  // success, -1 when the value cannot be read whole (the record read fails).
  virtual int Read(BUFF_FILE* stream, std::uint32_t size, std::uint32_t version) = 0;
  // Writes the value for the given version; 0 or -1.
  virtual int Write(BUFF_FILE* stream, std::uint32_t version) const = 0;
  // The size the file states for the value (its field's size word).
  virtual std::int64_t Size(std::uint32_t version) const = 0;
  // The bytes the value occupies in the file; the stated size except where
  // the format stores more than it states.
  virtual std::int64_t StoredSize(std::uint32_t version) const { return Size(version); }
  // A new value of the same class holding the same value.
  virtual std::unique_ptr<CFieldData> NewCopy() const = 0;
  // Becomes, in place and without allocating where the value allows, what
  // other.NewCopy() would make. False, and nothing changed, when other is of
  // another class or this class has no such assignment: the caller then
  // takes a new copy. Record reads and writes reset their working values
  // this way once per record.
  virtual bool AssignFrom(const CFieldData& /*other*/) { return false; }
  // Holds the value other holds, as stored (the word aside). False for a
  // value of another class, and for classes that do not compare: callers
  // then take the values for different.
  virtual bool SameValue(const CFieldData& /*other*/) const { return false; }

  // A word kept with the value and copied with it; never stored.
  std::uint32_t m_word = 0;

 protected:
  // AssignFrom for a class whose NewCopy copies the whole value.
  template <class V>
  static bool AssignWhole(V& to, const CFieldData& from) {
    if (typeid(from) != typeid(V)) return false;
    to = static_cast<const V&>(from);
    return true;
  }
  // SameValue for a class that compares its stored value with ==.
  template <class V>
  static bool SameWhole(const V& a, const CFieldData& b) {
    return typeid(b) == typeid(V) && a.StoredValue() == static_cast<const V&>(b).StoredValue();
  }
};
