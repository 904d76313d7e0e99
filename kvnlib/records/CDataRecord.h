#pragma once
// A working record of one record type: the type's template (the unset
// values), the order in which the open file stores the type's fields, learned
// from the first record of the type read, and the working fields that
// writers fill and reads overwrite. The template must outlive the record.
#include <cstdint>
#include <string>
#include <typeinfo>

#include "kvnlib/records/CDataRecordTemplate.h"

struct BUFF_FILE;

// What a record read may trust of the file it reads: stored links must
// point inside [minOffset, fileSize). Reasons for a refusal go to *error.
struct RecordBounds {
  std::uint64_t fileSize = 0;
  std::uint32_t minOffset = 0;
  std::string* error = nullptr;

  bool Holds(std::uint64_t offset, std::uint64_t length) const {
    return offset >= minOffset && offset <= fileSize && length <= fileSize - offset;
  }
};

// Writes record bodies: the reserved word, the size word, the type (from
// version 259) and the fields the version stores, each linked to the one
// after it. Measure first (the stored length, which the caller checks
// against the largest offset), then Write. The sizes are asked of each value
// once, and the scratch list is kept, since records are written by the
// hundred thousand.
class RecordBodyWriter {
 public:
  // The bytes the body occupies from the record's links on (the links
  // included), or -1 when a value states a size the format cannot hold.
  std::int64_t Measure(const __CDataRecord& work, std::uint32_t version);
  // Writes the body measured last; no offset may pass maxOffset. 0 or -1.
  int Write(BUFF_FILE* stream, const __CDataRecord& work, std::uint32_t reserved, std::uint32_t version,
            std::uint32_t maxOffset);

 private:
  struct Stored {
    const __CField* field;
    std::uint32_t valueSize;   // the value's stated size
    std::uint32_t storedSize;  // 20 + the bytes the value occupies
  };
  std::vector<Stored> m_fields;
  std::int64_t m_sizeWord = 0;
};

class CDataRecord {
 public:
  explicit CDataRecord(const CDataRecordTemplate& tmpl);
  CDataRecord(const CDataRecord&) = default;
  CDataRecord& operator=(const CDataRecord&) = default;

  // Links, own offset and reserved word back to 0.
  void ResetLinks();
  // Every working field back to its unset value.
  void ResetToTemplate();
  // Forgets the learned field order (a new file is being opened).
  void ForgetFieldOrder();

  std::uint16_t GetType() const { return m_work.m_type; }

  // The record size word for the version: 16, 4 more from version 259, and
  // 20 + the stated value size of every field the version stores.
  std::int64_t Size(std::uint32_t version) const;
  // The bytes the record occupies when written at the version, links
  // included.
  std::int64_t StoredLength(std::uint32_t version) const;

  // The working field or its value; null for an id the type lacks.
  __CField* GetField(std::uint32_t id) {
    const std::int32_t index = PositionOf(id);
    return index < 0 ? nullptr : &m_work.m_fields[static_cast<std::size_t>(index)];
  }
  const __CField* GetField(std::uint32_t id) const {
    const std::int32_t index = PositionOf(id);
    return index < 0 ? nullptr : &m_work.m_fields[static_cast<std::size_t>(index)];
  }
  CFieldData* GetFieldValue(std::uint32_t id) {
    __CField* field = GetField(id);
    return field ? field->GetValue() : nullptr;
  }
  const CFieldData* GetFieldValue(std::uint32_t id) const {
    const __CField* field = GetField(id);
    return field ? field->GetValue() : nullptr;
  }
  // The value as class V; null when the type lacks the id or the field
  // holds another class.
  // (A value of exactly class V, the common case, is recognised by its
  // type alone; records are filled and read by the hundred thousand.)
  template <class V>
  V* GetValue(std::uint32_t id) {
    CFieldData* value = GetFieldValue(id);
    if (value && typeid(*value) == typeid(V)) return static_cast<V*>(value);
    return dynamic_cast<V*>(value);
  }
  template <class V>
  const V* GetValue(std::uint32_t id) const {
    const CFieldData* value = GetFieldValue(id);
    if (value && typeid(*value) == typeid(V)) return static_cast<const V*>(value);
    return dynamic_cast<const V*>(value);
  }
  // Sets the working field to a copy of the value; false when the type
  // lacks the id or the value's class differs from the field's.
  bool SetFieldValue(std::uint32_t id, const CFieldData& value);
  // True when the file's records of this type store the field.
  bool IsFieldStored(std::uint32_t id) const { return m_work.IsFieldStored(id); }
  // True when a read of the type may copy embedded files out of the file
  // (a value of a class other than the plain numbers, texts, dates and
  // placements): such reads draw on the pool's extraction budget.
  bool MayExtract() const { return m_mayExtract; }

