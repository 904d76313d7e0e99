#include "kvnlib/records/RecordView.h"

#include <algorithm>
#include <cstring>

#include "kvnlib/records/CMemoField.h"
#include "kvnlib/records/CNumberField.h"
#include "kvnlib/records/RecordReadMode.h"
#include "platform/win/Utf8.h"

using namespace kvn::records;

namespace {

constexpr std::uint32_t kViewTypeWordVersion = 259;
constexpr std::uint32_t kViewFieldHeaderBytes = 20;
// Links, reserved word, size word and type word: what precedes the first
// field of a typed record.
constexpr std::int64_t kViewStartBytes = 10;

// A number value of class CNumberField<T>: its stored size, its value's
// stored bytes to `out`.
template <class T>
std::uint32_t ViewNumberBytes(const CFieldData& value, unsigned char* out) {
  if (typeid(value) != typeid(CNumberField<T>)) return 0;
  EncodeLE(static_cast<const CNumberField<T>&>(value).m_value, out);
  return sizeof(T);
}

// The stored size of a number value (and its bytes to `out`); 0 for any
// other class.
std::uint32_t ViewNumberSize(const CFieldData& value, unsigned char* out) {
  std::uint32_t n = 0;
  (void)((n = ViewNumberBytes<std::int32_t>(value, out)) || (n = ViewNumberBytes<std::uint32_t>(value, out)) ||
         (n = ViewNumberBytes<std::int16_t>(value, out)) || (n = ViewNumberBytes<std::uint16_t>(value, out)) ||
         (n = ViewNumberBytes<std::int8_t>(value, out)) || (n = ViewNumberBytes<std::uint8_t>(value, out)) ||
         (n = ViewNumberBytes<std::int64_t>(value, out)) || (n = ViewNumberBytes<std::uint64_t>(value, out)) ||
         (n = ViewNumberBytes<bool>(value, out)) || (n = ViewNumberBytes<double>(value, out)) ||
         (n = ViewNumberBytes<float>(value, out)));
  return n;
}

// The bytes a value of a fixed size occupies in a file of the version (and
// its stored bytes to `out`): a number's, or a date-time's, which its read
// takes whatever size the field states; 0 for any other class.
std::uint32_t ViewFixedSize(const CFieldData& value, unsigned char* out, std::uint32_t version) {
  if (typeid(value) != typeid(CDateTimeField)) return ViewNumberSize(value, out);
  static_cast<const CDateTimeField&>(value).Encode(out, version);
  return CDateTimeField::StoredBytes(version);
}

// Whether eight bytes of a text are all ASCII and none is NUL (a word
// holding either is told apart; a NUL may also be suspected past a byte
// above 127, which sends the text to the byte loop all the same).
bool ViewPlainWord(std::uint64_t word) {
  constexpr std::uint64_t kOnes = 0x0101010101010101ull;
  constexpr std::uint64_t kHighs = 0x8080808080808080ull;
  return ((((word - kOnes) & ~word) | word) & kHighs) == 0;
}

// The length of a stored text (up to its first NUL, else the whole value)
// when it is valid UTF-8. Texts are mostly plain ASCII, which is told apart
// eight bytes at a time: a text's last eight bytes in one word (overlapping
// the word before), a shorter text's bytes in a word of the buffer's bytes
// from it when `held` (the bytes the buffer holds from `bytes` on) has
// eight, the bytes past the text counted as plain. Only a text with other
// bytes, or a short one at the buffer's end, goes byte by byte.
bool ViewTextLength(const unsigned char* bytes, std::uint32_t size, std::int64_t held, std::size_t& length) {
  std::size_t i = 0;
  if (size >= 8) {
    for (; i + 8 < size; i += 8)
      if (!ViewPlainWord(DecodeLE<std::uint64_t>(bytes + i))) break;
    if (i + 8 >= size && ViewPlainWord(DecodeLE<std::uint64_t>(bytes + size - 8))) {
      length = size;
      return true;
    }
  } else if (held >= 8) {
    // The text's bytes are the word's first `size` (its low ones); the rest
    // are set to 1, a plain byte.
    constexpr std::uint64_t kOnes = 0x0101010101010101ull;
    const std::uint64_t mine = size == 0 ? 0 : ~std::uint64_t{0} >> (64 - 8 * size);
    if (ViewPlainWord((DecodeLE<std::uint64_t>(bytes) & mine) | (kOnes & ~mine))) {
      length = size;
      return true;
    }
  }
  for (; i < size; ++i) {
    if (bytes[i] == 0) {
      length = i;
      return true;
    }
    if (bytes[i] > 127) {
      const void* nul = std::memchr(bytes + i, 0, size - i);
      length = nul ? static_cast<std::size_t>(static_cast<const unsigned char*>(nul) - bytes) : size;
      return kvn::utf8::IsValid(std::string_view(reinterpret_cast<const char*>(bytes), length));
    }
  }
  length = size;
  return true;
}

// Whether two learned orders are the same. They hold a few fields each, so
// two at a time in a plain loop costs less than the call to compare memory
// that the standard comparison becomes, on every record read.
bool SameViewOrder(const std::vector<std::int32_t>& a, const std::vector<std::int32_t>& b) {
  const std::size_t n = a.size();
  if (n != b.size()) return false;
  const std::int32_t* x = a.data();
  const std::int32_t* y = b.data();
  std::size_t k = 0;
  for (; k + 2 <= n; k += 2) {
    std::uint64_t u, v;
    std::memcpy(&u, x + k, sizeof u);
    std::memcpy(&v, y + k, sizeof v);
    if (u != v) return false;
  }
  return k == n || x[k] == y[k];
}

// Where in the buffer (of `held` bytes from file offset `start`) the field
// a link points to lies: in the bounds, at no field read before (`read`),
// with its whole header in the buffer; -1 otherwise. Links of the usual
// layout are checked in the read loop; this is for any other.
[[gnu::noinline]] std::int64_t ViewLinkTarget(std::uint32_t next, std::span<const std::uint32_t> read,
                                              const RecordBounds& bounds, std::int64_t start, std::int64_t held) {
  if (next == 0 || !bounds.Holds(next, kViewFieldHeaderBytes)) return -1;
  if (std::ranges::find(read, next) != read.end()) return -1;
  if (next < start || next - start >= held) return -1;
  const std::int64_t at = next - start;
  return held - at < kViewFieldHeaderBytes ? -1 : at;
}

}  // namespace

