#pragma once
// A record read where it lies in the stream's buffer, without filling the
// record object: for each field of the type, where its value's bytes are.
// Records of many small numbers, texts and date-times (an event's field
// values, its attachments, its own record and its dates) are read by the
// million; their values are taken straight from the buffer by the reader
// that wants them.
//
// A view read is the record object's read, step by step, for the records it
// can take: a type whose every field the file stores is a number, a text or
// a date-time read in the learned order, the whole record in the buffer,
// every check of the record object's read passed, every text valid UTF-8.
// It declines anything else without moving the stream, and the record
// object's own read then reads the record (and gives the reason when it is
// damaged).
#include <cstdint>
#include <span>
#include <string_view>
#include <typeinfo>
#include <vector>

#include "kvnlib/records/CDataRecord.h"
#include "kvnlib/records/CDateTimeField.h"
#include "kvnlib/records/CNumberField.h"
#include "kvnlib/records/RecordStream.h"

namespace kvn::records {

class RecordView {
 public:
  // Reads the record whose links were just read into `record` (its own
  // offset and links set, the stream right after the links). True when the
  // view holds the record, the stream standing where the record object's
  // read would leave it and the record's reserved word set; false, with
  // nothing changed, when the record object must read it.
  bool Read(CDataRecord& record, BUFF_FILE* stream, std::uint32_t version, const RecordBounds& bounds);

  // After a true Read, by the field's position in the type's template:
  // whether the file's records of the type store it (as the record object's
  // IsFieldStored after a read), whether its value is of class V, its number
  // and the text of a text field. A field the record does not store answers
  // with the template's value, as the record object would.
  // The template of the type last read (null before the first read).
  const CDataRecordTemplate* Layout() const { return m_template; }
  // The positions in that template of the fields `ids` (-1 for a field it
  // lacks), one per id; looked up again only when the template or the ids
  // change, since a reader asks for the same few fields of every record.
  // Good until the next call.
  const std::int32_t* Positions(std::span<const std::uint32_t> ids);
  bool Stored(std::size_t position) const { return position < m_stored.size() && m_stored[position] != 0; }
  template <class V>
  bool Holds(std::size_t position) const {
    return position < m_fields.size() && *m_fields[position].type == typeid(V);
  }
  template <class T>
  T Number(std::size_t position) const {
    return DecodeLE<T>(m_fields[position].bytes);
  }
  // The number of a field of class CNumberField<T> at a position (-1 for a
  // field the type lacks), else the fallback.
  template <class T>
  T NumberOr(std::int32_t position, T fallback) const {
    const auto k = static_cast<std::size_t>(position);
    return position >= 0 && Holds<CNumberField<T>>(k) ? Number<T>(k) : fallback;
  }
  std::string_view Text(std::size_t position) const {
    const Field& field = m_fields[position];
    return {reinterpret_cast<const char*>(field.bytes), field.size};
  }
  // The value of a field of class CDateTimeField at a position (-1 for a
  // field the type lacks) into `out`, decoded as the field's own read
  // decodes it; else `out` is made empty.
  void DateTimeOr(std::int32_t position, CFuzzyDateTime& out) const {
    const auto k = static_cast<std::size_t>(position);
    if (position >= 0 && Holds<CDateTimeField>(k))
      CDateTimeField::Decode(m_fields[k].bytes, out);
    else
      out.SetUninterpreted(BIGDATE(), BIGTIME(), BIGDATE(), BIGTIME());
  }

 private:
  // Records of more stored fields are left to the record object.
  static constexpr std::size_t kMostViewSteps = 32;
  // The bytes kept for a date-time field's template value: its longest
  // stored form.
  static constexpr std::size_t kDateTimeSlotBytes = CDateTimeField::StoredBytes(CDateTimeField::kPaddedVersion);
  // How a field's value is read: a number or a date-time of `size` bytes
  // (the bytes its class reads, whatever size the field states), or a
  // text.
  struct Field {
    const std::type_info* type = nullptr;
    const unsigned char* bytes = nullptr;
    std::uint32_t size = 0;
    bool text = false;
  };
  // One stored field, in the file's order: its id, where its value goes
  // (in m_fields) and the bytes a number or date-time occupies (0 for a
  // text, whose field states its size).
  struct Step {
    Field* field;
    std::uint32_t id;
    std::uint32_t fixed;
  };
  bool Plan(const CDataRecord& record, std::uint32_t version);

  // The record object, learned order and version the plan was made for.
  const CDataRecord* m_record = nullptr;
  const CDataRecordTemplate* m_template = nullptr;
  std::vector<std::int32_t> m_order;
  std::uint32_t m_version = 0;
  bool m_usable = false;
  std::vector<Step> m_steps;
  // Per template field: the template's value (numbers and date-times as
  // stored bytes) until a read points it at the record's bytes.
  std::vector<Field> m_fields;
  std::vector<Field> m_unset;
  std::vector<unsigned char> m_unsetBytes;
  std::vector<std::uint8_t> m_stored;
  // What Positions last answered, and for which template and ids.
  const CDataRecordTemplate* m_positionsFor = nullptr;
  std::vector<std::uint32_t> m_positionIds;
  std::vector<std::int32_t> m_positions;
};

}  // namespace kvn::records
