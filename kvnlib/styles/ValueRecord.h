#pragma once
// The byte channels through which the style values write and read their
// records: a stdio stream (theme files, node records) or the open record of
// the undo journal. Both are little-endian and field by field; both raise
// CReadWriteException on a short transfer, so a value's Read and Write are
// written once for either channel.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>

#include "kvnlib/foundation/BUFF_FILE.h"
#include "kvnlib/foundation/CReadWriteException.h"

namespace kvn::styles {

class RecordWriter {
 public:
  virtual ~RecordWriter() = default;
  void U8(std::uint8_t v) { Bytes(&v, 1); }
  void Bool(bool v) { U8(v ? 1 : 0); }
  void U32(std::uint32_t v);
  void I32(std::int32_t v) { U32(static_cast<std::uint32_t>(v)); }
  void U64(std::uint64_t v);
  void F32(float v);
  void F64(double v);
  // The stored string: an int32 count of the bytes kept plus the
  // terminator, the bytes, the terminator; cut at a UTF-8 boundary.
  void String(std::string_view text);
  // Bytes as they stand.
  void Raw(const void* data, std::size_t n) { Bytes(data, n); }
  // Bytes written so far.
  std::int64_t Written() const { return m_written; }

 protected:
  virtual void Put(const void* data, std::size_t n) = 0;

 private:
  void Bytes(const void* data, std::size_t n) {
    Put(data, n);
    m_written += static_cast<std::int64_t>(n);
  }
  std::int64_t m_written = 0;
};

class RecordReader {
 public:
  virtual ~RecordReader() = default;
  std::uint8_t U8();
  bool Bool() { return U8() != 0; }
  std::uint32_t U32();
  std::int32_t I32() { return static_cast<std::int32_t>(U32()); }
  std::uint64_t U64();
  float F32();
  double F64();
  // A stored string (see RecordWriter::String). Its count must lie in
  // 1..32768 and within the data left, and its last byte must be the
  // terminator; the text ends at the first NUL.
  std::string String();
  void Bytes(void* data, std::size_t n) {
    Get(data, n);
    m_read += static_cast<std::int64_t>(n);
  }
  // Bytes left to read, or -1 when that cannot be known.
  virtual std::int64_t Remaining() const = 0;
  // Raises CReadWriteException unless n more bytes can be there.
  void Require(std::int64_t n, const char* what) const;
  // Bytes read so far.
  std::int64_t Read() const { return m_read; }

 protected:
  virtual void Get(void* data, std::size_t n) = 0;

 private:
  std::int64_t m_read = 0;
};

class FileRecordWriter final : public RecordWriter {
 public:
  explicit FileRecordWriter(FILE* stream) : m_stream(stream) {}

 protected:
  void Put(const void* data, std::size_t n) override;

 private:
  FILE* m_stream;
};

class FileRecordReader final : public RecordReader {
 public:
  explicit FileRecordReader(FILE* stream) : m_stream(stream) {}
  std::int64_t Remaining() const override;

 protected:
  void Get(void* data, std::size_t n) override;

 private:
  FILE* m_stream;
};

// Over a buffered stream (theme files). The end of the data is taken once,
// when the reader is made, so counts read can be checked against it.
class BuffRecordReader final : public RecordReader {
 public:
  explicit BuffRecordReader(BUFF_FILE* stream);
  std::int64_t Remaining() const override;

 protected:
  void Get(void* data, std::size_t n) override;

 private:
  BUFF_FILE* m_stream;
  std::int64_t m_end = -1;
};

class BuffRecordWriter final : public RecordWriter {
 public:
  explicit BuffRecordWriter(BUFF_FILE* stream) : m_stream(stream) {}

 protected:
  void Put(const void* data, std::size_t n) override;

 private:
  BUFF_FILE* m_stream;
};

// Into the record being written to the undo journal; with no journal open
// nothing is written and nothing fails.
class JournalRecordWriter final : public RecordWriter {
 protected:
  void Put(const void* data, std::size_t n) override;
};

// From the payload of the journal record being read.
class JournalRecordReader final : public RecordReader {
 public:
  std::int64_t Remaining() const override;

 protected:
  void Get(void* data, std::size_t n) override;
};

// Bytes in memory (tests, and values carried inside other records).
class MemoryRecordWriter final : public RecordWriter {
 public:
  const std::string& Data() const { return m_data; }

 protected:
  void Put(const void* data, std::size_t n) override { m_data.append(static_cast<const char*>(data), n); }

 private:
  std::string m_data;
};

class MemoryRecordReader final : public RecordReader {
 public:
  explicit MemoryRecordReader(std::string_view data) : m_data(data) {}
  std::int64_t Remaining() const override { return static_cast<std::int64_t>(m_data.size() - m_pos); }

 protected:
  void Get(void* data, std::size_t n) override;

 private:
  std::string_view m_data;
  std::size_t m_pos = 0;
};

// Raises the exception of a malformed record.
[[noreturn]] void ThrowBadRecord(const char* what);

// Runs a journal transfer; false when the file layer raised its exception.
template <class F>
bool Journaled(F&& transfer) {
  try {
    transfer();
    return true;
  } catch (const CReadWriteException&) {
    return false;
  }
}

}  // namespace kvn::styles
