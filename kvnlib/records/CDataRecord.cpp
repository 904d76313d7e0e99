#include "kvnlib/records/CDataRecord.h"

#include <algorithm>
#include <typeinfo>

#include "kvnlib/foundation/BUFF_FILE.h"
#include "kvnlib/records/CBindingObjField.h"
#include "kvnlib/records/CDateField.h"
#include "kvnlib/records/CDateTimeField.h"
#include "kvnlib/records/CMemoField.h"
#include "kvnlib/records/CNumberField.h"
#include "kvnlib/records/RecordReadMode.h"
#include "kvnlib/records/RecordStream.h"

using namespace kvn::records;

namespace {

constexpr std::uint32_t kTypeWordVersion = 259;
constexpr std::uint32_t kLinkBytes = 8;
constexpr std::uint32_t kFieldHeaderBytes = 20;
// A record type's fields are looked up by id through a table while their
// ids span no more than this, and their positions fit its bytes (below the
// byte that marks no field).
constexpr std::uint32_t kMostIndexedIds = 0x4000;
constexpr std::size_t kMostIndexedFields = 0xFF;

int Fail(const RecordBounds& bounds, std::string reason) {
  if (bounds.error) *bounds.error = std::move(reason);
  return -1;
}

std::string At(std::uint32_t offset) { return std::to_string(offset); }

// The stream's position; while its buffer is being filled (a dirty buffer
// begins at the file position), without a call per field.
std::int64_t RecordWritePosition(const BUFF_FILE* stream) {
  return stream->dirty ? stream->filePos + stream->position : StreamTell(stream);
}

}  // namespace

