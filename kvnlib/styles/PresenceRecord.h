#pragma once
// Optional values inside property records: a presence byte (written 1 when
// the value exists, else 0) followed by the value's record when present.
// Readers say which presence bytes count: exactly 1, or anything but 0.
#include <cstdint>
#include <optional>

#include "kvnlib/styles/ValueRecord.h"
#include "platform/win/WinTypes.h"

namespace kvn::styles {

enum class Presence { One, NotZero };

inline bool ReadPresence(RecordReader& in, Presence rule) {
  const std::uint8_t byte = in.U8();
  return rule == Presence::One ? byte == 1 : byte != 0;
}

// A value with Write(RecordWriter&) const.
template <class T>
void WriteOptional(RecordWriter& out, const T* value) {
  out.Bool(value != nullptr);
  if (value) value->Write(out);
}

// A value with Read(RecordReader&); nothing when the byte says absent.
template <class T>
std::optional<T> ReadOptional(RecordReader& in, Presence rule) {
  if (!ReadPresence(in, rule)) return std::nullopt;
  T value;
  value.Read(in);
  return value;
}

void WriteOptionalColor(RecordWriter& out, const unsigned long* color);
std::optional<unsigned long> ReadOptionalColor(RecordReader& in, Presence rule);
// The 60-byte stored font; its face name is always terminated on reading.
void WriteOptionalFont(RecordWriter& out, const LOGFONTA* font);
std::optional<LOGFONTA> ReadOptionalFont(RecordReader& in, Presence rule);

template <class T>
const T* Ptr(const std::optional<T>& value) {
  return value ? &*value : nullptr;
}

// Runs a journal transfer when a journal is open (else nothing, true);
// false when the file layer raised its exception.
template <class F>
bool JournalTransfer(F&& transfer);

// The stdio and journal forms of a value with Read(RecordReader&) and
// Write(RecordWriter&) const: the byte counts, or the journal results.
template <class T>
int ReadFromFile(T& value, FILE* stream) {
  FileRecordReader in(stream);
  value.Read(in);
  return static_cast<int>(in.Read());
}
template <class T>
int WriteToFile(const T& value, FILE* stream) {
  FileRecordWriter out(stream);
  value.Write(out);
  return static_cast<int>(out.Written());
}
template <class T>
bool WriteToJournal(const T& value) {
  return JournalTransfer([&value] {
    JournalRecordWriter out;
    value.Write(out);
  });
}
template <class T>
bool ReadFromJournal(T& value) {
  return JournalTransfer([&value] {
    JournalRecordReader in;
    value.Read(in);
  });
}

}  // namespace kvn::styles

#include "kvnlib/base/cKVNobject.h"

template <class F>
bool kvn::styles::JournalTransfer(F&& transfer) {
  if (!cKVNobject::IsJournalOpen()) return true;
  return Journaled(static_cast<F&&>(transfer));
}