  // Reads the record whose links were just read at m_ownOffset (the stream
  // stands after them, else they are read again): the reserved word, the
  // size, the type (from version 259) and the fields in the learned order.
  // 0, or -1 with the reason in bounds.error.
  int Read(BUFF_FILE* stream, std::uint32_t version, const RecordBounds& bounds);
  // Writes the body after the links: reserved word, size, type (from 259)
  // and the fields the version stores, each linked to the one before. No
  // offset may pass maxOffset. 0 or -1.
  int WriteBody(BUFF_FILE* stream, std::uint32_t version, std::uint32_t maxOffset) const;

  const CDataRecordTemplate& GetTemplate() const { return *m_template; }

  // The template: the type's fields with their unset values.
  const CDataRecordTemplate* m_template;
  // Positions of the template's fields in the order the open file stores
  // them; empty until the first record of the type is read.
  std::vector<std::int32_t> m_learnedOrder;
  // After a read the stored previous link; after a write the offset at
  // which the record was written.
  std::uint32_t m_prevLink = 0;
  // The stored next link after a read.
  std::uint32_t m_nextLink = 0;
  // The offset of the record last read.
  std::uint32_t m_ownOffset = 0;
  // The working fields.
  __CDataRecord m_work;
  // The record's reserved word: written as held, read back as stored.
  std::uint32_t m_reserved = 0;

 private:
  // The position of the working field with the id, as m_work.FindField
  // gives it: taken from m_positions when the field there still has the id
  // and the field before it a lower one (fields are written and read by
  // id, by the million), else searched for.
  std::int32_t PositionOf(std::uint32_t id) const {
    const std::uint32_t slot = id - m_firstId;
    if (slot < m_positions.size()) {
      const std::int32_t index = m_positions[slot];
      const std::vector<__CField>& fields = m_work.m_fields;
      if (static_cast<std::size_t>(index) < fields.size() &&
          fields[static_cast<std::size_t>(index)].m_id == id &&
          (index == 0 || fields[static_cast<std::size_t>(index) - 1].m_id < id))
        return index;
    }
    return m_work.FindField(id);
  }
  // The positions of the fields the record was made with, by id less the
  // lowest one (kNoPosition between them); empty for ids spread too far
  // apart and for types of more fields than a position holds.
  void IndexPositions();

  int LearnFieldOrder(BUFF_FILE* stream, const RecordBounds& bounds);
  // The fields of the learned order, after ResetForRead, reading the
  // stream's buffer in place (see RecordReadMode.h). With resetCovered, the
  // fields a read overwrites whole are reset here, each as it is reached
  // (ResetForRead left them). 0, or -1 with the reason in bounds.error.
  int ReadFieldsInPlace(BUFF_FILE* stream, std::uint32_t version, const RecordBounds& bounds, bool resetCovered);
  // ResetToTemplate before a read: fields that every whole read overwrites
  // keep their value objects as they are (their word aside). With
  // leaveCovered those fields are left for the read to reset; true when it
  // must (false when every field was reset here).
  bool ResetForRead(std::uint32_t version, bool leaveCovered);
  // What ResetForRead does to the covered field at position k.
  void ResetCoveredField(std::size_t k);

  // Per template field: 1 when a read of the learned order overwrites its
  // whole value (numbers, texts and placements the file stores); worked
  // out for m_coversVersion when first needed after the order was learned,
  // with the positions of the fields so covered and of the others, and
  // each field's template value class and the kind of value a read decodes
  // or resets without calls (see CDataRecord.cpp).
  std::vector<std::uint8_t> m_readCovers;
  std::vector<std::uint32_t> m_coveredFields, m_resetFields;
  struct FieldPlan {
    const std::type_info* type = nullptr;
    std::uint8_t number = 0;
  };
  std::vector<FieldPlan> m_plans;
  std::uint32_t m_coversVersion = 0;
  bool m_mayExtract = true;

  static constexpr std::uint8_t kNoPosition = 0xFF;
  std::vector<std::uint8_t> m_positions;
  std::uint32_t m_firstId = 0;

  // The field offsets of the record being read the plain way (kept to
  // reuse their storage: records are read by the hundred thousand).
  std::vector<std::uint32_t> m_visited;
};