namespace {

// Value classes whose Read sets the whole value (the word aside) or fails.
// A date-time's Read sets its dates and times and works out its
// interpretation again, in the storage its last one took (the plain read
// resets it to the template's first).
bool ReadSetsWholeValue(const CFieldData& value) {
  const std::type_info& type = typeid(value);
  return type == typeid(CMemoField) || type == typeid(CNumberField<std::uint32_t>) ||
         type == typeid(CNumberField<std::int32_t>) || type == typeid(CNumberField<std::uint16_t>) ||
         type == typeid(CNumberField<std::int16_t>) || type == typeid(CNumberField<std::uint8_t>) ||
         type == typeid(CNumberField<bool>) || type == typeid(CNumberField<double>) ||
         type == typeid(CNumberField<float>) || type == typeid(CBindingObjField);
}
bool ReadSetsWholeValueInPlace(const CFieldData& value) {
  return ReadSetsWholeValue(value) || typeid(value) == typeid(CDateTimeField);
}

// Value classes whose Read takes nothing but the value's own bytes.
bool ReadsOnlyItsBytes(const CFieldData& value) {
  const std::type_info& type = typeid(value);
  return ReadSetsWholeValue(value) || type == typeid(CNumberField<std::int64_t>) ||
         type == typeid(CNumberField<std::uint64_t>) || type == typeid(CNumberField<std::int8_t>) ||
         type == typeid(CDateTimeField) || type == typeid(CDateField);
}

// Value classes a read handles without their virtual calls: numbers, which
// the in-place read decodes where they lie in the buffer as their own Read
// would (sizeof(T) bytes, the stated size not consulted) and the reset sets
// in place, and texts, which only the reset sets in place; 0 for every
// other class.
enum InPlaceNumber : std::uint8_t {
  kNotInPlace = 0,
  kInPlaceU32,
  kInPlaceI32,
  kInPlaceU16,
  kInPlaceI16,
  kInPlaceU8,
  kInPlaceBool,
  kInPlaceF64,
  kInPlaceF32,
  // Not a number: a text, reset in place (never decoded in place).
  kResetText,
};

std::uint8_t InPlaceNumberOf(const std::type_info& type) {
  if (type == typeid(CNumberField<std::uint32_t>)) return kInPlaceU32;
  if (type == typeid(CNumberField<std::int32_t>)) return kInPlaceI32;
  if (type == typeid(CNumberField<std::uint16_t>)) return kInPlaceU16;
  if (type == typeid(CNumberField<std::int16_t>)) return kInPlaceI16;
  if (type == typeid(CNumberField<std::uint8_t>)) return kInPlaceU8;
  if (type == typeid(CNumberField<bool>)) return kInPlaceBool;
  if (type == typeid(CNumberField<double>)) return kInPlaceF64;
  if (type == typeid(CNumberField<float>)) return kInPlaceF32;
  if (type == typeid(CMemoField)) return kResetText;
  return kNotInPlace;
}

// The bytes a number of the kind occupies.
constexpr std::uint8_t kInPlaceBytes[] = {0, 4, 4, 2, 2, 1, 1, 8, 4, 0};

template <class V>
void AssignValueInPlace(CFieldData& to, const CFieldData& from) {
  static_cast<V&>(to) = static_cast<const V&>(from);
}

// What AssignFrom does to a value of the kind from its template's value
// (both known to be of the kind's class), without the calls.
inline bool ResetValueInPlace(std::uint8_t kind, CFieldData& to, const CFieldData& from) {
  switch (kind) {
    case kInPlaceU32: AssignValueInPlace<CNumberField<std::uint32_t>>(to, from); return true;
    case kInPlaceI32: AssignValueInPlace<CNumberField<std::int32_t>>(to, from); return true;
    case kInPlaceU16: AssignValueInPlace<CNumberField<std::uint16_t>>(to, from); return true;
    case kInPlaceI16: AssignValueInPlace<CNumberField<std::int16_t>>(to, from); return true;
    case kInPlaceU8: AssignValueInPlace<CNumberField<std::uint8_t>>(to, from); return true;
    case kInPlaceBool: AssignValueInPlace<CNumberField<bool>>(to, from); return true;
    case kInPlaceF64: AssignValueInPlace<CNumberField<double>>(to, from); return true;
    case kInPlaceF32: AssignValueInPlace<CNumberField<float>>(to, from); return true;
    case kResetText: {
      auto& text = static_cast<CMemoField&>(to);
      const auto& unset = static_cast<const CMemoField&>(from);
      text.m_word = unset.m_word;
      // An unset text is nearly always empty: emptied in place, as the
      // assignment would (the storage kept).
      if (unset.m_text.empty())
        text.m_text.clear();
      else
        text.m_text = unset.m_text;
      return true;
    }
    default: return false;
  }
}

template <class T>
void StoreNumberInPlace(CFieldData& value, const unsigned char* bytes) {
  static_cast<CNumberField<T>&>(value).m_value = DecodeLE<T>(bytes);
}

// Sets a value of the kind (a class it is known to be of) from its bytes,
// as its Read would.
inline void StoreInPlace(std::uint8_t number, CFieldData& value, const unsigned char* bytes) {
  switch (number) {
    case kInPlaceU32: return StoreNumberInPlace<std::uint32_t>(value, bytes);
    case kInPlaceI32: return StoreNumberInPlace<std::int32_t>(value, bytes);
    case kInPlaceU16: return StoreNumberInPlace<std::uint16_t>(value, bytes);
    case kInPlaceI16: return StoreNumberInPlace<std::int16_t>(value, bytes);
    case kInPlaceU8: return StoreNumberInPlace<std::uint8_t>(value, bytes);
    case kInPlaceBool: return StoreNumberInPlace<bool>(value, bytes);
    case kInPlaceF64: return StoreNumberInPlace<double>(value, bytes);
    case kInPlaceF32: return StoreNumberInPlace<float>(value, bytes);
    default: return;
  }
}

// The buffer of a stream being read, as the stream's own in-place helpers
// see it (BufferedBytes, SeekTo, ReadPosition): its bytes and the file
// offset of the first, or null bytes when the stream is being written or
// has no buffer. Loaded again after every call that may move or refill it.
struct RecordReadWindow {
  const unsigned char* bytes = nullptr;
  std::int64_t start = 0;
  std::int32_t count = 0;

  void Load(const BUFF_FILE* stream) {
    bytes = nullptr;
    if (!stream || stream->dirty || !stream->buffer) return;
    start = stream->filePos - stream->count;
    count = stream->count;
    if (start >= 0) bytes = stream->buffer.get();
  }
  // The n bytes at the read position, when the buffer holds them all.
  const unsigned char* Held(const BUFF_FILE* stream, std::uint32_t n) const {
    if (!bytes) return nullptr;
    const std::int32_t at = stream->position;
    if (at < 0 || at > count || n > static_cast<std::uint32_t>(count - at)) return nullptr;
    return bytes + at;
  }
};

}  // namespace

