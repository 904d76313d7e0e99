#include "kvnlib/records/RecordRepeat.h"

#include <algorithm>
#include <cstring>
#include <typeinfo>

#include "kvnlib/records/CBindingObjField.h"
#include "kvnlib/records/CMemoField.h"
#include "kvnlib/records/CNumberField.h"
#include "kvnlib/records/RecordReadMode.h"
#include "kvnlib/records/RecordStream.h"

using namespace kvn::records;

namespace {

constexpr std::uint32_t kRepeatTypeWordVersion = 259;
constexpr std::uint32_t kRepeatFieldHeaderBytes = 20;
// The reserved, size and type words before a typed record's first field.
constexpr std::uint32_t kRepeatStartBytes = 10;
// Longer records (long texts) are rare and are read as they are.
constexpr std::int64_t kRepeatMostBytes = 0x4000;

// The bytes the read of a value of a number class takes, or 0.
template <class T>
std::uint32_t RepeatNumberBytes(const std::type_info& type) {
  return type == typeid(CNumberField<T>) ? sizeof(T) : 0;
}

// The bytes a value's read takes from the stream, where its class's read
// takes a known number of bytes and sets nothing but its value; -1 for
// other classes. `stated` is the field's stated value size.
std::int64_t RepeatValueBytes(const CFieldData* value, std::uint32_t stated, std::uint32_t version) {
  if (!value) return 0;
  const std::type_info& type = typeid(*value);
  if (type == typeid(CMemoField)) return stated;
  if (type == typeid(CBindingObjField)) return BINDING_OBJ::StoredSize(version);
  std::uint32_t n = 0;
  (void)((n = RepeatNumberBytes<std::int32_t>(type)) || (n = RepeatNumberBytes<std::uint32_t>(type)) ||
         (n = RepeatNumberBytes<std::int16_t>(type)) || (n = RepeatNumberBytes<std::uint16_t>(type)) ||
         (n = RepeatNumberBytes<std::int8_t>(type)) || (n = RepeatNumberBytes<std::uint8_t>(type)) ||
         (n = RepeatNumberBytes<std::int64_t>(type)) || (n = RepeatNumberBytes<std::uint64_t>(type)) ||
         (n = RepeatNumberBytes<bool>(type)) || (n = RepeatNumberBytes<double>(type)) ||
         (n = RepeatNumberBytes<float>(type)));
  return n == 0 ? -1 : n;
}

}  // namespace

RecordRepeat::RecordRepeat(std::vector<std::uint32_t> linkFields) : m_linkFields(std::move(linkFields)) {}

