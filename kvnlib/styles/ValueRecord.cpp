/*
 * Turns numbers and strings into little-endian bytes and back, whatever the byte order of the
 * machine. The typed calls go through Bytes, which passes them to the Put or Get of the channel
 * and counts them once that returns. Lengths found in the data are checked against Remaining
 * before they are used.
 */
#include "kvnlib/styles/ValueRecord.h"

#include <bit>
#include <cstring>

#include "kvnlib/foundation/FileLayer.h"
#include "kvnlib/base/cKVNobject.h"

namespace kvn::styles {

namespace {

template <class U>
void StoreLE(unsigned char* b, U v) {
  // Lowest byte first: the 32-bit value 0x12345678 is stored as 78 56 34 12.
  for (std::size_t i = 0; i < sizeof(U); ++i) b[i] = static_cast<unsigned char>(v >> (8 * i));
}

template <class U>
U LoadLE(const unsigned char* b) {
  U v = 0;
  // Widened to U before the shift, since the upper bytes of a 64-bit value would not fit in an
  // int.
  for (std::size_t i = 0; i < sizeof(U); ++i) v |= static_cast<U>(b[i]) << (8 * i);
  return v;
}

}  // namespace

void ThrowBadRecord(const char* what) { throw CReadWriteException(std::string("Malformed record: ") + what); }

// ---------------------------------------------------------------- writer

void RecordWriter::U32(std::uint32_t v) {
  unsigned char b[4];
  StoreLE(b, v);
  Bytes(b, 4);
}

void RecordWriter::U64(std::uint64_t v) {
  unsigned char b[8];
  StoreLE(b, v);
  Bytes(b, 8);
}

void RecordWriter::F32(float v) { U32(std::bit_cast<std::uint32_t>(v)); }
void RecordWriter::F64(double v) { U64(std::bit_cast<std::uint64_t>(v)); }

void RecordWriter::String(std::string_view text) {
  const std::size_t kept = StoredStringLength(text);
  // The count includes the terminator: "abc" gives count 4 and takes 8 bytes in all.
  I32(static_cast<std::int32_t>(kept + 1));
  Bytes(text.data(), kept);
  U8(0);
}

// ---------------------------------------------------------------- reader

std::uint8_t RecordReader::U8() {
  std::uint8_t v = 0;
  Bytes(&v, 1);
  return v;
}

std::uint32_t RecordReader::U32() {
  unsigned char b[4];
  Bytes(b, 4);
  return LoadLE<std::uint32_t>(b);
}

std::uint64_t RecordReader::U64() {
  unsigned char b[8];
  Bytes(b, 8);
  return LoadLE<std::uint64_t>(b);
}

float RecordReader::F32() { return std::bit_cast<float>(U32()); }
double RecordReader::F64() { return std::bit_cast<double>(U64()); }

void RecordReader::Require(std::int64_t n, const char* what) const {
  const std::int64_t left = Remaining();
  // A negative left means the channel cannot tell its size, so only a negative n is refused then
  // and a short read shows up in Get.
  if (n < 0 || (left >= 0 && n > left)) ThrowBadRecord(what);
}

std::string RecordReader::String() {
  const std::int32_t count = I32();
  if (count < 1 || count > MAX_STORED_STRING) ThrowBadRecord("text length out of range");
  // Checked before the string is allocated, so a bad count fails without reserving memory for it.
  Require(count, "text runs past the end of the data");
  std::string text(static_cast<std::size_t>(count), '\0');
  Bytes(text.data(), text.size());
  if (text.back() != '\0') ThrowBadRecord("text without terminator");
  // Cuts at the first NUL: a count of 5 with the bytes "ab", NUL, "c", NUL yields "ab", though all
  // 5 bytes are consumed.
  text.resize(std::strlen(text.c_str()));
  return text;
}

// ---------------------------------------------------------------- channels

void FileRecordWriter::Put(const void* data, std::size_t n) {
  if (n) CheckedFWriteBytes(data, n, m_stream);
}

void FileRecordReader::Get(void* data, std::size_t n) {
  if (n) CheckedFReadBytes(data, n, m_stream);
}

std::int64_t FileRecordReader::Remaining() const { return BytesLeftInFile(m_stream); }

void JournalRecordWriter::Put(const void* data, std::size_t n) {
  if (!cKVNobject::writeBytes(data, n)) throw CReadWriteException("The undo journal could not be written.");
}

void JournalRecordReader::Get(void* data, std::size_t n) {
  if (!cKVNobject::readBytes(data, n)) throw CReadWriteException("The undo journal could not be read.");
}

std::int64_t JournalRecordReader::Remaining() const {
  return static_cast<std::int64_t>(cKVNobject::RemainingPayload());
}

void MemoryRecordReader::Get(void* data, std::size_t n) {
  // m_pos never passes the size, so the subtraction cannot wrap, whereas m_pos + n could for a
  // huge n.
  if (n > m_data.size() - m_pos) throw CReadWriteException("Unexpected end of data.");
  std::memcpy(data, m_data.data() + m_pos, n);
  m_pos += n;
}

}  // namespace kvn::styles

namespace kvn::styles {

BuffRecordReader::BuffRecordReader(BUFF_FILE* stream) : m_stream(stream) {
  // The end is found by seeking there; the position is then put back so that reading starts where
  // the caller left the stream.
  const std::int64_t here = StreamTell(stream);
  StreamSeek(stream, 0, 2);
  m_end = StreamTell(stream);
  StreamSeek(stream, here, 0);
}

std::int64_t BuffRecordReader::Remaining() const {
  if (m_end < 0) return -1;
  const std::int64_t left = m_end - StreamTell(m_stream);
  // A position beyond the measured end counts as nothing left, because a negative result would
  // read as unknown.
  return left < 0 ? 0 : left;
}

void BuffRecordReader::Get(void* data, std::size_t n) {
  if (n && StreamRead(data, 1, n, m_stream) != n) throw CReadWriteException("Unexpected end of file.");
}

void BuffRecordWriter::Put(const void* data, std::size_t n) {
  if (n && StreamWrite(data, 1, n, m_stream) != n) throw CReadWriteException("The file could not be written.");
}

}  // namespace kvn::styles