CDataRecord::CDataRecord(const CDataRecordTemplate& tmpl) : m_template(&tmpl), m_work(tmpl) {
  IndexPositions();
  m_mayExtract = std::any_of(tmpl.m_fields.begin(), tmpl.m_fields.end(),
                             [](const __CField& field) { return field.m_value && !ReadsOnlyItsBytes(*field.m_value); });
}

void CDataRecord::ResetLinks() {
  m_prevLink = 0;
  m_nextLink = 0;
  m_ownOffset = 0;
  m_reserved = 0;
}

void CDataRecord::ResetToTemplate() {
  // Field by field: each value object takes the template's value in place.
  m_work = *m_template;
  m_work.m_order = m_learnedOrder;
}

void CDataRecord::ForgetFieldOrder() {
  m_learnedOrder.clear();
  m_readCovers.clear();
}

bool CDataRecord::ResetForRead(std::uint32_t version, bool leaveCovered) {
  const std::vector<__CField>& unset = m_template->m_fields;
  std::vector<__CField>& fields = m_work.m_fields;
  if (fields.size() != unset.size() || m_work.m_type != m_template->m_type) {
    ResetToTemplate();
    return false;
  }
  if (m_readCovers.size() != fields.size() || m_coversVersion != version) {
    m_readCovers.assign(fields.size(), 0);
    m_coversVersion = version;
    const bool plain = PlainRecordReads();
    for (const std::int32_t index : m_learnedOrder) {
      const auto k = static_cast<std::size_t>(index);
      const __CField& field = unset[k];
      if (k < fields.size() && field.m_first <= version && field.m_value &&
          (plain ? ReadSetsWholeValue(*field.m_value) : ReadSetsWholeValueInPlace(*field.m_value)))
        m_readCovers[k] = 1;
    }
    m_coveredFields.clear();
    m_resetFields.clear();
    m_plans.assign(fields.size(), FieldPlan{});
    for (std::size_t k = 0; k < fields.size(); ++k) {
      (m_readCovers[k] ? m_coveredFields : m_resetFields).push_back(static_cast<std::uint32_t>(k));
      if (const CFieldData* value = unset[k].m_value.get()) {
        m_plans[k].type = &typeid(*value);
        m_plans[k].number = InPlaceNumberOf(typeid(*value));
      }
    }
  }
  if (!leaveCovered)
    for (const std::uint32_t k : m_coveredFields) ResetCoveredField(k);
  for (const std::uint32_t k : m_resetFields) {
    // A value of its template's class is reset without the calls of
    // AssignFrom, its links, flags and versions copied as AssignFrom does.
    __CField& field = fields[k];
    const __CField& from = unset[k];
    CFieldData* value = field.m_value.get();
    const FieldPlan& plan = m_plans[k];
    if (plan.number != kNotInPlace && value && typeid(*value) == *plan.type) {
      field.m_prev = from.m_prev;
      field.m_next = from.m_next;
      field.m_position = from.m_position;
      field.m_id = from.m_id;
      field.m_first = from.m_first;
      field.m_last = from.m_last;
      field.m_flags = from.m_flags;
      if (ResetValueInPlace(plan.number, *value, *from.m_value)) continue;
    }
    field.AssignFrom(from);
  }
  // The order stays as the last read left it, unless something changed it.
  if (m_work.m_order != m_learnedOrder) m_work.m_order = m_learnedOrder;
  return leaveCovered;
}

void CDataRecord::ResetCoveredField(std::size_t k) {
  __CField& field = m_work.m_fields[k];
  const __CField& from = m_template->m_fields[k];
  if (field.m_value && typeid(*field.m_value) == typeid(*from.m_value)) {
    // The read sets the links, flags and value; the word is the template's.
    field.m_value->m_word = from.m_value->m_word;
    return;
  }
  field.AssignFrom(from);
}