void RecordRepeat::Keep(const CDataRecord& record, const BUFF_FILE* stream, std::uint32_t version) {
  Forget();
  if (version < kRepeatTypeWordVersion || PlainRecordReads() || record.MayExtract()) return;
  const std::vector<std::int32_t>& order = record.m_learnedOrder;
  const std::vector<__CField>& fields = record.m_work.m_fields;
  // A record that stores no field leaves the working order empty.
  if (order.empty() || record.m_work.m_order != order || fields.size() != record.m_template->m_fields.size() ||
      record.m_work.m_type != record.m_template->m_type)
    return;
  // The record's bytes, from its reserved word to where its read ended,
  // must all lie in the stream's buffer.
  if (!stream || stream->dirty || !stream->buffer || stream->position < 0 || stream->position > stream->count) return;
  const std::int64_t held = stream->filePos - stream->count;
  const std::int64_t start = std::int64_t{record.m_ownOffset} + 8;
  const std::int64_t end = held + stream->position;
  if (held < 0 || start < held || end - start < kRepeatStartBytes || end - start > kRepeatMostBytes) return;
  const unsigned char* bytes = stream->buffer.get() + (start - held);
  const auto length = static_cast<std::uint32_t>(end - start);

  // Each stored field right after the one before, which links to it; the
  // last one ends where the read ended.
  m_spots.clear();
  m_moves.clear();
  m_links.clear();
  std::uint32_t lastNext = 0;
  std::int64_t expected = start + kRepeatStartBytes;
  for (const std::int32_t index : order) {
    const auto k = static_cast<std::size_t>(index);
    if (k >= fields.size()) return;
    const __CField& field = fields[k];
    if (field.m_first > version) continue;
    if (!m_spots.empty() && lastNext != expected) return;
    if (field.m_position != expected || end - expected < kRepeatFieldHeaderBytes) return;
    const auto at = static_cast<std::uint32_t>(expected - start);
    const std::int64_t taken = RepeatValueBytes(field.m_value.get(), DecodeLE<std::uint32_t>(bytes + at + 16), version);
    if (taken < 0) return;
    const bool link = std::find(m_linkFields.begin(), m_linkFields.end(), field.m_id) != m_linkFields.end();
    if (link && (!field.m_value || typeid(*field.m_value) != typeid(CNumberField<std::uint32_t>))) return;
    m_spots.push_back({static_cast<std::uint32_t>(k), at});
    if (field.m_prev != 0) m_moves.push_back({at, field.m_prev});
    if (field.m_next != 0) m_moves.push_back({at + 4, field.m_next});
    if (link) m_links.push_back({static_cast<std::uint32_t>(k), at + kRepeatFieldHeaderBytes});
    lastNext = field.m_next;
    expected += kRepeatFieldHeaderBytes + taken;
  }
  if (expected != end) return;

  m_bytes.assign(bytes, bytes + length);
  // The links as the read took them; those of 0 stay so in every repeat.
  for (const Spot& spot : m_spots) {
    EncodeLE(fields[spot.position].m_prev, m_bytes.data() + spot.at);
    EncodeLE(fields[spot.position].m_next, m_bytes.data() + spot.at + 4);
  }
  m_order = order;
  m_version = version;
  m_start = static_cast<std::uint32_t>(start);
  m_record = &record;
}

bool RecordRepeat::Reuse(CDataRecord& record, BUFF_FILE* stream, std::uint32_t version, const RecordBounds& bounds) {
  if (&record != m_record || version != m_version || PlainRecordReads()) return false;
  if (record.m_learnedOrder.size() != m_order.size() ||
      !std::equal(m_order.begin(), m_order.end(), record.m_learnedOrder.begin()))
    return false;
  const std::int64_t start = std::int64_t{record.m_ownOffset} + 8;
  const std::size_t length = m_bytes.size();
  if (ReadPosition(stream) != start || !bounds.Holds(static_cast<std::uint64_t>(start), length)) return false;
  const unsigned char* bytes = BufferedBytes(stream, length);
  if (!bytes) return false;
  unsigned char* kept = m_bytes.data();
  // The reserved, size and type words first, which no link touches: a
  // record of another look mostly differs there already.
  if (std::memcmp(kept, bytes, kRepeatStartBytes) != 0) return false;
  // The kept bytes as a repeat here holds them: the fields' links moved by
  // the distance between the two (a link of 0 stays 0), the link fields'
  // values as this record holds them.
  const auto here = static_cast<std::uint32_t>(start);
  const std::uint32_t moved = here - m_start;
  for (const Move& move : m_moves) EncodeLE(move.value + moved, kept + move.at);
  for (const Spot& link : m_links) std::memcpy(kept + link.at, bytes + link.at, 4);
  if (std::memcmp(kept + kRepeatStartBytes, bytes + kRepeatStartBytes, length - kRepeatStartBytes) != 0) return false;

  // The links and link values are now those just compared.
  std::vector<__CField>& fields = record.m_work.m_fields;
  for (const Spot& spot : m_spots) {
    __CField& field = fields[spot.position];
    const unsigned char* from = kept + spot.at;
    field.m_prev = DecodeLE<std::uint32_t>(from);
    field.m_next = DecodeLE<std::uint32_t>(from + 4);
    field.m_position = here + spot.at;
  }
  for (const Spot& link : m_links)
    static_cast<CNumberField<std::uint32_t>&>(*fields[link.position].m_value).m_value =
        DecodeLE<std::uint32_t>(kept + link.at);
  ConsumeBuffered(stream, length);
  ++m_reused;
  return true;
}
