#pragma once
// Records of one type whose every stored field is a 32-bit number or a
// text, set record by record (an event's field values, attachments and
// display settings, the document's field schema): the record is encoded
// once, with its texts empty, and each record is then written from that
// image straight into the stream's buffer, with its numbers, its texts and
// their sizes put in and its links set. The bytes are those the type's
// working record, filled with the same values, is written with; that
// record is filled and written instead while records are written the plain
// way, and whenever the buffer cannot take a record as it stands.
#include <array>
#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

#include "kvnlib/records/CDataPool.h"
#include "kvnlib/records/CDataRecord.h"
#include "kvnlib/records/ChainAppender.h"

namespace kvn::datafile {

class FilledRecordImage {
 public:
  // The most numbers and texts a record written this way holds.
  static constexpr std::size_t kMostValues = 4;
  // Write's answer for a record it did not write: the working record is
  // to be filled and written.
  static constexpr int kWriteFilled = 1;

  // The image is made again at the next Ready (a new file being written).
  void Forget() { m_state = State::kUnmade; }
  // Whether records of the working record's type can be written from the
  // image in the pool's file, the image made the first time: the record's
  // stored fields must be exactly the 32-bit number fields `numbers` and
  // the text fields `texts` (each set to 0 or emptied here; a writer sets
  // them all for every record).
  bool Ready(CDataPool& pool, CDataRecord& working, std::span<const std::uint32_t> numbers,
             std::span<const std::uint32_t> texts);
  // Appends one record holding the values (in the order of Ready's ids)
  // as WriteFirst (first; its offset into *offset) or WriteNext writes the
  // working record filled with them: 0, or kWriteFilled (the records
  // appended before it are taken as written).
  int Write(kvn::records::ChainAppender& appender, bool first, std::uint32_t* offset, const std::int32_t* numbers,
            const std::string_view* texts) {
    return m_textLast ? WriteTextLast(appender, first, offset, numbers, texts)
                      : WriteFields(appender, first, offset, numbers, texts);
  }

 private:
  // Write for a record whose only text, if any, is its last field, and
  // for any other, field by field.
  int WriteTextLast(kvn::records::ChainAppender& appender, bool first, std::uint32_t* offset,
                    const std::int32_t* numbers, const std::string_view* texts);
  int WriteFields(kvn::records::ChainAppender& appender, bool first, std::uint32_t* offset,
                  const std::int32_t* numbers, const std::string_view* texts);
  enum class State : std::uint8_t { kUnmade, kMade, kNone };
  // A stored field in write order: its id and flags as encoded, and which
  // value it holds.
  struct Field {
    std::array<unsigned char, 8> idAndFlags;
    bool text;
    std::uint8_t value;
  };
  State m_state = State::kUnmade;
  std::uint32_t m_version = 0;
  // The record with every text empty, as encoded at offset 0: its words
  // and type word (the first m_headSize bytes), its size word, and its
  // fields.
  std::vector<unsigned char> m_image;
  std::size_t m_headSize = 0;
  std::uint32_t m_sizeWord = 0;
  std::vector<Field> m_fields;
  // A record with no text but in its last field is the image, the text
  // after it, with words set where they lie in the image: the links
  // between fields (where each lies, and its offset from the record's
  // start), the numbers, and the text's size (0: no text).
  struct Link {
    std::uint32_t at, offset;
  };
  bool m_textLast = false;
  std::vector<Link> m_links;
  std::array<std::uint32_t, kMostValues> m_numberAt{};
  std::uint32_t m_textSizeAt = 0;
};

}  // namespace kvn::datafile