std::int64_t CDataRecord::Size(std::uint32_t version) const {
  std::int64_t size = 16 + (version >= kTypeWordVersion ? 4 : 0);
  for (const __CField& field : m_work.m_fields)
    if (field.IsStoredIn(version)) size += field.Size(version);
  return size;
}

std::int64_t CDataRecord::StoredLength(std::uint32_t version) const {
  std::int64_t size = 16 + (version >= kTypeWordVersion ? 2 : 0);
  for (const __CField& field : m_work.m_fields)
    if (field.IsStoredIn(version)) size += field.StoredSize(version);
  return size;
}

void CDataRecord::IndexPositions() {
  m_positions.clear();
  m_firstId = 0;
  const std::vector<__CField>& fields = m_work.m_fields;
  if (fields.empty() || fields.size() >= kMostIndexedFields) return;
  const std::uint32_t first = fields.front().m_id;
  const std::uint32_t last = fields.back().m_id;
  if (last < first || last - first >= kMostIndexedIds) return;
  m_firstId = first;
  m_positions.assign(std::size_t{last - first} + 1, kNoPosition);
  // From the back, so that an id held twice maps to its first field, as
  // the search finds it.
  for (std::size_t k = fields.size(); k-- > 0;) {
    const std::uint32_t slot = fields[k].m_id - first;
    if (slot < m_positions.size()) m_positions[slot] = static_cast<std::uint8_t>(k);
  }
}

bool CDataRecord::SetFieldValue(std::uint32_t id, const CFieldData& value) {
  __CField* field = GetField(id);
  if (!field) return false;
  if (const CFieldData* current = field->m_value.get(); current && typeid(*current) != typeid(value)) return false;
  field->SetValue(value);
  return true;
}

int CDataRecord::LearnFieldOrder(BUFF_FILE* stream, const RecordBounds& bounds) {
  std::vector<std::int32_t>& order = m_learnedOrder;
  order.clear();
  const std::int64_t first = StreamTell(stream);
  std::uint32_t at = static_cast<std::uint32_t>(first);
  std::uint32_t links[2];
  for (;;) {
    std::uint32_t id = 0;
    if (!ReadU32(stream, links[0]) || !ReadU32(stream, links[1]) || !ReadU32(stream, id))
      return Fail(bounds, "the field at " + At(at) + " is cut short");
    const std::int32_t index = m_template->FindField(id);
    if (index < 0)
      return Fail(bounds, "the field at " + At(at) + " has id " + std::to_string(id) + ", which record type " +
                              std::to_string(m_template->m_type) + " does not have");
    // Every stored field appears once; so the walk ends within the template's
    // field count, whatever the links say.
    if (std::find(order.begin(), order.end(), index) != order.end())
      return Fail(bounds, "the field at " + At(at) + " repeats id " + std::to_string(id));
    order.push_back(index);
    const std::uint32_t next = links[1];
    if (next == 0) break;
    if (!bounds.Holds(next, kFieldHeaderBytes))
      return Fail(bounds, "the field at " + At(at) + " links to " + At(next) + ", outside the file");
    if (!SeekTo(stream, next)) return Fail(bounds, "cannot move to the field at " + At(next));
    at = next;
  }
  if (!SeekTo(stream, first))
    return Fail(bounds, "cannot move back to the field at " + At(static_cast<std::uint32_t>(first)));
  return 0;
}

