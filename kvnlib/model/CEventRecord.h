#pragma once
// The texts of one event's fields, one per field of the bound schema, in
// ascending field id. A bound record is told by its schema: a field added
// there gives the record an empty value, a field erased there takes the
// value away, and a schema that goes away first unbinds the record (which
// keeps its texts).
//
// Values are kept by field id, never by descriptor, so no value can refer
// to a descriptor that its schema has deleted. The schema links the records
// bound to it, so a record never moves while bound (it is not movable).
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "kvnlib/model/CEventRecordDesc.h"
#include "kvnlib/base/KvnTypes.h"

class CEventFieldValue {
 public:
  CEventFieldValue() = default;
  explicit CEventFieldValue(std::uint32_t id) : m_Uid(id) {}
  CEventFieldValue(std::uint32_t id, std::string_view value) : m_Uid(id) { Assign(value); }
  CEventFieldValue(const CEventFieldValue& other) : m_Uid(other.m_Uid) { Assign(other.Value()); }
  CEventFieldValue(CEventFieldValue&& other) noexcept : m_Uid(other.m_Uid) { Steal(other); }
  CEventFieldValue& operator=(const CEventFieldValue& other) {
    m_Uid = other.m_Uid;
    if (&other != this) Assign(other.Value());
    return *this;
  }
  CEventFieldValue& operator=(CEventFieldValue&& other) noexcept {
    if (&other == this) return *this;
    m_Uid = other.m_Uid;
    Release();
    Steal(other);
    return *this;
  }
  ~CEventFieldValue() { Release(); }

  std::uint32_t Uid() const { return m_Uid; }
  std::string_view Value() const { return {Data(), m_Size}; }
  // The text, ended by a NUL (as long as the value is left alone).
  const char* CStr() const { return Data(); }
  bool Empty() const { return m_Size == 0; }

  // A copy of the text; the text may lie in this value's own storage.
  void Assign(std::string_view text);
  void Clear() {
    Release();
    m_Size = 0;
    m_Inline[0] = '\0';
  }
  // The other's text (the other's uid stays); the other is left empty.
  void TakeText(CEventFieldValue& other) {
    if (&other == this) return;
    Release();
    Steal(other);
  }

  std::uint32_t m_Uid = 0;

 private:
  // Texts this short (their end included) are kept in the value itself:
  // most fields of a large list are empty or hold a few words (a title, a
  // place, a category). A value is 20 bytes instead of a string's 32 and
  // more, and a text of 8 to 11 bytes takes no heap block of its own, which
  // would cost an allocation and 24 bytes of heap.
  static constexpr std::uint32_t kInlineBytes = 12;

  const char* Data() const { return m_Size < kInlineBytes ? m_Inline : Heap(); }
  // The address of a longer text, kept in the inline bytes where it is
  // aligned as an address: a value is aligned for its 32-bit members only,
  // and a leak checker (as any reader of memory by words) finds only
  // aligned addresses.
  std::size_t HeapOffset() const {
    return reinterpret_cast<std::uintptr_t>(m_Inline) % alignof(char*) == 0 ? 0 : 4;
  }
  char* Heap() const {
    char* heap;
    std::memcpy(&heap, m_Inline + HeapOffset(), sizeof heap);
    return heap;
  }
  void SetHeap(char* heap) { std::memcpy(m_Inline + HeapOffset(), &heap, sizeof heap); }
  void Release() noexcept {
    if (m_Size >= kInlineBytes) delete[] Heap();
  }
  // Takes the other's storage as it stands; the other is left empty. A
  // longer text's address moves to where this value keeps it.
  void Steal(CEventFieldValue& other) noexcept {
    m_Size = other.m_Size;
    if (m_Size >= kInlineBytes)
      SetHeap(other.Heap());
    else
      std::memcpy(m_Inline, other.m_Inline, kInlineBytes);
    other.m_Size = 0;
    other.m_Inline[0] = '\0';
  }