bool RecordView::Plan(const CDataRecord& record, std::uint32_t version) {
  m_record = &record;
  m_template = record.m_template;
  // Positions are asked for again of every new plan's template.
  m_positionsFor = nullptr;
  m_version = version;
  m_order = record.m_learnedOrder;
  m_usable = false;
  m_steps.clear();
  m_unset.clear();
  m_stored.clear();
  const std::vector<__CField>& fields = record.m_template->m_fields;
  if (version < kViewTypeWordVersion || record.MayExtract() || m_order.empty()) return false;
  // The template's values; numbers and date-times as their stored bytes,
  // kept in one block that does not move once filled (8 bytes a number,
  // more for a date-time).
  auto slotBytes = [](const CFieldData* value) {
    return value && typeid(*value) == typeid(CDateTimeField) ? kDateTimeSlotBytes : std::size_t{8};
  };
  std::size_t unsetBytes = 0;
  for (const __CField& field : fields) unsetBytes += slotBytes(field.m_value.get());
  m_unsetBytes.assign(unsetBytes, 0);
  m_unset.resize(fields.size());
  m_stored.assign(fields.size(), 0);
  unsigned char* slot = m_unsetBytes.data();
  for (std::size_t k = 0; k < fields.size(); ++k) {
    Field& field = m_unset[k];
    const CFieldData* value = fields[k].m_value.get();
    unsigned char* const bytes = slot;
    slot += slotBytes(value);
    field.type = value ? &typeid(*value) : &typeid(void);
    if (!value) continue;
    if (*field.type == typeid(CMemoField)) {
      const auto* text = static_cast<const CMemoField*>(value);
      field.text = true;
      field.bytes = reinterpret_cast<const unsigned char*>(text->m_text.data());
      field.size = static_cast<std::uint32_t>(text->m_text.size());
    } else {
      field.bytes = bytes;
      field.size = ViewFixedSize(*value, bytes, version);
    }
  }
  for (const std::int32_t index : m_order) {
    if (index < 0 || static_cast<std::size_t>(index) >= fields.size()) return false;
    const auto k = static_cast<std::uint32_t>(index);
    m_stored[k] = 1;
    // A field the version does not store is passed over, as the record
    // object's read does, and keeps the template's value.
    if (fields[k].m_first > version) continue;
    const Field& field = m_unset[k];
    if (!field.text && field.size == 0) return false;  // a class the view does not read
    m_steps.push_back({nullptr, fields[k].m_id, field.text ? 0 : field.size});
  }
  if (m_steps.size() > kMostViewSteps) return false;
  m_fields = m_unset;
  // The steps point into the values, which stay put until the next plan.
  std::size_t s = 0;
  for (const std::int32_t index : m_order) {
    const auto k = static_cast<std::size_t>(index);
    if (fields[k].m_first <= version) m_steps[s++].field = &m_fields[k];
  }
  m_usable = true;
  return true;
}