int CDataRecord::Read(BUFF_FILE* stream, std::uint32_t version, const RecordBounds& bounds) {
  if (ReadPosition(stream) != std::int64_t(m_ownOffset) + kLinkBytes) {
    if (!SeekTo(stream, m_ownOffset) || !ReadU32(stream, m_prevLink) || !ReadU32(stream, m_nextLink))
      return Fail(bounds, "the record at " + At(m_ownOffset) + " is cut short");
  }
  std::uint32_t size = 0;
  const bool typed = version >= kTypeWordVersion;
  // The reserved word, the size and the type, in one read.
  unsigned char start[10];
  const std::size_t startBytes = typed ? 10 : 8;
  if (!ReadExact(stream, start, startBytes))
    return Fail(bounds, "the record at " + At(m_ownOffset) + " is cut short");
  m_reserved = DecodeLE<std::uint32_t>(start);
  size = DecodeLE<std::uint32_t>(start + 4);
  if (typed) {
    const auto type = DecodeLE<std::uint16_t>(start + 8);
    if (type != m_work.m_type)
      return Fail(bounds, "the record at " + At(m_ownOffset) + " is of type " + std::to_string(type) + ", not " +
                              std::to_string(m_work.m_type));
  }
  // A record whose size word counts no field stores none.
  const bool empty = size == 16u + (typed ? 4u : 0u);
  if (!empty && m_learnedOrder.empty()) {
    m_readCovers.clear();
    if (int result = LearnFieldOrder(stream, bounds); result != 0) {
      m_learnedOrder.clear();
      return result;
    }
  }
  if (empty) {
    ResetToTemplate();
    m_work.m_order.clear();
    return 0;
  }
  const bool inPlace = !PlainRecordReads();
  const bool resetCovered = ResetForRead(version, inPlace);
  if (inPlace) return ReadFieldsInPlace(stream, version, bounds, resetCovered);

  std::vector<std::uint32_t>& visited = m_visited;  // field offsets of this record
  visited.clear();
  // Fields mostly follow one another forward: a link past every field read
  // so far cannot lead back to one of them, and needs no search.
  std::uint32_t farthest = 0;
  const __CField* before = nullptr;
  auto readField = [&](__CField& field) -> int {
    field.m_prev = field.m_next = 0;
    field.m_flags = 0;
    if (before) {
      const std::uint32_t next = before->m_next;
      if (next == 0)
        return Fail(bounds,
                    "the record at " + At(m_ownOffset) + " ends before its field " + std::to_string(field.m_id));
      if (!bounds.Holds(next, kFieldHeaderBytes))
        return Fail(bounds, "the field at " + At(before->m_position) + " links to " + At(next) + ", outside the file");
      if (next <= farthest && std::find(visited.begin(), visited.end(), next) != visited.end())
        return Fail(bounds, "the field at " + At(before->m_position) + " links back to the field at " + At(next));
      if (!SeekTo(stream, next)) return Fail(bounds, "cannot move to the field at " + At(next));
    }
    field.m_position = static_cast<std::uint32_t>(ReadPosition(stream));
    visited.push_back(field.m_position);
    farthest = std::max(farthest, field.m_position);
    // The field's links, id, flags and value size in one read.
    unsigned char head[kFieldHeaderBytes];
    if (!ReadExact(stream, head, sizeof head))
      return Fail(bounds, "the field at " + At(field.m_position) + " is cut short");
    field.m_prev = DecodeLE<std::uint32_t>(head);
    field.m_next = DecodeLE<std::uint32_t>(head + 4);
    const auto id = DecodeLE<std::uint32_t>(head + 8);
    field.m_flags = DecodeLE<std::uint32_t>(head + 12);
    const auto valueSize = DecodeLE<std::uint32_t>(head + 16);
    if (id != field.m_id)
      return Fail(bounds, "the field at " + At(field.m_position) + " has id " + std::to_string(id) + " where field " +
                              std::to_string(field.m_id) + " was expected");
    if (field.m_value && field.m_value->Read(stream, valueSize, version) != 0)
      return Fail(bounds, "the value of field " + std::to_string(id) + " at " + At(field.m_position) +
                              " cannot be read (stated size " + std::to_string(valueSize) + ")");
    return 0;
  };
  for (std::int32_t index : m_work.m_order) {
    __CField& field = m_work.m_fields[static_cast<std::size_t>(index)];
    if (field.m_first > version) continue;
    if (int result = readField(field); result != 0) {
      // A record that fails at its first field may be of another layout
      // than the one learned: learn again next time.
      if (before == nullptr) ForgetFieldOrder();
      return result;
    }
    before = &field;
  }
  return 0;
}