  std::uint32_t m_Size = 0;
  // The short text, or the longer text's address.
  char m_Inline[kInlineBytes] = {};
  static_assert(kInlineBytes >= 4 + sizeof(char*) && alignof(std::uint32_t) == 4,
                "a value holds a text's aligned address in its inline bytes");
};

class CEventRecord {
 public:
  using const_iterator = std::vector<CEventFieldValue>::const_iterator;

  CEventRecord() = default;
  explicit CEventRecord(CEventRecordDesc* desc);
  CEventRecord(const CEventRecord& other);
  // Binds to the other record's schema and copies its texts when both hold
  // the same number of values.
  const CEventRecord& operator=(const CEventRecord& other);
  ~CEventRecord();

  // Binds to a schema (null: unbound). Binding to the schema already bound
  // keeps every text; any other schema starts with empty texts.
  void Init(CEventRecordDesc* desc);
  CEventRecordDesc* GetEventRecordDesc() const { return m_Desc; }

  bool Exists(std::uint32_t id) const { return FindValue(id) != nullptr; }
  // The text, or null when the record holds no value for the id.
  const char* GetValue(std::uint32_t id) const;
  // False, and nothing stored, when the record holds no value for the id.
  bool SetValue(std::uint32_t id, const char* text);
  bool SetValue(std::uint32_t id, std::string_view text);
  bool SetValue(std::uint32_t id, std::string&& text) { return SetValue(id, std::string_view(text)); }
  // SetValue for values that mostly come in ascending id, as a stored
  // event's do: `next` (0 before the first) is the position after the
  // value last set, looked at before any search, and moves past the value
  // set. Any order gives what SetValue gives.
  bool SetValueInOrder(std::uint32_t id, std::string_view text, std::size_t& next);
  bool IsEmpty(std::uint32_t id) const;
  // The schema's field with that id is the id field kind.
  bool IsId(std::uint32_t id) const;
  bool IsInteger(std::uint32_t id) const { return IsId(id); }
  // The schema's name of the field, or the empty text.
  std::string GetName(std::uint32_t id) const;
  std::size_t Count() const { return m_Values.size(); }

  const_iterator Begin() const { return m_Values.begin(); }
  const_iterator End() const { return m_Values.end(); }
  const_iterator begin() const { return m_Values.begin(); }
  const_iterator end() const { return m_Values.end(); }

  // Binds to another schema keeping the texts of the fields both schemas
  // hold (the others empty); when the new schema holds exactly the fields
  // of the record, the texts stay where they are.
  void Rebind(CEventRecordDesc* desc);
  // Takes the other record's texts for the fields this record holds,
  // leaving the other's texts empty (or, when both are bound to one schema,
  // exchanging the two records' texts).
  void TakeValues(CEventRecord& other);
  // Every text becomes empty; the values stay.
  void Clear();

  // The journal image inside the event's record: count, then id and text.
  bool jwrite(JOURNAL_OPERATIONS op) const;
  // Reads an image and stores every text whose id the record holds.
  // Nothing is stored when the image cannot be read whole.
  bool jread(JOURNAL_OPERATIONS& op);
  static bool ReadImage(std::vector<CEventRecordDesc::ImageEntry>& image);
  void ApplyImage(const std::vector<CEventRecordDesc::ImageEntry>& image);

 protected:
  // By the field of that exact name in the bound schema.
  const char* GetValue(const char* name) const;
  bool SetValue(const char* name, const char* text);
  bool IsEmpty(const char* name) const;

 private:
  friend class CEventRecordDesc;

  void Destroy();
  void Connect(CEventRecordDesc* desc);
  void OnAddEventFieldDesc(CEventFieldDesc* field);
  void OnEraseEventFieldDesc(CEventFieldDesc* field);
  void OnSchemaDestroyed();
  const CEventFieldValue* FindValue(std::uint32_t id) const;
  CEventFieldValue* FindValue(std::uint32_t id);

  CEventRecordDesc* m_Desc = nullptr;
  std::vector<CEventFieldValue> m_Values;  // ascending id
  // The schema's list of bound records.
  CEventRecord* m_prevBound = nullptr;
  CEventRecord* m_nextBound = nullptr;
};
