/*
 * Turns a record and its stored fields into file bytes at the end of a stream's data, by one of
 * two routes. Measure sizes the values and leaves slots, length and size word in the writer, and
 * Write lays the bytes down from them, so the two go in pairs on an unchanged record. Encode works
 * in one pass into room its caller supplies and gives up when a value has to write itself. Both
 * routes use a layout kept per record type. MakeImage keeps the result of an Encode at offset 0,
 * and PlaceImage copies it elsewhere and shifts its links.
 */
#include "kvnlib/records/RecordImageWriter.h"

#include <algorithm>
#include <atomic>
#include <cstring>
#include <limits>
#include <typeinfo>

#include "kvnlib/foundation/BUFF_FILE.h"
#include "kvnlib/records/CBindingObjField.h"
#include "kvnlib/records/CBlobField.h"
#include "kvnlib/records/CDateTimeField.h"
#include "kvnlib/records/CMemoField.h"
#include "kvnlib/records/CNumberField.h"
#include "kvnlib/records/RecordStream.h"

namespace kvn::records {

namespace {

// From this version on a record carries a 2-byte type word after its four leading words. The size
// word counts 4 for it, not 2, so the record's length and its size word have to be added up
// separately.
constexpr std::uint32_t kImageTypeWordVersion = 259;
// Five 4-byte words: previous link, next link, id, flags and stated size. The value's bytes follow
// directly.
constexpr std::size_t kImageFieldHeader = 20;
// Record types above this are written the plain way (the data file's go to
// 1034).
constexpr std::size_t kMostImageTypes = 4096;
// A layout whose fields take this much or more has no fixed part: each of
// its fields' room is checked.
constexpr std::int64_t kMostFixed = 0x7FFFFFFF;

// Atomic because it is shared by the whole process and may be set while another thread writes. No
// other data is handed over through it, so a relaxed load is enough.
std::atomic<bool> g_plainRecordWrites{false};

// The cast is unchecked: the caller must have matched the value's class by typeid first. `out`
// moves on by sizeof(T), which has to agree with the stored size MakeLayout gives that kind, or
// the links and the room checks go wrong.
template <class T>
void PutNumber(const CFieldData& value, unsigned char*& out) {
  EncodeLE(static_cast<const CNumberField<T>&>(value).m_value, out);
  out += sizeof(T);
}

// As PutNumber, for a block of N bytes copied as they are; the class must have been matched for
// the same N.
template <std::size_t N>
void PutBlob(const CFieldData& value, unsigned char*& out) {
  std::memcpy(out, static_cast<const CBlobField<unsigned char, N>&>(value).m_data.data(), N);
  out += N;
}

}  // namespace

void RecordImageWriter::SetPlainForTesting(bool plain) { g_plainRecordWrites.store(plain); }

bool RecordImageWriter::Plain() { return g_plainRecordWrites.load(std::memory_order_relaxed); }

// Rebuilds the entry of the record's type from this record's values, replacing what was there. The
// resize can move the table, so a layout reference obtained earlier must not be used after this
// call. Measure and Encode turn away types from kMostImageTypes on before they get here, which
// bounds the table.
const RecordImageWriter::Layout& RecordImageWriter::MakeLayout(const __CDataRecord& work, std::uint32_t version) {
  if (m_layouts.size() <= work.m_type) m_layouts.resize(std::size_t(work.m_type) + 1);
  Layout& layout = m_layouts[work.m_type];
  layout = Layout{};
  layout.type = work.m_type;
  layout.version = version;
  layout.fieldCount = work.m_fields.size();
  for (std::size_t i = 0; i < work.m_fields.size(); ++i) {
    const __CField& field = work.m_fields[i];
    // Fields the version does not store are left out, so positions in `stored` and in m_fields can
    // differ; Field::index leads back to the record's field.
    if (!field.IsStoredIn(version)) continue;
    const CFieldData* value = field.m_value.get();
    Kind kind = Kind::kOther;
    const std::type_info* type = nullptr;
    if (!value) {
      kind = Kind::kNone;
    } else {
      // typeid gives the exact class. An object of a class derived from one of these becomes
      // kOther, since it may override how it is written.
      const std::type_info& t = typeid(*value);
      type = &t;
      if (t == typeid(CNumberField<std::int32_t>)) kind = Kind::kI32;
      else if (t == typeid(CNumberField<std::uint32_t>)) kind = Kind::kU32;
      else if (t == typeid(CMemoField)) kind = Kind::kMemo;
      else if (t == typeid(CDateTimeField)) kind = Kind::kDateTime;
      else if (t == typeid(CNumberField<bool>)) kind = Kind::kBool;
      else if (t == typeid(CNumberField<std::uint8_t>)) kind = Kind::kU8;
      else if (t == typeid(CNumberField<std::int16_t>)) kind = Kind::kI16;
      else if (t == typeid(CNumberField<std::uint16_t>)) kind = Kind::kU16;
      else if (t == typeid(CNumberField<float>)) kind = Kind::kF32;
      else if (t == typeid(CNumberField<std::int64_t>)) kind = Kind::kI64;
      else if (t == typeid(CNumberField<double>)) kind = Kind::kF64;
      else if (t == typeid(CBlobField<unsigned char, 32>)) kind = Kind::kBlob32;
      else if (t == typeid(CBlobField<unsigned char, 128>)) kind = Kind::kBlob128;
      else if (t == typeid(CBlobField<unsigned char, 256>)) kind = Kind::kBlob256;
      else if (t == typeid(CBindingObjField)) kind = Kind::kBinding;
    }
    // With no value now, `type` stays null. Should a later record of this type have a value here,
    // it matches no class: Measure then treats it as kOther and Encode answers kNotDirect.
    Field f{static_cast<std::uint32_t>(i), kind, type};
    switch (kind) {
      case Kind::kBool: case Kind::kU8: f.stored = 1; break;
      case Kind::kI16: case Kind::kU16: f.stored = 2; break;
      case Kind::kI32: case Kind::kU32: case Kind::kF32: f.stored = 4; break;
      case Kind::kI64: case Kind::kF64: f.stored = 8; break;
      case Kind::kBlob32: f.stored = 32; break;
      case Kind::kBlob128: f.stored = 128; break;
      case Kind::kBlob256: f.stored = 256; break;
      case Kind::kDateTime: f.stored = CDateTimeField::StoredBytes(version); break;
      case Kind::kBinding: f.stored = static_cast<std::uint32_t>(BINDING_OBJ::StoredSize(version)); break;
      case Kind::kNone: case Kind::kMemo: case Kind::kOther: break;
    }
    f.stated = kind == Kind::kDateTime ? CDateTimeField::kStatedSize : f.stored;
    layout.stored.push_back(f);
  }
  // What the fields after each one take at most, and the whole record
  // (none, when too large for any room: then every field is checked).
  std::int64_t after = 0;
  // Runs backwards so that `after` holds the sum of the fields behind the current one. For a
  // 32-bit number, a text and a 16-bit number, the last has 0 after it, the text 20 + 2 = 22 and
  // the first 22 + 20 = 42. The total is 42 + 24 = 66, and with a type word `fixed` is 18 + 66 =
  // 84.
  for (auto f = layout.stored.rbegin(); f != layout.stored.rend(); ++f) {
    f->after = static_cast<std::uint32_t>(std::min<std::int64_t>(after, kMostFixed));
    after += static_cast<std::int64_t>(kImageFieldHeader) + f->stored;
  }
  const std::int64_t head = 16 + (version >= kImageTypeWordVersion ? 2 : 0);
  layout.fixed = after < kMostFixed ? head + after : std::numeric_limits<std::int64_t>::max();
  // A kOther field was counted above with 0 value bytes, so `fixed` means nothing for such a
  // layout; Encode looks at this flag before it uses `fixed`.
  layout.inPlace = std::none_of(layout.stored.begin(), layout.stored.end(),
                                [](const Field& f) { return f.kind == Kind::kOther; });
  layout.built = true;
  return layout;
}

std::int64_t RecordImageWriter::Measure(const BUFF_FILE* s, const __CDataRecord& work, std::uint32_t version) {
  if (Plain() || work.m_type >= kMostImageTypes || s->failed) return kNotDirect;
  // Only a stream whose buffer is being filled at the end of the data, or
  // an empty one, takes bytes directly.
  if (!s->dirty && (s->count > 0 || s->position > 0 || s->stdioStale)) return kNotDirect;
  // The position must be at the end of what the buffer holds, otherwise the record would overwrite
  // bytes already there.
  if (s->dirty && s->position != s->count) return kNotDirect;

  const Layout& layout = LayoutOf(work, version);
  const bool typed = version >= kImageTypeWordVersion;
  // The sizes first: the size word leads the record, and the whole record
  // must fit in the buffer.
  const std::size_t n = layout.stored.size();
  // The slots grow but do not shrink, so entries from n on may be left from a larger record; Write
  // reads the first n.
  if (m_slots.size() < n) m_slots.resize(n);
  // Two sums run side by side: the size word takes the stated sizes and 4 for the type word, the
  // length takes the stored bytes and 2. A typed record with a 32-bit number and the text "abc"
  // has length 18 + 24 + 23 = 65 and size word 20 + 24 + 23 = 67.
  std::int64_t sizeWord = 16 + (typed ? 4 : 0);
  std::int64_t length = 16 + (typed ? 2 : 0);
  for (std::size_t k = 0; k < n; ++k) {
    const Field& f = layout.stored[k];
    const CFieldData* value = work.m_fields[f.index].m_value.get();
    // A value of another class than the layout's writes itself.
    const Kind kind = !value ? Kind::kNone : (f.type && typeid(*value) == *f.type) ? f.kind : Kind::kOther;
    std::int64_t stated = 0;
    std::int64_t stored = 0;
    switch (kind) {
      case Kind::kNone:
        break;
      case Kind::kBool:
      case Kind::kU8:
        stated = stored = 1;
        break;
      case Kind::kI16:
      case Kind::kU16:
        stated = stored = 2;
        break;
      case Kind::kI32:
      case Kind::kU32:
      case Kind::kF32:
        stated = stored = 4;
        break;
      case Kind::kI64:
      case Kind::kF64:
        stated = stored = 8;
        break;
      case Kind::kMemo:
        stated = stored = static_cast<std::int64_t>(static_cast<const CMemoField*>(value)->m_text.size());
        break;
      case Kind::kBlob32:
        stated = stored = 32;
        break;
      case Kind::kBlob128:
        stated = stored = 128;
        break;
      case Kind::kBlob256:
        stated = stored = 256;
        break;
      case Kind::kDateTime:
        stated = CDateTimeField::kStatedSize;
        stored = CDateTimeField::StoredBytes(version);
        break;
      case Kind::kBinding:
        stated = stored = BINDING_OBJ::StoredSize(version);
        break;
      case Kind::kOther:
        stated = value->Size(version);
        stored = value->StoredSize(version);
        break;
    }
    // Both sizes are narrowed to 32 bits in the slot, and a field's stored bytes with its 20-byte
    // header must stay in that range too, as its next link is reckoned from them.
    if (stated < 0 || stated > 0xFFFFFFFFll || stored < 0 || stored + 20 > 0xFFFFFFFFll) return -1;
    m_slots[k] = {static_cast<std::uint32_t>(stated), static_cast<std::uint32_t>(stored), kind};
    sizeWord += kImageFieldHeader + stated;
    length += kImageFieldHeader + stored;
    // Tested inside the loop, so a large record stops early. The limit also lets Write assume that
    // the record fits an emptied buffer.
    if (length > s->capacity) return kNotDirect;
  }
  if (sizeWord > 0xFFFFFFFFll) return -1;
  // Set on success alone. After -1 or kNotDirect these still belong to an earlier record, so Write
  // must not follow.
  m_length = length;
  m_sizeWord = sizeWord;
  return length;
}

int RecordImageWriter::Write(BUFF_FILE* s, const __CDataRecord& work, std::uint32_t reserved, std::uint32_t previous,
                             std::uint32_t version) {
  // Takes the layout straight from the table: Measure has just made or confirmed it. The values
  // must not have changed since, because room was checked there and is not checked again for the
  // values copied here.
  const Layout& layout = m_layouts[work.m_type];
  const std::size_t n = layout.stored.size();
  const bool typed = version >= kImageTypeWordVersion;
  const std::int64_t length = m_length;
  // Comes before `at` and `start` are taken, as both depend on the state the flush leaves. With a
  // capacity of 4096 and position 4000, a record of 120 bytes does not fit in the 96 left and
  // causes a flush.
  if (s->dirty && length > s->capacity - s->position) StreamFlush(s);
  // A dirty buffer begins at filePos, an empty one at the end of the data.
  const std::int64_t at = s->dirty ? s->filePos + s->position : s->filePos;
  // Turns an empty buffer into one being filled: the blocks noted for reading no longer describe
  // it, and dirty marks its bytes as still to be written out.
  if (!s->dirty) {
    s->readBlocks.clear();
    s->position = 0;
    s->count = 0;
    s->dirty = true;
  }
  unsigned char* const start = s->buffer.get() + s->position;
  unsigned char* out = start;
  EncodeLE(previous, out);
  // The next link stays 0 until a following record is linked to this one.
  EncodeLE(std::uint32_t{0}, out + 4);
  EncodeLE(reserved, out + 8);
  EncodeLE(static_cast<std::uint32_t>(m_sizeWord), out + 12);
  out += 16;
  if (typed) {
    EncodeLE(work.m_type, out);
    out += 2;
  }
  std::uint32_t previousField = 0;
  for (std::size_t k = 0; k < n; ++k) {
    const Field& f = layout.stored[k];
    const __CField& field = work.m_fields[f.index];
    const CFieldData* value = field.m_value.get();
    // Links are offsets into the file, not into the record or the buffer. In a typed record at
    // 1000 the first field's header lies at 1018; if it holds a 32-bit number, `end`, and so its
    // next link, is 1018 + 20 + 4 = 1042.
    const std::uint32_t here = static_cast<std::uint32_t>(at + (out - start));
    const Slot& slot = m_slots[k];
    const std::uint32_t end = here + static_cast<std::uint32_t>(kImageFieldHeader) + slot.stored;
    EncodeLE(previousField, out);
    EncodeLE(k + 1 < n ? end : std::uint32_t{0}, out + 4);
    EncodeLE(field.m_id, out + 8);
    EncodeLE(field.m_flags, out + 12);
    // The stated size may differ from the bytes that follow, as for a date-time; the links are
    // reckoned from the stored bytes.
    EncodeLE(slot.stated, out + 16);
    out += kImageFieldHeader;
    switch (slot.kind) {
      case Kind::kNone:
        break;
      case Kind::kBool:
        PutNumber<bool>(*value, out);
        break;
      case Kind::kU8:
        PutNumber<std::uint8_t>(*value, out);
        break;
      case Kind::kI16:
        PutNumber<std::int16_t>(*value, out);
        break;
      case Kind::kU16:
        PutNumber<std::uint16_t>(*value, out);
        break;
      case Kind::kI32:
        PutNumber<std::int32_t>(*value, out);
        break;
      case Kind::kU32:
        PutNumber<std::uint32_t>(*value, out);
        break;
      case Kind::kF32:
        PutNumber<float>(*value, out);
        break;
      case Kind::kI64:
        PutNumber<std::int64_t>(*value, out);
        break;
      case Kind::kF64:
        PutNumber<double>(*value, out);
        break;
      case Kind::kMemo: {
        const std::string& text = static_cast<const CMemoField*>(value)->m_text;
        if (!text.empty()) std::memcpy(out, text.data(), text.size());
        out += text.size();
        break;
      }
      case Kind::kBlob32:
        PutBlob<32>(*value, out);
        break;
      case Kind::kBlob128:
        PutBlob<128>(*value, out);
        break;
      case Kind::kBlob256:
        PutBlob<256>(*value, out);
        break;
      case Kind::kDateTime:
        static_cast<const CDateTimeField*>(value)->Encode(out, version);
        out += slot.stored;
        break;
      case Kind::kBinding:
        static_cast<const CBindingObjField*>(value)->m_object.EncodeStored(out, version);
        out += slot.stored;
        break;
      case Kind::kOther: {
        // The value writes through the stream into the room set aside.
        const unsigned char* const buffer = s->buffer.get();
        // The encoded kinds move `out` and leave the stream's position behind. It has to catch up
        // here, or the value would write over the fields before it.
        s->position = static_cast<std::int32_t>(out - buffer);
        s->count = std::max(s->count, s->position);
        // Where the stream must stand if the value writes exactly the bytes it told Measure. This
        // field's next link already relies on that number, so any other position ends the write
        // with -1.
        const std::int32_t expected = static_cast<std::int32_t>(s->position + slot.stored);
        const int written = value->Write(s, version);
        // A value that wrote more than its room flushed the buffer, which
        // may then be another one.
        if (written != 0 || !s->dirty || s->buffer.get() != buffer || s->position != expected) {
          // What was written is abandoned with the whole file.
          return -1;
        }
        out += slot.stored;
        break;
      }
    }
    previousField = here;
  }
  s->position = static_cast<std::int32_t>(out - s->buffer.get());
  s->count = std::max(s->count, s->position);
  // The bytes put down must add up to the length Measure gave; a text whose length has changed
  // since shows up here.
  return out - start == length ? 0 : -1;
}

template <bool kEveryField>
inline std::int64_t RecordImageWriter::EncodeFields(const Layout& layout, unsigned char* const out, std::int64_t room,
                                             std::int64_t at, const __CDataRecord& work, std::uint32_t reserved,
                                             std::uint32_t previous, std::uint32_t version) {
  // The head is skipped for now and filled in last, because the size word is known only after the
  // fields. Without kEveryField the caller guarantees room for the layout's fixed part, which
  // includes the head.
  const bool typed = version >= kImageTypeWordVersion;
  const std::int64_t head = 16 + (typed ? 2 : 0);
  if (kEveryField && room < head) return kNoRoom;
  const unsigned char* const end = out + room;
  unsigned char* p = out + head;
  unsigned char* lastHeader = nullptr;
  std::uint32_t previousField = 0;
  std::uint32_t here = static_cast<std::uint32_t>(at + head);
  // The bytes stored beyond the sizes stated (a date-time's padding): the
  // size word is the record's length less those.
  std::int64_t unstated = 0;
  const __CField* const fields = work.m_fields.data();
  for (const Field& f : layout.stored) {
    const __CField& field = fields[f.index];
    const CFieldData* value = field.m_value.get();
    Kind kind = Kind::kNone;
    if (value) {
      // A value of another class than the layout's writes itself. The
      // same type_info object is the same class; another may name it too.
      const std::type_info& type = typeid(*value);
      // Comparing addresses first spares the full comparison in the usual case. A missing value
      // passes whatever the layout says and becomes a header alone.
      if (&type != f.type && (!f.type || type != *f.type)) return kNotDirect;
      kind = f.kind;
    }
    if constexpr (kEveryField) {
      const std::size_t need =
          kImageFieldHeader + (kind == Kind::kMemo ? static_cast<const CMemoField*>(value)->m_text.size()
                                                   : (kind == Kind::kNone ? 0 : f.stored));
      if (static_cast<std::size_t>(end - p) < need) return kNoRoom;
    }
    // The value first, after the header's room: a text's length makes the
    // header's size and next link.
    unsigned char* v = p + kImageFieldHeader;
    std::uint32_t stated = f.stated;
    switch (kind) {
      case Kind::kNone: stated = 0; break;
      case Kind::kBool: PutNumber<bool>(*value, v); break;
      case Kind::kU8: PutNumber<std::uint8_t>(*value, v); break;
      case Kind::kI16: PutNumber<std::int16_t>(*value, v); break;
      case Kind::kU16: PutNumber<std::uint16_t>(*value, v); break;
      case Kind::kI32: PutNumber<std::int32_t>(*value, v); break;
      case Kind::kU32: PutNumber<std::uint32_t>(*value, v); break;
      case Kind::kF32: PutNumber<float>(*value, v); break;
      case Kind::kI64: PutNumber<std::int64_t>(*value, v); break;
      case Kind::kF64: PutNumber<double>(*value, v); break;
      case Kind::kMemo: {
        const std::string& text = static_cast<const CMemoField*>(value)->m_text;
        // The fields after a text have their room only when it leaves it.
        if (!kEveryField && static_cast<std::size_t>(end - v) < text.size() + f.after) return kNoRoom;
        if (!text.empty()) std::memcpy(v, text.data(), text.size());
        v += text.size();
        stated = static_cast<std::uint32_t>(text.size());
        break;
      }
      case Kind::kBlob32: PutBlob<32>(*value, v); break;
      case Kind::kBlob128: PutBlob<128>(*value, v); break;
      case Kind::kBlob256: PutBlob<256>(*value, v); break;
      case Kind::kDateTime:
        static_cast<const CDateTimeField*>(value)->Encode(v, version);
        v += f.stored;
        unstated += f.stored - f.stated;
        break;
      case Kind::kBinding:
        static_cast<const CBindingObjField*>(value)->m_object.EncodeStored(v, version);
        v += f.stored;
        break;
      case Kind::kOther: return kNotDirect;
      // Every Kind has a case above. A new one must get its own here, as reaching this line is
      // undefined behaviour.
      default: __builtin_unreachable();
    }
    // The next field's offset; the last field's is set to 0 below.
    const std::uint32_t next = here + static_cast<std::uint32_t>(v - p);
    EncodeLE(previousField, p);
    EncodeLE(next, p + 4);
    EncodeLE(field.m_id, p + 8);
    EncodeLE(field.m_flags, p + 12);
    EncodeLE(stated, p + 16);
    lastHeader = p;
    p = v;
    previousField = here;
    here = next;
  }
  const std::int64_t length = p - out;
  // Puts the size word together from the length: the head is replaced by 16 and 4 for the type
  // word, and bytes beyond the stated sizes come off. The typed record of 65 bytes gives 65 - 18 +
  // 16 + 4 = 67, the same as Measure.
  const std::int64_t sizeWord = length - head + 16 + (typed ? 4 : 0) - unstated;
  if (sizeWord > 0xFFFFFFFFll) return -1;
  // Each field was given a next link as if another followed, so the last one's is cleared here. A
  // record without stored fields has no header to clear.
  if (lastHeader) EncodeLE(std::uint32_t{0}, lastHeader + 4);
  EncodeLE(previous, out);
  EncodeLE(std::uint32_t{0}, out + 4);
  EncodeLE(reserved, out + 8);
  EncodeLE(static_cast<std::uint32_t>(sizeWord), out + 12);
  if (typed) EncodeLE(work.m_type, out + 16);
  return length;
}

std::int64_t RecordImageWriter::Encode(unsigned char* const out, std::int64_t room, std::int64_t at,
                                       const __CDataRecord& work, std::uint32_t reserved, std::uint32_t previous,
                                       std::uint32_t version) {
  if (work.m_type >= kMostImageTypes) return kNotDirect;
  const Layout& layout = LayoutOf(work, version);
  if (!layout.inPlace) return kNotDirect;
  // With room for the fixed part, texts alone need checking. With less, the record may still fit,
  // since a field without a value takes just its header, so the other form checks field by field.
  if (room >= layout.fixed) return EncodeFields<false>(layout, out, room, at, work, reserved, previous, version);
  return EncodeFields<true>(layout, out, room, at, work, reserved, previous, version);
}

// Tries with 1024 bytes and doubles up to `most`: for 3000 the tries are 1024, 2048 and 3000. The
// type and bytes in `image` change even when the answer is false, so its contents count only after
// true.
bool RecordImageWriter::MakeImage(const __CDataRecord& work, std::uint32_t reserved, std::uint32_t version,
                                  std::size_t most, Image& image) {
  image.type = work.m_type;
  image.fields.clear();
  std::size_t room = std::min<std::size_t>(1024, most);
  std::int64_t length = kNoRoom;
  for (;;) {
    image.bytes.resize(room);
    length = Encode(image.bytes.data(), static_cast<std::int64_t>(room), 0, work, reserved, 0, version);
    if (length != kNoRoom) break;
    if (room >= most) return false;
    room = std::min(2 * room, most);
  }
  if (length < 0) return false;
  image.bytes.resize(static_cast<std::size_t>(length));
  // The fields' headers, each from its predecessor's next link (offsets
  // from the record's start, as it was encoded at 0).
  const std::size_t head = 16 + (version >= kImageTypeWordVersion ? 2 : 0);
  // Encoded at offset 0, the links are positions within `bytes`. A typed record with a 32-bit
  // number and the text "abc" gives headers at 18 and 42. Without stored fields the bytes end at
  // the head and the loop does not run.
  for (std::size_t at = head; at + kImageFieldHeader <= image.bytes.size();) {
    image.fields.push_back(static_cast<std::uint32_t>(at));
    const std::uint32_t next = DecodeLE<std::uint32_t>(image.bytes.data() + at + 4);
    if (next <= at) break;  // 0 after the last field
    at = next;
  }
  return true;
}

void RecordImageWriter::PlaceImage(const Image& image, unsigned char* out, std::int64_t at, std::uint32_t previous,
                                   std::uint32_t reserved) {
  // `out` must have room for the whole image. The record's next link of 0, its size word and its
  // type word are right as copied; the previous link and reserved word are replaced below.
  if (!image.bytes.empty()) std::memcpy(out, image.bytes.data(), image.bytes.size());
  EncodeLE(previous, out);
  EncodeLE(reserved, out + 8);
  // Every link between the fields but the first's previous and the last's
  // next (both 0) is an offset into the file.
  const auto delta = static_cast<std::uint32_t>(at);
  const std::size_t n = image.fields.size();
  for (std::size_t k = 0; k < n; ++k) {
    unsigned char* header = out + image.fields[k];
    // Adding `at` makes the links file offsets. Placed at 1000, fields at 18 and 42 get the next
    // link 1042 in the first and the previous link 1018 in the second. The image itself is not
    // changed, so it can be placed again.
    if (k > 0) EncodeLE(DecodeLE<std::uint32_t>(header) + delta, header);
    if (k + 1 < n) EncodeLE(DecodeLE<std::uint32_t>(header + 4) + delta, header + 4);
  }
}

}  // namespace kvn::records