int CDataRecord::ReadFieldsInPlace(BUFF_FILE* stream, std::uint32_t version, const RecordBounds& bounds,
                                   bool resetCovered) {
  // The plain read, step by step, with the stream's buffer read where it
  // lies: a field's links, id, flags and size are taken from the buffer
  // when it holds them, and a move to a field inside the buffer only sets
  // the buffer's position. Numbers are decoded where they lie. Each field
  // the read overwrites whole has its word reset as it is reached (its
  // class checked there once for both), and a read that fails resets the
  // ones it did not reach, so that every field ends as after the plain
  // reset.
  const std::vector<std::int32_t>& order = m_work.m_order;
  std::vector<__CField>& fields = m_work.m_fields;
  const std::uint8_t* covers = resetCovered ? m_readCovers.data() : nullptr;
  const FieldPlan* plans = resetCovered ? m_plans.data() : nullptr;
  RecordReadWindow window;
  window.Load(stream);
  // Fields mostly follow one another forward: a link past every field read
  // so far cannot lead back to one of them, and needs no search; one that
  // does not is looked for among the positions of the fields read so far.
  std::uint32_t farthest = 0;
  const __CField* before = nullptr;
  std::size_t at = 0;
  auto readBefore = [&](std::uint32_t position) {
    for (std::size_t j = 0; j < at; ++j) {
      const __CField& read = fields[static_cast<std::size_t>(order[j])];
      if (read.m_first <= version && read.m_position == position) return true;
    }
    return false;
  };
  for (; at < order.size(); ++at) {
    const auto k = static_cast<std::size_t>(order[at]);
    __CField& field = fields[k];
    // The number kind of a value known to be of its template's class.
    std::uint8_t number = kNotInPlace;
    if (covers && covers[k]) {
      CFieldData* value = field.m_value.get();
      // The same type_info object is the same class; another one may name
      // it too (a class whose type_info each library holds).
      if (value && (&typeid(*value) == plans[k].type || typeid(*value) == *plans[k].type)) {
        value->m_word = m_template->m_fields[k].m_value->m_word;
        number = plans[k].number;
      } else {
        field.AssignFrom(m_template->m_fields[k]);
        if (field.m_value) number = plans[k].number;
      }
      // Texts are read by their own Read.
      if (number > kInPlaceF32) number = kNotInPlace;
    }
    if (field.m_first > version) continue;
    field.m_prev = field.m_next = 0;
    field.m_flags = 0;
    int failed = 0;
    if (before) {
      const std::uint32_t next = before->m_next;
      if (next == 0) {
        failed = Fail(bounds, "the record at " + At(m_ownOffset) + " ends before its field " + std::to_string(field.m_id));
      } else if (!bounds.Holds(next, kFieldHeaderBytes)) {
        failed =
            Fail(bounds, "the field at " + At(before->m_position) + " links to " + At(next) + ", outside the file");
      } else if (next <= farthest && readBefore(next)) {
        failed = Fail(bounds, "the field at " + At(before->m_position) + " links back to the field at " + At(next));
      } else if (window.bytes && next >= window.start && next < window.start + window.count) {
        stream->position = static_cast<std::int32_t>(next - window.start);
      } else {
        if (!SeekTo(stream, next)) failed = Fail(bounds, "cannot move to the field at " + At(next));
        window.Load(stream);
      }
    }
    if (failed == 0) {
      field.m_position = static_cast<std::uint32_t>(window.bytes ? window.start + stream->position : ReadPosition(stream));
      farthest = std::max(farthest, field.m_position);
      unsigned char copy[kFieldHeaderBytes];
      const unsigned char* head = window.Held(stream, kFieldHeaderBytes);
      if (head) {
        stream->position += kFieldHeaderBytes;
      } else {
        if (ReadExact(stream, copy, sizeof copy))
          head = copy;
        else
          failed = Fail(bounds, "the field at " + At(field.m_position) + " is cut short");
        window.Load(stream);
      }
      if (head) {
        field.m_prev = DecodeLE<std::uint32_t>(head);
        field.m_next = DecodeLE<std::uint32_t>(head + 4);
        const auto id = DecodeLE<std::uint32_t>(head + 8);
        field.m_flags = DecodeLE<std::uint32_t>(head + 12);
        const auto valueSize = DecodeLE<std::uint32_t>(head + 16);
        CFieldData* value = field.m_value.get();
        if (id != field.m_id) {
          failed = Fail(bounds, "the field at " + At(field.m_position) + " has id " + std::to_string(id) +
                                    " where field " + std::to_string(field.m_id) + " was expected");
        } else if (!value) {
        } else if (const unsigned char* bytes = number ? window.Held(stream, kInPlaceBytes[number]) : nullptr) {
          StoreInPlace(number, *value, bytes);
          stream->position += kInPlaceBytes[number];
        } else {
          if (value->Read(stream, valueSize, version) != 0)
            failed = Fail(bounds, "the value of field " + std::to_string(id) + " at " + At(field.m_position) +
                                      " cannot be read (stated size " + std::to_string(valueSize) + ")");
          window.Load(stream);
        }
      }
    }
    if (failed != 0) {
      // The fields not reached are reset as the plain reset would have.
      if (covers)
        for (std::size_t j = at + 1; j < order.size(); ++j)
          if (const auto later = static_cast<std::size_t>(order[j]); covers[later]) ResetCoveredField(later);
      // As the plain read: a record that fails at its first field may be
      // of another layout than the one learned.
      if (before == nullptr) ForgetFieldOrder();
      return failed;
    }
    before = &field;
  }
  return 0;
}

