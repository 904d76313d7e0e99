#pragma once
// Writes whole records straight into the buffer of the stream a record file
// is created through: the links, the record's words and every stored field
// with its header, in one pass over the fields, without a call per item
// through the stream. Values of the common classes (numbers, texts, byte
// blocks, date-times, placements) are encoded in place; any other value writes itself
// into the room set aside for it. The bytes are those RecordBodyWriter
// writes (which stays the plain way, for records too large for the buffer
// and for comparison).
#include <cstdint>
#include <typeinfo>
#include <vector>

#include "kvnlib/foundation/BUFF_FILE.h"
#include "kvnlib/records/CDataRecordTemplate.h"

namespace kvn::records {

class RecordImageWriter {
 public:
  // Measures the record for a direct write at the end of the stream's
  // data: its length from its links on (as RecordBodyWriter::Measure
  // gives it), -1 when a value states a size the format cannot hold, or
  // kNotDirect when the record cannot be written into the buffer (a stream
  // in another state, a record larger than the buffer); it is then written
  // the plain way.
  static constexpr std::int64_t kNotDirect = -2;
  std::int64_t Measure(const BUFF_FILE* stream, const __CDataRecord& work, std::uint32_t version);
  // Writes the record measured last at the end of the data, with the given
  // previous link and next link 0 (the buffer is flushed first when the
  // record does not fit in what is left of it). 0, or -1 when a value
  // wrote other than it said. The stream's own failures raise
  // CReadWriteException.
  int Write(BUFF_FILE* stream, const __CDataRecord& work, std::uint32_t reserved, std::uint32_t previous,
            std::uint32_t version);

  // One pass instead of Measure and Write, for records whose every stored
  // value is of a class encoded in place (no value writes itself): the
  // room at the end of the stream's data (null when the stream takes no
  // bytes directly; see Measure), where it lies in the file and how large
  // it is.
  static unsigned char* Room(BUFF_FILE* s, std::int64_t& at, std::int64_t& room) {
    if (Plain() || s->failed) return nullptr;
    if (s->dirty) {
      if (s->position != s->count) return nullptr;
      at = s->filePos + s->position;
      room = s->capacity - s->position;
      return s->buffer.get() + s->position;
    }
    if (s->count > 0 || s->position > 0 || s->stdioStale) return nullptr;
    at = s->filePos;
    room = s->capacity;
    return s->buffer.get();
  }
  // Encodes the record (previous link as given, next link 0) into room
  // bytes at `out`, which lie `at` bytes into the file: the record's
  // length, kNoRoom when it needs more room (the bytes at `out` are then
  // left undefined), kNotDirect when a value is of a class not encoded in
  // place (Measure and Write, or the plain way, then write it), or -1 when
  // its size word would not fit. Nothing of the stream changes.
  static constexpr std::int64_t kNoRoom = -3;
  std::int64_t Encode(unsigned char* out, std::int64_t room, std::int64_t at, const __CDataRecord& work,
                      std::uint32_t reserved, std::uint32_t previous, std::uint32_t version);
  // A record encoded once, at offset 0 without links to other records, to
  // be written again at other offsets (for a record that does not change
  // between its writes): its bytes, and where its fields' headers lie in
  // them (their links to each other move with the record).
  struct Image {
    std::uint16_t type = 0;
    std::vector<unsigned char> bytes;
    std::vector<std::uint32_t> fields;
  };
  // Makes the record's image; false when the record cannot be written in
  // one pass (see Encode) or its image would be larger than `most` bytes.
  bool MakeImage(const __CDataRecord& work, std::uint32_t reserved, std::uint32_t version, std::size_t most,
                 Image& image);
  // Puts the image at `out`, which lies `at` bytes into the file, with the
  // given previous link and reserved word: the bytes Encode gives for the
  // record it was made from.
  static void PlaceImage(const Image& image, unsigned char* out, std::int64_t at, std::uint32_t previous,
                         std::uint32_t reserved);

  // Takes `length` bytes encoded at the room Room gave as part of the data.
  static void Commit(BUFF_FILE* s, std::int64_t length) {
    if (!s->dirty) {
      s->readBlocks.clear();
      s->position = 0;
      s->count = 0;
      s->dirty = true;
    }
    s->position += static_cast<std::int32_t>(length);
    if (s->count < s->position) s->count = s->position;
  }

  // Every record is written the plain way while set (process-wide; for
  // tests and measurements that compare both ways).
  static void SetPlainForTesting(bool plain);
  static bool Plain();

 private:
  // How a stored field's value is encoded.
  enum class Kind : std::uint8_t {
    kNone,  // no value: the header alone
    kBool, kU8, kI16, kU16, kI32, kU32, kF32, kI64, kF64,
    kMemo, kDateTime, kBlob32, kBlob128, kBlob256, kBinding,
    kOther  // writes itself through the stream
  };
  struct Field {
    std::uint32_t index;  // into the record's fields
    Kind kind;
    const std::type_info* type;  // the value's class when the layout was made
    // The bytes a value of the layout's class takes after the header, and
    // the size the header states (a text's: 0, its length is added).
    std::uint32_t stored = 0;
    std::uint32_t stated = 0;
    // The most bytes the fields after this one take, their texts empty.
    std::uint32_t after = 0;
  };
  struct Layout {
    std::uint16_t type = 0;
    std::uint32_t version = 0;
    std::size_t fieldCount = 0;
    std::vector<Field> stored;  // in write order
    // The most bytes the record takes, its texts empty: given that much
    // room, only a text needs its room checked.
    std::int64_t fixed = 0;
    bool built = false;
    bool inPlace = false;  // no stored value writes itself
  };
  // The layout of the record's type for the version, made when the type
  // is first met (or its fields or the version changed).
  const Layout& LayoutOf(const __CDataRecord& work, std::uint32_t version) {
    if (work.m_type < m_layouts.size()) {
      const Layout& layout = m_layouts[work.m_type];
      if (layout.built && layout.version == version && layout.fieldCount == work.m_fields.size()) return layout;
    }
    return MakeLayout(work, version);
  }
  const Layout& MakeLayout(const __CDataRecord& work, std::uint32_t version);
  // Encode's work once the layout is known; kEveryField checks the room
  // before every field, else only before texts (the room holds the
  // layout's fixed part).
  template <bool kEveryField>
  [[gnu::always_inline]] static std::int64_t EncodeFields(const Layout& layout, unsigned char* out, std::int64_t room, std::int64_t at,
                                   const __CDataRecord& work, std::uint32_t reserved, std::uint32_t previous,
                                   std::uint32_t version);

  // One stored value of the record being written.
  struct Slot {
    std::uint32_t stated;  // the size its header states
    std::uint32_t stored;  // the bytes that follow the header
    Kind kind;             // how it is encoded
  };
  std::vector<Layout> m_layouts;  // by record type
  std::vector<Slot> m_slots;
  std::int64_t m_length = 0;
  std::int64_t m_sizeWord = 0;
};

}  // namespace kvn::records