const std::int32_t* RecordView::Positions(std::span<const std::uint32_t> ids) {
  if (m_positionsFor != m_template || !std::ranges::equal(ids, m_positionIds)) {
    m_positionsFor = m_template;
    m_positionIds.assign(ids.begin(), ids.end());
    m_positions.clear();
    for (const std::uint32_t id : ids) m_positions.push_back(m_template ? m_template->FindField(id) : -1);
  }
  return m_positions.data();
}

bool RecordView::Read(CDataRecord& record, BUFF_FILE* stream, std::uint32_t version, const RecordBounds& bounds) {
  if (PlainRecordReads()) return false;
  // The plan of the last record read holds while its type's learned order
  // stays as it was.
  const bool planned = &record == m_record && record.m_template == m_template && version == m_version &&
                       SameViewOrder(record.m_learnedOrder, m_order);
  if (planned ? !m_usable : !Plan(record, version)) return false;
  if (record.m_work.m_fields.size() != m_unset.size() || record.m_work.m_type != record.m_template->m_type)
    return false;
  if (!stream || stream->dirty || !stream->buffer || stream->position < 0 || stream->position > stream->count)
    return false;
  // Offsets in the buffer from here on; it holds the file's bytes
  // [start, start + held).
  const std::int64_t held = stream->count;
  const std::int64_t start = stream->filePos - held;
  if (start < 0) return false;
  const unsigned char* const buffer = stream->buffer.get();
  std::int64_t at = stream->position;
  if (start + at != std::int64_t{record.m_ownOffset} + 8 || held - at < kViewStartBytes) return false;
  const std::uint32_t reserved = DecodeLE<std::uint32_t>(buffer + at);
  const std::uint32_t size = DecodeLE<std::uint32_t>(buffer + at + 4);
  const auto type = DecodeLE<std::uint16_t>(buffer + at + 8);
  // A record of another type, or one that stores no field, is the record
  // object's to read.
  if (type != record.m_work.m_type || size == 16u + 4u) return false;
  at += kViewStartBytes;
  // A link to the bytes right behind the field before, the usual layout,
  // passes every check of a link when every link before it did the same
  // (the fields read so far then lie one behind the other, all before the
  // target) and the header it points to lies in the buffer and the file's
  // bounds: the target is past the first field, so not 0 and not below the
  // bounds' least offset when the first field is not (when it is, every
  // link takes the full checks). The last offset in the buffer such a
  // header may start at:
  std::int64_t lastHeader = held - kViewFieldHeaderBytes;
  if (bounds.fileSize < static_cast<std::uint64_t>(start + held))
    lastHeader = std::min(lastHeader, static_cast<std::int64_t>(bounds.fileSize) - start - kViewFieldHeaderBytes);
  if (static_cast<std::uint64_t>(start + at) < bounds.minOffset) lastHeader = -1;
  const Step* const steps = m_steps.data();
  const std::size_t count = m_steps.size();
  if (count > 0 && held - at < kViewFieldHeaderBytes) return false;
  // The file offsets of the fields read so far (a plan has at most
  // kMostViewSteps steps).
  std::uint32_t positions[kMostViewSteps];
  for (std::size_t s = 0; s < count;) {
    const Step& step = steps[s];
    positions[s] = static_cast<std::uint32_t>(start + at);
    const unsigned char* head = buffer + at;
    const auto next = DecodeLE<std::uint32_t>(head + 4);
    if (DecodeLE<std::uint32_t>(head + 8) != step.id) return false;
    at += kViewFieldHeaderBytes;
    Field& field = *step.field;
    if (step.fixed == 0) {
      const auto valueSize = DecodeLE<std::uint32_t>(head + 16);
      if (held - at < std::int64_t{valueSize}) return false;
      const unsigned char* bytes = buffer + at;
      std::size_t length = 0;
      // Text that is not UTF-8 is converted by the record object's read.
      if (!ViewTextLength(bytes, valueSize, held - at, length)) return false;
      field.bytes = bytes;
      field.size = static_cast<std::uint32_t>(length);
      at += valueSize;
    } else {
      if (held - at < std::int64_t{step.fixed}) return false;
      field.bytes = buffer + at;
      at += step.fixed;
    }
    if (++s == count) break;
    if (std::int64_t{next} - start != at || at > lastHeader) {
      // Any other link; every later one is checked in full.
      at = ViewLinkTarget(next, std::span(positions, s), bounds, start, held);
      if (at < 0) return false;
      lastHeader = -1;
    }
  }
  record.m_reserved = reserved;
  stream->position = static_cast<std::int32_t>(at);
  return true;
}