int CDataRecord::WriteBody(BUFF_FILE* stream, std::uint32_t version, std::uint32_t maxOffset) const {
  RecordBodyWriter writer;
  if (writer.Measure(m_work, version) < 0) return -1;
  return writer.Write(stream, m_work, m_reserved, version, maxOffset);
}

std::int64_t RecordBodyWriter::Measure(const __CDataRecord& work, std::uint32_t version) {
  const bool typed = version >= kTypeWordVersion;
  m_fields.clear();
  m_sizeWord = 16 + (typed ? 4 : 0);
  std::int64_t length = 16 + (typed ? 2 : 0);
  for (const __CField& field : work.m_fields) {
    if (!field.IsStoredIn(version)) continue;
    const CFieldData* value = field.m_value.get();
    const std::int64_t valueSize = value ? value->Size(version) : 0;
    const std::int64_t storedSize = kFieldHeaderBytes + (value ? value->StoredSize(version) : 0);
    if (valueSize < 0 || valueSize > 0xFFFFFFFFll || storedSize > 0xFFFFFFFFll) return -1;
    m_fields.push_back({&field, static_cast<std::uint32_t>(valueSize), static_cast<std::uint32_t>(storedSize)});
    m_sizeWord += kFieldHeaderBytes + valueSize;
    length += storedSize;
  }
  return length;
}

int RecordBodyWriter::Write(BUFF_FILE* stream, const __CDataRecord& work, std::uint32_t reserved,
                            std::uint32_t version, std::uint32_t maxOffset) {
  if (m_sizeWord > 0xFFFFFFFFll) return -1;
  unsigned char start[10];
  EncodeLE(reserved, start);
  EncodeLE(static_cast<std::uint32_t>(m_sizeWord), start + 4);
  EncodeLE(work.m_type, start + 8);
  if (!WriteAll(stream, start, version >= kTypeWordVersion ? 10 : 8)) return -1;
  // Every field's length is known before it is written, so each next link
  // is written right away instead of being patched in afterwards.
  std::int64_t at = RecordWritePosition(stream);
  std::uint32_t previous = 0;
  for (std::size_t i = 0; i < m_fields.size(); ++i) {
    const Stored& stored = m_fields[i];
    const std::int64_t end = at + stored.storedSize;
    if (at < 0 || end > maxOffset) return -1;
    const std::uint32_t own = static_cast<std::uint32_t>(at);
    const std::uint32_t next = i + 1 < m_fields.size() ? static_cast<std::uint32_t>(end) : 0;
    unsigned char head[kFieldHeaderBytes];
    EncodeLE(previous, head);
    EncodeLE(next, head + 4);
    EncodeLE(stored.field->m_id, head + 8);
    EncodeLE(stored.field->m_flags, head + 12);
    EncodeLE(stored.valueSize, head + 16);
    if (!WriteAll(stream, head, sizeof head)) return -1;
    if (const CFieldData* value = stored.field->m_value.get()) {
      if (int result = value->Write(stream, version); result != 0) return result < 0 ? result : -1;
    }
    // A value that wrote other than it said would break the next link.
    if (RecordWritePosition(stream) != end) return -1;
    previous = own;
    at = end;
  }
  return 0;
}
