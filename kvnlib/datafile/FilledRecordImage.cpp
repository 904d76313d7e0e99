/*
 * Encodes one sample record, checks that its layout holds just the expected number and text
 * fields, and then writes further records by copying that image and patching it. Ready makes the
 * image and notes where its links, numbers and text size lie. The two writers read those notes
 * from the object's members, so Ready must have returned true before either runs. Both hand the
 * appender a callback that fills the buffer once the record's place is known, and both turn its
 * refusal into kWriteFilled.
 */
#include "kvnlib/datafile/FilledRecordImage.h"

#include <algorithm>
#include <cstring>

#include "kvnlib/records/CMemoField.h"
#include "kvnlib/records/CNumberField.h"
#include "kvnlib/records/RecordImageWriter.h"
#include "kvnlib/records/RecordStream.h"

namespace kvn::datafile {

namespace {

// A field's header: its links to the fields before and after it, its id,
// its flags and the size of its value.
constexpr std::size_t kFieldHeaderBytes = 20;
constexpr std::uint32_t kNumberBytes = 4;

}  // namespace

bool FilledRecordImage::Ready(CDataPool& pool, CDataRecord& working, std::span<const std::uint32_t> numbers,
                              std::span<const std::uint32_t> texts) {
  using kvn::records::DecodeLE;
  // Tested ahead of the stored state, so a refusal here leaves an image already made untouched and
  // usable later.
  if (kvn::records::RecordImageWriter::Plain()) return false;
  const std::uint32_t version = pool.GetFormatVersion();
  // A refusal is remembered as well as a success: a type that does not fit is not encoded again
  // for each record. Forget or another format version brings a new attempt.
  if (m_state != State::kUnmade && m_version == version) return m_state == State::kMade;
  // Set before the checks, so that every early return below leaves the refusal in place.
  m_state = State::kNone;
  m_version = version;
  m_fields.clear();
  // The limit keeps each value's index within m_numberAt and within its half of the bits in
  // `seen`.
  if (numbers.size() + texts.size() > kMostValues) return false;
  for (const std::uint32_t id : numbers) {
    auto* value = working.GetValue<CNumberField<std::int32_t>>(id);
    if (!value) return false;
    value->m_value = 0;
  }
  for (const std::uint32_t id : texts) {
    auto* value = working.GetValue<CMemoField>(id);
    if (!value) return false;
    value->m_text.clear();
  }
  kvn::records::RecordImageWriter::Image image;
  // The count must match exactly: a type that stores one more field than the given ones would
  // otherwise lose it in the records written from the image.
  if (!pool.MakeImage(working, image) || image.fields.size() != numbers.size() + texts.size()) return false;
  const std::vector<unsigned char>& bytes = image.bytes;
  // Each stored field is one of the given ones, once, and holds what a
  // number or an empty text holds.
  std::uint32_t seen = 0;
  for (std::size_t k = 0; k < image.fields.size(); ++k) {
    const std::size_t at = image.fields[k];
    // A field reaches to the start of the next one, the last to the end of the image; its header
    // must fit in that room before it is decoded.
    const std::size_t end = k + 1 < image.fields.size() ? image.fields[k + 1] : bytes.size();
    if (at + kFieldHeaderBytes > end) return false;
    const auto id = DecodeLE<std::uint32_t>(bytes.data() + at + 8);
    const auto stated = DecodeLE<std::uint32_t>(bytes.data() + at + 16);
    Field field{};
    std::memcpy(field.idAndFlags.data(), bytes.data() + at + 8, field.idAndFlags.size());
    const auto number = std::find(numbers.begin(), numbers.end(), id);
    const auto text = std::find(texts.begin(), texts.end(), id);
    // Numbers take bits 0 to 3 and texts bits 4 to 7; the second text, index 1, gets bit 5.
    std::uint32_t bit = 0;
    if (number != numbers.end() && stated == kNumberBytes) {
      field.text = false;
      field.value = static_cast<std::uint8_t>(number - numbers.begin());
      bit = 1u << field.value;
    } else if (text != texts.end() && stated == 0) {
      field.text = true;
      field.value = static_cast<std::uint8_t>(text - texts.begin());
      bit = 1u << (kMostValues + field.value);
    } else {
      return false;
    }
    // Refuses a repeated field and one with bytes beyond its value. A number must take 20 + 4 = 24
    // bytes and an empty text 20, since the writers lay fields end to end without padding.
    if ((seen & bit) != 0 || end - at != kFieldHeaderBytes + stated) return false;
    seen |= bit;
    m_fields.push_back(field);
  }
  // The head is everything before the first field. It needs 16 bytes because the writers set words
  // at 0, 8 and 12.
  const std::size_t head = image.fields.empty() ? bytes.size() : image.fields.front();
  if (head < 16) return false;
  m_image = bytes;
  m_headSize = head;
  m_sizeWord = DecodeLE<std::uint32_t>(bytes.data() + 12);
  const std::size_t n = m_fields.size();
  // The last field is left out of the test when it is a text: number, number, text passes, while
  // text, number does not. Without any field the answer is true.
  m_textLast = std::none_of(m_fields.begin(), m_fields.end() - (n > 0 && m_fields.back().text ? 1 : 0),
                            [](const Field& field) { return field.text; });
  m_links.clear();
  m_textSizeAt = 0;
  // With a head of 16 bytes and the fields number, number, text, the fields start at 16, 40 and
  // 64. The numbers then lie at 36 and 60, the text's size at 80, and the first next link is {20,
  // 40}.
  for (std::size_t k = 0; k < n; ++k) {
    const std::uint32_t at = image.fields[k];
    if (k > 0) m_links.push_back({at, image.fields[k - 1]});
    if (k + 1 < n) m_links.push_back({at + 4, image.fields[k + 1]});
    if (m_fields[k].text)
      m_textSizeAt = at + 16;
    else
      m_numberAt[m_fields[k].value] = at + static_cast<std::uint32_t>(kFieldHeaderBytes);
  }
  m_state = State::kMade;
  return true;
}

// Lays the fields out one by one, because a text that is not last moves every field after it and
// the image's own positions no longer hold.
int FilledRecordImage::WriteFields(kvn::records::ChainAppender& appender, bool first, std::uint32_t* offset,
                                   const std::int32_t* numbers, const std::string_view* texts) {
  using kvn::records::EncodeLE;
  std::size_t textBytes = 0;
  for (const Field& field : m_fields)
    if (field.text) textBytes += texts[field.value].size();
  // A record larger than the stream's buffer (its size word too large,
  // even) is refused by the appender, and left to the working record.
  const std::size_t length = m_image.size() + textBytes;
  auto put = [&](unsigned char* const start, std::uint32_t at, std::uint32_t previous, std::uint32_t reserved) {
    std::memcpy(start, m_image.data(), m_headSize);
    EncodeLE(previous, start);
    EncodeLE(reserved, start + 8);
    // The image's size word already counts all but the text bytes, so only these are added.
    EncodeLE(static_cast<std::uint32_t>(m_sizeWord + textBytes), start + 12);
    unsigned char* out = start + m_headSize;
    // The fields' links are offsets into the file; the first field's
    // previous link and the last one's next link are 0.
    std::uint32_t previousField = 0;
    const std::size_t n = m_fields.size();
    for (std::size_t k = 0; k < n; ++k) {
      const Field& field = m_fields[k];
      const auto here = static_cast<std::uint32_t>(at + (out - start));
      const std::string_view text = field.text ? texts[field.value] : std::string_view();
      const auto size = field.text ? static_cast<std::uint32_t>(text.size()) : kNumberBytes;
      EncodeLE(previousField, out);
      // A number field at 1000 links to 1024, a field with a 5-byte text there to 1025.
      EncodeLE(k + 1 < n ? static_cast<std::uint32_t>(here + kFieldHeaderBytes + size) : std::uint32_t{0}, out + 4);
      std::memcpy(out + 8, field.idAndFlags.data(), field.idAndFlags.size());
      EncodeLE(size, out + 16);
      out += kFieldHeaderBytes;
      if (!field.text)
        EncodeLE(numbers[field.value], out);
      else if (size != 0)
        std::memcpy(out, text.data(), size);
      out += size;
      previousField = here;
    }
  };
  const int result = appender.Append(static_cast<std::int64_t>(length), first, offset, put);
  return result == kvn::records::ChainAppender::kWriteOtherwise ? kWriteFilled : result;
}

// Copies the whole image at once; nothing in it moves, as the only text goes behind its end.
int FilledRecordImage::WriteTextLast(kvn::records::ChainAppender& appender, bool first, std::uint32_t* offset,
                                     const std::int32_t* numbers, const std::string_view* texts) {
  using kvn::records::EncodeLE;
  // Without a text field `texts` is not read at all.
  const std::string_view text = m_textSizeAt != 0 ? texts[0] : std::string_view();
  const std::size_t size = m_image.size();
  auto put = [&](unsigned char* const start, std::uint32_t at, std::uint32_t previous, std::uint32_t reserved) {
    std::memcpy(start, m_image.data(), size);
    EncodeLE(previous, start);
    EncodeLE(reserved, start + 8);
    EncodeLE(static_cast<std::uint32_t>(m_sizeWord + text.size()), start + 12);
    // The stored offsets count from the record's start: for a record at 5000, the link {20, 40}
    // puts 5040 at byte 20.
    for (const Link& link : m_links) EncodeLE(link.offset + at, start + link.at);
    const std::size_t count = m_fields.size() - (m_textSizeAt != 0 ? 1 : 0);
    // Runs over value indices, not write order; m_numberAt gives each value's place.
    for (std::size_t k = 0; k < count; ++k) EncodeLE(numbers[k], start + m_numberAt[k]);
    if (m_textSizeAt != 0) {
      EncodeLE(static_cast<std::uint32_t>(text.size()), start + m_textSizeAt);
      if (!text.empty()) std::memcpy(start + size, text.data(), text.size());
    }
  };
  const int result = appender.Append(static_cast<std::int64_t>(size + text.size()), first, offset, put);
  return result == kvn::records::ChainAppender::kWriteOtherwise ? kWriteFilled : result;
}

}  // namespace kvn::datafile
